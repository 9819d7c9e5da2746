// The simulated ECU's unit kinds, version keys and OBD error counts.
#include "../ecu/SimEcuFixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

class SimUnitTest : public SimEcuFixture {};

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
    EXPECT_EQ(Peek(158), 2);  // the erased-code count the unit reports
}

}
