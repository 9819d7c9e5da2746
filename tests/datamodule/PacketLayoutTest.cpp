// The live packets read from the simulated ECU and decoded into the data
// module's variables at their offsets.
#include "ecu/ZorVector.h"
#include "DataModuleFixture.h"
#include "ecu/SimEcuFixture.h"

#include "ecu/ZorPacketData.h"

#include "quillon/SimControl.h"

#include <algorithm>
#include <map>

namespace {

class PacketLayoutTest : public DataModuleFixture {
protected:
    void SetUp() override
    {
        DataModuleFixture::SetUp();
        if (HasFatalFailure())
            return;
        library = LoadModule(QStringLiteral("ProtoZor.dll"));
        ASSERT_NE(library, nullptr);
        control = reinterpret_cast<SimControlFn>(ModuleSymbol(library, SIM_CONTROL_SYMBOL));
        ASSERT_NE(control, nullptr);
        ASSERT_EQ(control(SimReset, 0, 0, nullptr), 0);
        Build();
        ecu = module->ZorConnection.Protocol();
        ASSERT_NE(ecu, nullptr);
        ASSERT_TRUE(ConnectUnit());
        ASSERT_TRUE(module->IsConnected());
    }

    // The program's connect sequence up to the identification.
    bool ConnectUnit()
    {
        EcuIdentity id;
        return SimEcuFixture::Connect(ecu, id);
    }

    void TearDown() override
    {
        module.reset();
        FreeModule(library);
        DataModuleFixture::TearDown();
    }

    // The simulated unit answers the packet with exactly these bytes.
    void SetPacketBytes(int packet, const std::vector<uint8_t>& bytes)
    {
        std::vector<SimPacketField> fields;
        for (size_t i = 0; i < bytes.size(); ++i)
            fields.push_back({int32_t(i), 1, SimQConstant, 0, SimEncodeLinear, 0, 0, 0, double(bytes[i])});
        const SimPacketLayout layout{packet, int32_t(bytes.size()), int32_t(fields.size()), fields.data()};
        ASSERT_EQ(control(SimSetPacketLayout, 0, 0, const_cast<SimPacketLayout*>(&layout)), 0);
    }

    // Distinct bytes, so that a value read at a wrong offset shows.
    static std::vector<uint8_t> Pattern(int length, int seed)
    {
        std::vector<uint8_t> bytes(size_t(length), 0);
        for (int i = 0; i < length; ++i)
            bytes[size_t(i)] = uint8_t(i * 29 + seed);
        return bytes;
    }

    static void Put(std::vector<uint8_t>& bytes, int offset, int value, int width = 1)
    {
        bytes[size_t(offset)] = uint8_t(value);
        if (width == 2)
            bytes[size_t(offset + 1)] = uint8_t(value >> 8);
    }

    double Value(const char* name)
    {
        TZorPacketData* p = module->Packet(QString::fromLatin1(name));
        EXPECT_NE(p, nullptr) << name;
        return p ? p->GetValue() : -1e9;
    }

    HMODULE library = nullptr;
    SimControlFn control = nullptr;
    TEcuProtocol* ecu = nullptr;
};

TEST_F(PacketLayoutTest, EveryLiveValueDecodesAtItsOffset)
{
    // Packet bytes: a pattern, with the values of the table below put in place.
    std::map<int, std::vector<uint8_t>> bytes = {
        {1, Pattern(56, 3)}, {3, Pattern(64, 5)}, {8, Pattern(21, 7)},
        {9, Pattern(18, 9)}, {11, Pattern(16, 11)}, {12, Pattern(8, 13)},
    };
    auto& p1 = bytes[1];
    Put(p1, 0, 3000, 2);    // Giri
    Put(p1, 6, 0x66);       // Cutoff, Lambda1Attiva, Parziale 0x60
    Put(p1, 9, 127);        // TempGas
    Put(p1, 11, 1234, 2);   // PressDiff
    Put(p1, 13, 1000, 2);   // PressColl
    Put(p1, 15, 163);       // Batteria
    Put(p1, 16, 0xF6);      // CorrettoreGas, signed
    Put(p1, 17, 1000, 2);   // TempoBenzina
    Put(p1, 19, 128);       // Lambda1
    Put(p1, 28, 0x8D);      // diagnosis bits
    Put(p1, 30, 350, 2);    // PressioneBenzina
    Put(p1, 54, 500, 2);    // QuantitaExtraInjBenz
    auto& p3 = bytes[3];
    Put(p3, 2, 1000, 2);    // Packet3_TempoExtraInjBenz
    Put(p3, 62, 2000, 2);   // Packet3_TempoExtraInjGas8, the last bytes
    auto& p8 = bytes[8];
    Put(p8, 4, 192);        // Packet8_FuelTrimBankShort1
    Put(p8, 8, 100);        // Packet8_OxySensBOutVolt1
    Put(p8, 10, 0x80);      // Packet8_StatusConn, signed
    Put(p8, 14, 350, 2);    // Packet8_PressBenzTarget
    Put(p8, 18, 130);       // Packet8_TMotore
    auto& p9 = bytes[9];
    Put(p9, 5, 192);        // Packet9_FuelTrimBankShort1
    Put(p9, 17, 100);       // Packet9_TMotore
    for (const auto& [packet, data] : bytes)
        SetPacketBytes(packet, data);

    for (const auto& [packet, data] : bytes) {
        ASSERT_TRUE(module->ReadPacket(packet)) << packet;
        EXPECT_EQ(module->PacketBuffers[size_t(PacketBufferIndex(packet))].Length, int(data.size()));
    }

    // Every value holds the byte or word at its offset.
    int decoded = 0;
    for (const auto& [packet, data] : bytes) {
        for (const TZorPacketData* v : module->PacketLists[size_t(PacketBufferIndex(packet))]) {
            if (v->Name == QLatin1String("DummyPress"))
                continue;  // replaced by its handler
            const auto at = size_t(v->Offset);
            int raw = v->DataLength() == 2 ? data[at] | data[at + 1] << 8 : data[at];
            if (v->Signed())
                raw = v->DataLength() == 2 ? int(int16_t(raw)) : int(int8_t(raw));
            EXPECT_EQ(v->RawValue(), raw) << v->Name.toStdString();
            ++decoded;
        }
    }
    EXPECT_EQ(decoded, 147);

    struct Case {
        const char* name;
        double value;
    } const cases[] = {
        {"Giri", 3000},
        {"DummyPress", 2.23},  // PressDiff + PressColl
        {"PressDiff", 1.23},
        {"PressColl", 1},
        {"Benzina", 0},
        {"Cutoff", 2},
        {"Lambda1Attiva", 4},
        {"Lambda2Attiva", 0},
        {"Parziale", 96},
        {"SottoChiave", 0},
        {"SottoChiaveHW", 0},
        {"CorrettoreGas", -10},
        {"Batteria", 10},
        {"TempoBenzina", 2.56},
        {"Lambda1", 2.51},
        {"DiagnosiElettrovalvolaSerbatoio", 1},
        {"DiagnosiElettrovalvolaRiduttore", 0},
        {"DiagnosiPressioneGas", 4},
        {"DiagnosiMap", 8},
        {"DiagnosiOBD", 0x80},
        {"DiagnosiOffset28", 0x8D},
        {"PressioneBenzina", 3.5},
        {"QuantitaExtraInjBenz", 1.28},
        {"Packet3_TempoExtraInjBenz", 2.56},
        {"Packet3_TempoExtraInjGas8", 5.12},
        {"Packet8_FuelTrimBankShort1", 50},
        {"Packet8_OxySensBOutVolt1", 0.5},
        {"Packet8_StatusConn", -128},
        {"Packet8_PressBenzTarget", 3.5},
        {"Packet8_TMotore", 90},
        {"Packet9_FuelTrimBankShort1", 25},
        {"Packet9_TMotore", 60},
        {"Packet11_Data15", uint8_t(15 * 29 + 11)},
        {"Packet12_Data7", uint8_t(7 * 29 + 13)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Value(c.name), c.value, 1e-6) << c.name;
    // Raw 127: the resistance ratio 127/128, from 25 up to 30 degrees.
    EXPECT_GE(Value("TempGas"), 25);
    EXPECT_LT(Value("TempGas"), 30);
}

TEST_F(PacketLayoutTest, EachReadOffersTheWholeBuffer)
{
    // A short packet 1 leaves its length in the word; a longer one follows.
    std::vector<uint8_t> bytes(21, 0);
    SetPacketBytes(1, bytes);
    ASSERT_TRUE(module->ReadPacket(1));
    PacketBuffer& buffer = module->PacketBuffers[size_t(PacketBufferIndex(1))];
    EXPECT_EQ(buffer.Length, 21);

    bytes.assign(56, 0);
    Put(bytes, 54, 500, 2);
    SetPacketBytes(1, bytes);
    ASSERT_TRUE(module->ReadPacket(1));
    EXPECT_EQ(buffer.Length, 56);
    EXPECT_NEAR(Value("QuantitaExtraInjBenz"), 1.28, 1e-6);

    // The longest packet fits the buffer.
    ASSERT_TRUE(module->ReadPacket(3));
    EXPECT_EQ(module->PacketBuffers[size_t(PacketBufferIndex(3))].Length, 64);
    EXPECT_GE(PacketBufferCapacity, 64);
}

TEST_F(PacketLayoutTest, TheEngineModelDrivesThePartsLayouts)
{
    // A warm engine running on gas, stepped by each read.
    const SimEngine stepped{SimEngineGas, 500};
    ASSERT_EQ(control(SimSetEngine, 0, 0, const_cast<SimEngine*>(&stepped)), 0);
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(module->ReadPacket(1));
    for (int packet : {3, 8, 9})
        ASSERT_TRUE(module->ReadPacket(packet)) << packet;

    EXPECT_GT(Value("Giri"), 700);
    EXPECT_LT(Value("Giri"), 3000);
    EXPECT_EQ(Value("Benzina"), 0);
    EXPECT_EQ(Value("Lambda1Attiva"), 4);
    EXPECT_EQ(Value("Lambda2Attiva"), 8);
    EXPECT_GT(Value("TinjGas"), 0);
    EXPECT_NEAR(Value("QGas"), Value("TinjGas"), 0.02);
    EXPECT_NEAR(Value("QBenz"), Value("TinjBenz"), 0.02);
    EXPECT_NEAR(Value("Batteria"), 13.9, 0.3);
    EXPECT_GT(Value("PressDiff"), 1);
    EXPECT_NEAR(Value("DummyPress"), Value("PressDiff") + Value("PressColl"), 0.011);
    EXPECT_GE(Value("CorrettoreGas"), -3);
    EXPECT_LE(Value("CorrettoreGas"), 3);
    EXPECT_GE(Value("PressioneBenzina"), 40);
    EXPECT_LE(Value("PressioneBenzina"), 150);
    EXPECT_GT(Value("TempRid"), 20);
    EXPECT_GT(Value("Packet3_TinjGas8"), 0);
    EXPECT_GE(Value("Packet8_PressBenzTarget"), 40);
    EXPECT_LE(Value("Packet8_PressBenzTarget"), 150);
    EXPECT_GE(Value("Packet8_FuelTrimBankShort1"), -5);
    EXPECT_LE(Value("Packet8_FuelTrimBankShort1"), 5);
    EXPECT_GE(Value("Packet9_FuelTrimBankShort1"), -5);
    EXPECT_LE(Value("Packet9_FuelTrimBankShort1"), 5);
    EXPECT_GT(Value("Packet9_TMotore"), 20);
}

// Over a driving cycle of a 0x5C unit the rail pressure stays in the range of
// the petrol pressure map (40 .. 150 bar) and rises with load and rpm; the
// petrol extra-injection time lies on the extra-injection map's rows.
TEST_F(PacketLayoutTest, RailPressureAndExtraInjectionFollowTheEngine)
{
    module.reset();
    ASSERT_EQ(control(SimSelectUnit, 0x5C, 3, nullptr), 0);
    Build();
    ecu = module->ZorConnection.Protocol();
    ASSERT_TRUE(ConnectUnit());
    const SimEngine stepped{SimEngineAuto, 250};
    ASSERT_EQ(control(SimSetEngine, 0, 0, const_cast<SimEngine*>(&stepped)), 0);
    double lowest = 1e9, highest = -1e9, atLowRpm = 0, atHighRpm = 0, lowRpm = 1e9, highRpm = 0;
    double shortestExtra = 1e9, longestExtra = 0;
    for (int i = 0; i < 160; ++i) {  // 40 simulated seconds
        ASSERT_TRUE(module->ReadPacket(1));
        ASSERT_TRUE(module->ReadPacket(3));
        const double bar = Value("PressioneBenzina");
        const double rpm = Value("Giri");
        lowest = std::min(lowest, bar);
        highest = std::max(highest, bar);
        if (rpm < lowRpm)
            lowRpm = rpm, atLowRpm = bar;
        if (rpm > highRpm)
            highRpm = rpm, atHighRpm = bar;
        for (const char* extra : {"TempoExtraInjBenz", "Packet3_TempoExtraInjBenz4"}) {
            shortestExtra = std::min(shortestExtra, Value(extra));
            longestExtra = std::max(longestExtra, Value(extra));
        }
    }
    EXPECT_GE(lowest, 40);
    EXPECT_LE(highest, 150);
    EXPECT_GT(highRpm - lowRpm, 1000);
    EXPECT_GT(atHighRpm - atLowRpm, 15) << atLowRpm << " at " << lowRpm << " rpm, " << atHighRpm << " at " << highRpm;
    // Inside the rows 0.5 .. 3 ms of the starting calibration.
    EXPECT_GT(shortestExtra, 0.5);
    EXPECT_LT(longestExtra, 3);
    EXPECT_GT(longestExtra - shortestExtra, 0.5);

    // A stopped engine holds no rail pressure.
    const SimEngine stopped{SimEngineStopped, 250};
    ASSERT_EQ(control(SimSetEngine, 0, 0, const_cast<SimEngine*>(&stopped)), 0);
    ASSERT_TRUE(module->ReadPacket(1));
    EXPECT_EQ(Value("PressioneBenzina"), 0);
}

// Over a drive cycle the running car's working point (rpm, petrol time)
// stays inside the axes of the maps the shipped unit holds, on both families:
// the map cell it works in is never a corner it is pinned to.
TEST_F(PacketLayoutTest, TheWorkingPointStaysInsideTheShippedMapAxes)
{
    for (const auto& [family, subFamily] : {std::pair{0x40, 1}, std::pair{0x5C, 3}}) {
        SCOPED_TRACE(family);
        module.reset();
        ASSERT_EQ(control(SimSelectUnit, family, subFamily, nullptr), 0);
        Build();
        ecu = module->ZorConnection.Protocol();
        ASSERT_TRUE(ConnectUnit());
        std::vector<double> rpmAxis(12), timeAxis(12);
        ASSERT_TRUE(module->Vector(u"RiferimentiGiriMappa")->GetUserValues(rpmAxis));
        ASSERT_TRUE(module->Vector(u"RiferimentiTempiMappa")->GetUserValues(timeAxis));
        const SimEngine stepped{SimEngineAuto, 250};
        ASSERT_EQ(control(SimSetEngine, 0, 0, const_cast<SimEngine*>(&stepped)), 0);
        double longest = 0;
        for (int i = 0; i < 160; ++i) {  // 40 simulated seconds: more than one cycle
            ASSERT_TRUE(module->ReadPacket(1));
            const double rpm = Value("Giri");
            const double ms = Value("TinjBenz");
            EXPECT_GE(rpm, rpmAxis.front());
            EXPECT_LE(rpm, rpmAxis.back());
            EXPECT_GE(ms, timeAxis.front());
            EXPECT_LE(ms, timeAxis.back()) << "at " << rpm << " rpm";
            longest = std::max(longest, ms);
        }
        EXPECT_GT(longest, timeAxis.front() + 2);  // the run-up moves through the rows
    }
}

// Every variable of the catalogue is read from and written to the unit, in
// both protocol generations and both families; a code the unit lacks answers
// "not available" and the walk goes on.
TEST_F(PacketLayoutTest, TheUnitAnswersEveryCodeOfTheCatalogue)
{
    const SimProfile profiles[] = {{0x40, 1, 1, 0}, {0x5C, 2, 2, 0}};
    for (const SimProfile& profile : profiles) {
        module.reset();
        ASSERT_EQ(control(SimSetProfile, 0, 0, const_cast<SimProfile*>(&profile)), 0);
        ASSERT_EQ(control(SimSetMissing, 122, 1, nullptr), 0);  // OBDDescriptor
        Build();
        ecu = module->ZorConnection.Protocol();
        ASSERT_TRUE(ConnectUnit());
        int variables = 0;
        for (TZorSerialData* v : module->Variables()) {
            if (v->Kind() == skPacket)
                continue;
            ++variables;
            const bool read = v->Refresh();
            if (v->SerialCode() == 122) {
                EXPECT_EQ(ecu->GetLastStatus() & StatusVariableAbsent, StatusVariableAbsent);
                EXPECT_FALSE(v->DataAvailable()) << v->Name.toStdString();
                EXPECT_TRUE(v->Valid()) << v->Name.toStdString();
                continue;
            }
            EXPECT_TRUE(read && v->DataAvailable()) << v->Name.toStdString() << " family " << profile.Family;
            if (!v->ReadOnly) {
                EXPECT_TRUE(v->WriteCurrentToEcu()) << v->Name.toStdString() << " family " << profile.Family;
            }
        }
        EXPECT_EQ(variables, 295 + 27 + 22);
        ASSERT_EQ(control(SimSetMissing, 122, 0, nullptr), 0);
    }
}

TEST_F(PacketLayoutTest, ParzialeAndCutoffReadTheirBitsInPlace)
{
    for (int byte6 : {0x00, 0x20, 0x40, 0x62, 0xFF}) {
        std::vector<uint8_t> bytes(56, 0);
        bytes[6] = uint8_t(byte6);
        SetPacketBytes(1, bytes);
        ASSERT_TRUE(module->ReadPacket(1));
        EXPECT_EQ(Value("Parziale"), byte6 & 0x60) << byte6;
        EXPECT_EQ(Value("Cutoff"), byte6 & 0x02) << byte6;
    }
}

TEST_F(PacketLayoutTest, AFailedReadLeavesThePacketAsItWas)
{
    std::vector<uint8_t> bytes(56, 0);
    Put(bytes, 0, 2500, 2);
    SetPacketBytes(1, bytes);
    ASSERT_TRUE(module->ReadPacket(1));
    TRecordingControl watcher;
    module->Packet(u"Giri")->AddSubscriber(&watcher);

    Put(bytes, 0, 900, 2);
    SetPacketBytes(1, bytes);
    const SimFault fault{SimOpReadPacket, 1, 1, SimStatusFault, 0};
    ASSERT_EQ(control(SimInjectFault, 0, 0, const_cast<SimFault*>(&fault)), 0);
    EXPECT_FALSE(module->ReadPacket(1));
    EXPECT_EQ(Value("Giri"), 2500);
    EXPECT_EQ(watcher.Messages.size(), 0u);
    EXPECT_FALSE(module->ReadPacket(5));  // not a live packet

    // The next read decodes and notifies again.
    ASSERT_TRUE(module->ReadPacket(1));
    EXPECT_EQ(Value("Giri"), 900);
    EXPECT_GE(watcher.Count(WM_SERIALDATA_CHANGED), 1);
    module->Packet(u"Giri")->RemoveSubscriber(&watcher);
}

TEST_F(PacketLayoutTest, ClearPacketValuesStoresRawZeroWhateverTheScaling)
{
    for (int packet : {1, 3, 8, 9, 11, 12})
        ASSERT_TRUE(module->ReadPacket(packet)) << packet;
    TZorPacketData* trim = module->Packet(u"Packet8_FuelTrimBankShort1");
    TZorPacketData* temp = module->Packet(u"TempGas");
    TRecordingControl watcher;
    trim->AddSubscriber(&watcher);
    module->ClearPacketValues();
    for (const auto& list : module->PacketLists)
        for (const TZorPacketData* v : list)
            EXPECT_EQ(v->RawValue(), 0) << v->Name.toStdString();
    EXPECT_EQ(watcher.Count(WM_SERIALDATA_CHANGED), 1);
    // The scaling is back: raw 0 is -100 % of fuel trim.
    EXPECT_EQ(trim->Transformation(), ttFormula);
    EXPECT_EQ(trim->GetValue(), -100);
    EXPECT_EQ(temp->Transformation(), ttNonLinearTabled);
    trim->RemoveSubscriber(&watcher);
}

TEST_F(PacketLayoutTest, PacketListsFollowTheNamesInFormOrder)
{
    const size_t sizes[] = {57, 32, 19, 16, 16, 8};
    for (size_t i = 0; i < PacketBufferCount; ++i) {
        const auto& list = module->PacketLists[i];
        EXPECT_EQ(list.size(), sizes[i]) << i;
        const TPacketLayout& layout = PacketLayouts()[i];
        ASSERT_EQ(list.size(), layout.Values.size());
        for (size_t k = 0; k < list.size(); ++k)
            EXPECT_EQ(list[k]->Name, QLatin1String(layout.Values[k].Base.Name)) << i << ' ' << k;
    }
    // DummyPress shares Giri's bytes and follows the two pressures it adds.
    QStringList packet1;
    for (const TZorPacketData* v : module->PacketLists[0])
        packet1 << v->Name;
    EXPECT_EQ(packet1.front(), "Giri");
    EXPECT_GT(packet1.indexOf(u"DummyPress"), packet1.indexOf(u"PressColl"));
    EXPECT_GT(packet1.indexOf(u"PressColl"), packet1.indexOf(u"PressDiff"));
}

} // namespace
