// The main window's commands against the simulated ECU: connect and
// disconnect, the status, progress and action messages, the configuration
// files with their preview, the function keys, the offline family
// simulation and the language chooser.
#include "CommandsFixture.h"

#include "controls/PageSet.h"
#include "datamodule/ConfigurationOperation.h"
#include "datamodule/SerialNumber.h"
#include "ecu/VariableCatalogue.h"
#include "ecu/ZorPacketData.h"
#include "storage/Mycrc32.h"
#include "ecu/ZorVector.h"
#include "program/ProgramGlobals.h"
#include "program/SaveNotice.h"
#include "program/Translator.h"
#include "shell/BalloonHint.h"
#include "shell/AlignedPanel.h"
#include "shell/DialogPrompt.h"
#include "pages/OpenSaveConfiguration.h"
#include "controls/ButtonImage.h"
#include "controls/PanelImage.h"
#include "shell/LanguageSwitch.h"
#include "platform/SaveFile.h"
#include "support/FileSizeLimit.h"
#include "support/RealClick.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QTableView>
#include <QPushButton>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include <optional>
#include <utility>

// ---- Connect and disconnect

TEST_F(CommandsFixture, AFreshUnitGetsASerialNumberAndTheBrandsDefaultsCommittedOnce)
{
    // The unit is made fresh before the connect because the serial number, the brand's defaults
    // and the commit checked below all come out of the one BtnConnectClick.
    MakeFresh();
    TFormMain& main = Main();
    main.BtnConnectClick(main.MenuConnect);
    ASSERT_TRUE(module->IsConnected());
    // Connect holds the busy guard while it works and has to give it back. A guard left set would
    // make the later save, load, disconnect and language commands refuse to run.
    EXPECT_FALSE(main.Busy);
    // 20 new characters of the generator's alphabet, in the unit too.
    const QString serial = module->SerialNumberText;
    // The length is asserted, not just expected, because serial[0] is read further down and needs
    // at least one character.
    ASSERT_EQ(serial.size(), SerialNumberLength);
    EXPECT_FALSE(serial.startsWith(QStringLiteral("SerialNum")));
    for (QChar c : serial)
        EXPECT_TRUE(QByteArray(SerialNumberAlphabet).contains(char(c.unicode())));
    EXPECT_EQ(Peek(0, 0), serial[0].unicode());
    // One commit covers both the new number and the defaults. A second one would mean the set-up
    // was split into two steps.
    EXPECT_EQ(Commits(), 1);
    // Family 0x40: four cylinders.
    EXPECT_EQ(module->Number(u"NumeroCilindri")->GetIntValue(), 1);
    EXPECT_TRUE(main.MenuZORTERNB->isChecked());
    EXPECT_TRUE(main.MenuStartAcquisizione->isEnabled());
    EXPECT_TRUE(prompt.Boxes.empty());
    // Connecting again only shows the notice.
    ClearLog();
    // The log was emptied just before, so an identify request in it could come only from this
    // second click.
    main.BtnConnectClick(main.MenuConnect);
    EXPECT_TRUE(Log(SimOpIdentify).empty());
}

TEST_F(CommandsFixture, AnInitialisedUnitWithoutSerialKeepsTheFirstNineCharacters)
{
    // Twenty characters, one for each cell of the serial number in variable 0, so the loop leaves
    // no earlier character behind in the last cells.
    const QByteArray placeholder("SerialNumberNotInEcu");
    for (int i = 0; i < placeholder.size(); ++i)
        Preset(0, i, placeholder[i]);
    TFormMain& main = Main();
    main.BtnConnectClick(nullptr);
    EXPECT_TRUE(module->SerialNumberText.startsWith(QStringLiteral("SerialNum")));
    // Read with the check above: the first nine characters stay as a mark, yet the whole is no
    // longer the placeholder, so something after them was replaced. No commit goes with it, unlike
    // on a fresh unit.
    EXPECT_NE(module->SerialNumberText, QLatin1String(SerialNumberPlaceholder));
    EXPECT_EQ(Commits(), 0);
}

TEST_F(CommandsFixture, AFreshQuillonAUnitGetsEightCylinders)
{
    // The unit is selected first so that MakeFresh acts on the 0x5C unit that Connect then meets.
    ASSERT_EQ(Sim(SimSelectUnit, 0x5C, 1), 0);
    MakeFresh();
    TFormMain& main = Main();
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    EXPECT_EQ(module->Vector(u"SequenzaGas")->ArrayDimension(), 8);
    // The value is a code, not a count: 4 goes with eight cylinders here, as 1 goes with four on
    // the fresh 0x40 unit.
    EXPECT_EQ(module->Number(u"NumeroCilindri")->GetIntValue(), 4);
    EXPECT_TRUE(main.MenuQuillonA->isChecked());
    EXPECT_FALSE(main.MenuZORTERNB->isChecked());
}

// Every unit the simulation offers, fresh, for each fuel: the brand's default
// goes in whole, whatever the unit's emulation table length, with one commit,
// the live poll running and an injector of the brand's own list.
TEST_F(CommandsFixture, EveryFreshUnitIsSetUpWithTheBrandsDefaultOfItsFuel)
{
    struct Unit {
        int Family;
        int SubFamily;
        int Cylinders;  // user value of NumeroCilindri
        int Phases;     // emulation table length
    };
    // Sub-families 1 and 2 of 0x5C have the code for eight cylinders and 14 phases; the other
    // three units have the code for four cylinders and 8 phases. With two fuels each, the loops
    // below make ten first connections.
    const Unit units[] = {{0x40, 1, 1, 8}, {0x5C, 1, 4, 14}, {0x5C, 2, 4, 14}, {0x5C, 3, 1, 8}, {0x5C, 4, 1, 8}};
    TFormMain& main = Main();
    for (const Unit& unit : units) {
        for (int fuel : {0, 1}) {
            // std::hex stays in force for the rest of the message, which does not alter the
            // sub-family and the fuel, as both are below ten.
            SCOPED_TRACE(testing::Message() << std::hex << unit.Family << " sub " << unit.SubFamily << " fuel " << fuel);
            // The link of the pass before has to be closed before the unit is exchanged: Connect
            // on an open link only shows its notice and would set up nothing.
            main.BtnDisconnectClick(nullptr);
            ASSERT_EQ(Sim(SimSelectUnit, unit.Family, unit.SubFamily), 0);
            MakeFresh();
            // Set after MakeFresh, so that making the unit fresh cannot undo it, and before
            // Connect, which picks the brand's default by the fuel it finds.
            Preset(3, 0, fuel);  // TipoCarburante
            ClearLog();
            prompt.Boxes.clear();
            main.BtnConnectClick(nullptr);
            ASSERT_TRUE(module->IsConnected());
            // The text after the check is evaluated only when the check fails, that is, when there
            // is a box, so front() is not called on an empty list.
            EXPECT_TRUE(prompt.Boxes.empty()) << prompt.Boxes.front().Text.toStdString();
            EXPECT_EQ(Commits(), 1);
            EXPECT_TRUE(module->TimerRefresh.isActive());
            EXPECT_EQ(Peek(1), 0);  // initialised
            EXPECT_EQ(module->Number(u"TipoCarburante")->GetIntValue(), fuel);
            const int injector = module->Number(u"TipoIniettoreSoftware")->GetIntValue();
            // The value is used as an index into InjectorList, so it must lie from 0 to the list's
            // size less one.
            EXPECT_GE(injector, 0);
            EXPECT_LT(injector, int(module->InjectorList.size()));
            EXPECT_EQ(module->Number(u"NumeroCilindri")->GetIntValue(), unit.Cylinders);
            TZorVector* times = module->Vector(u"TabellaEmulazioneTime");
            // Asserted because the last element is read by index below: RawValues()[13] for a
            // table of 14 phases, [7] for one of 8.
            ASSERT_EQ(times->ArrayDimension(), unit.Phases);
            times->Refresh();
            // The default's eight phases, then phases of no length.
            EXPECT_EQ(times->RawValues()[unit.Phases - 1], 0);
        }
    }
}

TEST_F(CommandsFixture, AnInitialisedUnitIsReadWholeWithTheProgressShown)
{
    TFormMain& main = Main();
    auto* bar = main.RealTimeFrame->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
    std::vector<int> positions;
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) { positions.push_back(v); });
    bool shownDuringRead = false;
    // The flag collects over all steps: one step above 0 with the bar visible is enough. Connect
    // runs to its end inside the click, so the visible bar cannot be looked at from outside.
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) { shownDuringRead |= v > 0 && !bar->isHidden(); });
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    EXPECT_EQ(Commits(), 0);
    EXPECT_TRUE(shownDuringRead);
    ASSERT_FALSE(positions.empty());
    // The last position is left out of the ordering so that the bar may fall back at the end. With
    // 0, 40, 95, 0 the range checked is 0, 40, 95, and the largest value, 95, passes the next
    // check. Both lines need at least one position, hence the assertion above.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end() - 1));
    EXPECT_GE(*std::max_element(positions.begin(), positions.end()), 90);
    // The end restores the panels.
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(Label(main.RealTimeFrame, "PanelConnect")->isHidden());
    EXPECT_EQ(Label(main.RealTimeFrame, "PanelFirmware")->text(), main.StatusTexts[3] + u' ' + module->FirmwareText);
    // A connection that succeeds stores the port it used, so the registry value must match the one
    // the protocol has open.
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
    // Each row gives the arrangement, the number of the text expected, the icon, and whether the
    // link stands afterwards. The first four refuse the connection. The last two rows differ in
    // the variable alone: 0xFFFF in 64 refuses the link, the same value in 65 warns and leaves it
    // open.
    const Case cases[] = {
        {"identification", [this] { Fail(SimOpIdentify, 1, 1, 0); }, 308, MB_ICONERROR, false},
        {"boot mode", [this] {
             // The profile is read, changed in one field and written back, so the simulated unit
             // keeps its other properties.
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
        // The order matters: the reset takes away what the case before arranged, the 0 in variable
        // 1 marks the unit as initialised, and only then is the new case arranged. A reset after
        // Arrange would undo it.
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
        // The warning case leaves the link open. Without this, the next Connect would find a link
        // and not go through its checks.
        main.BtnDisconnectClick(nullptr);
    }
}

TEST_F(CommandsFixture, TheUnitsLinkMessagesDriveTheMenusAndPanels)
{
    // Family 0x5C with sub-family 3 is the unit that the panels name QuillonB below.
    ASSERT_EQ(Sim(SimSelectUnit, 0x5C, 3), 0);
    TFormMain& main = Main();
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    // Link up (sent by the unit itself).
    EXPECT_FALSE(main.MenuConnect->isEnabled());
    EXPECT_TRUE(main.MenuDisconnect->isEnabled());
    // The offline simulation is not offered while a unit is connected, because the unit then
    // decides the family. It comes back with the link-down message.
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
    // The offline model follows the unit just left: family 0x5C, sub-family 3 becomes model 2, the
    // same pairing as in the second step of the Ctrl+A test.
    EXPECT_EQ(main.SimulatedModel, 2);
    EXPECT_FALSE(main.MenuStartAcquisizione->isEnabled());
    // The library stays loaded after a disconnect.
    EXPECT_TRUE(module->ZorConnection.IsLoaded());
}

// Every refusal of the reprogram command leaves the program as Connect left
// it or, when the command opened the link itself, disconnected as before:
// never a link the windows show as a unit that is neither read nor polled.
TEST_F(CommandsFixture, ARefusedReprogramLeavesTheProgramConnectedOrDisconnectedAsBefore)
{
    // The temporary folder is deleted with its files when the test ends, whichever way it ends.
    QTemporaryDir folder;
    const QString fw40 = QStringLiteral(FIRMWARE_FIXTURES "/fw40.fdn");
    const QString upperCase = folder.filePath(QStringLiteral("fw40.FDN"));
    // The copy has the same bytes as the good image and differs in the letter case of its
    // extension, so refusal 336 can come from the name alone.
    ASSERT_TRUE(QFile::copy(fw40, upperCase));
    const QString plain = folder.filePath(QStringLiteral("plain.fdn"));
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The extension is right and the content is not, so this file gets past the check of the name
    // and is refused for what it holds.
    f.write("S00600004844521B\r\n");
    f.close();
    const auto engine = [this](int mode) {
        const SimEngine e{mode, 25};
        SimData(SimSetEngine, const_cast<SimEngine*>(&e));
    };
    struct Case {
        const char* What;
        QString File;
        std::function<void()> Arrange;
        int Text;  // 0: no box
        bool FromConnected;
        bool FromDisconnected;
    };
    // The two flags at the end of a row say from which starting state it is run. Failures met
    // while opening the link (identification, family, program version, boot mode) are run from
    // disconnected only, since a connected program has passed that stage. The turning engine is
    // run from connected only, because its arrangement waits for a polled reading.
    const Case cases[] = {
        {"cancelled", QString(), [] {}, 0, true, true},
        {"letter case of the extension", upperCase, [] {}, 336, true, true},
        {"identification failed", fw40, [this] { Fail(SimOpIdentify, SimStatusFault); }, 330, false, true},
        {"family it cannot program", fw40, [this] { Sim(SimSelectUnit, 0x3F, 1); }, 331, false, true},
        {"program too old for the unit", fw40,
         [this] { Preset(64, 0, TSerialDataModule::ProgramVersionNumber() + 1); }, 313, false, true},
        {"unit in boot mode, image for another family", QStringLiteral(FIRMWARE_FIXTURES "/fw5c1.fdn"),
         [this] {
             SimProfile p{};
             SimData(SimGetProfile, &p);
             p.BootMode = 1;
             SimData(SimSetProfile, &p);
         },
         335, false, true},
        {"engine on petrol", fw40, [&] { engine(SimEnginePetrol); }, 615, true, true},
        {"engine turning on gas", fw40,
         [&] {
             engine(SimEngineGas);
             // The command judges the engine by the live value, so the case waits until the poll
             // has brought a speed other than 0. A failed assertion in here leaves the lambda, not
             // the test.
             ASSERT_TRUE(QTest::qWaitFor([&] { return module->Packet(u"Giri")->GetIntValue() != 0; }, 5000));
         },
         643, true, false},
        {"file that is no container", plain, [] {}, 334, true, true},
        {"image for another family", QStringLiteral(FIRMWARE_FIXTURES "/fw5c1.fdn"), [] {}, 335, true, true},
    };
    TFormMain& main = Main();
    // What the program shows of the link, and whether it polls.
    const auto state = [&] {
        // The state is joined into one string, so a single comparison covers the link, the poll,
        // three menu items and two panels. A disabled item adds an empty piece, which keeps the
        // others in place and shows in a failure message which one changed.
        return QStringList{module->IsConnected() ? QStringLiteral("connected") : QStringLiteral("not connected"),
                           module->TimerRefresh.isActive() ? QStringLiteral("polled") : QStringLiteral("not polled"),
                           main.MenuConnect->isEnabled() ? QStringLiteral("Connect") : QString(),
                           main.MenuDisconnect->isEnabled() ? QStringLiteral("Disconnect") : QString(),
                           main.MenuEcuOffline->isEnabled() ? QStringLiteral("offline") : QString(),
                           Label(main.RealTimeFrame, "PanelConnect")->text(),
                           Label(main.RealTimeFrame, "PanelFirmware")->text()}
            .join(QStringLiteral(" | "));
    };
    for (const bool connected : {false, true})
        for (const Case& c : cases) {
            // Skips the rows that do not apply to the starting state of this pass, by the flag
            // that belongs to it.
            if (!(connected ? c.FromConnected : c.FromDisconnected))
                continue;
            SCOPED_TRACE(std::string(c.What) + (connected ? ", connected" : ", not connected"));
            main.BtnDisconnectClick(nullptr);
            // Each case starts from a reset, initialised unit with the engine stopped. This comes
            // before the optional connect, so that nothing left from the last case can spoil it.
            Sim(SimReset);
            Preset(1, 0, 0);
            engine(SimEngineStopped);
            if (connected) {
                main.BtnConnectClick(nullptr);
                ASSERT_TRUE(module->IsConnected());
            }
            // Taken after the optional connect and before Arrange, so the fault hits the reprogram
            // command and not the connect, and the comparison is with the program as it stood just
            // before the command.
            const QString before = state();
            c.Arrange();
            prompt.Boxes.clear();
            // Cuts or fills the list of answers to the number of dialogs shown so far, so the file
            // appended next answers the next dialog: after three dialogs it lands at index 3. An
            // answer left over from a case refused before its dialog is dropped.
            prompt.FileAnswers.resize(prompt.Dialogs.size());
            prompt.FileAnswers.append(c.File);
            main.BtnProgramClick(main.BtnProgram);
            if (c.Text) {
                ASSERT_EQ(prompt.Boxes.size(), 1u);
                // Compares the beginning alone, as long as the expected text is, because a box may
                // add details after it.
                EXPECT_EQ(prompt.Boxes[0].Text.left(Text(c.Text).size()), Text(c.Text));
            } else {
                EXPECT_TRUE(prompt.Boxes.empty());
            }
            // A refusal must come before the transfer: no download request may have reached the
            // unit, whatever the box says.
            EXPECT_TRUE(Log(SimOpDownloadFirmware).empty());
            EXPECT_EQ(state(), before);
            EXPECT_FALSE(main.Busy);
        }
}

// ---- Configuration files

TEST_F(CommandsFixture, SaveAndLoadBringTheUnitBackToTheSavedValues)
{
    TFormMain& main = Main();
    main.SetToolbarMode(TFormMain::ToolbarSide);
    main.show();
    main.BtnConfigClick(&main);
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    QDir().mkpath(ConfigurationsFolder + QStringLiteral("/LPG"));
    const QString path = ConfigurationsFolder + QStringLiteral("/LPG/Taxi.qln");
    prompt.FileAnswers << path;
    const int commitsBefore = Commits();
    main.BtnSaveConfigClick(nullptr);
    ASSERT_TRUE(QFile::exists(path));
    // A save changes the unit as well as the disk: the file's name without folder and extension
    // becomes the configuration name, and that is the one commit checked next.
    EXPECT_EQ(module->ConfigurationName, QStringLiteral("Taxi"));
    EXPECT_EQ(Commits(), commitsBefore + 1);
    EXPECT_FALSE(main.Busy);
    const int saved = Peek(32, 0);
    // The unit's cell is changed after the save and without the program, so the old value can only
    // come back through the file.
    Preset(32, 0, saved + 17);
    ClearLog();
    // This callback stands in for the configuration browser and hands the path straight to the
    // load command.
    main.OnChooseConfigurationFile = [&](int) { return path; };
    main.BtnLoadConfigClick(nullptr);
    EXPECT_TRUE(module->IsConnected());
    EXPECT_EQ(Peek(32, 0), saved);
    EXPECT_FALSE(main.Busy);
}

// A save that writes no file leaves the unit's configuration name, the
// status bar and the unit's memory as they were, commits nothing, and says
// that the file was not written; the file that stood there stays.
TEST_F(CommandsFixture, ARefusedSaveLeavesTheUnitAndTheStatusBarAsTheyWere)
{
    TFormMain& main = Main();
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    // Gives the unit a known name first. Each refused save below must leave exactly this one.
    ASSERT_TRUE(module->SetConfigurationName(QStringLiteral("Before")));
    const QString folder = ConfigurationsFolder + QStringLiteral("/LPG");
    QDir().mkpath(folder);
    const QString regular = folder + QStringLiteral("/notes.txt");
    QFile notes(regular);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("a regular file");
    notes.close();
    const QString taken = folder + QStringLiteral("/Taken.qln");
    // Makes Taken.qln a folder with another folder in it, so a save can neither write a file of
    // that name nor clear it away as an empty folder.
    ASSERT_TRUE(QDir().mkpath(taken + QStringLiteral("/inside")));
    const QString previous = folder + QStringLiteral("/Previous.qln");
    ASSERT_TRUE(module->SaveConfiguration(previous));
    QFile previousFile(previous);
    ASSERT_TRUE(previousFile.open(QIODevice::ReadOnly));
    const QByteArray previousBytes = previousFile.readAll();
    previousFile.close();
    // Reads the 30 cells of variable 56, the configuration name as the unit holds it. The
    // program's own copy is compared separately, since one could change without the other.
    const auto nameCells = [this] {
        std::vector<int> cells;
        for (int i = 0; i < 30; ++i)
            cells.push_back(Peek(56, i));
        return cells;
    };
    // Three ways to fail: the path runs through notes.txt as if it were a folder, the target is
    // itself a folder, and the writing stops part of the way over a file that already exists.
    const struct {
        const char* Name;
        QString Path;
        QString Message;
        bool DiskFull;
    } cases[] = {
        {"folder that is a regular file", regular + QStringLiteral("/Customer.qln"), Text(924), false},
        {"target that is a folder", taken,
         Text(27) + u'\n' + module->Translator->GetFormattedString(NotRegularTargetText, taken), false},
        {"full disk over an earlier file", previous, Text(FileWriteFailedText), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<int> cellsBefore = nameCells();
        const QString statusBefore = Label(main.RealTimeFrame, "PanelConfigurazione")->toolTip();
        ClearLog();
        prompt.Boxes.clear();
        prompt.FileAnswers << c.Path;
        {
            // The limit applies to the disk-full case alone and ends with this block, before the
            // checks, so that it holds for the save and nothing after it.
            std::optional<TFileSizeLimit> full;
            if (c.DiskFull)
                full.emplace(100);
            main.BtnSaveConfigClick(nullptr);
        }
        ASSERT_EQ(prompt.Boxes.size(), 1u);
        EXPECT_EQ(prompt.Boxes[0].Text, c.Message);
        EXPECT_EQ(prompt.Boxes[0].Flags, MB_OK | MB_ICONERROR);
        EXPECT_EQ(module->ConfigurationName, QStringLiteral("Before"));
        EXPECT_EQ(Label(main.RealTimeFrame, "PanelConfigurazione")->toolTip(), statusBefore);
        EXPECT_EQ(nameCells(), cellsBefore);
        EXPECT_EQ(Commits(), 0);
        EXPECT_FALSE(main.Busy);
    }
    // The file was closed after the first reading, so opening it again reads from the start what
    // is on the disk now.
    ASSERT_TRUE(previousFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(previousFile.readAll(), previousBytes);
    // The listing covers files, not folders, so Taken.qln is not in it. Any further name would be
    // a partial or temporary file that a failed save left behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList{QStringLiteral("Previous.qln"), QStringLiteral("notes.txt")}));
}

// A file cut short is refused by the load command before anything reaches
// the unit; a file whose setting does not read names it by its caption on
// the configuration pages and says it took its default, a key no variable
// knows by its code.
TEST_F(CommandsFixture, ALoadNamesUnwrittenSettingsByCaptionAndRefusesACutFile)
{
    TFormMain& main = Main();
    main.BtnConfigClick(&main);
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    QDir().mkpath(ConfigurationsFolder + QStringLiteral("/LPG"));
    const QString path = ConfigurationsFolder + QStringLiteral("/LPG/Customer.qln");
    ASSERT_TRUE(module->SaveConfiguration(path));
    TMemoryBlock block;
    ASSERT_TRUE(DecryptFileToMemory(path, &block));
    const QByteArray text = block.Payload().toByteArray();
    const QByteArray cylinders = QByteArray(FindCatalogueVariable("NumeroCilindri")->Base->FileKeyName) + '=';
    const qsizetype at = text.indexOf(cylinders);
    // indexOf gives -1 for a key that is absent. Going on then would cut the text at the wrong
    // place and test something else.
    ASSERT_GE(at, 0);
    const QByteArray unknown = "0A0B0C0D-1111-2222-3333-444455556666";
    // Replaces one line: the text before the key, the new record, an added line with an unknown
    // key, then what follows the old line's newline. The old line must end in a newline, since
    // otherwise indexOf gives -1 and mid(0) would append the whole text again.
    QByteArray unreadable = text.left(at) + cylinders + "F0 4 FF 1 1 1 2\r\n" + unknown + "=F3 20F1 FF 2 1 7\r\n"
        + text.mid(text.indexOf('\n', at) + 1);
    // The hold current as a number with a sign: no record value.
    const QByteArray hold = QByteArray(FindCatalogueVariable("CorrenteMantenimento")->Base->FileKeyName) + '=';
    // Searched in the changed text, not in the original, because the edit above has moved the
    // lines that follow it.
    const qsizetype holdAt = unreadable.indexOf(hold);
    ASSERT_GE(holdAt, 0);
    unreadable = unreadable.left(holdAt) + hold + "F0 29 FF 1 1 -5\r\n" + unreadable.mid(unreadable.indexOf('\n', holdAt) + 1);
    // The phase offset as many as the four cylinders: past the page's list.
    const QByteArray phase = QByteArray(FindCatalogueVariable("SfasamentoIniettoriGas")->Base->FileKeyName) + '=';
    const qsizetype phaseAt = unreadable.indexOf(phase);
    ASSERT_GE(phaseAt, 0);
    const qsizetype phaseEnd = unreadable.indexOf('\n', phaseAt);
    // Trimming drops the carriage return, so the last space stands before the value. The text
    // after that space becomes 4: a record ending in "1 0" ends in "1 4". The other fields stay
    // valid, and the value alone is out of the list's range.
    QByteArray phaseRecord = unreadable.mid(phaseAt, phaseEnd - phaseAt).trimmed();
    phaseRecord = phaseRecord.left(phaseRecord.lastIndexOf(' ') + 1) + "4";
    unreadable = unreadable.left(phaseAt) + phaseRecord + "\r\n" + unreadable.mid(phaseEnd + 1);
    main.OnChooseConfigurationFile = [&](int) { return path; };

    // Written over the file just saved, which the callback above gives to the load command, so the
    // load reads the altered text in the normal encrypted form.
    ASSERT_EQ(EncryptBufferToFile(unreadable, path), 1);
    prompt.Boxes.clear();
    main.BtnLoadConfigClick(nullptr);
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    // Each setting by its caption, with what became of it (a list's default
    // as the list shows it: four cylinders); a key no variable knows by its
    // code, never by the key.
    const auto defaulted = [&](const QString& value) { return Text(942).replace(QStringLiteral("%s"), value); };
    // The three settings come first and the unknown key last, although its line stands right after
    // that of the cylinders. The 241 is 0xF1, the low byte of the 20F1 in its record.
    EXPECT_EQ(prompt.Boxes[0].Text, Text(30) + QStringLiteral("\n") + Text(99) + QStringLiteral(": ") + defaulted(Text(95))
                                        + u'\n' + Text(259) + QStringLiteral(": ") + defaulted(QStringLiteral("1")) + u'\n'
                                        + Text(614) + QStringLiteral(": ") + defaulted(QStringLiteral("0")) + u'\n'
                                        + Text(944).replace(QStringLiteral("%s"), QStringLiteral("241")) + QStringLiteral(": ")
                                        + Text(943) + u'\n');
    // The unit holds the raw number: 10 here is the hold current's default that the box shows as
    // 1.
    EXPECT_EQ(Peek(41), 10);

    const QString name = module->ConfigurationName;
    // Cut from the unaltered text, so that the missing end is the only thing wrong with it. The
    // text has to be longer than 10000 bytes for this to cut anything.
    ASSERT_EQ(EncryptBufferToFile(text.left(10000), path), 1);
    prompt.Boxes.clear();
    ClearLog();
    main.BtnLoadConfigClick(nullptr);
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_EQ(prompt.Boxes[0].Text, Text(32));
    // No write, no commit and the same name: the file is judged whole before its first value goes
    // out, so a bad one cannot leave the unit half changed.
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(Commits(), 0);
    EXPECT_EQ(module->ConfigurationName, name);
    EXPECT_FALSE(main.Busy);
}

TEST_F(CommandsFixture, ALoadOrSaveDuringAnotherLongCommandIsRefused)
{
    TFormMain& main = Main();
    int chosen = 0;
    main.OnChooseConfigurationFile = [&](int) { ++chosen; return QString(); };
    {
        // The scope object sets Busy for as long as it lives, as another long command would, and
        // clears it at the closing brace.
        TBusyScope other(main.Busy);
        main.BtnSaveConfigClick(nullptr);
        main.BtnLoadConfigClick(nullptr);
    }
    EXPECT_TRUE(prompt.Dialogs.empty());
    // With the guard taken, the save may not open its file dialog and the load may not call its
    // chooser. Refusing after the user has picked a file would be too late.
    EXPECT_EQ(chosen, 0);
    // A save holds the guard while it runs.
    bool busyInDialog = false;
    prompt.FileAnswers.clear();
    // The load command is the one run here. It calls the chooser from inside itself, so the flag
    // shows whether the guard was held by then. The empty path means cancelled, and the guard must
    // be released on that road too.
    main.OnChooseConfigurationFile = [&](int) { busyInDialog = main.Busy; return QString(); };
    main.BtnLoadConfigClick(nullptr);
    EXPECT_TRUE(busyInDialog);
    EXPECT_FALSE(main.Busy);
}

TEST_F(CommandsFixture, DisconnectWaitsForTheLongCommandToEnd)
{
    TFormMain& main = Main();
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    {
        // While the guard is held, the disconnect command does nothing and the link stays. The
        // same call after the block closes it, which shows that the guard alone held it back.
        TBusyScope other(main.Busy);
        main.BtnDisconnectClick(main.MenuDisconnect);
        EXPECT_TRUE(module->IsConnected());
    }
    main.BtnDisconnectClick(main.MenuDisconnect);
    EXPECT_FALSE(module->IsConnected());
}

TEST_F(CommandsFixture, AnUnreadableHeaderRefusesTheLoad)
{
    TFormMain& main = Main();
    QDir().mkpath(ConfigurationsFolder + QStringLiteral("/LPG"));
    const QString path = ConfigurationsFolder + QStringLiteral("/LPG/Broken.qln");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a configuration");
    file.close();
    main.OnChooseConfigurationFile = [&](int) { return path; };
    ClearLog();
    main.BtnLoadConfigClick(nullptr);
    ASSERT_FALSE(prompt.Boxes.empty());
    EXPECT_EQ(prompt.Boxes.back().Text, Text(486));
    // The header is read before the rest, so a file that fails there causes no write.
    EXPECT_TRUE(Log(SimOpWriteValue).empty());
}

namespace {
// Boxes are recorded as before, file dialogs are Qt's own.
class TRealFileDialogs : public TRecordingPrompt {
public:
    // Installs itself as the program's prompt on construction. The test must set its own prompt
    // again before this object goes out of scope, or the program would keep a pointer to an object
    // that is gone.
    TRealFileDialogs() { SetUserPrompt(this); }
    QString SaveFileName(FileDialogRequest& request) override { return dialogs.SaveFileName(request); }
    QString OpenFileName(FileDialogRequest& request) override { return dialogs.OpenFileName(request); }

private:
    TDialogPrompt dialogs;
};

// Runs work on the modal window of type T once it shows.
template <typename T>
void OnModal(std::function<void(T&)> work)
{
    // The timer is on the heap because OnModal returns before the dialog opens: the caller arms
    // it, then runs a command that blocks in the dialog's own event loop, where the timer fires.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, work] {
        // The cast gives null both when no modal window is open and when it is of another type, so
        // the timer goes on asking every 20 ms until the right one shows.
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before the work runs, because the work may process events and would
            // otherwise be started again. deleteLater is needed since the timer is still sending
            // its signal at this point.
            timer->stop();
            timer->deleteLater();
            work(*window);
        }
    });
    timer->start();
}
}  // namespace

// What the save command writes on each kind of unit, the load command's
// browser lists and loads back.
TEST_F(CommandsFixture, EachUnitsSavedFileIsListedAndLoadedByTheLoadCommand)
{
    const struct {
        int Family, SubFamily;
    } units[] = {{0x40, 1}, {0x5C, 1}, {0x5C, 2}, {0x5C, 3}, {0x5C, 4}};
    TFormMain& main = Main();
    const auto& brand = BrandLibraryEntryPoints;
    for (const auto& unit : units) {
        SCOPED_TRACE(QStringLiteral("family 0x%1/%2").arg(unit.Family, 0, 16).arg(unit.SubFamily).toStdString());
        ASSERT_EQ(Sim(SimSelectUnit, unit.Family, unit.SubFamily), 0);
        main.BtnConnectClick(nullptr);
        ASSERT_TRUE(module->IsConnected());
        for (const char* fuel : {"/LPG", "/CNG"})
            QDir(ConfigurationsFolder + QLatin1String(fuel)).removeRecursively();

        TRealFileDialogs dialogs;
        OnModal<QFileDialog>([](QFileDialog& save) {
            // The name is typed into the line edit inside Qt's own dialog, found by its object
            // name, and without an extension: the one in the path below must come from the save.
            save.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("cfg5c"));
            // accept() is protected in QFileDialog and public in QDialog, hence the cast. The call
            // is virtual, so the file dialog's own version still runs.
            static_cast<QDialog&>(save).accept();
        });
        main.BtnSaveConfigClick(nullptr);
        // The extension depends on the emulation tables: units with the extended ones take it from
        // a function of their own, so the path cannot be built from a fixed ending.
        const QString extension = QString::fromLatin1(
            (module->ExtendedEmulationTables ? brand._GetPersConfigExtensionEMUBenz14Fasi
                                             : brand._GetPersConfigExtension)(module->BrandIndex));
        const QString path = ConfigurationsFolder + QStringLiteral("/LPG/cfg5c.") + extension;
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();

        const int saved = Peek(32, 0);
        Preset(32, 0, saved + 17);
        QStringList listed;
        OnModal<TFormConfigurationDialog>([&listed](TFormConfigurationDialog& browser) {
            for (const TConfigurationListRow& row : browser.Rows())
                listed << row.Cells[clFileName];
            const qsizetype r = listed.indexOf(QStringLiteral("cfg5c.") + browser.MainExtension);
            // Leaves the browser when the file is not listed. Without this the modal window would
            // stay open and the test would hang instead of failing on the list below.
            if (r < 0)
                return browser.ExitButtonClick();
            browser.FileListView->selectRow(int(r));
            browser.FileListViewClick();
            browser.LoadSaveButtonExecute->click();
        });
        ClearLog();
        main.BtnLoadConfigClick(nullptr);
        // The fuel folders were emptied at the start of the pass, so the list must hold this
        // unit's file and nothing else.
        EXPECT_EQ(listed, QStringList{QStringLiteral("cfg5c.") + extension});
        EXPECT_TRUE(dialogs.Boxes.empty());
        EXPECT_EQ(Peek(32, 0), saved);
        EXPECT_FALSE(main.Busy);
        // Puts the fixture's prompt back before the local one is destroyed at the end of the pass.
        SetUserPrompt(&prompt);
        main.BtnDisconnectClick(main.MenuDisconnect);
    }
}

// A file of another family is refused in words either way, and nothing is
// written.
TEST_F(CommandsFixture, AFileOfAnotherFamilyIsRefusedInWords)
{
    TFormMain& main = Main();
    QDir().mkpath(ConfigurationsFolder + QStringLiteral("/LPG"));
    const QString older = ConfigurationsFolder + QStringLiteral("/LPG/older.qln");
    const QString newer = ConfigurationsFolder + QStringLiteral("/LPG/newer.qln");
    // Both files are made first, each from a connected unit of its own family, because the loads
    // below cross them: the 0x40 unit gets the 0x5C file and the other way round.
    const std::pair<int, const QString*> saves[] = {{0x5C, &newer}, {0x40, &older}};
    for (const auto& [family, path] : saves) {
        ASSERT_EQ(Sim(SimSelectUnit, family, family == 0x5C ? 3 : 1), 0);
        main.BtnConnectClick(nullptr);
        ASSERT_TRUE(module->IsConnected());
        ASSERT_TRUE(module->SaveConfiguration(*path));
        main.BtnDisconnectClick(main.MenuDisconnect);
    }
    // The 0x40 unit is connected now; then a 0x5C one.
    const std::pair<int, const QString*> loads[] = {{0x40, &newer}, {0x5C, &older}};
    for (const auto& [family, path] : loads) {
        SCOPED_TRACE(family);
        ASSERT_EQ(Sim(SimSelectUnit, family, family == 0x5C ? 3 : 1), 0);
        main.BtnConnectClick(nullptr);
        ASSERT_TRUE(module->IsConnected());
        // The text is copied into the lambda under the same name: a structured binding cannot be
        // captured plainly in C++17, and the callback stays set after this pass has ended.
        main.OnChooseConfigurationFile = [path = *path](int) { return path; };
        prompt.Boxes.clear();
        ClearLog();
        main.BtnLoadConfigClick(nullptr);
        ASSERT_EQ(prompt.Boxes.size(), 1u);
        EXPECT_EQ(prompt.Boxes[0].Text, Text(31));
        EXPECT_EQ(prompt.Boxes[0].Flags, MB_OK | MB_ICONERROR);
        EXPECT_TRUE(Writes().empty());
        EXPECT_FALSE(main.Busy);
        main.BtnDisconnectClick(main.MenuDisconnect);
    }
}

TEST_F(CommandsFixture, ThePreviewShowsASavedFilesHeader)
{
    TFormMain& main = Main();
    QDir().mkpath(ConfigurationsFolder + QStringLiteral("/LPG"));
    const QString path = ConfigurationsFolder + QStringLiteral("/LPG/Preview.qln");
    // No unit is connected in this test: the file is saved from the module's offline values, and
    // the preview reads the file alone.
    ASSERT_TRUE(module->SaveConfiguration(path));
    main.OpenDialogConfigSelectionChange(path);
    ASSERT_NE(main.ProgramHint, nullptr);
    EXPECT_TRUE(main.ProgramHint->Title().startsWith(Text(479)));
    const QString description = main.ProgramHint->Description();
    EXPECT_TRUE(description.startsWith(QLatin1Char(' ') + Text(481) + QStringLiteral(" = "))) << description.toStdString();
    EXPECT_TRUE(description.contains(Text(482) + QStringLiteral(" = ")));
    EXPECT_TRUE(description.contains(Text(484) + QStringLiteral(" = ")));
    EXPECT_TRUE(description.endsWith(QStringLiteral("\n\n")));
    // A name that is no file shows nothing new; closing hides the hint.
    main.ProgramHint->SetDescription(QStringLiteral("kept"));
    // A folder can be selected in the dialog as well. The text put in just before serves as a
    // marker: if it is still there, the preview was not rebuilt.
    main.OpenDialogConfigSelectionChange(ConfigurationsFolder + QStringLiteral("/LPG"));
    EXPECT_EQ(main.ProgramHint->Description(), QStringLiteral("kept"));
    main.DialogClose();
    EXPECT_FALSE(main.ProgramHint->Pending());
}

// A file without the fuel key shows its other lines, without the fuel line.
TEST_F(CommandsFixture, ThePreviewOfAFileWithoutFuelShowsTheOtherLines)
{
    TFormMain& main = Main();
    QDir().mkpath(ConfigurationsFolder + QStringLiteral("/LPG"));
    const QString path = ConfigurationsFolder + QStringLiteral("/LPG/NoFuel.qln");
    ASSERT_TRUE(module->SaveConfiguration(path));
    TMemoryBlock block;
    ASSERT_TRUE(DecryptFileToMemory(path, &block));
    const QByteArray fuelKey = QByteArray(FindCatalogueVariable("TipoCarburante")->Base->FileKeyName) + '=';
    QByteArray plain;
    int dropped = 0;
    for (const QByteArray& line : QByteArray(block.Data(), block.Length()).split('\n')) {
        if (line.startsWith(fuelKey)) {
            ++dropped;
            continue;
        }
        // split() takes the newlines away, and putting one after each piece gives one more than
        // the text had: "a\nb" becomes "a\nb\n". chopped(1) below removes the extra one. Carriage
        // returns stay in the pieces, so the other lines come out unchanged.
        plain += line + '\n';
    }
    // Exactly one line must go. With none removed, the file would still have its fuel and the test
    // would prove nothing.
    ASSERT_EQ(dropped, 1);
    ASSERT_EQ(EncryptBufferToFile(plain.chopped(1), path), 1);

    main.OpenDialogConfigSelectionChange(path);
    ASSERT_NE(main.ProgramHint, nullptr);
    const QString description = main.ProgramHint->Description();
    // Text 486 is the one given for a header that cannot be read. A missing key must not count as
    // that.
    EXPECT_NE(description, Text(486));
    EXPECT_TRUE(description.startsWith(QLatin1Char(' ') + Text(481) + QStringLiteral(" = "))) << description.toStdString();
    EXPECT_FALSE(description.contains(Text(482))) << description.toStdString();
    // The leading newline and space show that each remaining entry has its own line and that the
    // fuel left no gap in the layout.
    EXPECT_TRUE(description.contains(QStringLiteral("\n ") + Text(483) + QStringLiteral(" = ")));
    EXPECT_TRUE(description.contains(QStringLiteral("\n ") + Text(484) + QStringLiteral(" = ")));
    EXPECT_TRUE(description.endsWith(QStringLiteral("\n\n")));
}

// ---- Offline simulation, keys, language

TEST_F(CommandsFixture, CtrlACyclesTheOfflineModels)
{
    TFormMain& main = Main();
    QAction* ctrlA = nullptr;
    // The action is found by its Tag property, 300, and is triggered directly, so the test needs
    // no keyboard focus.
    for (QAction* a : main.FunctionKeysActionList)
        if (a->property("Tag").toInt() == 300)
            ctrlA = a;
    ASSERT_NE(ctrlA, nullptr);
    struct Step {
        int Model, Family, Sub, Cylinders, Sequence;
        QString Label;
    };
    // The command goes from model 0 to 1, 2 and back to 0. Sequence is the length of the gas
    // sequence: 8 goes with cylinder code 4, and 4 with code 1. The empty label of model 0 means
    // that the label is hidden.
    const Step steps[] = {{1, 0x5C, 2, 4, 8, QStringLiteral("ECU: QuillonA")},
                          {2, 0x5C, 3, 1, 4, QStringLiteral("ECU: QuillonB")},
                          {0, 0x40, 0, 1, 4, QString()}};
    for (const Step& s : steps) {
        ctrlA->trigger();
        EXPECT_EQ(main.SimulatedModel, s.Model);
        EXPECT_EQ(module->FamilyCode, s.Family);
        EXPECT_EQ(module->SubFamily, s.Sub);
        EXPECT_EQ(module->Number(u"NumeroCilindri")->GetIntValue(), s.Cylinders);
        EXPECT_EQ(module->Vector(u"SequenzaGas")->ArrayDimension(), s.Sequence);
        EXPECT_EQ(module->ExtendedEmulationTables, s.Model > 0);
        EXPECT_EQ(main.LabelECU->isHidden(), s.Label.isEmpty());
        if (!s.Label.isEmpty()) {
            EXPECT_EQ(main.LabelECU->text(), s.Label);
        }
        EXPECT_EQ(main.MenuQuillonA->isChecked(), s.Model == 1);
    }
    // While connected the unit decides its family.
    main.BtnConnectClick(nullptr);
    // Read after the connect, so the comparison is with the unit's own family and not with the
    // last simulated one.
    const int family = module->FamilyCode;
    ctrlA->trigger();
    EXPECT_EQ(module->FamilyCode, family);
    EXPECT_TRUE(main.LabelECU->isHidden());
}

TEST_F(CommandsFixture, KeysLeaveTextFieldsTheirOwn)
{
    TFormMain& main = Main();
    main.show();
    // A widget has the keyboard focus only in the active window, so the window is made active
    // before the field is given the focus and the keys are sent.
    QApplication::setActiveWindow(&main);
    auto* edit = new QLineEdit(main.PanelUp);
    edit->show();
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 2000));
    ClearLog();
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Space);
    EXPECT_TRUE(Log(SimOpIdentify).empty());
    EXPECT_FALSE(module->IsConnected());
    // The space arrived in the field as text, and the empty log shows that neither key started a
    // connection on its way.
    EXPECT_EQ(edit->text(), QStringLiteral(" "));
}

TEST_F(CommandsFixture, ALanguageWithoutNumericTextsIsRefusedBeforeItIsStored)
{
    TFormMain& main = Main();
    TTranslator& t = *module->Translator;
    // Language indexes start at 0, so the count itself is the first index past the end. It must be
    // refused before the registry is written, or the program would start with it next time.
    int index = t.MaxLanguages;  // past the library's languages
    EXPECT_THROW(main.ApplyLanguage(index), std::exception);
    EXPECT_EQ(module->ZorRegistryData.GetIntegerValue(QStringLiteral("Language")), 0);
    index = 1;
    main.ApplyLanguage(index);
    EXPECT_EQ(main.BtnConfig->text(), t.GetString(274));
    EXPECT_EQ(module->ZorRegistryData.GetIntegerValue(QStringLiteral("Language")), 1);
}

// A language past the library's, chosen in the chooser, is refused with a
// text of the language still in use, and the program keeps that language.
TEST_F(CommandsFixture, TheLanguageCommandRefusesABadLanguageInTheLanguageInUse)
{
    TFormMain& main = Main();
    TTranslator& t = *module->Translator;
    const int languages = t.MaxLanguages;
    QStringList refusals;
    for (int current = 0; current < languages; ++current) {
        SCOPED_TRACE(current);
        int index = current;
        main.ApplyLanguage(index);
        // With the count one higher, the chooser shows one flag more, and Flags[languages] is the
        // first without a language behind it. The count is restored as soon as the chooser closes.
        t.MaxLanguages = int8_t(languages + 1);  // one flag more than the library holds
        // Queued before the chooser opens: ShowLanguageSwitch blocks in its modal loop, and the
        // double click is carried out inside that loop.
        QTimer::singleShot(0, [&] {
            auto* chooser = qobject_cast<TLanguageSwitchForm*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            chooser->FlagDblClick(chooser->Flags[size_t(languages)]);
        });
        prompt.Boxes.clear();
        main.ShowLanguageSwitch();
        t.MaxLanguages = int8_t(languages);
        ASSERT_EQ(prompt.Boxes.size(), 1u);
        // An empty text would make the next comparison pass with an empty box, so it is ruled out
        // first.
        EXPECT_FALSE(t.GetString(956).isEmpty());
        EXPECT_EQ(prompt.Boxes[0].Text, t.GetString(956));
        EXPECT_EQ(t.LanguageIndex, current);
        EXPECT_EQ(module->ZorRegistryData.GetIntegerValue(QStringLiteral("Language")), current);
        refusals << prompt.Boxes[0].Text;
    }
    refusals.removeDuplicates();
    // As many different texts as languages means that no two refusals read alike, so each was
    // shown in the language then in use.
    EXPECT_EQ(refusals.size(), languages);
}

TEST_F(CommandsFixture, TheChooserOffersTheLibrarysLanguagesOnly)
{
    TFormMain& main = Main();
    TTranslator& t = *module->Translator;
    // The three counts give one, two and three rows: 2 flags with height 178, 6 with 346, and 40,
    // which is held to 9 flags, with 505. The form is 110 higher than its panel each time.
    for (int languages : {2, 6, 40}) {
        t.MaxLanguages = int8_t(languages);
        TLanguageSwitchForm chooser(&main, &t, module->Skin.get());
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(!chooser.Flags[size_t(i)]->isHidden(), i < std::min(languages, 9)) << languages << " " << i;
        const int expected = languages <= 4 ? 178 : languages <= 8 ? 346 : 505;
        EXPECT_EQ(chooser.FlagPanelImage->height(), expected);
        EXPECT_EQ(chooser.height(), expected + 110);
        chooser.FlagClick(chooser.Flags[1]);
        chooser.ButtonEsciClick();
        // Leaving by Exit gives -1 although a flag had been clicked: a mark counts as a choice
        // only when it is confirmed.
        EXPECT_EQ(chooser.SelectedIndex, -1);
    }
    t.MaxLanguages = 2;
    t.LanguageIndex = 30;  // no flag: nothing marked, no crash
    TLanguageSwitchForm chooser(&main, &t, module->Skin.get());
    EXPECT_TRUE(chooser.Selected->isHidden());
    t.LanguageIndex = 0;
}

// With the mouse: a click marks a flag, a double click chooses it and closes.
TEST_F(CommandsFixture, TheFlagsAnswerTheMouse)
{
    TFormMain& main = Main();
    TLanguageSwitchForm chooser(&main, &*module->Translator, module->Skin.get());
    chooser.show();
    RealClick(chooser.Flags[1]);
    EXPECT_EQ(chooser.SelectedIndex, 1);
    EXPECT_TRUE(chooser.isVisible());
    // The double click lands on another flag than the one marked, so the result shows that it
    // chooses by itself and does not merely confirm the earlier click.
    RealDoubleClick(chooser.Flags[0]);
    EXPECT_EQ(chooser.SelectedIndex, 0);
    EXPECT_FALSE(chooser.isVisible());
}

// From the keyboard: the chooser opens with the focus on the language in
// use, shown round its flag; Tab walks the flags, then Select and Exit; the
// arrows move between the flags, Space marks the focused one and Enter
// chooses it and closes.
TEST_F(CommandsFixture, TheFlagsAreReachedAndChosenFromTheKeyboard)
{
    TFormMain& main = Main();
    TTranslator& t = *module->Translator;
    const int8_t languages = t.MaxLanguages;
    t.MaxLanguages = 6;  // two rows of flags
    TLanguageSwitchForm chooser(&main, &t, module->Skin.get());
    // The raised count is needed only while the chooser is constructed, since it lays out its
    // flags then. It is put back at once so that the translator keeps its real count.
    t.MaxLanguages = languages;
    chooser.ApplySkin();
    chooser.show();
    chooser.activateWindow();
    QApplication::setActiveWindow(&chooser);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&chooser));
    ASSERT_EQ(QApplication::focusWidget(), chooser.Flags[0]);
    // A picture of the first flag with the focus, to compare with one taken after the focus has
    // moved on. They must differ, or the user could not see where the keyboard is.
    const QImage focused = chooser.Flags[0]->grab().toImage();
    // Sends a key to whatever has the focus and returns what has it afterwards, so each line below
    // reads as one move and its result.
    const auto key = [](int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), modifiers);
        return QApplication::focusWidget();
    };
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(key(Qt::Key_Tab), chooser.Flags[size_t(i)]) << i;
    EXPECT_NE(chooser.Flags[0]->grab().toImage(), focused) << "nothing shows the focus";
    EXPECT_EQ(key(Qt::Key_Tab), chooser.ButtonSeleziona);
    EXPECT_EQ(key(Qt::Key_Tab), chooser.ButtonEsci);
    EXPECT_EQ(key(Qt::Key_Tab), chooser.Flags[0]);
    EXPECT_EQ(key(Qt::Key_Tab, Qt::ShiftModifier), chooser.ButtonEsci);
    chooser.Flags[0]->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(key(Qt::Key_Right), chooser.Flags[1]);
    // A row holds four flags, so Down adds 4 and Up takes 4 away: from 1 to 5 here, and from 4 to
    // 0 further down. A move to a flag that does not exist leaves the focus where it is.
    EXPECT_EQ(key(Qt::Key_Down), chooser.Flags[5]);
    EXPECT_EQ(key(Qt::Key_Down), chooser.Flags[5]);  // no third row
    EXPECT_EQ(key(Qt::Key_Right), chooser.Flags[5]);  // no seventh flag
    EXPECT_EQ(key(Qt::Key_Left), chooser.Flags[4]);
    EXPECT_EQ(key(Qt::Key_Up), chooser.Flags[0]);
    EXPECT_EQ(chooser.SelectedIndex, 0);  // moving chooses nothing
    key(Qt::Key_Right);
    key(Qt::Key_Space);
    EXPECT_EQ(chooser.SelectedIndex, 1);
    // The frame that marks the choice must move along with the index, since it is what the user
    // sees.
    EXPECT_EQ(chooser.Selected->pos(), chooser.Flags[1]->pos());
    EXPECT_TRUE(chooser.isVisible());
    key(Qt::Key_Right);
    key(Qt::Key_Return);
    EXPECT_EQ(chooser.SelectedIndex, 2);
    EXPECT_FALSE(chooser.isVisible());
}

// The language command is a command the busy guard refuses: clicked while
// Connect reads the unit, it opens no chooser and changes nothing; once the
// read is over it works again.
TEST_F(CommandsFixture, TheLanguageCommandIsRefusedWhileConnectReadsTheUnit)
{
    TFormMain& main = Main();
    auto* bar = main.RealTimeFrame->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
    bool clicked = false;
    bool busyWhenClicked = false;
    // The click waits in the event queue until the read's progress lets it through.
    QObject::connect(bar, &QProgressBar::valueChanged, &main, [&](int v) {
        // The first position above 0 arranges the click; exchange() sets the flag and returns the
        // old one, so later steps do nothing. A value of 0 ends the test of the condition before
        // the exchange, which leaves the flag unset for the real start of the read.
        if (v <= 0 || std::exchange(clicked, true))
            return;
        QTimer::singleShot(0, &main, [&] {
            busyWhenClicked = main.Busy;
            main.MenuLingua->trigger();
        });
    });
    // A chooser that opens takes the second language.
    int choosers = 0;
    QTimer picker;
    QObject::connect(&picker, &QTimer::timeout, [&] {
        // The global pointer is null while no chooser exists, so it is tested before the
        // visibility.
        if (!LanguageSwitchForm || !LanguageSwitchForm->isVisible())
            return;
        ++choosers;
        LanguageSwitchForm->FlagClick(LanguageSwitchForm->Flags[1]);
        LanguageSwitchForm->ButtonSelezionaClick();
    });
    picker.start(5);
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    ASSERT_TRUE(clicked);
    // Shows that the click really ran during the read. If it had waited until Connect was done,
    // the guard would be free and the counts below would mean nothing.
    EXPECT_TRUE(busyWhenClicked);
    EXPECT_EQ(choosers, 0);
    EXPECT_EQ(module->Translator->LanguageIndex, 0);
    EXPECT_EQ(module->ZorRegistryData.GetIntegerValue(QStringLiteral("Language")), 0);

    // The same command, now with the guard free. The picker is still running and closes the
    // chooser from inside its modal loop; without it this call would not return.
    main.MenuLingua->trigger();
    picker.stop();
    EXPECT_EQ(choosers, 1);
    EXPECT_EQ(module->Translator->LanguageIndex, 1);
    EXPECT_EQ(main.BtnConfig->text(), module->Translator->GetString(274));
}

// Every box names a value by what the installer sees: a bound control's
// label, the list that stands for a value it is not bound to, a grid's label
// (for its table and its axes) or else its tab, the sheet of the injector
// association, a diagnosis component's row and column, and for a value the
// pages show nowhere the label the texts give the control that would show it.
TEST_F(CommandsFixture, ABoxNamesAValueByTheCaptionThePagesGiveIt)
{
    TFormMain& main = Main();
    // The captions are taken from the controls of the configuration pages, so the pages are opened
    // before the names are asked for.
    main.BtnConfigClick(&main);
    const struct {
        const char16_t* Variable;
        int Text;
    } cases[] = {
        {u"CorrenteMantenimento", 259},      // a bound edit
        {u"SfasamentoIniettoriGas", 614},    // the list of the association's sheet
        {u"CorrezionePressDiff", 232},       // a grid under its label
        {u"RiferimentiPressioneDiff", 232},  // and its axis
        {u"MappaGas", 136},                  // a grid under its tab
        {u"SequenzaGas", 674},               // the association's grid
        {u"TemperaturaGasPerCambio", 111},   // no control on the pages
    };
    for (const auto& c : cases) {
        const TZorSerialData* v = module->FindVariable(QStringView(c.Variable));
        // Asserted because v is dereferenced for the failure messages below.
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(main.ConfigurationCaption(v), Text(c.Text)) << v->Name.toStdString();
        // The list of settings not loaded uses the same caption with a newline after it, so the
        // box and the page cannot name one value in two ways.
        EXPECT_EQ(UnloadedName(*module, v), Text(c.Text) + u'\n') << v->Name.toStdString();
    }
    // A component of the diagnosis page, by its row and the column.
    EXPECT_EQ(main.ConfigurationCaption(module->FindVariable(u"AzioneIniettoriGas")), Text(67) + QStringLiteral(", ") + Text(69));
    // A second component in another row and column, 62 and 70 against 67 and 69 above, so that a
    // caption with either part fixed would fail.
    EXPECT_EQ(main.ConfigurationCaption(module->FindVariable(u"AbilitaDiagnosiMap")), Text(62) + QStringLiteral(", ") + Text(70));
}
