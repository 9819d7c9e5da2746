// The captions of the configuration page set from the translator: one
// table in the order of assignment; a control that does not exist is skipped.
#include "pages/ConfigA.h"
#include "pages/DoppieIniettateFrame.h"

#include "controls/ButtonImage.h"
#include "controls/EditEx.h"
#include "controls/NumericEdit.h"
#include "controls/NumericEditEx.h"
#include "controls/ValueEditEx.h"
#include "controls/ZorComboBox.h"
#include "controls/ZorGrid.h"
#include "controls/ZorLabel.h"
#include "datamodule/iodata.h"
#include "program/Translator.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <initializer_list>
#include <vector>

namespace {

// Puts the translator's texts on the controls of the configuration page. Two static tables pair an
// object name with a kind of text and the translator's numbers; ApplyTexts walks the first, hands
// the grids their messages, walks the second and then passes the call on to the page's content
// objects. The rows run in table order, which matters where a row reads a caption that an earlier
// row has set. ValueCaption uses the same tables the other way round, to find a caption for a
// variable name. Without a data module or translator ApplyTexts changes nothing.
enum TTextKind {
    tCaption,          // the control's caption (tab, button, box, label, menu item)
    tCaptionColon,     // the caption followed by ": "
    // The text is read from the Source control when the row runs, so the row that gives Source its
    // caption has to stand earlier in the table.
    tCopyCaption,      // the caption just given to another control
    tEdit,             // the caption label of an edit, combo box or value label
    tEditCapitalised,  // likewise, with the first character in upper case
    tUnit,             // the unit label
    tItems,            // the whole item list
    tHint,
    // The three column kinds must stay adjacent and in this order, because ApplyTexts subtracts
    // tColumn0 from the kind to get the number of the header column.
    tColumn0,
    tColumn1,
    tColumn2,
    tRowDescriptions,
    tColDescriptions,
    tAxisTitles,
    // The extra injection, fill level and skin kinds set no text themselves. Each runs a step of
    // the page at its place in the table, so moving such a row changes what has been set when the
    // step runs.
    tExtraInjectionTexts,
    tFillLevelSensors,
    tSkin,
};

// One row of the tables. Rows are filled by position, so a row that gives Source must also write
// out Blank, as the two tCopyCaption rows do with false.
struct TTextEntry {
    // The object name the control was given when it was built, compared exactly. It is empty for
    // the kinds that run a step, which look up no control.
    const char* Name;
    TTextKind Kind;
    // Kinds with a single text read only the first number; list kinds take all the numbers in
    // order. With no numbers a single text becomes an empty string.
    std::vector<int> Texts;
    // Adds one space behind the text of a tCaption row; the other kinds do not look at it.
    bool Blank = false;
    // Object name of the control to copy from. Only tCopyCaption reads it, so it may stay null
    // elsewhere.
    const char* Source = nullptr;
};

// The rows applied before the grid messages. The table is built on the first call and lives until
// the program ends, so the reference stays valid and ApplyTexts and ValueCaption work on the same
// rows.
const std::vector<TTextEntry>& CaptionEntries()
{
    // The order counts for two readers: the LabelLegenda copies stand behind their sources, and
    // ValueCaption takes the first row that fits. LivelloBassoPost has an edit row without a
    // number: ApplyTexts empties its caption, while ValueCaption passes over the row.
    static const std::vector<TTextEntry> entries = {
    {"MenuCopia", tCaption, {349}},
    {"MenuItemOBDCopy", tCaption, {349}},
    {"MenuIncolla", tCaption, {350}},
    {"MenuEstendi", tCaption, {517}},
    {"MenuEstendiRiga", tCaption, {518}},
    {"MenuEstendiColonna", tCaption, {519}},
    {"MenuUndo", tCaption, {613}},
    {"TabCambio", tCaption, {78}},
    {"SogliaGiri", tUnit, {79}},
    {"TempGasCambio", tUnit, {80}},
    {"TempRidCambio", tUnit, {81}},
    {"RitardoPassaggio", tUnit, {82}},
    {"TempoIniezioneMax", tUnit, {83}},
    {"LabelNotaCambio", tCaption, {84}},
    {"Carburante", tItems, {86, 87}},
    {"Carburante", tEdit, {88}},
    {"TipoIniettore", tEdit, {89}},
    {"TipoIniettore", tHint, {489}},
    {"SegnaleGiri", tItems, {91, 92}},
    {"SegnaleGiri", tEdit, {93}},
    {"NumeroCilindri", tItems, {94, 95, 96, 97, 98}},
    {"NumeroCilindri", tEdit, {99}},
    {"Cambio", tItems, {101, 102}},
    {"Cambio", tEdit, {103}},
    {"Accensione", tItems, {104, 105, 106, 107}},
    {"Accensione", tEdit, {108}},
    {"SogliaGiri", tEdit, {109}},
    {"TempGasCambio", tEdit, {111}},
    {"TempRidCambio", tEdit, {112}},
    {"RitardoPassaggio", tEdit, {113}},
    {"TempoIniezioneMax", tEdit, {114}},
    {"GroupBoxLambda", tCaption, {116}, true},
    {"TabEsci", tCaption, {275}},
    {"RiferimentoLambda", tUnit, {117}},
    {"LabelNotaLambda", tCaption, {118}},
    {"NumeroBancate", tEdit, {119}},
    {"SfasamentoInjComboBox", tEdit, {614}},
    {"CorrettoreSecondaBancata", tEdit, {120}},
    {"TipoSondaLambda", tItems, {121, 122, 123}},
    {"TipoSondaLambda", tEdit, {124}},
    {"Lambda1", tItems, {126, 127, 128}},
    {"Lambda1", tEdit, {129}},
    {"Lambda2", tItems, {130, 131, 132}},
    {"Lambda2", tEdit, {133}},
    {"RiferimentoLambda", tEdit, {134}},
    {"TabMappe", tCaption, {762}},
    {"TabMappeGas", tCaption, {136}},
    {"ButtonCommutazioneDaPc", tCaption, {465}},
    {"TabLivello", tCaption, {369}},
    {"CheckBoxMappaExtraInj", tCaption, {737}},
    {"CheckBoxAccorpaInjGas", tCaption, {738}},
    {"CheckBoxInjGasDisgiunte", tCaption, {739}},
    {"GroupBoxAccorpamentoInjGas", tCaption, {740}, true},
    {"TempoBassaPressione", tUnit, {148}},
    {"TempoBassaPressione", tEdit, {163}},
    {"", tExtraInjectionTexts, {}},
    {"TempoIniezione", tUnit, {149}},
    {"ZorCheckBoxStartStopFunction", tCaption, {607}},
    {"SensoreLivello", tEdit, {156}},
    {"Livello0", tEdit, {157}},
    {"Livello1", tEdit, {158}},
    {"Livello2", tEdit, {159}},
    {"Livello3", tEdit, {160}},
    {"LivelloGas", tEdit, {55}},
    {"", tFillLevelSensors, {}},
    {"RitornoAutomaticoBenzina", tCaption, {162}},
    {"RitornoBenzinaIniezione", tCaption, {164}},
    {"TempoIniezione", tEdit, {165}},
    {"AnticipaElettrovalvole", tCaption, {166}},
    {"FunzMinimoBenzina", tCaption, {167}},
    {"RientroMinimoBenzina", tCaption, {670}},
    {"UscitaCutoffBenzina", tCaption, {168}},
    {"TabEmissioni", tCaption, {171}},
    {"GroupBoxSondaAnteriore", tCaption, {520}, true},
    {"LivelloAltoEmul", tUnit, {172}},
    {"LivelloBassoEmul", tUnit, {173}},
    {"LivelloAltoPost", tUnit, {174}},
    {"LivelloBassoPost", tUnit, {175}},
    {"RitardoAttivazioneEmul", tUnit, {176}},
    {"SmagrimentoRientroCutoff", tUnit, {177}},
    {"TargetSondaPost", tUnit, {178}},
    {"CorrezioneEmul", tUnit, {179}},
    {"CorrezioneEmulUego", tUnit, {180}},
    {"LivelloAltoEmul", tEdit, {182}},
    {"LivelloBassoEmul", tEdit, {183}},
    {"RitardoAttivazioneEmul", tEdit, {184}},
    {"SmagrimentoRientroCutoff", tEdit, {185}},
    {"NumeroIniettateSmagrimento", tEdit, {186}},
    {"OpzioniSondaFredda", tEdit, {187}},
    {"LabelLambdaAnteriore", tCaption, {567}},
    {"LabelLambdaPosteriore", tCaption, {568}},
    {"LivelloBassoPost", tEdit, {}},
    {"LivelloAltoPost", tEdit, {}},
    {"TargetSondaPost", tEdit, {194}},
    {"CorrezioneEmul", tEdit, {195}},
    {"CorrezioneEmulUego", tEdit, {}},
    {"TabMappaBenzina", tCaption, {197}},
    {"GiriDiMinimo", tEdit, {198}},
    {"TabTemperatura", tCaption, {200}},
    {"ResistenzaPullUp", tUnit, {201}},
    {"DeltaT", tUnit, {202}},
    {"Tmin", tUnit, {203}},
    {"Tmax", tUnit, {204}},
    {"LabelNotaTemperatura", tCaption, {205}},
    {"SensoreTemperatura", tItems, {206, 207, 668}},
    {"SensoreTemperatura", tEdit, {208}},
    {"CambioConTempGas", tCaption, {210}},
    {"CambioConTempAcqua", tCaption, {211}},
    {"SensoreTemperaturaMotore", tCaption, {212}},
    {"ResistenzaPullUp", tEdit, {213}},
    {"DeltaT", tEdit, {214}},
    {"Tmin", tEdit, {215}},
    {"Tmax", tEdit, {216}},
    {"GroupBoxPressioneGas", tCaption, {408}, true},
    {"GroupBoxLivelloGas", tCaption, {55}, true},
    {"OffsetSensoreGas", tEdit, {223}},
    {"PendenzaSensoreGas", tEdit, {224}},
    {"OffsetSensoreMap", tEdit, {225}},
    {"PendenzaSensoreMap", tEdit, {226}},
    {"TabCorrezioni", tCaption, {228}},
    {"LabelCorrezioniTempRid", tCaption, {229}},
    {"LabelCorrezioniTempGas", tCaption, {231}},
    {"LabelCorrezioniPress", tCaption, {232}},
    {"LabelCorrezioniPressAss", tCaption, {570}},
    {"ButtonSensoreMotore", tCaption, {539}},
    {"OffestIniettoreBenz", tUnit, {233}},
    {"OffestIniettoreBenz", tEdit, {237}},
    {"OffestIniettoreGas", tUnit, {234}},
    {"OffestIniettoreGas", tEdit, {238}},
    {"OffestIniettoreBenzExtra", tEdit, {240}},
    {"OffestIniettoreBenzExtra", tUnit, {235}},
    {"TabStratInj0", tCaption, {523}},
    {"TabStratInj1", tCaption, {765}},
    {"GroupBoxPassaggioBenzGas", tCaption, {525}, true},
    {"AdattativitaAttiva", tCaption, {241}},
    {"TabIniettori", tCaption, {243}},
    {"TabOBD", tCaption, {493}},
    {"TabErroriPresenti", tCaption, {528}},
    {"TabErrorriCancellati", tCaption, {640}},
    {"OBDErrorsListView", tColumn0, {530}},
    {"OBDErrorsListView", tColumn1, {531}},
    {"OBDErrorsDeletedListView", tColumn0, {530}},
    {"OBDErrorsDeletedListView", tColumn1, {531}},
    {"OBDErrorsDeletedListView", tColumn2, {641}},
    {"ButtonResetOBDStat", tCaption, {642}},
    {"ButtonLoadObd", tCaption, {399}},
    {"ListaErroriSelettiviOBD", tColumn0, {530}},
    {"ListaErroriSelettiviOBD", tColumn1, {531}},
    {"ListaErroriSelettiviOBD", tColumn2, {827}},
    {"ImageErase", tHint, {831}},
    {"ZorCheckBoxResetErroriCancellati", tCaption, {663}},
    {"ButtonExport", tCaption, {662}},
    {"LabelLegendaPermanente", tCaption, {550}},
    {"LabelLegendaLatente", tCaption, {549}},
    {"LabelLegendaPermanente2", tCopyCaption, {}, false, "LabelLegendaPermanente"},
    {"LabelLegendaLatente2", tCopyCaption, {}, false, "LabelLegendaLatente"},
    {"TempMotoreCambio", tEdit, {638}},
    {"CheckBoxTMotore", tCaption, {639}},
    {"CheckBoxEV2xVariatore", tCaption, {742}},
    {"CheckBoxRelayFiliRosaRosaNeroOnaBenz", tCaption, {743}},
    {"TempoMassimaCorrente", tUnit, {244}},
    {"TempoMassimaCorrenteCutoff", tUnit, {245}},
    {"TempoInterspegnimento", tUnit, {246}},
    {"CorrenteMantenimento", tUnit, {247}},
    {"ImpedenzaIniettori", tUnit, {248}},
    {"TempoAperturaMinimo", tUnit, {249}},
    {"TempoChiusura", tUnit, {251}},
    {"TempoIdentificazioneExtra", tUnit, {252}},
    {"RitardoIniezione", tUnit, {253}},
    {"LabelNotaIniettori", tCaption, {255}},
    {"TempoMassimaCorrente", tEdit, {256}},
    {"TempoMassimaCorrenteCutoff", tEdit, {257}},
    {"TempoInterspegnimento", tEdit, {258}},
    {"CorrenteMantenimento", tEdit, {259}},
    {"ImpedenzaIniettori", tEdit, {260}},
    {"TempoAperturaMinimo", tEdit, {261}},
    {"TempoChiusura", tEdit, {263}},
    {"TempoIdentificazioneExtra", tEdit, {264}},
    {"RitardoIniezione", tEdit, {265}},
    {"TabTest", tCaption, {267}},
    {"ValoreMs", tEdit, {268}},
    {"ValoreWord", tEdit, {269}},
    {"ValoreByte", tEdit, {270}},
    {"GroupBoxEmulazionePressioneBenzina", tCaption, {532}, true},
    {"ZorCheckBoxEmulPressBenzPressRealeFissa", tCaption, {533}},
    {"ButtonGasMapReset", tCaption, {566}},
    {"AssociazioneIniettori", tCaption, {674}},
    {"TabSheetVerM", tCaption, {678}},
    {"GroupBoxGestioneCutoff", tCaption, {679}, true},
    {"TinjRiduzPress", tEdit, {680}},
    {"RifGiriRiduzPress", tEdit, {681}},
    {"PressGasRiduzPress", tEdit, {682}},
    {"GroupBoxBattery", tCaption, {683}, true},
    {"TensioneBatteria", tEdit, {684}},
    {"GiriLowBattery", tEdit, {685}},
    {"PressCollLowBattery", tEdit, {686}},
    {"Isteresibattery", tEdit, {687}},
    {"TempoVOK", tEdit, {688}},
    {"TempoVDiagnosi", tEdit, {689}},
    {"GroupBoxMinimo", tCaption, {690}, true},
    {"PressCollInibGas", tEdit, {691}},
    {"GiriInibGas", tEdit, {692}},
    {"DeltaGiriInibGas", tEdit, {693}},
    {"TempoGiriStabili", tEdit, {694}},
    {"CicliMotorePerGiri", tEdit, {695}},
    };
    return entries;
}

// The rows applied after the grid messages, and the second table ValueCaption searches. Its tSkin
// row calls ApplySkin in the middle, so the rows behind it are applied on top of the skin.
const std::vector<TTextEntry>& LaterEntries()
{
    // One text number may serve several rows: 412 is the unit of OffsetSensoreBenzina,
    // PressioneBenzinaNominale and PressioneBenzinaMax, so a new wording of that text shows at all
    // three.
    static const std::vector<TTextEntry> entries = {
    {"TabPressioneBenzina", tCaption, {409}},
    {"PressioneBenzina", tCaption, {409}},
    {"ParametriEmuPressBenzina", tCaption, {741}},
    {"GUISensorePressioneBenzina", tCaption, {410}},
    {"OffsetSensoreBenzina", tEdit, {411}},
    {"OffsetSensoreBenzina", tUnit, {412}},
    {"PendenzaSensoreBenzina", tEdit, {413}},
    {"PendenzaSensoreBenzina", tUnit, {414}},
    {"PressioneBenzinaNominale", tEdit, {415}},
    {"PressioneBenzinaNominale", tUnit, {412}},
    {"PressioneBenzinaMax", tEdit, {416}},
    {"PressioneBenzinaMax", tUnit, {412}},
    {"LabelMappaBenzinaGiriMap", tCaption, {417}},
    {"CheckBoxAbilitaEmuPressione", tCaption, {744}},
    {"CheckBoxEmuPressInCutoff", tCaption, {745}},
    {"CheckBoxEmuPressPullUp4K7", tCaption, {746}},
    {"CheckBoxEmuPressPullUp2K2", tCaption, {802}},
    {"CheckBoxEmuPressCutPump", tCaption, {747}},
    {"CheckBoxEmuPressModo2", tCaption, {748}},
    {"CheckBoxMappaComeTargetPressFissa", tCaption, {749}},
    {"CheckBoxEmuPressComeSensSoloSeVicinoTarget", tCaption, {750}},
    {"CheckBoxEmuPressOnInParzialiBenz", tCaption, {751}},
    {"CheckBoxEmuPressComeSensoreSeVicinoTarget", tCaption, {752}},
    {"ValueEmuPressMaxPressBenzina", tEdit, {753}},
    {"ValueEmuPressMaxPressDaECU", tEdit, {754}},
    {"ValueEmuPressMaxDeltaMS", tEdit, {755}},
    {"ValueEmuPressFasciaQuasiTarget", tEdit, {756}},
    {"ValueEmuPressAddTargetPerDecrescere", tEdit, {757}},
    {"ValueEmuPressMenoTargetPerCrescere", tEdit, {758}},
    {"ValueEmuPressRitardoIncrementiKModo2", tEdit, {759}},
    {"TabRegolazionePressione", tCaption, {838}},
    {"AbilitaRegolazioneDiPressione", tCaption, {839}},
    {"SogliaRiferimentoPressioneAttiva", tCaption, {840}},
    {"TermineIntegrativoAZeroPerUscire", tCaption, {841}},
    {"LimitazioneCorrezioneAttivaSuIncrementoIntegrale", tCaption, {842}},
    {"AzzeraContatoreTempoConPressioneAlta", tCaption, {843}},
    {"AzzeraContatoreTempoConPressioneAlta1", tCaption, {843}},
    {"TempoTraIncrementiIntegrale", tEdit, {844}},
    {"TempoTraDeccrementiIntegrale", tEdit, {845}},
    {"CoefficienteProporzionale", tEdit, {846}},
    {"MassimaCorrezionePossibile", tEdit, {847}},
    {"MinimoTempoParzializzazione", tEdit, {848}},
    {"RifPressMaxBenzina", tEdit, {849}},
    {"LowPressLimitStopRegolazioneAss", tEdit, {850}},
    {"RitardoPerEntrareInRegolazione", tEdit, {851}},
    {"LowPressLimitStopRegolazioneTgt", tEdit, {850}},
    {"TempoPressOltreTarget", tEdit, {851}},
    {"GroupRegPressAss", tCaption, {854}},
    {"OBDCancellazioneErroriCompleta", tCaption, {381}},
    {"OBDCancellazioneErroriSelettiva", tCaption, {382}},
    {"OBDCancellazioneErroriMotoreSpento", tCaption, {644}},
    {"OBDCancellazioneErroriSoloGiriPresenti", tCaption, {645}},
    {"ObdLabelScanMode", tCaption, {646}},
    {"OBDAbilitaConnessione", tCaption, {370}},
    {"OBDTipoSelezione", tCaption, {371}},
    {"OBDTipoSelezione", tItems, {373, 374}},
    {"OBDVag", tCaption, {372}},
    {"OBDComboProtocollo", tItems, {375, 376, 377, 378, 379, 380}},
    {"OBDErrorLabel", tCaption, {534}},
    {"TabErroriCondizionati", tCaption, {822}},
    {"TabParametriVeicolo", tCaption, {396}},
    {"LabelTipoConfigurazione", tCaptionColon, {397}},
    {"StaticTextParametriVeicolo", tCaption, {398}},
    {"CaricaButton", tCaption, {399}},
    {"GroupBoxDatiVeicolo", tCaption, {400}, true},
    {"GroupBoxTipoImpianto", tCaption, {401}, true},
    {"NumericEditExPressioneRiduttore", tEdit, {403}},
    {"TabStrategieIniezione", tCaption, {405}},
    {"ZorCheckBoxPassProg2", tCaption, {406}},
    {"ZorCheckBoxPassProg", tCaption, {406}},
    {"ZorCheckBoxArricchimenti", tCaption, {407}},
    {"GroupBoxCompensazioni", tCaption, {535}, true},
    {"ZorCheckBoxPressBenzina", tCaption, {536}},
    {"ZorCheckBoxPressAssoluta", tCaption, {537}},
    {"ZorCheckBoxPressDifferenziale", tCaption, {569}},
    {"GiriPerValidita", tEditCapitalised, {79}},
    {"GroupBoxTransistoriBenzina", tCaption, {654}, true},
    {"ZorGridIniettateMinime2", tRowDescriptions, {655, 656, 657, 658}},
    {"ZorGridIniettateMinime2", tColDescriptions, {659}},
    {"ZorGridIniettatePerProgressione2", tColDescriptions, {660}},
    {"ZorGridDeltaTBenz2", tColDescriptions, {661}},
    {"EmulationTiming1", tEdit, {418}},
    {"EmulationTiming2", tEdit, {419}},
    {"GroupBoxBancate", tCaption, {420}, true},
    {"ButtonEsci", tCaption, {275}},
    {"CheckBoxAttivaEmulazioneLambda", tCaption, {421}},
    {"", tSkin, {}},
    {"ButtonStartAutoTaratura", tCaption, {648}},
    {"ButtonResetValori", tCaption, {650}},
    {"LabelTastoAcquisizione", tCaption, {651}},
    {"ZorCheckBoxBasCar", tCaption, {652}},
    {"TempoIniezBenzina", tEdit, {653}},
    {"BassiCarichiABenzRitardo", tEdit, {665}},
    {"BassiCarichiABenzRifMap", tEdit, {666}},
    {"RitardoIngressoMappaBenzNumericEdit", tEdit, {669}},
    {"GroupBoxRPM", tCaption, {773}, true},
    {"FronteSegnaleGiri", tCaption, {774}},
    {"RPMRuotaFonica", tCaption, {775}},
    {"NumeroDentiRuotaFonica", tEdit, {776}},
    {"SegnaleDiFase", tCaption, {777}},
    {"InjBenzAntiNoise", tCaption, {796}},
    {"LasciaPolarizzazioneTagliaInjBenz", tCaption, {797}},
    {"SogliaTaglioNegInjBenz", tEdit, {798}},
    {"SogliaLetturaNegInjBenz", tEdit, {803}},
    {"RitardoVerificaChiusuraInjBenz", tEdit, {799}},
    {"ButtonRunStop", tCaption, {733}},
    {"ButtonPrint", tCaption, {705}},
    {"ButtonEsporta", tCaption, {713}},
    {"ButtonAcqRunStop", tHint, {858}},
    {"ButtonAcqDiagnosi", tHint, {860}},
    {"GroupBoxStatusPanel", tCaption, {886}, true},
    {"ButtonAcqRunStop", tCaption, {887}},
    {"ButtonImagePlay", tCaption, {888}},
    {"ButtonAcqGiri", tCaption, {910}},
    {"ButtonAcqInjTime", tCaption, {911}},
    {"ButtonAcqDelay", tCaption, {912}},
    {"ButtonAcqGas", tCaption, {913}},
    {"ButtonAcqDiagnosi", tCaption, {914}},
    {"ChartDrt", tAxisTitles, {862, 863}},
    {"LabelMin", tCaption, {706}},
    {"LabelMax", tCaption, {707}},
    {"LabelResolution", tCaption, {708}},
    {"CheckAutoRange", tCaption, {710}},
    {"CheckLegend", tCaption, {709}},
    {"CheckBoxCursori", tCaption, {794}},
    {"CheckBoxSaveLast", tCaption, {864}},
    {"ButtonCursorX1", tHint, {791}},
    {"ButtonCursorX2", tHint, {792}},
    {"ButtonCursorDeltaX", tHint, {793}},
    {"NumInjMinInTransitorio", tEdit, {871}},
    {"VariazioneMaxTBenzPerStazionario", tEdit, {872}},
    {"SfasaturaSuStessaBank", tCaption, {873}},
    {"TGasDaTBenzStessoCil", tCaption, {874}},

    };
    return entries;
}

// The message of a paste whose clipboard text is no table of numbers.
constexpr int PasteErrorText = 880;
// The grids whose modify dialog and references take their captions from texts.
constexpr const char* GridNames[] = {
    "MappaGas", "MappaEmissioni", "MappaBenzina", "CaratteristicaSensoreMotore", "CorrezioniTempRid",
    "CorrezioniTempGas", "CorrezioniPressione", "CorrezioniPressioneAssoluta", "VettoreByte", "VettoreWord",
    "VettoreTime", "MappaDoppieIniettate", "ZorGridIniettateMinime2", "ZorGridIniettatePerProgressione2",
    "ZorGridDeltaTBenz2", "MappaBenzinaGiriMap"};
// Here the row references and the column references both get the reference messages. The grid's
// own messages depend on GridNames alone, so a grid that needs both sets has to stand in both
// lists.
constexpr const char* BothReferenceGrids[] = {"MappaGas", "MappaEmissioni", "MappaBenzina", "MappaDoppieIniettate",
                                              "CaratteristicaSensoreMotore", "MappaBenzinaGiriMap"};
// Only the column references of these grids get the messages. A grid in GridNames but in neither
// reference list, such as VettoreByte, gets its own messages and nothing for its references.
constexpr const char* ColumnReferenceGrids[] = {"CorrezioniTempRid", "CorrezioniTempGas", "CorrezioniPressione",
                                                "CorrezioniPressioneAssoluta"};

// Looks the numbers up one by one and keeps their order, so the place of a number decides the
// index of its text: {86, 87} puts text 86 at index 0 and text 87 at index 1. No numbers give an
// empty list.
QStringList TextList(const TTranslator& t, const std::vector<int>& numbers)
{
    QStringList out;
    for (int n : numbers)
        out << t.GetString(n);
    return out;
}

// Finds the separate label that carries a control's caption by trying the control types in turn. A
// null argument is allowed, because qobject_cast returns null for it; ValueCaption relies on this
// and passes the result of findChild on untested.
TChildLabel* CaptionLabelOf(QObject* o)
{
    // qobject_cast also succeeds for derived classes, so a type has to be tested ahead of any
    // other type in this chain that it derives from.
    if (auto* e = qobject_cast<TValueEditEx*>(o))
        return e->EditLabel();
    if (auto* c = qobject_cast<TZorComboBox*>(o))
        return c->ComboLabel();
    if (auto* n = qobject_cast<TNumericEditEx*>(o))
        return n->Label();
    if (auto* t = qobject_cast<TEditEx*>(o))
        return t->Label();
    if (auto* l = qobject_cast<TZorLabel*>(o))
        return l->ChildLabel();
    // Null makes ApplyTexts leave the row without effect and sends ValueCaption on to the tables.
    return nullptr;
}

// The values the page set shows under a control of another name that is not
// bound to them (a list, the association's sheet), or would show under a
// control it does not build.
constexpr struct {
    // The name as it is handed to ValueCaption, compared exactly, upper and lower case included.
    const char* Variable;
    // The object name to search for instead. Several variables may share one control, as
    // SequenzaGas and AssociazioneCilBank do.
    const char* Control;
} ValueControls[] = {
    {"SfasamentoIniettoriGas", "SfasamentoInjComboBox"},
    {"TemperaturaGasPerCambio", "TempGasCambio"},
    {"OffsetBenzina", "OffestIniettoreBenz"},
    {"OffsetBenzinaExtrainiettate", "OffestIniettoreBenzExtra"},
    {"SequenzaGas", "AssociazioneIniettori"},
    {"AssociazioneCilBank", "AssociazioneIniettori"},
};

} // namespace

// Gives the caption that belongs to a variable. The name is first turned into a control name
// through ValueControls, then the control's label on the page is read, and only without such a
// label are the tables searched. OffsetBenzina becomes OffestIniettoreBenz and yields its label's
// text, or text 237 if there is no label. The result is empty when nothing fits.
QString TFrameConfigA::ValueCaption(const QString& variable) const
{
    // A variable without an entry in ValueControls is taken to have a control of its own name.
    QString control = variable;
    for (const auto& v : ValueControls)
        if (variable == QLatin1String(v.Variable))
            control = QLatin1String(v.Control);
    // The label comes first because it holds the text as the page shows it, with the capital that
    // tEditCapitalised gives. A label that exists ends the search even if its text is empty.
    if (const TChildLabel* label = CaptionLabelOf(findChild<QObject*>(control)))
        return label->text();
    // Tested only here, since reading a label needs neither the data module nor the translator.
    if (!dm || !dm->Translator)
        return QString();
    // The first table has precedence. Units, hints and items are no names for a value and are
    // passed over: for TempGasCambio the unit row with 80 is skipped and the edit row gives 111.
    // tCaption rows count as well, so SequenzaGas can get text 674 through AssociazioneIniettori.
    // The text comes back as the translator has it, without the added space or the capital letter.
    for (const auto* entries : {&CaptionEntries(), &LaterEntries()})
        for (const TTextEntry& e : *entries)
            if ((e.Kind == tEdit || e.Kind == tEditCapitalised || e.Kind == tCaption) && control == QLatin1String(e.Name)
                && !e.Texts.empty())
                return dm->Translator->GetString(e.Texts.front());
    return QString();
}

// Sets every text anew on each call, so it can be repeated whenever the translator's texts change.
// Controls are looked up by name each time, which also reaches those built since the last call.
// The local functions share the work: find resolves a name, setCaption picks the setter for a
// type, captionOf reads a caption back and apply carries out one row.
void TFrameConfigA::ApplyTexts()
{
    if (!dm || !dm->Translator)
        return;
    const TTranslator& t = *dm->Translator;
    auto find = [this](const char* name) -> QObject* {
        const QString n = QLatin1String(name);
        // findChild searches only below the frame and would not return the frame itself, so its
        // own name is compared first.
        if (objectName() == n)
            return this;
        return findChild<QObject*>(n);
    };
    // Picks the setter by the control's type. The tests run from the special case to the general
    // one, and an object of a type not listed keeps its text.
    auto setCaption = [this](QObject* o, const QString& text) {
        // Menu items are QAction objects and no widgets, so w is null for them; the tab test then
        // fails and they reach the last branch.
        auto* w = qobject_cast<QWidget*>(o);
        // The caption of a tab belongs to the QTabWidget and not to the page inside it. A row does
        // not say which tab widget holds the page, so all of them below the frame are asked,
        // nested ones included.
        for (QTabWidget* tabs : findChildren<QTabWidget*>())
            if (w && tabs->indexOf(w) >= 0) {
                tabs->setTabText(tabs->indexOf(w), text);
                return;
            }
        // Has to come before the general button test, so that the text goes through the class's
        // own SetCaption.
        if (auto* b = qobject_cast<TButtonImage*>(o))
            b->SetCaption(text);
        else if (auto* b2 = qobject_cast<QAbstractButton*>(o))
            b2->setText(text);
        else if (auto* g = qobject_cast<QGroupBox*>(o))
            g->setTitle(text);
        else if (auto* l = qobject_cast<QLabel*>(o))
            l->setText(text);
        else if (auto* a = qobject_cast<QAction*>(o))
            a->setText(text);
    };
    // The reading side of setCaption, for tCopyCaption. It knows buttons, group boxes and labels
    // only; a tab page or menu item as source would give an empty string, and the copy would be
    // emptied.
    auto captionOf = [](QObject* o) -> QString {
        if (auto* b = qobject_cast<QAbstractButton*>(o))
            return b->text();
        if (auto* g = qobject_cast<QGroupBox*>(o))
            return g->title();
        if (auto* l = qobject_cast<QLabel*>(o))
            return l->text();
        return QString();
    };
    // Carries out one row in two stages: the kinds that run a step are dealt with and left first,
    // then the control is looked up and its text set.
    auto apply = [&](const TTextEntry& e) {
        switch (e.Kind) {
        case tExtraInjectionTexts:
            // The frame for the extra injections may not exist; the row then does nothing.
            if (FrameExtraIniettate)
                FrameExtraIniettate->ApplyTexts();
            return;
        case tFillLevelSensors:
            FillLevelSensorList(true);
            return;
        case tSkin:
            ApplySkin();
            return;
        default:
            break;
        }
        QObject* o = find(e.Name);
        if (!o)
            return;
        // front() must not be called on an empty vector, so a row without numbers gets an empty
        // string here. The list kinds ignore this value and look up all their numbers themselves.
        const QString first = !e.Texts.empty() ? t.GetString(e.Texts.front()) : QString();
        switch (e.Kind) {
        case tCaption:
            // GroupBoxLambda has Blank set and so shows text 116 followed by one space.
            setCaption(o, e.Blank ? first + QLatin1Char(' ') : first);
            break;
        case tCaptionColon:
            setCaption(o, first + QStringLiteral(": "));
            break;
        case tCopyCaption:
            // The caption is read from the page and not from the table, so it is whatever the
            // source shows at this moment. If the source does not exist, the copy keeps its old
            // caption.
            if (QObject* source = find(e.Source))
                setCaption(o, captionOf(source));
            break;
        case tEdit:
        case tEditCapitalised:
            if (TChildLabel* label = CaptionLabelOf(o)) {
                QString text = first;
                // text[0] needs at least one character, hence the test for an empty text. Only the
                // first character changes: "giri" becomes "Giri".
                if (e.Kind == tEditCapitalised && !text.isEmpty())
                    text[0] = text[0].toUpper();
                label->SetCaption(text);
            }
            break;
        case tUnit:
            // A unit row does not switch a unit label on: a control whose UseUnitLabel is false
            // gets no text. The type and the flag are tested together, and the first pair that
            // fits takes the unit.
            if (auto* v = qobject_cast<TValueEditEx*>(o); v && v->UseUnitLabel())
                v->SetUnitText(first);
            else if (auto* n = qobject_cast<TNumericEditEx*>(o); n && n->UseUnitLabel())
                n->SetUnitText(first);
            else if (auto* p = qobject_cast<TNumericEdit*>(o); p && p->UseUnitLabel())
                p->SetUnitText(first);
            break;
        case tItems:
            if (auto* c = qobject_cast<QComboBox*>(o)) {
                // clear() drops the selection together with the items, so the index has to be
                // saved before it.
                const int index = c->currentIndex();
                c->clear();
                // NumeroCilindri gets its five items here whatever the ECU family;
                // TabParametriVeicoloShow is the place that shortens the list.
                c->addItems(TextList(t, e.Texts));
                // An index of -1 passes the test too and puts a list without a selection back to
                // none. An index past the end is not restored: with an old index of 2 and two new
                // items the selection stays as addItems left it.
                if (index < c->count())
                    c->setCurrentIndex(index);
            }
            break;
        case tHint:
            if (auto* w = qobject_cast<QWidget*>(o))
                w->setToolTip(first);
            break;
        case tColumn0:
        case tColumn1:
        case tColumn2:
            // For OBDErrorsDeletedListView the tColumn2 row gives tColumn2 - tColumn0 = 2, so text
            // 641 heads the third column.
            if (auto* tree = qobject_cast<QTreeWidget*>(o))
                tree->headerItem()->setText(int(e.Kind - tColumn0), first);
            break;
        case tRowDescriptions:
        case tColDescriptions:
            // Both kinds pass the whole list; the kind only chooses the axis.
            // ZorGridIniettateMinime2 gets four row descriptions, 655 to 658, and a single column
            // description, 659.
            if (auto* g = qobject_cast<TZorGrid*>(o))
                (e.Kind == tRowDescriptions ? g->RowReferences() : g->ColReferences())
                    ->SetDescriptions(TextList(t, e.Texts));
            break;
        default:
            break;
        }
    };
    for (const TTextEntry& e : CaptionEntries())
        apply(e);
    // The grid can tell these messages apart only by their place, so the order must match what
    // SetMsgStrings expects. There are eight, and the paste message is the last, at index 7.
    const QStringList gridMessages = TextList(t, {137, 138, 139, 140, 141, 142, 143, PasteErrorText});
    // The same holds for the six messages of the references: a number added or moved here shifts
    // the ones behind it.
    const QStringList referenceMessages = TextList(t, {631, 632, 633, 634, 635, 636});
    for (const char* name : GridNames)
        if (auto* g = findChild<TZorGrid*>(QLatin1String(name)))
            g->SetMsgStrings(gridMessages);
    for (const char* name : BothReferenceGrids)
        if (auto* g = findChild<TZorGrid*>(QLatin1String(name))) {
            g->RowReferences()->SetMsgStrings(referenceMessages);
            g->ColReferences()->SetMsgStrings(referenceMessages);
        }
    for (const char* name : ColumnReferenceGrids)
        if (auto* g = findChild<TZorGrid*>(QLatin1String(name)))
            g->ColReferences()->SetMsgStrings(referenceMessages);
    for (const TTextEntry& e : LaterEntries())
        apply(e);
    // The content objects come after both tables, so a text one of them sets on a control that a
    // table also names is the one that stays. The pointers are used untested and must not be null.
    for (const auto& entry : contents)
        entry.second->ApplyTexts();
    // Runs after the tables and the content objects, so that none of them can overwrite what it
    // shows.
    ShowTemperatureAxis();
    // update() only queues a repaint, so the tab bar is drawn once with all its new captions.
    PageConfig->tabBar()->update();
}
