/*
 * Pairs variable names with the values of an injector entry and writes or checks them through the
 * caller's name lookup. The electrical and opening values come from two tables, which the writers
 * use separately and the misfit check joins. Table order matters for the electrical values, since
 * one variable's scale depends on another written earlier. A name the lookup does not resolve is
 * skipped, and the others are still handled.
 */
#include "datamodule/InjectorParameters.h"

#include "ecu/ZorNumber.h"
#include "storage/Injectors.h"

#include <vector>

namespace {
constexpr double ShortRecirculation = 500;
constexpr double LongRecirculation = 10000;
constexpr char16_t Recirculation[] = u"DurataRicircolo";

// Variable points at static text, so the pairs can be copied freely; Value is in the form
// SetUserValue takes.
struct TInjectorValue {
    const char16_t* Variable;
    double Value;
};

// The electrical parameters in the order they are written; DemagMode comes
// before the recirculation time whose scale it chooses.
std::vector<TInjectorValue> ElectricalValues(const InjectorData& e)
{
    return {{u"TempoMassimaCorrente", e.TempoMassimaCorrente},
            {u"TempoMassimaCorrenteCutoff", e.TempoMassimaCorrenteCutoff},
            {u"TempoInterspegnimento", e.TempoInterspegnimento},
            {u"CorrenteMantenimento", e.CorrenteMantenimento},
            {u"ImpedenzaIniettori", e.ImpedenzaIniettori},
            {u"TempoChiusuraIniettori", e.TempoChiusuraIniettori},
            {u"CorrenteDiPicco", e.CorrenteDiPicco},
            {u"DurataFase2", e.DurataFase2},
            {u"DurataMaxFase1", e.DurataMaxFase1},
            {u"DemagMode", e.DemagMode ? 1.0 : 0.0},
            {Recirculation, e.DutaraFaseDiDemag},
            {u"CorrenteDiHold", e.CorrenteDiHold},
            {u"CorrenteDiHoldTemp", e.CorrenteDiHoldTmp},
            {u"DurataHoldTemp", e.DurataCorrenteDiHoldTemp},
            {u"FrequenzaDiCommutazione", e.FrequenzaSwitching}};
}

std::vector<TInjectorValue> OpeningValues(const InjectorData& e)
{
    return {{u"TempoAperturaMinGas", e.TempoAperturaMinGas}, {u"OffsetGas", e.OffsetGas}};
}
}  // namespace

void ApplyRecirculationScale(TZorNumber* recirculation, TZorNumber* demag)
{
    if (!recirculation || !demag)
        return;
    // Only bit 0 counts: modes 1 and 3 choose 500, modes 0 and 2 choose 10000. The same figure
    // becomes both coefficient and maximum, so the two stay in step.
    const double range = (demag->GetIntValue() & 1) ? ShortRecirculation : LongRecirculation;
    recirculation->CoeffA = range;
    recirculation->SetValueMax(range);
}

void WriteInjectorElectricalParameters(const InjectorData& e, const TNumberByName& number)
{
    for (const TInjectorValue& value : ElectricalValues(e)) {
        // The mode is read back from its variable, which already holds this entry's value because
        // the table lists it earlier. Setting the scale after the write, or moving the mode below
        // this row, would store the time under the previous mode's scale.
        if (QStringView(value.Variable) == QStringView(Recirculation))
            ApplyRecirculationScale(number(Recirculation), number(u"DemagMode"));
        TZorNumber* v = number(QStringView(value.Variable));
        if (!v)
            continue;
        v->SetUserValue(value.Value);
        // The flag travels in the variable's Tag, apart from its value, and is set to 0 as well as
        // 1 so that nothing remains from an earlier injector.
        if (v->Name == u"TempoInterspegnimento")
            v->Tag = e.UsaInterspegnimentoComeRicircolo ? 1 : 0;
    }
}

void WriteInjectorOpeningParameters(const InjectorData& e, const TNumberByName& number)
{
    for (const TInjectorValue& value : OpeningValues(e))
        if (TZorNumber* v = number(QStringView(value.Variable)))
            v->SetUserValue(value.Value);
}

// Writes nothing, so a caller can refuse an entry before any variable changes. With several
// misfits the first in table order is returned, electrical values before opening ones.
TZorNumber* InjectorParameterMisfit(const InjectorData& e, const TNumberByName& number)
{
    std::vector<TInjectorValue> values = ElectricalValues(e);
    const std::vector<TInjectorValue> opening = OpeningValues(e);
    values.insert(values.end(), opening.begin(), opening.end());
    for (const TInjectorValue& value : values)
        if (TZorNumber* v = number(QStringView(value.Variable)); v && !v->UserValueFits(value.Value))
            return v;
    return nullptr;
}
