// The initialised unit the simulator starts as: its identity, initial memory,
// table shapes and live packet layouts.
#include "SimCalibration.h"
#include "SimObd.h"
#include "SimState.h"

#include <algorithm>

namespace sim {
namespace {

struct InitialValue {
    int Code;
    int Index;
    int Value;
};

// Memory of a family 0x40 unit (raw values); EcuInit is set apart.
constexpr InitialValue initialValues[] = {
    {4, 0, 4},          // cylinders
    {5, 0, 1600},       // changeover rpm
    {60, 0, 1},         // firmware version 1.0
    {60, 1, 0},
    {64, 0, 0x0300},    // oldest program version the unit works with
    {65, 0, 0x0300},    // program version below which the unit warns
    {122, 0, 0x84},     // OBD on, standard mode, CAN 11 bit 250 Kbps chosen
    {145, 0, 1},        // hardware features
    // Stored OBD trouble codes: standard mode, permanent, VAG mode.
    {148, 0, 0x0171},
    {148, 1, 0x0300},
    {149, 0, 0x0420},
    {146, 0, 16684},
    // Its erased-codes statistics: the codes it erased (a lean mixture three
    // times, misfires once), how often, both not permanent; and their count.
    {158, 0, 2},
    {159, 0, 0x0171},
    {159, 1, 0x0300},
    {160, 0, 0x0003},
    {162, 0, 3},
    {162, 1, 1},
    // Hardware and firmware description, one 16-bit value per row.
    {161, 11, 2560},    // time base A x 1000
    {161, 12, 20},      // time base B
};

constexpr int EcuInitCode = 1;
constexpr int EcuInitialised = 0;
constexpr int EcuAsksForInitialisation = 1;
constexpr int DescriptionCode = 161;
constexpr int BanksMask = 0x01;
constexpr int GasSequenceCode = 169;   // per cylinder: wire pair (bits 0..3), gas injector (bits 4..7)
constexpr int CylinderBankCode = 174;  // bit n: cylinder n + 1 on the second bank
constexpr int MaxCylinders = 8;
constexpr int TwoBankCylinders = 6;    // engines from this many cylinders on have two banks

constexpr int ModelCode = 59;

// Codes the unit itself decides whatever calibration it holds: its identity,
// versions, OBD store, cylinders and description rows.
bool OwnedByUnit(int code)
{
    if (code == SerialCode || code == EcuInitCode || code == CylindersCode || code == ModelCode
        || code == DescriptionCode)
        return true;
    for (const InitialValue& v : initialValues)
        if (v.Code == code)
            return true;
    return false;
}

void ApplyCalibration(Settings& s, bool present)
{
    for (const CalibrationCell& cell : UnitCalibration()) {
        if (OwnedByUnit(cell.Code))
            continue;
        if (present)
            s.InitialValues[{cell.Code, cell.Index}] = cell.Value;
        else
            s.InitialValues.erase({cell.Code, cell.Index});
    }
}

// What a unit of a family offers: cylinders and description rows 0, 1, 2,
// 17 (note characters, emulation entries), 18 (current sample rows), 19 (time unit).
struct UnitMemory {
    int Cylinders;
    int Rows[6];
};
constexpr int DescriptionRows[6] = {0, 1, 2, 17, 18, 19};

// Family 0x40: per-cylinder packet, pressure limit and regulation, 8 emulation entries.
constexpr UnitMemory FamilyAtUnit{4, {0x0000, 0x8000, 0x0060, 0x0B08, 17, 5}};
// Family 0x5C, sub-families 3 and 4 (up to 4 cylinders): extra injections
// as quantity, injection merge, petrol-injector current, the options of row 2.
constexpr UnitMemory SmallBackslashUnit{4, {0x0603, 0x8000, 0x407F, 0x0B08, 17, 5}};
// Family 0x5C, other sub-families (up to 8 cylinders): all of it, the
// separate extra-injection map and 14 emulation entries.
constexpr UnitMemory LargeBackslashUnit{6, {0x1603, 0x8000, 0x407F, 0x0B0E, 17, 5}};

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

SimPacketField SignedByte(int offset, SimQuantity q)
{
    return {offset, 1, q, 0, SimEncodeLinear, 1, 0, 1, 0};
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
        Bits(6, SimQRunning, 0x08),
        Bits(6, SimQRunning, 0x10),
        Bits(6, SimQRunning, 0x80),
        Ntc(8, SimQReducerTempC),
        Ntc(9, SimQGasTempC),
        Byte(10, SimQGasLevel, 1),
        Word(11, SimQGasPressureBar, 1000),
        Word(13, SimQManifoldBar, 1000),
        {15, 1, SimQBatteryV, 0, SimEncodeBattery, 0, 0, 1, 0},
        SignedByte(16, SimQFuelTrimPct),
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
        Word(44, SimQPetrolExtraTimeMs, TimeScale),
        Word(46, SimQGasExtraTimeMs, TimeScale),
        Word(48, SimQGasTimeMs, TimeScale),
        Word(50, SimQPetrolTimeMs, TimeScale),
    }};
}

PacketLayout CylinderPacket()
{
    PacketLayout p{64, {}};
    for (int cylinder = 1; cylinder <= 8; ++cylinder) {
        const int base = (cylinder - 1) * 8;
        p.Fields.push_back(Word(base, SimQPetrolTimeMs, TimeScale, cylinder));
        p.Fields.push_back(Word(base + 2, SimQPetrolExtraTimeMs, TimeScale, cylinder));
        p.Fields.push_back(Word(base + 4, SimQGasTimeMs, TimeScale, cylinder));
        p.Fields.push_back(Word(base + 6, SimQGasExtraTimeMs, TimeScale, cylinder));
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
        // The connection its OBD set-up finds.
        {t + 6, 1, SimQObdProtocol, ObdDescriptorCode, SimEncodeLinear, 1, 0, 1, 0},
        Word(vag ? 12 : 14, SimQPetrolPressureBar, 100),
        // Counts of the stored trouble codes.
        {vag ? 16 : 11, 1, SimQObdErrorCount, vag ? 146 : 148, SimEncodeLinear, 0, 0, 1, 0},
        Word(vag ? 14 : 16, SimQPetrolPressureBar, 100),
        Byte(vag ? 17 : 18, SimQCoolantTempC, 1, 40),
    }};
    if (!vag)
        p.Fields.push_back({12, 1, SimQObdErrorCount, 149, SimEncodeLinear, 0, 0, 1, 0});
    return p;
}

}

std::vector<SimValue> Association(int cylinders, int banks)
{
    const int n = std::clamp(cylinders, 1, MaxCylinders);
    std::vector<SimValue> cells;
    for (int i = 0; i < MaxCylinders; ++i)
        cells.push_back({GasSequenceCode, i, 0x11 * i});
    // Cylinders beyond the first bank's are on the second; with one bank the
    // bits of the cylinders the engine lacks stay set, as the defaults have them.
    const bool twoBanks = n >= TwoBankCylinders;
    const int firstBank = twoBanks ? (n + 1) / 2 : std::max(n, MaxCylinders / 2);
    cells.push_back({CylinderBankCode, 0, 0xFF & ~((1 << firstBank) - 1)});
    cells.push_back({BanksCode, 0, (banks & ~BanksMask) | (twoBanks ? BanksMask : 0)});
    return cells;
}

void ApplyAssociation(Settings& s)
{
    const auto count = s.InitialValues.find({CylindersCode, 0});
    const auto banks = s.InitialValues.find({BanksCode, 0});
    for (const SimValue& cell : Association(count != s.InitialValues.end() ? count->second : MaxCylinders / 2,
                                            banks != s.InitialValues.end() ? banks->second : 0))
        if (!s.PresetCells.count({cell.Code, cell.Index}))
            s.InitialValues[{cell.Code, cell.Index}] = cell.Value;
}

void ApplyUnitMemory(Settings& s)
{
    const int family = s.Profile.Family;
    const int sub = s.Profile.SubFamily;
    const UnitMemory& unit = family == 0x5C ? (sub == 3 || sub == 4 ? SmallBackslashUnit : LargeBackslashUnit)
                                            : FamilyAtUnit;
    s.InitialValues[{CylindersCode, 0}] = unit.Cylinders;
    for (size_t i = 0; i < std::size(DescriptionRows); ++i)
        s.InitialValues[{DescriptionCode, DescriptionRows[i]}] = unit.Rows[i];
    ApplyAssociation(s);
}

void ApplyFreshUnit(Settings& s, bool fresh)
{
    s.InitialValues[{EcuInitCode, 0}] = fresh ? EcuAsksForInitialisation : EcuInitialised;
    ApplyCalibration(s, !fresh);
    ApplyAssociation(s);  // the calibration may hold the bank bit's cell
}

void ApplyBuiltInDefaults(Settings& s)
{
    s.Profile = {0x40, 1, 1, 0};
    s.InitialValues.clear();
    for (const InitialValue& v : initialValues)
        s.InitialValues[{v.Code, v.Index}] = v.Value;
    ApplyFreshUnit(s, false);
    ApplyUnitMemory(s);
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
