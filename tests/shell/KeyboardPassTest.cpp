// The pages from the keyboard alone, connected to the simulated unit: Tab
// reaches every check box, radio group and the fuel switch, each stop shows
// the focus, Space acts on the focused control and switches the fuel only
// on the switch itself or where no control takes it. In the smallest main
// window every page's Tab chain stops only on controls that act and show a
// plain mark, each in view, and every control of the pages shows in view
// however it gets the focus.
#include "CommandsFixture.h"
#include "FocusProbe.h"

#include "controls/ButtonImage.h"
#include "controls/PageControl.h"
#include "controls/ZorCheckBox.h"
#include "controls/ZorGrid.h"
#include "controls/FocusChain.h"
#include "controls/ZorRadioGroup.h"
#include "livedata/GraficoDrt.h"
#include "pages/ConfigA.h"
#include "pages/ConfigCurrent.h"
#include "pages/ConfigMaps.h"
#include "pages/DiagnosiA.h"
#include "pages/DoppieIniettateFrame.h"
#include "pages/ObdPage.h"
#include "shell/PageSetCalls.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <set>

namespace {

constexpr int FuelSwitchCode = 70;  // CommutazioneDaPc

// The code byte of the word that names a variable to the unit.
int CodeByte(uint32_t descriptor)
{
    return int(descriptor & Descriptor::CodeMask);
}

using focusprobe::Name;

// The unit's cells (by code byte) the program wrote while connected.
std::set<int> WrittenCodes(TSimAccess& sim)
{
    std::set<int> codes;
    for (const SimCallRecord& r : sim.Writes())
        if (r.Linked == 1)
            codes.insert(CodeByte(r.Descriptor));
    return codes;
}

} // namespace

class KeyboardPass : public CommandsFixture {
protected:
    TFormMain& Connected()
    {
        TFormMain& main = Main();
        main.resize(1024, 768);
        main.show();
        MakeActive(main);
        main.BtnConnectClick(main.MenuConnect);
        EXPECT_TRUE(module->IsConnected());
        MakeActive(main);
        return main;
    }

    // The pages in turn: F1 to F10, then the diagnosis pages but the exit
    // tab; each is handed to visit with the widget that starts its Tab walk.
    template <class Visit>
    void EveryPage(TFormMain& main, Visit visit)
    {
        main.BtnConfigClick(&main);
        auto* pages = main.FrameConfigA->findChild<QTabWidget*>(QStringLiteral("PageConfig"));
        for (int key = 1; key <= 10; ++key) {
            main.findChild<QAction*>(QStringLiteral("ActionF%1").arg(key))->trigger();
            QApplication::processEvents();
            MakeActive(main);
            visit(QStringLiteral("F%1").arg(key), pages->tabBar());
        }
        main.BtnDiagnosiClick(&main);
        auto* diagnosis = main.DiagnosisPageSet->findChild<QTabWidget*>(QStringLiteral("PageControlDiagnosi"));
        for (int i = 0; i + 1 < diagnosis->count(); ++i) {
            diagnosis->setCurrentIndex(i);
            QApplication::processEvents();
            MakeActive(main);
            visit(diagnosis->widget(i)->objectName(), diagnosis->tabBar());
        }
    }

    // The Tab stops from start round to it again (start is the first).
    static std::vector<QPointer<QWidget>> TabStops(QWidget* start)
    {
        std::vector<QPointer<QWidget>> stops;
        start->setFocus(Qt::TabFocusReason);
        QTest::keyClick(start, Qt::Key_Tab);
        if (QWidget* focus = QApplication::focusWidget())
            QTest::keyClick(focus, Qt::Key_Tab, Qt::ShiftModifier);
        for (int i = 0; i < 200; ++i) {
            QWidget* focus = QApplication::focusWidget();
            if (!focus || (!stops.empty() && focus == stops.front()))
                break;
            stops.emplace_back(focus);
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        return stops;
    }
};

// Every check box of every page is a Tab stop; Space toggles a box bound to
// a variable (and the changeover's engine-temperature box) and writes its
// own cell only, a second Space toggles it back. Space on a radio group
// keeps its choice and writes nothing. Nothing switches the fuel.
TEST_F(KeyboardPass, SpaceTogglesEachPageCheckBoxAndWritesItsOwnCellOnly)
{
    TFormMain& main = Connected();
    const int fuel = Peek(FuelSwitchCode);
    int boxes = 0;
    std::set<int> written;
    EveryPage(main, [&](const QString& page, QWidget* start) {
        SCOPED_TRACE(page.toStdString());
        std::set<QWidget*> reached;
        for (const QPointer<QWidget>& stop : TabStops(start))
            reached.insert(stop);
        QWidget* pageWidget = start->parentWidget();
        for (TZorCheckBox* box : pageWidget->findChildren<TZorCheckBox*>()) {
            if (!box->isVisibleTo(main.window()) || !box->isVisible() || !box->isEnabled())
                continue;
            SCOPED_TRACE(Name(box).toStdString());
            EXPECT_TRUE(reached.count(box)) << "Tab does not reach it";
            // The changeover's engine-temperature box writes the engine
            // temperature; the other boxes without a variable of their own
            // are their page's to carry out.
            const TZorSerialData* variable = box->Value();
            if (box->objectName() == u"CheckBoxTMotore")
                variable = module->FindVariable(u"TMotorePerCambio");
            const bool checked = box->isChecked();
            box->setFocus(Qt::TabFocusReason);
            ClearLog();
            QTest::keyClick(box, Qt::Key_Space);
            const std::set<int> codes = WrittenCodes(*this);
            if (variable) {
                ++boxes;
                EXPECT_NE(box->isChecked(), checked);
                std::set<int> expected{CodeByte(variable->Descriptor())};
                // The engine's own temperature sensor keeps the changeover
                // temperature and the correction axis in degrees: both are
                // written again in the new characteristic.
                if (box->objectName() == u"SensoreTemperaturaMotore")
                    for (const char16_t* name : {u"TemperaturaRiduttorePerCambio", u"RiferimentiTemperaturaRiduttore"})
                        expected.insert(CodeByte(module->FindVariable(name)->Descriptor()));
                EXPECT_EQ(codes, expected);
            }
            QTest::keyClick(box, Qt::Key_Space);
            EXPECT_EQ(box->isChecked(), checked);
            written.insert(codes.begin(), codes.end());
        }
        for (TZorRadioGroup* group : pageWidget->findChildren<TZorRadioGroup*>()) {
            if (!group->isVisible() || !group->isEnabled())
                continue;
            SCOPED_TRACE(Name(group).toStdString());
            EXPECT_TRUE(reached.count(group)) << "Tab does not reach it";
            const int index = group->ItemIndex();
            group->setFocus(Qt::TabFocusReason);
            ClearLog();
            QTest::keyClick(group, Qt::Key_Space);
            EXPECT_EQ(group->ItemIndex(), std::max(0, index));
            EXPECT_EQ(WrittenCodes(*this), std::set<int>{});
        }
    });
    EXPECT_GT(boxes, 20);
    EXPECT_EQ(written.count(FuelSwitchCode), 0u);
    EXPECT_EQ(Peek(FuelSwitchCode), fuel);
}

// Each Tab stop of every page looks different while it has the focus,
// however it got it: by the Tab key, or by the mouse in a window where no key
// has moved the focus yet (the style shows its own frame only after one):
// none is a stop where nothing shows it.
TEST_F(KeyboardPass, EveryTabStopShowsTheFocusHoweverItGotIt)
{
    TFormMain& main = Connected();
    EveryPage(main, [&](const QString& page, QWidget* start) {
        SCOPED_TRACE(page.toStdString());
        const std::vector<QPointer<QWidget>> stops = TabStops(start);
        ASSERT_GE(stops.size(), 2u);
        for (const Qt::FocusReason reason : {Qt::TabFocusReason, Qt::MouseFocusReason}) {
            SCOPED_TRACE(reason == Qt::TabFocusReason ? "by Tab" : "by the mouse");
            main.setAttribute(Qt::WA_KeyboardFocusChange, reason == Qt::TabFocusReason);
            for (size_t i = 0; i < stops.size(); ++i) {
                QWidget* stop = stops[i];
                QWidget* other = stops[(i + 1) % stops.size()];
                if (!stop || !other)
                    continue;
                SCOPED_TRACE(Name(stop).toStdString());
                stop->setFocus(reason);
                QApplication::processEvents();
                const QImage focused = stop->grab().toImage();
                other->setFocus(reason);
                QApplication::processEvents();
                EXPECT_NE(focused, stop->grab().toImage()) << "nothing shows the focus";
            }
        }
    });
}

// Space on the fuel switch switches the fuel (the unit's request cell is
// written); on a check box, a radio group, a button or a number field it is
// that control's, and the fuel stays.
TEST_F(KeyboardPass, SpaceSwitchesTheFuelOnTheSwitchOnly)
{
    TFormMain& main = Connected();
    main.BtnConfigClick(&main);
    struct Case {
        const char* Key;
        const char* Control;
        bool Switches;
    };
    const Case cases[] = {
        {"ActionF2", "CommutatoreImage", true},
        {"ActionF2", "CheckBoxTMotore", false},
        {"ActionF2", "SogliaGiri", false},
        {"ActionF5", "OBDVag", false},
        {"ActionF4", "ButtonGasMapReset", false},
        {"ActionF7", "RadioGroupDoppieIniettate", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Control);
        main.findChild<QAction*>(QLatin1String(c.Key))->trigger();
        QApplication::processEvents();
        MakeActive(main);
        auto* control = main.findChild<QWidget*>(QLatin1String(c.Control));
        ASSERT_NE(control, nullptr);
        // On the extra-injections page of the strategies.
        if (std::string(c.Control) == "RadioGroupDoppieIniettate")
            focusprobe::ShowSheetOf(&main, "PageControlStratInj", control);
        ASSERT_TRUE(control->isVisible());
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus());
        ClearLog();
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            // The reset asks first; Space pressing the button is enough here.
            bool pressed = false;
            QObject::connect(button, &QPushButton::pressed, [&] { pressed = true; });
            QTest::keyPress(control, Qt::Key_Space);
            EXPECT_TRUE(pressed);
            button->setDown(false);
        } else {
            QTest::keyClick(control, Qt::Key_Space);
        }
        EXPECT_EQ(WrittenCodes(*this).count(FuelSwitchCode), c.Switches ? 1u : 0u);
    }
    // Enter on the focused switch switches nothing.
    auto* fuelSwitch = main.findChild<QWidget*>(QStringLiteral("CommutatoreImage"));
    ASSERT_NE(fuelSwitch, nullptr);
    fuelSwitch->setFocus(Qt::TabFocusReason);
    ClearLog();
    QTest::keyClick(fuelSwitch, Qt::Key_Return);
    EXPECT_EQ(WrittenCodes(*this).count(FuelSwitchCode), 0u);
}

// Enter presses a focused push button as Space does, in every window: the
// vehicle's Load button on F1, and a button of another window.
TEST_F(KeyboardPass, EnterPressesTheFocusedButtonInEveryWindow)
{
    TFormMain& main = Connected();
    main.BtnConfigClick(&main);
    main.findChild<QAction*>(QStringLiteral("ActionF1"))->trigger();
    QApplication::processEvents();
    MakeActive(main);
    int chosen = 0;
    static_cast<TFrameConfigA*>(main.FrameConfigA)->OnChooseVehicle = [&chosen](int, int&) {
        ++chosen;
        return 0;
    };
    auto* load = main.FrameConfigA->findChild<QPushButton*>(QStringLiteral("CaricaButton"));
    ASSERT_NE(load, nullptr);
    ASSERT_TRUE(load->isVisible());
    load->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(load->hasFocus());
    QTest::keyClick(load, Qt::Key_Return);
    EXPECT_EQ(chosen, 1);
    QTest::keyClick(load, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(chosen, 2);
    QTest::keyClick(load, Qt::Key_Space);
    EXPECT_EQ(chosen, 3);
    // Enter with a modifier is not the button's.
    QTest::keyClick(load, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(chosen, 3);

    // A push button of a window of its own.
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Button"), &window);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
}

// ---- Menu bars

namespace {

// The first control of window that takes the focus, its menu bar aside.
QWidget* FirstControl(QWidget* window)
{
    for (QWidget* w : window->findChildren<QWidget*>())
        if (CanTakeFocus(w) && (w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QMenuBar*>(w)
            && w->window() == window)
            return w;
    return nullptr;
}

} // namespace

// In every window with a menu bar (the main window with its pages and with
// its menu window), a tap of Alt and a menu of the bar closed by Esc leave
// the keyboard with the control that had it (the bar walked from the
// keyboard would show nothing and take Space, Enter and Tab for its menus);
// in the main window a Space after them is that control's, and switches no
// fuel.
TEST_F(KeyboardPass, AnAltTapOrAMenuClosedWithoutAChoiceGivesTheKeyboardBack)
{
    TFormMain& main = Connected();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("drive.txt"));
    WriteContents(path, "Recording of ECU Van 1.4\r\nTIME\tRPM\tLAMBDA1\r\n1000\t850\t0.45\r\n2000\t900\t0.5\r\n");
    TFormGraficoDrt viewer(&main, *module, path);
    std::unique_ptr<QWidget> chart(CreateScopeWindow(&main, *module, QString()));
    struct Case {
        QWidget* Window;
        std::function<QWidget*()> Control;  // arranges the window, gives the control
    };
    const auto first = [](QWidget* window) { return [window] { return FirstControl(window); }; };
    const Case cases[] = {
        {&main,
         [&main] {
             main.BtnConfigClick(&main);
             QApplication::processEvents();
             auto* pages = main.FrameConfigA->findChild<QTabWidget*>(QStringLiteral("PageConfig"));
             return pages ? static_cast<QWidget*>(pages->tabBar()) : nullptr;
         }},
        {&main,
         [&main] {
             main.MenuVisualizzaMenuPrincipaleClick(nullptr);
             QApplication::processEvents();
             return static_cast<QWidget*>(main.MenuWindowConfigura);
         }},
        {main.Dashboard, first(main.Dashboard)},
        {chart.get(), first(chart.get())},
        {&viewer, first(&viewer)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.Window).toStdString());
        c.Window->show();
        auto* bar = c.Window->findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        for (const bool alt : {true, false}) {
            SCOPED_TRACE(alt ? "a tap of Alt" : "Esc in a menu");
            MakeActive(*c.Window);
            QWidget* control = c.Control();
            ASSERT_NE(control, nullptr);
            control->setFocus(Qt::TabFocusReason);
            // (A control may hand the focus to its proxy.)
            QWidget* had = c.Window->focusWidget();
            ASSERT_TRUE(had && had != bar);
            if (alt) {
                QTest::keyClick(had, Qt::Key_Alt, Qt::AltModifier);
            } else {
                QAction* title = bar->actions().value(0);
                ASSERT_TRUE(title && title->menu());
                bar->setActiveAction(title);
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_NE(menu, nullptr);
                QTest::keyClick(menu, Qt::Key_Escape);
            }
            QApplication::processEvents();
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            QWidget* now = c.Window->focusWidget();
            EXPECT_EQ(now, had) << Name(now).toStdString();
            if (c.Window == &main && now) {
                ClearLog();
                QTest::keyClick(now, Qt::Key_Space);
                EXPECT_EQ(WrittenCodes(*this).count(FuelSwitchCode), 0u);
            }
        }
        if (c.Window != &main)
            c.Window->hide();
    }
}

// ---- Pages changed by the program

namespace {

// Where a key writes nothing: a tab row, or the command that shows the
// configuration pages.
bool WritesNothing(const TFormMain& main, const QWidget* w)
{
    return qobject_cast<const QTabBar*>(w) || w == main.BtnConfig || w == main.MenuWindowConfigura;
}

} // namespace

// Whenever the program changes the page shown by itself, the focus that was
// on a control of the page left lands in view where no key writes: a tab
// row, or the Configure command; a Space there writes nothing to the unit.
// One window goes through the changes in turn, the link last dropped (a
// load or a save shows the first page as the language change does).
TEST_F(KeyboardPass, AChangeOfPageByTheProgramLeavesTheFocusWhereNothingWrites)
{
    // The checks page of the diagnosis set, the focus on its Play button.
    const auto checks = [](TFormMain& main) -> QWidget* {
        main.BtnDiagnosiClick(&main);
        auto* set = static_cast<TFrameDiagnA*>(main.DiagnosisPageSet);
        set->PageControlDiagnosi->setCurrentWidget(set->TabSheetCheck);
        return set->ButtonImagePlay;
    };
    // The changeover page by its function key, the focus on its engine
    // temperature box.
    const auto changeover = [](TFormMain& main) {
        main.BtnConfigClick(&main);
        main.findChild<QAction*>(QStringLiteral("ActionF2"))->trigger();
        return main.FrameConfigA->findChild<QWidget*>(QStringLiteral("CheckBoxTMotore"));
    };
    struct Case {
        const char* What;
        int Mode;
        std::function<QWidget*(TFormMain&)> Arrange;
        std::function<void(TFormMain&)> Change;
    };
    const Case cases[] = {
        {"reconnect on the checks, menu window", TFormMain::ToolbarMenu, checks,
         [](TFormMain& main) {
             main.BtnDisconnectClick(main.MenuDisconnect);
             main.BtnConnectClick(main.MenuConnect);
         }},
        {"toolbar mode change", TFormMain::ToolbarSide, changeover,
         [](TFormMain& main) {
             main.SetToolbarMode(TFormMain::ToolbarMenu);
             main.SetToolbarMode(TFormMain::ToolbarSide);
         }},
        {"language change", TFormMain::ToolbarMenu, changeover,
         [](TFormMain& main) {
             int language = 1;
             main.ApplyLanguage(language);
         }},
        {"reset", TFormMain::ToolbarMenu, changeover,
         [this](TFormMain& main) {
             prompt.Answers = {IDYES};
             main.BtnResetClick(main.BtnReset);
         }},
        {"firmware download", TFormMain::ToolbarMenu, changeover,
         [this](TFormMain& main) {
             prompt.FileAnswers.resize(prompt.Dialogs.size());
             prompt.FileAnswers.append(QStringLiteral(FIRMWARE_FIXTURES "/fw40.fdn"));
             main.BtnProgramClick(main.BtnProgram);
             ASSERT_FALSE(Log(SimOpDownloadFirmware).empty());
         }},
        {"link lost on the checks", TFormMain::ToolbarSide, checks,
         [this](TFormMain& main) {
             ASSERT_EQ(Sim(SimDropLink, 0), 0);
             ASSERT_TRUE(QTest::qWaitFor([&] { return main.MenuConnect->isEnabled(); }, 10000));
         }},
        {"family change", TFormMain::ToolbarMenu, changeover, [](TFormMain& main) { main.SimulateEcuFamily(1); }},
    };
    // A stopped engine lets the firmware in.
    const SimEngine stopped{SimEngineStopped, 25};
    SimData(SimSetEngine, &stopped);
    TFormMain& main = Connected();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        main.SetToolbarMode(c.Mode);
        MakeActive(main);
        QWidget* control = c.Arrange(main);
        QApplication::processEvents();
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->isVisible());
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus());
        c.Change(main);
        // The window active again once the notices of the change have gone.
        MakeActive(main);
        QWidget* focus = QApplication::focusWidget();
        if (!focus) {
            ADD_FAILURE() << "no focus";
            continue;
        }
        EXPECT_TRUE(WritesNothing(main, focus)) << Name(focus).toStdString();
        EXPECT_TRUE(focus->isVisible()) << Name(focus).toStdString();
        if (module->IsConnected()) {
            ClearLog();
            QTest::keyClick(focus, Qt::Key_Space);
            EXPECT_EQ(WrittenCodes(*this), std::set<int>{}) << Name(focus).toStdString();
        }
    }
}

// CONFIGURE and DIAGNOSIS of the menu window by the keyboard: the pages come
// in its place with the focus on their tab row, not on the hidden button.
TEST_F(KeyboardPass, TheMenuWindowsPageButtonsLeaveTheFocusOnTheTabRow)
{
    TFormMain& main = Main();
    main.resize(1024, 768);
    main.show();
    MakeActive(main);
    const std::pair<QWidget*, TPageSet*> buttons[] = {
        {main.MenuWindowDiagnosi, main.DiagnosisPageSet},
        {main.MenuWindowConfigura, main.FrameConfigA},
    };
    for (const auto& [button, set] : buttons) {
        SCOPED_TRACE(Name(button).toStdString());
        main.SetToolbarMode(TFormMain::ToolbarMenu);
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), set->TabRow()) << Name(QApplication::focusWidget()).toStdString();
    }
}

// ---- The Tab chain and the view in the smallest window

namespace {

// The page's views by its own tabs, each handed to visit with the tab row
// that starts its Tab walk.
template <class Visit>
void EveryView(QWidget* page, const QString& where, Visit& visit, QWidget* start)
{
    const auto shown = [&visit, start](QWidget*, const QString& name) { visit(name, start); };
    focusprobe::EveryInnerTab(page, where, shown);
}

} // namespace

class SmallWindowFocus : public KeyboardPass {
protected:
    // The main window at size, connected to the unit (family, sub-family).
    TFormMain& ConnectedAt(QSize size, int family, int subFamily)
    {
        EXPECT_EQ(Sim(SimSelectUnit, family, subFamily), 0);
        EXPECT_EQ(Sim(SimSetCurrentAcquisition, 100, 0), 0);
        return ConnectedAtSize(size);
    }

    template <class Visit>
    void EveryPageView(TFormMain& main, bool currentChart, Visit visit)
    {
        main.BtnConfigClick(main.BtnConfig);
        auto* config = qobject_cast<TFrameConfigA*>(main.FrameConfigA);
        QTabBar* row = config->PageConfig->tabBar();
        for (int key = 1; key <= 11; ++key) {
            if (!config->PageForFunctionKey(key))
                continue;
            main.findChild<QAction*>(QStringLiteral("ActionF%1").arg(key))->trigger();
            MakeActive(main);
            EveryView(config->PageConfig->currentWidget(), QStringLiteral("F%1").arg(key), visit, row);
        }
        if (currentChart) {
            EXPECT_NE(config->PageCorrente, nullptr);
            const SimEngine gas{SimEngineGas, 25};
            EXPECT_EQ(SimData(SimSetEngine, &gas), 0);
            EXPECT_TRUE(module->ReadPacket(1));
            main.MenuAcqCurrInjBenz->trigger();
            EXPECT_TRUE(QTest::qWaitFor([&] { return config->PageCorrente->CurrentPlotted; }, 20000));
            MakeActive(main);
            EveryView(config->PageConfig->currentWidget(), QStringLiteral("current chart"), visit, row);
        }
        main.BtnDiagnosiClick(&main);
        auto* diagnosis = main.DiagnosisPageSet->findChild<QTabWidget*>(QStringLiteral("PageControlDiagnosi"));
        for (int i = 0; i + 1 < diagnosis->count(); ++i) {
            if (!diagnosis->isTabVisible(i))
                continue;
            diagnosis->setCurrentIndex(i);
            MakeActive(main);
            EveryView(diagnosis->widget(i), diagnosis->widget(i)->objectName(), visit, diagnosis->tabBar());
        }
    }

    // Real Tab keys from the page's tab row round to it again: after each
    // key the focus shows in view; every stop is a control that acts and
    // shows a plain mark while it has the focus.
    static void WalkTabChain(const QString& where, QWidget* start)
    {
        using namespace focusprobe;
        SCOPED_TRACE(where.toStdString());
        start->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(start->hasFocus());
        const std::vector<TabStop> stops = WalkTabs(start, 300, [](QWidget* focus) {
            EXPECT_EQ(NotInView(focus), "") << Name(focus).toStdString() << " reached by Tab";
        });
        EXPECT_EQ(QApplication::focusWidget(), start) << "the walk does not come round";
        ExpectActingMarkedStops(stops);
    }

    // visit(control) for each control in the main window's shown scroll
    // boxes that Tab stops on.
    template <class Visit>
    static void EveryControlInScrollBoxes(TFormMain& main, Visit visit)
    {
        for (QScrollArea* box : main.findChildren<QScrollArea*>()) {
            if (!box->isVisible() || !box->widget())
                continue;
            for (QWidget* control : box->widget()->findChildren<QWidget*>())
                if (control->isVisible() && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus)
                    && !control->focusProxy() && control->window() == &main)
                    visit(control);
        }
    }

    // Tab rows, check boxes, buttons, radio groups, lists, fields and grids
    // were met (no page the program shows holds a slider).
    static void ExpectEveryKindMet(const std::set<std::string>& kinds)
    {
        for (const char* kind : {"TTabBar", "TZorCheckBox", "QPushButton", "TButtonImage", "TZorRadioGroup",
                                 "TZorComboBox", "QTreeWidget", "TValueEditEx", "TZorGrid"})
            EXPECT_TRUE(kinds.count(kind)) << kind << " was not met";
    }
};

// Every page's Tab chain at 652 x 492: the default unit (a family 0x40 unit
// without the current acquisition), and a 0x5C/1 unit with its current chart.
TEST_F(SmallWindowFocus, EveryPagesTabChainOfTheDefaultUnitShowsEachStopMarkedAndInView)
{
    TFormMain& main = ConnectedAt(QSize(652, 492), 0x40, 0);
    ASSERT_FALSE(HasFailure());
    EveryPageView(main, false, WalkTabChain);
}

TEST_F(SmallWindowFocus, EveryPagesTabChainOfA5C1UnitShowsEachStopMarkedAndInView)
{
    TFormMain& main = ConnectedAt(QSize(652, 492), 0x5C, 1);
    ASSERT_FALSE(HasFailure());
    EveryPageView(main, true, WalkTabChain);
}

// However a control of a page gets the focus with the page's scroll boxes
// at either end (the program's own moves, a shortcut), the boxes show it:
// every kind of control a page holds, at 652 x 492 on a 0x5C/1 unit.
TEST_F(SmallWindowFocus, EveryFocusedControlOfThePagesIsScrolledIntoView)
{
    using namespace focusprobe;
    TFormMain& main = ConnectedAt(QSize(652, 492), 0x5C, 1);
    ASSERT_FALSE(HasFailure());
    std::set<std::string> kinds;
    EveryPageView(main, true, [&](const QString& where, QWidget* row) {
        SCOPED_TRACE(where.toStdString());
        EveryControlInScrollBoxes(main, [&](QWidget* control) {
            SCOPED_TRACE(Name(control).toStdString());
            for (const bool end : {true, false})
                for (const Qt::FocusReason reason : {Qt::OtherFocusReason, Qt::ShortcutFocusReason}) {
                    row->setFocus(Qt::OtherFocusReason);
                    ScrollBoxesTo(control, end);
                    control->setFocus(reason);
                    ASSERT_TRUE(control->hasFocus());
                    EXPECT_EQ(NotInView(control), "") << (end ? "from the far end" : "from the start");
                }
            kinds.insert(control->metaObject()->className());
        });
    });
    ExpectEveryKindMet(kinds);
}

// The gas map page scrolled down to its reset button: real Tab keys reach
// the page's own tab row, which shows, as does each stop on the way.
TEST_F(SmallWindowFocus, TheMapsTabRowReachedByTabShows)
{
    using namespace focusprobe;
    TFormMain& main = ConnectedAt(QSize(652, 492), 0x40, 0);
    ASSERT_FALSE(HasFailure());
    main.BtnConfigClick(main.BtnConfig);
    main.findChild<QAction*>(QStringLiteral("ActionF4"))->trigger();
    MakeActive(main);
    auto* config = qobject_cast<TFrameConfigA*>(main.FrameConfigA);
    QPushButton* reset = config->PageMappe->ButtonGasMapReset;
    QTabBar* row = config->PageMappe->PageControlMappe->tabBar();
    ScrollBoxesTo(reset, true);
    reset->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(NotInView(reset), "");
    ASSERT_NE(NotInView(row), "") << "the row shows with the reset button";
    for (int i = 0; i < 20 && QApplication::focusWidget() != row; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(NotInView(QApplication::focusWidget()), "") << Name(QApplication::focusWidget()).toStdString();
    }
    ASSERT_EQ(QApplication::focusWidget(), row);
}

namespace {

// The scroll keys a kind of control leaves to the page's scroll box, or
// takes itself without a write and keeps the focus (lists and grids move
// their current item), each with how often it is pressed; a push button's
// arrows move the focus on (Moves). The control's other keys act on it (a
// radio group's arrows choose an item).
struct TScrollKey {
    Qt::Key Key;
    int Presses;
    bool Moves = false;
};

std::vector<TScrollKey> ScrollKeysOf(const QWidget* control)
{
    const std::vector<TScrollKey> pages = {{Qt::Key_PageDown, 2}, {Qt::Key_PageUp, 2}};
    std::vector<TScrollKey> vertical = {{Qt::Key_Down, 10}, {Qt::Key_Up, 10}, {Qt::Key_End, 1}, {Qt::Key_Home, 1}};
    vertical.insert(vertical.end(), pages.begin(), pages.end());
    if (qobject_cast<const TZorCheckBox*>(control)) {
        std::vector<TScrollKey> all = vertical;
        all.insert(all.end(), {{Qt::Key_Right, 10}, {Qt::Key_Left, 10}});
        return all;
    }
    if (qobject_cast<const QRadioButton*>(control) || qobject_cast<const TZorRadioGroup*>(control)
        || qobject_cast<const QComboBox*>(control) || qobject_cast<const QLineEdit*>(control))
        return pages;
    if (qobject_cast<const QAbstractButton*>(control))
        return {{Qt::Key_Down, 1, true}, {Qt::Key_Up, 1, true}, {Qt::Key_End, 1}, {Qt::Key_Home, 1},
                {Qt::Key_PageDown, 2}, {Qt::Key_PageUp, 2}};
    if (qobject_cast<const QTabBar*>(control) || qobject_cast<const QAbstractItemView*>(control))
        return vertical;
    if (qobject_cast<const TZorGrid*>(control))
        return {{Qt::Key_PageDown, 1}, {Qt::Key_PageUp, 1}, {Qt::Key_End, 1}, {Qt::Key_Home, 1}};
    return {};
}

const char* KeyName(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Down: return "Down";
    case Qt::Key_Up: return "Up";
    case Qt::Key_Right: return "Right";
    case Qt::Key_Left: return "Left";
    case Qt::Key_PageDown: return "Page Down";
    case Qt::Key_PageUp: return "Page Up";
    case Qt::Key_End: return "End";
    case Qt::Key_Home: return "Home";
    default: return "?";
    }
}

// Each scroll key the control leaves alone, pressed in turn with the control
// focused in view: after each press the focus is still on it, in view. The
// control's kind goes into kinds.
void ExpectScrollKeysKeepInView(QWidget* control, std::set<std::string>& kinds)
{
    using namespace focusprobe;
    const std::vector<TScrollKey> keys = ScrollKeysOf(control);
    if (keys.empty())
        return;
    SCOPED_TRACE(Name(control).toStdString());
    kinds.insert(control->metaObject()->className());
    for (const TScrollKey& key : keys) {
        control->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(control->hasFocus());
        ASSERT_EQ(NotInView(control), "");
        for (int i = 1; i <= key.Presses; ++i) {
            QTest::keyClick(control, key.Key);
            QWidget* focus = QApplication::focusWidget();
            if (!focus || (focus == control) == key.Moves || !NotInView(focus).empty()) {
                ADD_FAILURE() << KeyName(key.Key) << " " << i << ": the focus is on " << Name(focus).toStdString()
                              << ", " << (focus ? NotInView(focus) : std::string()) << " (empty: in view)";
                break;
            }
        }
    }
}

} // namespace

// The keys that scroll (the arrows, Page Up and Page Down, Home and End),
// pressed on a focused control that leaves them to its page, scroll the
// page's box no further than keeps the control in view, marked: every kind
// of control on every page at 652 x 492 (a 0x5C/1 unit with its current
// chart), in the docked toolbar column and in the menu window.
TEST_F(SmallWindowFocus, TheScrollKeysLeaveEveryFocusedControlInView)
{
    TFormMain& main = ConnectedAt(QSize(652, 492), 0x5C, 1);
    ASSERT_FALSE(HasFailure());
    std::set<std::string> kinds;
    const auto everyControl = [&](const QString& where) {
        SCOPED_TRACE(where.toStdString());
        EveryControlInScrollBoxes(main, [&kinds](QWidget* control) { ExpectScrollKeysKeepInView(control, kinds); });
    };
    EveryPageView(main, true, [&](const QString& where, QWidget*) { everyControl(where); });
    for (const int mode : {TFormMain::ToolbarSide, TFormMain::ToolbarMenu}) {
        main.SetToolbarMode(mode);
        MakeActive(main);
        everyControl(mode == TFormMain::ToolbarSide ? QStringLiteral("side column") : QStringLiteral("menu window"));
    }
    ExpectEveryKindMet(kinds);
}

// A key for a focused control that a scroll bar (or the wheel) moved out of
// view shows the control and acts on nothing; the next key acts on it. The
// check boxes, the maps' tab row, a push button, a number field and a grid
// at 652 x 492 on a 0x5C/1 unit.
TEST_F(SmallWindowFocus, AKeyForAFocusedControlOutOfViewShowsItFirstAndActsOnNothing)
{
    using namespace focusprobe;
    TFormMain& main = ConnectedAt(QSize(652, 492), 0x5C, 1);
    ASSERT_FALSE(HasFailure());
    auto* config = qobject_cast<TFrameConfigA*>(main.FrameConfigA);
    int chosen = 0;
    config->OnChooseVehicle = [&chosen](int, int&) {
        ++chosen;
        return 0;
    };
    // What the key changes on the control (a number that a key acting on it
    // changes), and the key that undoes it.
    struct Case {
        int Page;  // the function key, 0 for the diagnosis page
        const char* Control;
        Qt::Key Key;
        int Code;  // the cell the acting key writes, -1 for none
        std::function<int(QWidget*)> State;
        Qt::Key Undo;
    };
    const auto checked = [](QWidget* w) { return int(static_cast<TZorCheckBox*>(w)->isChecked()); };
    const auto row = [](QWidget* w) { return static_cast<QTabBar*>(w)->currentIndex(); };
    const Case cases[] = {
        {7, "FunzMinimoBenzina", Qt::Key_Space, 48, checked, Qt::Key_Space},
        {2, "CheckBoxTMotore", Qt::Key_Space, 163, checked, Qt::Key_Space},
        {0, "AbilitaDiagnosiIniettoriGas", Qt::Key_Space, 72, checked, Qt::Key_Space},
        {4, "CheckBoxMappaExtraInj", Qt::Key_Space, 178, checked, Qt::Key_Space},
        {4, "PageControlMappe", Qt::Key_Right, -1, row, Qt::Key_Left},
        {1, "CaricaButton", Qt::Key_Return, -1, [&chosen](QWidget*) { return chosen; }, Qt::Key_unknown},
        {2, "SogliaGiri", Qt::Key_5, -1, [](QWidget* w) { return int(static_cast<QLineEdit*>(w)->text().size()); },
         Qt::Key_Backspace},
        {4, "MappaGas", Qt::Key_Down, -1, [](QWidget* w) { return static_cast<TZorGrid*>(w)->Row(); }, Qt::Key_Up},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Control);
        if (c.Page) {
            main.BtnConfigClick(main.BtnConfig);
            main.findChild<QAction*>(QStringLiteral("ActionF%1").arg(c.Page))->trigger();
        } else {
            main.BtnDiagnosiClick(&main);
        }
        MakeActive(main);
        QWidget* control = main.findChild<QWidget*>(QLatin1String(c.Control));
        ASSERT_NE(control, nullptr);
        if (auto* tabs = qobject_cast<QTabWidget*>(control))
            control = tabs->tabBar();
        // On the extra-injections page of the strategies.
        ShowSheetOf(&main, "PageControlStratInj", control);
        if (auto* grid = qobject_cast<TZorGrid*>(control))
            grid->SetCurrent(grid->FixedCols(), grid->FixedRows());
        ASSERT_TRUE(control->isVisible());
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus());
        ASSERT_EQ(NotInView(control), "");
        // The page scrolled by its bars to an end that hides the control.
        for (const bool end : {true, false}) {
            ScrollBoxesTo(control, end);
            if (!NotInView(control).empty())
                break;
        }
        ASSERT_NE(NotInView(control), "") << "no end of the page hides it";
        const int before = c.State(control);
        ClearLog();
        QTest::keyClick(control, c.Key);
        EXPECT_EQ(c.State(control), before) << "the key acted on it out of view";
        EXPECT_EQ(WrittenCodes(*this), std::set<int>{});
        EXPECT_EQ(QApplication::focusWidget(), control);
        EXPECT_EQ(NotInView(control), "") << "not shown";
        // Shown, it takes the key.
        QTest::keyClick(control, c.Key);
        EXPECT_NE(c.State(control), before) << "the key does not act on it in view";
        if (c.Code >= 0) {
            EXPECT_EQ(WrittenCodes(*this).count(c.Code), 1u);
        }
        if (c.Undo != Qt::Key_unknown)
            QTest::keyClick(control, c.Undo);
    }
}

// The extra-injection options of the strategies page, two radio buttons the
// page sets one by one: Tab and Shift+Tab into them land on the checked one.
TEST_F(SmallWindowFocus, TabIntoThePagesRadioButtonsLandsOnTheCheckedOne)
{
    using namespace focusprobe;
    Preset(124, 0, 4);  // DoubleInjectionOptions: handled as extra injections
    TFormMain& main = ConnectedAt(QSize(1024, 768), 0x5C, 1);
    main.BtnConfigClick(&main);
    main.findChild<QAction*>(QStringLiteral("ActionF7"))->trigger();
    auto* config = qobject_cast<TFrameConfigA*>(main.FrameConfigA);
    TFrameExtraIniettate* frame = config->FrameExtraIniettate;
    ASSERT_NE(frame, nullptr);
    ShowSheetOf(&main, "PageControlStratInj", frame);
    MakeActive(main);
    QRadioButton* options[] = {frame->DIOption1_1, frame->DIOption1_2};
    ASSERT_TRUE(options[0]->isVisible());
    ASSERT_TRUE(options[0]->isEnabled());
    QWidget* before = StopBeside(options[0], true);
    QWidget* after = StopBeside(options[1], false);
    ASSERT_TRUE(before && after);
    for (const int checked : {1, 0, 1}) {
        SCOPED_TRACE(checked);
        options[checked]->setChecked(true);
        options[1 - checked]->setChecked(false);
        before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), options[checked]) << Name(QApplication::focusWidget()).toStdString();
        after->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(after, Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), options[checked]) << Name(QApplication::focusWidget()).toStdString();
        // Inside the pair the keys reach the other one too.
        QTest::keyClick(options[checked], checked ? Qt::Key_Backtab : Qt::Key_Tab, checked ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(QApplication::focusWidget(), options[1 - checked]) << Name(QApplication::focusWidget()).toStdString();
    }
}

// Whenever the program takes away the control that holds the focus (hides it
// or disables it: the link closed or lost, a family change), the focus lands
// where no key writes: a tab row or the Configure command, also when another
// window (a notice) is active meanwhile. After the reconnect a Space there
// writes nothing to the unit.
TEST_F(KeyboardPass, AControlTakenAwayByTheProgramLeavesTheFocusWhereNothingWrites)
{
    // The OBD page with its present codes listed; the row P0171 clicked.
    const auto obd = [this](const char* name) {
        return [this, name](TFormMain& main) -> QWidget* {
            main.BtnConfigClick(main.MenuWindowConfigura);
            auto* set = static_cast<TFrameConfigA*>(main.FrameConfigA);
            set->PageConfig->setCurrentWidget(set->TabOBD);
            auto* page = set->findChild<TObdPage*>();
            EXPECT_TRUE(QTest::qWaitFor([&] { return page->OBDErrorsListView->topLevelItemCount() > 0; }, 10000));
            QApplication::processEvents();
            QTreeWidget* list = page->OBDErrorsListView;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
            return set->findChild<QWidget*>(QLatin1String(name));
        };
    };
    // The vehicle page, the pulses-per-turn box of a family that has it.
    const auto pulses = [](TFormMain& main) -> QWidget* {
        main.BtnDisconnectClick(main.MenuDisconnect);
        main.SimulateEcuFamily(1);
        main.BtnConfigClick(main.MenuWindowConfigura);
        auto* set = static_cast<TFrameConfigA*>(main.FrameConfigA);
        set->PageConfig->setCurrentWidget(set->TabParametriVeicolo);
        return set->findChild<QWidget*>(QStringLiteral("RPMRuotaFonica"));
    };
    const auto disconnect = [](TFormMain& main) { main.BtnDisconnectClick(main.MenuDisconnect); };
    struct Case {
        const char* What;
        std::function<QWidget*(TFormMain&)> Arrange;
        std::function<void(TFormMain&)> Change;
        bool Inactive;
    };
    const Case cases[] = {
        {"present codes list, disconnect", obd("OBDErrorsListView"), disconnect, false},
        {"present codes list, disconnect under a notice", obd("OBDErrorsListView"), disconnect, true},
        {"export button, disconnect", obd("ButtonExport"), disconnect, false},
        {"export button, disconnect under a notice", obd("ButtonExport"), disconnect, true},
        {"present codes list, link lost", obd("OBDErrorsListView"),
         [this](TFormMain& main) {
             ASSERT_EQ(Sim(SimDropLink, 0), 0);
             ASSERT_TRUE(QTest::qWaitFor([&] { return main.MenuConnect->isEnabled(); }, 10000));
         },
         false},
        {"pulses box, family change", pulses, [](TFormMain& main) { main.SimulateEcuFamily(0); }, false},
        {"pulses box, family change under a notice", pulses, [](TFormMain& main) { main.SimulateEcuFamily(0); },
         true},
    };
    TFormMain& main = Connected();
    QWidget notice;
    notice.resize(200, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        if (!module->IsConnected())
            main.BtnConnectClick(main.MenuConnect);
        main.SetToolbarMode(TFormMain::ToolbarMenu);
        MakeActive(main);
        QWidget* control = c.Arrange(main);
        QApplication::processEvents();
        MakeActive(main);
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->isVisible());
        control->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(control->hasFocus());
        if (c.Inactive) {
            notice.show();
            MakeActive(notice);
        }
        c.Change(main);
        QApplication::processEvents();
        EXPECT_TRUE(!control->isVisible() || !control->isEnabled()) << "not taken away";
        notice.hide();
        MakeActive(main);
        const auto where = [&](const char* when) {
            QWidget* focus = QApplication::focusWidget();
            EXPECT_TRUE(focus && WritesNothing(main, focus) && focus->isVisible()) << when << ": " << Name(focus).toStdString();
        };
        where("taken away");
        if (!module->IsConnected()) {
            main.BtnConnectClick(main.MenuConnect);
            MakeActive(main);
            where("reconnected");
        }
        ClearLog();
        if (QWidget* focus = QApplication::focusWidget())
            QTest::keyClick(focus, Qt::Key_Space);
        EXPECT_EQ(WrittenCodes(*this), std::set<int>{});
    }
}
