// Connecting to an initialised unit, showing the pages and turning the
// mouse wheel over a control that does not have the focus, a focused list or
// a tab row write nothing to it, and what the windows show after a connect
// does not depend on where the focus has been.
#include "CommandsFixture.h"

#include "controls/DrawGrid.h"
#include "controls/PageControl.h"
#include "controls/ZorCheckBox.h"
#include "controls/ZorComboBox.h"
#include "pages/ConfigA.h"
#include "pages/DiagnosiA.h"
#include "shell/Deny.h"
#include "support/WheelTurn.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <map>

namespace {

// Every page of a page set in turn, nested pages included.
void ShowEveryPage(QWidget* set)
{
    for (QTabWidget* pages : set->findChildren<QTabWidget*>())
        for (int i = 0; i < pages->count(); ++i)
            if (pages->isTabVisible(i)) {
                pages->setCurrentIndex(i);
                QApplication::processEvents();
            }
}

QAction* FunctionKey(TFormMain& main, int n)
{
    return main.findChild<QAction*>(QStringLiteral("ActionF%1").arg(n));
}

// The unit's memory changed by the program: its writes that reached the
// unit, and its commits.
std::vector<SimCallRecord> UnitChanges(TSimAccess& sim)
{
    std::vector<SimCallRecord> out;
    for (const SimCallRecord& r : sim.Log())
        if (r.Linked == 1 && ((r.Op >= SimOpWriteArray && r.Op <= SimOpWriteAtAddress)
                              || (r.Op == SimOpSendCommand && r.Descriptor == 18)))
            out.push_back(r);
    return out;
}

std::string Describe(const std::vector<SimCallRecord>& records)
{
    std::string text;
    for (const SimCallRecord& r : records)
        text += "op " + std::to_string(r.Op) + " descriptor " + std::to_string(r.Descriptor) + " row "
                + std::to_string(r.Row) + " col " + std::to_string(r.Col) + " value " + std::to_string(r.Value) + "\n";
    return text;
}

// What the windows show that the data module's messages decide: which pages
// and rows are there, the lists' items and choices, the menus.
std::map<QString, QString> Shown(TFormMain& main)
{
    std::map<QString, QString> shown;
    auto path = [](const QObject* o) {
        QString name;
        for (; o; o = o->parent())
            name.prepend(o->objectName() + u'/');
        return name;
    };
    for (QWidget* set : {static_cast<QWidget*>(main.FrameConfigA), static_cast<QWidget*>(main.RealTimeFrame),
                         static_cast<QWidget*>(main.DiagnosisPageSet)}) {
        for (QTabWidget* pages : set->findChildren<QTabWidget*>())
            for (int i = 0; i < pages->count(); ++i)
                shown[path(pages) + QString::number(i)] = pages->isTabVisible(i) ? QStringLiteral("tab") : QStringLiteral("no tab");
        for (TZorComboBox* combo : set->findChildren<TZorComboBox*>())
            shown[path(combo)] = QStringLiteral("%1 items, %2").arg(combo->count()).arg(combo->currentText());
    }
    for (QWidget* w : main.RealTimeFrame->findChildren<QWidget*>())
        if (!w->objectName().isEmpty())
            shown[path(w) + QStringLiteral("hidden")] = w->isHidden() ? QStringLiteral("yes") : QStringLiteral("no");
    for (QMenu* menu : main.menuBar()->findChildren<QMenu*>())
        for (QAction* item : menu->actions())
            if (!item->objectName().isEmpty())
                shown[path(item)] = QStringLiteral("visible %1 enabled %2 checked %3")
                                        .arg(item->isVisible())
                                        .arg(item->isEnabled())
                                        .arg(item->isChecked());
    return shown;
}

// The window shown and active, as a window manager keeps it once clicked.
void ShowActive(TFormMain& main)
{
    main.show();
    main.activateWindow();
    QApplication::setActiveWindow(&main);
}

// The controls of a page that the installer sets: lists, check boxes, radio
// buttons, sliders, number fields, grids.
bool IsSetting(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractButton*>(w)
           || qobject_cast<const QGroupBox*>(w) || qobject_cast<const QSlider*>(w)
           || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QLineEdit*>(w)
           || dynamic_cast<const TCustomDrawGrid*>(w);
}

// The nearest ancestor of w of the kind T.
template <class T>
T* Enclosing(QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* t = qobject_cast<T*>(p))
            return t;
    return nullptr;
}

// What the settings of a page show (a read-only field shows what the unit
// reports as it comes).
QStringList Settings(QWidget* page)
{
    QStringList shown;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        QString value;
        if (auto* list = qobject_cast<QComboBox*>(w))
            value = QString::number(list->currentIndex());
        else if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isCheckable())
            value = QString::number(button->isChecked());
        else if (auto* slider = qobject_cast<QSlider*>(w))
            value = QString::number(slider->value());
        else if (auto* field = qobject_cast<QLineEdit*>(w); field && !field->isReadOnly())
            value = field->text();
        else
            continue;
        shown << w->objectName() + u'=' + value;
    }
    return shown;
}

} // namespace

// A unit of every family and sub-family with every cylinder count it takes,
// as a program just started finds it: the window clicked (active, as a
// window manager keeps it), connect, every page of F1-F10, the diagnosis
// pages, disconnect. Nothing reached the unit; the cylinder list shows its
// count, and no item for a count it does not offer (the family 0x40 unit
// with 6 or 8), also after the language is applied again and F1 rebuilds the
// list. The family 0x40 unit holds a phonic-wheel bit that it does not
// support.
TEST_F(CommandsFixture, ConnectingAndShowingEveryPageLeavesAnInitialisedUnitAsItWas)
{
    struct Unit {
        int Family;
        int SubFamily;
        std::vector<int> List;  // the counts its list offers
        std::vector<int> Cylinders;
    };
    const std::vector<int> shortList = {3, 4};
    const std::vector<int> longList = {3, 4, 5, 6, 8};
    const Unit units[] = {{0x40, 1, shortList, {3, 4, 6, 8}}, {0x5C, 1, longList, longList},
                          {0x5C, 2, longList, longList},      {0x5C, 3, shortList, shortList},
                          {0x5C, 4, shortList, shortList}};
    for (const Unit& unit : units)
        for (int cylinders : unit.Cylinders) {
            SCOPED_TRACE(testing::Message() << std::hex << unit.Family << " sub " << unit.SubFamily << std::dec << ", "
                                            << cylinders << " cylinders");
            form.reset();
            ASSERT_EQ(Sim(SimSelectUnit, unit.Family, unit.SubFamily), 0);
            Preset(4, 0, cylinders);
            Preset(57, 0, unit.Family == 0x40 ? 0x80 : 0);  // RPMRuotaFonica
            TFormMain& main = Main();
            ShowActive(main);
            ClearLog();
            main.BtnConnectClick(main.MenuConnect);
            ASSERT_TRUE(module->IsConnected());
            auto* list = main.FrameConfigA->findChild<TZorComboBox*>(QStringLiteral("NumeroCilindri"));
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->count(), int(unit.List.size()));
            const auto held = std::find(unit.List.begin(), unit.List.end(), cylinders);
            const int shown = held == unit.List.end() ? -1 : int(held - unit.List.begin());
            EXPECT_EQ(list->currentIndex(), shown);
            // The language applied again refills the lists; F1 rebuilds this one.
            int language = module->Translator->LanguageIndex;
            main.ApplyLanguage(language);
            FunctionKey(main, 1)->trigger();
            QApplication::processEvents();
            EXPECT_EQ(list->count(), int(unit.List.size()));
            EXPECT_EQ(list->currentIndex(), shown);
            for (int key = 1; key <= 10; ++key) {
                FunctionKey(main, key)->trigger();
                QApplication::processEvents();
            }
            ShowEveryPage(main.FrameConfigA);
            main.BtnDiagnosiClick(main.BtnDiagnosi);
            ShowEveryPage(main.DiagnosisPageSet);
            main.BtnConfigClick(main.BtnConfig);
            EXPECT_EQ(list->currentIndex(), shown);
            main.BtnDisconnectClick(main.MenuDisconnect);
            EXPECT_EQ(Peek(4), cylinders);
            const std::vector<SimCallRecord> changes = UnitChanges(*this);
            EXPECT_TRUE(changes.empty()) << Describe(changes);
        }
}

// The same connect with the window active, never activated, and after the
// window on record (a notice) was destroyed while another program was
// active: the same pages, lists, menus and live-data rows.
TEST_F(CommandsFixture, WhatAConnectShowsDoesNotDependOnWhereTheFocusHasBeen)
{
    enum Focus { Active, NeverActivated, NoticeDestroyed };
    for (const auto& [family, subFamily] : {std::pair{0x40, 1}, std::pair{0x5C, 1}, std::pair{0x5C, 3}}) {
        SCOPED_TRACE(testing::Message() << std::hex << family << " sub " << subFamily);
        std::map<QString, QString> active;
        for (Focus focus : {Active, NeverActivated, NoticeDestroyed}) {
            SCOPED_TRACE(focus);
            form.reset();
            ASSERT_EQ(Sim(SimSelectUnit, family, subFamily), 0);
            Preset(4, 0, subFamily == 1 ? 6 : 3);
            Preset(12, 0, 0);  // SondaLambda1 (and 2): no probe
            TFormMain& main = BuildMain();
            if (focus == Active) {
                NoteWindowActivated(&main);
            } else {
                NoteWindowActivated(nullptr);
                if (focus == NoticeDestroyed) {
                    // The notice records itself as it shows; the program is
                    // in the background when it goes.
                    auto notice = std::make_unique<TDenyForm>(&main, NoticeConnection, QString(), 1);
                    notice->show();
                    notice.reset();
                }
            }
            main.BtnConnectClick(nullptr);
            ASSERT_TRUE(module->IsConnected());
            const std::map<QString, QString> shown = Shown(main);
            main.BtnDisconnectClick(nullptr);
            if (focus == Active) {
                active = shown;
                continue;
            }
            for (const auto& [what, state] : active) {
                const auto it = shown.find(what);
                EXPECT_TRUE(it != shown.end() && it->second == state)
                    << what.toStdString() << ": " << state.toStdString() << " when active, "
                    << (it == shown.end() ? std::string("nothing") : it->second.toStdString());
            }
        }
    }
}

// Every setting of every page of F1-F10 and of the diagnosis pages, each in
// turn without the focus, under a wheel turn down and up in a window small
// enough for the pages to scroll: no page shows another value, nothing
// reaches the unit, and the turn scrolls the page (the vehicle page's
// ignition list).
TEST_F(CommandsFixture, TheWheelOverASettingWithoutTheFocusScrollsThePageAndChangesNothing)
{
    for (const auto& [family, subFamily] : {std::pair{0x40, 1}, std::pair{0x5C, 1}}) {
        SCOPED_TRACE(testing::Message() << std::hex << family << " sub " << subFamily);
        form.reset();
        ASSERT_EQ(Sim(SimSelectUnit, family, subFamily), 0);
        TFormMain& main = Main();
        ShowActive(main);
        main.resize(800, 600);
        QTest::qWait(50);
        ASSERT_EQ(main.size(), QSize(800, 600));
        main.BtnConnectClick(main.MenuConnect);
        ASSERT_TRUE(module->IsConnected());
        ClearLog();

        main.BtnConfigClick(main.BtnConfig);
        auto& config = *qobject_cast<TFrameConfigA*>(main.FrameConfigA);
        config.PageConfig->setCurrentWidget(config.TabParametriVeicolo);
        QTest::qWait(50);
        auto* box = Enclosing<QScrollArea>(config.Accensione);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(config.Accensione->isEnabled());
        ASSERT_GT(box->verticalScrollBar()->maximum(), 0) << box->size().width() << "x" << box->size().height() << " "
                                                          << box->widget()->minimumSize().width() << "x"
                                                          << box->widget()->minimumSize().height();
        box->verticalScrollBar()->setValue(0);
        const int ignition = config.Accensione->currentIndex();
        TurnWheel(config.Accensione, -1);
        EXPECT_GT(box->verticalScrollBar()->value(), 0);
        EXPECT_EQ(config.Accensione->currentIndex(), ignition);
        EXPECT_FALSE(config.Accensione->hasFocus());
        EXPECT_TRUE(UnitChanges(*this).empty()) << Describe(UnitChanges(*this));
        ClearLog();

        int turned = 0;
        const std::function<void(QTabWidget*, const QString&)> everyPage = [&](QTabWidget* pages, const QString& set) {
            for (int i = 0; i < pages->count(); ++i) {
                if (!pages->isTabVisible(i) || !pages->isTabEnabled(i) || pages->widget(i)->objectName() == u"TabEsci")
                    continue;
                pages->setCurrentIndex(i);
                QApplication::processEvents();
                QWidget* page = pages->widget(i);
                const QString where = set + u'/' + pages->tabText(i);
                for (QWidget* w : page->findChildren<QWidget*>()) {
                    if (!w->isVisible() || !w->isEnabled() || !IsSetting(w))
                        continue;
                    if (w->hasFocus())
                        w->clearFocus();
                    const QStringList before = Settings(page);
                    TurnWheel(w, -1);
                    TurnWheel(w, 1);
                    ++turned;
                    const std::vector<SimCallRecord> changes = UnitChanges(*this);
                    ASSERT_EQ(Settings(page), before) << where.toStdString() << ", " << w->objectName().toStdString();
                    ASSERT_TRUE(changes.empty())
                        << where.toStdString() << ", " << w->objectName().toStdString() << ":\n" << Describe(changes);
                }
                for (QTabWidget* inner : page->findChildren<QTabWidget*>())
                    if (Enclosing<QTabWidget>(inner) == pages)
                        everyPage(inner, where);
            }
        };
        for (int key = 1; key <= 10; ++key) {
            FunctionKey(main, key)->trigger();
            QApplication::processEvents();
        }
        everyPage(config.PageConfig, QStringLiteral("configuration"));
        main.BtnDiagnosiClick(main.BtnDiagnosi);
        everyPage(qobject_cast<TFrameDiagnA*>(main.DiagnosisPageSet)->PageControlDiagnosi,
                  QStringLiteral("diagnosis"));
        EXPECT_GT(turned, 0);
        main.BtnConfigClick(main.BtnConfig);
        main.BtnDisconnectClick(main.MenuDisconnect);
    }
}

namespace {

// The main window, shown and active, of a unit of family 0x5C, sub-family 1,
// with six cylinders.
class SixCylinderUnit : public CommandsFixture {
protected:
    TFormMain& ShownMain()
    {
        EXPECT_EQ(Sim(SimSelectUnit, 0x5C, 1), 0);
        Preset(4, 0, 6);
        TFormMain& main = Main();
        ShowActive(main);
        return main;
    }
};

} // namespace

// Over every tab row of every page of F1-F10 and of the diagnosis pages,
// with the focus or without, wheel notches down and up leave every page as
// it was shown (no hidden page: none behind F10's row, nor the analogue
// channels behind the diagnosis row). A list with the focus, the injectors
// page's phase offset, leaves the turn to the page, also when showing the
// page again gives it the focus back. Nothing reaches the unit.
TEST_F(SixCylinderUnit, TheWheelOverTabRowsAndFocusedListsChangesNoPageAndNoValue)
{
    TFormMain& main = ShownMain();
    main.resize(800, 600);
    QTest::qWait(50);
    main.BtnConnectClick(main.MenuConnect);
    ASSERT_TRUE(module->IsConnected());
    main.BtnConfigClick(main.BtnConfig);
    auto& config = *qobject_cast<TFrameConfigA*>(main.FrameConfigA);
    auto& diagnosis = *qobject_cast<TFrameDiagnA*>(main.DiagnosisPageSet);
    ClearLog();

    // The page of each visible tab row, by the row.
    const auto pagesShown = [](QWidget* set) {
        std::map<QTabBar*, int> pages;
        for (QTabBar* row : set->findChildren<QTabBar*>())
            if (row->isVisible())
                pages[row] = row->currentIndex();
        return pages;
    };
    int rows = 0;
    const auto turnOverEveryRow = [&](QWidget* set, const QString& where) {
        const std::map<QTabBar*, int> before = pagesShown(set);
        for (const auto& entry : before) {
            QTabBar* row = entry.first;
            ++rows;
            for (const bool focused : {false, true}) {
                if (focused)
                    row->setFocus();
                else if (row->hasFocus())
                    row->clearFocus();
                TurnWheel(row, -1);
                TurnWheel(row, -1);
                TurnWheel(row, 1);
                ASSERT_EQ(pagesShown(set), before) << where.toStdString() << ", the row of "
                                                   << row->parentWidget()->objectName().toStdString()
                                                   << (focused ? " with the focus" : "");
            }
            row->clearFocus();
        }
    };
    for (int key = 1; key <= 10; ++key) {
        FunctionKey(main, key)->trigger();
        QApplication::processEvents();
        turnOverEveryRow(&config, QStringLiteral("F%1").arg(key));
    }
    main.BtnDiagnosiClick(main.BtnDiagnosi);
    turnOverEveryRow(&diagnosis, QStringLiteral("diagnosis"));
    diagnosis.PageControlDiagnosi->setCurrentWidget(diagnosis.TabSheetCheck);
    QApplication::processEvents();
    turnOverEveryRow(&diagnosis, QStringLiteral("diagnosis checks"));
    EXPECT_GT(rows, 10);
    EXPECT_TRUE(UnitChanges(*this).empty()) << Describe(UnitChanges(*this));

    main.BtnConfigClick(main.BtnConfig);
    FunctionKey(main, 10)->trigger();
    QApplication::processEvents();
    auto* phase = config.findChild<TZorComboBox*>(QStringLiteral("SfasamentoInjComboBox"));
    ASSERT_NE(phase, nullptr);
    ASSERT_TRUE(phase->isVisible());
    ShowActive(main);
    phase->setFocus();
    // Another page and back: the list has the focus again.
    FunctionKey(main, 1)->trigger();
    QApplication::processEvents();
    FunctionKey(main, 10)->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(phase->hasFocus());
    const int offset = phase->currentIndex();
    ClearLog();
    // Down from the first item, up from any other.
    TurnWheel(phase, offset == 0 ? -1 : 1);
    EXPECT_EQ(phase->currentIndex(), offset);
    EXPECT_TRUE(UnitChanges(*this).empty()) << Describe(UnitChanges(*this));
    main.BtnDisconnectClick(main.MenuDisconnect);
}

// Injector boxes of the diagnosis checks unticked while no unit was
// connected show, once one is, what it does: every injector of its cylinder
// count driven. Nothing is sent for them.
TEST_F(SixCylinderUnit, ConnectingShowsTheInjectorsTheUnitDrives)
{
    TFormMain& main = ShownMain();
    main.BtnDiagnosiClick(main.BtnDiagnosi);
    auto& diagnosis = *qobject_cast<TFrameDiagnA*>(main.DiagnosisPageSet);
    diagnosis.PageControlDiagnosi->setCurrentWidget(diagnosis.TabSheetCheck);
    QApplication::processEvents();
    diagnosis.ZorCheckBoxInj[1]->click();
    ASSERT_FALSE(diagnosis.ZorCheckBoxInj[1]->isChecked());
    ClearLog();
    main.BtnConnectClick(main.MenuConnect);
    ASSERT_TRUE(module->IsConnected());
    ASSERT_EQ(diagnosis.PageControlDiagnosi->currentWidget(), diagnosis.TabSheetCheck);
    std::vector<bool> ticks;
    for (const TZorCheckBox* box : diagnosis.ZorCheckBoxInj)
        ticks.push_back(box->isChecked());
    EXPECT_EQ(ticks, std::vector<bool>({true, true, true, true, true, true, false, false}));
    EXPECT_FALSE(diagnosis.InjectorTestChanged);
    EXPECT_TRUE(Log(SimOpSendCommand, 35).empty());
    main.BtnDisconnectClick(main.MenuDisconnect);
}
