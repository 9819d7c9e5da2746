#include "controls/Hsv.h"

#include <algorithm>
#include <cmath>

namespace {
double Clamp(double x, double lo, double hi)
{
    if (std::isnan(x))
        return lo;
    return std::clamp(x, lo, hi);
}
}  // namespace

THsvColor::THsvColor(double h, double s, double v)
{
    SetHue(h);
    SetSaturation(s);
    SetValue(v);
}

void THsvColor::SetHue(double h)
{
    hue = Clamp(h, 0, 360);
}

void THsvColor::SetSaturation(double s)
{
    saturation = Clamp(s, 0, 1);
}

void THsvColor::SetValue(double v)
{
    value = Clamp(v, 0, 1);
}

TRgbFloat HsvToRgb(double h, double s, double v)
{
    const float hue = float(Clamp(h, 0, 360));
    const float sat = float(Clamp(s, 0, 1));
    const float val = float(Clamp(v, 0, 1));
    if (sat == 0)
        return {val, val, val};
    const int sector = int(std::trunc(hue * 0.016666666666666666f));
    const float f = hue / 60.0f - float(sector);
    const float p = val * (1 - sat);
    const float q = val * (1 - sat * f);
    const float t = val * (1 - sat * (1 - f));
    switch (sector) {
    case 0: return {val, t, p};
    case 1: return {q, val, p};
    case 2: return {p, val, t};
    case 3: return {p, q, val};
    case 4: return {t, p, val};
    default: return {val, p, q};
    }
}

TColor HsvToColor(double h, double s, double v)
{
    const TRgbFloat rgb = HsvToRgb(h, s, v);
    const auto channel = [](float c) { return TColor(std::clamp(int(c * 255), 0, 255)); };
    return channel(rgb.R) | (channel(rgb.G) << 8) | (channel(rgb.B) << 16);
}
