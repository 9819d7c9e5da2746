#pragma once
// The two time cursors of the program's charts: their state, the arrow-button
// moves with auto-repeat steps, the button captions and the readouts of a
// trace at the cursors. One family serves every chart; a member differs in
// its steps, caption scale, readout rounding and whether the cursors are
// pulled into the traces' time range.
#include <QPointF>
#include <QString>

#include <vector>

struct TCursorFamily {
    double ClickStep = 0.02;
    double RepeatStep = 0.2;
    double CaptionScale = 100;  // captions: trunc(x x scale + 0.5 / scale) / scale
    bool RoundReadout = true;   // to the trace's precision (FileFactor)
    bool PullIntoRange = true;
};
// The oscilloscope window's and the current chart's members.
TCursorFamily ScopeCursorFamily();
TCursorFamily CurrentChartCursorFamily();

enum TActiveCursor : int { acFirst = 0, acSecond = 1, acBoth = 2 };

class TChartCursors {
public:
    explicit TChartCursors(const TCursorFamily& family = ScopeCursorFamily());

    TCursorFamily Family;
    double CursorX1 = 1.0;
    double CursorX2 = 10.0;
    double SavedCursorX1 = 1.0;
    double SavedCursorX2 = 10.0;
    int ActiveCursor = acFirst;
    double CursorStep = 0.02;
    bool RepeatForward = true;
    bool Repeating = false;

    // Back to the state of a new window.
    void Reset();
    // Pulls both cursors into [low, high] (no change when low > high).
    void PullInto(double low, double high);
    // Arrow moves; a move that would pass the limit is refused, not clipped.
    void Decrease();
    void Increase(double axisMax);
    // A press on an arrow starts the repeat; a timer tick steps with the
    // repeat step; a real click ends it (after its own step).
    void StartRepeat(bool forward);
    void RepeatTick(double axisMax);
    void EndRepeat();
    // Notes the times that RestoreSaved brings back.
    void Save();
    // A click on the chart: the times are noted, then the active cursor goes
    // to x (none in difference mode).
    void Place(double x);
    // Zoom and undo zoom restore the times noted before the last click or
    // drag.
    void RestoreSaved();

    QString Caption(double x) const;
    QString CaptionX1() const { return Caption(CursorX1); }
    QString CaptionX2() const { return Caption(CursorX2); }
    QString CaptionDelta() const { return Caption(CursorX2 - CursorX1); }
};

// The index of the point nearest to t: the first interval holding t decides
// (a tie gives the earlier point); t below 0 gives 0; beyond the last point
// the last; -1 for no points.
int NearestPointIndex(const std::vector<QPointF>& points, double t);
// y x graphFactor at index; with round, to the trace's precision (halves
// away from zero): hundredths when fileFactor > 1, else whole numbers.
double CursorValue(const std::vector<QPointF>& points, int index, double graphFactor, int fileFactor, bool round);
double CursorDelta(const std::vector<QPointF>& points, int index1, int index2, double graphFactor, int fileFactor,
                   bool round);
// "Name (value unit)".
QString CursorTitle(const QString& name, double value, const QString& unit);
