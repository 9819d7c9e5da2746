#pragma once
// The recorded live values: channel numbers 0..94 (96 the marker), their
// element tags "P000".."P094", display names, the variable each records and
// how its value becomes the recorded integer, and which channels the state
// of the ECU selects for a sample and for the closing element.
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

constexpr int AcquisitionChannelCount = 95;  // 0..94
constexpr int MarkerChannel = 96;
constexpr int MarkerValue = 100;
constexpr int NoChannelValue = -10000;  // no value written yet
inline const QString MarkerTag = QStringLiteral("M000");

// "P" and three digits; "P000" outside 0..94.
QString ChannelTag(int channel);
// The channel of a tag "P" + digits, -1 when the text is not that or the
// number lies outside 0..94.
int ChannelOfTag(QStringView tag);
// The display name of a channel (the spreadsheet's column title); empty
// outside 0..94.
QString ChannelName(int channel);

// How a channel's variable value becomes its recorded integer.
enum TChannelScaling : uint8_t {
    csNone,
    csInteger,   // the value rounded half away from zero
    csCents,     // the value x 100, rounded half away from zero
    csIntCents,  // the rounded value x 100
};
int ScaleChannelValue(TChannelScaling scaling, double userValue);

// When a channel is recorded.
enum TChannelCondition : uint8_t {
    ccNever,
    ccAlways,
    ccNoPerCylinder,  // without the per-cylinder packet, while the variable is available
    ccPerCylinder,    // with the per-cylinder packet (and its cylinder)
    ccObd9,
    ccObd8,
    ccQuantity,
};

struct TChannelRow {
    const char16_t* Variable;          // null: none
    const char16_t* PerCylinderVariable;  // the variable with the per-cylinder packet, else null
    TChannelScaling Scaling;
    TChannelCondition Condition;
    int MinCylinders;  // recorded only with more than MinCylinders - 1 cylinders; 0 always
};
const TChannelRow& ChannelRow(int channel);  // row of 0 outside 0..94

// What the selection depends on.
struct TChannelState {
    bool PerCylinderPacket = false;
    int Cylinders = 4;  // 3, 4, 5, 6 or 8
    bool ObdPacket9 = false;
    bool Quantities = false;
    // The variable's availability flag, asked for the summary channels 4..11.
    std::function<bool(int channel)> Available = {};
};

// The channels of one sample, in the order they are written.
std::vector<int> SampleChannels(const TChannelState& state);
// The channels of the closing element, in its order.
std::vector<int> ClosingChannels(const TChannelState& state);
