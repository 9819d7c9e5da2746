// The initialised unit the simulator starts as: its identity, initial memory,
// table shapes and live packet layouts.
#include "SimState.h"

namespace sim {
namespace {

struct InitialValue {
    int Code;
    int Index;
    int Value;
};

// Memory of an initialised family 0x40 unit (raw values).
constexpr InitialValue initialValues[] = {
    {1, 0, 1},          // initialised
    {4, 0, 4},          // cylinders
    {5, 0, 1600},       // changeover rpm
    {60, 0, 1},         // firmware version 1.0
    {60, 1, 0},
    {64, 0, 0x0300},    // oldest program version the unit works with
    {65, 0, 0x0300},    // program version below which the unit warns
    {122, 0, 0x84},     // OBD on, standard mode
    {145, 0, 1},        // hardware features
    // Hardware and firmware description, one 16-bit value per row.
    {161, 1, 0x8000},   // per-cylinder packet
    {161, 2, 0x0060},   // pressure limit and regulation
    {161, 11, 2560},    // time base A x 1000
    {161, 12, 20},      // time base B
    {161, 17, 0x0B08},  // 11 note characters, 8 emulation entries
    {161, 18, 17},      // petrol-injector current sample rows
    {161, 19, 5},       // time unit
};

// Columns per row of the tables read and written row by row.
constexpr std::pair<int, int> shapes[] = {
    {14, 12}, {31, 12}, {32, 12}, {118, 12}, {154, 5}, {201, 31},
};

// Raw = user value x Scale + Bias.
constexpr double TimeScale = 1000.0 / 2.56;  // ms to ticks of the standard time base

SimPacketField Word(int offset, SimQuantity q, double scale, int arg = 0)
{
    return {offset, 2, q, arg, SimEncodeLinear, 0, 0, scale, 0};
}

SimPacketField Byte(int offset, SimQuantity q, double scale, double bias = 0, int arg = 0)
{
    return {offset, 1, q, arg, SimEncodeLinear, 0, 0, scale, bias};
}

SimPacketField Bits(int offset, SimQuantity q, uint32_t mask)
{
    return {offset, 1, q, 0, SimEncodeLinear, 0, mask, 1, 0};
}

SimPacketField Ntc(int offset, SimQuantity q)
{
    return {offset, 1, q, 0, SimEncodeNtc, 0, 0, 1, 0};
}

PacketLayout GeneralPacket()
{
    return {56, {
        Word(0, SimQRpm, 1),
        Word(2, SimQGasTimeMs, TimeScale),
        Word(4, SimQPetrolTimeMs, TimeScale),
        Bits(6, SimQOnPetrol, 0x01),
        Bits(6, SimQRunning, 0x04),
        Bits(6, SimQRunning, 0x10),
        Bits(6, SimQRunning, 0x80),
        Ntc(8, SimQReducerTempC),
        Ntc(9, SimQGasTempC),
        Byte(10, SimQGasLevel, 1),
        Word(11, SimQGasPressureBar, 1000),
        Word(13, SimQManifoldBar, 1000),
        {15, 1, SimQBatteryV, 0, SimEncodeBattery, 0, 0, 1, 0},
        Word(17, SimQPetrolTimeMs, TimeScale),
        Byte(19, SimQLambdaV, 255.0 / 5.0, 0, 1),
        Byte(20, SimQLambdaV, 255.0 / 5.0, 0, 2),
        Word(21, SimQGasTimeMs, TimeScale, 2),
        Word(23, SimQPetrolTimeMs, TimeScale, 2),
        Byte(25, SimQManifoldBar, 100),
        Word(30, SimQPetrolPressureBar, 100),
        Word(36, SimQPetrolTimeMs, TimeScale, 3),
        Word(38, SimQPetrolTimeMs, TimeScale, 4),
        Word(40, SimQGasTimeMs, TimeScale, 3),
        Word(42, SimQGasTimeMs, TimeScale, 4),
    }};
}

PacketLayout CylinderPacket()
{
    PacketLayout p{64, {}};
    for (int cylinder = 1; cylinder <= 8; ++cylinder) {
        const int base = (cylinder - 1) * 8;
        p.Fields.push_back(Word(base, SimQPetrolTimeMs, TimeScale, cylinder));
        p.Fields.push_back(Word(base + 4, SimQGasTimeMs, TimeScale, cylinder));
    }
    return p;
}

// OBD packets: standard (8) and VAG (9) modes differ in order and trim scale.
PacketLayout ObdPacket(bool vag)
{
    const double trim = vag ? 2.56 : 1.28;
    const int t = vag ? 5 : 4;  // first fuel trim
    PacketLayout p{vag ? 18 : 21, {
        Byte(0, SimQConstant, 0, 0xFF),
        Byte(1, SimQConstant, 0, 0xFF),
        Byte(vag ? 3 : 2, SimQConstant, 0, 2),  // closed loop
        Byte(t, SimQFuelTrimPct, trim, 128),
        Byte(t + 1, SimQFuelTrimPct, trim, 128),
        Byte(t + 2, SimQFuelTrimPct, trim, 128),
        Byte(t + 3, SimQFuelTrimPct, trim, 128),
        Byte(t + 4, SimQLambdaV, 200, 0, 1),
        Byte(t + 5, SimQLambdaV, 200, 0, 2),
        Byte(t + 6, SimQConstant, 0, 1),        // connection state
        Word(vag ? 12 : 14, SimQPetrolPressureBar, 100),
        Word(vag ? 14 : 16, SimQPetrolPressureBar, 100),
        Byte(vag ? 17 : 18, SimQCoolantTempC, 1, 40),
    }};
    return p;
}

}

void ApplyBuiltInDefaults(Settings& s)
{
    s.Profile = {0x40, 1, 1, 0};
    s.InitialValues.clear();
    for (const InitialValue& v : initialValues)
        s.InitialValues[{v.Code, v.Index}] = v.Value;
    SetInitialSerial(s, "QD40SIM0000000000001");
    s.Shapes.clear();
    for (const auto& [code, cols] : shapes)
        s.Shapes[code] = cols;
    s.Packets.clear();
    s.Packets[1] = GeneralPacket();
    s.Packets[3] = CylinderPacket();
    s.Packets[8] = ObdPacket(false);
    s.Packets[9] = ObdPacket(true);
    s.Packets[11] = {16, {}};
    s.Packets[12] = {8, {}};
    s.Engine = {SimEngineAuto, 0};
}

}
