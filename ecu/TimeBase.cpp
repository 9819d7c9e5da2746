#include "ecu/TimeBase.h"

#include <QSet>
#include <QStringList>

#include <cmath>
#include <limits>
#include <vector>

#include "ecu/HexValueRecord.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "storage/CustomIniFile.h"

namespace {

// Time-valued variables counted in base A (single values, vectors, tables
// and live-packet values).
const char* const TimeBaseANames[] = {
    "DeltaTBenz", "EmulationTiming", "NumeroIniettate", "OffsetBenzina", "OffsetBenzinaExtrainiettate",
    "OffsetGas", "OffsetGasExtrainiettate", "RiferimentiRigheDoppieIniettate", "RiferimentiTempiMappa",
    "RitardoIniezione", "TabellaEmulazioneTime", "TempoAperturaMinGas", "TempoAperturaMinGasExtra",
    "TempoBenzina", "TempoBenzinaMaxPerCambio", "TempoChiusuraIniettori", "TempoDiPrecarica",
    "TempoExtraInjBenz", "TempoExtraInjGas", "TempoIdExtraIniettate", "TempoIniezioneBenzina",
    "TempoInterspegnimento", "TempoMassimaCorrente", "TempoMassimaCorrenteCutoff", "TinjBenz", "TinjBenz2",
    "TinjBenz3", "TinjBenz4", "TinjGas", "TinjGas2", "TinjGas3", "TinjGas4",
    "Packet3_TinjBenz", "Packet3_TinjBenz2", "Packet3_TinjBenz3", "Packet3_TinjBenz4",
    "Packet3_TinjBenz5", "Packet3_TinjBenz6", "Packet3_TinjBenz7", "Packet3_TinjBenz8",
    // The per-cylinder gas times count in the same base as every other injection time.
    "Packet3_TinjGas", "Packet3_TinjGas2", "Packet3_TinjGas3", "Packet3_TinjGas4",
    "Packet3_TinjGas5", "Packet3_TinjGas6", "Packet3_TinjGas7", "Packet3_TinjGas8",
    "Packet3_TempoExtraInjGas", "Packet3_TempoExtraInjGas2", "Packet3_TempoExtraInjGas3",
    "Packet3_TempoExtraInjGas4", "Packet3_TempoExtraInjGas5", "Packet3_TempoExtraInjGas6",
    "Packet3_TempoExtraInjGas7", "Packet3_TempoExtraInjGas8",
    "Packet3_TempoExtraInjBenz", "Packet3_TempoExtraInjBenz2", "Packet3_TempoExtraInjBenz3",
    "Packet3_TempoExtraInjBenz4", "Packet3_TempoExtraInjBenz5", "Packet3_TempoExtraInjBenz6",
    "Packet3_TempoExtraInjBenz7", "Packet3_TempoExtraInjBenz8",
    "ValoreMs", "VettoreTime", "PeriodoCurrentReduction", "DurataPiccoEmulato", "AnticipoFine1Hold",
    "DurataEmulazioneFinale", "TempoPrecarica", "TempoPicco", "TempoFinePrimoHold", "TempoSalitaIPrecarica",
    "TempoSalitaIFinoSoglia", "TempoPrecaricaStored", "TempoPiccoStored", "TempoFinePrimoHoldStored",
    "RitardoAcq", "TinjRiduzPress", "TempoInjBenz1", "TempoInjBenz2", "TempoInjBenz3", "TempoInjBenz4",
    "MinimoTempoParzializzazione", "VariazioneMaxTBenzPerStazionario",
};

const char* const TimeBaseBNames[] = {"TempoBassaPressioneRitorno", "TempoIniezioneContinuaRitorno"};

template <size_t N>
QSet<QString> NameSet(const char* const (&names)[N])
{
    QSet<QString> set;
    for (const char* n : names)
        set.insert(QString::fromLatin1(n));
    return set;
}

const QSet<QString>& SetA()
{
    static const QSet<QString> set = NameSet(TimeBaseANames);
    return set;
}

const QSet<QString>& SetB()
{
    static const QSet<QString> set = NameSet(TimeBaseBNames);
    return set;
}

constexpr double InverseStandardA = 0.390625;  // 1 / 2.56
constexpr double InverseStandardB = 0.05;      // 1 / 20

int ToInt(double x)
{
    if (!std::isfinite(x))
        return 0;
    x = std::trunc(x);
    if (x > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (x < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(x);
}

// Fields of a record as the rescaler reads them: runs of blanks tolerated, a
// field that is not hexadecimal taken as 0.
std::vector<int> TolerantFields(const QString& text)
{
    std::vector<int> fields;
    for (QStringView field : QStringView(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        int value = 0;
        if (!ParseHexField(field, value))
            value = 0;
        fields.push_back(value);
    }
    return fields;
}

int AtLeastOne(int v)
{
    return v > 0 ? v : 1;
}

}

bool IsTimeBaseAName(QStringView name)
{
    return SetA().contains(name.toString());
}

bool IsTimeBaseBName(QStringView name)
{
    return SetB().contains(name.toString());
}

bool IsTimeBaseAVariable(const TZorSerialData* component)
{
    return component && IsTimeBaseAName(component->Name);
}

bool IsTimeBaseBVariable(const TZorSerialData* component)
{
    return component && IsTimeBaseBName(component->Name);
}

TTimeBases TimeBasesFromDescription(int e11, int e12)
{
    TTimeBases bases;
    bases.Default = e11 == 2560 && e12 == 20;
    bases.A = (e11 != 0 ? e11 : 2560) * 0.001;
    bases.B = e12 != 0 ? e12 : 20;
    return bases;
}

void ApplyTimeBaseCoefficients(std::span<TZorSerialData* const> variables, double a, double b)
{
    for (TZorSerialData* v : variables) {
        if (IsTimeBaseAVariable(v))
            v->CoeffA = a;
        else if (IsTimeBaseBVariable(v))
            v->CoeffA = b;
    }
}

int RescaleRaw(int raw, bool baseB, TRescaleMode mode, double a, double b)
{
    // Double precision, left to right, truncated toward zero.
    const double v = raw;
    if (mode == TRescaleMode::Saving)
        return baseB ? ToInt(v * b * InverseStandardB + 0.5) : ToInt(v * a * InverseStandardA + 0.5);
    if (baseB)
        return b == 0 ? 0 : ToInt(v * StandardTimeBaseB / b);
    return a == 0 ? 0 : ToInt(v * StandardTimeBaseA / a);
}

bool RescaleTimeRecord(TZorSerialData* component, TCustomIniFile& ini, TRescaleMode mode, double a, double b)
{
    if (!component || component->Kind() == skPacket)
        return false;
    const bool baseB = component->Kind() != skMatrix && IsTimeBaseBVariable(component);
    if (!baseB && !IsTimeBaseAVariable(component))
        return false;
    const QString& section = component->FileSection;
    const QString& key = component->FileKeyName;
    if (section.isEmpty() || key.isEmpty() || !ini.ValueExists(section, key))
        return false;

    const std::vector<int> fields = TolerantFields(ini.ReadString(section, key, QStringLiteral("F0 0 0 0 0 0")));
    ini.DeleteKey(section, key);
    const auto convert = [&](int raw) { return RescaleRaw(raw, baseB, mode, a, b); };
    // A value the record lacks is the variable's own: already the ECU's
    // count when loading, converted like the others when saving.
    const auto value = [&](size_t position, int held) {
        if (position < fields.size())
            return convert(fields[position]);
        return mode == TRescaleMode::Saving ? convert(held) : held;
    };

    std::vector<int> out;
    switch (component->Kind()) {
    case skNumber: {
        auto* n = static_cast<TZorNumber*>(component);
        out = {RecordTypeBase + int(n->Type()), n->SerialCode(), n->DataMask(), AtLeastOne(n->ColIndex()),
               AtLeastOne(n->RowIndex()), value(5, n->RawValue())};
        break;
    }
    case skVector: {
        auto* v = static_cast<TZorVector*>(component);
        out = {RecordTypeBase + 3 + int(v->Type()), v->SerialCode(), v->DataMask(), AtLeastOne(v->ColIndex()),
               AtLeastOne(v->RowIndex())};
        const auto held = v->RawValues();
        for (int i = 0; i < v->ArrayDimension(); ++i)
            out.push_back(value(5 + size_t(i), held[size_t(i)]));
        break;
    }
    case skMatrix: {
        auto* m = static_cast<TZorMatrix*>(component);
        out = {RecordTypeBase + 6 + int(m->Type()), m->SerialCode(), m->DataMask(), m->ColCount(), m->RowCount()};
        // The record's own shape locates its cells; cells outside it keep the variable's.
        const long long cols = fields.size() > 3 ? std::max(fields[3], 0) : 0;
        const long long rows = fields.size() > 4 ? std::max(fields[4], 0) : 0;
        for (int c = 0; c < m->ColCount(); ++c) {
            for (int r = 0; r < m->RowCount(); ++r) {
                const bool inside = c < cols && r < rows;
                const long long position = inside ? 5 + c * rows + r : std::numeric_limits<long long>::max();
                out.push_back(value(size_t(position), m->RawAt(r, c)));
            }
        }
        break;
    }
    case skPacket:
        return false;
    }
    ini.WriteString(section, key, FormatHexRecord(out));
    return true;
}
