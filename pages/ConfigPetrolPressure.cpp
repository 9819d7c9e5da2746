/*
 * Builds the petrol-pressure page and keeps its panels in step with the sensor, the emulation
 * flags and the chosen emulation mode. The constructor makes four sub-sheets whose rows are bound
 * by name to variables of the data module; entering the tab then starts the refresh timer, asks
 * for the flags and lays the page out. Without available flags, the sensor and map panels lie
 * directly on the page and the sub-sheets are hidden. UpdatePetrolPressureControls is the one
 * place that derives the dependent states, reached from the toggles, the tab entry and the frame.
 */
#include "pages/ConfigPetrolPressure.h"

#include "controls/PageControl.h"
#include "controls/ValueEditEx.h"
#include "controls/ZorCheckBox.h"
#include "controls/ZorGrid.h"
#include "controls/ZorGroupBox.h"
#include "datamodule/iodata.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "pages/ConfigA.h"
#include "pages/PageColumn.h"
#include "program/Translator.h"
#include "program/ZorSkin.h"

#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Captions of the petrol pressure map by emulation mode.
constexpr int MapCaptionText = 417;
constexpr int MapCaptionModo2Text = 760;
constexpr int MapCaptionTargetText = 761;

// The tab widget takes ownership of the new sheet through addTab, which is why it is made without
// a parent. The name must be plain Latin-1 text.
QWidget* Sheet(QTabWidget* tabs, const char* name, const QString& caption)
{
    auto* w = new QWidget;
    w->setObjectName(QLatin1String(name));
    tabs->addTab(w, caption);
    return w;
}

} // namespace

// The builders run in this order because they share widgets: the toggles wired in
// BuildPressurePanels lead to UpdatePetrolPressureControls, which also reads CheckBoxEmuPressModo2
// from BuildEmulationSheet. No box may therefore be toggled with flags available until all three
// builders are done.
TPagePressioneBenzina::TPagePressioneBenzina(TFrameConfigA* frame, TSerialDataModule* dm, QWidget* parent)
    : QWidget(parent)
    , frame(frame)
    , dm(dm)
{
    setObjectName(QStringLiteral("PanelPressioneBenzinaPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ScrollBoxPressioneBenzina = new QScrollArea(this);
    ScrollBoxPressioneBenzina->setObjectName(QStringLiteral("ScrollBoxPressioneBenzina"));
    ScrollBoxPressioneBenzina->setFrameShape(QFrame::NoFrame);
    ScrollBoxPressioneBenzina->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(ScrollBoxPressioneBenzina);
    area = new QWidget;
    area->setObjectName(QStringLiteral("TabPressioneBenzinaArea"));
    // A QScrollArea does not resize its widget by default, so this fixed size stays and a smaller
    // window scrolls. The page control fills it with a margin of 4 on each side: 860 - 8 = 852 and
    // 430 - 8 = 422.
    area->resize(860, 430);
    ScrollBoxPressioneBenzina->setWidget(area);

    PageControlPressBenzina = new TStylePageControl(area);
    PageControlPressBenzina->setObjectName(QStringLiteral("PageControlPressBenzina"));
    PageControlPressBenzina->setGeometry(4, 4, 852, 422);
    TabPressBenz = Sheet(PageControlPressBenzina, "PressioneBenzina", QStringLiteral("Pressione Benzina"));
    ParametriEmuPressBenzina =
        Sheet(PageControlPressBenzina, "ParametriEmuPressBenzina", QStringLiteral("Parametri Emulazione"));
    TabLimitaPressione = Sheet(PageControlPressBenzina, "TabLimitaPressione", QStringLiteral("Limita Pressione"));
    TabRegolazionePressione =
        Sheet(PageControlPressBenzina, "TabRegolazionePressione", QStringLiteral("Regolazione Pressione"));
    BuildPressurePanels(TabPressBenz);
    BuildEmulationSheet();
    BuildRegulationSheet();
    // Connected only after the sheets are filled: adding the first tab already emits
    // currentChanged, and the handler uses widgets that the builders create.
    connect(PageControlPressBenzina, &QTabWidget::currentChanged, this, [this] { PageControlPressBenzinaChange(); });

    // Made stopped; TabPressioneBenzinaShow starts it. Leaving the tab need not stop it, because
    // each tick checks that the tab is visible before it does anything.
    RefreshTimer = new QTimer(this);
    RefreshTimer->setObjectName(QStringLiteral("RefreshTimer"));
    RefreshTimer->setInterval(500);
    connect(RefreshTimer, &QTimer::timeout, this, &TPagePressioneBenzina::RefreshTimerTimer);
}

void TPagePressioneBenzina::BuildPressurePanels(QWidget* page)
{
    GUISensorePressioneBenzina = new TZorCheckBox(page);
    GUISensorePressioneBenzina->setObjectName(QStringLiteral("GUISensorePressioneBenzina"));
    GUISensorePressioneBenzina->setText(QStringLiteral("Sensore pressione benzina collegato"));
    GUISensorePressioneBenzina->setGeometry(10, 6, 400, 24);
    // The condition and the checked value name the same bit, 0x0800, so they have to be changed
    // together.
    GUISensorePressioneBenzina->SetCondition(ccMaskedBit);
    GUISensorePressioneBenzina->SetConditionValue(0x0800);
    GUISensorePressioneBenzina->SetCheckedValue(0x0800);
    GUISensorePressioneBenzina->SetUncheckedValue(0);
    if (dm)
        GUISensorePressioneBenzina->SetValue(dm->Number(u"SensorePressioneBenzina"));
    // The change reaches the page through the variable and its status message.
    frame->GUISensorePressioneBenzina = GUISensorePressioneBenzina;

    // Kept as a panel of its own so that PlacePanels can move it and UpdatePetrolPressureControls
    // can hide its rows in one step. The same holds for the enable box and the map panel below.
    PanelOffsetPendenzaSensBenzina = new QWidget(page);
    PanelOffsetPendenzaSensBenzina->setObjectName(QStringLiteral("PanelOffsetPendenzaSensBenzina"));
    PanelOffsetPendenzaSensBenzina->setGeometry(10, 34, 400, 62);
    TPageColumn sensor(dm, PanelOffsetPendenzaSensBenzina, 0, 230, 2, nullptr);
    sensor.Edit("OffsetSensoreBenzina", "OffsetSensoreBenzina", QStringLiteral("Offset sensore rail benzina"),
                QStringLiteral("bar"));
    sensor.Edit("PendenzaSensoreBenzina", "PendenzaSensoreBenzina", QStringLiteral("Pendenza sensore rail benzina"),
                QStringLiteral("bar/V"));

    PanelAbilitaEmuSensPressBenz = new QWidget(page);
    PanelAbilitaEmuSensPressBenz->setObjectName(QStringLiteral("PanelAbilitaEmuSensPressBenz"));
    PanelAbilitaEmuSensPressBenz->setGeometry(430, 34, 410, 30);
    TPageColumn enable(dm, PanelAbilitaEmuSensPressBenz, 0, 0, 2, nullptr);
    enable.RowWidth = 400;
    CheckBoxAbilitaEmuPressione = enable.Check("CheckBoxAbilitaEmuPressione", "GeneralPurposeFlags", 0x8000,
                                               QStringLiteral("Abilita emulazione sensore di pressione benzina"));

    PanelPressioneBenzina = new QWidget(page);
    PanelPressioneBenzina->setObjectName(QStringLiteral("PanelPressioneBenzina"));
    PanelPressioneBenzina->setGeometry(10, 98, 830, 290);
    LabelMappaBenzinaGiriMap = new QLabel(QStringLiteral("Pressione benzina  [bar]"), PanelPressioneBenzina);
    LabelMappaBenzinaGiriMap->setObjectName(QStringLiteral("LabelMappaBenzinaGiriMap"));
    LabelMappaBenzinaGiriMap->setGeometry(0, 0, 520, 20);
    // The columns take their references from RiferimentiGiri and the rows from RiferimentiMap; the
    // working point must follow the same axes, Giri across and PressColl down. Swapping one pair
    // without the other would mark the wrong cell.
    MappaBenzinaGiriMap = new TZorGrid(PanelPressioneBenzina);
    MappaBenzinaGiriMap->setObjectName(QStringLiteral("MappaBenzinaGiriMap"));
    MappaBenzinaGiriMap->SetDataFormat(QStringLiteral("0.0"));
    MappaBenzinaGiriMap->ColReferences()->SetDataFormat(QStringLiteral("0"));
    MappaBenzinaGiriMap->RowReferences()->SetDataFormat(QStringLiteral("0.00"));
    MappaBenzinaGiriMap->ColReferences()->SortType = stAscent;
    MappaBenzinaGiriMap->RowReferences()->SortType = stAscent;
    MappaBenzinaGiriMap->WorkingPoint()->SetVisible(true);
    MappaBenzinaGiriMap->WorkingPoint()->SetShowActiveRef(true);
    MappaBenzinaGiriMap->WorkingPoint()->SetEnabled(true);
    // Without a data module the grid is still built but stays without data; a vector or matrix
    // that the module does not know is left out on its own, without stopping the others.
    if (dm) {
        if (TZorVector* v = dm->Vector(u"RiferimentiGiri"))
            MappaBenzinaGiriMap->ColReferences()->SetData(v);
        if (TZorVector* v = dm->Vector(u"RiferimentiMap"))
            MappaBenzinaGiriMap->RowReferences()->SetData(v);
        if (TZorMatrix* m = dm->Matrix(u"MappaBenzinaGiriMap"))
            MappaBenzinaGiriMap->SetData(m);
        MappaBenzinaGiriMap->WorkingPoint()->SetHorizontalPosition(dm->Packet(u"Giri"));
        MappaBenzinaGiriMap->WorkingPoint()->SetVerticalPosition(dm->Packet(u"PressColl"));
    }
    MappaBenzinaGiriMap->setGeometry(0, 22, 540, 264);

    auto* group = new TZorGroupBox(PanelPressioneBenzina);
    group->setObjectName(QStringLiteral("GroupBoxEmulazionePressioneBenzina"));
    group->setGeometry(552, 22, 276, 130);
    TPageColumn emulation(dm, group, 10, 130, 18, nullptr);
    emulation.RowWidth = 256;
    ZorCheckBoxEmulPressBenzPressRealeFissa = emulation.Check(
        "ZorCheckBoxEmulPressBenzPressRealeFissa", "EmulPressBenzPressRealeFissa", 8192,
        QStringLiteral("Emula con press. reale fissa"));
    ValueEditEmulPressBenzPressRealeFissa =
        emulation.Edit("ValueEditEmulPressBenzPressRealeFissa", "ValorePressBenzFisso", QString(), QStringLiteral("bar"));
    CheckBoxMappaComeTargetPressFissa = emulation.Check("CheckBoxMappaComeTargetPressFissa", "GeneralPurposeFlags",
                                                        0x0400, QStringLiteral("Mappa come target di pressione fissa"));
    // The frame gets plain pointers to these two widgets for its own status handling; they still
    // belong to the group box and go with it.
    frame->ZorCheckBoxEmulPressBenzPressRealeFissa = ZorCheckBoxEmulPressBenzPressRealeFissa;
    frame->ValueEditEmulPressBenzPressRealeFissa = ValueEditEmulPressBenzPressRealeFissa;
    ZorCheckBoxEmulPressBenzPressRealeFissa->OnClick = [this](QObject* sender) {
        this->frame->ZorCheckBoxUpdateStatus(sender);
    };
    // Both boxes change which controls apply, so each toggle runs the whole derivation again
    // rather than setting single widgets. The sensor state comes from the box on screen here,
    // while the tab entry takes it from the variable.
    for (TZorCheckBox* box : {CheckBoxAbilitaEmuPressione, CheckBoxMappaComeTargetPressFissa})
        connect(box, &QAbstractButton::toggled, this,
                [this] { UpdatePetrolPressureControls(GUISensorePressioneBenzina->isChecked()); });
}

// The nine boxes share one variable, each owning a single bit: together 0x7BE0. With 0x8000 and
// 0x0400 from BuildPressurePanels the page uses 0xFFE0 of GeneralPurposeFlags, so a new box must
// not reuse one of those bits.
void TPagePressioneBenzina::BuildEmulationSheet()
{
    TPageColumn left(dm, ParametriEmuPressBenzina, 10, 10, 8, nullptr);
    left.RowWidth = 410;
    left.RowStep = 26;
    const std::tuple<const char*, int, const char*> boxes[] = {
        {"CheckBoxEmuPressInCutoff", 0x4000, "Emula sensore pressione benzina in cutoff"},
        {"CheckBoxEmuPressPullUp4K7", 0x2000, "Attiva pullup 4K7 sensore pressione benzina"},
        {"CheckBoxEmuPressCutPump", 0x1000, "Stacca pompa benzina"},
        {"CheckBoxEmuPressModo2", 0x0800, "Modo emulazione 2"},
        {"CheckBoxEmuPressComeSensSoloSeVicinoTarget", 0x0200, "Emula come sensore solo se vicino al target"},
        {"CheckBoxEmuPressOnInParzialiBenz", 0x0100, "Emulazione attiva in parziali benzina"},
        {"CheckBoxEmuPressComeSensoreSeVicinoTarget", 0x0080, "Emula come sensore se vicino al target"},
        {"LimitaPressioneEmulata", 0x0040, "Limita pressione emulata"},
        {"CheckBoxEmuPressPullUp2K2", 0x0020, "Attiva pullup 2K2 sensore pressione benzina"}};
    for (const auto& [name, bit, caption] : boxes)
        left.Check(name, "GeneralPurposeFlags", bit, QString::fromUtf8(caption));
    // The loop drops the pointers that Check returns, so this box is found again by its object
    // name. The text must match the table entry exactly: the pointer is used later without a null
    // test.
    CheckBoxEmuPressModo2 = ParametriEmuPressBenzina->findChild<TZorCheckBox*>(QStringLiteral("CheckBoxEmuPressModo2"));
    connect(CheckBoxEmuPressModo2, &QAbstractButton::toggled, this,
            [this] { UpdatePetrolPressureControls(GUISensorePressioneBenzina->isChecked()); });
    TPageColumn right(dm, ParametriEmuPressBenzina, 440, 700, 8, nullptr);
    right.RowStep = 28;
    // Object name, variable, caption. The first two often differ: UpdatePetrolPressureControls
    // looks some edits up by the object name, so renaming one there alone would silently end its
    // enabling and disabling.
    const std::tuple<const char*, const char*, const char*> edits[] = {
        {"ValueEmuPressMaxPressBenzina", "MaxPressBenzAGas", "Pressione benzina massima a gas"},
        {"ValueEmuPressMaxPressDaECU", "MaxPressBenzDaECU", "Pressione massima da ECU"},
        {"ValueEmuPressMaxDeltaMS", "MaxDeltaPressOgnims", "Delta massimo ogni ms"},
        {"ValueEmuPressFasciaQuasiTarget", "FasciaTargetEmuPressBenz", "Fascia quasi target"},
        {"ValueEmuPressAddTargetPerDecrescere", "AddPressBenzValue", "Aggiunta al target per decrescere"},
        {"ValueEmuPressMenoTargetPerCrescere", "SubtractPressBenzValue", "Sottratto al target per crescere"},
        {"ValueEmuPressRitardoIncrementiKModo2", "RitardoIncrementiEmuModo2", "Ritardo incrementi modo 2"},
        {"ResistenzaPullupEcuBenzina", "ResistenzaPullupEcuBenzina", "Resistenza pullup ECU benzina"},
        {"IsteresiPerRitornoaGas", "IsteresiPerRitornoaGas", "Isteresi per ritorno a gas"}};
    for (const auto& [name, variable, caption] : edits)
        right.Edit(name, variable, QString::fromUtf8(caption), QString());

    TPageColumn limit(dm, TabLimitaPressione, 10, 300, 8, nullptr);
    // One string serves as object name, variable name and caption, so changing it for display
    // would also break the binding to the variable.
    for (const char* name : {"ErrorePressTargetLimitaPicchi", "ErrorePressTargetLimitaPicchiNeg",
                             "DeltaPressBenzPerInnesco", "DeltaPressEmuPerDisinnesco"})
        limit.Edit(name, name, QString::fromLatin1(name), QString());
}

// The boxes of this sheet share FlagRegolazioneDiPressione, one bit each from 0x8000 down to
// 0x0400, which makes 0xFC00 in all. Bits added here must lie outside that mask.
void TPagePressioneBenzina::BuildRegulationSheet()
{
    TPageColumn top(dm, TabRegolazionePressione, 10, 10, 6, nullptr);
    top.RowWidth = 400;
    AbilitaRegolazioneDiPressione = top.Check("AbilitaRegolazioneDiPressione", "FlagRegolazioneDiPressione", 0x8000,
                                              QStringLiteral("Regolazione pressione abilitata"));
    connect(AbilitaRegolazioneDiPressione, &QAbstractButton::toggled, this,
            &TPagePressioneBenzina::AbilitaRegolazioneDiPressioneClick);
    // The enabling box stays outside this panel, on the sheet itself; inside, it would vanish with
    // the panel when switched off and could not be switched on again.
    PanelRegolazionePressione = new QWidget(TabRegolazionePressione);
    PanelRegolazionePressione->setObjectName(QStringLiteral("PanelRegolazionePressione"));
    PanelRegolazionePressione->setGeometry(0, 34, 850, 360);
    TPageColumn left(dm, PanelRegolazionePressione, 10, 290, 2, nullptr);
    left.RowWidth = 400;
    left.RowStep = 27;
    left.Check("SogliaRiferimentoPressioneAttiva", "FlagRegolazioneDiPressione", 0x4000,
               QStringLiteral("Soglia riferimento pressione attiva"));
    left.Check("TermineIntegrativoAZeroPerUscire", "FlagRegolazioneDiPressione", 0x2000,
               QStringLiteral("Termine integrativo a zero per uscire"));
    left.Check("LimitazioneCorrezioneAttivaSuIncrementoIntegrale", "FlagRegolazioneDiPressione", 0x1000,
               QStringLiteral("Limitazione correzione su incremento integrale"));
    left.Edit("TempoTraIncrementiIntegrale", "TempoTraIncrementiIntegrale", QStringLiteral("Tempo tra incrementi"),
              QStringLiteral("ms"));
    left.Edit("TempoTraDeccrementiIntegrale", "TempoTraDecrementiIntegrale", QStringLiteral("Tempo tra decrementi"),
              QStringLiteral("ms"));
    left.Edit("CoefficienteProporzionale", "CoefficienteProporzionale", QStringLiteral("Coefficiente proporzionale"),
              QString());
    left.Edit("MassimaCorrezionePossibile", "MassimaCorrezionePossibile", QStringLiteral("Massima correzione"),
              QStringLiteral("%"));
    left.Edit("MinimoTempoParzializzazione", "MinimoTempoParzializzazione", QStringLiteral("Minimo tempo parzializzazione"),
              QStringLiteral("\u00b5s"));

    auto* absolute = new TZorGroupBox(PanelRegolazionePressione);
    absolute->setObjectName(QStringLiteral("GroupRegPressAss"));
    absolute->setTitle(QStringLiteral(" Regolazione Pressione Assoluta "));
    absolute->setGeometry(440, 0, 400, 150);
    TPageColumn a(dm, absolute, 10, 250, 20, nullptr);
    a.RowWidth = 380;
    a.Edit("RifPressMaxBenzina", "RifPressMaxBenzina", QStringLiteral("Riferimento pressione massima"), QStringLiteral("bar"));
    a.Edit("LowPressLimitStopRegolazioneAss", "LowPressLimitStopRegolazioneAss", QStringLiteral("Limite basso stop"),
           QStringLiteral("bar"));
    a.Edit("RitardoPerEntrareInRegolazione", "RitardoPerEntrareInRegolazione", QStringLiteral("Ritardo ingresso"),
           QStringLiteral("ms"));
    a.Check("AzzeraContatoreTempoConPressioneAlta", "FlagRegolazioneDiPressione", 0x0800,
            QStringLiteral("Azzera contatore con pressione alta"));

    // This group and the edit RiferimentoPressioneEmulata are kept as members because
    // PageControlPressBenzinaChange rewrites their texts according to the emulation mode. The
    // absolute group keeps its fixed title and needs no member.
    GroupRegPressTarget = new TZorGroupBox(PanelRegolazionePressione);
    GroupRegPressTarget->setObjectName(QStringLiteral("GroupRegPressTarget"));
    GroupRegPressTarget->setTitle(QStringLiteral(" Regola pressione rispetto al target "));
    GroupRegPressTarget->setGeometry(440, 160, 400, 150);
    TPageColumn t(dm, GroupRegPressTarget, 10, 250, 20, nullptr);
    t.RowWidth = 380;
    RiferimentoPressioneEmulata = t.Edit("RiferimentoPressioneEmulata", "RiferimentoPressioneEmulata",
                                         QStringLiteral("Riferimento pressione emulata"), QStringLiteral("bar"));
    t.Edit("TempoPressOltreTarget", "TempoPressOltreTarget", QStringLiteral("Tempo oltre target"), QStringLiteral("ms"));
    t.Edit("LowPressLimitStopRegolazioneTgt", "LowPressLimitStopRegolazioneTgt", QStringLiteral("Limite basso stop"),
           QStringLiteral("bar"));
    // The final 1 keeps the object name distinct from the similar box of the absolute group, so a
    // lookup by name stays unambiguous. The bits differ too: 0x0400 here, 0x0800 there.
    t.Check("AzzeraContatoreTempoConPressioneAlta1", "FlagRegolazioneDiPressione", 0x0400,
            QStringLiteral("Azzera contatore con pressione alta"));
}

// False without a data module, when the variable is unknown, or when it is known but has no data
// yet. The answer can thus change between two entries of the tab, which is why the layout is
// chosen anew each time.
bool TPagePressioneBenzina::HasEmulationFlags() const
{
    TZorSerialData* flags = dm ? dm->FindVariable(u"GeneralPurposeFlags") : nullptr;
    return flags && flags->DataAvailable();
}

// Can be called on every tab entry: a panel already under the target is skipped, otherwise the
// vertical shift would be applied again at each call.
void TPagePressioneBenzina::PlacePanels(bool onSheet)
{
    QWidget* target = onSheet ? TabPressBenz : area;
    for (QWidget* w : {static_cast<QWidget*>(GUISensorePressioneBenzina), PanelOffsetPendenzaSensBenzina,
                       PanelPressioneBenzina, PanelAbilitaEmuSensPressBenz})
        if (w->parentWidget() != target) {
            // Changing the parent hides a widget, so its state is saved first and restored after
            // the move. isHidden tells whether the panel itself was hidden; isVisible would also
            // be false merely because an ancestor is not on screen.
            const bool shown = !w->isHidden();
            w->setParent(target);
            // The page's own area lies below the room of the sub-page tabs.
            w->move(w->x(), w->y() + (onSheet ? -28 : 28));
            w->setVisible(shown);
        }
    // The page control can be hidden here because the panels have already left its sheet; as its
    // children they would disappear with it.
    PageControlPressBenzina->setVisible(onSheet);
}

// The order matters: the flags are asked for before HasEmulationFlags decides the layout, and the
// panels are placed before UpdatePetrolPressureControls sets their final visibility. The
// visibility set at the start from the check box is only provisional. A missing sensor variable
// counts as no sensor.
void TPagePressioneBenzina::TabPressioneBenzinaShow()
{
    const bool sensor = GUISensorePressioneBenzina->isChecked();
    PanelPressioneBenzina->setVisible(sensor);
    PanelOffsetPendenzaSensBenzina->setVisible(sensor);
    RefreshTimer->start();
    if (TZorSerialData* flags = dm ? dm->FindVariable(u"GeneralPurposeFlags") : nullptr)
        flags->Refresh();
    PlacePanels(HasEmulationFlags());
    TZorNumber* sensorValue = dm ? dm->Number(u"SensorePressioneBenzina") : nullptr;
    UpdatePetrolPressureControls(sensorValue && sensorValue->GetIntValue() != 0);
}

// A tick does its work only while connected, with the unit free, the tab visible and the sensor
// box both enabled and checked. A skipped tick leaves the colour alone too, so the blinking pauses
// together with the reading.
void TPagePressioneBenzina::RefreshTimerTimer()
{
    // A bulk transfer holds the unit: the events it lets through read nothing.
    if (!dm || !dm->IsConnected() || dm->UnitBusy() || !frame->TabPressioneBenzina->isVisible() ||
        !GUISensorePressioneBenzina->isEnabled() || !GUISensorePressioneBenzina->isChecked())
        return;
    if (TZorSerialData* map = MappaBenzinaGiriMap->Data())
        map->Refresh();
    // The working point blinks between the accent colour and blue.
    const TColor main = dm->Skin ? dm->Skin->MainColor : 0;
    // Without a skin the pair falls back to 0 and 0xFF0000, which is blue because a TColor holds
    // blue in its high byte.
    const TColor blue = dm->Skin ? dm->Skin->BlueColor : 0xFF0000;
    TGridWorkingPoint* point = MappaBenzinaGiriMap->WorkingPoint();
    // The current colour serves as the blink state, so no flag is needed: the main colour turns to
    // blue and anything else back to main. At 500 ms a tick, a full cycle lasts one second.
    point->SetColorProperty(1, point->Color() != main ? main : blue);
}

// Works from the outermost condition inwards: the sensor rules its own panels, the flags decide
// whether emulation settings apply, and the two modes then restrict single controls. The states
// are computed afresh from the boxes, so repeated calls give the same result.
void TPagePressioneBenzina::UpdatePetrolPressureControls(bool sensor)
{
    // Searched in the whole frame by name, unlike the lookups below, which cover only this page;
    // if it is not found, the step is passed over.
    if (QWidget* box = frame->findChild<QWidget*>(QStringLiteral("ZorCheckBoxPressBenzina")))
        box->setEnabled(sensor);
    PanelOffsetPendenzaSensBenzina->setVisible(sensor);
    PanelAbilitaEmuSensPressBenz->setVisible(sensor);
    // Without the flags the sensor alone decides whether the map shows, and the remaining controls
    // keep their state. With the flags, the map also needs the emulation box: sensor on but
    // emulation off hides both the map and the emulation sheet.
    if (!HasEmulationFlags()) {
        PanelPressioneBenzina->setVisible(sensor);
        return;
    }
    const bool emulation = sensor && CheckBoxAbilitaEmuPressione->isChecked();
    PanelPressioneBenzina->setVisible(emulation);
    // The index is looked up by widget, so the right tab is hidden even if the order of the sheets
    // changes.
    const int emulationSheet = PageControlPressBenzina->indexOf(ParametriEmuPressBenzina);
    PageControlPressBenzina->setTabVisible(emulationSheet, emulation);
    const bool modo2 = CheckBoxEmuPressModo2->isChecked();
    const bool mapTarget = CheckBoxMappaComeTargetPressFissa->isChecked();
    // A name that matches no widget is ignored without notice, so these strings have to follow the
    // object names given in BuildEmulationSheet.
    auto enable = [this](const char* name, bool on) {
        if (QWidget* w = findChild<QWidget*>(QLatin1String(name)))
            w->setEnabled(on);
    };
    enable("ValueEmuPressRitardoIncrementiKModo2", modo2);
    // These three edits are the counterpart of the delay above: with mode 2 on, the delay is
    // enabled and they are disabled; with it off, the reverse.
    for (const char* name : {"ValueEmuPressFasciaQuasiTarget", "ValueEmuPressAddTargetPerDecrescere",
                             "ValueEmuPressMenoTargetPerCrescere"})
        enable(name, !modo2);
    // Mode 2 locks the fixed-pressure box and the target box, and a checked target box locks mode
    // 2 in turn, so the user has to clear one choice before making the other. The target box also
    // needs the fixed-pressure box checked.
    CheckBoxMappaComeTargetPressFissa->setEnabled(ZorCheckBoxEmulPressBenzPressRealeFissa->isChecked() && !modo2);
    ZorCheckBoxEmulPressBenzPressRealeFissa->setEnabled(!modo2);
    CheckBoxEmuPressModo2->setEnabled(!mapTarget);
    ValueEditEmulPressBenzPressRealeFissa->setVisible(!mapTarget);
    // The target setting is tested first and wins over mode 2: target on gives text 761 whatever
    // the mode, target off with mode 2 gives 760, and neither gives 417. Without a translator the
    // label keeps its previous text.
    const int text = mapTarget ? MapCaptionTargetText : modo2 ? MapCaptionModo2Text : MapCaptionText;
    if (dm && dm->Translator)
        LabelMappaBenzinaGiriMap->setText(dm->Translator->GetString(text));
}

// Acts only on entering the regulation sheet. The mode 2 box lies on another sheet, so the user
// has to come back through this handler after changing it, and the texts need no update at the
// toggle itself.
void TPagePressioneBenzina::PageControlPressBenzinaChange()
{
    if (PageControlPressBenzina->currentWidget() != TabRegolazionePressione)
        return;
    PanelRegolazionePressione->setVisible(AbilitaRegolazioneDiPressione->isChecked());
    const bool modo2 = CheckBoxEmuPressModo2->isChecked();
    if (dm && dm->Translator) {
        // The group title and the edit caption are chosen by the same mode and must change as a
        // pair: 856 with 852 in mode 2, 855 with 853 otherwise.
        GroupRegPressTarget->setTitle(dm->Translator->GetString(modo2 ? 856 : 855));
        if (RiferimentoPressioneEmulata->EditLabel())
            RiferimentoPressioneEmulata->EditLabel()->SetCaption(dm->Translator->GetString(modo2 ? 852 : 853));
    }
}

// Applies a toggle at once while the sheet is open; PageControlPressBenzinaChange sets the same
// visibility on entry, so both must keep to the same rule.
void TPagePressioneBenzina::AbilitaRegolazioneDiPressioneClick()
{
    PanelRegolazionePressione->setVisible(AbilitaRegolazioneDiPressione->isChecked());
}
