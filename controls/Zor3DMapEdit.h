#pragma once
// Editing rules of the 3-D map view, free of any window: the selection moved
// by the arrow keys and the raise and lower steps of Ctrl+Up and Ctrl+Down.
#include <functional>

// A rectangle of map cells, numbered from 1.
struct TMapSelection {
    int ColStart = 1;
    int RowStart = 1;
    int ColEnd = 1;
    int RowEnd = 1;
    bool Contains(int col, int row) const
    {
        return col >= ColStart && col <= ColEnd && row >= RowStart && row <= RowEnd;
    }
    bool IsSingle() const { return ColStart == ColEnd && RowStart == RowEnd; }
    bool operator==(const TMapSelection&) const = default;
};

enum TArrowKey { akLeft, akUp, akRight, akDown };

// Without shift the selection collapses onto its start cell and moves one
// cell; with shift it grows on that side. A turned view remaps the arrows.
void MoveSelection(TMapSelection& selection, TArrowKey key, bool shift, bool turned, int cols, int rows);

// Reads and writes of map cells by data row and column; a cell outside the
// map is refused (false).
struct TCellAccess {
    std::function<bool(int row, int col, double& value)> Read;
    std::function<bool(int row, int col, double value)> Write;
};

// Every selected cell, row by row, plus or minus 1.
void StepSelectedCells(const TCellAccess& cells, const TMapSelection& selection, double delta);
// A hill around one cell: the cell plus 1, its neighbours raised while they
// stay under the shape's bound.
void SmoothRise(const TCellAccess& cells, int row, int col);
// The reverse: neighbours lowered while they stay over the bound; a value of
// exactly 1 ends the operation.
void SmoothLower(const TCellAccess& cells, int row, int col);
