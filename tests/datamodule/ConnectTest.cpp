// Connecting, identifying, capabilities, time bases and disconnecting
// against the simulated ECU.
#include "ConnectFixture.h"

namespace {

constexpr int DescriptionCode = 161;

TEST_F(ConnectFixture, ConnectedUnitTakesTheLinkSettingsAndItsFamily)
{
    TSerialDataModule& dm = Build();
    ClearLog();
    form.Messages.clear();
    ASSERT_EQ(ConnectAsCommand(dm), crConnected);
    EXPECT_TRUE(dm.IsConnected());
    EXPECT_FALSE(dm.TimerRefresh.isActive());  // the read-all starts the poll
    EXPECT_EQ(dm.FamilyCode, 0x40);
    EXPECT_EQ(dm.SubFamily, 1);

    // Port 0 only (-1 keeps the object's), link mode and option 7, mode B, 1000 ms.
    const auto ports = Log(SimOpSetComPort);
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].Value, 0);
    EXPECT_EQ(Log(SimOpSetLinkMode).at(0).Value, 7);
    EXPECT_EQ(Log(SimOpSetLinkOption).at(0).Value, 7);
    EXPECT_EQ(Log(SimOpSelectMode).at(0).Value, 1);
    EXPECT_EQ(Log(SimOpSetTimeout).at(0).Value, 1000);
    int menus = 0;
    for (const auto& m : form.Of(WM_DATAMODULE_ACTION))
        menus += m.L == daCurrentMenus;
    EXPECT_EQ(menus, 1);

    // The family 0x40 unit of the simulator: per-cylinder packet, pressure pages.
    EXPECT_TRUE(dm.SupportsPerCylinderPacket);
    EXPECT_TRUE(dm.SupportsPressureLimit);
    EXPECT_TRUE(dm.SupportsPressureRegulation);
    EXPECT_FALSE(dm.SupportsExtraInjections);
    EXPECT_EQ(dm.TimeUnit, 5);
    EXPECT_TRUE(dm.DefaultTimeBase);
    EXPECT_DOUBLE_EQ(dm.TimeBaseA, 2.56);
    EXPECT_DOUBLE_EQ(dm.TimeBaseB, 20);
    EXPECT_DOUBLE_EQ(dm.Packet(u"Batteria")->CoeffA, 147);
    EXPECT_EQ(dm.Number(u"NumeroCilindri")->ConversionTable().Count(), 2);

    // Connecting again touches nothing.
    ClearLog();
    EXPECT_EQ(dm.Connect(3, 7, &form, 0), crConnected);
    EXPECT_TRUE(Log().empty());
}

TEST_F(ConnectFixture, ResultsAndTheLinkAfterThem)
{
    const int program = TSerialDataModule::ProgramVersionNumber();
    struct Case {
        const char* name;
        std::function<void(ConnectFixture&)> arrange;
        int flags;
        int result;
        bool connected;
        bool loaded;
        int family;
    } cases[] = {
        {"older than warning", [&](ConnectFixture& f) { f.Preset(65, 0, program + 1); }, 1, crProgramOlderThanWarning,
         true, true, 0x40},
        {"too old", [&](ConnectFixture& f) { f.Preset(64, 0, program + 1); }, 1, crProgramTooOld, false, false, 0x40},
        {"exactly the versions", [&](ConnectFixture& f) { f.Preset(64, 0, program), f.Preset(65, 0, program); }, 1,
         crConnected, true, true, 0x40},
        {"identify fails", [](ConnectFixture& f) { f.Fail(SimOpIdentify, SimStatusFault); }, 1, crIdentifyFailed,
         false, false, 0x40},
        {"boot mode", [](ConnectFixture& f) { f.SetProfile(0x5C, 3, true); }, 1, crBootModeOrNotReady, false, false,
         0x5C},
        {"boot mode, library kept", [](ConnectFixture& f) { f.SetProfile(0x5C, 3, true); }, 5, crBootModeOrNotReady,
         false, true, 0x5C},
        {"not ready", [](ConnectFixture& f) { f.Fail(SimOpWaitReady, SimStatusFault); }, 5, crBootModeOrNotReady, false,
         true, 0x40},
        {"unsupported family", [](ConnectFixture& f) { f.SetProfile(0x3F, 1); }, 1, crUnsupportedFamily, false, false,
         0x3F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Sim(SimReset), 0);
        TSerialDataModule& dm = Build();
        c.arrange(*this);
        form.Messages.clear();
        EXPECT_EQ(dm.Connect(-1, 7, &form, c.flags), c.result);
        EXPECT_EQ(dm.IsConnected(), c.connected);
        EXPECT_EQ(dm.ZorConnection.IsLoaded(), c.loaded);
        EXPECT_EQ(dm.FamilyCode, c.family);
        if (!c.connected) {
            EXPECT_EQ(form.Of(WM_DATAMODULE_STATUS).back().L, dsLinkState);
        }
        module.reset();
    }
}

TEST_F(ConnectFixture, MissingProtocolLibraryGivesEight)
{
    SetProgramLibrary(QStringLiteral("ProtoZor"), false);
    TSerialDataModule& dm = Build();
    prompt.Boxes.clear();
    EXPECT_EQ(ConnectAsCommand(dm), crNoProtocolLibrary);
    EXPECT_FALSE(dm.ZorConnection.IsLoaded());
    EXPECT_EQ(prompt.Boxes.size(), 1u);  // the binding's own box, nothing of Connect's
}

TEST_F(ConnectFixture, FamilyBackslashUnitsAndTheirTables)
{
    TSerialDataModule& dm = Build();
    SetProfile(0x5C, 2);
    ASSERT_EQ(ConnectAsCommand(dm), crConnected);
    EXPECT_EQ(dm.Number(u"NumeroCilindri")->ConversionTable().Count(), 5);
    EXPECT_EQ(dm.Vector(u"SequenzaGas")->ArrayDimension(), 8);
    EXPECT_DOUBLE_EQ(dm.Packet(u"Batteria")->CoeffA, 133);
    EXPECT_DOUBLE_EQ(dm.Packet(u"Batteria")->CoeffD, 1683);
    EXPECT_EQ(dm.Vector(u"TabellaEmulazioneTime")->ArrayDimension(), 14);
    EXPECT_EQ(dm.Vector(u"TabellaEmulazioneSwitch")->ArrayDimension(), 14);
    EXPECT_TRUE(dm.ExtendedEmulationTables);
    EXPECT_EQ(dm.Vector(u"VehicleParameterNote")->ArrayDimension(), 11);
    EXPECT_TRUE(dm.SupportsRelayInPetrolTransients);
    EXPECT_TRUE(dm.SupportsExtraInjectionMap);
    // Extra injections as quantity with the per-cylinder packet: TinjBenz reports them.
    EXPECT_TRUE(dm.ExtraInjectionAsQuantity);
    EXPECT_TRUE(bool(dm.Packet(u"TinjBenz")->OnGetData));
    dm.Disconnect(true);

    // A small unit: 8 entries again, 4 cylinder choices, 4 gas sequence elements.
    SetProfile(0x5C, 3);
    Preset(DescriptionCode, 17, 0x0B08);
    ASSERT_EQ(ConnectAsCommand(dm), crConnected);
    EXPECT_EQ(dm.Vector(u"TabellaEmulazioneCurrent")->ArrayDimension(), 8);
    EXPECT_FALSE(dm.ExtendedEmulationTables);
    EXPECT_EQ(dm.Number(u"NumeroCilindri")->ConversionTable().Count(), 2);
    EXPECT_EQ(dm.Vector(u"SequenzaGas")->ArrayDimension(), 4);
    dm.Disconnect(true);

    // A family 0x40 unit lacks row 2 bit 1; the flag of the unit before goes.
    SetProfile(0x40, 1);
    ASSERT_EQ(ConnectAsCommand(dm), crConnected);
    EXPECT_FALSE(dm.SupportsRelayInPetrolTransients);
    EXPECT_FALSE(dm.ExtraInjectionAsQuantity);
    EXPECT_FALSE(bool(dm.Packet(u"TinjBenz")->OnGetData));
    EXPECT_DOUBLE_EQ(dm.Packet(u"Batteria")->CoeffA, 147);
}

TEST_F(ConnectFixture, TimeUnitSetsTheRegulationTimes)
{
    struct Case {
        int row19;
        int unit;
        double coeff, max8, max16;
    } cases[] = {{0x0102, 2, 2, 510, 131070}, {0x0100, 0, 5, 0, 0}, {0x0005, 5, 5, 1275, 327675}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row19);
        TSerialDataModule& dm = Build();
        Preset(DescriptionCode, 19, c.row19);
        ASSERT_EQ(ConnectAsCommand(dm), crConnected);
        EXPECT_EQ(dm.TimeUnit, c.unit);
        for (const char16_t* name : {u"TempoTraIncrementiIntegrale", u"TempoTraDecrementiIntegrale",
                                     u"RitardoPerEntrareInRegolazione"}) {
            EXPECT_DOUBLE_EQ(dm.FindVariable(name)->CoeffA, c.coeff);
            EXPECT_DOUBLE_EQ(dm.FindVariable(name)->ValueMax(), c.max8);
        }
        EXPECT_DOUBLE_EQ(dm.Number(u"TempoPressOltreTarget")->CoeffA, c.coeff);
        EXPECT_DOUBLE_EQ(dm.Number(u"TempoPressOltreTarget")->ValueMax(), c.max16);
        module.reset();
    }
}

TEST_F(ConnectFixture, UnreadableDescriptionOffersNothing)
{
    TSerialDataModule& dm = Build();
    ASSERT_EQ(ConnectAsCommand(dm), crConnected);
    EXPECT_TRUE(dm.SupportsPressureLimit);
    dm.Disconnect(true);
    ASSERT_EQ(Sim(SimSetMissing, DescriptionCode, 1), 0);
    ASSERT_EQ(ConnectAsCommand(dm), crConnected);
    EXPECT_FALSE(dm.SupportsPressureLimit);
    EXPECT_FALSE(dm.SupportsPerCylinderPacket);
    EXPECT_EQ(dm.TimeUnit, 5);
    EXPECT_TRUE(dm.DefaultTimeBase);
}

TEST_F(ConnectFixture, TimeBasesOfTheUnitReachTheTimeVariables)
{
    TSerialDataModule& dm = Build();
    Preset(DescriptionCode, 11, 5120);
    Preset(DescriptionCode, 12, 10);
    ASSERT_EQ(ConnectAsCommand(dm), crConnected);
    EXPECT_FALSE(dm.DefaultTimeBase);
    EXPECT_DOUBLE_EQ(dm.TimeBaseA, 5.12);
    EXPECT_DOUBLE_EQ(dm.TimeBaseB, 10);
    EXPECT_DOUBLE_EQ(dm.Number(u"OffsetGas")->CoeffA, 5.12);
    EXPECT_DOUBLE_EQ(dm.Packet(u"TinjGas")->CoeffA, 5.12);
    EXPECT_DOUBLE_EQ(dm.Matrix(u"DeltaTBenz")->CoeffA, 5.12);
    EXPECT_DOUBLE_EQ(dm.Number(u"TempoBassaPressioneRitorno")->CoeffA, 10);
    dm.Disconnect(true);

    // A unit reporting 0 is not standard yet converts with the standard bases.
    Preset(DescriptionCode, 11, 0);
    Preset(DescriptionCode, 12, 20);
    ASSERT_EQ(Sim(SimResetMemory), 0);
    ASSERT_EQ(ConnectAsCommand(dm), crConnected);
    EXPECT_FALSE(dm.DefaultTimeBase);
    EXPECT_DOUBLE_EQ(dm.Number(u"OffsetGas")->CoeffA, 2.56);
}

TEST_F(ConnectFixture, DisconnectClosesClearsAndMarksTheOptionalVariables)
{
    TSerialDataModule& dm = Build();
    ASSERT_EQ(ConnectAsCommand(dm), crConnected);
    // A unit without the changeover temperature and one optional variable.
    for (int code : {163, 168})
        ASSERT_EQ(Sim(SimSetMissing, code, 1), 0);
    for (const char16_t* name : {u"TMotorePerCambio", u"RitardoIngressoMappaBenz", u"KMappa"})
        dm.FindVariable(name)->Refresh();
    dm.SetPolling(true);
    ASSERT_TRUE(dm.ReadPacket(1));
    ASSERT_NE(dm.Packet(u"Giri")->RawValue(), 0);
    form.Messages.clear();
    dm.Number(u"KMappa")->Tag = 0;

    dm.Disconnect(false);
    EXPECT_FALSE(dm.TimerRefresh.isActive());
    EXPECT_FALSE(dm.ZorConnection.IsLoaded());
    EXPECT_EQ(dm.Packet(u"Giri")->RawValue(), 0);
    EXPECT_EQ(Statuses({dsLinkState}), std::vector<int>{dsLinkState});
    TZorNumber* changeover = dm.Number(u"TMotorePerCambio");
    EXPECT_EQ(changeover->Tag, 1);
    EXPECT_FALSE(changeover->Valid());
    EXPECT_DOUBLE_EQ(changeover->ConvertToUser(changeover->RawValue()), -40);  // taken without the unit
    EXPECT_FALSE(dm.ZorConnection.IsLoaded());
    EXPECT_EQ(dm.Number(u"RitardoIngressoMappaBenz")->Tag, 1);
    EXPECT_EQ(dm.Number(u"KMappa")->Tag, 0);  // read from the unit
}

}
