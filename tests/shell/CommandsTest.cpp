// The main window's commands against the simulated ECU: connect and
// disconnect, the status, progress and action messages, the configuration
// files with their preview, the function keys, the offline family
// simulation and the language chooser.
#include "CommandsFixture.h"

#include "controls/PageSet.h"
#include "datamodule/SerialNumber.h"
#include "ecu/ZorVector.h"
#include "program/ProgramGlobals.h"
#include "program/Translator.h"
#include "shell/BalloonHint.h"
#include "shell/LanguageSwitch.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

// ---- Connect and disconnect

TEST_F(CommandsFixture, AFreshUnitGetsASerialNumberAndTheBrandsDefaultsCommittedOnce)
{
    MakeFresh();
    TFormMain& main = Main();
    main.BtnConnectClick(main.MenuConnect);
    ASSERT_TRUE(module->IsConnected());
    EXPECT_FALSE(main.Busy);
    // 20 new characters of the generator's alphabet, in the unit too.
    const QString serial = module->SerialNumberText;
    ASSERT_EQ(serial.size(), SerialNumberLength);
    EXPECT_FALSE(serial.startsWith(QStringLiteral("SerialNum")));
    for (QChar c : serial)
        EXPECT_TRUE(QByteArray(SerialNumberAlphabet).contains(char(c.unicode())));
    EXPECT_EQ(Peek(0, 0), serial[0].unicode());
    EXPECT_EQ(Commits(), 1);
    // Family 0x40: four cylinders.
    EXPECT_EQ(module->Number(u"NumeroCilindri")->GetIntValue(), 1);
    EXPECT_TRUE(main.MenuZORTERNB->isChecked());
    EXPECT_TRUE(main.MenuStartAcquisizione->isEnabled());
    EXPECT_TRUE(prompt.Boxes.empty());
    // Connecting again only shows the notice.
    ClearLog();
    main.BtnConnectClick(main.MenuConnect);
    EXPECT_TRUE(Log(SimOpIdentify).empty());
}

TEST_F(CommandsFixture, AnInitialisedUnitWithoutSerialKeepsTheFirstNineCharacters)
{
    const QByteArray placeholder("SerialNumberNotInEcu");
    for (int i = 0; i < placeholder.size(); ++i)
        Preset(0, i, placeholder[i]);
    TFormMain& main = Main();
    main.BtnConnectClick(nullptr);
    EXPECT_TRUE(module->SerialNumberText.startsWith(QStringLiteral("SerialNum")));
    EXPECT_NE(module->SerialNumberText, QLatin1String(SerialNumberPlaceholder));
    EXPECT_EQ(Commits(), 0);
}

TEST_F(CommandsFixture, AFreshQuillonAUnitGetsEightCylinders)
{
    ASSERT_EQ(Sim(SimSelectUnit, 0x5C, 1), 0);
    MakeFresh();
    TFormMain& main = Main();
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    EXPECT_EQ(module->Vector(u"SequenzaGas")->ArrayDimension(), 8);
    EXPECT_EQ(module->Number(u"NumeroCilindri")->GetIntValue(), 4);
    EXPECT_TRUE(main.MenuQuillonA->isChecked());
    EXPECT_FALSE(main.MenuZORTERNB->isChecked());
}

TEST_F(CommandsFixture, AnInitialisedUnitIsReadWholeWithTheProgressShown)
{
    TFormMain& main = Main();
    auto* bar = main.RealTimeFrame->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
    std::vector<int> positions;
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) { positions.push_back(v); });
    bool shownDuringRead = false;
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) { shownDuringRead |= v > 0 && !bar->isHidden(); });
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    EXPECT_EQ(Commits(), 0);
    EXPECT_TRUE(shownDuringRead);
    ASSERT_FALSE(positions.empty());
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end() - 1));
    EXPECT_GE(*std::max_element(positions.begin(), positions.end()), 90);
    // The end restores the panels.
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(Label(main.RealTimeFrame, "PanelConnect")->isHidden());
    EXPECT_EQ(Label(main.RealTimeFrame, "PanelFirmware")->text(), main.StatusTexts[3] + u' ' + module->FirmwareText);
    EXPECT_EQ(module->ZorRegistryData.GetIntegerValue(QStringLiteral("ComPort")),
              module->ZorConnection.Protocol()->GetComPort());
}

TEST_F(CommandsFixture, EveryRefusedResultIsAnsweredInWords)
{
    struct Case {
        const char* What;
        std::function<void()> Arrange;
        int Text;
        int Icon;
        bool Connected;
    };
    const Case cases[] = {
        {"identification", [this] { Fail(SimOpIdentify, 1, 1, 0); }, 308, MB_ICONERROR, false},
        {"boot mode", [this] {
             SimProfile p{};
             SimData(SimGetProfile, &p);
             p.BootMode = 1;
             SimData(SimSetProfile, &p);
         }, 309, MB_ICONERROR, false},
        {"family", [this] { Sim(SimSelectUnit, 0x41, 1); }, 310, MB_ICONERROR, false},
        {"too old", [this] { Preset(64, 0, 0xFFFF); }, 313, MB_ICONERROR, false},
        {"warning", [this] { Preset(65, 0, 0xFFFF); }, 314, MB_ICONWARNING, true},
    };
    TFormMain& main = Main();
    for (const Case& c : cases) {
        Sim(SimReset);
        Preset(1, 0, 0);
        c.Arrange();
        prompt.Boxes.clear();
        main.BtnConnectClick(nullptr);
        ASSERT_EQ(prompt.Boxes.size(), size_t(1)) << c.What;
        EXPECT_EQ(prompt.Boxes[0].Text, Text(c.Text)) << c.What;
        EXPECT_EQ(prompt.Boxes[0].Caption, main.windowTitle());
        EXPECT_EQ(prompt.Boxes[0].Flags, MB_OK | c.Icon) << c.What;
        EXPECT_EQ(module->IsConnected(), c.Connected) << c.What;
        EXPECT_FALSE(main.Busy);
        main.BtnDisconnectClick(nullptr);
    }
}

TEST_F(CommandsFixture, TheUnitsLinkMessagesDriveTheMenusAndPanels)
{
    ASSERT_EQ(Sim(SimSelectUnit, 0x5C, 3), 0);
    TFormMain& main = Main();
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    // Link up (sent by the unit itself).
    EXPECT_FALSE(main.MenuConnect->isEnabled());
    EXPECT_TRUE(main.MenuDisconnect->isEnabled());
    EXPECT_FALSE(main.MenuEcuOffline->isEnabled());
    EXPECT_EQ(Label(main.RealTimeFrame, "PanelConnect")->text(), QStringLiteral("(QuillonB)"));
    main.BtnDisconnectClick(nullptr);
    // Link down.
    EXPECT_FALSE(module->IsConnected());
    EXPECT_TRUE(main.MenuConnect->isEnabled());
    EXPECT_FALSE(main.MenuDisconnect->isEnabled());
    EXPECT_TRUE(main.MenuEcuOffline->isEnabled());
    EXPECT_EQ(Label(main.RealTimeFrame, "PanelConnect")->text(), main.StatusTexts[5]);
    EXPECT_EQ(main.LabelECU->text(), QStringLiteral("ECU: QuillonB"));
    EXPECT_FALSE(main.LabelECU->isHidden());
    EXPECT_EQ(main.SimulatedModel, 2);
    EXPECT_FALSE(main.MenuStartAcquisizione->isEnabled());
    // The library stays loaded after a disconnect.
    EXPECT_TRUE(module->ZorConnection.IsLoaded());
}
