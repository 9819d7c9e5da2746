#pragma once
// Hue, saturation and value colours of the map colouring.
#include <cstdint>

// A Windows colour value 0x00BBGGRR.
using TColor = unsigned int;

// Hue in degrees 0..360, saturation and value 0..1; the setters clamp.
class THsvColor {
public:
    THsvColor() = default;
    THsvColor(double hue, double saturation, double value);

    double Hue() const { return hue; }
    double Saturation() const { return saturation; }
    double Value() const { return value; }
    void SetHue(double h);
    void SetSaturation(double s);
    void SetValue(double v);

private:
    double hue = 0;
    double saturation = 0;
    double value = 0;
};

struct TRgbFloat {
    float R = 0;
    float G = 0;
    float B = 0;
};

// The six-sector conversion in single precision, after clamping; a hue of
// exactly 360 falls in the last sector.
TRgbFloat HsvToRgb(double h, double s, double v);
// The same as a colour: each channel times 255, truncated.
TColor HsvToColor(double h, double s, double v);
