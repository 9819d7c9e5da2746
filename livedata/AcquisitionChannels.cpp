#include "livedata/AcquisitionChannels.h"

#include <array>
#include <cmath>
#include <limits>

namespace {
const char* const Names[AcquisitionChannelCount] = {
    "",
    "RPM", "Lambda", "Lambda2",
    "TInjGas", "TInjGas2", "TInjGas3", "TInjGas4",
    "TInjBenz", "TInjBenz2", "TInjBenz3", "TInjBenz4",
    "TInjGas", "TInjGas2", "TInjGas3", "TInjGas4", "TInjGas5", "TInjGas6", "TInjGas7", "TInjGas8",
    "TExtraInjGas", "TExtraInjGas2", "TExtraInjGas3", "TExtraInjGas4",
    "TExtraInjGas5", "TExtraInjGas6", "TExtraInjGas7", "TExtraInjGas8",
    "TInjBenz", "TInjBenz2", "TInjBenz3", "TInjBenz4", "TInjBenz5", "TInjBenz6", "TInjBenz7", "TInjBenz8",
    "TExtraInjBenz", "TExtraInjBenz2", "TExtraInjBenz3", "TExtraInjBenz4",
    "TExtraInjBenz5", "TExtraInjBenz6", "TExtraInjBenz7", "TExtraInjBenz8",
    "TempGas", "TempRid", "Map", "PressDiff", "P1",
    "P2", "P3", "OBDErrors",
    "P2", "P3", "OBDErrors", "OBDPermErrors",
    "ContributoBenz", "TemporaneoBenz", "Qgas", "QGBenz",
    "AvutoCambio", "Cutoff", "SottoChiave", "Livello", "TensioneBatteria", "TempoEffettivoBenz",
    "DiagInjGas", "DiagInjBenz", "DiagAcqI", "DiagBatteria", "DiagCommutatore", "DiagEvRid", "DiagEvSerb",
    "DiagMap", "DiagOBD", "DiagPressGas", "DiagSensPressBenz", "DiagTempGas", "DiagTempRid",
    "QExtraGas", "QExtraBenz",
    "TempMotore", "FuelTrimShortBank1", "FuelTrimLongBank1", "FuelTrimShortBank2", "FuelTrimLongBank2",
    "SystemStatusBank1", "SystemStatusBank2",
    "TempMotore", "FuelTrimShortBank1", "FuelTrimLongBank1", "FuelTrimShortBank2", "FuelTrimLongBank2",
    "SystemStatusBank1", "SystemStatusBank2",
};

const std::array<TChannelRow, AcquisitionChannelCount> Rows = [] {
    std::array<TChannelRow, AcquisitionChannelCount> r{};
    r[0] = {nullptr, nullptr, csNone, ccNever, 0};
    auto set = [&](int ch, const char16_t* var, TChannelScaling s, TChannelCondition c, int minCyl = 0,
                   const char16_t* perCyl = nullptr) { r[ch] = {var, perCyl, s, c, minCyl}; };
    set(1, u"Giri", csInteger, ccAlways);
    set(2, u"Lambda1", csCents, ccAlways);
    set(3, u"Lambda2", csCents, ccAlways);
    const char16_t* gas[] = {u"TinjGas", u"TinjGas2", u"TinjGas3", u"TinjGas4"};
    const char16_t* petrol[] = {u"TinjBenz", u"TinjBenz2", u"TinjBenz3", u"TinjBenz4"};
    for (int i = 0; i < 4; ++i) {
        set(4 + i, gas[i], csCents, ccNoPerCylinder, i == 3 ? 4 : 0);
        set(8 + i, petrol[i], csCents, ccNoPerCylinder, i == 3 ? 4 : 0);
    }
    static const char16_t* groups[4][8] = {
        {u"Packet3_TinjGas", u"Packet3_TinjGas2", u"Packet3_TinjGas3", u"Packet3_TinjGas4", u"Packet3_TinjGas5",
         u"Packet3_TinjGas6", u"Packet3_TinjGas7", u"Packet3_TinjGas8"},
        {u"Packet3_TempoExtraInjGas", u"Packet3_TempoExtraInjGas2", u"Packet3_TempoExtraInjGas3",
         u"Packet3_TempoExtraInjGas4", u"Packet3_TempoExtraInjGas5", u"Packet3_TempoExtraInjGas6",
         u"Packet3_TempoExtraInjGas7", u"Packet3_TempoExtraInjGas8"},
        {u"Packet3_TinjBenz", u"Packet3_TinjBenz2", u"Packet3_TinjBenz3", u"Packet3_TinjBenz4", u"Packet3_TinjBenz5",
         u"Packet3_TinjBenz6", u"Packet3_TinjBenz7", u"Packet3_TinjBenz8"},
        {u"Packet3_TempoExtraInjBenz", u"Packet3_TempoExtraInjBenz2", u"Packet3_TempoExtraInjBenz3",
         u"Packet3_TempoExtraInjBenz4", u"Packet3_TempoExtraInjBenz5", u"Packet3_TempoExtraInjBenz6",
         u"Packet3_TempoExtraInjBenz7", u"Packet3_TempoExtraInjBenz8"},
    };
    for (int g = 0; g < 4; ++g)
        for (int k = 1; k <= 8; ++k)
            set(12 + 8 * g + k - 1, groups[g][k - 1], csCents, ccPerCylinder, k >= 4 ? k : 0);
    set(44, u"TempGas", csInteger, ccAlways);
    set(45, u"TempRid", csInteger, ccAlways);
    set(46, u"PressColl", csCents, ccAlways);
    set(47, u"PressDiff", csCents, ccAlways);
    set(48, u"PressioneBenzina", csCents, ccAlways);
    set(49, u"Packet9_PressBenzTarget", csCents, ccObd9);
    set(50, u"Packet9_PressBenzEmulata", csCents, ccObd9);
    set(51, u"Packet9_OBDErrorNum", csInteger, ccObd9);
    set(52, u"Packet8_PressBenzTarget", csCents, ccObd8);
    set(53, u"Packet8_PressBenzEmulata", csCents, ccObd8);
    set(54, u"Packet8_OBDErrorNum", csInteger, ccObd8);
    set(55, u"Packet8_OBDPermanentErrorNum", csInteger, ccObd8);
    set(56, u"ContributoBenzina", csInteger, ccAlways);
    set(57, u"BenzinaTemp", csInteger, ccAlways);
    set(58, u"QGas", csCents, ccQuantity, 0, u"TinjGas2");
    set(59, u"QBenz", csCents, ccQuantity, 0, u"TinjGas");
    const char16_t* always[] = {u"Benzina", u"Cutoff", u"SottoChiaveHW", u"Livello"};
    for (int i = 0; i < 4; ++i)
        set(60 + i, always[i], csInteger, ccAlways);
    set(64, u"Batteria", csCents, ccAlways);
    set(65, u"TempoBenzina", csCents, ccAlways);
    const char16_t* diag[] = {u"DiagnosiIniettoriGas",          u"DiagnosiIniettoriBenzina",
                              u"DiagnosiAcquisizione",          u"DiagnosiBatteria",
                              u"DiagnosiCommutatore",           u"DiagnosiElettrovalvolaRiduttore",
                              u"DiagnosiElettrovalvolaSerbatoio", u"DiagnosiMap",
                              u"DiagnosiOBD",                   u"DiagnosiPressioneGas",
                              u"DiagnosiSensorePressione",      u"DiagnosiTemperaturaGas",
                              u"DiagnosiTemperaturaRiduttore"};
    for (int i = 0; i < 13; ++i)
        set(66 + i, diag[i], csInteger, ccAlways);
    set(79, u"QuantitaExtraInjGas", csCents, ccQuantity, 0, u"TinjBenz2");
    set(80, u"QuantitaExtraInjBenz", csCents, ccQuantity, 0, u"TinjBenz");
    static const char16_t* obd8[7] = {u"Packet8_TMotore", u"Packet8_FuelTrimBankShort1", u"Packet8_FuelTrimBankLong1",
                                      u"Packet8_FuelTrimBankShort2", u"Packet8_FuelTrimBankLong2",
                                      u"Packet8_FuelSystemStatus1", u"Packet8_FuelSystemStatus2"};
    static const char16_t* obd9[7] = {u"Packet9_TMotore", u"Packet9_FuelTrimBankShort1", u"Packet9_FuelTrimBankLong1",
                                      u"Packet9_FuelTrimBankShort2", u"Packet9_FuelTrimBankLong2",
                                      u"Packet9_FuelSystemStatus1", u"Packet9_FuelSystemStatus2"};
    for (int i = 0; i < 7; ++i) {
        const TChannelScaling s = (i >= 1 && i <= 4) ? csIntCents : csInteger;
        set(81 + i, obd8[i], s, ccObd8);
        set(88 + i, obd9[i], s, ccObd9);
    }
    return r;
}();

bool CylinderAllows(const TChannelRow& row, const TChannelState& state)
{
    return row.MinCylinders == 0 || state.Cylinders > row.MinCylinders - 1;
}

bool AvailableIn(int channel, const TChannelState& state)
{
    return !state.Available || state.Available(channel);
}

void AddRange(std::vector<int>& out, int first, int last)
{
    for (int ch = first; ch <= last; ++ch)
        out.push_back(ch);
}

// 44 to 48, the channels of the OBD packet in use, 56 and 57.
void AddCommonChannels(std::vector<int>& out, const TChannelState& state)
{
    AddRange(out, 44, 48);
    if (state.ObdPacket9) {
        AddRange(out, 49, 51);
        AddRange(out, 88, 94);
    } else {
        AddRange(out, 52, 55);
        AddRange(out, 81, 87);
    }
    AddRange(out, 56, 57);
}
}

QString ChannelTag(int channel)
{
    if (channel < 0 || channel >= AcquisitionChannelCount)
        channel = 0;
    return QStringLiteral("P%1").arg(channel, 3, 10, QLatin1Char('0'));
}

int ChannelOfTag(QStringView tag)
{
    if (tag.size() < 2 || tag.size() > 8 || tag[0] != u'P')
        return -1;
    int n = 0;
    for (QChar c : tag.mid(1)) {
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n < AcquisitionChannelCount ? n : -1;
}

QString ChannelName(int channel)
{
    if (channel < 0 || channel >= AcquisitionChannelCount)
        return {};
    return QString::fromLatin1(Names[channel]);
}

int ScaleChannelValue(TChannelScaling scaling, double userValue)
{
    // Half away from zero: -2.3 stays -2, -2.5 becomes -3; out of range clamps.
    auto round = [](double v) {
        if (!std::isfinite(v))
            return 0;
        const double r = std::round(v);
        if (r >= double(std::numeric_limits<int>::max()))
            return std::numeric_limits<int>::max();
        if (r <= double(std::numeric_limits<int>::min()))
            return std::numeric_limits<int>::min();
        return int(r);
    };
    switch (scaling) {
    case csInteger:
        return round(userValue);
    case csCents:
        return round(userValue * 100.0);
    case csIntCents: {
        const int v = round(userValue);
        return v > std::numeric_limits<int>::max() / 100 || v < std::numeric_limits<int>::min() / 100 ? 0 : v * 100;
    }
    case csNone:
        break;
    }
    return 0;
}

const TChannelRow& ChannelRow(int channel)
{
    if (channel < 0 || channel >= AcquisitionChannelCount)
        channel = 0;
    return Rows[size_t(channel)];
}

std::vector<int> SampleChannels(const TChannelState& state)
{
    std::vector<int> out;
    out.reserve(AcquisitionChannelCount);
    AddRange(out, 1, 3);
    if (state.PerCylinderPacket) {
        for (int ch = 12; ch <= 43; ++ch)
            if (CylinderAllows(ChannelRow(ch), state))
                out.push_back(ch);
    } else {
        for (int ch = 4; ch <= 11; ++ch)
            if (CylinderAllows(ChannelRow(ch), state) && AvailableIn(ch, state))
                out.push_back(ch);
    }
    AddCommonChannels(out, state);
    if (state.Quantities)
        out.insert(out.end(), {58, 59, 79, 80});
    AddRange(out, 60, 78);
    return out;
}

std::vector<int> ClosingChannels(const TChannelState& state)
{
    std::vector<int> out;
    out.reserve(AcquisitionChannelCount);
    AddRange(out, 1, 3);
    if (state.PerCylinderPacket) {
        AddRange(out, 12, 14);
        for (int k = 4; k <= 8 && state.Cylinders > k - 1; ++k)
            out.insert(out.end(), {11 + k, 27 + k, 19 + k, 35 + k});
        out.insert(out.end(), {28, 29, 30, 20, 21, 22, 36, 37, 38});
    } else {
        std::vector<int> summary = {4, 5, 6};
        if (state.Cylinders > 3)
            summary.insert(summary.end(), {7, 11});
        summary.insert(summary.end(), {8, 9, 10});
        for (int ch : summary)
            if (AvailableIn(ch, state))
                out.push_back(ch);
    }
    AddCommonChannels(out, state);
    if (state.Quantities)
        out.insert(out.end(), {58, 59});
    AddRange(out, 60, 78);
    if (state.Quantities)
        out.insert(out.end(), {79, 80});
    return out;
}
