// The simulated ECU's unit kinds, version keys and OBD error counts.
#include "../ecu/SimEcuFixture.h"
#include "ConnectFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <set>

namespace {

class SimUnitTest : public SimEcuFixture {
protected:
    // Loads key=value lines as the unit's profile file.
    void LoadProfile(const QTemporaryDir& dir, const QByteArray& text)
    {
        QFile f(dir.filePath(QStringLiteral("unit.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        ASSERT_EQ(SimData(SimLoadProfileFile, QFile::encodeName(f.fileName()).constData()), 0);
    }

    // The unit holds, for its n cylinders, distinct wire pairs and gas
    // injectors, a second bank holding the second half from six cylinders on,
    // and a firing order naming each cylinder once.
    void ExpectSoundAssociation(int n)
    {
        SCOPED_TRACE(testing::Message() << n << " cylinders");
        EXPECT_EQ(Peek(4), n);
        std::set<int> wires, injectors, order;
        for (int k = 0; k < n; ++k) {
            wires.insert(Peek(169, k) & 0x0F);
            injectors.insert(Peek(169, k) >> 4);
            const bool secondBank = n >= 6 && k >= (n + 1) / 2;
            EXPECT_EQ((Peek(174) >> k) & 1, secondBank ? 1 : 0) << "cylinder " << k + 1;
        }
        EXPECT_EQ(int(wires.size()), n);
        EXPECT_EQ(int(injectors.size()), n);
        EXPECT_EQ(Peek(11) & 0x01, n >= 6 ? 1 : 0);
        ASSERT_TRUE(Connect());
        uint8_t buffer[8] = {133};
        int count = 1;
        ASSERT_TRUE(ecu->SendCommand(35, buffer, 8, &count));
        for (int i = 0; i < count; ++i) {
            if (buffer[i] != 0) {
                EXPECT_TRUE(order.insert(buffer[i]).second) << "twice: " << int(buffer[i]);
            }
        }
        EXPECT_EQ(int(order.size()), n);
        EXPECT_EQ(*order.rbegin(), n);
    }
};

TEST_F(SimUnitTest, UnitKindsOfferTheirDescriptionRows)
{
    struct Row {
        int family, sub, cylinders, row0, row17;
    } rows[] = {
        {0x40, 1, 4, 0x0000, 0x0B08},
        {0x5C, 1, 6, 0x1603, 0x0B0E},
        {0x5C, 2, 6, 0x1603, 0x0B0E},
        {0x5C, 3, 4, 0x0603, 0x0B08},
        {0x5C, 4, 4, 0x0603, 0x0B08},
    };
    for (const Row& r : rows) {
        ASSERT_EQ(Sim(SimSelectUnit, r.family, r.sub), 0);
        EXPECT_EQ(Peek(4), r.cylinders) << r.family << "/" << r.sub;
        EXPECT_EQ(Peek(161, 0), r.row0);
        EXPECT_EQ(Peek(161, 17), r.row17);
        EXPECT_EQ(Peek(161, 1), 0x8000);
        EXPECT_EQ(Peek(161, 11), 2560);
        ASSERT_TRUE(Connect());
        EcuIdentity id;
        ASSERT_TRUE(ecu->Identify(&id));
        EXPECT_EQ(id.Bytes[1], r.family);
        EXPECT_EQ(id.Bytes[2], r.sub);
    }
    EXPECT_EQ(Sim(SimSelectUnit, 256, 1), SimErrBadArgument);
    EXPECT_EQ(Sim(SimSelectUnit, 0x40, -1), SimErrBadArgument);
}

TEST_F(SimUnitTest, ProfileFileChoosesUnitAndVersions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("unit.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("family=0x5C\nsubfamily=2\ncompatibility=0x0305\nwarning=0x0310\n");
    f.close();
    ASSERT_EQ(SimData(SimLoadProfileFile, QFile::encodeName(path).constData()), 0);
    ASSERT_EQ(Sim(SimResetMemory), 0);
    EXPECT_EQ(Peek(64), 0x0305);
    EXPECT_EQ(Peek(65), 0x0310);
    EXPECT_EQ(Peek(161, 17), 0x0B0E);
    EXPECT_EQ(Peek(4), 6);

    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("warning=0x10000\n");
    f.close();
    EXPECT_EQ(SimData(SimLoadProfileFile, QFile::encodeName(path).constData()), SimErrBadArgument);
}

TEST_F(SimUnitTest, TheDefaultUnitIsInitialisedAndTheFreshKeyMakesOneThatAsksForIt)
{
    // Without a profile file: initialised (EcuInit 0), with its calibration.
    ASSERT_EQ(Sim(SimReset), 0);
    EXPECT_EQ(Peek(1), 0);
    EXPECT_EQ(Peek(29, 0), 500);     // rpm axis 500 .. 6000
    EXPECT_EQ(Peek(29, 11), 6000);
    EXPECT_EQ(Peek(30, 11), 0xC35);  // injection-time axis
    EXPECT_EQ(Peek(32, 77), 0x80);   // neutral gas map
    EXPECT_EQ(Peek(31, 11 * 12), 100);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("unit.ini"));
    const auto load = [&](const QByteArray& text) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        return SimData(SimLoadProfileFile, QFile::encodeName(path).constData());
    };
    ASSERT_EQ(load("fresh=1\n"), 0);
    ASSERT_EQ(Sim(SimResetMemory), 0);
    EXPECT_EQ(Peek(1), 1);
    EXPECT_EQ(Peek(29, 11), 0);
    EXPECT_EQ(Peek(32, 77), 0);
    EXPECT_EQ(Peek(4), 4);  // its identity stays
    ASSERT_EQ(load("fresh=0\n"), 0);
    ASSERT_EQ(Sim(SimResetMemory), 0);
    EXPECT_EQ(Peek(1), 0);
    EXPECT_EQ(Peek(29, 11), 6000);
    EXPECT_EQ(load("fresh=2\n"), SimErrBadArgument);
}

TEST_F(SimUnitTest, ObdPacketsCountTheStoredCodes)
{
    ASSERT_TRUE(Connect());
    uint8_t data[SimMaxPacketBytes] = {};
    int length = SimMaxPacketBytes;
    ASSERT_TRUE(ecu->ReadPacket(0x808, data, &length));
    EXPECT_EQ(data[11], 2);  // standard-mode codes
    EXPECT_EQ(data[12], 1);  // permanent codes
    length = SimMaxPacketBytes;  // the room in the buffer, each time
    ASSERT_TRUE(ecu->ReadPacket(0x809, data, &length));
    EXPECT_EQ(data[16], 1);  // VAG-mode codes

    // Erasing a code changes the count on the next packet.
    ASSERT_TRUE(ecu->WriteAtIndex(148 | Descriptor::TwoBytes | Descriptor::Array | (10 << Descriptor::CountShift),
                                  1, 0));
    length = SimMaxPacketBytes;
    ASSERT_TRUE(ecu->ReadPacket(0x808, data, &length));
    EXPECT_EQ(data[11], 1);
    EXPECT_EQ(Peek(158), 2);  // P0300 was erased before: still two erased codes
    EXPECT_EQ(Peek(162, 1), 2);
}

// The connection status of the OBD packets follows the unit's OBD set-up: the
// protocol chosen by hand, the one found among several (the car's own CAN 11
// bit 500 Kbps first), none while looking, -1 when off; with the engine
// stopped only when the set-up connects without rpm.
TEST_F(SimUnitTest, ObdPacketsReportTheProtocolOfTheSetUp)
{
    const struct {
        int Descriptor, Descriptor2;
        bool Running;
        int Status;
    } rows[] = {
        {0x81, 0, true, 3},    {0x82, 0, true, 5},    {0x84, 0, true, 8},    {0x88, 0, true, 6},
        {0x90, 0, true, 9},    {0xA0, 0, true, 7},    {0xBF, 0, true, 6},    {0x8C, 0, true, 6},
        {0xB1, 0, true, 3},    {0xD0, 0, true, 9},    {0x80, 0, true, 0},    {0x04, 0, true, -1},
        {0x3F, 0x08, true, -1}, {0x84, 0, false, 0},  {0x84, 0x08, false, 8}, {0xBF, 0x0F, false, 6},
    };
    ASSERT_TRUE(Connect());
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.Descriptor << " " << r.Descriptor2 << " " << r.Running);
        const SimEngine engine{r.Running ? SimEngineAuto : SimEngineStopped, 100};
        ASSERT_EQ(SimData(SimSetEngine, &engine), 0);
        ASSERT_TRUE(ecu->WriteValue(122, r.Descriptor));  // OBDDescriptor
        ASSERT_TRUE(ecu->WriteValue(123, r.Descriptor2));  // OBDDescriptor2
        for (const auto& [packet, offset] : {std::pair{0x808, 10}, std::pair{0x809, 11}}) {
            uint8_t data[SimMaxPacketBytes] = {};
            int length = SimMaxPacketBytes;
            ASSERT_TRUE(ecu->ReadPacket(VariableDescriptor(packet), data, &length));
            EXPECT_EQ(int(int8_t(data[offset])), r.Status) << std::hex << packet;
        }
    }
}

// The association follows the cylinder count however the unit got it: its
// kind, a preset, or a memory file that seeds the count (cells of the
// association the file holds stay as the file has them).
TEST_F(SimUnitTest, EveryCylinderCountHasASoundAssociation)
{
    for (const auto& [family, sub, n] : {std::tuple{0x40, 1, 4}, std::tuple{0x5C, 1, 6}, std::tuple{0x5C, 2, 6},
                                         std::tuple{0x5C, 3, 4}, std::tuple{0x5C, 4, 4}}) {
        SCOPED_TRACE(testing::Message() << std::hex << family << "/" << sub);
        ASSERT_EQ(Sim(SimSelectUnit, family, sub), 0);
        ExpectSoundAssociation(n);
    }
    ASSERT_EQ(Sim(SimSelectUnit, 0x5C, 1), 0);
    const int probe = Peek(11) & ~0x01;  // the lambda probe's bits share the cell
    for (int n = 1; n <= 8; ++n) {
        Preset(4, 0, n);
        ExpectSoundAssociation(n);
        EXPECT_EQ(Peek(11) & ~0x01, probe);
    }
    // A cell preset itself stays, also when the unit is chosen again.
    Preset(169, 7, 0x00);
    Preset(4, 0, 8);
    EXPECT_EQ(Peek(169, 7), 0x00);
    EXPECT_EQ(Peek(169, 6), 0x66);
    ASSERT_EQ(Sim(SimSelectUnit, 0x5C, 2), 0);
    EXPECT_EQ(Peek(169, 7), 0x00);
    ASSERT_EQ(Sim(SimReset), 0);

    QTemporaryDir dir;
    const QString memory = dir.filePath(QStringLiteral("memory.txt"));
    LoadProfile(dir, "memory=" + QFile::encodeName(memory) + "\n");
    for (int n : {3, 5, 7, 8}) {
        QFile f(memory);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("4 0 ") + QByteArray::number(n) + "\n");
        f.close();
        ASSERT_EQ(Sim(SimSelectUnit, 0x5C, 2), 0);
        ExpectSoundAssociation(n);
    }
    QFile f(memory);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("4 0 8\n169 7 0\n174 0 0\n");
    f.close();
    ASSERT_EQ(Sim(SimResetMemory), 0);
    EXPECT_EQ(Peek(169, 6), 0x66);
    EXPECT_EQ(Peek(169, 7), 0);
    EXPECT_EQ(Peek(174), 0);
    EXPECT_EQ(Peek(11) & 0x01, 1);
}

// The latency models the link: the data module's start, which writes the
// brand's defaults with the link closed, costs none of it; the connect and a
// call while connected each take it; once disconnected calls cost none again.
class SimLatencyTest : public ConnectFixture {};

TEST_F(SimLatencyTest, OnlyTrafficOnTheOpenLinkTakesTheLatency)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("ProtoZor.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("latency=400\n");
    f.close();
    ASSERT_EQ(SimData(SimLoadProfileFile, QFile::encodeName(f.fileName()).constData()), 0);
    ClearLog();

    TSerialDataModule& dm = Build();
    const auto start = Log();
    EXPECT_FALSE(Writes().empty());  // the defaults went through the protocol object
    for (const SimCallRecord& r : start)
        ASSERT_EQ(r.LatencyMs, 0) << "call of kind " << r.Op;

    TEcuProtocol* unit = dm.ZorConnection.Protocol();
    EcuIdentity id;
    ASSERT_TRUE(Connect(unit, id));
    int value = 0;
    ASSERT_TRUE(unit->ReadValue(4, &value));
    EXPECT_EQ(Log(SimOpIdentify).back().LatencyMs, 400);
    EXPECT_EQ(Log(SimOpReadValue).back().LatencyMs, 400);

    unit->Disconnect();
    EXPECT_FALSE(unit->ReadValue(4, &value));
    EXPECT_EQ(Log(SimOpReadValue).back().LatencyMs, 0);
}

}
