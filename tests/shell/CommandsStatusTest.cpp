// The data module's status codes, progress and action messages in the main
// window, each with its visible effect.
#include "CommandsFixture.h"

#include "controls/ButtonImage.h"
#include "controls/ZorComboBox.h"
#include "controls/ZorGrid.h"
#include "ecu/ZorPacketData.h"
#include "ecu/ZorVector.h"
#include "livedata/GraficoScope.h"
#include "livedata/LiveImage.h"
#include "livedata/Recorder.h"
#include "platform/Numbers.h"
#include "program/ZorSkin.h"
#include "shell/PowerManagement.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>

namespace {
// A page set that records the codes it is given.
class TRecordingSet : public TPageSet {
public:
    using TPageSet::TPageSet;
    void StatusChanged(int code) override { Codes.push_back(code); }
    std::vector<int> Codes;
};

template <class T = QLabel>
T* Add(QWidget* owner, const char* name)
{
    auto* w = new T(owner);
    w->setObjectName(QLatin1String(name));
    return w;
}
}

class StatusTest : public CommandsFixture {
protected:
    TFormMain& Build()
    {
        TFormMain& main = Main();
        for (const char* name : {"LabelCorrezioniTempRid", "ShapeMappaGas", "ShapeMappaGasDoppieIniettate",
                                 "ValueSliderEmuCurrent"})
            Add(main.FrameConfigA, name);
        Add<QSlider>(main.FrameConfigA, "SliderEmuCurrent")->setRange(0, 255);
        for (const char* name : {"MappaGas", "MappaEmissioni", "MappaBenzina"})
            Add<TZorGrid>(main.FrameConfigA, name);
        for (const char* name : {"LabelIniettoriGas", "LabelIniettoriBenzina", "BevelGas", "BevelBenzina", "LabelIniettori"})
            Add(main.DiagnosisPageSet, name);
        return main;
    }
    void Status(TFormMain& main, int code, int value = 0)
    {
        main.HandleMessage(WM_DATAMODULE_STATUS, WPARAM(intptr_t(value)), LPARAM(code));
    }
    void SetUser(const char16_t* name, int value) { ASSERT_TRUE(module->Number(name)->SetIntValue(value)); }
    QLabel* Frame(TFormMain& main, const char* name) { return Label(main.RealTimeFrame, name); }
    QWidget* Shown(TFormMain& main, const char* name)
    {
        return main.RealTimeFrame->findChild<QWidget*>(QLatin1String(name));
    }
    QLabel* Config(TFormMain& main, const char* name) { return Label(main.FrameConfigA, name); }
    QLabel* Diag(TFormMain& main, const char* name) { return Label(main.DiagnosisPageSet, name); }
    // What the data strip shows: each named label's text (marked when
    // hidden), the fuel switch's and the level lights' pictures.
    static std::map<QString, QString> StripShows(TFormMain& main)
    {
        std::map<QString, QString> shown;
        QWidget* strip = main.RealTimeFrame->findChild<QWidget*>(QStringLiteral("PanelRealTime"));
        if (!strip)
            return shown;
        for (const QLabel* label : strip->findChildren<QLabel*>())
            if (!label->objectName().isEmpty())
                shown[label->objectName()] =
                    label->isVisibleTo(strip) ? label->text() : QStringLiteral("(hidden) ") + label->text();
        for (const TLiveImage* picture : strip->findChildren<TLiveImage*>())
            if (picture->objectName().startsWith(QLatin1String("Commutatore")))
                shown[picture->objectName()] = QString::number(picture->PictureNumber());
        return shown;
    }
};

TEST_F(StatusTest, EveryCodeReachesThePageSets)
{
    TFormMain& main = Build();
    TRecordingSet config, diagnosis, live;
    main.FrameConfigA = &config;
    main.DiagnosisPageSet = &diagnosis;
    main.RealTimeFrame = &live;
    std::vector<int> codes;
    for (int code = 0; code <= 33; ++code) {
        Status(main, code);
        // The link-down code without a link clears the live values first.
        if (code == 0)
            codes.push_back(dsLinkState);
        codes.push_back(code);
    }
    EXPECT_EQ(config.Codes, codes);
    EXPECT_EQ(diagnosis.Codes, codes);
    EXPECT_EQ(live.Codes, codes);
    // While the window closes, the link-down code is left alone.
    main.Closing = true;
    Status(main, 0);
    EXPECT_EQ(live.Codes.size(), codes.size());
    main.FrameConfigA = main.DiagnosisPageSet = main.RealTimeFrame = nullptr;
    main.Closing = false;
}

TEST_F(StatusTest, CodesWithoutACaseChangeNothing)
{
    TFormMain& main = Build();
    const QString connect = Frame(main, "PanelConnect")->text();
    const bool connectEnabled = main.MenuConnect->isEnabled();
    for (int code : {2, 3, 5, 6, 33, 100}) {
        Status(main, code, 7);
        EXPECT_EQ(Frame(main, "PanelConnect")->text(), connect) << code;
        EXPECT_EQ(main.MenuConnect->isEnabled(), connectEnabled) << code;
    }
}

TEST_F(StatusTest, NamesFuelAndFamilyPanels)
{
    TFormMain& main = Build();
    module->ConfigurationName = QStringLiteral("Taxi");
    Status(main, dsConfigurationName);
    EXPECT_EQ(Frame(main, "PanelConfigurazione")->toolTip(), main.StatusTexts[2] + QStringLiteral(" Taxi"));
    for (int fuel : {0, 1}) {
        SetUser(u"TipoCarburante", fuel);
        Status(main, 7);
        EXPECT_EQ(Frame(main, "PanelCarburante")->text(), main.StatusTexts[fuel == 0 ? 1 : 0]);
    }
    // Banks: always both rows for the program's families, else by the count.
    module->SetEcuFamily(0x41);
    Status(main, dsBanks, 0);
    EXPECT_TRUE(Shown(main, "TInjGas2")->isHidden());
    Status(main, dsBanks, 2);
    EXPECT_FALSE(Shown(main, "TInjBenz2")->isHidden());
    Status(main, dsFamily);
    EXPECT_TRUE(Shown(main, "TInjGas3")->isHidden());
    EXPECT_TRUE(Shown(main, "TInjBenz4")->isHidden());
    module->SetEcuFamily(0x40);
    Status(main, dsBanks, 0);
    EXPECT_FALSE(Shown(main, "TInjGas2")->isHidden());
    Status(main, dsFamily);
    EXPECT_FALSE(Shown(main, "TInjGas3")->isHidden());
    EXPECT_FALSE(Shown(main, "TInjBenz4")->isHidden());
}

// The fuel chosen on F1, written and committed, is the one the status bar
// names at once.
TEST_F(StatusTest, TheFuelPanelFollowsTheFuelChosenOnTheVehiclePage)
{
    TFormMain& main = Main();
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    main.BtnConfigClick(main.BtnConfig);
    auto* fuel = main.FrameConfigA->findChild<TZorComboBox*>(QStringLiteral("Carburante"));
    ASSERT_TRUE(fuel);
    for (int chosen : {1, 0}) {
        SCOPED_TRACE(chosen);
        const int commits = Commits();
        fuel->setCurrentIndex(chosen);
        emit fuel->activated(chosen);
        EXPECT_EQ(Peek(3, 0) & 1, chosen);  // TipoCarburante in the unit
        EXPECT_EQ(Commits(), commits + 1);
        EXPECT_EQ(Frame(main, "PanelCarburante")->text(), main.StatusTexts[chosen == 0 ? 1 : 0]);
    }
}

// Every live value, the absolute gas pressure too, shows 0 once the link is
// closed, and stays so through the offline family simulations.
TEST_F(StatusTest, TheGasPressureGoesToZeroWithTheOtherLiveValuesAtDisconnect)
{
    TFormMain& main = Main();
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    QLabel* pressure = Frame(main, "ValuePgas");
    ASSERT_TRUE(pressure);
    const QString zero = QStringLiteral("0") + DecimalSeparator() + QStringLiteral("00");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pressure->text().isEmpty() && pressure->text() != zero; }, 10000));
    main.BtnDisconnectClick(main.MenuDisconnect);
    EXPECT_EQ(module->Packet(u"PressDiff")->GetValue(), 0);
    EXPECT_EQ(module->Packet(u"PressColl")->GetValue(), 0);
    EXPECT_EQ(pressure->text(), zero);
    for (int model : {1, 2, 0}) {
        main.SimulateEcuFamily(model);
        QApplication::processEvents();
        EXPECT_EQ(pressure->text(), zero) << model;
    }
}

// Before the first connection the data strip shows no reading and no row
// the unit does not have: what it shows after a disconnect (a gas
// temperature table turns a raw 0 into 226 °C; the lambda rows follow the
// probes set up).
TEST_F(StatusTest, BeforeTheFirstConnectionTheLiveValuesShowWhatTheyShowAfterADisconnect)
{
    TFormMain& main = Main();
    const std::map<QString, QString> atStart = StripShows(main);
    ASSERT_FALSE(atStart.empty());
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    QLabel* gasTemperature = Frame(main, "TempGas");
    ASSERT_TRUE(gasTemperature);
    const QString before = gasTemperature->text();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gasTemperature->text() != before; }, 10000));
    main.BtnDisconnectClick(main.MenuDisconnect);
    const std::map<QString, QString> afterDisconnect = StripShows(main);
    ASSERT_EQ(atStart.size(), afterDisconnect.size());
    for (const auto& [name, text] : atStart)
        EXPECT_EQ(text, afterDisconnect.at(name)) << name.toStdString();
}

// A link the unit loses clears the live readings as a disconnect does: the
// data strip's labels, the fuel switch and its level lights show what they
// showed before the first connection.
TEST_F(StatusTest, ALostLinkClearsTheLiveReadingsAsADisconnectDoes)
{
    TFormMain& main = Main();
    const std::map<QString, QString> atStart = StripShows(main);
    ASSERT_FALSE(atStart.empty());
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return StripShows(main) != atStart; }, 10000));
    ASSERT_EQ(Sim(SimDropLink, 0), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.MenuConnect->isEnabled(); }, 10000));
    const std::map<QString, QString> afterLoss = StripShows(main);
    ASSERT_EQ(atStart.size(), afterLoss.size());
    for (const auto& [name, text] : atStart)
        EXPECT_EQ(text, afterLoss.at(name)) << name.toStdString();
}

namespace {
// A chart window whose live run was stopped by the link's end shows it as
// its stop button leaves it: Run again, its commands back, the recording
// the run made ended.
void ExpectRunStopped(TFormGraficoScope& scope, TSerialDataModule& dm, const QString& runCaption)
{
    EXPECT_FALSE(scope.Running());
    EXPECT_FALSE(dm.Recording);
    EXPECT_EQ(scope.LabelRunStop->text(), runCaption);
    EXPECT_FALSE(scope.ButtonRunStop->Selected());
    EXPECT_TRUE(scope.ButtonEsci->isEnabled());
    EXPECT_TRUE(scope.MenuGestioneTracce->isEnabled());
}

// Connected, with the chart window's live run going.
TFormGraficoScope* ConnectAndRunTheChart(TFormMain& main, TSerialDataModule& dm)
{
    main.BtnConnectClick(nullptr);
    EXPECT_TRUE(dm.IsConnected());
    main.ShowScopeWindow(false);
    auto* scope = qobject_cast<TFormGraficoScope*>(main.ScopeWindow);
    if (scope)
        scope->ButtonRunStopClick();
    return scope && dm.IsConnected() && scope->Running() ? scope : nullptr;
}
}

// Every road by which the link can end while the dashboard shows (it holds
// the keyboard and the mouse: the main window's commands cannot): the
// dashboard closes as its own link-down code says, the main window takes the
// messages again, the panel behind shows what it showed before the first
// connection (the sum of the pressures, ValuePgas, too) and the chart
// window's live run stops.
TEST_F(StatusTest, EveryEndOfTheLinkUnderTheDashboardClosesItAndEndsTheOtherLiveViews)
{
    TFormMain& main = Main();
    const std::map<QString, QString> atStart = StripShows(main);
    ASSERT_FALSE(atStart.empty());
    QLabel* pressure = Frame(main, "ValuePgas");
    ASSERT_TRUE(pressure);
    const QString zero = QStringLiteral("0") + DecimalSeparator() + QStringLiteral("00");
    QDialog* dashboard = main.Dashboard;
    ASSERT_TRUE(dashboard);
    struct Road {
        const char* Name;
        std::function<void()> End;
    };
    const Road roads[] = {
        // Dropped while no call runs: the unit tells at once.
        {"lost link", [&] { EXPECT_EQ(Sim(SimDropLink, 0), 0); }},
        // The next call of the live poll finds it gone.
        {"failed poll", [&] { EXPECT_EQ(Sim(SimDropLink, 1), 0); }},
        {"power down", [&] { main.HandleMessage(WM_POWERBROADCAST, PBT_APMSUSPEND, 0); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.Name);
        // A recorder of its own: no recording of the road before is offered.
        TAcquisitionRecorder recorder(*module);
        TFormGraficoScope* scope = ConnectAndRunTheChart(main, *module);
        ASSERT_NE(scope, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return StripShows(main) != atStart && pressure->text() != zero; }, 10000));
        bool leftOpen = false;
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [&] {
            leftOpen = true;
            dashboard->reject();
        });
        QTimer::singleShot(0, dashboard, [&] {
            road.End();
            safety.start(5000);
        });
        main.MenuWindowVisualizzaClick(main.MenuWindowVisualizza);
        safety.stop();
        EXPECT_FALSE(leftOpen);
        EXPECT_FALSE(module->IsConnected());
        EXPECT_EQ(module->NotifyWindow, static_cast<MessageTarget*>(&main));
        const std::map<QString, QString> afterEnd = StripShows(main);
        ASSERT_EQ(atStart.size(), afterEnd.size());
        for (const auto& [name, text] : atStart)
            EXPECT_EQ(text, afterEnd.at(name)) << name.toStdString();
        ExpectRunStopped(*scope, *module, Text(701));
        scope->close();
    }
}

// The roads that end the link from the main window (the dashboard is closed
// then) stop the chart window's live run too.
TEST_F(StatusTest, TheDisconnectCommandAndAFailedDownloadStopTheChartsLiveRun)
{
    TFormMain& main = Main();
    struct Road {
        const char* Name;
        std::function<void()> End;
    };
    const Road roads[] = {
        {"disconnect", [&] { main.MenuDisconnect->trigger(); }},
        {"failed download",
         [&] {
             const SimFault fault{SimOpDownloadFirmware, 1, 0, SimStatusFault, 0};
             ASSERT_EQ(SimData(SimInjectFault, &fault), 0);
             EXPECT_NE(module->DownloadFirmware(QByteArray(64, 'S'), false), 0);
             Sim(SimClearFaults);
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.Name);
        TAcquisitionRecorder recorder(*module);
        TFormGraficoScope* scope = ConnectAndRunTheChart(main, *module);
        ASSERT_NE(scope, nullptr);
        road.End();
        EXPECT_FALSE(module->IsConnected());
        ExpectRunStopped(*scope, *module, Text(701));
        scope->close();
    }
}

TEST_F(StatusTest, LabelsFollowTheirValues)
{
    TFormMain& main = Build();
    Status(main, dsCutoff, 1);
    EXPECT_FALSE(Shown(main, "Cutoff")->isHidden());
    Status(main, dsCutoff, 0);
    EXPECT_TRUE(Shown(main, "Cutoff")->isHidden());
    main.BtnConnectClick(nullptr);
    for (int sensor : {1, 0}) {
        Preset(3, 0, sensor ? 0x0800 : 0);
        module->Number(u"SensorePressioneBenzina")->Refresh();
        ASSERT_EQ(module->Number(u"SensorePressioneBenzina")->GetIntValue() != 0, sensor != 0);
        Status(main, dsPetrolPressureSensor);
        EXPECT_EQ(Shown(main, "PressioneBenzina")->isHidden(), sensor == 0);
    }
    main.BtnDisconnectClick(nullptr);
    SetUser(u"SondaLambda1", 0);
    Status(main, dsLambdaProbe, 1);
    EXPECT_TRUE(Shown(main, "Lambda1")->isHidden());
    SetUser(u"SondaLambda2", 1);
    Status(main, dsLambdaProbe, 2);
    EXPECT_FALSE(Shown(main, "Lambda2")->isHidden());
    for (int engine : {1, 0}) {
        SetUser(u"UtilizzaSensoreTempMotore", engine ? 32 : 0);
        Status(main, dsEngineTempSensor);
        EXPECT_EQ(Config(main, "LabelCorrezioniTempRid")->text(), Text(engine ? 230 : 229));
    }
    SetUser(u"SliderEmulazione", 37);
    Status(main, dsEmulationSlider);
    EXPECT_EQ(main.FrameConfigA->findChild<QSlider*>(QStringLiteral("SliderEmuCurrent"))->value(), 37);
    EXPECT_EQ(Config(main, "ValueSliderEmuCurrent")->text(), QStringLiteral("37"));
}

TEST_F(StatusTest, ObdErrorIconsShowTheCurrentOrElseTheDeletedCodes)
{
    TFormMain& main = Build();
    Status(main, dsObdErrorCount, 2);
    EXPECT_FALSE(Shown(main, "OBDErrors")->isHidden());
    // No current codes: the deleted ones are read from the unit.
    main.BtnConnectClick(nullptr);
    Preset(158, 0, 3);
    Status(main, dsObdErrorCount, 0);
    EXPECT_TRUE(Shown(main, "OBDErrors")->isHidden());
    EXPECT_FALSE(Shown(main, "OBDErrorsDeleted")->isHidden());
}

TEST_F(StatusTest, TheFirstFuelFlagSetColoursTheWorkingPoints)
{
    TFormMain& main = Build();
    const TZorSkin& skin = *module->Skin;
    struct Case {
        int Flags;
        TColor Colour;
    };
    const Case cases[] = {{0x61, skin.RedColor}, {0x21, skin.OrangeColor}, {0x01, skin.BlueColor}, {0, skin.RedColor}};
    for (const Case& c : cases) {
        Status(main, dsFuel, c.Flags);
        for (const char* name : {"MappaGas", "MappaEmissioni", "MappaBenzina"})
            EXPECT_EQ(main.FrameConfigA->findChild<TZorGrid*>(QLatin1String(name))->WorkingPoint()->Color(), c.Colour)
                << c.Flags << name;
    }
}

TEST_F(StatusTest, InjectorBitsAsLettersOrCylinders)
{
    TFormMain& main = Build();
    Status(main, dsGasInjectorDiagnosis, 5);
    EXPECT_EQ(Diag(main, "LabelIniettoriGas")->text(), QStringLiteral("A C "));
    EXPECT_FALSE(Diag(main, "BevelGas")->isHidden());
    EXPECT_FALSE(Diag(main, "LabelIniettori")->isHidden());
    Status(main, dsGasInjectorDiagnosis, 0);
    EXPECT_EQ(Diag(main, "LabelIniettoriGas")->text(), QString());
    EXPECT_TRUE(Diag(main, "LabelIniettoriGas")->isHidden());
    EXPECT_TRUE(Diag(main, "BevelGas")->isHidden());
    // Petrol: cylinder numbers while the unit has the gas sequence, letters
    // once it answered that it has none.
    Status(main, dsPetrolInjectorDiagnosis, 0x81);
    EXPECT_EQ(Diag(main, "LabelIniettoriBenzina")->text(), QStringLiteral("1 8 "));
    EXPECT_FALSE(Diag(main, "LabelIniettori")->isHidden());
    ASSERT_EQ(Sim(SimSetMissing, 169, 1), 0);
    main.BtnConnectClick(nullptr);
    module->Vector(u"SequenzaGas")->Refresh();
    ASSERT_FALSE(module->Vector(u"SequenzaGas")->DataAvailable());
    Status(main, dsPetrolInjectorDiagnosis, 0x81);
    EXPECT_EQ(Diag(main, "LabelIniettoriBenzina")->text(), QStringLiteral("A H "));
    Status(main, dsPetrolInjectorDiagnosis, 0);
    EXPECT_TRUE(Diag(main, "LabelIniettori")->isHidden());
}

TEST_F(StatusTest, TheExtraInjectionMovesTheWorkingPointOrTheShapes)
{
    TFormMain& main = Build();
    module->SupportsExtraInjectionMap = false;
    Status(main, dsExtraInjection, 1000);
    EXPECT_TRUE(Config(main, "ShapeMappaGas")->isHidden());
    EXPECT_FALSE(Config(main, "ShapeMappaGasDoppieIniettate")->isHidden());
    Status(main, dsExtraInjection, 0);
    EXPECT_FALSE(Config(main, "ShapeMappaGas")->isHidden());
    // Extra-injection map supported and not ticked, per-cylinder packets:
    // the point alternates between the main and the extra injection.
    auto* tick = Add<QCheckBox>(main.FrameConfigA, "CheckBoxMappaExtraInj");
    tick->setChecked(false);
    module->SupportsExtraInjectionMap = true;
    module->SupportsPerCylinderPacket = true;
    module->ExtraInjectionAsQuantity = false;
    auto* gas = main.FrameConfigA->findChild<TZorGrid*>(QStringLiteral("MappaGas"));
    std::vector<TZorPacketData*> positions;
    for (int i = 0; i < 3; ++i) {
        Status(main, dsExtraInjection, 1000);
        positions.push_back(gas->WorkingPoint()->VerticalPosition());
    }
    EXPECT_TRUE(Config(main, "ShapeMappaGas")->isHidden());
    EXPECT_EQ(positions[0], module->Packet(u"Packet3_TinjBenz"));
    EXPECT_EQ(positions[1], module->Packet(u"Packet3_TempoExtraInjBenz"));
    EXPECT_EQ(positions[2], positions[0]);
}

TEST_F(StatusTest, ProgressShowsThePercentAndTheOperation)
{
    TFormMain& main = Build();
    auto* bar = main.RealTimeFrame->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
    const QString configuration = Frame(main, "PanelConfigurazione")->text();
    // An unknown kind leaves the configuration panel as it was.
    main.HandleMessage(WM_DATAMODULE_PROGRESS, 7, ppStart);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_TRUE(Frame(main, "PanelConnect")->isHidden());
    EXPECT_EQ(Frame(main, "PanelFirmware")->text(), QStringLiteral("0% ") + main.StatusTexts[7]);
    EXPECT_EQ(Frame(main, "PanelConfigurazione")->text(), configuration);
    for (int percent : {40, 60}) {
        main.HandleMessage(WM_DATAMODULE_PROGRESS, WPARAM(percent), ppRunning);
        EXPECT_EQ(bar->value(), percent);
        EXPECT_EQ(Frame(main, "PanelFirmware")->text(), QString::number(percent) + QStringLiteral("% ") + main.StatusTexts[7]);
    }
    main.HandleMessage(WM_DATAMODULE_PROGRESS, pkSaveConfiguration, ppStart);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(Frame(main, "PanelConfigurazione")->toolTip(), QStringLiteral("   ") + main.StatusTexts[13]);
    main.HandleMessage(WM_DATAMODULE_PROGRESS, 0, ppEnd);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(Frame(main, "PanelConnect")->isHidden());
    EXPECT_FALSE(Frame(main, "PanelCarburante")->isHidden());
}

// A long operation's bar lies where the connection and fuel panels were (the
// connection panel 267 wide); the panels beside keep their places.
TEST_F(StatusTest, ProgressTakesThePlaceOfTheConnectionAndFuelPanels)
{
    TFormMain& main = Build();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    auto* bar = main.RealTimeFrame->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
    QLabel* connect = Frame(main, "PanelConnect");
    EXPECT_EQ(connect->width(), 267);
    const QRect panels = connect->geometry().united(Frame(main, "PanelCarburante")->geometry());
    const QRect configuration = Frame(main, "PanelConfigurazione")->geometry();
    main.HandleMessage(WM_DATAMODULE_PROGRESS, pkSaveConfiguration, ppStart);
    QApplication::processEvents();
    EXPECT_EQ(bar->geometry().left(), panels.left());
    EXPECT_EQ(bar->geometry().right(), panels.right());
    EXPECT_EQ(Frame(main, "PanelConfigurazione")->geometry(), configuration);
    main.HandleMessage(WM_DATAMODULE_PROGRESS, 0, ppEnd);
    QApplication::processEvents();
    EXPECT_EQ(connect->geometry().united(Frame(main, "PanelCarburante")->geometry()), panels);
    EXPECT_EQ(Frame(main, "PanelConfigurazione")->geometry(), configuration);
}

// A bulk transfer sends a step for each variable: the windows are painted
// again (a repaint request to the window) only when a step moves the bar.
TEST_F(StatusTest, ProgressRepaintsOnlyWhenTheBarMoves)
{
    TFormMain& main = Build();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    auto* bar = main.RealTimeFrame->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
    struct TRepaintCounter : QObject {
        int Repaints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            Repaints += event->type() == QEvent::UpdateRequest;
            return false;
        }
    } counter;
    main.HandleMessage(WM_DATAMODULE_PROGRESS, pkReadAll, ppStart);
    QApplication::processEvents();
    main.installEventFilter(&counter);
    // Percent and phase of each step (1: relative), and whether it repaints.
    const std::vector<std::tuple<int, int, bool>> steps = {
        {40, ppRunning, true}, {40, ppRunning, false}, {40, ppRunning, false}, {0, 1, false}, {1, 1, true},
        {42, ppRunning, true}, {0, ppEnd, true}};
    for (const auto& [percent, phase, repaints] : steps) {
        counter.Repaints = 0;
        main.HandleMessage(WM_DATAMODULE_PROGRESS, WPARAM(percent), phase);
        EXPECT_EQ(counter.Repaints > 0, repaints) << percent << " " << phase;
    }
    EXPECT_TRUE(bar->isHidden());
    main.removeEventFilter(&counter);
    main.hide();
}

TEST_F(StatusTest, ActionsOfTheDataModule)
{
    TFormMain& main = Build();
    // The fuel switch offline only says so.
    ClearLog();
    main.HandleMessage(WM_DATAMODULE_ACTION, 0, 1);
    EXPECT_TRUE(Log(SimOpWriteValue).empty());
    // The chart window's closing without a chart window changes nothing.
    main.HandleMessage(WM_DATAMODULE_ACTION, 0, 6);
    EXPECT_FALSE(main.ScopeClosed);
    // No petrol-injector current: separator and item hidden, the check item
    // left as it was.
    main.MenuCheckCurrInjBenz->setVisible(true);
    module->SupportsPetrolInjectorCurrent = false;
    main.HandleMessage(WM_DATAMODULE_ACTION, 0, daCurrentMenus);
    EXPECT_FALSE(main.N3->isVisible());
    EXPECT_FALSE(main.MenuAcqCurrInjBenz->isVisible());
    EXPECT_TRUE(main.MenuCheckCurrInjBenz->isVisible());
    module->SupportsPetrolInjectorCurrent = true;
    SetUser(u"ModalitaEmulazioneBis", 0x20);
    main.HandleMessage(WM_DATAMODULE_ACTION, 0, daCurrentMenus);
    EXPECT_TRUE(main.MenuAcqCurrInjBenz->isVisible());
    EXPECT_TRUE(main.MenuCheckCurrInjBenz->isChecked());
}

TEST_F(StatusTest, TheLanguageNamesTheStatusPanels)
{
    TFormMain& main = Build();
    for (int language : {1, 0}) {
        int index = language;
        main.ApplyLanguage(index);
        EXPECT_EQ(Frame(main, "PanelConnect")->text(), main.StatusTexts[5]);
        EXPECT_EQ(Frame(main, "PanelFirmware")->text(), main.StatusTexts[3] + u' ' + module->FirmwareText);
    }
}
