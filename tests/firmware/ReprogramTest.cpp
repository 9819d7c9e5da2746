// The reprogram command below the main window, with the packed firmware
// files, the simulated ECU and the fake clock.
#include "DamagedImages.h"
#include "FirmwareFixture.h"

#include "program/ProgramGlobals.h"
#include "datamodule/ReprogramCommand.h"
#include "datamodule/SerialNumber.h"
#include "program/SaveNotice.h"
#include "support/OddFiles.h"

#include <QElapsedTimer>

namespace {

// Runs the command without a main window: the hooks and captions the window would supply are
// filled in here, the file dialog is answered from a list, and the boxes shown are collected in
// prompt.
class ReprogramFixture : public FirmwareFixture {
public:
    // Replaces the command of an earlier call, so a reference returned before is dead after the
    // next Command or Reprogram.
    TReprogramCommand& Command(TSerialDataModule& dm)
    {
        command = std::make_unique<TReprogramCommand>(dm);
        command->Caption = QStringLiteral("QuillonDesk");
        command->FilterLabel = QStringLiteral("Firmware files");
        command->MainForm = &form;
        // Counts the calls instead of updating frames. Neither Command nor Arrange sets the count
        // back, so it adds up over a whole test.
        command->ApplyEcuFamilyToFrames = [this] { ++familyApplied; };
        return *command;
    }

    // A fresh unit and data module, the link opened as the command opens it
    // or not, nothing logged or shown yet.
    TSerialDataModule& Arrange(bool linkOpen)
    {
        FreshUnit();
        TSerialDataModule& dm = Build();
        if (linkOpen) {
            // EXPECT rather than ASSERT, which needs a function returning void.
            EXPECT_EQ(ConnectAsCommand(dm), crConnected);
        }
        // Cleared last, so that the log and the boxes hold what the command itself does and not
        // the connection made here.
        ClearLog();
        prompt.Boxes.clear();
        return dm;
    }

    TReprogramResult Reprogram(TSerialDataModule& dm, const QString& file)
    {
        // Brings the list to one answer for each dialog shown so far, which puts the file at the
        // index of the next dialog. After one earlier dialog the file lands at index 1. A null
        // string stands for a cancelled dialog.
        prompt.FileAnswers.resize(prompt.Dialogs.size());
        prompt.FileAnswers.append(file);
        return Command(dm).Execute();
    }

    // Kept after Execute returns, so that tests can still ask it whether programming is active.
    std::unique_ptr<TReprogramCommand> command;
    int familyApplied = 0;
};

TEST_F(ReprogramFixture, PackedFileReprogramsTheUnitWithItsOwnEmulationTables)
{
    // The program holds the tables' defaults; the unit holds others, which
    // it must get back after the download resets them.
    const int unitTable[8] = {11, 12, 13, 14, 15, 16, 17, 18};
    for (int i = 0; i < 8; ++i)
        Preset(EmulationSwitchCode, i, unitTable[i]);
    TSerialDataModule& dm = Build();
    ASSERT_EQ(Reprogram(dm, FixturePath("fw40.fdn")), TReprogramResult::Programmed);

    ASSERT_EQ(prompt.Dialogs.size(), 1u);
    const FileDialogRequest& dialog = prompt.Dialogs[0];
    EXPECT_EQ(dialog.Folder, FirmwareFolder);
    EXPECT_EQ(dialog.DefaultExt, QStringLiteral("fdn"));
    EXPECT_TRUE(dialog.FileName.isEmpty());
    // The last mask is left open at "*." and completed with the extension the brand library gives
    // for this brand.
    EXPECT_EQ(dialog.Filter, QStringLiteral("Firmware files (%1)|*.fd?|Firmware files (%2)|*.fdn|Firmware files (%3)|*.")
                                     .arg(Text(469), Text(470), Text(471)) +
                                 QLatin1String(BrandLibraryEntryPoints._GetPersOldProgExtension(dm.BrandIndex)));

    ASSERT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_EQ(prompt.Boxes[0].Text, module->Translator->GetFormattedString(602, QStringLiteral("2.07")));
    EXPECT_EQ(prompt.Boxes[0].Caption, QStringLiteral("QuillonDesk"));
    EXPECT_EQ(prompt.Boxes[0].Flags, MB_OK | MB_ICONINFORMATION);

    // The call without a buffer returns the size of the recorded image; the second one copies it.
    QByteArray recorded(Sim(SimFirmwareInfo), '\0');
    Sim(SimFirmwareInfo, 0, recorded.size(), recorded.data());
    // The unit receives the text alone, so the four-byte length in front is dropped before
    // comparing.
    EXPECT_EQ(recorded, Image("fw40.fdn").mid(4));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Peek(EmulationSwitchCode, i), unitTable[i]) << i;
    // The serial number the unit had before the download is back in it afterwards.
    EXPECT_EQ(SerialInUnit(), QStringLiteral("QD40SIM0000000000001"));
    EXPECT_EQ(dm.FirmwareText, QStringLiteral("2.07"));
    EXPECT_TRUE(dm.TimerRefresh.isActive());
    EXPECT_EQ(familyApplied, 1);
    EXPECT_FALSE(command->ProgrammingActive());
}

TEST_F(ReprogramFixture, UnitInBootModeGetsNothingOfTheUnitHeldBefore)
{
    TSerialDataModule& dm = Build();
    ASSERT_EQ(ConnectAsCommand(dm), crConnected);
    ASSERT_TRUE(dm.ReadAllFromEcu());
    // A value that differs from the 1600 expected at the end, so data carried over from the first
    // unit would show up as 2100.
    ASSERT_TRUE(dm.Number(u"GiriPerCambio")->SetUserValue(2100));
    ASSERT_EQ(dm.SerialNumberText, QStringLiteral("QD40SIM0000000000001"));
    dm.Disconnect(false);

    // From here on the simulator plays another unit, one in boot mode, while the data module still
    // holds what it read from the first.
    SetProfile(0x40, 1, true);
    ClearLog();
    ASSERT_EQ(Reprogram(dm, FixturePath("fw40.fdn")), TReprogramResult::Programmed);

    // Nothing read before the download, and nothing of the first unit
    // written after it: its own parameters are read instead.
    const auto log = Log();
    const auto download = std::find_if(log.begin(), log.end(),
                                       [](const SimCallRecord& r) { return r.Op == SimOpDownloadFirmware; });
    ASSERT_NE(download, log.end());
    // The calls allowed before the download are identification, reads and the operations numbered
    // from SimOpDisconnect on. A write of any kind would fail here.
    for (auto r = log.begin(); r != download; ++r)
        EXPECT_TRUE(r->Op >= SimOpDisconnect || r->Op == SimOpIdentify || r->Op == SimOpReadPacket ||
                    r->Op == SimOpReadValue || r->Op == SimOpReadAtIndex)
            << r->Op;
    // Reads may be attempted but must get no answer: among the operations below SimOpDisconnect,
    // identification alone may succeed.
    for (auto r = log.begin(); r != download; ++r)
        EXPECT_FALSE(r->Ok && r->Op != SimOpIdentify && r->Op < SimOpDisconnect) << "answered before the download";
    // The low byte of a descriptor is the variable's code.
    for (const SimCallRecord& r : Log(SimOpWriteValue))
        EXPECT_NE(int(r.Descriptor & 0xFF), ChangeoverRpmCode);
    EXPECT_EQ(Peek(ChangeoverRpmCode), 1600);
    EXPECT_EQ(dm.Number(u"GiriPerCambio")->RawValue(), 1600);
    // With no serial number to take over, the unit gets a new one: the nine characters of the
    // prefix and eleven more. SerialInUnit stops at the first 0, so a size of 20 also shows that
    // no 0 is among them.
    const QString serial = SerialInUnit();
    EXPECT_TRUE(serial.startsWith(u"SerialNum")) << serial.toStdString();
    EXPECT_EQ(serial.size(), 20);
    EXPECT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_TRUE(dm.TimerRefresh.isActive());
}

TEST_F(ReprogramFixture, RefusalsEndTheCommandBeforeAnyDownload)
{
    QTemporaryDir folder;
    const QString plain = folder.filePath(QStringLiteral("plain.fdn"));
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A bare S-record line without the container around it, under the right extension, so that the
    // refusal comes from reading the file and not from its name.
    f.write("S00600004844521B\r\n");
    f.close();
    const QString upperCase = folder.filePath(QStringLiteral("fw40.FDN"));
    // The content is good and only the name differs, which shows that the extension is compared
    // with its letter case.
    ASSERT_TRUE(QFile::copy(FixturePath("fw40.fdn"), upperCase));

    // Arrange runs on a fresh unit and a new data module, before the log is cleared. Identifies
    // tells whether the command must have asked the unit who it is, and so how far it got before
    // refusing.
    struct Case {
        const char* Name;
        QString File;
        std::function<void(ReprogramFixture&)> Arrange;
        TReprogramResult Result;
        std::function<QString(ReprogramFixture&)> Box;  // empty: none
        bool Identifies;  // during the command
    };
    // Gives a function and not the text itself, because the data module and its translator are
    // built anew for each case; the text is looked up when the box is compared.
    const auto text = [](int id) { return [id](ReprogramFixture& f) { return f.Text(id); }; };
    const auto nothing = [](ReprogramFixture&) {};
    const Case cases[] = {
        {"cancelled", QString(), nothing, TReprogramResult::Cancelled, nullptr, false},
        {"letter case of the extension", upperCase, nothing, TReprogramResult::WrongExtension, text(336), false},
        {"identification failed", FixturePath("fw40.fdn"),
         [](ReprogramFixture& f) { f.Fail(SimOpIdentify, SimStatusFault); }, TReprogramResult::NotConnected, text(330),
         true},
        {"family it cannot program", FixturePath("fw40.fdn"), [](ReprogramFixture& f) { f.SetProfile(0x3F, 1); },
         TReprogramResult::NotConnected, text(331), true},
        {"program too old for the unit", FixturePath("fw40.fdn"),
         [](ReprogramFixture& f) { f.Preset(64, 0, TSerialDataModule::ProgramVersionNumber() + 1); },
         TReprogramResult::NotConnected, text(313), true},
        {"engine on petrol", FixturePath("fw40.fdn"), [](ReprogramFixture& f) { f.Engine(SimEnginePetrol); },
         TReprogramResult::EngineRunning, text(615), true},
        {"engine turning on gas", FixturePath("fw40.fdn"),
         [](ReprogramFixture& f) {
             // The link is opened and a packet read before the command starts, so the command
             // already knows the engine state and refuses without identifying again. That is why
             // this row expects no identification.
             f.Engine(SimEngineGas);
             ASSERT_EQ(f.ConnectAsCommand(f.Dm()), crConnected);
             ASSERT_TRUE(f.Dm().ReadPacket(1));  // a live-poll tick
         },
         TReprogramResult::EngineRunning, text(643), false},
        {"file that is no container", plain, nothing, TReprogramResult::FileUnreadable, text(334), true},
        {"image for another family", FixturePath("fw5c1.fdn"), nothing, TReprogramResult::HeaderRejected,
         [](ReprogramFixture& f) { return f.Text(335) + QStringLiteral("8)"); }, true},
        // A file for this unit that this program is too old for, and one
        // whose header is damaged, are not called files for another unit.
        {"image for a newer program", FixturePath("fw40newprogram.fdn"), nothing, TReprogramResult::HeaderRejected,
         [](ReprogramFixture& f) { return f.Formatted(973, "5"); }, true},
        {"header of two records", FixturePath("fw40twoheaders.fdn"), nothing, TReprogramResult::HeaderRejected,
         [](ReprogramFixture& f) { return f.Formatted(972, "4"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FreshUnit();
        TSerialDataModule& dm = Build();
        // Has to come before the log and the boxes are cleared: the case with the engine on gas
        // connects in here, and its identification would otherwise count as the command's.
        c.Arrange(*this);
        ClearLog();
        prompt.Boxes.clear();
        EXPECT_EQ(Reprogram(dm, c.File), c.Result);
        EXPECT_TRUE(Log(SimOpDownloadFirmware).empty());
        EXPECT_EQ(Log(SimOpIdentify).empty(), !c.Identifies);
        // A case built with nullptr holds an empty function, which tests as false and means that
        // no box may appear.
        if (c.Box) {
            ASSERT_EQ(prompt.Boxes.size(), 1u);
            EXPECT_EQ(prompt.Boxes[0].Text, c.Box(*this));
            EXPECT_EQ(prompt.Boxes[0].Flags, MB_OK | MB_ICONERROR);
        } else {
            EXPECT_TRUE(prompt.Boxes.empty());
        }
        // The count runs on over the cases, so a single call in any earlier case would fail here
        // as well.
        EXPECT_EQ(familyApplied, 0);
    }
}

TEST_F(ReprogramFixture, DamagedFileIsRefusedBeforeAnythingReachesTheUnit)
{
    QTemporaryDir folder;
    std::vector<std::pair<const char*, QString>> files;
    for (const TDamagedImage& d : DamagedImages(Image("fw40.fdn"))) {
        // Numbered names keep the files apart, and the extension must be fdn or the command would
        // refuse the name before looking at the content.
        const QString path = folder.filePath(QString::number(files.size()) + QStringLiteral(".fdn"));
        // Takes the text without its four-byte length, which deciphering puts in front again.
        ASSERT_EQ(EncryptBufferToFile(d.Image.mid(4), path), 1);
        files.emplace_back(d.Name, path);
    }
    // A refused file must neither open a closed link nor close an open one, so both states are
    // tried.
    for (const bool linkOpen : {false, true}) {
        for (const auto& [name, path] : files) {
            SCOPED_TRACE(std::string(name) + (linkOpen ? ", link open" : ", link closed"));
            TSerialDataModule& dm = Arrange(linkOpen);
            EXPECT_EQ(Reprogram(dm, path), TReprogramResult::HeaderRejected);
            EXPECT_EQ(BoxTexts(), std::vector<QString>{Formatted(972, "12")});
            ASSERT_EQ(prompt.Boxes.size(), 1u);
            EXPECT_EQ(prompt.Boxes[0].Flags, MB_OK | MB_ICONERROR);
            EXPECT_TRUE(Log(SimOpDownloadFirmware).empty());
            EXPECT_TRUE(Writes().empty());
            EXPECT_EQ(dm.IsConnected(), linkOpen);
            // Arrange has reset the simulator, so a size of 0 means that no image has reached this
            // unit.
            EXPECT_EQ(Sim(SimFirmwareInfo), 0);
            EXPECT_EQ(familyApplied, 0);
        }
    }
}

TEST_F(ReprogramFixture, FileOutOfPlaceIsRefusedAtOnceAndTheLinkIsKept)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fw.fdn"));
    for (const bool linkOpen : {false, true}) {
        for (const TOddFile kind : OddFiles) {
            SCOPED_TRACE(OddFileName(kind) + (linkOpen ? ", link open" : ", link closed"));
            // The kinds share one path, so each call replaces what the previous round left there.
            // The bound is passed in for the kind that has to exceed it.
            MakeOddFile(path, kind, MaxFirmwareFileBytes);
            TSerialDataModule& dm = Arrange(linkOpen);
            QElapsedTimer clock;
            clock.start();
            EXPECT_EQ(Reprogram(dm, path), TReprogramResult::FileUnreadable);
            // Opening or reading something that is not a regular file can block. The limit of two
            // seconds turns such a wait into a failure.
            EXPECT_LT(clock.elapsed(), 2000);
            const TReadResult reason = kind == TOddFile::AboveBound ? TReadResult::TooLarge : TReadResult::NotRegular;
            EXPECT_EQ(BoxTexts(), std::vector<QString>{ReadFailureText(QString(), reason, path, module->Translator)});
            ASSERT_EQ(prompt.Boxes.size(), 1u);
            EXPECT_EQ(prompt.Boxes[0].Flags, MB_OK | MB_ICONERROR);
            // Nothing reached the unit, and the link is as it was.
            EXPECT_TRUE(Log(SimOpIdentify).empty());
            EXPECT_TRUE(Log(SimOpDownloadFirmware).empty());
            EXPECT_TRUE(Writes().empty());
            EXPECT_EQ(dm.IsConnected(), linkOpen);
            EXPECT_EQ(familyApplied, 0);
            EXPECT_FALSE(command->ProgrammingActive());
            // The refusal must also leave the odd file itself as it was made.
            EXPECT_TRUE(OddFileIntact(path, kind, MaxFirmwareFileBytes));
        }
    }
}

TEST_F(ReprogramFixture, FailureAfterTheImageWentInIsNotReportedAsSuccess)
{
    TSerialDataModule& dm = Build();
    // Ready once to connect, then never again.
    Fail(SimOpWaitReady, SimStatusFault, 2, 0);
    EXPECT_EQ(Reprogram(dm, FixturePath("fw40.fdn")), TReprogramResult::DownloadFailed);
    EXPECT_EQ(BoxTexts(), (std::vector<QString>{dm.MessageTexts[8], Text(336)}));
    EXPECT_FALSE(dm.IsConnected());
    // Once a download has been tried the family is applied even though the command failed; the
    // refusals before a download leave the count at 0.
    EXPECT_EQ(familyApplied, 1);
}

TEST_F(ReprogramFixture, AFailedWriteBackOfTheSerialNumberEndsInTheFailureText)
{
    // The first write after the image went in gives the unit its serial
    // number back; it fails.
    TSerialDataModule& first = Build();
    ClearLog();
    ASSERT_EQ(Reprogram(first, FixturePath("fw40.fdn")), TReprogramResult::Programmed);
    const auto log = Log();
    const auto download = std::find_if(log.begin(), log.end(),
                                       [](const SimCallRecord& r) { return r.Op == SimOpDownloadFirmware; });
    // Searches from the download on. Had there been no download, the search would start at the end
    // of the log and the check below would catch it.
    const auto write = std::find_if(download, log.end(), [](const SimCallRecord& r) {
        return r.Op >= SimOpWriteArray && r.Op <= SimOpWriteAtAddress;
    });
    ASSERT_NE(write, log.end());
    ASSERT_EQ(int(write->Descriptor & 0xFF), SerialCode);
    // Which call of its kind it is (a whole-array write logs each element).
    const int nth = 1 + int(std::count_if(log.begin(), write, [&](const SimCallRecord& r) {
                        return r.Op == write->Op && (r.Op != SimOpWriteArray || r.Row == 0);
                    }));

    // The first module goes before the unit is reset and the log cleared, so nothing it does while
    // being destroyed falls into the second run.
    module.reset();
    FreshUnit();
    ClearLog();
    prompt.Boxes.clear();
    TSerialDataModule& dm = Build();
    Fail(SimOp(write->Op), SimStatusFault, nth, 1);
    EXPECT_EQ(Reprogram(dm, FixturePath("fw40.fdn")), TReprogramResult::DownloadFailed);
    EXPECT_EQ(BoxTexts(), (std::vector<QString>{dm.MessageTexts[8], Text(336)}));
    EXPECT_FALSE(dm.IsConnected());
}

TEST_F(ReprogramFixture, FailedAttemptsAreToldThenTheUnitIsLeftInBootMode)
{
    TSerialDataModule& dm = Build();
    // The first five downloads fail, which is as many as the command tries.
    Fail(SimOpDownloadFirmware, SimStatusFault, 1, 5);
    EXPECT_EQ(Reprogram(dm, FixturePath("fw40.fdn")), TReprogramResult::DownloadFailed);
    // Four of the five failures are followed by another attempt and told with message 7. The fifth
    // ends the command with text 336 instead.
    std::vector<QString> expected(4, dm.MessageTexts[7]);
    expected.push_back(Text(336));
    EXPECT_EQ(BoxTexts(), expected);
    EXPECT_EQ(familyApplied, 1);

    // The next attempt finds the unit in its boot loader and programs it.
    prompt.Boxes.clear();
    // The five failures are used up, so this download goes through on the same data module.
    EXPECT_EQ(Reprogram(dm, FixturePath("fw40.fdn")), TReprogramResult::Programmed);
    // The unit's former number, which began with QD40SIM, is not written back to a unit found in
    // its boot loader; it gets a new one.
    EXPECT_TRUE(SerialInUnit().startsWith(u"SerialNum"));
}

TEST_F(ReprogramFixture, SecondStartWhileRunningIsIgnored)
{
    TSerialDataModule& dm = Build();
    TReprogramCommand& cmd = Command(dm);
    // Starts with a value the inner call must not return, so a hook that is never called fails the
    // check for Ignored.
    TReprogramResult inner = TReprogramResult::Programmed;
    // The command calls this hook while it is running, which makes it a place to start the command
    // a second time from inside the first.
    cmd.StopAcquisitionTimer = [&] {
        EXPECT_TRUE(cmd.ProgrammingActive());
        inner = cmd.Execute();
    };
    // No file answer was given, so the outer run ends as cancelled once the inner call has
    // returned.
    EXPECT_EQ(cmd.Execute(), TReprogramResult::Cancelled);
    EXPECT_EQ(inner, TReprogramResult::Ignored);
    // The ignored inner call must not keep the outer one from clearing the flag at its end.
    EXPECT_FALSE(cmd.ProgrammingActive());
}

}  // namespace
