#pragma once
// Motorola S-record lines for the firmware packer.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// "S<type>" + count + address + data + checksum, upper-case hexadecimal, no
// line end. address holds 2, 3 or 4 bytes as the type wants.
QByteArray SRecordLine(int type, QByteArrayView address, QByteArrayView data);

// Checks one line of a program body: a data, count or start record (types
// 1 to 9 except 4) whose count matches its length and whose checksum holds.
// Empty when good, else why not.
QString CheckSRecordLine(QByteArrayView line);
