#pragma once
// Windows-1252: the code page of every 8-bit text (file payloads, ECU text
// bytes, brand texts). The five bytes the code page leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same value and
// back, so every byte survives a round trip.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

QString FromWin1252(QByteArrayView bytes);
// A character the code page cannot hold becomes one '?' (a surrogate pair too).
QByteArray ToWin1252(QStringView text);
