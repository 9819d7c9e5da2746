// The variables' handlers and the data module's services against the simulated ECU.
#include "HandlerFixture.h"

#include <algorithm>
#include <numeric>

namespace {

using Status = std::pair<int, int>;
using TStatuses = std::vector<Status>;

std::vector<int> Codes(const QString& text)
{
    std::vector<int> out;
    for (QChar c : text)
        out.push_back(c.unicode());
    return out;
}

class Handlers : public HandlerFixture {};

} // namespace

TEST_F(Handlers, ConfigurationNameWritesTwoZerosAnd28CharactersButKeepsTheWholeName)
{
    ConnectUnit();
    const QString name = QStringLiteral("Golf GPL \u00e9t\u00e9 ").leftJustified(40, QLatin1Char('7'));
    ASSERT_TRUE(dm().SetConfigurationName(name));
    std::vector<int> stored;
    for (int i = 0; i < 30; ++i)
        stored.push_back(Peek(56, i));
    std::vector<int> expected = {0, 0};
    for (int c : Codes(name.left(28)))
        expected.push_back(c);
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(stored[11], 0xE9);  // the code-page value, not 0
    EXPECT_EQ(dm().ConfigurationName, name);
    EXPECT_EQ(Reports(), TStatuses({{dsConfigurationName, 0}}));

    // The next read brings the unit's 28 characters.
    ASSERT_TRUE(dm().Matrix(u"NomeConfigurazione")->Refresh());
    EXPECT_EQ(dm().ConfigurationName, name.left(28));
}

TEST_F(Handlers, SerialNumberIsWrittenAlthoughReadOnly)
{
    ConnectUnit();
    TZorMatrix* serial = dm().Matrix(u"NumeroSeriale");
    ASSERT_TRUE(serial->ReadOnly);
    ASSERT_TRUE(dm().SetSerialNumber(QStringLiteral("QD-000123")));
    EXPECT_EQ(Peek(0, 0), 'Q');
    EXPECT_EQ(Peek(0, 8), '3');
    EXPECT_EQ(Peek(0, 9), 0);
    EXPECT_EQ(dm().SerialNumberText, "QD-000123");
    EXPECT_TRUE(serial->ReadOnly);
    EXPECT_EQ(Reports(), TStatuses({{dsSerialNumber, 0}}));

    // A failed write keeps the text, sends nothing and leaves the table read-only.
    form.Messages.clear();
    Fail(SimOpAll, SimStatusFault, 1, 0);
    EXPECT_FALSE(dm().SetSerialNumber(QStringLiteral("OTHER")));
    EXPECT_EQ(dm().SerialNumberText, "QD-000123");
    EXPECT_TRUE(serial->ReadOnly);
    EXPECT_TRUE(ReportsOf(dsSerialNumber).empty());
}

TEST_F(Handlers, ReadsKeepTheUnitTextsInStep)
{
    ConnectUnit();
    const QString serial = QStringLiteral("SN42");
    for (int i = 0; i < serial.size(); ++i)
        Preset(0, i, serial[i].unicode());
    Preset(0, serial.size(), 0);
    Preset(60, 0, 3);
    Preset(60, 1, 5);
    ASSERT_TRUE(dm().Matrix(u"NumeroSeriale")->Refresh());
    ASSERT_TRUE(dm().Vector(u"Firmware")->Refresh());
    EXPECT_EQ(dm().SerialNumberText, serial);
    EXPECT_EQ(dm().FirmwareText, "3.05");
    Preset(60, 0, 11);
    Preset(60, 1, 114);
    ASSERT_TRUE(dm().Vector(u"Firmware")->Refresh());
    EXPECT_EQ(dm().FirmwareText, "11.114");
}

TEST_F(Handlers, ARequestedCommitFollowsTheKeyWriteOnce)
{
    ConnectUnit();
    dm().CommitRequested = true;
    // The probe shares its byte with the second probe: the write reads it
    // first, and that read must not take the commit meant for the write.
    ASSERT_TRUE(dm().Number(u"SondaLambda1")->SetIntValue(1));
    EXPECT_EQ(Commits(), 1);
    EXPECT_FALSE(dm().CommitRequested);
    EXPECT_GE(clock.Paused, 2000);
    int write = -1;
    int commit = -1;
    const auto log = Log();
    for (size_t i = 0; i < log.size(); ++i) {
        if (log[i].Op == SimOpWriteValue && (log[i].Descriptor & 0xFF) == 12)
            write = int(i);
        if (log[i].Op == SimOpSendCommand && log[i].Descriptor == 18)
            commit = int(i);
    }
    EXPECT_LT(write, commit);
    EXPECT_EQ(ReportsOf(dsLambdaProbe).back(), Status(dsLambdaProbe, 1));

    // A later read of the second probe reports its Tag and commits nothing.
    form.Messages.clear();
    ASSERT_TRUE(dm().Number(u"SondaLambda2")->Refresh());
    EXPECT_EQ(Commits(), 1);
    EXPECT_EQ(ReportsOf(dsLambdaProbe), TStatuses({{dsLambdaProbe, 2}}));

    // Without a request a key write commits nothing; the cylinder count asks
    // the main window to rebuild its live view.
    ASSERT_TRUE(dm().Number(u"NumeroCilindri")->SetIntValue(1));
    EXPECT_EQ(Commits(), 1);
    const auto actions = form.Of(WM_DATAMODULE_ACTION);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].L, daRebuildRealTime);
}

TEST_F(Handlers, ChangeReportsWaitForAnActiveForm)
{
    NoteWindowDestroyed(&form);  // no active form
    form.Messages.clear();
    DecodePacket(1, {{6, 0x02}});  // cut-off
    EXPECT_TRUE(form.Messages.empty());
    EXPECT_EQ(dm().LastReportedValues.Cutoff, -1);

    // The first decode with a form reports the current state, the next equal one nothing.
    form.Activate();
    DecodePacket(1, {{6, 0x02}});
    DecodePacket(1, {{6, 0x02}});
    EXPECT_EQ(ReportsOf(dsCutoff), TStatuses({{dsCutoff, 1}}));
    EXPECT_EQ(ReportsOf(dsFuel), TStatuses({{dsFuel, 0}}));

    // Petrol: the fuel report is Benzina OR Parziale; cut-off ends.
    DecodePacket(1, {{6, 0x01}});
    EXPECT_EQ(ReportsOf(dsCutoff), TStatuses({{dsCutoff, 1}, {dsCutoff, 0}}));
    EXPECT_EQ(ReportsOf(dsFuel), TStatuses({{dsFuel, 0}, {dsFuel, 1}}));
    DecodePacket(1, {{6, 0x41}});
    EXPECT_EQ(ReportsOf(dsFuel).back(), Status(dsFuel, 0x41));
}

// The reports go to the window that takes the messages (the dashboard while
// it shows): a window taking over hears the current state at the next
// decode, not only what changes after.
TEST_F(Handlers, AWindowTakingTheMessagesOverHearsTheCurrentState)
{
    DecodePacket(1, {{6, 0x03}});  // petrol, cut-off
    TRecordingWindow dashboard;
    dm().NotifyWindow = &dashboard;
    DecodePacket(1, {{6, 0x00}});  // gas, cut-off ended: the dashboard hears it
    const auto heard = dashboard.Of(WM_DATAMODULE_STATUS);
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](const auto& m) { return m.L == dsFuel && m.W == 0; }));

    dm().NotifyWindow = nullptr;  // the main window again
    form.Messages.clear();
    DecodePacket(1, {{6, 0x00}});
    EXPECT_EQ(ReportsOf(dsFuel), TStatuses({{dsFuel, 0}}));
    EXPECT_EQ(ReportsOf(dsCutoff), TStatuses({{dsCutoff, 0}}));
    DecodePacket(1, {{6, 0x00}});
    EXPECT_EQ(ReportsOf(dsFuel).size(), 1u);
}

TEST_F(Handlers, ExtraInjectionReportsPerCylinderUpToTheCylinderCount)
{
    dm().SupportsExtraInjections = true;
    dm().SupportsPerCylinderPacket = true;
    dm().Number(u"NumeroCilindri")->SetIntValue(1);  // 4 cylinders (kept locally: no link)
    ASSERT_EQ(dm().Number(u"NumeroCilindri")->RawValue(), 4);
    form.Messages.clear();
    // Cylinders 1 to 4 (offsets 2, 10, 18, 26 of packet 3) at 1000 raw = 2.56
    // ms; cylinder 5 (offset 34) is not in this engine.
    DecodePacket(3, {{2, 0xE8}, {3, 0x03}, {10, 0xE8}, {11, 0x03}, {18, 0xE8}, {19, 0x03}, {26, 0xE8}, {27, 0x03},
                     {34, 0xD0}, {35, 0x07}});
    EXPECT_EQ(ReportsOf(dsExtraInjection), TStatuses({{dsExtraInjection, 2560}}));
    // The same values again: nothing.
    DecodePacket(3, {});
    EXPECT_EQ(ReportsOf(dsExtraInjection).size(), 1u);

    // As quantity: TinjBenz of packet 1 stands for it, packet 3 reports nothing.
    dm().ExtraInjectionAsQuantity = true;
    DecodePacket(3, {{2, 0x00}, {3, 0x00}});
    EXPECT_EQ(ReportsOf(dsExtraInjection).size(), 1u);
    dm().Packet(u"TinjBenz")->OnGetData = dm().HandlerEvent(TCatalogueHandler::QuantitaExtraInjBenzGetData);
    DecodePacket(1, {{4, 0xF4}, {5, 0x01}});  // 500 raw = 1.28 ms
    EXPECT_EQ(ReportsOf(dsExtraInjection).back(), Status(dsExtraInjection, 1280));
}

TEST_F(Handlers, FrontProbeTypeRescalesAndRewritesTheEmissionMap)
{
    ConnectUnit();
    TZorNumber* probe = dm().Number(u"TipoSondaLambdaAnteriore");
    TZorMatrix* map = dm().Matrix(u"MappaEmissioni");
    ASSERT_TRUE(probe->SetIntValue(0));
    EXPECT_EQ(Writes(14), std::vector<int>(48, 26));  // 0.5 V of 5 V in 255 steps
    ClearLog();

    // Type 2 reads the map as a signed value around 127: every cell becomes 0.
    ASSERT_TRUE(probe->SetIntValue(2));
    EXPECT_EQ(map->CoeffA, -1);
    EXPECT_EQ(map->CoeffB, 127);
    EXPECT_EQ(map->CoeffD, 1);
    EXPECT_EQ(map->ValueMin(), -128);
    EXPECT_EQ(map->ValueMax(), 127);
    EXPECT_EQ(Writes(14), std::vector<int>(48, 127));
    EXPECT_EQ(map->GetValueAt(3, 11), 0);

    // During a bulk transfer the map keeps its scale and cells.
    ClearLog();
    dm().BulkTransfer = true;
    ASSERT_TRUE(probe->SetIntValue(0));
    EXPECT_TRUE(Writes(14).empty());
    EXPECT_EQ(map->CoeffA, -1);

    // A read applies only the scale.
    dm().BulkTransfer = false;
    ASSERT_TRUE(probe->Refresh());
    EXPECT_EQ(map->CoeffA, 5);
    EXPECT_EQ(map->CoeffD, 255);
    EXPECT_TRUE(Writes(14).empty());
}

TEST_F(Handlers, MapReadGivesTheValueRangeOfTheMapColouring)
{
    ConnectUnit();
    for (int i = 0; i < 144; ++i)
        Preset(32, i, 40 + i % 100);
    Preset(32, 77, 3);
    ASSERT_TRUE(dm().Matrix(u"MappaGas")->Refresh());
    EXPECT_EQ(dm().Matrix(u"MappaGas")->CoeffA, 139);
    EXPECT_EQ(dm().Matrix(u"MappaGas")->CoeffC, 3);
    ASSERT_TRUE(dm().Matrix(u"MappaGas")->SetUserValueAt(250, 0, 0));
    EXPECT_EQ(dm().Matrix(u"MappaGas")->CoeffA, 250);
}

TEST_F(Handlers, OptionalVariableTagsFollowWhatTheUnitHolds)
{
    ConnectUnit();
    ASSERT_EQ(Sim(SimSetMissing, dm().Number(u"KMappa")->SerialCode(), 1), 0);
    Preset(163, 0, 120);  // TMotorePerCambio 80 degrees
    dm().UpdateOptionalVariableTags(true);
    EXPECT_EQ(dm().Number(u"KMappa")->Tag, 0);
    EXPECT_EQ(dm().Number(u"TMotorePerCambio")->Tag, 1);
    EXPECT_EQ(dm().SavedChangeoverEngineTemp, 80);
}

TEST_F(Handlers, ConsumptionCountersOfTheDashboard)
{
    EXPECT_EQ(dm().GetConsumptionPercent(0), 0);  // link closed
    EXPECT_FALSE(dm().ResetConsumption());
    ConnectUnit();
    const int consumi[8] = {0, 0, 0, 300, 0, 0, 0, 1200};
    const int data[6] = {0, 10, 0, 40, 0x001E, 0x8480};  // 2,000,000 us
    for (int i = 0; i < 8; ++i)
        Preset(150, i, consumi[i]);
    for (int i = 0; i < 6; ++i)
        Preset(151, i, data[i]);
    EXPECT_DOUBLE_EQ(dm().GetConsumptionPercent(0), 25);
    EXPECT_DOUBLE_EQ(dm().GetConsumptionPercent(10), (300 - 3.90625 * 10) / (1200 - 3.90625 * 40) * 100);
    EXPECT_DOUBLE_EQ(dm().GetInjectionTimeSum(), 2.0);
    ASSERT_TRUE(dm().ResetConsumption());
    EXPECT_EQ(Writes(150), std::vector<int>(8, 65535));
}

TEST_F(Handlers, PetrolPressureSensorByFamilyAndHardware)
{
    EXPECT_TRUE(dm().PetrolPressureAvailable());  // link closed
    ConnectUnit();
    struct Case {
        int family;
        int features;
        bool available;
    } cases[] = {{0x40, 1, true}, {0x40, 3, true}, {0x40, 2, false}, {0x40, 255, false}, {0x5C, 0, true}};
    for (const Case& c : cases) {
        dm().FamilyCode = c.family;
        Preset(145, 0, c.features);
        dm().Number(u"FeaturesHardware")->Refresh();
        EXPECT_EQ(dm().PetrolPressureAvailable(), c.available) << c.family << " " << c.features;
    }
}

TEST_F(Handlers, AdaptivityOnResetsTheReadOnlyCorrector)
{
    ConnectUnit();
    Preset(63, 0, 7);
    ASSERT_TRUE(dm().Number(u"Adattativita")->Refresh());
    form.Messages.clear();
    ASSERT_TRUE(dm().Number(u"Adattativita")->SetIntValue(64));
    EXPECT_EQ(Writes(63), std::vector<int>({0}));
    EXPECT_TRUE(dm().Number(u"CorrettoreAdattativo")->ReadOnly);
    EXPECT_EQ(ReportsOf(dsAdaptivity).back(), Status(dsAdaptivity, 1));
    ASSERT_TRUE(dm().Number(u"Adattativita")->SetIntValue(0));
    EXPECT_EQ(Writes(63).size(), 1u);
    EXPECT_EQ(ReportsOf(dsAdaptivity).back(), Status(dsAdaptivity, 0));
}

TEST_F(Handlers, EmulationSettingsAskForACurrentSampleWhileConnected)
{
    ASSERT_TRUE(dm().Number(u"NAcquisizioni")->SetIntValue(3));  // link closed: nothing sent
    EXPECT_TRUE(OutputCommands().empty());
    ConnectUnit();
    ASSERT_TRUE(dm().Number(u"SliderEmulazione")->Refresh());
    ClearLog();
    form.Messages.clear();
    ASSERT_TRUE(dm().Number(u"SliderEmulazione")->SetIntValue(3));
    const auto sent = OutputCommands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Row, 129);
    EXPECT_EQ(sent[0].Col, 2);
    EXPECT_EQ(ReportsOf(dsEmulationSlider).size(), 1u);
}
