// Every unit label of the pages: the unit of the value its edit shows (from
// the variable's conversion), or nothing where the value is a raw count, in
// English and in Italian, on a family 0x40 and a family 0x5C unit.
#include "ConfigPagesFixture.h"

#include "controls/NumericEdit.h"
#include "controls/NumericEditEx.h"
#include "pages/DiagnosiA.h"
#include "pages/EmulationElement.h"
#include "pages/ObdPage.h"

#include <map>
#include <string>

namespace {

constexpr int Italian = 1;

struct TUnitCase {
    const char* Control;  // object name; an emulation phase's edits carry their frame's class first
    const char* En;       // "" = no unit shown
    const char* It = nullptr;  // when it differs from the English one
};

// Times in ECU ticks of 2.56 us: "ms" where the conversion divides by 1000, "us" where it does not.
const TUnitCase UnitCases[] = {
    // Vehicle page.
    {"NumericEditExPressioneRiduttore", "bar"},
    {"NumeroDentiRuotaFonica", ""},
    // Changeover page.
    {"SogliaGiri", "rpm", "giri/min"},
    {"TempRidCambio", "°C"},
    {"TempMotoreCambio", "°C"},
    {"RitardoPassaggio", "s"},
    // Sensors (level) page: the pressure sensors' offsets and slopes are calibration counts.
    {"OffsetSensoreGas", ""},
    {"PendenzaSensoreGas", ""},
    {"OffsetSensoreMap", ""},
    {"PendenzaSensoreMap", ""},
    {"Livello0", ""},
    {"Livello1", ""},
    {"Livello2", ""},
    {"Livello3", ""},
    // Emissions page.
    {"LivelloAltoEmul", "V"},
    {"LivelloBassoEmul", "V"},
    {"LivelloAltoPost", "V"},
    {"LivelloBassoPost", "V"},
    {"RitardoAttivazioneEmul", "s"},
    // Temperature page.
    {"ResistenzaPullUp", "Ohm"},
    {"Tmin", "°C"},
    {"Tmax", "°C"},
    {"DeltaT", "°C"},
    // Maps page.
    {"TempoAperturaMinimo", "ms"},
    {"RitardoIngressoMappaBenzNumericEdit", ""},
    // Strategies page and its extra-injection frame.
    {"GiriDiMinimo", "rpm"},
    {"TempoIniezBenzina", "ms"},
    {"GiriPerValidita", "rpm"},
    {"BassiCarichiABenzRitardo", "s"},
    {"BassiCarichiABenzRifMap", "bar"},
    {"DeltaMAP", "mbar"},
    {"TempoDiPrecarica", "ms"},
    {"ContributoFissoValue", "ms"},
    {"OffestIniettoreGasExtra", "ms"},
    {"TempoAperturaMinimoExtra", "ms"},
    // Injectors page.
    {"CorrenteMantenimento", "A"},
    {"ImpedenzaIniettori", "Ohm"},
    {"TempoChiusura", "ms"},
    {"TempoInterspegnimento", "ms"},
    {"TempoMassimaCorrente", "ms"},
    {"TempoMassimaCorrenteCutoff", "ms"},
    {"OffestIniettoreGas", "ms"},
    {"CorrentePicco", "A"},
    {"DurataFase2", "ms"},
    {"DurataRicircolo", "us"},
    {"CorrenteDiHold", "A"},
    {"DurataMaxFase1", "ms"},
    {"DurataHoldTemp", "ms"},
    {"CorrenteDiHoldTemp", "A"},
    {"FrequenzaCommutazione", "Hz"},
    {"TempoInjBenz1", "ms"},
    {"TempoInjBenz2", "ms"},
    {"TempoInjBenz3", "ms"},
    {"TempoInjBenz4", ""},
    {"RitardoVerificaChiusuraInjBenz", ""},
    {"SogliaTaglioNegInjBenz", ""},
    {"SogliaLetturaNegInjBenz", ""},
    {"VariazioneMaxTBenzPerStazionario", ""},
    {"NumInjMinInTransitorio", ""},
    // Petrol pressure page.
    {"OffsetSensoreBenzina", "bar"},
    {"PendenzaSensoreBenzina", "bar/V"},
    {"ValueEditEmulPressBenzPressRealeFissa", "bar"},
    {"TempoTraIncrementiIntegrale", "ms"},
    {"TempoTraDeccrementiIntegrale", "ms"},
    {"CoefficienteProporzionale", ""},
    {"MassimaCorrezionePossibile", "%"},
    {"MinimoTempoParzializzazione", "µs"},
    {"RifPressMaxBenzina", "bar"},
    {"LowPressLimitStopRegolazioneAss", "bar"},
    {"RitardoPerEntrareInRegolazione", "ms"},
    {"RiferimentoPressioneEmulata", "bar"},
    {"TempoPressOltreTarget", "ms"},
    {"LowPressLimitStopRegolazioneTgt", "bar"},
    // Emulation page: both kinds of phase hold their times in microseconds.
    {"TEmulazioneElementFrame.CurrentNumericEdit", "A"},
    {"TEmulazioneElementFrame.TimeNumericEdit", "us"},
    {"TEmuBenzElementFrame.CurrentNumericEdit", "A"},
    {"TEmuBenzElementFrame.TimeNumericEdit", "us"},
    // Current acquisition page.
    {"IPrecarica", "A"},
    {"IPeak", "A"},
    {"IFinePrimoHold", "A"},
    {"IEmulPicco", "A"},
    {"TempoPrecarica", "µs"},
    {"TempoPicco", "µs"},
    {"TempoFinePrimoHold", "µs"},
    {"TempoSalitaIPrecarica", "µs"},
    {"TempoSalitaIFinoSoglia", "µs"},
    {"IPrecaricaStored", "A"},
    {"IpeakStored", "A"},
    {"IFinePrimoHoldStored", "A"},
    {"TempoPrecaricaStored", "µs"},
    {"TempoPiccoStored", "µs"},
    {"TempoFinePrimoHoldStored", "µs"},
    {"AcqDelay", "µs"},
    {"AcqStatus", ""},
    {"NAcquisizioni", ""},
    {"RitardoAttivazioneEmulazione", ""},
};

// The unit label's text, or nothing when the edit shows none.
bool UnitOf(QWidget* w, QString* text)
{
    QLabel* label = nullptr;
    bool used = false;
    if (auto* e = qobject_cast<TValueEditEx*>(w)) {
        used = e->UseUnitLabel();
        label = e->UnitLabel();
    } else if (auto* n = qobject_cast<TNumericEditEx*>(w)) {
        used = n->UseUnitLabel();
        label = n->UnitLabel();
    } else if (auto* p = qobject_cast<TNumericEdit*>(w)) {
        used = p->UseUnitLabel();
        label = p->UnitLabel();
    } else {
        return false;
    }
    *text = used && label ? label->text() : QString();
    return true;
}

QString KeyOf(QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<TEmulationElement*>(p))
            return QString::fromLatin1(p->metaObject()->className()) + QLatin1Char('.') + w->objectName();
    return w->objectName();
}

} // namespace

class UnitLabelsTest : public ConfigPagesFixture, public testing::WithParamInterface<std::pair<int, int>> {
protected:
    void TearDown() override
    {
        diagnosis.reset();
        ConfigPagesFixture::TearDown();
    }
    std::unique_ptr<TFrameDiagnA> diagnosis;
};

TEST_P(UnitLabelsTest, EachUnitLabelNamesTheUnitOfItsValue)
{
    const auto [family, sub] = GetParam();
    TFrameConfigA& f = Frame(true, family, sub);
    f.SetTabContent(f.TabOBD, new TObdPage(f.TabOBD));
    diagnosis = std::make_unique<TFrameDiagnA>(nullptr);

    std::map<QString, const TUnitCase*> table;
    for (const TUnitCase& c : UnitCases)
        table[QString::fromLatin1(c.Control)] = &c;

    for (int language : {0, Italian}) {
        SCOPED_TRACE(language);
        Dm().Translator->SetLanguage(language);
        f.ApplyTexts();
        f.SetEcuFamily(family);
        diagnosis->ApplyTexts();
        std::map<QString, int> seen;
        for (QWidget* root : {static_cast<QWidget*>(&f), static_cast<QWidget*>(diagnosis.get())})
            for (QWidget* w : root->findChildren<QWidget*>()) {
                QString unit;
                if (!UnitOf(w, &unit))
                    continue;
                const QString key = KeyOf(w);
                SCOPED_TRACE(key.toStdString());
                const auto it = table.find(key);
                // Every edit of the pages with a unit label is in the table.
                if (it == table.end()) {
                    EXPECT_TRUE(unit.isEmpty()) << "unit label not audited: " << unit.toStdString();
                    continue;
                }
                ++seen[key];
                const TUnitCase& c = *it->second;
                const char* expected = language == Italian && c.It ? c.It : c.En;
                EXPECT_EQ(unit, QString::fromUtf8(expected));
            }
        for (const TUnitCase& c : UnitCases)
            EXPECT_GT(seen[QString::fromLatin1(c.Control)], 0) << c.Control << " not found";
    }
}

INSTANTIATE_TEST_SUITE_P(Families, UnitLabelsTest, testing::Values(std::pair{0x40, 1}, std::pair{0x5C, 1}));
