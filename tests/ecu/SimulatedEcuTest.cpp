// The simulated ECU through the real loader and the protocol binding.
#include "SimEcuFixture.h"
#include "support/OddFiles.h"
#include "support/TestEnvironment.h"

#include "ecu/Zorwisp.h"
#include "quillon/FirmwareHeader.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <cstring>
#include <vector>

namespace {
constexpr VariableDescriptor TwoBytes = Descriptor::TwoBytes;
constexpr VariableDescriptor Array = Descriptor::Array;
constexpr VariableDescriptor Signed = Descriptor::Signed;

constexpr VariableDescriptor Count(int n)
{
    return VariableDescriptor(n) << Descriptor::CountShift;
}

// A firmware image as the protocol object takes it: the text's length, then the text.
QByteArray FirmwareImage(const QByteArray& text)
{
    QByteArray image(4, '\0');
    const int32_t length = int32_t(text.size());
    std::memcpy(image.data(), &length, 4);
    return image + text;
}

class SimulatedEcuTest : public SimEcuFixture {};
}

TEST_F(SimulatedEcuTest, ConnectsIdentifiesTransfersAndDisconnectsOnUnload)
{
    EXPECT_EQ(ecu->GetProtocolVersion(), 1);
    EXPECT_FALSE(ecu->IsConnected());
    EcuIdentity id;
    ASSERT_TRUE(Connect(ecu, id));
    EXPECT_EQ(id.Bytes[1], 0x40);
    EXPECT_EQ(id.Bytes[2], 1);
    EXPECT_TRUE(ecu->IsConnected());
    EXPECT_TRUE(ecu->WaitReady());

    {
        QMutexLocker guard(&connection.Lock());
        ASSERT_TRUE(ecu->WriteValue(5 | TwoBytes, 1850));
        int value = 0;
        ASSERT_TRUE(ecu->ReadValue(5 | TwoBytes, &value));
        EXPECT_EQ(value, 1850);
        EXPECT_EQ(ecu->GetLastStatus(), 0);
    }
    const auto writes = Log(SimOpWriteValue);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].Descriptor, 5 | TwoBytes);
    EXPECT_EQ(writes[0].Value, 1850);
    EXPECT_EQ(writes[0].Ok, 1);
    EXPECT_EQ(writes[0].Linked, 1);

    // Destroying a binding while connected disconnects first.
    {
        TZorConnection other;
        other.SetDllName(QStringLiteral("ProtoZor.dll"));
        ASSERT_TRUE(other.EnsureProtocolLoaded());
        ASSERT_TRUE(Connect(other.Protocol(), id));
        EXPECT_EQ(Sim(SimObjectCount), 2);
        Sim(SimLogClear);
    }
    EXPECT_EQ(Sim(SimObjectCount), 1);
    const auto calls = Log();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Op, SimOpDisconnect);
    EXPECT_EQ(calls[0].Object, 2);
    EXPECT_TRUE(prompt.Boxes.empty());
}

TEST_F(SimulatedEcuTest, WithoutLinkWritesTouchNothingAndReadsFail)
{
    ASSERT_TRUE(ecu->WriteValue(5 | TwoBytes, 999));
    EXPECT_EQ(ecu->GetLastStatus(), 0);
    EXPECT_EQ(Peek(5, 0), 1600);
    const auto writes = Log(SimOpWriteValue);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].Linked, 0);

    int value = -7;
    EXPECT_FALSE(ecu->ReadValue(5 | TwoBytes, &value));
    EXPECT_EQ(value, -7);
    EXPECT_EQ(ecu->GetLastStatus(), SimStatusNoLink);
    uint8_t packet[SimMaxPacketBytes];
    int length = 60;
    EXPECT_FALSE(ecu->ReadPacket(0x801, packet, &length));
    // Identification needs the link opened by a mode selection.
    EcuIdentity id;
    EXPECT_FALSE(ecu->Identify(&id));
    EXPECT_FALSE(ecu->IsConnected());
}

TEST_F(SimulatedEcuTest, ShapesFollowTheDescriptorAndTheShapeTable)
{
    ASSERT_TRUE(Connect());
    // A vector of 12 words, whole.
    const VariableDescriptor vec = 15 | Array | TwoBytes | Count(12);
    int values[12];
    for (int i = 0; i < 12; ++i)
        values[i] = 500 * (i + 1);
    ASSERT_TRUE(ecu->WriteArray(vec, values));
    ASSERT_TRUE(ecu->WriteAtIndex(vec, 11, 7000));
    int back[13] = {};
    back[12] = -1;
    ASSERT_TRUE(ecu->ReadValue(vec, back));
    EXPECT_EQ(back[0], 500);
    EXPECT_EQ(back[11], 7000);
    EXPECT_EQ(back[12], -1);
    EXPECT_EQ(Log(SimOpWriteArray).size(), 12u);  // one record per element

    // A 12 x 12 table row by row and by cell.
    const VariableDescriptor map = 31 | Array | Count(12);
    int row[12];
    for (int c = 0; c < 12; ++c)
        row[c] = 10 * c;
    ASSERT_TRUE(ecu->WriteRow(map, row, 3));
    ASSERT_TRUE(ecu->WriteAtRowCol(map, 3, 5, 99));
    int readRow[12] = {};
    ASSERT_TRUE(ecu->ReadAtIndex(map, readRow, 3));
    EXPECT_EQ(readRow[4], 40);
    EXPECT_EQ(readRow[5], 99);
    int cell = 0;
    ASSERT_TRUE(ecu->ReadAtRowCol(map, &cell, 3, 11));
    EXPECT_EQ(cell, 110);
    EXPECT_EQ(Peek(31, 3 * 12 + 5), 99);
    EXPECT_FALSE(ecu->ReadAtRowCol(map, &cell, 0, 12));
    EXPECT_EQ(ecu->GetLastStatus(), SimStatusBadRequest);

    // A table of one column read row by row: one element each.
    const VariableDescriptor column = 161 | TwoBytes | Count(64);
    int item[2] = {0, -1};
    ASSERT_TRUE(ecu->ReadAtIndex(column, item, 11));
    EXPECT_EQ(item[0], 2560);
    EXPECT_EQ(item[1], -1);

    // A row of a table addressed as a vector needs the table's shape.
    ASSERT_EQ(Sim(SimSetShape, 40, 6), 0);
    const int six[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(ecu->WriteRow(40 | Array | Count(6), six, 2));
    int got[6] = {};
    ASSERT_TRUE(ecu->ReadAtIndex(40 | Count(6), got, 2));
    EXPECT_EQ(got[5], 6);
    EXPECT_EQ(Peek(40, 17), 6);

    // Width and sign come from the descriptor.
    ASSERT_TRUE(ecu->WriteValue(10 | Signed, -2));
    int v = 0;
    ASSERT_TRUE(ecu->ReadValue(10 | Signed, &v));
    EXPECT_EQ(v, -2);
    ASSERT_TRUE(ecu->ReadValue(10, &v));
    EXPECT_EQ(v, 0xFE);
    ASSERT_TRUE(ecu->WriteValue(38 | TwoBytes | Signed, -300));
    ASSERT_TRUE(ecu->ReadValue(38 | TwoBytes | Signed, &v));
    EXPECT_EQ(v, -300);

    // By address, little-endian.
    ASSERT_TRUE(ecu->WriteAtAddress(TwoBytes, 0x100, 0x1234));
    ASSERT_TRUE(ecu->ReadAtAddress(0, 0x101, &v));
    EXPECT_EQ(v, 0x12);
    EXPECT_FALSE(ecu->ReadAtAddress(TwoBytes, 0xFFFF, &v));
}

TEST_F(SimulatedEcuTest, GenerationTwoPassesTheHighCodeApart)
{
    const SimProfile gen2{0x5C, 2, 2, 0};
    ASSERT_EQ(SimData(SimSetProfile, &gen2), 0);
    EXPECT_EQ(ecu->GetProtocolVersion(), 2);
    EcuIdentity id;
    ASSERT_TRUE(Connect(ecu, id));
    EXPECT_EQ(id.Bytes[1], 0x5C);
    EXPECT_EQ(id.Bytes[2], 2);

    const VariableDescriptor code300 = 44 | Descriptor::HighCode | Array | Count(3);
    const int values[3] = {7, 8, 9};
    ASSERT_TRUE(ecu->WriteArrayExt(code300, 1, values));
    int back[3] = {};
    ASSERT_TRUE(ecu->ReadValueExt(code300, 1, back));
    EXPECT_EQ(back[2], 9);
    EXPECT_EQ(Peek(300, 1), 8);
    const auto reads = Log(SimOpReadValue);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].CodeHigh, 1);

    // The plain forms are refused under generation 2, the Ext forms under 1.
    EXPECT_FALSE(ecu->ReadValue(code300, back));
    EXPECT_EQ(ecu->GetLastStatus(), SimStatusBadRequest);
    for (int badHigh : {-1, 256})
        EXPECT_FALSE(ecu->WriteValueExt(code300, badHigh, 1)) << badHigh;
    EXPECT_EQ(Peek(300, 0), 7);
    const SimProfile gen1{0x40, 1, 1, 0};
    ASSERT_EQ(SimData(SimSetProfile, &gen1), 0);
    EXPECT_FALSE(ecu->ReadValueExt(code300, 1, back));
    // Generation 1: code 300 is 45 + 255.
    ASSERT_TRUE(ecu->ReadValue(45 | Descriptor::HighCode | Array | Count(3), back));
    EXPECT_EQ(back[1], 8);
}

TEST_F(SimulatedEcuTest, FaultsReachTheCallerWithTheirStatus)
{
    ASSERT_TRUE(Connect());
    const SimFault secondRead{SimOpReadValue, 2, 1, 0x20, 0};
    ASSERT_EQ(SimData(SimInjectFault, &secondRead), 0);
    const SimFault statusOnly{SimOpWriteValue, 1, 1, 0x40, 1};
    ASSERT_EQ(SimData(SimInjectFault, &statusOnly), 0);
    ASSERT_EQ(Sim(SimSetMissing, 12, 1), 0);

    int v = -1;
    QMutexLocker guard(&connection.Lock());
    EXPECT_TRUE(ecu->ReadValue(4, &v));
    EXPECT_EQ(v, 4);
    v = -1;
    EXPECT_FALSE(ecu->ReadValue(4, &v));
    EXPECT_EQ(ecu->GetLastStatus(), 0x20);
    EXPECT_EQ(v, -1);
    EXPECT_TRUE(ecu->ReadValue(4, &v));
    EXPECT_EQ(ecu->GetLastStatus(), 0);

    // A transfer that works but reports status bits.
    EXPECT_TRUE(ecu->WriteValue(4, 6));
    EXPECT_EQ(ecu->GetLastStatus(), 0x40);
    EXPECT_EQ(Peek(4, 0), 6);

    // A variable this unit lacks.
    EXPECT_FALSE(ecu->ReadValue(12, &v));
    EXPECT_EQ(ecu->GetLastStatus(), StatusVariableAbsent);
    EXPECT_FALSE(ecu->WriteValue(12, 1));
    EXPECT_EQ(ecu->GetLastStatus(), StatusVariableAbsent);

    const auto reads = Log(SimOpReadValue);
    ASSERT_GE(reads.size(), 2u);
    EXPECT_EQ(reads[1].Ok, 0);
    EXPECT_EQ(reads[1].Status, 0x20);
}

TEST_F(SimulatedEcuTest, TheLinkDropsNowOrAfterSomeCalls)
{
    ASSERT_TRUE(Connect());
    int v = 0;
    ASSERT_EQ(Sim(SimDropLink, 2), 0);
    EXPECT_TRUE(ecu->ReadValue(4, &v));
    EXPECT_TRUE(ecu->ReadValue(4, &v));
    EXPECT_FALSE(ecu->ReadValue(4, &v));
    EXPECT_EQ(ecu->GetLastStatus(), SimStatusNoLink);
    EXPECT_FALSE(ecu->IsConnected());

    ASSERT_TRUE(Connect());
    ASSERT_EQ(Sim(SimDropLink, 0), 0);
    EXPECT_FALSE(ecu->IsConnected());
    EXPECT_FALSE(ecu->WaitReady());
}

TEST_F(SimulatedEcuTest, BootModeUnitIsProgrammedByDownload)
{
    const SimProfile boot{0x5C, 3, 1, 1};
    ASSERT_EQ(SimData(SimSetProfile, &boot), 0);
    EcuIdentity id;
    ASSERT_TRUE(Connect(ecu, id));
    EXPECT_EQ(id.Bytes[1], EcuIdentityBootMode);
    EXPECT_EQ(id.Bytes[4], 0x5C);
    EXPECT_EQ(id.Bytes[5], 3);
    EXPECT_FALSE(ecu->WaitReady());
    ecu->Disconnect();

    const QByteArray text("S00600004844521B\nS9030000FC\n");
    const QByteArray image = FirmwareImage(text);

    // Three failed attempts, then one that works.
    const SimFault threeFailures{SimOpDownloadFirmware, 1, 3, 0, 0};
    ASSERT_EQ(SimData(SimInjectFault, &threeFailures), 0);
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_NE(ecu->DownloadFirmware(image.constData(), 2, 1, 0), 0);
    EXPECT_EQ(ecu->DownloadFirmware(image.constData(), 2, 1, 0), 0);
    EXPECT_TRUE(ecu->WaitReady());
    ASSERT_TRUE(ecu->Identify(&id));
    EXPECT_EQ(id.Bytes[1], 0x5C);

    QByteArray recorded(Sim(SimFirmwareInfo), '\0');
    Sim(SimFirmwareInfo, 0, recorded.size(), recorded.data());
    EXPECT_EQ(recorded, text);
    int serial[20] = {};
    ASSERT_TRUE(ecu->ReadValue(0 | Array | Count(20), serial));
    QByteArray serialText;
    for (int c : serial)
        serialText += char(c);
    EXPECT_EQ(serialText, QByteArray("SerialNumberNotInEcu"));

    // Images that are no images are refused without touching the unit.
    EXPECT_NE(ecu->DownloadFirmware(nullptr, 2, 1, 0), 0);
    const int32_t bad = -5;
    EXPECT_NE(ecu->DownloadFirmware(&bad, 2, 1, 0), 0);
    EXPECT_EQ(Sim(SimFirmwareInfo), text.size());
}

TEST_F(SimulatedEcuTest, DownloadRestartsTheUnitWithTheImagesVersion)
{
    ASSERT_TRUE(Connect());
    const VariableDescriptor emulation = 133 | Array | Count(8);
    const int table[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(ecu->WriteArray(emulation, table));
    ASSERT_TRUE(ecu->WriteValue(5 | TwoBytes, 1850));

    const TFirmwareHeaderBytes b = EncodeFirmwareHeader({3, 14, 0x40, 1, 0x0300}, 10, {1, 2, 3});
    unsigned sum = 0;
    for (uint8_t byte : b)
        sum += byte;
    const QByteArray text = "S00600004844521B\r\nS0" +
                            QByteArray(reinterpret_cast<const char*>(b.data()), int(b.size())).toHex() +
                            QByteArray::number(~sum & 0xFF, 16).rightJustified(2, '0') +
                            "\r\nS00600004844521B\r\nS9030000FC\r\n";
    const QByteArray image = FirmwareImage(text);

    // A failed attempt leaves the unit in its boot loader.
    const SimFault once{SimOpDownloadFirmware, 1, 1, 0, 0};
    ASSERT_EQ(SimData(SimInjectFault, &once), 0);
    EXPECT_EQ(ecu->DownloadFirmware(image.constData(), 2, 1, 0), 1);
    EcuIdentity id;
    ASSERT_TRUE(Connect(ecu, id));
    EXPECT_EQ(id.Bytes[1], EcuIdentityBootMode);
    EXPECT_EQ(id.Bytes[4], 0x40);
    EXPECT_FALSE(ecu->WaitReady());

    ASSERT_EQ(ecu->DownloadFirmware(image.constData(), 2, 1, 0), 0);
    EXPECT_TRUE(ecu->WaitReady());
    ASSERT_TRUE(Connect(ecu, id));
    EXPECT_EQ(id.Bytes[1], 0x40);
    EXPECT_EQ(Peek(60, 0), 3);
    EXPECT_EQ(Peek(60, 1), 14);
    EXPECT_EQ(Peek(5, 0), 1600);  // parameters and emulation tables start again
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Peek(133, i), 0);

    // An image without a readable header keeps the unit's built-in version.
    ASSERT_EQ(ecu->DownloadFirmware(FirmwareImage("S9030000FC\r\n").constData(), 2, 1, 0), 0);
    EXPECT_EQ(Peek(60, 0), 1);
    EXPECT_EQ(Peek(60, 1), 0);
}

TEST_F(SimulatedEcuTest, BootLoaderRefusesADamagedImageAndStaysInBootMode)
{
    const QByteArray good = "S00600004844521B\r\nS1050000AABB95\r\nS9030000FC\r\n";
    const QByteArray damaged[] = {
        "S00600004844521B\r\nS1050000AA",            // cut inside a record, no end record
        "S00600004844521B\r\nS1050000AABB96\r\nS9030000FC\r\n",  // checksum
        "S00600004844521B\r\nS1050000ZZBB95\r\nS9030000FC\r\n",  // not hexadecimal
        "S00600004844521B\r\nS1060000AABB95\r\nS9030000FC\r\n",  // count
        "S00600004844521B\r\nS1050000AABB95\r\n",  // no end record
        "S00600004844521B\r\nS9030000FC\r\nS1050000AABB95\r\n",  // a record after it
        "S00600004844521B\r\nS9030000FC\r\nS9030000FC\r\n",  // two end records
        "S00600004844521B\r\nS4030000FC\r\nS9030000FC\r\n",  // no such type
    };
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(ecu->WriteValue(5 | TwoBytes, 1850));
    for (const QByteArray& text : damaged) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(ecu->DownloadFirmware(FirmwareImage(text).constData(), 2, 1, 0), SimStatusBadRequest);
        EXPECT_EQ(Sim(SimFirmwareInfo), 0);
        EcuIdentity id;
        ASSERT_TRUE(Connect(ecu, id));
        EXPECT_EQ(id.Bytes[1], EcuIdentityBootMode);
    }
    EXPECT_EQ(Peek(5, 0), 1850);  // nothing of the damaged images taken
    ASSERT_EQ(ecu->DownloadFirmware(FirmwareImage(good).constData(), 2, 1, 0), 0);
    EXPECT_TRUE(ecu->WaitReady());
    EXPECT_EQ(Sim(SimFirmwareInfo), good.size());
}

TEST_F(SimulatedEcuTest, LivePacketsFollowTheEngineModel)
{
    const SimEngine stepped{SimEngineAuto, 500};
    ASSERT_EQ(SimData(SimSetEngine, &stepped), 0);
    ASSERT_TRUE(Connect());
    uint8_t data[SimMaxPacketBytes] = {};
    int length = 60;
    ASSERT_TRUE(ecu->ReadPacket(0x801, data, &length));
    EXPECT_EQ(length, 56);
    const int rpm = data[0] | data[1] << 8;
    EXPECT_GT(rpm, 700);
    EXPECT_LT(rpm, 1100);
    EXPECT_EQ(data[6] & 0x01, 1);  // starts on petrol

    // Warm-up: the unit changes over to gas and rpm moves.
    int lowest = 100000, highest = 0;
    bool onGas = false;
    for (int i = 0; i < 240 && !(onGas && highest - lowest > 1000); ++i) {
        ASSERT_TRUE(ecu->ReadPacket(0x801, data, &length));
        const int r = data[0] | data[1] << 8;
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
        onGas = (data[6] & 0x01) == 0;
    }
    EXPECT_TRUE(onGas);
    EXPECT_GT(highest - lowest, 1000);
    EXPECT_GT(data[2] | data[3] << 8, 0);  // gas injection time

    // The fuel switch from the PC overrides the automatic changeover.
    const VariableDescriptor fuelSwitch = 70 | TwoBytes;
    ASSERT_TRUE(ecu->WriteValue(fuelSwitch, 3));  // switch request, petrol
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(ecu->ReadPacket(0x801, data, &length));
    EXPECT_EQ(data[6] & 0x01, 1);
    ASSERT_TRUE(ecu->WriteValue(fuelSwitch, 1));  // switch request, gas
    ASSERT_TRUE(ecu->ReadPacket(0x801, data, &length));
    EXPECT_EQ(data[6] & 0x01, 0);

    for (int packet : {3, 8, 9}) {
        length = SimMaxPacketBytes;
        EXPECT_TRUE(ecu->ReadPacket(VariableDescriptor(0x800 | packet), data, &length)) << packet;
    }
    EXPECT_EQ(length, 18);
    // The length word is the room in the caller's buffer: packet 3 needs 64 bytes.
    uint8_t small[60];
    std::fill(std::begin(small), std::end(small), uint8_t(0xAA));
    length = 60;
    EXPECT_FALSE(ecu->ReadPacket(0x803, small, &length));
    EXPECT_EQ(ecu->GetLastStatus(), SimStatusBadRequest);
    EXPECT_EQ(length, 60);
    EXPECT_EQ(std::count(std::begin(small), std::end(small), uint8_t(0xAA)), 60);
    length = 60;
    EXPECT_FALSE(ecu->ReadPacket(0x805, data, &length));
    EXPECT_EQ(ecu->GetLastStatus(), SimStatusBadRequest);

    // A stopped engine; a layout set by the test.
    const SimEngine stopped{SimEngineStopped, 500};
    ASSERT_EQ(SimData(SimSetEngine, &stopped), 0);
    const SimPacketField fields[] = {
        {0, 2, SimQRpm, 0, SimEncodeLinear, 0, 0, 1, 0},
        {2, 1, SimQConstant, 0, SimEncodeLinear, 0, 0x0C, 1, 3},
        {3, 1, SimQConstant, 0, SimEncodeLinear, 1, 0, 1, -5},
    };
    const SimPacketLayout layout{20, 4, 3, fields};
    ASSERT_EQ(SimData(SimSetPacketLayout, &layout), 0);
    ASSERT_TRUE(ecu->ReadPacket(0x814, data, &length));
    EXPECT_EQ(length, 4);
    EXPECT_EQ(data[0] | data[1] << 8, 0);
    EXPECT_EQ(data[2], 0x0C);
    EXPECT_EQ(data[3], 0xFB);
    const SimPacketLayout outside{20, 4, 1, fields + 0};
    SimPacketField tooFar = fields[0];
    tooFar.Offset = 3;
    const SimPacketLayout bad{20, 4, 1, &tooFar};
    EXPECT_EQ(SimData(SimSetPacketLayout, &outside), 0);
    EXPECT_EQ(SimData(SimSetPacketLayout, &bad), SimErrBadArgument);
}

TEST_F(SimulatedEcuTest, CommandsCommitAndDriveOutputs)
{
    uint8_t buffer[8] = {};
    int count = 0;
    EXPECT_FALSE(ecu->SendCommand(18, buffer, 1, &count));
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(ecu->SendCommand(18, buffer, 1, &count));
    EXPECT_EQ(count, 1);

    buffer[0] = 133;
    count = 1;
    ASSERT_TRUE(ecu->SendCommand(35, buffer, 8, &count));
    EXPECT_EQ(count, 8);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(buffer), 4), QByteArray("\x01\x03\x04\x02", 4));

    buffer[0] = 128;
    buffer[1] = 0x0F;
    count = 2;
    ASSERT_TRUE(ecu->SendCommand(35, buffer, 2, &count));
    EXPECT_EQ(count, 0);
    const auto commands = Log(SimOpSendCommand);
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back().Descriptor, 35u);
    EXPECT_EQ(commands.back().Row, 128);
    EXPECT_EQ(commands.back().Col, 0x0F);

    count = 3;  // more to send than the buffer holds
    EXPECT_FALSE(ecu->SendCommand(35, buffer, 2, &count));
    buffer[0] = 77;
    count = 1;
    EXPECT_FALSE(ecu->SendCommand(35, buffer, 2, &count));
    EXPECT_FALSE(ecu->SendCommand(99, buffer, 2, &count));
}

TEST_F(SimulatedEcuTest, InjectorOrderAnswerCanBeChosen)
{
    ASSERT_TRUE(Connect());
    const auto order = [&] {
        uint8_t buffer[8] = {133};
        int count = 1;
        EXPECT_TRUE(ecu->SendCommand(35, buffer, 8, &count));
        return QByteArray(reinterpret_cast<char*>(buffer), std::max(count, 0));
    };
    const uint8_t chosen[] = {3, 0xFF, 9};
    ASSERT_EQ(Sim(SimSetInjectorOrder, 3, 0, const_cast<uint8_t*>(chosen)), 0);
    EXPECT_EQ(order(), QByteArray("\x03\xFF\x09", 3));
    ASSERT_EQ(Sim(SimSetInjectorOrder, 0), 0);
    EXPECT_EQ(order(), QByteArray());
    // Back to the firing order of the unit's four cylinders; a reset does the same.
    ASSERT_EQ(Sim(SimSetInjectorOrder, -1), 0);
    EXPECT_EQ(order().left(4), QByteArray("\x01\x03\x04\x02", 4));
    ASSERT_EQ(Sim(SimSetInjectorOrder, 1, 0, const_cast<uint8_t*>(chosen)), 0);
    ASSERT_EQ(Sim(SimReset), 0);
    ASSERT_TRUE(Connect());
    EXPECT_EQ(order().size(), 8);
    EXPECT_EQ(Sim(SimSetInjectorOrder, 9, 0, const_cast<uint8_t*>(chosen)), SimErrBadArgument);
    EXPECT_EQ(Sim(SimSetInjectorOrder, 2, 0, nullptr), SimErrBadArgument);
    EXPECT_EQ(Sim(SimSetInjectorOrder, -2), SimErrBadArgument);
}

TEST_F(SimulatedEcuTest, LatencyIsARealSleep)
{
    ASSERT_TRUE(Connect());
    ASSERT_EQ(Sim(SimSetLatency, SimOpReadValue, 40), 0);
    EXPECT_EQ(Sim(SimSetLatency, SimOpReadValue, 20000), SimErrBadArgument);
    int v = 0;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(ecu->ReadValue(4, &v));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
}

TEST_F(SimulatedEcuTest, EachProtocolObjectHasItsOwnMemory)
{
    TZorConnection second;
    second.SetDllName(QStringLiteral("ProtoZor.dll"));
    ASSERT_TRUE(second.EnsureProtocolLoaded());
    EcuIdentity id;
    ASSERT_TRUE(Connect(ecu, id));
    ASSERT_TRUE(Connect(second.Protocol(), id));
    ASSERT_TRUE(ecu->WriteValue(4, 6));
    int v = 0;
    ASSERT_TRUE(second.Protocol()->ReadValue(4, &v));
    EXPECT_EQ(v, 4);
    EXPECT_EQ(Sim(SimObjectCount), 2);
    second.UnloadProtocol();
    EXPECT_EQ(Sim(SimObjectCount), 1);

    ASSERT_EQ(Sim(SimResetMemory), 0);
    ASSERT_TRUE(ecu->ReadValue(4, &v));
    EXPECT_EQ(v, 4);
}

TEST_F(SimulatedEcuTest, ProfileFileChoosesTheUnit)
{
    const QString path = TestHome() + QStringLiteral("/ProtoZor.ini");
    auto write = [&](const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    const QByteArray file = QFile::encodeName(path);
    write("# bench unit\nfamily = 0x5C\nsubfamily=4 ; comment\nmissing=12, 13\nengine=stopped\nserial=ABC\n");
    ASSERT_EQ(SimData(SimLoadProfileFile, file.constData()), 0);
    SimProfile p{};
    ASSERT_EQ(SimData(SimGetProfile, &p), 0);
    EXPECT_EQ(p.Family, 0x5C);
    EXPECT_EQ(p.SubFamily, 4);
    EcuIdentity id;
    ASSERT_TRUE(Connect(ecu, id));
    EXPECT_EQ(id.Bytes[2], 4);
    int v = 0;
    EXPECT_FALSE(ecu->ReadValue(13, &v));
    EXPECT_EQ(ecu->GetLastStatus(), StatusVariableAbsent);
    ASSERT_EQ(Sim(SimResetMemory), 0);
    EXPECT_EQ(Peek(0, 2), 'C');
    EXPECT_EQ(Peek(0, 3), 0);
    EXPECT_EQ(Peek(59, 0), 0x5C);

    // Bad files change nothing.
    for (const QByteArray& bad : {QByteArray("family=300\n"), QByteArray("colour=red\n"), QByteArray("family\n"),
                                  QByteArray("generation=3\n"), QByteArray("missing=1,x\n"),
                                  QByteArray("family=1\n") + QByteArray(300, ' ') + "\n",
                                  QByteArray("serial=ABCDEFGHIJKLMNOPQRSTU\n")}) {
        write(bad);
        EXPECT_EQ(SimData(SimLoadProfileFile, file.constData()), SimErrBadArgument) << bad.toStdString();
    }
    write(QByteArray(70 * 1024, '#'));
    EXPECT_EQ(SimData(SimLoadProfileFile, file.constData()), SimErrBadArgument);
    EXPECT_EQ(SimData(SimLoadProfileFile, "/no/such/file.ini"), SimErrBadArgument);
    ASSERT_EQ(SimData(SimGetProfile, &p), 0);
    EXPECT_EQ(p.Family, 0x5C);

    // Reset returns to the built-in unit (no file beside the library).
    ASSERT_EQ(Sim(SimReset), 0);
    ASSERT_EQ(SimData(SimGetProfile, &p), 0);
    EXPECT_EQ(p.Family, 0x40);
    EXPECT_EQ(Sim(12345), SimErrUnknownCommand);
}

TEST_F(SimulatedEcuTest, BatteryByteFollowsTheFamilysDivider)
{
    struct Case {
        int family;
        double a, d;  // the program's battery coefficients for the family
    };
    for (const Case& k : {Case{0x40, 147, 2397}, Case{0x5C, 133, 1683}}) {
        const SimProfile profile{k.family, 1, 1, 0};
        ASSERT_EQ(SimData(SimSetProfile, &profile), 0);
        ASSERT_TRUE(Connect());
        uint8_t data[SimMaxPacketBytes] = {};
        int length = 60;
        ASSERT_TRUE(ecu->ReadPacket(0x801, data, &length));
        EXPECT_NEAR(k.a * data[15] / k.d, 13.9, 0.2) << k.family;
    }
}

namespace {
// Keeps the link states the unit sends to its notify window.
class TLinkRecorder final : public MessageTarget {
public:
    LRESULT HandleMessage(unsigned message, WPARAM, LPARAM lParam) override
    {
        if (message == 0x8190)
            States.push_back(int(lParam));
        return 0;
    }
    std::vector<int> States;
};
}

TEST_F(SimulatedEcuTest, LinkChangesReachTheNotifyWindowOnce)
{
    TLinkRecorder window;
    ecu->SetNotifyWindow(&window);
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(Connect());  // already up: nothing new
    EXPECT_EQ(window.States, (std::vector<int>{1}));
    ecu->Disconnect();
    ecu->Disconnect();
    EXPECT_EQ(window.States, (std::vector<int>{1, 0}));

    ASSERT_TRUE(Connect());
    ASSERT_EQ(Sim(SimDropLink, 0), 0);  // dropped from outside: sent at once
    EXPECT_EQ(window.States, (std::vector<int>{1, 0, 1, 0}));

    ASSERT_TRUE(Connect());
    ASSERT_EQ(Sim(SimDropLink, 1), 0);
    int v = 0;
    EXPECT_TRUE(ecu->ReadValue(4, &v));
    EXPECT_EQ(window.States.size(), 5u);
    EXPECT_FALSE(ecu->ReadValue(4, &v));  // the call that finds the link gone reports it
    EXPECT_EQ(window.States, (std::vector<int>{1, 0, 1, 0, 1, 0}));

    // The drop file of ProtoZor.ini, made from outside: the next call finds
    // the link gone and takes the file away.
    const QString ini = TestHome() + QStringLiteral("/ProtoZor.ini");
    const QString drop = TestHome() + QStringLiteral("/pulled");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("drop=" + QFile::encodeName(drop) + "\n");
    }
    ASSERT_EQ(SimData(SimLoadProfileFile, QFile::encodeName(ini).constData()), 0);
    ASSERT_TRUE(Connect());
    EXPECT_TRUE(ecu->ReadValue(4, &v));
    {
        QFile f(drop);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(ecu->ReadValue(4, &v));
    EXPECT_FALSE(QFile::exists(drop));
    EXPECT_EQ(window.States, (std::vector<int>{1, 0, 1, 0, 1, 0, 1, 0}));
    ASSERT_TRUE(Connect());
    EXPECT_TRUE(ecu->ReadValue(4, &v));
    ecu->SetNotifyWindow(nullptr);
}

TEST_F(SimulatedEcuTest, MemoryFileKeepsTheUnitAcrossRuns)
{
    const QString memory = TestHome() + QStringLiteral("/unit.mem");
    const QString ini = TestHome() + QStringLiteral("/ProtoZor.ini");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("memory=" + QFile::encodeName(memory) + "\n");
    }
    const QByteArray iniName = QFile::encodeName(ini);
    ASSERT_EQ(SimData(SimLoadProfileFile, iniName.constData()), 0);
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(ecu->WriteValue(4, 77));
    EXPECT_FALSE(QFile::exists(memory));  // nothing written before a commit or the end of the link
    ecu->Disconnect();
    ASSERT_TRUE(QFile::exists(memory));

    // A fresh start of the memory reads the file over the initial values.
    ASSERT_EQ(Sim(SimResetMemory), 0);
    EXPECT_EQ(Peek(4, 0), 77);

    // A commit writes it too; lines that do not parse are skipped.
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(ecu->WriteValue(4, 78));
    uint8_t command[1] = {0};
    int answer = 0;
    ASSERT_TRUE(ecu->SendCommand(18, command, 0, &answer));
    {
        QFile f(memory);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("garbage\n4 0 99999\n-1 0 5\n");
    }
    ASSERT_EQ(Sim(SimResetMemory), 0);
    EXPECT_EQ(Peek(4, 0), 78);
    EXPECT_FALSE(QFile::exists(memory + QStringLiteral(".tmp")));
    ASSERT_EQ(Sim(SimReset), 0);  // back to no memory file
}

TEST_F(SimulatedEcuTest, ProfileAndMemoryFilesThatAreNoRegularFilesOrTooLargeAreLeftAlone)
{
    // The profile's bound is 64 KiB, the memory file's 32 MiB.
    const QString profile = TestHome() + QStringLiteral("/odd.ini");
    const QString memory = TestHome() + QStringLiteral("/odd.mem");
    const QString ini = TestHome() + QStringLiteral("/ProtoZor.ini");
    const QByteArray profileName = QFile::encodeName(profile);
    const QByteArray iniName = QFile::encodeName(ini);
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("memory=" + QFile::encodeName(memory) + "\n");
    }
    ASSERT_EQ(Sim(SimResetMemory), 0);
    const int initial = Peek(4, 0);
    for (const TOddFile kind : OddFiles) {
        SCOPED_TRACE(OddFileName(kind));
        QElapsedTimer clock;
        clock.start();
        MakeOddFile(profile, kind, 64 * 1024);
        EXPECT_EQ(SimData(SimLoadProfileFile, profileName.constData()), SimErrBadArgument);
        EXPECT_TRUE(OddFileIntact(profile, kind, 64 * 1024));

        // A unit whose memory file is one: the initial values, and the
        // commit (which says so) and the end of the link write nothing in
        // its place.
        MakeOddFile(memory, kind, 32 * 1024 * 1024);
        ASSERT_EQ(SimData(SimLoadProfileFile, iniName.constData()), 0);
        ASSERT_EQ(Sim(SimResetMemory), 0);
        EXPECT_EQ(Peek(4, 0), initial);
        ASSERT_TRUE(Connect());
        ASSERT_TRUE(ecu->WriteValue(4, 77));
        uint8_t command[1] = {0};
        int answer = 0;
        EXPECT_FALSE(ecu->SendCommand(18, command, 0, &answer));
        ecu->Disconnect();
        EXPECT_TRUE(OddFileIntact(memory, kind, 32 * 1024 * 1024));
        EXPECT_LT(clock.elapsed(), 5000);
        ASSERT_EQ(Sim(SimReset), 0);
    }
    RemoveOddFile(profile);
    RemoveOddFile(memory);
}

TEST_F(SimulatedEcuTest, SignalAndWirelessSetUpCanBeScripted)
{
    EXPECT_TRUE(ecu->HasWirelessSetup());
    ecu->ShowWirelessSetup();
    EXPECT_EQ(Sim(SimWirelessSetups), 1);

    TZorPortObject* port = ecu->GetPort();
    ASSERT_NE(port, nullptr);
    ASSERT_EQ(Sim(SimSetSignal, -69), 0);
    {
        QMutexLocker guard(&connection.Lock());
        int value = -94;
        ASSERT_TRUE(TZorWisp::ReadSignalStrength(*port, &value, 1));
        EXPECT_EQ(value, -69);
    }
    EXPECT_EQ(Sim(SimSetSignal, 5), SimErrBadArgument);
    EXPECT_EQ(Sim(SimSetSignal, -121), SimErrBadArgument);

    // A cable: no port object and no set-up.
    ASSERT_EQ(Sim(SimSetWireless, 0), 0);
    EXPECT_EQ(ecu->GetPort(), nullptr);
    EXPECT_FALSE(ecu->HasWirelessSetup());
    ecu->ShowWirelessSetup();
    EXPECT_EQ(Sim(SimWirelessSetups), 1);
    EXPECT_EQ(Sim(SimSetWireless, 2), SimErrBadArgument);
    ASSERT_EQ(Sim(SimReset), 0);
    EXPECT_TRUE(ecu->HasWirelessSetup());
    EXPECT_EQ(Sim(SimWirelessSetups), 0);
}
