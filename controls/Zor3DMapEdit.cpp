#include "controls/Zor3DMapEdit.h"

#include <algorithm>

void MoveSelection(TMapSelection& s, TArrowKey key, bool shift, bool turned, int cols, int rows)
{
    if (turned) {
        static constexpr TArrowKey remap[] = {akDown, akLeft, akUp, akRight};  // Left, Up, Right, Down
        key = remap[key];
    }
    if (shift) {
        switch (key) {
        case akLeft: s.ColStart = std::max(s.ColStart - 1, 1); break;
        case akUp: s.RowStart = std::max(s.RowStart - 1, 1); break;
        case akRight: s.ColEnd = std::min(s.ColEnd + 1, std::max(cols, 1)); break;
        case akDown: s.RowEnd = std::min(s.RowEnd + 1, std::max(rows, 1)); break;
        }
        return;
    }
    int col = s.ColStart;
    int row = s.RowStart;
    switch (key) {
    case akLeft: --col; break;
    case akUp: --row; break;
    case akRight: ++col; break;
    case akDown: ++row; break;
    }
    col = std::clamp(col, 1, std::max(cols, 1));
    row = std::clamp(row, 1, std::max(rows, 1));
    s = {col, row, col, row};
}

void StepSelectedCells(const TCellAccess& cells, const TMapSelection& s, double delta)
{
    for (int row = s.RowStart; row <= s.RowEnd; ++row)
        for (int col = s.ColStart; col <= s.ColEnd; ++col) {
            double value = 0;
            if (cells.Read(row - 1, col - 1, value))
                cells.Write(row - 1, col - 1, value + delta);
        }
}

namespace {
constexpr long double Third = 1.0L / 3.0L;

// The cells of one smoothing pass, in their order.
template <typename Visit>
bool ForEachPassCell(int row, int col, int pass, Visit visit)
{
    if (pass == 0) {
        for (int r = row - 1; r <= row + 1; ++r)
            for (int c = col - 1; c <= col + 1; ++c)
                if (!visit(r, c))
                    return false;
    } else if (pass == 1) {
        for (int r = row - 2; r <= row + 2; ++r)
            if (!visit(r, col))
                return false;
    } else {
        for (int c = col - 2; c <= col + 2; ++c)
            if (!visit(row, c))
                return false;
    }
    return true;
}
}  // namespace

void SmoothRise(const TCellAccess& cells, int row, int col)
{
    double centre = 0;
    if (!cells.Read(row, col, centre))
        return;
    const long double m = centre + 1;
    cells.Write(row, col, double(m));
    for (int pass = 0; pass < 3; ++pass) {
        const long double shape = pass == 0 ? Third * m * 2 : Third * m;
        ForEachPassCell(row, col, pass, [&](int r, int c) {
            double n = 0;
            if (!cells.Read(r, c, n) || n + 1 == 0)
                return true;
            if ((n + 1) <= shape * (m / (n + 1)))
                cells.Write(r, c, n + 1);
            return true;
        });
    }
}

void SmoothLower(const TCellAccess& cells, int row, int col)
{
    double centre = 0;
    if (!cells.Read(row, col, centre))
        return;
    const long double m = centre;
    // The value last read or written; the row pass checks it before each read.
    double last = centre;
    for (int pass = 0; pass < 3; ++pass) {
        const long double shape = pass == 0 ? Third * m * 2 : Third * m;
        const bool completed = ForEachPassCell(row, col, pass, [&](int r, int c) {
            if (pass == 2 && last == 1)
                return false;
            double n = 0;
            if (!cells.Read(r, c, n))
                return true;
            last = n;
            if (n == 1)
                return pass == 2;
            if (shape * (m / (n - 1)) <= n - 1) {
                cells.Write(r, c, n - 1);
                last = n - 1;
            }
            return true;
        });
        if (!completed)
            return;
    }
}
