#include "ecu/TimeBase.h"

#include <QSet>
#include <QStringList>

#include <cmath>
#include <limits>
#include <vector>

#include "ecu/HexValueRecord.h"
#include "ecu/SerialData.h"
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

// The nearest count (halves away from zero), cut to the int range; 0 for a
// result that is not finite.
int NearestInt(double x)
{
    if (!std::isfinite(x))
        return 0;
    x = std::round(x);
    if (x > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (x < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(x);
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
    // Both directions round to the nearest count, so that a saved count
    // loads back to itself wherever the ECU's base is not finer.
    const double v = raw;
    if (mode == TRescaleMode::Saving)
        return baseB ? NearestInt(v * b * InverseStandardB) : NearestInt(v * a * InverseStandardA);
    if (baseB)
        return b == 0 ? 0 : NearestInt(v * StandardTimeBaseB / b);
    return a == 0 ? 0 : NearestInt(v * StandardTimeBaseA / a);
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
    // Only the values change: the record keeps its type, its whole
    // descriptor in field 1 (not the serial code alone), its mask and shape
    // fields, and one that does not read is left for its loader to refuse.
    // Deliberately so: a generic variable made from a record takes its
    // width, sign and size from those fields, and a record must match its
    // shape to load; a bare serial code would turn a two-byte value into a
    // one-byte one.
    auto fields = ParseHexRecord(ini.ReadString(section, key, QString()));
    if (!fields || fields->size() < 6)
        return false;
    for (size_t i = 5; i < fields->size(); ++i)
        (*fields)[i] = RescaleRaw((*fields)[i], baseB, mode, a, b);
    ini.WriteString(section, key, FormatHexRecord(*fields));
    return true;
}
