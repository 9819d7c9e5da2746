#pragma once
// Rules of the map grid free of any window: cell colours, fitting columns and
// rows to the client area, locating the operating point between breakpoints,
// the clipboard text of a block and the undo history.
#include "controls/Hsv.h"
#include "controls/DrawGrid.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

enum TGridStyle { gsNone, gsImage, gsThermography, gsSkin, gsTermographyRelative };
enum TSkinColor { scRed, scGreen, scBlue };
enum TCellKind { ckNormal, ckSelected, ckFixed, ckMarker };

// Hue 255 at the minimum down to 0 at the maximum. The divisor is the range,
// or the fallback when the range is empty; a zero divisor gives the minimum's
// colour.
TColor ThermographyColor(double shiftedValue, double divisor, bool selected);
// The skin tint of a cell: the fixed and marker kinds a fixed colour per
// family, the others shaded between the minimum (255) and the maximum (128).
TColor SkinCellColor(TCellKind kind, TSkinColor family, double value, double minimum, double maximum);

// Column widths (or row heights) fitted to the client size.
struct TFitResult {
    int NewClient = -1;  // the client size to set first, or -1
    std::vector<int> Sizes;
};
// fractions: the kept fractions of a picture grid during a resizer drag.
TFitResult FitPictureSizes(int count, int lineWidth, int client, const std::vector<double>* fractions);
// minCell is 9 for columns and 19 for rows; fixedFirst 0 means all equal.
TFitResult FitSizes(int count, int lineWidth, int client, int fixedFirst, int minCell);

// Where a value lies on an axis of breakpoints: the active index and the
// edges of its cell (the reference sits at the cell's middle).
struct TAxisHit {
    int Index = 0;
    double Lower = 0;
    double Reference = 0;
    double Upper = 0;
};
std::optional<TAxisHit> LocateOnAxis(const std::vector<double>& refs, double x);
// The pixel position inside [near, far) of the cell: linear from the lower
// edge to the reference (middle) and from there to the upper edge.
int CentreOnAxis(const TAxisHit& hit, double x, int near, int far);

// Copy text: values as FloatToStr, TAB between cells, CR LF between rows.
QString BlockToText(const std::vector<std::vector<double>>& rows);
// The value of the line "name=value" of a message list; empty without one.
QString MsgValue(const QStringList& lines, const QString& name);

// Paste text: lines of TAB-separated numbers, all as many as the first; a
// final line break adds no line. Nothing when any field is not a number.
struct TPasteBlock {
    int Fields = 0;
    std::vector<std::vector<double>> Lines;
};
std::optional<TPasteBlock> ParsePasteBlock(const QString& text);

// One step of the undo history: the cells a change touched and their values before.
struct TUndoCell {
    int Col = 0;  // data indexes
    int Row = 0;
    double Value = 0;
};
struct TUndoGroup {
    TGridRect Rect;
    std::vector<TUndoCell> Cells;
};

class TUndoHistory {
public:
    static constexpr int MaxGroups = 8;
    // Drops the oldest group when full.
    void Add(TUndoGroup group);
    bool CanUndo() const { return !groups.empty(); }
    int Count() const { return int(groups.size()); }
    std::optional<TUndoGroup> TakeNewest();
    void Clear() { groups.clear(); }

private:
    std::deque<TUndoGroup> groups;
};
