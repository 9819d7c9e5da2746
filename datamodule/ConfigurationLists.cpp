/*
 * Holds fixed tables of variable names and answers whether a name belongs to one of them. The
 * vehicle-parameter table stands alone, while the three default subsets are chosen by the bits of
 * TDefaultSubset. Both lookups go through Contains, a linear search for an exact match. The tables
 * may overlap: RiferimentiTempiMappa is both a vehicle parameter and part of the gas maps.
 */
#include "datamodule/ConfigurationLists.h"

#include <algorithm>
#include <iterator>

namespace {
// Removing the two hyphens enables an entry. Code that walks the span from VehicleParameterNames
// meets the hyphenated entries as well.
constexpr const char* VehicleParameters[] = {
    "MappaBenzina", "RiferimentiTempiMappa", "RiferimentiGiriMappa", "SensorePressioneBenzina",
    "OffsetSensoreBenzina", "PendenzaSensoreBenzina", "PressioneBenzinaNominale", "PressioneBenzinaMax",
    "RiferimentiMap", "MappaBenzinaGiriMap", "RiferimentiGiri", "TabellaEmulazioneSwitch", "TabellaEmulazioneTime",
    "TabellaEmulazioneCurrent", "EmulationTiming", "VehicleParameterNote", "VehicleParameterResourceID",
    "VehicleParameterVersion", "PassaggioProgressivo", "NumeroIniettate", "CompensazioniTipo2",
    "DoubleInjectionOptions", "GestioneComuneCanali", "SeUnoABenzTuttiABenz", "IniettateMinime",
    "IniettatePerProgressione", "DeltaTBenz", "CompensazionePressioneAssolutaGas",
    "PersistiBenzUscMinimoSeAltiCarichi", "FunzPeriodicoABenzina", "CompensaCarbConTempoPrecarica", "FiltraSpikes",
    "EmulPressBenzPressRealeFissa", "ValorePressBenzFisso", "EmissioniStrategie1", "EmissioniStrategie2",
    "OBDDescriptor", "OBDDescriptor2", "OffsetBenzina", "OffsetBenzinaExtrainiettate", "TempoDiPrecarica",
    "RitardoIniezione", "SfasamentoIniettoriGas", "OBDAlgorithmType", "OBDScanModeOptions", "TempoInjBenz1",
    "TempoInjBenz2", "TempoInjBenz3", "InjBenzFlags", "InjBenzFlagsbis", "InjWord2", "SequenzaGas",
    "AssociazioneCilBank", "CompensazioniTipo1", "GeneralPurposeFlags", "MaxPressBenzAGas", "MaxPressBenzDaECU",
    "MaxDeltaPressOgnims", "FasciaTargetEmuPressBenz", "AddPressBenzValue", "SubtractPressBenzValue",
    "RitardoIncrementiEmuModo2", "ErrorePressTargetLimitaPicchi", "SogliaTaglioNegInjBenz",
    "SogliaLetturaNegInjBenz", "ResistenzaPullupEcuBenzina", "IsteresiPerRitornoaGas",
    "ErrorePressTargetLimitaPicchiNeg", "DeltaPressBenzPerInnesco", "DeltaPressEmuPerDisinnesco",
    "IPrecaricaStored", "IpeakStored", "IFinePrimoHoldStored", "TempoPrecaricaStored", "TempoPiccoStored",
    "TempoFinePrimoHoldStored",
    "--UscitaCutoffBenzina", "--ArricchimentiABenzina", "--DeltaP", "--GiriDiMinimo", "--CheckRientroGiriDiMinimo",
    "--BassiCarichiABenzina", "--TempoIniezioneBenzina", "--TMotorePerCambio", "--GiriPerValidita",
    "--BassiCarichiABenzinaRitardo", "--BassiCarichiABenzinaRifMap", "--InjWord1",
};

constexpr const char* InjectorElectrical[] = {
    "TempoMassimaCorrente", "TempoMassimaCorrenteCutoff", "TempoInterspegnimento", "CorrenteMantenimento",
    "ImpedenzaIniettori", "TempoAperturaMinGas", "TempoAperturaMinGasExtra", "TempoChiusuraIniettori", "OffsetGas",
    "CorrenteDiPicco", "DurataFase2", "DemagMode", "DurataRicircolo", "CorrenteDiHold", "CorrenteDiHoldTemp",
    "DurataMaxFase1", "DurataPiccoEmulato", "FronteSegnaleGiri",
};
constexpr const char* Corrections[] = {
    "CorrezioneTempRid", "CorrezioneTempGas", "CorrezionePressDiff", "CorrezionePressAss",
    "RiferimentiPressioneDiff", "RiferimentiPressioneAss",
};
constexpr const char* GasMaps[] = {"MappaGas", "RiferimentiTempiMappa", "RiferimentiGiriMappa"};

bool Contains(std::span<const char* const> names, QStringView name)
{
    // The whole name must match, case included: InjBenzFlags and InjBenzFlagsbis need an entry
    // each, and "InjWord1" does not match "--InjWord1".
    return !name.isEmpty()
        && std::any_of(names.begin(), names.end(), [&](const char* n) { return name == QLatin1StringView(n); });
}
}  // namespace

std::span<const char* const> VehicleParameterNames()
{
    // The span refers to a static table, so it stays valid for the whole run and the caller frees
    // nothing.
    return VehicleParameters;
}

bool IsVehicleParameterName(QStringView name)
{
    return Contains(VehicleParameters, name);
}

std::span<const char* const> DefaultSubsetNames(TDefaultSubset subset)
{
    // Takes exactly one subset. A combination such as 3 matches no case and gives an empty span,
    // so masks belong in IsInDefaultSubset.
    switch (subset) {
    case dsubInjectorElectrical:
        return InjectorElectrical;
    case dsubCorrections:
        return Corrections;
    case dsubGasMaps:
        return GasMaps;
    }
    return {};
}

bool IsInDefaultSubset(QStringView name, unsigned subsets)
{
    // Tests the bits one by one. With mask 5 and the name MappaGas, the electrical list is
    // searched without a hit, the corrections are skipped because 5 & 2 is 0, and the gas maps
    // give true. Mask 0 gives false for every name. A new subset needs its own bit, a case in
    // DefaultSubsetNames and a place in this list; without the last, its bit would be ignored
    // here.
    for (TDefaultSubset subset : {dsubInjectorElectrical, dsubCorrections, dsubGasMaps})
        if ((subsets & subset) && Contains(DefaultSubsetNames(subset), name))
            return true;
    return false;
}
