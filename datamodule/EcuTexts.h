#pragma once
// Texts the ECU keeps as rows of character codes (serial number,
// configuration name) and the firmware version text.
#include <QString>
#include <QStringView>

#include <span>
#include <vector>

// total values: leadingZeros zeros, then the text in Windows-1252, at most
// maxChars characters, each as its unsigned code, then zeros.
std::vector<double> TextToCodes(QStringView text, int leadingZeros, int maxChars, int total);
// The codes from position from on, up to the first 0, as Windows-1252 text.
QString CodesToText(std::span<const double> codes, int from = 0);
// "3.05" for 3 and 5, "11.114" for 11 and 114.
QString FirmwareVersionText(int major, int minor);
