#pragma once
// One tick of the data module's live poll and the repaint that follows, each
// timed on its own.
#include <QApplication>
#include <QElapsedTimer>

#include <cstdint>

#include "datamodule/iodata.h"

struct TTickTimes {
    int64_t PollNs = 0;
    int64_t PaintNs = 0;
};

inline void TimedTick(TSerialDataModule& module, TTickTimes& times)
{
    QElapsedTimer t;
    t.start();
    module.TimerRefreshTimer();
    times.PollNs += t.nsecsElapsed();
    t.restart();
    QApplication::processEvents();
    times.PaintNs += t.nsecsElapsed();
}
