// The main window's further commands against the simulated ECU: function
// keys on the configuration page set, the chart window with its marker and
// window switch, the dashboard, the view switches, the Diagnosis command's
// values, the reset of the unit (its question's buttons in the language in
// use), the wireless signal bar and the taskbar progress.
#include "CommandsFixture.h"

#include "controls/ButtonImage.h"
#include "controls/PanelImage.h"
#include "controls/ValueEditEx.h"
#include "controls/ZorComboBox.h"
#include "controls/Zor3DMap.h"
#include "controls/ZorGrid.h"
#include "ecu/ZorMatrix.h"
#include "livedata/ConnectPanel.h"
#include "livedata/GraficoScope.h"
#include "livedata/RealTime.h"
#include "livedata/Recorder.h"
#include "livedata/Visualizza.h"
#include "pages/ConfigA.h"
#include "pages/ConfigMaps.h"
#include "controls/ZorCheckBox.h"
#include "pages/ConfigPetrolPressure.h"
#include "pages/DiagnosiA.h"
#include "program/ProgramGlobals.h"
#include "shell/AlignedPanel.h"
#include "shell/ApplicationTaskbar.h"
#include "shell/DialogPrompt.h"
#include "shell/LanguageSwitch.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
QAction* KeyAction(TFormMain& main, int tag)
{
    for (QAction* a : main.FunctionKeysActionList)
        if (a->property("Tag").toInt() == tag)
            return a;
    return nullptr;
}

TFrameConfigA& Config(TFormMain& main)
{
    return *qobject_cast<TFrameConfigA*>(main.FrameConfigA);
}

// Collects the launcher-entry updates on the bus.
class TDockCollector : public QObject {
    Q_OBJECT
public:
    explicit TDockCollector(QList<QVariantMap>& updates)
        : updates(updates)
    {
    }
public slots:
    void Update(const QString&, const QVariantMap& properties) { updates << properties; }

private:
    QList<QVariantMap>& updates;
};

// The next modal window (the notice pop-up) is closed once it shows; its
// texts are added to texts.
void CloseNextModal(QString& texts)
{
    QTimer::singleShot(0, [&texts] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            for (QLabel* l : modal->findChildren<QLabel*>())
                texts += l->text();
            modal->close();
        }
    });
}

void Activate(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    (void)QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 2000);
}

// Connected, the window active and the configuration page of a function key shown.
void ConnectAndShowPage(TFormMain& main, TSerialDataModule& module, Qt::Key functionKey)
{
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module.IsConnected());
    Activate(&main);
    main.BtnConfigClick(main.BtnConfig);
    QTest::keyClick(&main, functionKey);
}
}

// ---- Function keys

TEST_F(CommandsFixture, FunctionKeysSelectTheirPageAndTheHiddenKeysToggle)
{
    TFormMain& main = Main();
    TFrameConfigA& set = Config(main);
    QTabWidget* pages = set.PageConfig;
    int matched = 0;
    for (int key = 1; key <= 12; ++key) {
        QWidget* before = pages->currentWidget();
        KeyAction(main, key)->trigger();
        QWidget* page = set.PageForFunctionKey(key);
        if (page && set.IsTabVisible(page)) {
            ++matched;
            EXPECT_EQ(pages->currentWidget(), page) << key;
        } else {
            EXPECT_EQ(pages->currentWidget(), before) << key;
        }
    }
    EXPECT_GE(matched, 5);

    // The key itself, as the installer presses it.
    Activate(&main);
    QTest::keyClick(&main, Qt::Key_F2);
    EXPECT_EQ(pages->currentWidget(), set.PageForFunctionKey(2));

    // Ctrl+Shift+F1: the petrol map and back to the page before.
    QTest::keyClick(&main, Qt::Key_F3);
    QWidget* third = pages->currentWidget();
    KeyAction(main, 111)->trigger();
    EXPECT_EQ(pages->currentWidget(), set.TabMappe);
    EXPECT_EQ(set.PageMappe->PageControlMappe->currentWidget(), set.PageMappe->TabMappaBenzina);
    KeyAction(main, 111)->trigger();
    EXPECT_EQ(pages->currentWidget(), third);

    // Ctrl+Shift+F2 offline on family 0x5C: the petrol pressure page and back.
    main.SimulateEcuFamily(1);
    QWidget* shown = pages->currentWidget();
    KeyAction(main, 112)->trigger();
    EXPECT_EQ(pages->currentWidget(), set.TabPressioneBenzina);
    KeyAction(main, 112)->trigger();
    EXPECT_EQ(pages->currentWidget(), shown);
    // The keys without a command do nothing.
    for (int tag : {113, 114, 115})
        KeyAction(main, tag)->trigger();
    EXPECT_EQ(pages->currentWidget(), shown);
}

TEST_F(CommandsFixture, PetrolPressureKeyWithoutASensorSaysSoAndStays)
{
    TFormMain& main = Main();
    Preset(145, 0, 0);  // FeaturesHardware: no petrol pressure sensor
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    ASSERT_EQ(module->FamilyCode, 0x40);
    ASSERT_FALSE(module->PetrolPressureAvailable());
    main.show();
    main.BtnConfigClick(main.BtnConfig);
    ASSERT_TRUE(main.FrameConfigA->isVisible());
    QWidget* before = Config(main).PageConfig->currentWidget();
    QString notice;
    CloseNextModal(notice);
    KeyAction(main, 112)->trigger();
    EXPECT_TRUE(notice.contains(QStringLiteral("No sensor"))) << notice.toStdString();
    EXPECT_EQ(Config(main).PageConfig->currentWidget(), before);
}

// The sensor box writes the unit's variable; its status code comes back to the
// main window, which shows or hides the page's panels and the emulation tab on
// the page as it stands.
// A connected 0x5C/3 unit with petrol pressure emulation on and the sensor
// as given, its main window shown on the configuration set.
class PetrolPressureFixture : public CommandsFixture {
protected:
    TFormMain* Configured(int sensor)
    {
        if (Sim(SimSelectUnit, 0x5C, 3) != 0)
            return nullptr;
        Preset(3, 0, sensor);     // SensorePressioneBenzina
        Preset(171, 0, 0x8000);   // GeneralPurposeFlags: emulation on
        TFormMain& main = Main();
        main.BtnConnectClick(nullptr);
        if (!module->IsConnected())
            return nullptr;
        main.show();
        main.BtnConfigClick(main.BtnConfig);
        return &main;
    }
};

TEST_F(PetrolPressureFixture, ThePetrolPressurePageFollowsItsSensorBox)
{
    TFormMain* configured = Configured(0);
    ASSERT_NE(configured, nullptr);
    TFormMain& main = *configured;
    TFrameConfigA& set = Config(main);
    KeyAction(main, 6)->trigger();
    ASSERT_EQ(set.PageConfig->currentWidget(), set.TabPressioneBenzina);
    TPagePressioneBenzina& page = *set.PagePressioneBenzina;
    ASSERT_TRUE(page.GUISensorePressioneBenzina->isVisible());
    QTabWidget* tabs = page.PageControlPressBenzina;
    const int emulation = tabs->indexOf(page.ParametriEmuPressBenzina);
    auto panels = [&] {
        return std::vector<bool>{page.PanelOffsetPendenzaSensBenzina->isVisible(),
                                 page.PanelAbilitaEmuSensPressBenz->isVisible(), page.PanelPressioneBenzina->isVisible(),
                                 tabs->isTabVisible(emulation)};
    };
    ASSERT_EQ(panels(), std::vector<bool>(4, false));

    QTest::mouseClick(page.GUISensorePressioneBenzina, Qt::LeftButton, {}, QPoint(8, 12));
    ASSERT_EQ(Peek(3), 0x0800);
    EXPECT_EQ(set.PageConfig->currentWidget(), set.TabPressioneBenzina);
    EXPECT_EQ(panels(), std::vector<bool>(4, true));

    QTest::mouseClick(page.GUISensorePressioneBenzina, Qt::LeftButton, {}, QPoint(8, 12));
    ASSERT_EQ(Peek(3), 0);
    EXPECT_EQ(panels(), std::vector<bool>(4, false));
    EXPECT_TRUE(page.GUISensorePressioneBenzina->isVisible());
}

// Every tab of the configuration set's page controls holds its caption, in
// each language: after each change (made on another page, with the petrol
// pressure sensor's status code arriving there, which sets the emulation
// tab's visibility again) the pages are visited from the last to the first
// and back.
TEST_F(PetrolPressureFixture, EveryConfigurationTabHoldsItsCaptionInEachLanguage)
{
    TFormMain* configured = Configured(0x0800);
    ASSERT_NE(configured, nullptr);
    TFormMain& main = *configured;
    TFrameConfigA& set = Config(main);
    QTabWidget* pages = set.PageConfig;
    int petrolPressureTabs = 0;
    auto check = [&](int page, const char* language) {
        if (!pages->isTabVisible(page) || pages->widget(page) == set.TabEsci)
            return;
        pages->setCurrentIndex(page);
        ASSERT_TRUE(set.isVisible());
        QApplication::processEvents();
        for (QTabWidget* tabs : set.findChildren<QTabWidget*>()) {
            if (!tabs->isVisible())
                continue;
            QTabBar* bar = tabs->tabBar();
            for (int i = 0; i < bar->count(); ++i)
                if (bar->isTabVisible(i)) {
                    petrolPressureTabs += tabs == set.PagePressioneBenzina->PageControlPressBenzina;
                    EXPECT_GE(bar->tabRect(i).intersected(bar->rect()).width(),
                              bar->fontMetrics().horizontalAdvance(bar->tabText(i)))
                        << language << ": " << tabs->objectName().toStdString() << " "
                        << bar->tabText(i).toStdString();
                }
        }
    };
    for (int language : {0, 1, 0}) {
        int index = language;
        main.ApplyLanguage(index);
        QApplication::processEvents();
        main.HandleMessage(WM_DATAMODULE_STATUS, 0, LPARAM(18));
        const char* name = language ? "it" : "en";
        for (int page = pages->count() - 1; page >= 0; --page)
            check(page, name);
        for (int page = 0; page < pages->count(); ++page)
            check(page, name);
    }
    // Both petrol pressure sub-page tabs, on both visits after each change.
    EXPECT_EQ(petrolPressureTabs, 12);
}

// ---- Chart window

TEST_F(CommandsFixture, TheChartCommandMakesOneWindowAndCtrlOSwitches)
{
    TFormMain& main = Main();
    Activate(&main);
    main.MenuGrafico->trigger();
    auto* scope = qobject_cast<TFormGraficoScope*>(main.ScopeWindow);
    ASSERT_NE(scope, nullptr);
    EXPECT_EQ(module->ScopeWindow, static_cast<TScopeWindow*>(scope));
    EXPECT_TRUE(scope->isVisible());
    EXPECT_EQ(scope->parentWidget(), &main);
    EXPECT_EQ(scope->DialogFolder, AcquisitionsFolder);
    EXPECT_TRUE(scope->AutoRange);
    EXPECT_FALSE(scope->AutoMarker);

    // A second use brings the same window forward.
    scope->hide();
    main.MenuGrafico->trigger();
    EXPECT_EQ(main.ScopeWindow, scope);
    EXPECT_TRUE(scope->isVisible());

    // Ctrl+O from the chart window: the main window; from there: the chart.
    Activate(scope);
    QTest::keyClick(scope, Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &main; }, 2000));
    QTest::keyClick(&main, Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == scope; }, 2000));
    EXPECT_EQ(main.ScopeWindow, scope);

    // Closed, it is made anew by the next use; the old one is freed.
    QPointer<TFormGraficoScope> closed = scope;
    scope->close();
    EXPECT_TRUE(main.ScopeClosed);
    EXPECT_EQ(module->ScopeWindow, nullptr);
    KeyAction(main, 52)->trigger();
    EXPECT_TRUE(closed.isNull());
    ASSERT_NE(main.ScopeWindow, nullptr);
    EXPECT_FALSE(main.ScopeClosed);
    EXPECT_EQ(module->ScopeWindow, dynamic_cast<TScopeWindow*>(main.ScopeWindow.data()));
}

// The maps' pop-up keys act on a map grid with the focus (Ctrl+R: the whole
// row), the main window's elsewhere (Ctrl+R: a recording); no key is claimed
// by both.
TEST_F(CommandsFixture, MapKeysOnAGridAndTheWindowsKeysElsewhere)
{
    static QStringList ambiguous;
    ambiguous.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (m.contains(QLatin1String("Ambiguous")))
            ambiguous << m;
    });
    TFormMain& main = Main();
    TAcquisitionRecorder recorder(*module);
    ConnectAndShowPage(main, *module, Qt::Key_F4);
    if (HasFatalFailure())
        return;
    TFrameConfigA& set = Config(main);
    ASSERT_EQ(set.PageConfig->currentWidget(), set.TabMappe);
    TZorGrid* gas = set.PageMappe->MappaGas;
    ASSERT_TRUE(gas->isVisible());
    gas->setFocus();
    gas->SetSelection({3, 2, 3, 2});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(gas->Selection(), (TGridRect{1, 2, 12, 2}));
    EXPECT_FALSE(module->Recording);
    // Every key of the map's menu on the grid.
    for (QAction* item : set.PageMappe->PopupMappa->actions())
        if (!item->shortcut().isEmpty())
            QTest::keySequence(gas, item->shortcut());
    EXPECT_EQ(gas->Selection(), (TGridRect{1, 1, 12, 12}));
    EXPECT_FALSE(module->Recording);

    // Elsewhere on the page the main window's Ctrl+R starts the recording.
    set.PageMappe->TempoAperturaMinimo->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), set.PageMappe->TempoAperturaMinimo);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(module->Recording);
    main.MenuStopAcquisizioneClick(nullptr);
    QTest::qWait(20);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(ambiguous.isEmpty()) << ambiguous.join(QLatin1Char('\n')).toStdString();
}

// In a number field, as the installer uses it: Ctrl+A selects its whole
// value (and changes no product), the typed number replaces it and Enter
// writes it; Ctrl+S stops the recording that Ctrl+R started there.
TEST_F(CommandsFixture, ANumberFieldSelectsAllAndLeavesTheRecordingKeysToTheWindow)
{
    TFormMain& main = Main();
    TAcquisitionRecorder recorder(*module);
    ConnectAndShowPage(main, *module, Qt::Key_F2);
    if (HasFatalFailure())
        return;
    TFrameConfigA& set = Config(main);
    TValueEditEx* threshold = set.SogliaGiri;
    ASSERT_TRUE(threshold->isVisible());
    TZorNumber* rpm = module->Number(u"GiriPerCambio");
    ASSERT_NE(rpm, nullptr);
    ASSERT_TRUE(rpm->SetUserValue(1600));
    QTest::mouseClick(threshold, Qt::LeftButton, {}, QPoint(threshold->width() - 4, threshold->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), threshold);
    ASSERT_EQ(threshold->text(), QStringLiteral("1600"));
    const int model = main.SimulatedModel;
    QTest::keyClick(threshold, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(main.SimulatedModel, model);
    QTest::keyClicks(threshold, "1650");
    EXPECT_EQ(threshold->text(), QStringLiteral("1650"));
    QTest::keyClick(threshold, Qt::Key_Return);
    ASSERT_TRUE(rpm->ReadFromEcu());
    EXPECT_EQ(rpm->GetIntValue(), 1650);

    threshold->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), threshold);
    QTest::keyClick(threshold, Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(module->Recording);
    prompt.Dialogs.clear();
    const QString file = QDir(AcquisitionsFolder).filePath(QStringLiteral("field.lxm"));
    QFile::remove(file);
    prompt.FileAnswers = {file};
    QTest::keyClick(threshold, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(module->Recording);
    EXPECT_FALSE(main.MenuStopAcquisizione->isEnabled());
    QTest::qWait(20);
    EXPECT_EQ(prompt.Dialogs.size(), 1u);
    EXPECT_EQ(threshold->text(), QStringLiteral("1650"));
}

TEST_F(CommandsFixture, InsertMarksTheRunningChartAndItsRecording)
{
    TFormMain& main = Main();
    TAcquisitionRecorder recorder(*module);
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    // Without a chart window the key does nothing.
    KeyAction(main, 51)->trigger();
    EXPECT_FALSE(module->MarkerRequested);

    Activate(&main);
    main.MenuGrafico->trigger();
    auto* scope = qobject_cast<TFormGraficoScope*>(main.ScopeWindow);
    ASSERT_NE(scope, nullptr);
    // Not running: no marker.
    KeyAction(main, 51)->trigger();
    EXPECT_FALSE(scope->MarkerPending);

    scope->ButtonRunStopClick();
    ASSERT_TRUE(scope->Running());
    ASSERT_TRUE(module->Recording);
    EXPECT_FALSE(main.MenuStartAcquisizione->isEnabled());
    Activate(scope);
    // The key in the chart window, as the installer presses it there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
    EXPECT_TRUE(scope->MarkerPending);
    EXPECT_TRUE(module->MarkerRequested);
    scope->AddLiveSample();
    EXPECT_EQ(scope->MarkerPositions.size(), 1u);

    // Closing stops the recording without asking for a file.
    prompt.Dialogs.clear();
    scope->close();
    EXPECT_FALSE(module->Recording);
    EXPECT_TRUE(prompt.Dialogs.empty());
    EXPECT_TRUE(main.MenuStartAcquisizione->isEnabled());
}

TEST_F(CommandsFixture, TheRecordingMenuStartsAtOnceAndItsStopAsksForTheFile)
{
    TFormMain& main = Main();
    TAcquisitionRecorder recorder(*module);
    main.MenuStartAcquisizioneClick(main.MenuStartAcquisizione);
    EXPECT_FALSE(module->Recording);  // not connected
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(main.MenuStartAcquisizione->isEnabled());
    main.MenuStartAcquisizione->trigger();
    EXPECT_TRUE(module->Recording);
    EXPECT_TRUE(main.MenuStopAcquisizione->isEnabled());
    EXPECT_EQ(main.MenuAcquisizione->property("ImageIndex").toInt(), 1);
    prompt.Dialogs.clear();
    const QString file = QDir(AcquisitionsFolder).filePath(QStringLiteral("menu.lxm"));
    QFile::remove(file);
    prompt.FileAnswers = {file};
    main.MenuStopAcquisizione->trigger();
    EXPECT_FALSE(module->Recording);
    QTest::qWait(20);
    EXPECT_EQ(prompt.Dialogs.size(), 1u);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(main.MenuAcquisizione->property("ImageIndex").toInt(), 0);
    // Without a sender (the chart window's request) nothing is asked.
    main.MenuStartAcquisizioneClick(nullptr);
    ASSERT_TRUE(module->Recording);
    prompt.Dialogs.clear();
    main.MenuStopAcquisizioneClick(nullptr);
    QTest::qWait(20);
    EXPECT_FALSE(module->Recording);
    EXPECT_TRUE(prompt.Dialogs.empty());
}

// The menu shows what the recorder does, on every road: a stop with nothing
// recording does nothing, a start cancelled at the unsaved question records
// nothing, and the time limit ends the recording.
TEST_F(CommandsFixture, TheRecordingMenuFollowsTheRecorder)
{
    TFormMain& main = Main();
    TAcquisitionRecorder recorder(*module);
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    const auto menuShows = [&](bool recording) {
        EXPECT_EQ(module->Recording, recording);
        EXPECT_EQ(main.MenuStopAcquisizione->isEnabled(), recording);
        EXPECT_EQ(main.MenuStartAcquisizione->isEnabled(), !recording);
        EXPECT_EQ(main.MenuAcquisizione->property("ImageIndex").toInt(), recording ? 1 : 0);
    };
    // A recording ended and left unsaved (its save dialog cancelled).
    main.MenuStartAcquisizione->trigger();
    main.MenuStopAcquisizione->trigger();
    QTest::qWait(20);
    ASSERT_TRUE(recorder.Unsaved());
    menuShows(false);

    // Stop (Ctrl+S) with nothing recording: no save dialog.
    prompt.Dialogs.clear();
    main.MenuStopAcquisizioneClick(main.MenuStopAcquisizione);
    QTest::qWait(20);
    EXPECT_TRUE(prompt.Dialogs.empty());
    menuShows(false);

    // Start, then Cancel at the unsaved question: nothing records.
    prompt.Boxes.clear();
    prompt.Answers = {IDCANCEL, IDNO};
    main.MenuStartAcquisizione->trigger();
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_EQ(prompt.Boxes[0].Text, Text(UnsavedRecordingText));
    menuShows(false);
    main.MenuStopAcquisizioneClick(main.MenuStopAcquisizione);
    QTest::qWait(20);
    EXPECT_TRUE(prompt.Dialogs.empty());

    // No: the new recording starts.
    main.MenuStartAcquisizione->trigger();
    menuShows(true);

    // The time limit ends it at the tick; its save question comes after.
    clock.Now += MaxRecordingMs;
    module->TimerRefreshTimer();
    menuShows(false);
    QTest::qWait(20);
    EXPECT_EQ(prompt.Dialogs.size(), 1u);
    main.MenuStopAcquisizioneClick(main.MenuStopAcquisizione);
    QTest::qWait(20);
    EXPECT_EQ(prompt.Dialogs.size(), 1u);
    menuShows(false);
}

// Closing while recording asks for the file first, while the unit is still
// connected and the window shown; then it disconnects.
TEST_F(CommandsFixture, ClosingWhileRecordingAsksForTheFileBeforeDisconnecting)
{
    class TAskingPrompt : public TRecordingPrompt {
    public:
        std::function<void()> OnSave;
        QString SaveFileName(FileDialogRequest& request) override
        {
            if (OnSave)
                OnSave();
            return TRecordingPrompt::SaveFileName(request);
        }
    };
    TFormMain& main = Main();
    TAcquisitionRecorder recorder(*module);
    main.show();
    main.BtnConnectClick(nullptr);
    main.MenuStartAcquisizione->trigger();
    ASSERT_TRUE(module->Recording);
    clock.Now += 25;
    module->TimerRefreshTimer();

    TAskingPrompt asking;
    bool connectedWhenAsked = false;
    bool shownWhenAsked = false;
    asking.OnSave = [&] {
        connectedWhenAsked = module->IsConnected();
        shownWhenAsked = main.isVisible();
    };
    const QString file = QDir(AcquisitionsFolder).filePath(QStringLiteral("closing.lxm"));
    QFile::remove(file);
    asking.FileAnswers = {file};
    EXPECT_TRUE(main.close());
    QTest::qWait(20);
    SetUserPrompt(&prompt);
    ASSERT_EQ(asking.Dialogs.size(), 1u);
    EXPECT_TRUE(connectedWhenAsked);
    EXPECT_TRUE(shownWhenAsked);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(module->Recording);
    EXPECT_FALSE(main.MenuStopAcquisizione->isEnabled());
    EXPECT_FALSE(module->IsConnected());
}

// Recorded from the dashboard, then the main window closed: Cancel at the save
// dialog keeps the program, connected, with the recording; the next close
// offers it again, and a save there writes it before the program ends.
TEST_F(CommandsFixture, ClosingKeepsARecordingWhoseSaveIsCancelled)
{
    TFormMain& main = Main();
    TAcquisitionRecorder recorder(*module);
    main.show();
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    auto* dashboard = qobject_cast<TFormVisualizza*>(main.Dashboard);
    ASSERT_NE(dashboard, nullptr);
    QTimer::singleShot(0, [&] {
        dashboard->MenuStartAcquisizione->trigger();
        clock.Now += 25;
        module->TimerRefreshTimer();
        dashboard->reject();
    });
    main.MenuWindowVisualizzaClick(main.MenuWindowVisualizza);
    ASSERT_TRUE(module->Recording);

    prompt.Dialogs.clear();
    prompt.FileAnswers.clear();
    EXPECT_FALSE(main.close());
    EXPECT_EQ(prompt.Dialogs.size(), 1u);
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(main.Closing);
    EXPECT_TRUE(module->IsConnected());
    ASSERT_NE(recorder.Recording(), nullptr);
    EXPECT_TRUE(recorder.Unsaved());

    const QString file = QDir(AcquisitionsFolder).filePath(QStringLiteral("kept.lxm"));
    QFile::remove(file);
    prompt.Boxes.clear();
    prompt.Dialogs.clear();
    prompt.Answers = {IDYES};
    prompt.FileAnswers = {file};
    EXPECT_TRUE(main.close());
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_EQ(prompt.Boxes[0].Text, Text(UnsavedRecordingText));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(recorder.Unsaved());
    EXPECT_TRUE(main.Closing);
    EXPECT_FALSE(module->IsConnected());
}

// ---- Dashboard

TEST_F(CommandsFixture, TheDashboardTakesTheMessagesWhileItShows)
{
    TFormMain& main = Main();
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    auto* dashboard = qobject_cast<TFormVisualizza*>(main.Dashboard);
    ASSERT_NE(dashboard, nullptr);
    auto* timer = main.FrameConfigA->findChild<QTimer*>(QStringLiteral("TimerAcquisizione"));
    if (timer)
        timer->start(1000);
    module->PollExtraPackets = true;

    bool shown = false;
    HWND notifyWhileShown = nullptr;
    QString caption;
    bool startEnabled = false;
    QTimer::singleShot(0, [&] {
        shown = dashboard->isVisible() && dashboard->isModal();
        notifyWhileShown = module->NotifyWindow;
        caption = dashboard->windowTitle();
        startEnabled = dashboard->MenuStartAcquisizione->isEnabled();
        dashboard->reject();
    });
    main.MenuWindowVisualizzaClick(main.MenuWindowVisualizza);
    EXPECT_TRUE(shown);
    EXPECT_EQ(notifyWhileShown, static_cast<MessageTarget*>(dashboard));
    EXPECT_EQ(caption, main.MenuWindowVisualizza->Caption());
    EXPECT_FALSE(caption.isEmpty());
    EXPECT_TRUE(startEnabled);
    EXPECT_EQ(module->NotifyWindow, static_cast<MessageTarget*>(&main));
    EXPECT_FALSE(module->PollExtraPackets);
    if (timer) {
        EXPECT_FALSE(timer->isActive());
    }

    // A status 0 while it shows closes it; the main window takes over again.
    QTimer::singleShot(0, [&] { SendMessage(module->NotifyWindow, WM_DATAMODULE_STATUS, 0, 0); });
    main.MenuWindowVisualizzaClick(main.MenuWindowVisualizza);
    EXPECT_FALSE(dashboard->isVisible());
    EXPECT_EQ(module->NotifyWindow, static_cast<MessageTarget*>(&main));

    // Refused while a long command runs.
    shown = false;
    main.Busy = true;
    QTimer::singleShot(0, [&] {
        shown = dashboard->isVisible();
        dashboard->reject();
    });
    main.MenuWindowVisualizzaClick(main.MenuWindowVisualizza);
    QTest::qWait(10);
    EXPECT_FALSE(shown);
    main.Busy = false;
}

// ---- View switches

TEST_F(CommandsFixture, ViewSwitchesReachTheLiveDataAndTheMaps)
{
    TFormMain& main = Main();
    auto* frame = qobject_cast<TFrameRealTime*>(main.RealTimeFrame);
    ASSERT_NE(frame, nullptr);
    main.MenuShowExtraInj->trigger();
    EXPECT_TRUE(main.MenuShowExtraInj->isChecked());
    EXPECT_TRUE(frame->ExtraInjectionView);
    main.MenuShowExtraInj->trigger();
    EXPECT_FALSE(frame->ExtraInjectionView);

    TFrameConfigA& set = Config(main);
    const bool colours = main.MenuAbilitaColoriMappa->isChecked();
    main.MenuAbilitaColoriMappa->trigger();
    EXPECT_EQ(set.MapColouring, !colours);
    EXPECT_EQ(module->ZorRegistryData.GetIntegerValue(QStringLiteral("MapColor")), colours ? 0 : 1);
    main.MenuAbilitaColoriMappa->trigger();
    EXPECT_EQ(set.MapColouring, colours);

    // The language application removed the 3-D item; the command still
    // switches the gas map's view with its help button.
    EXPECT_EQ(main.Mappa3D, nullptr);
    TPageMappe& maps = *set.PageMappe;
    main.Mappa3DClick(nullptr);
    ASSERT_NE(maps.MappaGas3D, nullptr);
    EXPECT_FALSE(maps.MappaGas3D->isHidden());
    EXPECT_TRUE(maps.MappaGas->isHidden());
    EXPECT_FALSE(maps.ButtonHelp3D->isHidden());
    // Its help is the notice pop-up.
    QString help;
    CloseNextModal(help);
    maps.ButtonHelp3D->click();
    EXPECT_TRUE(help.contains(QStringLiteral("HELP"))) << help.toStdString();
    main.Mappa3DClick(nullptr);
    EXPECT_TRUE(maps.MappaGas3D->isHidden());
    EXPECT_FALSE(maps.MappaGas->isHidden());
    EXPECT_TRUE(maps.ButtonHelp3D->isHidden());
}

// ---- Diagnosis command

TEST_F(CommandsFixture, TheDiagnosisCommandShowsTheUnitsActionsAndTimes)
{
    Preset(84, 0, 0x80);  // AzioneOBD: switch to petrol
    TFormMain& main = Main();
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    auto* set = qobject_cast<TFrameDiagnA*>(main.DiagnosisPageSet);
    ASSERT_NE(set, nullptr);
    for (int tag = 0; tag < TFrameDiagnA::RowCount; ++tag)
        if (TZorComboBox* combo = set->ActionCombo(tag))
            combo->setCurrentIndex(-1);
    set->LabelTempoGas->clear();
    ClearLog();
    main.BtnDiagnosiClick(main.BtnDiagnosi);
    EXPECT_EQ(main.HostedPageSet, main.DiagnosisPageSet);
    for (int tag = 0; tag < TFrameDiagnA::RowCount; ++tag) {
        TZorComboBox* combo = set->ActionCombo(tag);
        ASSERT_NE(combo, nullptr) << tag;
        EXPECT_EQ(combo->currentIndex(), module->Number(combo->objectName())->GetIntValue())
            << combo->objectName().toStdString();
    }
    EXPECT_EQ(set->ActionCombo(9)->currentIndex(), 1);
    // The operating times were read from the unit.
    EXPECT_FALSE(Log(SimOpReadValue).empty());
    EXPECT_FALSE(set->LabelTempoGas->text().isEmpty());
    // Showing the values wrote nothing.
    EXPECT_TRUE(Writes().empty());
}

// ---- The menu window from the keyboard

// Tab reaches each big button of the menu window and Enter presses it, as on
// any push button; Esc brings the menu window back for the next one.
TEST_F(CommandsFixture, TabAndEnterPressEachButtonOfTheMenuWindow)
{
    TFormMain& main = Main();
    int loads = 0;
    main.OnChooseConfigurationFile = [&loads](int) {
        ++loads;
        return QString();
    };
    bool dashboardShown = false;
    Activate(&main);
    QTest::keyClick(&main, Qt::Key_M, Qt::ControlModifier);
    ASSERT_EQ(main.ToolbarMode(), int(TFormMain::ToolbarMenu));
    const size_t dialogs = prompt.Dialogs.size();
    const struct {
        TButtonImage* Button;
        std::function<bool()> Ran;
    } rows[] = {
        {main.MenuWindowConfigura, [&] { return main.HostedPageSet == main.FrameConfigA && main.MenuWindow->isHidden(); }},
        {main.MenuWindowSalva, [&] { return prompt.Dialogs.size() == dialogs + 1; }},
        {main.MenuWindowVisualizza, [&] { return dashboardShown; }},
        {main.MenuWindowCarica, [&] { return loads == 1; }},
        {main.MenuWindowDiagnosi,
         [&] { return main.HostedPageSet == main.DiagnosisPageSet && main.MenuWindow->isHidden(); }},
        {main.MenuWindowRiprogramma, [&] { return prompt.Dialogs.size() == dialogs + 2; }},
        {main.MenuWindowAzzera, [&] { return !prompt.Boxes.empty() && prompt.Boxes.back().Text == Text(338); }},
        {main.MenuWindowEsci, [&] { return !main.isVisible(); }},
    };
    prompt.Answers = {IDNO};  // the reset question
    for (const auto& row : rows) {
        const std::string name = row.Button->objectName().toStdString();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &main, Qt::Key_Escape);
        ASSERT_FALSE(main.MenuWindow->isHidden()) << name;
        for (int i = 0; i < 40 && QApplication::focusWidget() != row.Button; ++i)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &main, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), row.Button) << name << ": Tab does not reach it; focus on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing") << " "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "") << " active "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
        EXPECT_FALSE(row.Ran()) << name;
        if (row.Button == main.MenuWindowVisualizza)
            QTimer::singleShot(0, [&] {
                if (QWidget* modal = QApplication::activeModalWidget(); modal == main.Dashboard) {
                    dashboardShown = true;
                    modal->close();
                }
            });
        QTest::keyClick(row.Button, Qt::Key_Return);
        EXPECT_TRUE(row.Ran()) << name << ": Enter did not run its command";
        // Without a window manager the closed dashboard leaves no window active.
        if (main.isVisible() && QApplication::activeWindow() != &main)
            Activate(&main);
    }
}

// ---- Reset of the unit

TEST_F(CommandsFixture, ResetWhileConnectedAsksThenReinitialisesAndReconnects)
{
    TFormMain& main = Main();
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    TZorNumber* init = module->Number(u"EcuInit");
    ASSERT_NE(init, nullptr);

    // No: nothing happens.
    ClearLog();
    prompt.Answers = {IDNO};
    main.BtnResetClick(main.BtnReset);
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_EQ(prompt.Boxes[0].Text, Text(338));
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(module->IsConnected());

    prompt.Boxes.clear();
    prompt.Answers = {IDYES};
    ClearLog();
    const int64_t paused = clock.Paused;
    main.BtnResetClick(main.BtnReset);
    bool initWritten = false;
    for (const SimCallRecord& r : Writes())
        if ((r.Descriptor & Descriptor::CodeMask) == (init->Descriptor() & Descriptor::CodeMask) && r.Value == 1)
            initWritten = true;
    EXPECT_TRUE(initWritten);
    EXPECT_FALSE(Log(SimOpDisconnect).empty());
    EXPECT_FALSE(Log(SimOpIdentify).empty());
    EXPECT_GE(clock.Paused - paused, 1000);
    EXPECT_TRUE(module->IsConnected());
    EXPECT_FALSE(main.ResetInProgress);
    EXPECT_FALSE(main.Busy);
    EXPECT_EQ(main.HostedPageSet, main.FrameConfigA);
}

// Enter at the reset question takes its default button, No: the unit keeps
// its configuration and its link.
TEST_F(CommandsFixture, EnterAtTheResetQuestionKeepsTheUnit)
{
    TFormMain& main = Main();
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    TDialogPrompt dialogs;
    QString question;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no question";
            return;
        }
        question = box->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    ClearLog();
    main.BtnResetClick(main.BtnReset);
    SetUserPrompt(&prompt);
    EXPECT_EQ(question, Text(338));
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(Log(SimOpDisconnect).empty());
    EXPECT_TRUE(module->IsConnected());
    EXPECT_FALSE(main.ResetInProgress);
}

// The standard buttons follow the program's language: the reset question
// reads "Sì"/"No" when the program starts in Italian, "Yes"/"No" after the
// language command chose English, and "Sì"/"No" again after it chose Italian.
TEST_F(CommandsFixture, TheResetQuestionsButtonsFollowTheLanguage)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(folder + QStringLiteral("/qtbase_it.qm")))
        GTEST_SKIP() << "Qt's Italian translations are missing from " << folder.toStdString()
                     << ": install the Debian package qt6-translations-l10n (scripts/install-deps.sh does)";
    StoreSetting(QStringLiteral("Language"), 1);
    TFormMain& main = Main();
    ASSERT_EQ(module->Translator->LanguageIndex, 1);
    TDialogPrompt dialogs;
    const auto resetButtons = [&] {
        QStringList texts;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no question";
                return;
            }
            for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No})
                texts << (box->button(b) ? box->button(b)->text().remove(QLatin1Char('&')) : QString());
            box->button(QMessageBox::No)->click();
        });
        main.BtnResetClick(main.BtnReset);
        return texts;
    };
    const auto chooseLanguage = [&](int language) {
        QTimer::singleShot(0, [&] {
            auto* chooser = qobject_cast<TLanguageSwitchForm*>(QApplication::activeModalWidget());
            if (!chooser) {
                ADD_FAILURE() << "no language chooser";
                return;
            }
            chooser->FlagDblClick(chooser->Flags[size_t(language)]);
        });
        main.ShowLanguageSwitch();
        EXPECT_EQ(module->Translator->LanguageIndex, language);
    };
    const QStringList italian = {QStringLiteral("Sì"), QStringLiteral("No")};
    const QStringList english = {QStringLiteral("Yes"), QStringLiteral("No")};
    EXPECT_EQ(resetButtons(), italian);
    chooseLanguage(0);
    EXPECT_EQ(resetButtons(), english);
    chooseLanguage(1);
    EXPECT_EQ(resetButtons(), italian);
    SetUserPrompt(&prompt);
    EXPECT_TRUE(prompt.Boxes.empty());
    EXPECT_FALSE(main.ResetInProgress);
}

TEST_F(CommandsFixture, ResetOfflineLoadsTheBrandsDefaults)
{
    TFormMain& main = Main();
    ASSERT_FALSE(module->IsConnected());
    TZorMatrix* gasMap = module->Matrix(u"MappaGas");
    ASSERT_NE(gasMap, nullptr);
    prompt.Answers = {IDYES};
    main.BtnResetClick(nullptr);
    const int defaultCell = gasMap->RawAt(3, 4);
    module->EngineName = QStringLiteral("Engine before");
    ASSERT_TRUE(gasMap->WriteToEcu(std::vector<int>(gasMap->RawTable().size(), defaultCell + 7)));
    ASSERT_EQ(gasMap->RawAt(3, 4), defaultCell + 7);

    prompt.Boxes.clear();
    prompt.Answers = {IDYES};
    main.BtnResetClick(nullptr);
    EXPECT_EQ(gasMap->RawAt(3, 4), defaultCell);
    EXPECT_NE(module->EngineName, QStringLiteral("Engine before"));
    if (auto* engine = main.FrameConfigA->findChild<QLabel*>(QStringLiteral("StaticTextParametriVeicolo"))) {
        EXPECT_EQ(engine->text(), module->EngineName);
    }
    EXPECT_TRUE(Log(SimOpIdentify).empty());
    EXPECT_FALSE(main.ResetInProgress);
    EXPECT_FALSE(main.Busy);
}

// ---- The live-data panel in the main window

// The OBD strip takes its height from the pages above: the lower panel keeps
// its bottom edge, so the status bar stays in the window in every toolbar
// mode, and gives the height back when the strip hides.
TEST_F(CommandsFixture, TheObdStripTakesItsHeightFromThePagesAbove)
{
    TFormMain& main = Main();
    main.GuiTimer.stop();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    // The strip follows the codes below only, not the live poll.
    module->TimerRefresh.stop();
    auto* frame = qobject_cast<TFrameRealTime*>(main.RealTimeFrame);
    ASSERT_NE(frame, nullptr);
    const auto inClient = [&](QWidget* w) { return QRect(w->mapTo(main.Client, QPoint()), w->size()); };
    const auto status = [&](int code) {
        main.HandleMessage(WM_DATAMODULE_STATUS, 0, LPARAM(code));
        QApplication::processEvents();
    };
    for (int mode : {TFormMain::ToolbarMenu, TFormMain::ToolbarSide, TFormMain::ToolbarUndocked}) {
        main.SetToolbarMode(mode);
        // The menu window gives the pages and the data strip back through
        // its Configure button.
        if (mode == TFormMain::ToolbarMenu)
            main.BtnConfigClick(main.MenuWindowConfigura);
        status(dsObdPacket8);
        ASSERT_TRUE(frame->PanelOBD->isVisible()) << mode;
        const int bottom = main.Client->height() - 1;
        EXPECT_EQ(main.PanelDown->height(), 200) << mode;
        EXPECT_EQ(inClient(frame->StatusBar).bottom(), bottom) << mode;
        EXPECT_EQ(inClient(frame->PanelOBD).bottom() + 1, inClient(frame->StatusBar).top()) << mode;
        EXPECT_EQ(main.PanelUp->geometry().bottom() + 1, main.PanelDown->y()) << mode;
        status(dsObdOff);
        EXPECT_FALSE(frame->PanelOBD->isVisible()) << mode;
        EXPECT_EQ(main.PanelDown->height(), 125) << mode;
        EXPECT_EQ(inClient(frame->StatusBar).bottom(), bottom) << mode;
        EXPECT_EQ(main.PanelUp->geometry().bottom() + 1, main.PanelDown->y()) << mode;
    }
    main.SetToolbarMode(TFormMain::ToolbarSide);
}

// ---- Wireless signal bar

TEST_F(CommandsFixture, TheSignalBarFollowsTheAdaptersLevel)
{
    TFormMain& main = Main();
    main.GuiTimer.stop();
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    QLabel* panel = Label(main.RealTimeFrame, "PanelConnect");
    ASSERT_NE(panel, nullptr);
    // The bar is read on every 21st tick of the 250 ms timer.
    const auto ticks = [&](int level) {
        ASSERT_EQ(Sim(SimSetSignal, level), 0);
        main.SignalLevel = 1;
        for (int i = 0; i < 21 && main.SignalLevel == 1; ++i)
            main.GuiTimerTimer();
    };
    ticks(-69);
    EXPECT_TRUE(main.SignalShown);
    EXPECT_EQ(main.SignalLevel, -69);
    EXPECT_EQ(main.SignalBarLength, std::clamp(25 * panel->width() / 50, 0, panel->width() - 10));
    EXPECT_EQ(panel->toolTip(), Text(478) + QStringLiteral(" = 25"));
    auto* connectPanel = qobject_cast<TConnectPanel*>(panel);
    ASSERT_NE(connectPanel, nullptr);
    EXPECT_EQ(connectPanel->SignalBarLength(), main.SignalBarLength);
    ticks(-100);
    EXPECT_EQ(main.SignalBarLength, 0);
    EXPECT_EQ(connectPanel->SignalBarLength(), 0);
    // Without an adapter the panel shows no bar.
    ticks(-60);
    ASSERT_GT(connectPanel->SignalBarLength(), 0);
    ASSERT_EQ(Sim(SimSetWireless, 0), 0);
    ticks(-60);
    EXPECT_EQ(connectPanel->SignalBarLength(), 0);
    ASSERT_EQ(Sim(SimSetWireless, 1), 0);
    // While a long command runs the adapter is left alone.
    main.Busy = true;
    ticks(-50);
    EXPECT_EQ(main.SignalLevel, 1);
    main.Busy = false;
}

// ---- Taskbar progress

TEST_F(CommandsFixture, TheProgressOfAReadReachesTheDock)
{
    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(daemon.waitForStarted(5000));
    ASSERT_TRUE(daemon.waitForReadyRead(5000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    struct TBus {
        QString Name;
        ~TBus() { QDBusConnection::disconnectFromBus(Name); }
    } dockName{QStringLiteral("dock")}, programName{QStringLiteral("program")};
    QDBusConnection dockBus = QDBusConnection::connectToBus(address, dockName.Name);
    QList<QVariantMap> updates;
    TDockCollector dock(updates);
    ASSERT_TRUE(dockBus.connect(QString(), TW6TaskBar::ObjectPath(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                QStringLiteral("Update"), &dock, SLOT(Update(QString, QVariantMap))));

    TFormMain& main = Main();
    main.TaskBar = std::make_unique<TW6TaskBar>(&main, QDBusConnection::connectToBus(address, programName.Name));
    ASSERT_TRUE(main.TaskBar->Available());
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    // The read of the whole unit: a bar that fills, then the link's state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return updates.size() >= 3; }, 5000));
    QTest::qWait(100);
    double highest = 0;
    bool shownAtStart = false;
    for (const QVariantMap& u : updates) {
        shownAtStart = shownAtStart || u.value(QStringLiteral("progress-visible")).toBool();
        if (u.value(QStringLiteral("progress-visible")).toBool())
            highest = std::max(highest, u.value(QStringLiteral("progress")).toDouble());
    }
    EXPECT_TRUE(shownAtStart);
    EXPECT_GT(highest, 0.5);
    EXPECT_EQ(main.TaskBar->State(), uint32_t(tbIndeterminate));
    main.BtnDisconnectClick(nullptr);
    EXPECT_EQ(main.TaskBar->State(), uint32_t(tbNoProgress));
    main.TaskBar.reset();
    daemon.terminate();
    daemon.waitForFinished(5000);
}

#include "CommandsWindowsTest.moc"
