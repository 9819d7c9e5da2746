// Connecting to an initialised unit and showing the pages write nothing to
// it, and what the windows show after a connect does not depend on where
// the focus has been.
#include "CommandsFixture.h"

#include "controls/ZorComboBox.h"
#include "shell/Deny.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>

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

} // namespace

// A unit of every family and sub-family with every cylinder count it takes,
// as a program just started finds it: the window clicked (active, as a
// window manager keeps it), connect, every page of F1-F10, the diagnosis
// pages, disconnect. Nothing reached the unit; the cylinder list shows its
// count. The family 0x40 unit holds a phonic-wheel bit that it does not
// support.
TEST_F(CommandsFixture, ConnectingAndShowingEveryPageLeavesAnInitialisedUnitAsItWas)
{
    struct Unit {
        int Family;
        int SubFamily;
        std::vector<int> Cylinders;
    };
    const std::vector<int> shortList = {3, 4};
    const std::vector<int> longList = {3, 4, 5, 6, 8};
    const Unit units[] = {{0x40, 1, shortList}, {0x5C, 1, longList}, {0x5C, 2, longList},
                          {0x5C, 3, shortList}, {0x5C, 4, shortList}};
    for (const Unit& unit : units)
        for (int cylinders : unit.Cylinders) {
            SCOPED_TRACE(testing::Message() << std::hex << unit.Family << " sub " << unit.SubFamily << std::dec << ", "
                                            << cylinders << " cylinders");
            form.reset();
            ASSERT_EQ(Sim(SimSelectUnit, unit.Family, unit.SubFamily), 0);
            Preset(4, 0, cylinders);
            Preset(57, 0, unit.Family == 0x40 ? 0x80 : 0);  // RPMRuotaFonica
            TFormMain& main = Main();
            main.show();
            main.activateWindow();
            QApplication::setActiveWindow(&main);
            ClearLog();
            main.BtnConnectClick(main.MenuConnect);
            ASSERT_TRUE(module->IsConnected());
            auto* list = main.FrameConfigA->findChild<TZorComboBox*>(QStringLiteral("NumeroCilindri"));
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->count(), int(unit.Cylinders.size()));
            EXPECT_EQ(list->currentIndex(), int(std::find(longList.begin(), longList.end(), cylinders) - longList.begin()));
            for (int key = 1; key <= 10; ++key) {
                FunctionKey(main, key)->trigger();
                QApplication::processEvents();
            }
            ShowEveryPage(main.FrameConfigA);
            main.BtnDiagnosiClick(main.BtnDiagnosi);
            ShowEveryPage(main.DiagnosisPageSet);
            main.BtnConfigClick(main.BtnConfig);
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
