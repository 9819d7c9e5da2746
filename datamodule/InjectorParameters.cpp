#include "datamodule/InjectorParameters.h"

#include "ecu/ZorNumber.h"
#include "storage/Injectors.h"

namespace {
constexpr double ShortRecirculation = 500;
constexpr double LongRecirculation = 10000;

void WriteUser(const TNumberByName& number, const char16_t* name, double value)
{
    if (TZorNumber* v = number(QStringView(name)))
        v->SetUserValue(value);
}
}  // namespace

void ApplyRecirculationScale(TZorNumber* recirculation, TZorNumber* demag)
{
    if (!recirculation || !demag)
        return;
    const double range = (demag->GetIntValue() & 1) ? ShortRecirculation : LongRecirculation;
    recirculation->CoeffA = range;
    recirculation->SetValueMax(range);
}

void WriteInjectorElectricalParameters(const InjectorData& e, const TNumberByName& number)
{
    WriteUser(number, u"TempoMassimaCorrente", e.TempoMassimaCorrente);
    WriteUser(number, u"TempoMassimaCorrenteCutoff", e.TempoMassimaCorrenteCutoff);
    WriteUser(number, u"TempoInterspegnimento", e.TempoInterspegnimento);
    if (TZorNumber* v = number(u"TempoInterspegnimento"))
        v->Tag = e.UsaInterspegnimentoComeRicircolo ? 1 : 0;
    WriteUser(number, u"CorrenteMantenimento", e.CorrenteMantenimento);
    WriteUser(number, u"ImpedenzaIniettori", e.ImpedenzaIniettori);
    WriteUser(number, u"TempoChiusuraIniettori", e.TempoChiusuraIniettori);
    WriteUser(number, u"CorrenteDiPicco", e.CorrenteDiPicco);
    WriteUser(number, u"DurataFase2", e.DurataFase2);
    WriteUser(number, u"DurataMaxFase1", e.DurataMaxFase1);
    WriteUser(number, u"DemagMode", e.DemagMode ? 1 : 0);

    ApplyRecirculationScale(number(u"DurataRicircolo"), number(u"DemagMode"));
    WriteUser(number, u"DurataRicircolo", e.DutaraFaseDiDemag);
    WriteUser(number, u"CorrenteDiHold", e.CorrenteDiHold);
    WriteUser(number, u"CorrenteDiHoldTemp", e.CorrenteDiHoldTmp);
    WriteUser(number, u"DurataHoldTemp", e.DurataCorrenteDiHoldTemp);
    WriteUser(number, u"FrequenzaDiCommutazione", e.FrequenzaSwitching);
}

void WriteInjectorOpeningParameters(const InjectorData& e, const TNumberByName& number)
{
    WriteUser(number, u"TempoAperturaMinGas", e.TempoAperturaMinGas);
    WriteUser(number, u"OffsetGas", e.OffsetGas);
}
