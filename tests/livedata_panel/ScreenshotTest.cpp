// Pictures of the live-data panel (docked and undocked) and the dashboard
// with the simulated engine running, under a real X server, for a look:
// <bin>/screenshots/livedata-panel.png, livedata-undocked.png, dashboard.png,
// and the panel and the dashboard in Italian (-it).
#include "LiveFixture.h"

#include "controls/ZorLabel.h"
#include "livedata/ConnectPanel.h"
#include "livedata/RealTimeForm.h"
#include "program/Translator.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QLabel>
#include <QTest>

TEST_F(LiveFixture, PanelAndDashboardWithTheEngineRunning)
{
    const QString folder = BuildBinFolder() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    TSerialDataModule& dm = Connected(true);
    MakeViews();
    frame->SetEcuFamily(dm.FamilyCode);
    frame->TempBenz->show();
    frame->PressioneBenzina->show();  // as the main window shows it for a unit with the sensor
    frame->PanelConnect->setText(QStringLiteral("(FW:Type B; HW:TernB)"));
    frame->PanelCarburante->setText(dm.Translator->GetString(304));
    frame->PanelConfigurazione->setText(dm.Translator->GetString(305) + QStringLiteral(" Demo"));
    frame->PanelFirmware->setText(dm.Translator->GetString(306) + QLatin1Char(' ') + dm.FirmwareText);
    mainForm->OnMessage = [this](unsigned message, WPARAM, LPARAM code) {
        if (message == WM_DATAMODULE_STATUS)
            frame->StatusChanged(int(code));
    };
    dm.NotifyWindow = mainForm.get();
    // The engine warms up and changes over to gas.
    for (int i = 0; i < 2400; ++i)
        dm.TimerRefreshTimer();
    frame->StatusChanged(dsFuel);
    mainForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainForm.get()));
    QApplication::processEvents();
    EXPECT_TRUE(frame->grab().toImage().save(folder + QStringLiteral("/livedata-panel.png")));

    frame->UndockButtonClick();
    ASSERT_NE(RealTimeUndockedForm, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(RealTimeUndockedForm));
    for (int i = 0; i < 10; ++i)
        dm.TimerRefreshTimer();
    QApplication::processEvents();
    EXPECT_TRUE(RealTimeUndockedForm->grab().toImage().save(folder + QStringLiteral("/livedata-undocked.png")));
    RealTimeUndockedForm->close();
    QApplication::processEvents();

    dashboard->setWindowTitle(QStringLiteral("Dashboard"));
    dashboard->PrepareShow();
    dashboard->show();
    dm.NotifyWindow = dashboard.get();
    for (int i = 0; i < 40; ++i)
        dm.TimerRefreshTimer();
    dashboard->UpdateFuelSwitch(false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dashboard.get()));
    QApplication::processEvents();
    EXPECT_TRUE(dashboard->grab().toImage().save(folder + QStringLiteral("/dashboard.png")));

    // The same in Italian, whose captions are longer.
    dm.Translator->SetLanguage(1);
    frame->ApplyTexts();
    dashboard->ApplyTexts();
    QApplication::processEvents();
    EXPECT_TRUE(frame->grab().toImage().save(folder + QStringLiteral("/livedata-panel-it.png")));
    EXPECT_TRUE(dashboard->grab().toImage().save(folder + QStringLiteral("/dashboard-it.png")));
    dashboard->hide();
}
