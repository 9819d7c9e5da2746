// The data module's firmware download against the simulated ECU, on the
// fake clock.
#include "DamagedImages.h"
#include "FirmwareFixture.h"

#include "datamodule/SerialNumber.h"

#include <map>
#include <set>

namespace {

class DownloadFixture : public FirmwareFixture {
public:
    // Connected, everything read, as the reprogram command leaves the unit
    // just before the download.
    TSerialDataModule& Ready() { return Ready(Build()); }
    TSerialDataModule& Ready(TSerialDataModule& dm)
    {
        EXPECT_EQ(ConnectAsCommand(dm), crConnected);
        EXPECT_TRUE(dm.ReadAllFromEcu());
        dm.SaveEmulationTables();
        dm.FindVariable(u"NumeroSeriale")->Refresh();
        dm.SavedCylinderCount = dm.Number(u"NumeroCilindri")->GetIntValue();
        ClearLog();
        form.Messages.clear();
        prompt.Boxes.clear();
        return dm;
    }

    int Download(TSerialDataModule& dm) { return dm.DownloadFirmware(Image("fw40.fdn")); }

    int Shown(int messageText) const
    {
        const std::vector<QString> texts = BoxTexts();
        return int(std::count(texts.begin(), texts.end(), module->MessageTexts[size_t(messageText)]));
    }
    static constexpr int AttemptFailed = 7;  // positions in MessageTexts
    static constexpr int NotRestored = 8;
    static constexpr int CommitFailed = 4;

    // The unit's whole memory, (code, index) -> raw value, as it writes it to
    // a memory file at a commit. The unit keeps no memory file afterwards
    // (one that is not there), so that a download starts from its own.
    using TMemory = std::map<std::pair<int, int>, int>;
    TMemory UnitMemory()
    {
        const QString dump = programFolder.filePath(QStringLiteral("unit%1.mem").arg(dumps++));
        const auto useMemoryFile = [&](const QString& file) {
            const QString profile = programFolder.filePath(QStringLiteral("memory.ini"));
            QFile f(profile);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("memory=" + file.toUtf8() + "\n");
            f.close();
            EXPECT_EQ(SimData(SimLoadProfileFile, profile.toUtf8().constData()), 0);
        };
        useMemoryFile(dump);
        uint8_t answer = 0;
        int count = 0;
        EXPECT_TRUE(module->ZorConnection.Protocol()->SendCommand(18, &answer, 1, &count));
        useMemoryFile(dump + QStringLiteral(".none"));
        TMemory memory;
        QFile f(dump);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() == 3)
                memory[{fields[0].toInt(), fields[1].toInt()}] = fields[2].toInt();
        }
        EXPECT_FALSE(memory.empty());
        return memory;
    }
    int dumps = 0;

    // Progress: the download's start(s), then one end.
    void ExpectProgressEnded()
    {
        const auto progress = form.Of(WM_DATAMODULE_PROGRESS);
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.front().W, WPARAM(pkFirmwareDownload));
        EXPECT_EQ(progress.front().L, ppStart);
        EXPECT_EQ(progress.back().W, WPARAM(0));
        EXPECT_EQ(progress.back().L, ppEnd);
    }
};

TEST_F(DownloadFixture, RestoresSerialNumberParametersAndEmulationTablesThenCommitsAndPolls)
{
    TSerialDataModule& dm = Build();
    ASSERT_EQ(ConnectAsCommand(dm), crConnected);
    ASSERT_TRUE(dm.Number(u"GiriPerCambio")->SetUserValue(2100));
    const double emulation[8] = {9, 8, 7, 6, 5, 4, 3, 2};
    ASSERT_TRUE(dm.Vector(u"TabellaEmulazioneSwitch")->SetUserValues(emulation));
    const QString serial = SerialInUnit();
    Ready(dm);

    bool fileOperationSeen = false;
    form.OnMessage = [&] { fileOperationSeen = fileOperationSeen || dm.FileOperationActive; };
    ASSERT_EQ(Download(dm), 0);

    // The new firmware started from its own memory; the program put back
    // what the unit held.
    EXPECT_EQ(SerialInUnit(), serial);
    EXPECT_EQ(dm.SerialNumberText, serial);
    EXPECT_EQ(Peek(ChangeoverRpmCode), 2100);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Peek(EmulationSwitchCode, i), emulation[i]) << i;
    EXPECT_EQ(dm.FirmwareText, QStringLiteral("2.07"));

    // The download, the writes, then the commit and the unit's answer.
    const auto log = Log();
    const auto at = [&](auto match) {
        return std::find_if(log.begin(), log.end(), match) - log.begin();
    };
    const auto lastWrite = std::find_if(log.rbegin(), log.rend(), [](const SimCallRecord& r) {
                               return r.Op >= SimOpWriteArray && r.Op <= SimOpWriteAtAddress;
                           }).base() - log.begin() - 1;
    const auto download = at([](const SimCallRecord& r) { return r.Op == SimOpDownloadFirmware; });
    const auto commit = at([](const SimCallRecord& r) { return r.Op == SimOpSendCommand && r.Descriptor == 18; });
    ASSERT_LT(download, lastWrite);
    EXPECT_EQ(log[size_t(download)].Row, 2);  // arguments 2, 1
    EXPECT_EQ(log[size_t(download)].Col, 1);
    ASSERT_LT(lastWrite, commit);
    ASSERT_LT(size_t(commit), log.size());
    EXPECT_EQ(log.back().Op, SimOpWaitReady);

    EXPECT_TRUE(dm.IsConnected());
    EXPECT_TRUE(dm.TimerRefresh.isActive());
    EXPECT_TRUE(fileOperationSeen);
    EXPECT_FALSE(dm.FileOperationActive);
    EXPECT_TRUE(prompt.Boxes.empty());
    ExpectProgressEnded();
    EXPECT_FALSE(Statuses({dsSerialNumber}).empty());
}

TEST_F(DownloadFixture, UnitGetsBackEverySettingItHeldByteForByte)
{
    // The level-sensor list: the brand's sensors (the first inverted, the
    // second plain), then the two fixed ones (plain, inverted).
    struct Case {
        const char* Name;
        int Family, SubFamily;
        const char* File;
        int LevelSensor;
        int GasSensor;
    };
    const Case cases[] = {
        {"0x40, inverted brand sensor", 0x40, 1, "fw40.fdn", 0, 0},
        {"0x40, plain brand sensor", 0x40, 1, "fw40.fdn", 1, 1},
        {"0x5C/2, inverted fixed sensor", 0x5C, 2, "fw5c2.fdn", 3, 2},
        {"0x5C/3, plain brand sensor", 0x5C, 3, "fw5c3.fdn", 1, 1},
    };
    constexpr int FirmwareVersionCode = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FreshUnit();
        SetProfile(c.Family, c.SubFamily);
        TSerialDataModule& dm = Build();
        ASSERT_EQ(ConnectAsCommand(dm), crConnected);
        ASSERT_TRUE(dm.ReadAllFromEcu());
        // The installer's choices: a sensor, then thresholds of his own.
        ASSERT_TRUE(dm.Number(u"TipoSensoreLivelloGas")->SetUserValue(c.LevelSensor));
        const double thresholds[] = {31, 77, 128, 201};
        const char16_t* names[] = {u"Riserva", u"Livello14", u"Livello24", u"Livello34"};
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(dm.Number(names[i])->SetUserValue(thresholds[i]));
        ASSERT_TRUE(dm.Number(u"TipoSensoreTemperaturaGas")->SetUserValue(c.GasSensor));
        ASSERT_TRUE(dm.Number(u"TemperaturaGasPerCambio")->SetUserValue(35));
        ASSERT_TRUE(dm.Number(u"GiriPerCambio")->SetUserValue(2100));
        double cell = 0;
        ASSERT_TRUE(dm.Matrix(u"MappaGas")->GetUserValueAt(&cell, 2, 3));
        ASSERT_TRUE(dm.Matrix(u"MappaGas")->SetUserValueAt(cell + 0.5, 2, 3));
        TZorVector* emulation = dm.Vector(u"TabellaEmulazioneSwitch");
        std::vector<double> switches(size_t(emulation->ArrayDimension()), 0.0);
        for (size_t i = 0; i < switches.size(); ++i)
            switches[i] = double(9 - i % 8);
        ASSERT_TRUE(emulation->SetUserValues(switches));
        dm.SaveEmulationTables();
        dm.FindVariable(u"NumeroSeriale")->Refresh();
        dm.SavedCylinderCount = dm.Number(u"NumeroCilindri")->GetIntValue();

        TMemory before = UnitMemory();
        ASSERT_EQ(dm.DownloadFirmware(Image(c.File)), 0);
        TMemory after = UnitMemory();
        const std::pair<int, int> version{FirmwareVersionCode, 0};
        EXPECT_NE(after[version], before[version]);
        for (TMemory* m : {&before, &after})
            for (int i = 0; i < 2; ++i)
                m->erase({FirmwareVersionCode, i});
        // A cell the unit never held holds 0.
        std::set<std::pair<int, int>> cells;
        for (const TMemory* m : {&before, &after})
            for (const auto& entry : *m)
                cells.insert(entry.first);
        std::string changed;
        for (const auto& cell : cells)
            if (before[cell] != after[cell]) {
                changed.append(" ").append(std::to_string(cell.first)).append("/");
                changed.append(std::to_string(cell.second)).append(": ").append(std::to_string(before[cell]));
                changed.append(" > ").append(std::to_string(after[cell]));
            }
        EXPECT_EQ(changed, "");
        EXPECT_EQ(dm.Number(u"Riserva")->GetValue(), thresholds[0]);
        EXPECT_EQ(dm.Number(u"Livello34")->GetValue(), thresholds[3]);
        EXPECT_TRUE(prompt.Boxes.empty());
    }
}

TEST_F(DownloadFixture, UnitWithoutSerialNumberGetsAGeneratedOne)
{
    for (int i = 0; i < 20; ++i)
        Preset(SerialCode, i, SerialNumberPlaceholder[i]);
    TSerialDataModule& dm = Ready();
    ASSERT_EQ(dm.SerialNumberText, QLatin1String(SerialNumberPlaceholder));
    ASSERT_EQ(Download(dm), 0);
    const QString serial = SerialInUnit();
    EXPECT_EQ(serial.size(), 20);
    EXPECT_TRUE(serial.startsWith(u"SerialNum"));
    EXPECT_NE(serial, QLatin1String(SerialNumberPlaceholder));
    EXPECT_EQ(dm.SerialNumberText, serial);
}

TEST_F(DownloadFixture, EachFailedAttemptIsToldBeforeTheNext)
{
    for (int failures = 1; failures <= 5; ++failures) {
        SCOPED_TRACE(failures);
        FreshUnit();
        TSerialDataModule& dm = Ready();
        Fail(SimOpDownloadFirmware, SimStatusFault, 1, failures);
        const int result = Download(dm);
        EXPECT_EQ(int(Log(SimOpDownloadFirmware).size()), std::min(failures + 1, 5));
        EXPECT_EQ(Shown(AttemptFailed), std::min(failures, 4));
        int starts = 0;
        for (const auto& m : form.Of(WM_DATAMODULE_PROGRESS))
            starts += m.W == WPARAM(pkFirmwareDownload) && m.L == ppStart;
        EXPECT_EQ(starts, std::min(failures + 1, 5));
        if (failures < 5) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(dm.TimerRefresh.isActive());
        } else {
            // The protocol object's error; the link closed, nothing else said.
            EXPECT_EQ(result, SimStatusFault);
            EXPECT_FALSE(dm.IsConnected());
            EXPECT_FALSE(dm.TimerRefresh.isActive());
            EXPECT_EQ(Shown(NotRestored), 0);
            EXPECT_FALSE(dm.FileOperationActive);
            ExpectProgressEnded();
        }
    }
}

TEST_F(DownloadFixture, ImageTheBootLoaderRefusesFailsEveryAttemptAndClosesTheLink)
{
    for (const TDamagedImage& d : DamagedImages(Image("fw40.fdn"))) {
        SCOPED_TRACE(d.Name);
        FreshUnit();
        TSerialDataModule& dm = Ready();
        EXPECT_EQ(dm.DownloadFirmware(d.Image), SimStatusBadRequest);
        EXPECT_EQ(Log(SimOpDownloadFirmware).size(), 5u);
        EXPECT_EQ(Shown(AttemptFailed), 4);
        EXPECT_EQ(Shown(NotRestored), 0);
        EXPECT_EQ(Sim(SimFirmwareInfo), 0);
        EXPECT_FALSE(dm.IsConnected());
        EXPECT_FALSE(dm.TimerRefresh.isActive());
        EXPECT_FALSE(dm.FileOperationActive);
        ExpectProgressEnded();
    }
}

TEST_F(DownloadFixture, LaterStepThatFailsMakesTheDownloadFail)
{
    struct Case {
        const char* Name;
        std::function<void(DownloadFixture&)> Arrange;
        int Text;
    };
    const Case cases[] = {
        {"unit not ready", [](DownloadFixture& f) { f.Fail(SimOpWaitReady, SimStatusFault, 1, 0); }, NotRestored},
        {"serial number unreadable",
         [](DownloadFixture& f) { f.Fail(f.RefreshOp(u"NumeroSeriale"), SimStatusFault, 1, 0); }, NotRestored},
        {"write-back failed", [](DownloadFixture& f) { f.Fail(SimOpWriteValue, SimStatusFault, 1, 0); }, NotRestored},
        {"commit refused", [](DownloadFixture& f) { f.Fail(SimOpSendCommand, SimStatusFault, 1, 0); }, CommitFailed},
        {"not ready after the commit", [](DownloadFixture& f) { f.Fail(SimOpWaitReady, SimStatusFault, 2, 0); },
         NotRestored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FreshUnit();
        TSerialDataModule& dm = Ready();
        c.Arrange(*this);
        ClearLog();
        EXPECT_EQ(Download(dm), FirmwareNotRestored);
        EXPECT_EQ(Log(SimOpDownloadFirmware).size(), 1u);
        EXPECT_EQ(Shown(c.Text), 1);
        EXPECT_FALSE(dm.IsConnected());
        EXPECT_FALSE(dm.TimerRefresh.isActive());
        EXPECT_FALSE(dm.FileOperationActive);
        ExpectProgressEnded();
        prompt.Boxes.clear();
        form.Messages.clear();
        ASSERT_EQ(Sim(SimClearFaults), 0);
    }
}


TEST_F(DownloadFixture, AFailedWriteBackAfterTheImageWentInFailsTheDownload)
{
    // The last write of a code in a download that succeeds: which write of
    // its kind it was, counted from the start of the download.
    struct Target {
        const char* Name;
        int Code;
    };
    const Target targets[] = {
        {"serial number", SerialCode},
        {"cylinder count", CylindersCode},
        {"emulation table", EmulationSwitchCode},
        {"double-map flag", DoubleMapFlagCode},
    };
    const auto startsCall = [](const SimCallRecord& r) {
        return r.Op == SimOpWriteArray ? r.Row == 0 : r.Op == SimOpWriteRow ? r.Col == 0 : true;
    };
    const auto lastWrite = [&](const std::vector<SimCallRecord>& log, int code) -> std::pair<SimOp, int> {
        int found = -1;
        for (size_t i = 0; i < log.size(); ++i)
            if (log[i].Op >= SimOpWriteArray && log[i].Op <= SimOpWriteAtAddress
                && int(log[i].Descriptor & 0xFF) == code && startsCall(log[i]))
                found = int(i);
        if (found < 0)
            return {SimOpAll, 0};
        const auto op = SimOp(log[size_t(found)].Op);
        int nth = 0;
        for (int i = 0; i <= found; ++i)
            nth += log[size_t(i)].Op == op && startsCall(log[size_t(i)]);
        return {op, nth};
    };
    // A unit with the flag set, so that the restore writes it back cleared.
    const auto arrange = [&] {
        FreshUnit();
        Preset(DoubleMapFlagCode, 0, 1);
        return &Ready();
    };
    ASSERT_EQ(Download(*arrange()), 0);
    const std::vector<SimCallRecord> good = Log();
    for (const Target& t : targets) {
        SCOPED_TRACE(t.Name);
        const auto [op, nth] = lastWrite(good, t.Code);
        ASSERT_NE(op, SimOpAll);
        module.reset();
        TSerialDataModule& dm = *arrange();
        Fail(op, SimStatusFault, nth, 1);
        EXPECT_NE(Download(dm), 0);
        EXPECT_EQ(Shown(NotRestored), 1);
        EXPECT_FALSE(dm.IsConnected());
        EXPECT_FALSE(dm.FileOperationActive);
        ExpectProgressEnded();
        ASSERT_EQ(Sim(SimClearFaults), 0);
    }
}

}  // namespace
