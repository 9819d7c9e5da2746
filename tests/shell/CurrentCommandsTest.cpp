// The petrol-injector current commands of the acquisition menu on the
// simulated ECU: the acquisition from the menu and the current check.
#include "CommandsFixture.h"
#include "MenuBarPicture.h"

#include "controls/ButtonImage.h"
#include "controls/ZorGroupBox.h"
#include "controls/Zorlineseries.h"
#include "ecu/ZorPacketData.h"
#include "pages/ConfigA.h"
#include "pages/ConfigCurrent.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {
constexpr int EmulationModeCode = 203;
constexpr int ResultsCode = 202;
constexpr int StatusIndex = 15;
}

class CurrentCommandsTest : public CommandsFixture {
protected:
    // The default 0x5C unit, sub-family 3 unless told.
    TFormMain& Connected(int subFamily = 3)
    {
        EXPECT_EQ(Sim(SimSelectUnit, 0x5C, subFamily), 0);
        TFormMain& main = Main();
        main.BtnConnectClick(nullptr);
        EXPECT_TRUE(module->IsConnected());
        return main;
    }
    // The engine in a mode, and the live packet that tells the fuel read.
    void Engine(int mode)
    {
        const SimEngine engine{mode, 25};
        ASSERT_EQ(SimData(SimSetEngine, const_cast<SimEngine*>(&engine)), 0);
        ASSERT_TRUE(module->ReadPacket(1));
    }
    // Shown on the page the menu opens (not just on the hidden full page).
    static bool OnChartPage(TFrameConfigA& config, QWidget* w)
    {
        return config.TabAcquisizioneCorrenteSimplified->isAncestorOf(w) &&
               w->isVisibleTo(config.TabAcquisizioneCorrenteSimplified);
    }
};

TEST_F(CurrentCommandsTest, TheMenuRefusesOnPetrolAndAcquiresOnGas)
{
    TFormMain& main = Connected();
    auto* config = qobject_cast<TFrameConfigA*>(main.FrameConfigA);
    ASSERT_TRUE(config && config->PageCorrente);
    TPageAcquisizioneCorrente& page = *config->PageCorrente;
    ASSERT_EQ(Sim(SimSetCurrentAcquisition, 100, 0), 0);

    // On petrol: refused in words, nothing sent.
    Engine(SimEnginePetrol);
    ASSERT_EQ(module->Packet(u"Benzina")->GetIntValue(), 1);
    ClearLog();
    prompt.Boxes.clear();
    main.MenuAcqCurrInjBenz->trigger();
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_EQ(prompt.Boxes[0].Text, Text(866));
    EXPECT_EQ(prompt.Boxes[0].Flags & MB_ICONMASK, MB_ICONERROR);
    EXPECT_TRUE(Log(SimOpSendCommand, 35).empty());
    EXPECT_FALSE(main.CurrentAcquisitionActive);

    // On gas: the chart page is shown with the status panel, the
    // acquisition starts and, followed by the page's own timer, the unit's
    // curve arrives.
    Engine(SimEngineGas);
    main.MenuAcqCurrInjBenz->trigger();
    EXPECT_TRUE(main.CurrentAcquisitionActive);
    EXPECT_EQ(config->PageConfig->currentWidget(), config->TabAcquisizioneCorrenteSimplified);
    EXPECT_TRUE(config->IsTabVisible(config->TabAcquisizioneCorrenteSimplified));
    const auto sent = Log(SimOpSendCommand, 35);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Row, 129);
    EXPECT_EQ(sent[0].Col, 1);
    EXPECT_TRUE(page.TimerAcquisizione->isActive());
    EXPECT_TRUE(OnChartPage(*config, page.GroupBoxStatusPanel));
    EXPECT_TRUE(OnChartPage(*config, page.ButtonAcqRunStop));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.CurrentPlotted; }, 20000));
    EXPECT_FALSE(page.ButtonAcqRunStop->Selected());
    EXPECT_TRUE(page.ButtonAcqGas->isHidden());
    const auto& curve = page.Traces[1]->Points();
    EXPECT_EQ(curve.size(), 2u + 17 * 31);
    EXPECT_GT(page.Traces[1]->MaxY(), 4.0);  // the injector's peak
    EXPECT_GT(std::count_if(curve.begin(), curve.end(), [](const QPointF& p) { return p.y() > 0.5; }), 300);
    // The page's news reached the main window's menu, and its menu bar shows it.
    EXPECT_EQ(main.MenuAcquisizione->property("ImageIndex").toInt(), 2);
    ExpectMenuBarPicture(main.menuBar(), main.MenuAcquisizione->menuAction(), mpCurrent);
}

// An acquisition the unit holds, for a reason it gives or because the
// engine stands still: the chart page shows the reason, and its run
// indicator stops the acquisition.
TEST_F(CurrentCommandsTest, AHeldAcquisitionShowsWhyAndStopsFromTheChartPage)
{
    TFormMain& main = Connected();
    auto* config = qobject_cast<TFrameConfigA*>(main.FrameConfigA);
    ASSERT_TRUE(config && config->PageCorrente);
    TPageAcquisizioneCorrente& page = *config->PageCorrente;
    struct Case {
        int Engine;
        int Forced;
        TButtonImage* Shown;
    };
    const Case cases[] = {
        {SimEngineGas, AcqRpmLow, page.ButtonAcqGiri},
        {SimEngineGas, AcqInjectionTimeLow, page.ButtonAcqInjTime},
        {SimEngineGas, AcqInitialDelay, page.ButtonAcqDelay},
        {SimEngineGas, AcqOnGas, page.ButtonAcqGas},
        {SimEngineStopped, 0, page.ButtonAcqGiri},
    };
    const TButtonImage* reasons[] = {page.ButtonAcqGiri, page.ButtonAcqInjTime, page.ButtonAcqDelay, page.ButtonAcqGas};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Shown->objectName().toStdString());
        ASSERT_EQ(Sim(SimSetCurrentAcquisition, 100, c.Forced), 0);
        Engine(c.Engine);
        main.MenuAcqCurrInjBenz->trigger();
        ASSERT_EQ(config->PageConfig->currentWidget(), config->TabAcquisizioneCorrenteSimplified);
        // Held: running, the reason lit on the page shown, nothing plotted.
        ASSERT_TRUE(QTest::qWaitFor([&] { return OnChartPage(*config, c.Shown); }, 10000));
        QTest::qWait(600);
        EXPECT_TRUE(page.ButtonAcqRunStop->Selected());
        EXPECT_EQ(page.ButtonAcqRunStop->toolTip(), Text(859));
        for (const TButtonImage* reason : reasons)
            EXPECT_EQ(OnChartPage(*config, const_cast<TButtonImage*>(reason)), reason == c.Shown)
                << reason->objectName().toStdString();
        EXPECT_FALSE(page.CurrentPlotted);
        EXPECT_EQ(Peek(ResultsCode, StatusIndex) & AcqRunning, AcqRunning);

        // Stopped from the run indicator: the unit stops, nothing is read as news.
        ClearLog();
        const size_t points = page.Traces[1]->Points().size();
        page.ButtonAcqRunStop->click();
        const auto sent = Log(SimOpSendCommand, 35);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].Row, 129);
        EXPECT_EQ(sent[0].Col, 0);
        EXPECT_EQ(Peek(ResultsCode, StatusIndex) & AcqRunning, 0);
        EXPECT_FALSE(page.ButtonAcqRunStop->Selected());
        EXPECT_EQ(page.ButtonAcqRunStop->toolTip(), Text(858));
        QTest::qWait(300);
        EXPECT_TRUE(Log(SimOpReadAtRowCol, 201).empty());
        EXPECT_EQ(page.Traces[1]->Points().size(), points);
        // A click while nothing runs sends nothing.
        ClearLog();
        page.ButtonAcqRunStop->click();
        EXPECT_TRUE(Log(SimOpSendCommand, 35).empty());
    }
}

TEST_F(CurrentCommandsTest, TheCurrentCheckSwitchesItsBitInTheUnit)
{
    TFormMain& main = Connected();
    const int before = Peek(EmulationModeCode);
    main.MenuCheckCurrInjBenz->trigger();
    EXPECT_TRUE(main.MenuCheckCurrInjBenz->isChecked());
    EXPECT_EQ(Peek(EmulationModeCode), before | 0x20);
    main.MenuCheckCurrInjBenz->trigger();
    EXPECT_FALSE(main.MenuCheckCurrInjBenz->isChecked());
    EXPECT_EQ(Peek(EmulationModeCode), before & ~0x20);
}

// A held acquisition when the link ends, by Disconnect or dropped: the
// next connection offers the menu item again and its acquisition runs to a
// curve.
TEST_F(CurrentCommandsTest, AnAcquisitionHeldWhenTheLinkEndsCanBeStartedAfterTheNextConnect)
{
    for (const bool dropped : {false, true}) {
        SCOPED_TRACE(dropped ? "dropped" : "disconnected");
        form.reset();
        TFormMain& main = Connected(4);
        auto* config = qobject_cast<TFrameConfigA*>(main.FrameConfigA);
        ASSERT_TRUE(config && config->PageCorrente);
        TPageAcquisizioneCorrente& page = *config->PageCorrente;
        ASSERT_EQ(Sim(SimSetCurrentAcquisition, 100, 0), 0);
        Engine(SimEngineStopped);
        main.MenuAcqCurrInjBenz->trigger();
        ASSERT_TRUE(main.CurrentAcquisitionActive);
        ASSERT_TRUE(QTest::qWaitFor([&] { return OnChartPage(*config, page.ButtonAcqGiri); }, 10000));

        if (dropped) {
            ASSERT_EQ(Sim(SimDropLink, 0), 0);
            ASSERT_TRUE(QTest::qWaitFor([&] { return main.MenuConnect->isEnabled(); }, 10000));
        } else {
            main.BtnDisconnectClick(main.MenuDisconnect);
        }
        EXPECT_FALSE(main.CurrentAcquisitionActive);
        ExpectMenuBarPicture(main.menuBar(), main.MenuAcquisizione->menuAction(), mpNeutral);
        EXPECT_FALSE(page.TimerAcquisizione->isActive());
        EXPECT_FALSE(page.ButtonAcqRunStop->Selected());

        main.BtnConnectClick(main.MenuConnect);
        ASSERT_TRUE(module->IsConnected());
        EXPECT_TRUE(main.MenuAcqCurrInjBenz->isVisible());
        Engine(SimEngineGas);
        main.MenuAcqCurrInjBenz->trigger();
        EXPECT_TRUE(main.CurrentAcquisitionActive);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.CurrentPlotted; }, 20000));
        EXPECT_GT(page.Traces[1]->MaxY(), 4.0);  // the injector's peak
        EXPECT_EQ(main.MenuAcquisizione->property("ImageIndex").toInt(), 2);
        // With the link the acquisition ends, and so does its picture.
        main.BtnDisconnectClick(main.MenuDisconnect);
        ExpectMenuBarPicture(main.menuBar(), main.MenuAcquisizione->menuAction(), mpNeutral);
    }
}
