// Pictures of the chart window (live, a reloaded thirty-minute file, the
// options panel) and of the text viewer under a real X server, for a look:
// <bin>/screenshots/livedata-*.png.
#include "ScopeFixture.h"

#include "controls/ButtonImage.h"
#include "controls/PanelImage.h"
#include "controls/ScopeChartView.h"
#include "livedata/GraficoDrt.h"
#include "program/ZorSkin.h"

#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QMenuBar>
#include <QMouseEvent>
#include <QDir>
#include <QValueAxis>
#include <QFile>
#include <QTest>
#include <QTreeWidget>

#include <cmath>
#include <limits>

namespace {
void Shoot(QWidget& w, const QString& name)
{
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(200);
    const QString folder = BuildBinFolder() + "/screenshots";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(w.grab().save(folder + "/" + name + ".png"));
}
}

TEST_F(ScopeFixture, ScreenshotLiveRun)
{
    TSerialDataModule& dm = Connected(true);
    TAcquisitionRecorder recorder(dm);
    main.Recorder = &recorder;
    auto w = Window(dm);
    dm.ScopeWindow = w.get();
    w->SetAutoRange(true);
    w->show();
    w->ButtonRunStopClick();
    for (int i = 0; i < 1600; ++i) {
        clock.Now += 25;
        dm.TimerRefreshTimer();
        if (i == 400 || i == 1000)
            w->AddMarker();
    }
    Shoot(*w, "livedata-scope-live");
    w->ButtonRunStopClick();
    recorder.Stop(false);
}

// The chart window in each skin during a short live run, for its range
// boxes' colour and the look of the commands the run disables:
// livedata-scope-skin<S>.png.
TEST_F(ScopeFixture, ScreenshotInEachSkin)
{
    TSerialDataModule& dm = Connected(true);
    TAcquisitionRecorder recorder(dm);
    main.Recorder = &recorder;
    prompt.Answers = {IDNO, IDNO};  // each new run drops the last recording
    for (int8_t skin : {0, 1, 2}) {
        dm.Skin->SetSkin(skin);
        auto w = Window(dm);
        dm.ScopeWindow = w.get();
        w->show();
        w->ButtonRunStopClick();
        ASSERT_TRUE(w->Running());
        Ticks(dm, 40);
        Shoot(*w, QStringLiteral("livedata-scope-skin%1").arg(int(skin)));
        w->ButtonRunStopClick();
        dm.ScopeWindow = nullptr;
    }
    dm.Skin->SetSkin(0);
}

TEST_F(ScopeFixture, ScreenshotReloadedThirtyMinutes)
{
    // Thirty minutes of a drive: rpm, injection times, temperatures, MAP.
    TAcquisitionRecording r;
    r.AddConfig("C007", "3.2.0.0");
    for (int s = 0; s < 72000; ++s) {
        const double t = s * 0.025;
        r.BeginSample(25 * (s + 1));
        const double load = 0.5 + 0.5 * std::sin(t / 37.0) * std::sin(t / 5.3);
        r.WriteChannelValue(1, int(850 + 3500 * load + 150 * std::sin(t * 3)));
        r.WriteChannelValue(12, int(250 + 900 * load));
        r.WriteChannelValue(28, int(300 + 1000 * load));
        r.WriteChannelValue(44, int(20 + 40 * (1 - std::exp(-t / 300))));
        r.WriteChannelValue(45, int(20 + 65 * (1 - std::exp(-t / 200))));
        r.WriteChannelValue(46, int(30 + 90 * load));
        if (s % 12000 == 6000)
            r.WriteMarker();
    }
    r.Finish(72000 * 25 + 25, {1, 12, 28, 44, 45, 46});
    const QString path = dir.filePath("thirty.lxm");
    ASSERT_TRUE(SaveAcquisitionFile(r, path));
    TSerialDataModule& dm = Build();
    auto w = Window(dm);
    w->SetTimeWindow(600);
    w->SetAutoRange(true);
    prompt.FileAnswers = {path};
    w->ButtonLoadFileClick();
    w->AxisX->setRange(0, 1800);
    Shoot(*w, "livedata-scope-thirty-minutes");
    w->CheckCursori->setChecked(true);
    w->CheckCursoriClick();
    w->ChartDrtClick(700);
    w->ButtonCursorClick(1);
    w->ChartDrtClick(1100);
    Shoot(*w, "livedata-scope-cursors");
}

// Made lower down to the smallest height it allows and back on a screen with
// room for it: the chart gives way, every control of the row under it and
// the options panel stay whole. Pictures at the smallest height, a recording
// of extreme values charted, then the options panel over it:
// livedata-scope-smallest*.png.
TEST_F(ScopeFixture, ScreenshotSmallestHeight)
{
    const QString path = WriteExtremeFile("extreme.lxm");
    TSerialDataModule& dm = Build();
    auto w = Window(dm);
    w->SetAutoRange(true);
    prompt.FileAnswers = {path};
    w->ButtonLoadFileClick();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    const QSize design = w->size();
    ASSERT_EQ(design, QSize(968, 687));
    ASSERT_GT(w->minimumHeight(), 0);
    ASSERT_LT(w->minimumHeight(), design.height());
    const QRect chartAtDesign = w->PanelChart->geometry();
    const QPoint runAtDesign = w->ButtonRunStop->mapTo(w.get(), QPoint());
    auto whole = [&](QWidget* c) { return w->rect().contains(QRect(c->mapTo(w.get(), QPoint()), c->size())); };
    const int menuBottom = w->findChild<QMenuBar*>()->geometry().bottom();
    for (int h : {design.height(), 650, w->minimumHeight(), 420, 350}) {
        SCOPED_TRACE(h);
        w->resize(design.width(), h);
        QTest::qWait(20);
        EXPECT_GE(w->height(), w->minimumHeight());
        EXPECT_GE(w->PanelBottom->y(), w->PanelChart->geometry().bottom());
        for (QWidget* c : w->PanelBottom->findChildren<QWidget*>()) {
            if (c->isVisibleTo(w.get())) {
                EXPECT_TRUE(whole(c)) << c->objectName().toStdString();
            }
        }
        EXPECT_GE(w->PanelChart->height(), 100);
        w->MenuGestioneTracceClick();
        EXPECT_TRUE(whole(w->PanelTracce));
        EXPECT_GT(w->PanelTracce->y(), menuBottom);
        w->ButtonCancelClick();
    }
    w->resize(design.width(), w->minimumHeight());
    Shoot(*w, "livedata-scope-smallest");
    w->MenuGestioneTracceClick();
    w->TreeView->setCurrentItem(w->TreeView->topLevelItem(3));
    Shoot(*w, "livedata-scope-smallest-options");
    w->ButtonCancelClick();
    // Back at the design size the window is as it was built.
    w->resize(design);
    QTest::qWait(20);
    EXPECT_EQ(w->PanelChart->geometry(), chartAtDesign);
    EXPECT_EQ(w->ButtonRunStop->mapTo(w.get(), QPoint()), runAtDesign);
}

TEST_F(ScopeFixture, ScreenshotOptionsPanel)
{
    TSerialDataModule& dm = Connected(true);
    auto w = Window(dm);
    w->show();
    w->MenuGestioneTracceClick();
    w->TreeView->setCurrentItem(w->TreeView->topLevelItem(3));
    Shoot(*w, "livedata-scope-options");
}

TEST_F(ScopeFixture, ScreenshotViewer)
{
    TSerialDataModule& dm = Build();
    QFile f(dir.filePath("old.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray text = "Recording of ECU Van 1.4 16V\r\nTIME\tRPM\tLAMBDA1\tLAMBDA2\tTINJGAS1\tTINJBENZ1\tTEMPGAS\tTEMPRID\tMAP\r\n";
    for (int i = 0; i < 1200; ++i) {
        const double t = i * 0.05;
        text += QByteArray::number(i * 50) + '\t' + QByteArray::number(int(900 + 2500 * (0.5 + 0.5 * std::sin(t / 4)))) +
                '\t' + QByteArray::number(0.45 + 0.4 * std::sin(t * 2), 'f', 2) + '\t' +
                QByteArray::number(0.5 + 0.35 * std::sin(t * 2 + 1), 'f', 2) + '\t' +
                QByteArray::number(3 + 2 * std::sin(t / 4), 'f', 2) + '\t' +
                QByteArray::number(4 + 2.5 * std::sin(t / 4), 'f', 2) + '\t' + QByteArray::number(300 + i / 10) + '\t' +
                QByteArray::number(450 + i / 8) + '\t' + QByteArray::number(0.8 + 0.6 * std::sin(t / 4), 'f', 2) + "\r\n";
    }
    f.write(text);
    f.close();
    TFormGraficoDrt v(nullptr, dm, f.fileName());
    ASSERT_TRUE(v.Loaded());
    v.TrackBar1->setValue(60);
    Shoot(v, "livedata-viewer");
    // Panned by a drag of the right button to about 12 .. 32 s.
    v.TrackBar1->setValue(20);
    QWidget* port = v.ChartView->viewport();
    const QPoint from = v.ChartView->mapFromScene(v.ChartDrt->plotArea().center());
    const QPoint to = from - QPoint(int(v.ChartDrt->plotArea().width() * 0.6), 0);
    QTest::mousePress(port, Qt::RightButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, port->mapToGlobal(to), Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(port, &move);
    QTest::mouseRelease(port, Qt::RightButton, {}, to);
    Shoot(v, "livedata-viewer-panned");
}
