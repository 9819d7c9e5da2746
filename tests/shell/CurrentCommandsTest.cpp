// The petrol-injector current commands of the acquisition menu on the
// simulated ECU: the acquisition from the menu and the current check.
#include "CommandsFixture.h"

#include "controls/ButtonImage.h"
#include "controls/Zorlineseries.h"
#include "ecu/ZorPacketData.h"
#include "pages/ConfigA.h"
#include "pages/ConfigCurrent.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

namespace {
constexpr int EmulationModeCode = 203;
}

class CurrentCommandsTest : public CommandsFixture {
protected:
    TFormMain& Connected()
    {
        EXPECT_EQ(Sim(SimSelectUnit, 0x5C, 1), 0);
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
};

TEST_F(CurrentCommandsTest, TheMenuStartsAnAcquisitionOnlyOffPetrol)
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

    // On gas: the chart page is shown and the acquisition starts; the unit
    // waits for petrol and says so.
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
    page.TimerAcquisizioneTimer();
    EXPECT_FALSE(page.ButtonAcqGas->isHidden());
    EXPECT_TRUE(page.ButtonAcqRunStop->Selected());

    Engine(SimEnginePetrol);
    for (int i = 0; i < 40 && !page.CurrentPlotted; ++i)
        page.TimerAcquisizioneTimer();
    ASSERT_TRUE(page.CurrentPlotted);
    EXPECT_EQ(page.Traces[1]->Points().size(), 2u + 17 * 31);
    // The page's news reached the main window's menu.
    EXPECT_EQ(main.MenuAcquisizione->property("ImageIndex").toInt(), 2);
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
