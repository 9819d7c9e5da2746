// The Tab chain of each dialog of the program and of the file boxes Qt makes
// for it, walked by real Tab keys: every stop is a control that acts, none a
// container nor one hidden under another, and each shows plainly that it has
// the focus, also when the mouse gave it.
#include "CommandsFixture.h"
#include "FocusProbe.h"
#include "ScreenshotHelpers.h"

#include "controls/ModificaMappa.h"
#include "controls/NumericEdit.h"
#include "controls/RiferimentiMappa.h"
#include "controls/ScopeChartView.h"
#include "livedata/GraficoDrt.h"
#include "livedata/GraficoScope.h"
#include "pages/CodiciOBDSelettivi.h"
#include "pages/ObdPage.h"
#include "pages/OpenSaveConfiguration.h"
#include "pages/VehiclesTreeView.h"
#include "pages/WizardAggiornaRisorse.h"
#include "program/ProgramGlobals.h"
#include "program/ZorSkin.h"
#include "shell/AboutBox.h"
#include "shell/Deny.h"
#include "shell/DialogPrompt.h"
#include "shell/LanguageSwitch.h"
#include "shell/PageSetCalls.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <typeinfo>

namespace {

using namespace focusprobe;

// The walk of the active window's Tab chain from its focus round to it
// again; each stop reported as a failure when it is a container or shows
// its focus by no plain mark.
void WalkTabChain(QWidget* window)
{
    SCOPED_TRACE(Name(window).toStdString());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget* first = QApplication::focusWidget();
    if (!first || first->window() != window) {
        QTest::keyClick(window, Qt::Key_Tab);
        first = QApplication::focusWidget();
    }
    // A dialog opened over another whose control keeps the focus: made the
    // active window, its first stop.
    if (!first || first->window() != window) {
        QApplication::setActiveWindow(window);
        QTest::keyClick(window, Qt::Key_Tab);
        first = QApplication::focusWidget();
    }
    if (!first || first->window() != window)
        return;  // no stop at all
    const std::vector<TabStop> stops = WalkTabs(first, 60, [](QWidget*) {});
    ExpectActingMarkedStops(stops);
    // The same stops given the focus by the mouse, before any key moved it.
    window->setAttribute(Qt::WA_KeyboardFocusChange, false);
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        QWidget* stop = stops[i].Stop;
        QWidget* other = stops[i + 1].Stop;
        if (!stop || !other)
            continue;
        SCOPED_TRACE(Name(stop).toStdString());
        stop->setFocus(Qt::MouseFocusReason);
        const QImage clicked = Look(stop);
        other->setFocus(Qt::MouseFocusReason);
        EXPECT_GE(PlainlyChanged(clicked, Look(stop)), 12) << "no plain focus mark after a click";
    }
}

} // namespace

class DialogTabs : public CommandsFixture {
protected:
    // The dialog open asks for, walked while it waits (shot into the
    // screenshots with its first stop focused when named), then cancelled.
    // The dialog open asks for, walked while it waits, then what more
    // shows of it walked too; then cancelled.
    static void WalkWhileItWaits(const std::function<void()>& open,
                                 const std::function<void(QDialog&)>& more = nullptr)
    {
        QTimer::singleShot(0, [more] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no dialog";
                return;
            }
            WalkTabChain(box);
            if (more)
                more(*box);
            box->reject();
        });
        open();
    }

    // The dialog walked with each tab of its tab box shown that may be.
    static void WalkEachTab(QDialog& box)
    {
        auto* tabs = box.findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabEnabled(i)) {
                SCOPED_TRACE(tabs->tabText(i).toStdString());
                tabs->setCurrentIndex(i);
                WalkTabChain(&box);
            }
    }

    // A picture of the dialog with its first stop of the kind given focused
    // by a key.
    static void Shoot(QDialog& box, const char* kind, const QString& name)
    {
        for (QWidget* stop : box.findChildren<QWidget*>())
            if (stop->inherits(kind) && stop->isVisible() && (stop->focusPolicy() & Qt::TabFocus)) {
                stop->setFocus(Qt::TabFocusReason);
                break;
            }
        box.grab().save(ShotPath(name));
    }

    // The button of box whose caption starts with text.
    static QPushButton* ButtonOf(QDialog& box, const QString& text)
    {
        for (QPushButton* button : box.findChildren<QPushButton*>())
            if (button->text().remove(u'&').startsWith(text))
                return button;
        return nullptr;
    }

    // The dialog shown and active, its chain walked.
    static void Walk(QWidget& dialog)
    {
        dialog.show();
        dialog.activateWindow();
        QApplication::setActiveWindow(&dialog);
        WalkTabChain(&dialog);
        dialog.close();
    }
};

TEST_F(DialogTabs, EveryStopOfEachDialogActsAndShowsItsFocus)
{
    PutInBinFolder(QStringLiteral(QUILLON_DATA_FOLDER "/Vehicles.fdn"));
    Preset(182, 0, 0x0133);  // a selective OBD code
    TFormMain& main = ConnectedMain();
    {
        TFormModMappa dialog(&main);
        Walk(dialog);
    }
    {
        TFormRiferimenti dialog(&main);
        for (int i = 0; i < 12; ++i)
            dialog.AddReference(QStringLiteral("Rpm"), false, 0, 10000, 1, 1000 + 500 * i);
        dialog.Edit(0)->setFocus();
        Walk(dialog);
    }
    {
        auto* obd = main.FrameConfigA->findChild<TObdPage*>();
        ASSERT_NE(obd, nullptr);
        TFormCodiciSelettivi dialog(obd, obd->ListaErroriSelettiviOBD->topLevelItem(0), obd->TroubleCodeTexts);
        Walk(dialog);
    }
    {
        TFormConfigurationDialog dialog(&main, 0);
        Walk(dialog);
        // Its folder chooser.
        dialog.show();
        WalkWhileItWaits([&dialog] { dialog.ChooseFolder(); });
        dialog.close();
    }
    {
        std::unique_ptr<TVehiclesForm> dialog = CreateVehiclesForm(&main, 4);
        ASSERT_TRUE(dialog);
        Walk(*dialog);
    }
    {
        TWizardForm dialog(&main, QString(), QString());
        Walk(dialog);
    }
    {
        TLanguageSwitchForm dialog(&main, module->Translator, module->Skin.get());
        Walk(dialog);
    }
    {
        TFormAbout dialog(&main);
        Walk(dialog);
    }
    {
        TDenyForm dialog(&main, NoticeConnection, QStringLiteral("Connect"), 1);
        Walk(dialog);
    }
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("drive.txt"));
        WriteContents(path, "Recording of ECU Van 1.4\r\nTIME\tRPM\tLAMBDA1\r\n1000\t850\t0.45\r\n2000\t900\t0.5\r\n");
        TFormGraficoDrt dialog(&main, *module, path);
        Walk(dialog);
    }
    // The dashboard and the chart window.
    Walk(*main.Dashboard);
    {
        std::unique_ptr<QWidget> chart(CreateScopeWindow(&main, *module, QString()));
        Walk(*chart);
        // With its trace options open over the chart.
        auto* scope = qobject_cast<TFormGraficoScope*>(chart.get());
        ASSERT_NE(scope, nullptr);
        scope->show();
        scope->MenuGestioneTracceClick();
        Walk(*chart);
        // Qt's colour and print dialogs over it.
        scope->show();
        WalkWhileItWaits([scope] { scope->ChooseColour(Qt::red); },
                         [](QDialog& box) { Shoot(box, "QWellArray", QStringLiteral("dialog-tabs-colour")); });
        // The print dialog, with its options shown too (each of their tabs).
        WalkWhileItWaits([scope] { scope->ChartView->PrintFromDialog([](QPagedPaintDevice&, int) {}, nullptr); },
                         [](QDialog& box) {
                             QPushButton* options = ButtonOf(box, QStringLiteral("Options"));
                             ASSERT_NE(options, nullptr);
                             options->click();
                             WalkEachTab(box);
                             Shoot(box, "QComboBox", QStringLiteral("dialog-tabs-print"));
                             // Its printer's properties (the page, the job).
                             QPushButton* properties = ButtonOf(box, QStringLiteral("Properties"));
                             ASSERT_NE(properties, nullptr);
                             WalkWhileItWaits([properties] { properties->click(); },
                                              [](QDialog& sub) {
                                                  WalkEachTab(sub);
                                                  Shoot(sub, "QComboBox", QStringLiteral("dialog-tabs-print-properties"));
                                              });
                         });
        scope->close();
    }
    // A question of the program, its buttons walked while it waits.
    TDialogPrompt boxes;
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no question";
            return;
        }
        WalkTabChain(box);
        box->reject();
    });
    ShowMessage(QStringLiteral("Reset the gas map?"), QStringLiteral("Quillon"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    // The file boxes of the save and program commands, walked while they wait
    // (their tool buttons too: the folder's views and moves).
    for (bool save : {true, false}) {
        SCOPED_TRACE(save ? "save box" : "open box");
        QTimer::singleShot(0, [] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no file box";
                return;
            }
            WalkTabChain(box);
            box->reject();
        });
        FileDialogRequest request;
        request.Folder = ConfigurationsFolder;
        request.Filter = QStringLiteral("Configuration|*.qln");
        request.DefaultExt = QStringLiteral("qln");
        if (save)
            boxes.SaveFileName(request);
        else
            boxes.OpenFileName(request);
    }
    SetUserPrompt(&prompt);
}

// Tab and Shift+Tab into the modify dialog's operations land on the checked
// one, whichever one the keys chose in the dialog before and whichever one
// the grid checks on opening it; Enter then applies the operation shown.
TEST_F(DialogTabs, TabIntoTheModifyDialogsOperationsLandsOnTheCheckedOne)
{
    TFormMain& main = ConnectedMain();
    TFormModMappa dialog(&main);
    const auto open = [&dialog](int checked) {
        dialog.SetItemIndex(checked);
        dialog.show();
        dialog.activateWindow();
        QApplication::setActiveWindow(&dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    };
    const auto focused = [&dialog] {
        for (int i = 0; i < 3; ++i)
            if (QApplication::focusWidget() == dialog.ModeItems[i])
                return i;
        return -1;
    };
    // Fresh, Shift+Tab from OK.
    open(0);
    dialog.ButtonOK->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(dialog.ButtonOK, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), 0);
    dialog.reject();
    for (int chosen = 0; chosen < 3; ++chosen)
        for (int checked = 0; checked < 3; ++checked) {
            SCOPED_TRACE(testing::Message() << "chosen " << chosen << ", checked " << checked);
            // Tab, Down, Down chooses the third.
            open(0);
            dialog.EditValore->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(dialog.EditValore, Qt::Key_Tab);
            for (int i = 0; i < chosen; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            ASSERT_EQ(dialog.ItemIndex(), chosen);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            ASSERT_FALSE(dialog.isVisible());
            EXPECT_EQ(dialog.Mode(), chosen);

            open(checked);
            dialog.EditValore->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(dialog.EditValore, Qt::Key_Tab);
            EXPECT_EQ(focused(), checked) << "Tab";
            dialog.ButtonOK->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(dialog.ButtonOK, Qt::Key_Tab, Qt::ShiftModifier);
            EXPECT_EQ(focused(), checked) << "Shift+Tab";
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(dialog.Mode(), checked);
        }
}
