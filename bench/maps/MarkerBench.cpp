// The operating-point marker of the map grid moving at the live poll's pace:
// each tick the two live values change, the grid places the marker and Qt
// repaints what the placement invalidated. GUI-thread time per tick.
#include "../BenchMain.h"
#include "controls/ZorGrid.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorPacketData.h"
#include "ecu/ZorVector.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {
struct TMapForm {
    TZorMatrix map;
    TZorVector cols;
    TZorVector rows;
    TZorPacketData horizontal;
    TZorPacketData vertical;
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    TZorGrid* grid = new TZorGrid(form.get());

    // shown < colCount: a grid that wide, without fitting, scrolled to its last column.
    TMapForm(int colCount, int rowCount, int shown)
    {
        for (TZorSerialData* v : {static_cast<TZorSerialData*>(&cols), static_cast<TZorSerialData*>(&rows),
                                  static_cast<TZorSerialData*>(&horizontal), static_cast<TZorSerialData*>(&vertical)})
            v->SetDataLength(2);
        map.SetColCount(colCount);
        map.SetRowCount(rowCount);
        cols.SetArrayDimension(colCount);
        rows.SetArrayDimension(rowCount);
        for (int c = 0; c < colCount; ++c)
            cols.SetUserValueAt(c, 800 + 400 * c);
        for (int r = 0; r < rowCount; ++r)
            rows.SetUserValueAt(r, 100 + 50 * r);
        for (int r = 0; r < rowCount; ++r)
            for (int c = 0; c < colCount; ++c)
                map.SetUserValueAt((r * 7 + c * 13) % 256, r, c);
        form->resize(shown * 52 + 40, rowCount * 22 + 40);
        grid->setGeometry(10, 10, shown * 52 + 20, rowCount * 22 + 20);
        if (shown < colCount) {
            grid->SetAutoSize(false);
            grid->SetScrollBars(ssBoth);
        }
        grid->ColReferences()->SetData(&cols);
        grid->RowReferences()->SetData(&rows);
        grid->SetData(&map);
        grid->SetGridStyle(gsThermography);
        grid->WorkingPoint()->SetVisible(true);
        grid->WorkingPoint()->SetShowActiveRef(true);
        grid->WorkingPoint()->SetEnabled(true);
        grid->WorkingPoint()->SetHorizontalPosition(&horizontal);
        grid->WorkingPoint()->SetVerticalPosition(&vertical);
        form->show();
        if (shown < colCount) {
            for (int c = 0; c < colCount; ++c)
                grid->SetColWidths(c, 50);
            grid->SetLeftCol(colCount);
        }
        QApplication::processEvents();
    }
};

void MarkerTicks(benchmark::State& state)
{
    const int colCount = int(state.range(0));
    const int rowCount = int(state.range(1));
    const int shown = int(state.range(2));
    TMapForm m(colCount, rowCount, shown);
    long tick = 0;
    for (auto _ : state) {
        // A slow sweep across the map, as engine speed and load move.
        const double t = double(tick++) / 40.0;
        m.horizontal.SetUserValueLocal(800 + 400 * (colCount - 1) * (0.5 + 0.5 * std::sin(t * 0.7)));
        m.vertical.SetUserValueLocal(100 + 50 * (rowCount - 1) * (0.5 + 0.5 * std::sin(t * 0.45 + 1)));
        QApplication::processEvents();
    }
    state.SetLabel(std::to_string(colCount) + " x " + std::to_string(rowCount)
                   + (shown < colCount ? ", scrolled" : ""));
}
BENCHMARK(MarkerTicks)->Args({17, 31, 17})->Args({12, 12, 12})->Args({30, 1, 8})->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
