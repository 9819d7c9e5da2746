// The acquisition menu's picture in the main window's menu bar on the
// simulated unit: it tells whether a recording runs, however the recording
// was started or ended.
#include "CommandsFixture.h"
#include "MenuBarPicture.h"

#include "controls/ButtonImage.h"
#include "livedata/GraficoScope.h"
#include "livedata/Recorder.h"
#include "livedata/Visualizza.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTimer>

#include <functional>

TEST_F(CommandsFixture, TheAcquisitionMenuBarItemShowsWhetherARecordingRuns)
{
    TFormMain& main = Main();
    TAcquisitionRecorder recorder(*module);
    QMenuBar* bar = main.menuBar();
    QAction* item = main.MenuAcquisizione->menuAction();
    ExpectMenuBarPicture(bar, item, mpNeutral);
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    ExpectMenuBarPicture(bar, item, mpNeutral);
    main.show();
    main.activateWindow();
    QApplication::setActiveWindow(&main);

    auto* dashboard = qobject_cast<TFormVisualizza*>(main.Dashboard);
    ASSERT_NE(dashboard, nullptr);
    // The dashboard shown, the item triggered there (its own menu bar tells
    // too), the dashboard closed.
    const auto onDashboard = [&](QAction* dashboardItem) {
        QTimer::singleShot(0, [&, dashboardItem] {
            dashboardItem->trigger();
            ExpectMenuBarPicture(dashboard->VisualizzaMenu, dashboard->MenuAcquisizione->menuAction(),
                                 module->Recording ? mpRecording : mpNeutral);
            dashboard->reject();
        });
        main.MenuWindowVisualizzaClick(main.MenuWindowVisualizza);
    };
    // The keys with the focus on a button of the window (a text field keeps
    // Ctrl+S for itself).
    const auto key = [&](Qt::Key k) {
        main.MenuWindowConfigura->setFocus();
        QTest::keyClick(main.MenuWindowConfigura, k, Qt::ControlModifier);
    };
    TFormGraficoScope* scope = nullptr;
    struct TRoad {
        const char* Name;
        std::function<void()> Start, Stop;
        bool Saves = true;
    };
    const TRoad roads[] = {
        {"menu", [&] { main.MenuStartAcquisizione->trigger(); }, [&] { main.MenuStopAcquisizione->trigger(); }},
        {"keys", [&] { key(Qt::Key_R); }, [&] { key(Qt::Key_S); }},
        {"dashboard", [&] { onDashboard(dashboard->MenuStartAcquisizione); },
         [&] { onDashboard(dashboard->Stopacquisizione1); }},
        {"chart window",
         [&] {
             main.MenuGrafico->trigger();
             scope = qobject_cast<TFormGraficoScope*>(main.ScopeWindow);
             ASSERT_NE(scope, nullptr);
             scope->ButtonRunStopClick();
         },
         [&] { scope->ButtonRunStopClick(); }, false},
    };
    int saved = 0;
    for (const TRoad& road : roads) {
        SCOPED_TRACE(road.Name);
        prompt.Dialogs.clear();
        prompt.FileAnswers = {QDir(AcquisitionsFolder).filePath(QStringLiteral("picture%1.lxm").arg(++saved))};
        road.Start();
        ASSERT_TRUE(module->Recording);
        ExpectMenuBarPicture(bar, item, mpRecording);
        road.Stop();
        ASSERT_FALSE(module->Recording);
        // The save question comes after the stop; but not from the chart window.
        if (road.Saves) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.Unsaved(); }, 5000));
        }
        ExpectMenuBarPicture(bar, item, mpNeutral);
    }
    if (scope)
        scope->close();
}
