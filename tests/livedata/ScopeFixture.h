#pragma once
// The chart window on a connected data module with its recorder, and a main
// form that answers the window's action messages as the main window does.
#include "../datamodule/ConnectFixture.h"

#include "livedata/AcquisitionFile.h"
#include "livedata/AcquisitionRecording.h"
#include "livedata/GraficoScope.h"
#include "livedata/Recorder.h"
#include "controls/Zorlineseries.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

#include "controls/ScopeChartView.h"

// Code 3 toggles the recording, code 6 notes the closing.
class TScopeMainForm : public TRecordingWindow {
public:
    TAcquisitionRecorder* Recorder = nullptr;
    int Closed = 0;
    LRESULT HandleMessage(unsigned message, WPARAM w, LPARAM l) override
    {
        TRecordingWindow::HandleMessage(message, w, l);
        if (message == WM_DATAMODULE_ACTION && l == ScopeActionToggleAcquisition && Recorder)
            Recorder->Toggle();
        if (message == WM_DATAMODULE_ACTION && l == ScopeActionClosed)
            ++Closed;
        return 0;
    }
};

class ScopeFixture : public ConnectFixture {
protected:
    void TearDown() override
    {
        liveWindow.reset();
        liveRecorder.reset();
        ConnectFixture::TearDown();
    }
    // A window fed by the live poll of the connected unit, whose recorder
    // answers the window's toggle; n ticks of a run that records, then the
    // stop (no run when n is 0).
    TFormGraficoScope& LiveWindow(int n)
    {
        TSerialDataModule& dm = Connected(true);
        liveRecorder = std::make_unique<TAcquisitionRecorder>(dm);
        main.Recorder = liveRecorder.get();
        liveWindow = Window(dm);
        dm.ScopeWindow = liveWindow.get();
        if (n > 0) {
            liveWindow->ButtonRunStopClick();
            EXPECT_TRUE(liveWindow->Running());
            Ticks(dm, n);
            liveWindow->ButtonRunStopClick();
        }
        return *liveWindow;
    }
    std::unique_ptr<TFormGraficoScope> Window(TSerialDataModule& dm, const QString& file = QString())
    {
        auto w = std::make_unique<TFormGraficoScope>(nullptr, dm, file);
        w->MainForm = &main;
        w->DialogFolder = dir.path();
        return w;
    }
    // Polls n ticks, 25 ms apart.
    void Ticks(TSerialDataModule& dm, int n)
    {
        for (int i = 0; i < n; ++i) {
            clock.Now += 25;
            dm.TimerRefreshTimer();
        }
    }
    // A recording of RPM (1), lambda (2) and P049 over the given samples,
    // with a marker at 1500 ms.
    QString WriteFile(const QString& name, const std::vector<std::array<int, 3>>& samples)
    {
        TAcquisitionRecording r;
        r.AddConfig("C007", "3.2.0.0");
        int ms = 0;
        for (const auto& s : samples) {
            ms += 500;
            r.BeginSample(ms);
            r.WriteChannelValue(1, s[0]);
            r.WriteChannelValue(2, s[1]);
            r.WriteChannelValue(49, s[2]);
            if (ms == 1500)
                r.WriteMarker();
        }
        r.Finish(ms + 10, {1, 2, 49});
        const QString path = dir.filePath(name);
        EXPECT_TRUE(SaveAcquisitionFile(r, path));
        return path;
    }
    // Ten seconds in which two charted channels hold the extremes of a
    // recorded integer in every sample (RPM the lowest, the gas temperature
    // the highest), with a marker at 2.525 s.
    QString WriteExtremeFile(const QString& name)
    {
        TAcquisitionRecording r;
        for (int s = 0; s < 400; ++s) {
            r.BeginSample(25 * (s + 1));
            r.WriteChannelValue(1, std::numeric_limits<int32_t>::min());
            r.WriteChannelValue(44, std::numeric_limits<int32_t>::max());
            if (s == 100)
                r.WriteMarker();
        }
        r.Finish(10010, {1, 44});
        const QString path = dir.filePath(name);
        EXPECT_TRUE(SaveAcquisitionFile(r, path));
        return path;
    }
    // The window shown with a small recording loaded (RPM charted).
    std::unique_ptr<TFormGraficoScope> ShownWithRecording(TSerialDataModule& dm, const QString& name)
    {
        auto w = Window(dm);
        prompt.FileAnswers = {WriteFile(name, {{800, 20, 5}, {1200, 1460, 6}, {2000, 45, 7}, {900, 50, 8}})};
        w->ButtonLoadFileClick();
        w->show();
        QTest::qWait(50);
        return w;
    }
    // A mouse event at p on the chart's viewport, as the window gets it.
    static void ChartMouse(TFormGraficoScope& w, QEvent::Type type, QPoint p, Qt::MouseButton button,
                           Qt::MouseButtons held)
    {
        QWidget* port = w.ChartView->viewport();
        QMouseEvent event(type, p, port->mapToGlobal(p), button, held, Qt::NoModifier);
        QApplication::sendEvent(port, &event);
    }
    TZorLineSeries* TraceOf(const TFormGraficoScope& w, const QString& tag)
    {
        for (const auto& t : w.Traces())
            if (t->Tag == tag)
                return t.get();
        return nullptr;
    }
    TScopeMainForm main;
    QTemporaryDir dir;
    std::unique_ptr<TAcquisitionRecorder> liveRecorder;
    std::unique_ptr<TFormGraficoScope> liveWindow;
};
