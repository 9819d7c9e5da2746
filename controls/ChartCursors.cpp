/*
 * Keeps two time cursors on a chart's axis and reads a trace's points at them. Arrow moves shift
 * the live times by CursorStep, which a repeat tick sets to the repeat step until EndRepeat or
 * Reset. A click on the chart saves both times before it moves one, so RestoreSaved can undo it.
 * The free functions hold no state: the index from NearestPointIndex, -1 included, goes into
 * CursorValue and CursorDelta.
 */
#include "controls/ChartCursors.h"

#include <algorithm>
#include <cmath>

#include "platform/Numbers.h"

// Takes the member initializers of TCursorFamily, so changing a default there changes this family
// too.
TCursorFamily ScopeCursorFamily()
{
    return {};
}

TCursorFamily CurrentChartCursorFamily()
{
    return {.ClickStep = 0.001, .RepeatStep = 0.005, .CaptionScale = 1000, .RoundReadout = false,
            .PullIntoRange = false};
}

TChartCursors::TChartCursors(const TCursorFamily& family)
    : Family(family)
{
    // Needed for CursorStep, whose initializer is a fixed 0.02 and not the family's ClickStep.
    Reset();
}

void TChartCursors::Reset()
{
    CursorX1 = SavedCursorX1 = 1.0;
    CursorX2 = SavedCursorX2 = 10.0;
    ActiveCursor = acFirst;
    CursorStep = Family.ClickStep;
    RepeatForward = true;
    Repeating = false;
}

void TChartCursors::PullInto(double low, double high)
{
    // std::clamp is undefined for low > high, so such a range is dropped first.
    if (!Family.PullIntoRange || low > high)
        return;
    CursorX1 = std::clamp(CursorX1, low, high);
    CursorX2 = std::clamp(CursorX2, low, high);
}

void TChartCursors::Decrease()
{
    RepeatForward = false;
    switch (ActiveCursor) {
    case acFirst:
        // Strict, so the time stays above 0: with a step of 0.02, a cursor at 0.02 does not move.
        if (CursorX1 > CursorStep)
            CursorX1 -= CursorStep;
        break;
    case acSecond:
        if (CursorX2 > CursorStep)
            CursorX2 -= CursorStep;
        break;
    default:
        // Both move or neither does, which keeps the difference between them.
        if (CursorX1 > CursorStep && CursorX2 > CursorStep) {
            CursorX1 -= CursorStep;
            CursorX2 -= CursorStep;
        }
    }
}

void TChartCursors::Increase(double axisMax)
{
    RepeatForward = true;
    // With axisMax 20 and a step of 0.2 the limit is 19.8: a cursor at 19.7 goes to 19.9, one at
    // 19.9 stays.
    const double limit = axisMax - CursorStep;
    switch (ActiveCursor) {
    case acFirst:
        if (limit > CursorX1)
            CursorX1 += CursorStep;
        break;
    case acSecond:
        if (limit > CursorX2)
            CursorX2 += CursorStep;
        break;
    default:
        if (CursorX1 < limit && CursorX2 < limit) {
            CursorX1 += CursorStep;
            CursorX2 += CursorStep;
        }
    }
}

void TChartCursors::StartRepeat(bool forward)
{
    RepeatForward = forward;
}

void TChartCursors::RepeatTick(double axisMax)
{
    Repeating = true;
    // Stays in force after the tick, so a click handled before EndRepeat still moves by the repeat
    // step.
    CursorStep = Family.RepeatStep;
    if (RepeatForward)
        Increase(axisMax);
    else
        Decrease();
}

void TChartCursors::EndRepeat()
{
    Repeating = false;
    CursorStep = Family.ClickStep;
}

void TChartCursors::Save()
{
    SavedCursorX1 = CursorX1;
    SavedCursorX2 = CursorX2;
}

void TChartCursors::Place(double x)
{
    Save();
    if (ActiveCursor == acFirst)
        CursorX1 = x;
    else if (ActiveCursor == acSecond)
        CursorX2 = x;
}

void TChartCursors::RestoreSaved()
{
    CursorX1 = SavedCursorX1;
    CursorX2 = SavedCursorX2;
}

QString TChartCursors::Caption(double x) const
{
    const double scale = Family.CaptionScale;
    // Cuts rather than rounds; the small addend lifts products that fall just short. At scale 100,
    // 1.239 gives trunc(123.905) / 100 = 1.23, while 1.15, whose product is a hair below 115,
    // still gives 1.15.
    return FloatToStr(std::trunc(x * scale + 0.5 / scale) / scale);
}

int NearestPointIndex(const std::vector<QPointF>& points, double t)
{
    if (points.empty())
        return -1;
    if (t < 0)
        return 0;
    // The first i with x[i] <= t <= x[i+1]; the points are in time order.
    const auto upper = std::lower_bound(points.begin(), points.end(), t,
                                        [](const QPointF& p, double v) { return p.x() < v; });
    if (upper == points.end())
        return int(points.size()) - 1;
    const size_t j = size_t(upper - points.begin());
    if (j == 0)
        return 0;
    const size_t i = j - 1;
    // For points at 0, 1 and 2, t = 1.5 gives j = 2 and i = 1; the distances are equal, so the
    // strict < picks 1.
    return points[j].x() - t < t - points[i].x() ? int(j) : int(i);
}

namespace {
// A readout to its trace's precision, halves away from zero: hundredths when
// the recorded integers are divided by a FileFactor, else whole numbers (the
// plotted value went through a 32-bit GraphFactor and carries its noise).
double Rounded(double v, int fileFactor, bool round)
{
    if (!round)
        return v;
    if (fileFactor <= 1)
        return std::round(v);
    return std::round(v * 100.0) / 100.0;
}
}

double CursorValue(const std::vector<QPointF>& points, int index, double graphFactor, int fileFactor, bool round)
{
    if (index < 0 || size_t(index) >= points.size())
        return 0;
    return Rounded(points[size_t(index)].y() * graphFactor, fileFactor, round);
}

double CursorDelta(const std::vector<QPointF>& points, int index1, int index2, double graphFactor, int fileFactor,
                   bool round)
{
    if (index1 < 0 || index2 < 0 || size_t(index1) >= points.size() || size_t(index2) >= points.size())
        return 0;
    // The difference is rounded, not its two terms: values 1.4 and 2.6 in whole numbers give 1,
    // though their own readouts are 1 and 3.
    return Rounded(points[size_t(index2)].y() * graphFactor - points[size_t(index1)].y() * graphFactor, fileFactor,
                   round);
}

QString CursorTitle(const QString& name, double value, const QString& unit)
{
    return name + QStringLiteral(" (") + FloatToStr(value) + QLatin1Char(' ') + unit + QLatin1Char(')');
}
