// The sensors page (gas and manifold pressure sensors, gas level, lambda
// probes) and the emissions page (lambda emulation).
#include "pages/ConfigA.h"

#include "controls/ValueEditEx.h"
#include "controls/ZorCheckBox.h"
#include "controls/ZorComboBox.h"
#include "controls/ZorGrid.h"
#include "controls/ZorGroupBox.h"
#include "controls/ZorLabel.h"
#include "datamodule/SensorCharacteristics.h"
#include "datamodule/iodata.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "pages/PageColumn.h"
#include "platform/Win1252.h"
#include "program/ProgramGlobals.h"
#include "program/Translator.h"

#include <QLabel>

namespace {

// The order is fixed: UpdateEmissionsTab reads the bound values as 0 for no probe, 1 for the front
// and 2 for the rear, so an entry moved here would change which levels become editable.
const QStringList ProbeItems = {QStringLiteral("Non connessa"), QStringLiteral("ANTERIORE"),
                                QStringLiteral("POSTERIORE")};
// The model designation of brand 15's first level sensor.
const QString Brand15FirstSensor = QStringLiteral("ZLS-150");

// Colours the text of either a label or an edit. Null is accepted, so what EditLabel() and
// ChildLabel() return can be passed straight in.
void SetFontColour(QWidget* w, const QColor& colour)
{
    if (!w)
        return;
    // Works on a copy of the widget's own palette, so its other colours stay. Setting a role
    // without naming a colour group covers the active, inactive and disabled states alike, so the
    // colour given here also holds while the widget is disabled.
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    pal.setColor(QPalette::Text, colour);
    w->setPalette(pal);
}

} // namespace

// Builds three groups through TPageColumn, which is handed boundVariables along with each group.
// The change handlers are attached last, once the controls they use exist.
void TFrameConfigA::BuildSensorsPage()
{
    QWidget* area = PageArea(TabLivello, "ScrollBoxSensori");
    GroupBoxPressioneGas = PageGroup(area, "GroupBoxPressioneGas", QStringLiteral("Sensore pressione gas "),
                             10, 6, 420, 150);
    TPageColumn pressure(dm, GroupBoxPressioneGas, 12, 230, 24, &boundVariables);
    // Offsets and slopes are the unit's calibration counts: no unit is shown.
    OffsetSensoreGas = pressure.Edit("OffsetSensoreGas", "OffsetSensoreGas", QStringLiteral("Offset sensore gas"),
                                     QString());
    PendenzaSensoreGas = pressure.Edit("PendenzaSensoreGas", "PendenzaSensoreGas",
                                       QStringLiteral("Pendenza sensore gas"), QString());
    OffsetSensoreMap = pressure.Edit("OffsetSensoreMap", "OffsetSensoreMap", QStringLiteral("Offset sensore MAP"),
                                     QString());
    PendenzaSensoreMap = pressure.Edit("PendenzaSensoreMap", "PendenzaSensoreMap",
                                       QStringLiteral("Pendenza sensore MAP"), QString());

    GroupBoxLambda = PageGroup(area, "GroupBoxLambda", QStringLiteral("Sonda lambda "), 10, 164, 420, 96);
    TPageColumn lambda(dm, GroupBoxLambda, 12, 230, 24, &boundVariables);
    Lambda1 = lambda.Combo("Lambda1", "SondaLambda1", QStringLiteral("Sonda Lambda 1 (filo viola)"), ProbeItems, 170);
    Lambda2 = lambda.Combo("Lambda2", "SondaLambda2", QStringLiteral("Sonda Lambda 2 (filo viola/nero)"), ProbeItems,
                           170);

    GroupBoxLivelloGas = PageGroup(area, "GroupBoxLivelloGas", QStringLiteral("Livello gas "), 440, 6, 410, 254);
    TPageColumn level(dm, GroupBoxLivelloGas, 12, 180, 24, &boundVariables);
    // The item list starts empty because the names depend on the brand; FillLevelSensorList
    // supplies them.
    SensoreLivello = level.Combo("SensoreLivello", "TipoSensoreLivelloGas",
                                 QStringLiteral("Tipo di sensore livello GAS"), {}, 210);
    // The level and its thresholds sit on a panel of their own so that TabLivelloShow can disable
    // them together while the sensor type above stays selectable. The position uses level.Top(),
    // so the panel must be placed after the combo box has been added to the column.
    PanelTipoSensoreLivello = new QWidget(GroupBoxLivelloGas);
    PanelTipoSensoreLivello->setObjectName(QStringLiteral("PanelTipoSensoreLivello"));
    PanelTipoSensoreLivello->setGeometry(0, level.Top(), 410, 190);
    TPageColumn thresholds(dm, PanelTipoSensoreLivello, 12, 180, 4, &boundVariables);
    LivelloGas = thresholds.Label("LivelloGas", "Livello", QStringLiteral("Livello gas"), QStringLiteral("##0"));
    LivelloGas->FixedEnable = true;
    LivelloGas->FixedEcuValue = 255;
    // These three arrays run in parallel. Position k is also the index into Livello and the
    // argument of LevelThresholdExit, so 0 is the reserve and 3 is the 3/4 threshold; reordering
    // one array means reordering them all.
    constexpr const char* edits[] = {"Livello0", "Livello1", "Livello2", "Livello3"};
    constexpr const char* variables[] = {"Riserva", "Livello14", "Livello24", "Livello34"};
    const QString captions[] = {QStringLiteral("Riserva"), QStringLiteral("1/4"), QStringLiteral("2/4"),
                                QStringLiteral("3/4")};
    for (int k = 0; k < 4; ++k)
        Livello[size_t(k)] = thresholds.Edit(edits[k], variables[k], captions[k], QString());

    // The level sensor has its own handler because a change of type also decides whether the
    // thresholds can be edited. The two probes just ask for a commit of the new index.
    SensoreLivello->OnChange = [this](QObject*) { SensoreLivelloChange(); };
    Lambda1->OnChange = [this](QObject*) { RequestCommitOnChange(Lambda1, Lambda1->currentIndex()); };
    Lambda2->OnChange = [this](QObject*) { RequestCommitOnChange(Lambda2, Lambda2->currentIndex()); };
}

// Builds the page in two layers: the check box stays visible, and everything else hangs on
// PanelEmissioni, which is shown or hidden as a whole. UpdateEmissionsTab later arranges the
// panel's contents for the connected probes.
void TFrameConfigA::BuildEmissionsPage()
{
    QWidget* area = PageArea(TabEmissioni, "ScrollBoxEmissioni");
    TPageColumn top(dm, area, 12, 200, 8, &boundVariables);
    // Bound to no variable. Its state is derived from RitardoAttivazioneEmulazione:
    // TabEmissioniShow reads a delay other than zero as on, and the click handler below writes the
    // delay.
    CheckBoxAttivaEmulazioneLambda = top.Check("CheckBoxAttivaEmulazioneLambda", nullptr, 0,
                                               QStringLiteral("Attiva emulazione lambda"));
    PanelEmissioni = new QWidget(area);
    PanelEmissioni->setObjectName(QStringLiteral("PanelEmissioni"));
    PanelEmissioni->setGeometry(0, top.Top(), 860, 390);
    PanelEmissioni->hide();

    GroupBoxSondaAnteriore = PageGroup(PanelEmissioni, "GroupBoxSondaAnteriore", QStringLiteral("Sonda anteriore "),
                             10, 0, 840, 200);
    TPageColumn front(dm, GroupBoxSondaAnteriore, 12, 200, 22, &boundVariables);
    TipoSondaLambda = front.Combo("TipoSondaLambda", "TipoSondaLambdaAnteriore",
                                  QStringLiteral("Tipo sonda lambda anteriore"),
                                  {QStringLiteral("0-1 Volt"), QStringLiteral("0-5 Volt"), QStringLiteral("UEGO")});
    MappaEmissioni = new TZorGrid(GroupBoxSondaAnteriore);
    MappaEmissioni->setObjectName(QStringLiteral("MappaEmissioni"));
    MappaEmissioni->SetDataFormat(QStringLiteral("0.00"));
    MappaEmissioni->ColReferences()->SetType(rtNone);
    MappaEmissioni->RowReferences()->SetType(rtNone);
    // The grid does not go through a TPageColumn, so its matrix is added to boundVariables by
    // hand. Without the matrix the grid stays on the page, but unbound.
    if (dm)
        if (TZorMatrix* map = dm->Matrix(u"MappaEmissioni")) {
            MappaEmissioni->SetData(map);
            boundVariables.push_back(map);
        }

    MappaEmissioni->setGeometry(12, front.Top(), 816, 130);

    // Holds the levels of both probes, so it is a sibling of the front probe's group and not its
    // child: it has to remain when that group is hidden.
    PanelAnterioreEPosteriore = new QWidget(PanelEmissioni);
    PanelAnterioreEPosteriore->setObjectName(QStringLiteral("PanelAnterioreEPosteriore"));
    PanelAnterioreEPosteriore->setGeometry(10, 210, 840, 130);
    LabelLambdaAnteriore = new QLabel(QStringLiteral("Anteriore"), PanelAnterioreEPosteriore);
    LabelLambdaAnteriore->setObjectName(QStringLiteral("LabelLambdaAnteriore"));
    LabelLambdaAnteriore->setGeometry(200, 0, 120, 20);
    LabelLambdaPosteriore = new QLabel(QStringLiteral("Posteriore"), PanelAnterioreEPosteriore);
    LabelLambdaPosteriore->setObjectName(QStringLiteral("LabelLambdaPosteriore"));
    LabelLambdaPosteriore->setGeometry(340, 0, 120, 20);
    TPageColumn frontLevels(dm, PanelAnterioreEPosteriore, 12, 200, 24, &boundVariables);
    LivelloAltoEmul = frontLevels.Edit("LivelloAltoEmul", "LivelloAltoEmulAnteriore",
                                       QStringLiteral("Livello alto emulazione"), QStringLiteral("V"));
    LivelloBassoEmul = frontLevels.Edit("LivelloBassoEmul", "LivelloBassoEmulAnteriore",
                                        QStringLiteral("Livello basso emulazione"), QStringLiteral("V"));
    RitardoAttivazioneEmul = frontLevels.Edit("RitardoAttivazioneEmul", "RitardoAttivazioneEmulazione",
                                              QStringLiteral("Ritardo attivazione emulazione"), QStringLiteral("s"));
    // The rear edits have no captions because they share those of the front column. Both columns
    // start at 24 and add the high level before the low one; that common order is what keeps each
    // rear edit beside the right caption.
    TPageColumn rearLevels(dm, PanelAnterioreEPosteriore, 340, 340, 24, &boundVariables);
    LivelloAltoPost = rearLevels.Edit("LivelloAltoPost", "LivelloAltoEmulPosteriore", QString(), QStringLiteral("V"));
    LivelloBassoPost = rearLevels.Edit("LivelloBassoPost", "LivelloBassoEmulPosteriore", QString(),
                                       QStringLiteral("V"));

    TipoSondaLambda->OnChange = [this](QObject*) {
        RequestCommitOnChange(TipoSondaLambda, TipoSondaLambda->currentIndex());
    };
    // Switching emulation is done through the delay: 150 when checked, 0 when unchecked. A delay
    // of 0 is exactly what TabEmissioniShow takes as off, so the choice survives a later reading
    // of the variable.
    CheckBoxAttivaEmulazioneLambda->OnClick = [this](QObject*) {
        const bool on = CheckBoxAttivaEmulazioneLambda->isChecked();
        if (dm)
            if (TZorNumber* delay = dm->Number(u"RitardoAttivazioneEmulazione"))
                delay->SetUserValue(on ? 150 : 0);
        PanelEmissioni->setVisible(on);
    };
}

// Rebuilds the list as the brand's sensors followed by two generic entries. With 5 brand sensors,
// indexes 0 to 4 are theirs, 5 is the generic sensor and 6 the inverted one. TabLivelloShow
// depends on this order, since it treats an index at or above the brand count as generic.
void TFrameConfigA::FillLevelSensorList(bool selectFirst)
{
    QStringList items;
    const TGasLevelSensorList* list = nullptr;
    int n = 0;
    // Both library entry points are needed. If one is absent, or there is no data module, n stays
    // 0 and just the generic entries are listed.
    if (dm && BrandLibraryEntryPoints._GetPersGasLevelSensor && BrandLibraryEntryPoints._GetPersGasLevelSensorCount) {
        list = BrandLibraryEntryPoints._GetPersGasLevelSensor(dm->BrandIndex);
        n = LevelSensorCount(list, BrandLibraryEntryPoints._GetPersGasLevelSensorCount(dm->BrandIndex));
    }
    for (int i = 0; i < n; ++i) {
        const char* name = list->Items[i]->Name;
        // The length is limited to the size of the Name field, so a name that fills it without a
        // terminating zero is not read past its end.
        items << FromWin1252(QByteArrayView(name, qstrnlen(name, sizeof(list->Items[i]->Name))));
    }
    if (dm && dm->BrandIndex == 15 && !items.isEmpty() && items[0] == u"Zor")
        items[0] = Brand15FirstSensor;
    items << (dm && dm->Translator ? dm->Translator->GetString(154) : QStringLiteral("Sensore generico"));
    items << (dm && dm->Translator ? dm->Translator->GetString(155) : QStringLiteral("Sensore generico invertito"));
    // Taken before clear(), which loses the selection.
    const int previous = SensoreLivello->currentIndex();
    SensoreLivello->clear();
    SensoreLivello->addItems(items);
    // Otherwise the former index is put back if the new list still reaches that far. An index of
    // -1, meaning no selection, passes the test and is restored as well.
    if (selectFirst)
        SensoreLivello->setCurrentIndex(0);
    else if (previous < SensoreLivello->count())
        SensoreLivello->setCurrentIndex(previous);
}

// Counts the brand's own sensors with the same LevelSensorCount call that fills the list, so the
// border between brand and generic entries agrees in both places. Without the library the result
// is 0, and even index 0 then counts as generic.
int TFrameConfigA::LevelSensorBrandCount() const
{
    if (!dm || !BrandLibraryEntryPoints._GetPersGasLevelSensor || !BrandLibraryEntryPoints._GetPersGasLevelSensorCount)
        return 0;
    return LevelSensorCount(BrandLibraryEntryPoints._GetPersGasLevelSensor(dm->BrandIndex),
                            BrandLibraryEntryPoints._GetPersGasLevelSensorCount(dm->BrandIndex));
}

// Enables the thresholds for a generic sensor and greys them for a brand sensor. With 5 brand
// sensors, type 4 disables the panel and type 5 enables it. A missing variable is taken as type 0.
void TFrameConfigA::TabLivelloShow()
{
    TZorNumber* type = dm ? dm->Number(u"TipoSensoreLivelloGas") : nullptr;
    const int s = type ? type->GetIntValue() : 0;
    const bool generic = s >= LevelSensorBrandCount();
    PanelTipoSensoreLivello->setEnabled(generic);
    PanelTipoSensoreLivello->update();
    SetLevelPanelColours(generic);
}

void TFrameConfigA::SetLevelPanelColours(bool enabled)
{
    // The active group is asked for by name, so the normal text colour is obtained even if the
    // page is inactive or disabled at that moment.
    const QColor colour = enabled ? palette().color(QPalette::Active, QPalette::WindowText) : QColor(Qt::gray);
    for (TValueEditEx* edit : Livello) {
        SetFontColour(edit, colour);
        SetFontColour(edit->EditLabel(), colour);
    }
    SetFontColour(LivelloGas, colour);
    SetFontColour(LivelloGas->ChildLabel(), colour);
}

// Refreshes the threshold panel on each call, but requests a commit only for an index that differs
// from the remembered one. Selecting the same entry again therefore ends at the comparison.
void TFrameConfigA::SensoreLivelloChange()
{
    TabLivelloShow();
    const int index = SensoreLivello->currentIndex();
    if (index == RememberedIndex(SensoreLivello))
        return;
    if (dm)
        if (TZorNumber* type = dm->Number(u"TipoSensoreLivelloGas"))
            type->Tag = index;
    RequestCommitOnChange(SensoreLivello, index);
}

// Commits threshold k, from 0 to 3, when its edit is left with a new value. Nothing happens
// offline, while the page or edit is hidden, or while the edit is disabled, as it is for a brand
// sensor.
void TFrameConfigA::LevelThresholdExit(int k)
{
    TValueEditEx* edit = Livello[size_t(k)];
    if (!dm || !dm->IsConnected() || !TabLivello->isVisible() || !edit->isVisible() || !edit->isEnabled() ||
        !edit->Value())
        return;
    const int value = edit->Value()->GetIntValue();
    if (value == LevelThresholds[size_t(k)])
        return;
    // LevelThresholds keeps the last value handled for each edit. With 40 stored, leaving at 40
    // returns above, while 45 is stored and committed. Storing it before the commit means that
    // another exit at 45 returns early.
    LevelThresholds[size_t(k)] = value;
    dm->CommitAndResync();
}

// Brings the check box and the panel in line with the delay: any value but zero means on, and a
// missing variable means off.
void TFrameConfigA::TabEmissioniShow()
{
    TZorNumber* delay = dm ? dm->Number(u"RitardoAttivazioneEmulazione") : nullptr;
    const bool on = delay && delay->GetValue() != 0;
    if (CheckBoxAttivaEmulazioneLambda->isChecked() != on) {
        // Set from the unit: nothing is written back.
        const auto handler = std::move(CheckBoxAttivaEmulazioneLambda->OnClick);
        // A moved-from std::function holds an unspecified value, so the handler is cleared
        // explicitly. Were it to run during setChecked, a delay of 80 read from the unit would be
        // replaced by 150.
        CheckBoxAttivaEmulazioneLambda->OnClick = nullptr;
        CheckBoxAttivaEmulazioneLambda->setChecked(on);
        CheckBoxAttivaEmulazioneLambda->OnClick = handler;
    }
    PanelEmissioni->setVisible(on);
}

// Fits the emissions page to the two probe settings. With probe 1 at 0 and probe 2 at 2, the tab
// is shown, the front group is hidden and just the rear levels can be edited. With both at 0 the
// tab itself disappears.
void TFrameConfigA::UpdateEmissionsTab()
{
    const int probe1 = Lambda1->Value() ? Lambda1->Value()->GetIntValue() : 0;
    const int probe2 = Lambda2->Value() ? Lambda2->Value()->GetIntValue() : 0;
    SetTabVisible(TabEmissioni, probe1 != 0 || probe2 != 0);
    PanelEmissioni->setVisible(CheckBoxAttivaEmulazioneLambda->isChecked());
    // Either input may carry either probe, so both are tested for each position.
    const bool front = probe1 == 1 || probe2 == 1;
    const bool rear = probe1 == 2 || probe2 == 2;
    GroupBoxSondaAnteriore->setVisible(front);
    // bottom() is the last row inside the group, y + height - 1. With the group at 0 and 200 high,
    // that gives 199 + 11 = 210, the position set when the page was built. Without a front probe
    // the panel moves up to the group's own y.
    PanelAnterioreEPosteriore->move(PanelAnterioreEPosteriore->x(),
                                    front ? GroupBoxSondaAnteriore->geometry().bottom() + 11 : GroupBoxSondaAnteriore->y());
    const QColor text = palette().color(QPalette::Active, QPalette::WindowText);
    auto setLevel = [text](TValueEditEx* edit, bool editable) {
        edit->setReadOnly(!editable);
        SetFontColour(edit, editable ? text : QColor(Qt::gray));
    };
    // All four levels are locked first and then released for each probe found. This also takes
    // editing away from a probe that has since been disconnected.
    for (TValueEditEx* edit : {LivelloAltoEmul, LivelloBassoEmul, LivelloAltoPost, LivelloBassoPost})
        setLevel(edit, false);
    LabelLambdaAnteriore->setEnabled(false);
    LabelLambdaPosteriore->setEnabled(false);
    if (front) {
        setLevel(LivelloBassoEmul, true);
        setLevel(LivelloAltoEmul, true);
        LabelLambdaAnteriore->setEnabled(true);
    }
    if (rear) {
        setLevel(LivelloBassoPost, true);
        setLevel(LivelloAltoPost, true);
        LabelLambdaPosteriore->setEnabled(true);
    }
}
