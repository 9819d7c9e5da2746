// The petrol-injector current acquisition on the simulated ECU: the run and
// stop commands, the status panel, the plot of the samples, "Salva ultima",
// the chart cursors, the bitmap export and printing.
#include "ConfigPagesFixture.h"

#include "controls/ButtonImage.h"
#include "controls/ScopeChartView.h"
#include "controls/NumericEditEx.h"
#include "controls/ZorGroupBox.h"
#include "controls/Zorlineseries.h"
#include "ecu/ZorMatrix.h"
#include "pages/ConfigCurrent.h"
#include "platform/Numbers.h"
#include "program/ProgramGlobals.h"
#include "support/PrintedText.h"

#include <QCheckBox>
#include <QChart>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QSlider>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QValueAxis>

#include <functional>

namespace {
constexpr int DescriptionCode = 161;
constexpr int SamplesCode = 201;
constexpr int ResultsCode = 202;
constexpr int StatusIndex = 15;
constexpr int DelayIndex = 14;
}

class ConfigCurrentTest : public ConfigPagesFixture {
protected:
    TPageAcquisizioneCorrente& Page()
    {
        TFrameConfigA& f = Frame(true, 0x5C, 1);
        return *f.PageCorrente;
    }
    // Ticks of the status timer until the results are plotted (at most n).
    bool TickUntilPlotted(TPageAcquisizioneCorrente& p, int n = 100)
    {
        for (int i = 0; i < n && !p.CurrentPlotted; ++i)
            p.TimerAcquisizioneTimer();
        return p.CurrentPlotted;
    }
    // Samples preset in the unit and read again: value(n) in tenths of an ampere.
    template <class F>
    void PresetSamples(int periodNs, int delayRaw, F value)
    {
        Preset(DescriptionCode, 16, periodNs);
        Preset(ResultsCode, DelayIndex, delayRaw);
        for (int n = 0; n < 17 * 31; ++n)
            Preset(SamplesCode, n, value(n));
        ASSERT_TRUE(Dm().Matrix(u"DescrizioneHwFw")->Refresh());
        ASSERT_TRUE(Dm().Matrix(u"CampioniCorrenteInjBenzina")->Refresh());
        ASSERT_TRUE(Num("RitardoAcq")->Refresh());
    }
    // The chart page shown, as the main window's command shows it (it plots).
    void ShowChartPage()
    {
        frame->SetTabVisible(frame->TabAcquisizioneCorrenteSimplified, true);
        ShowPage(frame->TabAcquisizioneCorrenteSimplified);
        QApplication::processEvents();
    }
    static const std::vector<QPointF>& Curve(TPageAcquisizioneCorrente& p) { return p.Traces[1]->Points(); }
    static const std::vector<QPointF>& Saved(TPageAcquisizioneCorrente& p) { return p.Traces[0]->Points(); }
    QString Text(int n) { return Dm().Translator->GetString(n); }
};

TEST_F(ConfigCurrentTest, TheRunButtonAcquiresPlotsAndTellsTheMainWindow)
{
    TPageAcquisizioneCorrente& p = Page();
    ASSERT_EQ(Sim(SimSetCurrentAcquisition, 200, 0), 0);
    p.ButtonRunStop->click();
    const auto sent = Log(SimOpSendCommand, 35);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Row, 129);
    EXPECT_EQ(sent[0].Col, 1);
    EXPECT_TRUE(p.TimerAcquisizione->isActive());
    EXPECT_FALSE(p.ButtonRunStop->isEnabled());

    // Running: the indicator on, Play off.
    p.TimerAcquisizioneTimer();
    EXPECT_TRUE(p.ButtonAcqRunStop->Selected());
    EXPECT_EQ(p.ButtonAcqRunStop->toolTip(), Text(859));
    EXPECT_FALSE(p.ButtonImagePlay->isEnabled());
    EXPECT_FALSE(p.CurrentPlotted);
    // While a bulk transfer holds the unit a tick asks nothing of it.
    Dm().BulkTransfer = true;
    ClearLog();
    p.TimerAcquisizioneTimer();
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(p.ButtonAcqRunStop->Selected());
    Dm().BulkTransfer = false;

    ASSERT_TRUE(TickUntilPlotted(p));
    EXPECT_FALSE(p.ButtonAcqRunStop->Selected());
    EXPECT_TRUE(p.ButtonImagePlay->isEnabled());
    EXPECT_TRUE(p.ButtonRunStop->isEnabled());
    // The unit's delay (39 x 2.56 us) as a zero segment, then 17 x 31 samples
    // 4.8 us apart: precharge, peak above 4 A, the hold near 1 A.
    const auto& curve = Curve(p);
    ASSERT_EQ(curve.size(), 2u + 17 * 31);
    EXPECT_DOUBLE_EQ(curve[0].x(), 0);
    EXPECT_NEAR(curve[1].x(), 0.0998, 1e-9);  // 39 x 2.56 us to tenths
    EXPECT_NEAR(curve[3].x() - curve[2].x(), 0.0048, 1e-9);
    EXPECT_NEAR(p.Traces[1]->MaxY(), 4.2, 0.05);
    EXPECT_NEAR(curve[2 + 300].y(), 1.1, 0.2);
    EXPECT_NEAR(Num("IPeak")->GetValue(), 4.2, 1e-9);
    EXPECT_FALSE(form.Of(WM_DATAMODULE_ACTION).empty());
    EXPECT_EQ(form.Of(WM_DATAMODULE_ACTION).back().L, daCurrentMenus);
    // Another tick reads nothing more.
    ClearLog();
    p.TimerAcquisizioneTimer();
    EXPECT_TRUE(Log(SimOpReadAtRowCol).empty());
    EXPECT_EQ(Curve(p).size(), 2u + 17 * 31);
}

// A start the unit refuses is reported, and the page stays as it was: the
// next ticks read no results and show the last run's curve as nothing new.
TEST_F(ConfigCurrentTest, ARefusedStartIsReportedAndShowsNoOldResultsAsNew)
{
    TPageAcquisizioneCorrente& p = Page();
    ASSERT_EQ(Sim(SimSetCurrentAcquisition, 200, 0), 0);
    p.ButtonRunStop->click();
    ASSERT_TRUE(TickUntilPlotted(p));
    const size_t news = form.Of(WM_DATAMODULE_ACTION).size();

    Fail(SimOpSendCommand, SimStatusFault);
    ClearLog();
    prompt.Boxes.clear();
    p.ButtonRunStop->click();
    EXPECT_EQ(prompt.Boxes.size(), 1u);
    if (!prompt.Boxes.empty()) {
        EXPECT_EQ(prompt.Boxes[0].Text, Text(979));
        EXPECT_EQ(prompt.Boxes[0].Flags & MB_ICONMASK, MB_ICONERROR);
    }
    EXPECT_TRUE(p.ButtonRunStop->isEnabled());
    for (int i = 0; i < 3; ++i)
        p.TimerAcquisizioneTimer();
    EXPECT_TRUE(Log(SimOpReadAtRowCol).empty());
    EXPECT_EQ(form.Of(WM_DATAMODULE_ACTION).size(), news);
    EXPECT_FALSE(p.ButtonAcqRunStop->Selected());

    // The next start goes through and brings its own results.
    p.ButtonRunStop->click();
    EXPECT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_FALSE(p.ButtonRunStop->isEnabled());
    ASSERT_TRUE(TickUntilPlotted(p));
    EXPECT_EQ(form.Of(WM_DATAMODULE_ACTION).size(), news + 1);
}

TEST_F(ConfigCurrentTest, PlayStopsTheAcquisition)
{
    TPageAcquisizioneCorrente& p = Page();
    ASSERT_EQ(Sim(SimSetCurrentAcquisition, 5000, 0), 0);
    p.ButtonRunStopClick();
    p.TimerAcquisizioneTimer();
    ASSERT_EQ(Peek(ResultsCode, StatusIndex) & AcqRunning, AcqRunning);
    ClearLog();
    p.ButtonImagePlayClick();
    const auto sent = Log(SimOpSendCommand, 35);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Col, 0);
    EXPECT_EQ(Peek(ResultsCode, StatusIndex), 0);
    // A second Run while the unit still runs is not sent again.
    Preset(ResultsCode, StatusIndex, AcqRunning);
    ClearLog();
    p.ButtonRunStopClick();
    EXPECT_TRUE(Log(SimOpSendCommand, 35).empty());
}

TEST_F(ConfigCurrentTest, TheStatusPanelFollowsTheStatusWord)
{
    TPageAcquisizioneCorrente& p = Page();
    Choose(p.ComboTipoEmulazioneInjBenz, 1);  // the page is active
    // The new mode started a new sample in the unit: stopped here.
    ASSERT_TRUE(Dm().SetInjectorCurrentAcquisition(0));
    struct Case {
        int Status;
        bool Run, Giri, InjTime, Delay, Gas, Diagnosis, Play;
    };
    const Case cases[] = {
        {0x0000, false, false, false, false, false, false, true},
        {0x8000, true, false, false, false, false, false, false},
        {0x4800, false, true, false, false, true, false, true},
        {0xC800, true, true, false, false, true, false, false},
        {0xA000, true, false, true, false, false, false, false},
        {0x9000, true, false, false, true, false, false, false},
        {0x0400, false, false, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Status);
        Preset(ResultsCode, StatusIndex, c.Status);
        p.TimerAcquisizioneTimer();
        EXPECT_EQ(p.ButtonAcqRunStop->Selected(), c.Run);
        EXPECT_EQ(p.ButtonAcqRunStop->toolTip(), Text(c.Run ? 859 : 858));
        EXPECT_EQ(!p.ButtonAcqGiri->isHidden(), c.Giri);
        EXPECT_EQ(!p.ButtonAcqInjTime->isHidden(), c.InjTime);
        EXPECT_EQ(!p.ButtonAcqDelay->isHidden(), c.Delay);
        EXPECT_EQ(!p.ButtonAcqGas->isHidden(), c.Gas);
        EXPECT_EQ(p.ButtonAcqDiagnosi->Selected(), c.Diagnosis);
        EXPECT_EQ(p.ButtonAcqDiagnosi->toolTip(), Text(c.Diagnosis ? 861 : 860));
        EXPECT_EQ(p.ButtonImagePlay->isEnabled(), c.Play);
    }
    // Inactive page (mode 0, nothing pending): the panel is reset.
    Choose(p.ComboTipoEmulazioneInjBenz, 0);
    Preset(ResultsCode, StatusIndex, 0xC800);
    p.TimerAcquisizioneTimer();
    EXPECT_FALSE(p.ButtonAcqRunStop->Selected());
    EXPECT_TRUE(p.ButtonAcqGas->isHidden());
}

// The unit's own conditions: a stopped engine holds the acquisition with
// "rpm too low"; running, on gas as on petrol, it completes. A held one
// stops from the run indicator.
TEST_F(ConfigCurrentTest, TheUnitHoldsTheAcquisitionOnlyWhileTheEngineIsNotReady)
{
    TPageAcquisizioneCorrente& p = Page();
    ASSERT_EQ(Sim(SimSetCurrentAcquisition, 100, 0), 0);
    struct Case {
        int Mode;
        bool Held;
    };
    for (const Case c : {Case{SimEngineStopped, true}, Case{SimEngineGas, false}, Case{SimEnginePetrol, false}}) {
        SCOPED_TRACE(c.Mode);
        const SimEngine engine{c.Mode, 25};
        ASSERT_EQ(SimData(SimSetEngine, &engine), 0);
        p.ButtonRunStopClick();
        EXPECT_EQ(TickUntilPlotted(p, 30), !c.Held);
        if (!c.Held) {
            EXPECT_GT(p.Traces[1]->MaxY(), 4.0);
            continue;
        }
        EXPECT_EQ(Peek(ResultsCode, StatusIndex), AcqRunning | AcqRpmLow);
        EXPECT_FALSE(p.ButtonAcqGiri->isHidden());
        EXPECT_TRUE(p.ButtonAcqGas->isHidden());
        EXPECT_TRUE(p.ButtonAcqRunStop->Selected());
        p.ButtonAcqRunStop->click();
        EXPECT_EQ(Peek(ResultsCode, StatusIndex) & AcqRunning, 0);
        EXPECT_FALSE(p.ButtonAcqRunStop->Selected());
        EXPECT_TRUE(p.ButtonRunStop->isEnabled());
    }
}

// The status panel is the mode sub-page's, shown on the chart page while
// that is the page entered, and back on its sub-page with the full page.
TEST_F(ConfigCurrentTest, TheStatusPanelGoesWithThePageShown)
{
    TPageAcquisizioneCorrente& p = Page();
    const QPoint home = p.GroupBoxStatusPanel->pos();
    ShowChartPage();
    EXPECT_TRUE(frame->TabAcquisizioneCorrenteSimplified->isAncestorOf(p.GroupBoxStatusPanel));
    EXPECT_TRUE(p.GroupBoxStatusPanel->isVisibleTo(frame->TabAcquisizioneCorrenteSimplified));
    EXPECT_TRUE(p.TimerAcquisizione->isActive());
    // Under the chart controls, clear of them.
    EXPECT_GT(p.GroupBoxStatusPanel->y(), p.GroupBoxGraph->geometry().bottom());
    EXPECT_EQ(frame->findChildren<TZorGroupBox*>(QStringLiteral("GroupBoxStatusPanel")).size(), 1);

    frame->SetTabVisible(frame->TabAcquisizioneCorrente, true);
    ShowPage(frame->TabAcquisizioneCorrente);
    EXPECT_EQ(p.GroupBoxStatusPanel->parentWidget(), p.TabSheetEmuMode);
    EXPECT_EQ(p.GroupBoxStatusPanel->pos(), home);
    EXPECT_TRUE(p.GroupBoxStatusPanel->isVisibleTo(p.TabSheetEmuMode));
    EXPECT_EQ(p.GroupBoxGraph->geometry().bottom() + 4, p.GroupBoxGraph->parentWidget()->height());
}

TEST_F(ConfigCurrentTest, ThePlotTakesTheSamplePeriodAndTheDelay)
{
    TPageAcquisizioneCorrente& p = Page();
    struct Case {
        int PeriodNs;
        int DelayRaw;
        double Step;      // ms between samples
        size_t Zeros;     // points of the zero segment
        double FirstX;    // of the first sample
    };
    for (const Case c : {Case{0, 0, 0.0048, 0, 0}, Case{2400, 100, 0.0024, 2, 0.256}}) {
        SCOPED_TRACE(c.PeriodNs);
        PresetSamples(c.PeriodNs, c.DelayRaw, [](int n) { return 10 + n % 7; });
        p.PlotCurrentSamples();
        const auto& curve = Curve(p);
        ASSERT_EQ(curve.size(), c.Zeros + 17 * 31);
        EXPECT_NEAR(curve[c.Zeros].x(), c.FirstX, 1e-9);
        EXPECT_DOUBLE_EQ(curve[c.Zeros].y(), 1.0);
        EXPECT_NEAR(curve[c.Zeros + 1].x() - curve[c.Zeros].x(), c.Step, 1e-9);
        // 17 x 31 samples at 4.8 us span about 2.53 ms.
        EXPECT_NEAR(curve.back().x() - c.FirstX, 526 * c.Step, 1e-9);
    }
}

TEST_F(ConfigCurrentTest, SalvaUltimaKeepsThePreviousCurveInGrey)
{
    TPageAcquisizioneCorrente& p = Page();
    PresetSamples(0, 0, [](int) { return 20; });
    p.PlotCurrentSamples();
    EXPECT_FALSE(p.Traces[0]->Series->isVisible());
    p.CheckBoxSaveLast->click();
    EXPECT_TRUE(p.Traces[0]->Series->isVisible());
    EXPECT_TRUE(p.Traces[0]->InLegend);
    EXPECT_EQ(p.Traces[0]->Series->pen().color(), QColor(0x80, 0x80, 0x80));
    PresetSamples(0, 0, [](int) { return 35; });
    p.PlotCurrentSamples();
    ASSERT_FALSE(Saved(p).empty());
    EXPECT_DOUBLE_EQ(Saved(p).front().y(), 2.0);
    EXPECT_DOUBLE_EQ(Curve(p).front().y(), 3.5);
    // Unchecked: both follow the new curve again.
    p.CheckBoxSaveLast->click();
    EXPECT_DOUBLE_EQ(Saved(p).front().y(), 3.5);
}

TEST_F(ConfigCurrentTest, AnUnreadableSampleStopsThePlotWithItsMessage)
{
    TPageAcquisizioneCorrente& p = Page();
    const SimFault fault{SimOpAll, 1, 0, SimStatusFault, 0};
    ASSERT_EQ(SimData(SimInjectFault, const_cast<SimFault*>(&fault)), 0);
    EXPECT_FALSE(Dm().Matrix(u"CampioniCorrenteInjBenzina")->Refresh());
    p.PlotCurrentSamples();
    ASSERT_EQ(Sim(SimClearFaults), 0);
    ASSERT_FALSE(prompt.Boxes.empty());
    EXPECT_EQ(prompt.Boxes.back().Text, QStringLiteral("Error reading data from Matrix (##02) !!!"));
    EXPECT_EQ(prompt.Boxes.back().Flags & MB_ICONMASK, MB_ICONERROR);
}

// Offline (editing the phases, say) samples never read plot nothing and say nothing.
TEST_F(ConfigCurrentTest, OfflineUnreadSamplesPlotNothingQuietly)
{
    TFrameConfigA& f = Frame(false, 0x5C, 1);
    ASSERT_FALSE(Dm().Matrix(u"CampioniCorrenteInjBenzina")->Valid());
    f.PageCorrente->PlotCurrentSamples();
    EXPECT_TRUE(prompt.Boxes.empty());
    EXPECT_TRUE(Curve(*f.PageCorrente).empty());
}

// Sample rows out of what a unit can hold use the table's own rows.
TEST_F(ConfigCurrentTest, TheDescribedSampleRowsAreBounded)
{
    Page();
    for (const auto& [described, rows] : {std::pair{20, 20}, {300, 17}, {0x1000, 17}, {0xFFFF, 17}, {0, 17}}) {
        SCOPED_TRACE(described);
        Preset(DescriptionCode, 18, described);
        Dm().Disconnect(false);
        ASSERT_EQ(ConnectAsCommand(Dm()), crConnected);
        EXPECT_EQ(Dm().Matrix(u"CampioniCorrenteInjBenzina")->RowCount(), rows);
    }
}

TEST_F(ConfigCurrentTest, CursorsStartAtTheirTimesAndStepWithTheArrows)
{
    TPageAcquisizioneCorrente& p = Page();
    PresetSamples(0, 0, [](int n) { return n; });
    p.PlotCurrentSamples();
    p.CheckBoxCursori->click();
    EXPECT_FALSE(p.PanelCursor->isHidden());
    EXPECT_TRUE(p.CursorBarsActive);
    EXPECT_EQ(p.ButtonCursorX1->Caption(), FloatToStr(0.3));
    EXPECT_EQ(p.ButtonCursorX2->Caption(), QStringLiteral("1"));
    EXPECT_EQ(p.ButtonCursorDeltaX->Caption(), FloatToStr(0.7));
    // The value at the first cursor (0.3 ms is near sample 62 of 0.1 A steps).
    const QString readout = p.Traces[1]->Series->name();
    EXPECT_TRUE(readout == QStringLiteral("I InjBenz (") + FloatToStr(6.2) + QStringLiteral(" A)") ||
                readout == QStringLiteral("I InjBenz (") + FloatToStr(6.3) + QStringLiteral(" A)"))
        << readout.toStdString();

    p.ButtonImageIncrease->click();
    EXPECT_NEAR(p.ChartCursorState.CursorX1, 0.301, 1e-12);
    // Held: one second, then 0.005 every 50 ms; the release adds one more step.
    p.ButtonImageDecreaseMouseDown(1);
    EXPECT_TRUE(p.TimerRepeatButton->isActive());
    EXPECT_EQ(p.TimerRepeatButton->interval(), 1000);
    p.TimerRepeatButtonTimer();
    p.TimerRepeatButtonTimer();
    EXPECT_EQ(p.TimerRepeatButton->interval(), 50);
    EXPECT_NEAR(p.ChartCursorState.CursorX1, 0.311, 1e-12);
    p.ButtonImageIncreaseClick(false);
    EXPECT_NEAR(p.ChartCursorState.CursorX1, 0.316, 1e-12);
    EXPECT_FALSE(p.TimerRepeatButton->isActive());
    EXPECT_EQ(p.TimerRepeatButton->interval(), 1000);
    EXPECT_DOUBLE_EQ(p.ChartCursorState.CursorStep, 0.001);
    p.ButtonImageDecrease->click();
    EXPECT_NEAR(p.ChartCursorState.CursorX1, 0.315, 1e-12);

    // Difference mode: a click on the chart moves nothing; the second cursor by click.
    p.ButtonCursorX1Click(1);
    p.ChartDrtClick(1.2);
    EXPECT_DOUBLE_EQ(p.ChartCursorState.CursorX2, 1.2);
    p.ChartDrtZoom();
    EXPECT_DOUBLE_EQ(p.ChartCursorState.CursorX2, 1.0);

    // Turned off: the bars go, the readout stays in the title.
    const QString title = p.Traces[1]->Series->name();
    p.CheckBoxCursori->click();
    EXPECT_TRUE(p.PanelCursor->isHidden());
    EXPECT_FALSE(p.CursorBarsActive);
    EXPECT_EQ(p.Traces[1]->Series->name(), title);
}

TEST_F(ConfigCurrentTest, RangeAndResolutionControls)
{
    TPageAcquisizioneCorrente& p = Page();
    // The resolution taken once at the start: 1.5 ms wide.
    EXPECT_DOUBLE_EQ(p.AxisX->max() - p.AxisX->min(), 1.5);
    p.EditResolution->SetValue(2.5);
    p.EditResolutionKeyPress(QChar(u'\r'));
    EXPECT_NEAR(p.AxisX->max() - p.AxisX->min(), 2.5, 1e-9);
    p.EditMinRange->SetValue(-1);
    p.EditMaxRange->SetValue(8);
    p.EditMinRangeKeyPress(QChar(u'\r'));
    EXPECT_DOUBLE_EQ(p.AxisY->min(), -1);
    EXPECT_DOUBLE_EQ(p.AxisY->max(), 8);
    p.CheckLegend->click();
    EXPECT_FALSE(p.ChartDrt->legend()->isVisible());
}

// Each number field of the pages holds both its limits: a value typed past
// either one and taken with Enter shows that limit, which is what is applied.
TEST_F(ConfigCurrentTest, EachNumberFieldHoldsBothItsLimits)
{
    TPageAcquisizioneCorrente& p = Page();
    TFrameConfigA& f = *frame;
    const auto span = [&p] { return p.AxisX->max() - p.AxisX->min(); };
    struct Case {
        TNumericEditEx* Edit;
        const char* Typed;
        double Held;
        std::function<double()> Applied;
    };
    const Case cases[] = {
        {p.EditResolution, "0", 0.1, span},
        {p.EditResolution, "9", 5, span},
        {p.EditResolution, "2.5", 2.5, span},
        {p.EditMinRange, "-150", -100, [&p] { return p.AxisY->min(); }},
        {p.EditMaxRange, "150", 100, [&p] { return p.AxisY->max(); }},
        {f.NumericEditExPressioneRiduttore, "0.5", 0.8, nullptr},
        {f.NumericEditExPressioneRiduttore, "1.5", 1.5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Edit->objectName().toStdString() + " " + c.Typed);
        c.Edit->selectAll();
        QTest::keyClicks(c.Edit, QString::fromLatin1(c.Typed).replace(QLatin1Char('.'), DecimalSeparator()));
        QTest::keyClick(c.Edit, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(c.Edit->text(), FloatToStr(c.Held));
        EXPECT_NEAR(c.Edit->Value(), c.Held, 1e-9);
        if (c.Applied)
            EXPECT_NEAR(c.Applied(), c.Held, 1e-9);
    }
}

TEST_F(ConfigCurrentTest, TheBitmapExportAsksOnceBeforeReplacingAFile)
{
    TPageAcquisizioneCorrente& p = Page();
    PresetSamples(0, 0, [](int n) { return n % 40; });
    ShowChartPage();
    QTemporaryDir dir;
    const QString bmp = dir.filePath(QStringLiteral("Aquisition.bmp"));
    prompt.FileAnswers = {bmp};
    p.ButtonEsportaClick();
    ASSERT_EQ(prompt.Dialogs.size(), 1u);
    EXPECT_EQ(prompt.Dialogs[0].DefaultExt, QStringLiteral("bmp"));
    EXPECT_EQ(prompt.Dialogs[0].FileName, QStringLiteral("Aquisition"));
    // The first export opens in the acquisitions' folder, as every other export.
    EXPECT_EQ(prompt.Dialogs[0].Folder, AcquisitionsFolder);
    EXPECT_FALSE(prompt.Dialogs[0].ConfirmOverwrite);
    EXPECT_TRUE(prompt.Boxes.empty());
    const QImage saved(bmp);
    ASSERT_FALSE(saved.isNull());
    EXPECT_GT(saved.width(), 100);

    // Over the existing file: text 732, No by default keeps it.
    QFile::remove(bmp);
    {
        QFile marker(bmp);
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.write("old");
    }
    for (const int answer : {0, int(IDNO), int(IDYES)}) {
        SCOPED_TRACE(answer);
        prompt.Boxes.clear();
        prompt.Dialogs.clear();
        prompt.Answers.clear();
        if (answer)
            prompt.Answers = {answer};
        prompt.FileAnswers = {bmp};
        p.ButtonEsportaClick();
        ASSERT_EQ(prompt.Boxes.size(), 1u);
        EXPECT_EQ(prompt.Boxes[0].Text, Text(732) + u'\n' + bmp);
        EXPECT_EQ(prompt.Boxes[0].Flags & MB_ICONMASK, MB_ICONWARNING);
        EXPECT_EQ(QImage(bmp).isNull(), answer != IDYES);
    }
}

TEST_F(ConfigCurrentTest, PrintingDrawsTheChartAndKeepsItsColours)
{
    TPageAcquisizioneCorrente& p = Page();
    PresetSamples(0, 0, [](int n) { return n < 100 ? n / 3 : 12; });
    ShowChartPage();
    const QBrush background = p.ChartDrt->backgroundBrush();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("current.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    EXPECT_TRUE(p.ChartView->PrintTo(
        printer, [&p](QPagedPaintDevice& pages, int copies) { p.PrintChart(pages, copies); }, nullptr));
    EXPECT_EQ(p.ChartDrt->backgroundBrush(), background);
    EXPECT_EQ(p.ChartDrt->legend()->labelColor(), QColor(Qt::black));
    ASSERT_TRUE(QFile::exists(pdf));
    if (const std::optional<QStringList> paper = PrintedLines(pdf)) {
        EXPECT_TRUE(LegendPrintedWhole(*p.ChartDrt, *paper));
    }
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    const QString page = dir.filePath(QStringLiteral("page"));
    ASSERT_EQ(QProcess::execute(pdftoppm, {"-png", "-r", "40", "-singlefile", pdf, page}), 0);
    const QImage image(page + QStringLiteral(".png"));
    ASSERT_FALSE(image.isNull());

    EXPECT_GT(image.width(), image.height());  // landscape
    // On paper: mostly white, with the red curve on it.
    int white = 0;
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            white += c.lightness() > 230;
            red += c.red() > 150 && c.green() < 110 && c.blue() < 110;
        }
    EXPECT_GT(white, image.width() * image.height() / 2);
    EXPECT_GT(red, 20);
}

// The user's slider position goes to the unit; the unit's value comes back
// to the slider through the main window (status code 32), not written again.
TEST_F(ConfigCurrentTest, TheEmulationSliderWritesTheUsersPosition)
{
    TPageAcquisizioneCorrente& p = Page();
    p.SliderEmuCurrentChange(120);
    EXPECT_EQ(Peek(204), 120);
    EXPECT_EQ(Statuses({dsEmulationSlider}).size(), 1u);
    ClearLog();
    p.SliderEmuCurrent->setValue(80);  // as the main window shows the unit's value
    QApplication::processEvents();
    EXPECT_EQ(p.ValueSliderEmuCurrent->text(), QStringLiteral("80"));
    EXPECT_TRUE(Log(SimOpWriteValue).empty());
    EXPECT_EQ(Peek(204), 120);
}
