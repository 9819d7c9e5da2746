// The vehicle page: cylinders, fuel, injector type, ignition, rpm signal and
// the vehicle-parameter record; the vehicle note and export of the emulation page.
#include "pages/ConfigA.h"

#include "controls/EditEx.h"
#include "controls/NumericEditEx.h"
#include "controls/ValueEditEx.h"
#include "controls/ZorCheckBox.h"
#include "controls/ZorComboBox.h"
#include "controls/ZorGroupBox.h"
#include "datamodule/iodata.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "pages/PageColumn.h"
#include "platform/Clock.h"
#include "platform/UserPrompt.h"
#include "program/ProgramGlobals.h"
#include "program/Translator.h"
#include "storage/Injectors.h"

#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

// The cylinder list's items.
const QStringList CylinderItems = {QStringLiteral("3 cilindri"), QStringLiteral("4 cilindri"),
                                   QStringLiteral("5 cilindri"), QStringLiteral("6 cilindri"),
                                   QStringLiteral("8 cilindri")};

// The warning shown beside the injector type while its peak current is missing.
QPixmap WarningPicture()
{
    // The size matches the 22 by 22 label that BuildVehiclePage makes for this picture; a larger
    // one would be cut off there.
    QPixmap picture(22, 22);
    // A new pixmap holds undefined pixels, so it has to be filled before anything is painted on
    // it.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF triangle[] = {QPointF(11, 1.5), QPointF(20.5, 20), QPointF(1.5, 20)};
    p.setPen(QPen(QColor(0x80, 0x50, 0x00), 1.2));
    p.setBrush(QColor(0xF5, 0xB8, 0x00));
    p.drawPolygon(triangle, 3);
    // The round cap also gives the single point below the stroke its shape, which makes it the dot
    // of the exclamation mark.
    p.setPen(QPen(Qt::black, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11, 7.5), QPointF(11, 13.5));
    p.drawPoint(QPointF(11, 17));
    return picture;
}

// A character the ECU's 8-bit note can hold.
bool NoteCharacter(QChar c)
{
    // Printable ASCII from the space, 32, to the tilde, 126, both included. The value 255, with
    // which NoteEditTextChange fills unused places, lies outside and so cannot be typed.
    return c.unicode() >= 32 && c.unicode() <= 126;
}

// A text made safe as part of a file name: no separators, no characters
// that file systems refuse, no control characters.
QString FileNamePart(const QString& text)
{
    QString out;
    // Characters are replaced one for one, so the length stays the same: "a/b:c" becomes "a_b_c".
    // Slashes go as well, so only a bare name may be passed, not a whole path.
    for (QChar c : text)
        out += (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c)) ? QChar(u'_') : c;
    return out;
}

} // namespace

// Builds the three group boxes of the page, with a TPageColumn placing the rows in each. The
// handlers of the lists are attached at the end, so filling the lists here does not run them. The
// page is built without a data module too.
void TFrameConfigA::BuildVehiclePage()
{
    QWidget* area = PageArea(TabParametriVeicolo, "ScrollBoxVeicolo");

    // The vehicle's name takes a row of its own under its caption and the
    // Load button, so that make, model, engine and version show whole.
    GroupBoxDatiVeicolo = PageGroup(area, "GroupBoxDatiVeicolo", QStringLiteral("Dati veicolo "), 10, 6, 420, 166);
    LabelTipoConfigurazione = new QLabel(QStringLiteral("Parametri veicolo: "), GroupBoxDatiVeicolo);
    // ApplyTexts finds the control by this object name. If the name no longer matched the table,
    // the Italian text given here would stay on the page.
    LabelTipoConfigurazione->setObjectName(QStringLiteral("LabelTipoConfigurazione"));
    LabelTipoConfigurazione->setGeometry(12, 26, 308, 24);
    CaricaButton = new QPushButton(QStringLiteral("Carica"), GroupBoxDatiVeicolo);
    CaricaButton->setObjectName(QStringLiteral("CaricaButton"));
    CaricaButton->setGeometry(328, 25, 80, 26);
    connect(CaricaButton, &QPushButton::clicked, this, &TFrameConfigA::CaricaButtonClick);
    StaticTextParametriVeicolo = new QLabel(QStringLiteral("Nessuno"), GroupBoxDatiVeicolo);
    StaticTextParametriVeicolo->setObjectName(QStringLiteral("StaticTextParametriVeicolo"));
    StaticTextParametriVeicolo->setFrameShape(QFrame::StyledPanel);
    StaticTextParametriVeicolo->setFrameShadow(QFrame::Sunken);
    StaticTextParametriVeicolo->setGeometry(12, 56, 396, 24);

    // The rows start at 92, clear of the vehicle's name, which ends at 56 + 24 = 80.
    TPageColumn data(dm, GroupBoxDatiVeicolo, 12, 150, 92, &boundVariables);
    NumeroCilindri = data.Combo("NumeroCilindri", "NumeroCilindri", QStringLiteral("Numero cilindri"), CylinderItems);
    Carburante = data.Combo("Carburante", "TipoCarburante", QStringLiteral("Carburante"),
                            {QStringLiteral("GPL"), QStringLiteral("Metano")});

    GroupBoxTipoImpianto = PageGroup(area, "GroupBoxTipoImpianto", QStringLiteral("Tipo impianto "), 10, 180, 420, 126);
    TPageColumn system(dm, GroupBoxTipoImpianto, 12, 150, 26, &boundVariables);
    // Stays empty without a data module; the list is then built without items.
    QStringList injectors;
    if (dm)
        ListInjectorNames(dm->InjectorList, &injectors);
    TipoIniettore = system.Combo("TipoIniettore", "TipoIniettoreSoftware", QStringLiteral("Tipo iniettore"), injectors,
                                 220);
    ImageInjNotOK = new QLabel(GroupBoxTipoImpianto);
    ImageInjNotOK->setObjectName(QStringLiteral("ImageInjNotOK"));
    ImageInjNotOK->setPixmap(WarningPicture());
    // Placed by the geometry of the injector list, so that list has to be built first.
    // TabParametriVeicoloShow and TipoIniettoreChange decide later whether the picture shows.
    ImageInjNotOK->setGeometry(TipoIniettore->geometry().right() + 8, TipoIniettore->y() + 1, 22, 22);
    ImageInjNotOK->hide();
    Accensione = system.Combo("Accensione", "TipoAccensione", QStringLiteral("Accensione"),
                              {QStringLiteral("Monobobina"), QStringLiteral("Bibobina"), QStringLiteral("Contagiri"),
                               QStringLiteral("Contagiri 2")});
    // This edit is not made through the column, because its changes go to ApplyReducerPressure;
    // its position and label are therefore set by hand to match the rows above.
    NumericEditExPressioneRiduttore = new TNumericEditEx(GroupBoxTipoImpianto);
    NumericEditExPressioneRiduttore->setObjectName(QStringLiteral("NumericEditExPressioneRiduttore"));
    // Top() is read after the two lists have been added, so the edit lands on the row below them.
    NumericEditExPressioneRiduttore->setGeometry(150, system.Top() + 1, 64, EditHeight);
    SetLimits(*NumericEditExPressioneRiduttore, 0.8, 5.0);
    NumericEditExPressioneRiduttore->SetPrecision(0.01);
    // The edit's left side less the column's margin, 138, so that the caption begins in line with
    // the others.
    NumericEditExPressioneRiduttore->Label()->SetLabelSpacing(150 - 12);
    NumericEditExPressioneRiduttore->Label()->SetCaption(QStringLiteral("Pressione riduttore"));
    NumericEditExPressioneRiduttore->SetSkinStyle(asShape);
    NumericEditExPressioneRiduttore->SetUseUnitLabel(true);
    NumericEditExPressioneRiduttore->SetUnitText(QStringLiteral("bar"));
    // ApplyReducerPressure reports success, while abort asks for refusal, hence the negation: a
    // pressure it does not accept is not taken over by the edit.
    NumericEditExPressioneRiduttore->OnDataChange = [this](QObject*, double& newValue, double, bool& abort) {
        abort = !ApplyReducerPressure(newValue);
    };

    GroupBoxRPM = PageGroup(area, "GroupBoxRPM", QStringLiteral("Segnale giri "), 440, 6, 410, 186);
    TPageColumn rpm(dm, GroupBoxRPM, 12, 180, 26, &boundVariables);
    rpm.RowWidth = 390;
    SegnaleGiri = rpm.Combo("SegnaleGiri", "TipoSegnaleGiri", QStringLiteral("Segnale giri"),
                            {QStringLiteral("Standard"), QStringLiteral("Debole")});
    RPMRuotaFonica = rpm.Check("RPMRuotaFonica", "RPMRuotaFonica", 128,
                               QStringLiteral("Lettura giri da ruota fonica (Effetto Hall)"));
    SegnaleDiFase = rpm.Check("SegnaleDiFase", "SegnaleDiFase", 64, QStringLiteral("Lettura da segnale di fase"));
    FronteSegnaleGiri = rpm.Check("FronteSegnaleGiri", "FronteSegnaleGiri", 32,
                                  QStringLiteral("Sincronizzato su fronte di discesa"));
    NumeroDentiRuotaFonica = rpm.Edit("NumeroDentiRuotaFonica", "NumeroDentiRuotaFonica",
                                      QStringLiteral("Denti ruota fonica"), QString());

    // Commit requests and the page's own steps.
    NumeroCilindri->OnChange = [this](QObject*) { NumeroCilindriChange(); };
    Carburante->OnChange = [this](QObject*) { CarburanteChange(); };
    TipoIniettore->OnChange = [this](QObject*) { TipoIniettoreChange(); };
    // The ignition list has no step of its own beyond asking for the commit.
    Accensione->OnChange = [this](QObject*) { RequestCommitOnChange(Accensione, Accensione->currentIndex()); };
    SegnaleGiri->OnChange = [this](QObject*) { SegnaleGiriChange(); };
    RPMRuotaFonica->OnClick = [this](QObject*) { RPMRuotaFonicaClick(); };
    Carburante->installEventFilter(this);
}

// Builds the group with the vehicle's two numbers and its note. The numbers are bound to their
// variables by the column; the note is stored by NoteEditTextChange, with NoteEditKeyPress
// filtering what is typed.
void TFrameConfigA::BuildVehicleNote()
{
    // The vehicle-parameter identity sits on the emulation page.
    QWidget* area = PageArea(TabEmulazioneInjBenz, "ScrollBoxEmulazione");
    PanelParametriVeicolo = PageGroup(area, "PanelParametriVeicolo", QString(), 10, 6, 420, 140);
    TPageColumn column(dm, PanelParametriVeicolo, 12, 110, 14, &boundVariables);
    VehsetResIDEdit = column.Edit("VehsetResIDEdit", "VehicleParameterResourceID", QStringLiteral("ResID"), QString(),
                                  80);
    VehsetVehicleIDEdit = column.Edit("VehsetVehicleIDEdit", "VehicleParameterVehicleID", QStringLiteral("VehicleID"),
                                      QString(), 80);
    VehsetNoteEdit = new TEditEx(PanelParametriVeicolo);
    VehsetNoteEdit->setObjectName(QStringLiteral("VehsetNoteEdit"));
    VehsetNoteEdit->setGeometry(110, column.Top() + 1, 160, EditHeight);
    VehsetNoteEdit->SetAlignment(taLeftJustify);
    VehsetNoteEdit->Label()->SetLabelSpacing(110 - 12);
    VehsetNoteEdit->Label()->SetCaption(QStringLiteral("Note"));
    VehsetNoteEdit->OnKeyPress = [this](QObject*, QChar& key) { NoteEditKeyPress(key); };
    VehsetNoteEdit->OnTextChange = [this](QObject*, QString& text, const QString&, bool& abort) {
        NoteEditTextChange(text, abort);
    };
    if (dm)
        VehsetNoteEdit->SetText(dm->GetVehicleNoteText());
    ButtonSalvaParametriVeicolo = new QPushButton(QStringLiteral("Esporta parametri veicolo"), PanelParametriVeicolo);
    ButtonSalvaParametriVeicolo->setObjectName(QStringLiteral("ButtonSalvaParametriVeicolo"));
    ButtonSalvaParametriVeicolo->setGeometry(12, column.Top() + 34, 220, 28);
    connect(ButtonSalvaParametriVeicolo, &QPushButton::clicked, this, &TFrameConfigA::ButtonSalvaParametriVeicoloClick);
}

// Fits the page to the connected unit: first the length of the cylinder list, then which controls
// are enabled. With refresh set, the steps that depend on the number of cylinders run even if the
// selection has not changed.
void TFrameConfigA::TabParametriVeicoloShow(bool refresh)
{
    if (!dm)
        return;
    // An ECU family not named below keeps the present count, so its list is not rebuilt.
    int wanted = NumeroCilindri->count();
    if (dm->FamilyCode == EcuFamilyAt)
        wanted = 2;
    else if (dm->FamilyCode == EcuFamilyBackslash)
        wanted = (dm->SubFamily == 3 || dm->SubFamily == 4) ? 2 : 5;
    if (wanted != NumeroCilindri->count()) {
        QStringList items;
        // Item i is text 94 + i, the same texts 94 to 98 that the caption table gives this list.
        // CylinderItems has five entries, so a count above 5 would read past its end.
        for (int i = 0; i < wanted; ++i)
            items << (dm->Translator ? dm->Translator->GetString(94 + i) : CylinderItems[i]);
        NumeroCilindri->clear();
        NumeroCilindri->addItems(items);
        // The list shows the unit's value, read now (during a connect it is
        // not read yet), by the list's own rule: no item for a count it does
        // not offer or a value that does not convert. It never writes one of
        // its own.
        NumeroCilindri->RefreshFromValue();
    }
    if (refresh) {
        // currentIndex() is never below -1, so -2 differs from any index and NumeroCilindriChange
        // does not return early.
        SetRememberedIndex(NumeroCilindri, -2);
        NumeroCilindriChange();
    }
    LabelTipoConfigurazione->show();
    StaticTextParametriVeicolo->show();
    CaricaButton->show();
    StaticTextParametriVeicolo->setText(dm->EngineName);
    // repaint() draws at once, without waiting for the event loop.
    StaticTextParametriVeicolo->repaint();
    // Read before the box may be unchecked further down; in that case RPMRuotaFonicaClick sets the
    // dependent controls again from the new state.
    const bool phonic = RPMRuotaFonica->isChecked();
    Accensione->setEnabled(!phonic);
    NumeroDentiRuotaFonica->setEnabled(phonic);
    if (dm->SupportsPhonicWheel) {
        RPMRuotaFonica->setEnabled(true);
        SegnaleDiFase->setEnabled(RPMRuotaFonica->isChecked());
    } else {
        RPMRuotaFonica->setEnabled(false);
        // Unchecked on the page only: the unit keeps its bit.
        if (RPMRuotaFonica->isChecked()) {
            RPMRuotaFonica->ApplyCondition(0);
            // Called directly so that the ignition list is enabled again and the number of teeth
            // disabled, both having been set from the old state above.
            RPMRuotaFonicaClick();
        }
        SegnaleDiFase->setEnabled(false);
    }
    // The edge can be chosen only with the second rpm signal, index 1. SegnaleGiriChange applies
    // the same rule, and the two have to stay alike.
    FronteSegnaleGiri->setEnabled(dm->SupportsRpmEdgeSelect && SegnaleGiri->currentIndex() == 1);
    ImageInjNotOK->setVisible(dm->SupportsPetrolInjectorCurrent && dm->PeakCurrentMissing);
}

// Fits the offset of the gas injectors to the number of cylinders. An offset runs from 0 to one
// less than the count: four cylinders give a maximum of 3 and the items 0, 1, 2 and 3. An
// unchanged index ends the method early, without rebuilding the list or asking for a commit.
void TFrameConfigA::NumeroCilindriChange()
{
    const int index = NumeroCilindri->currentIndex();
    if (index == RememberedIndex(NumeroCilindri))
        return;
    // Stored before the work starts, so a further call with the same index during it ends at the
    // test above.
    SetRememberedIndex(NumeroCilindri, index);
    const int n = CylinderCountAt(index);
    if (dm)
        if (TZorNumber* offsets = dm->Number(u"SfasamentoIniettoriGas"))
            offsets->SetValueMax(n - 1);
    if (auto* offsets = findChild<QComboBox*>(QStringLiteral("SfasamentoInjComboBox"))) {
        offsets->clear();
        for (int i = 0; i < n; ++i)
            offsets->addItem(QString::number(i));
    }
    if (dm)
        dm->CommitRequested = true;
}

// Loads the default subset for the newly chosen fuel. The fuel's index, the injector type and the
// client code together select the resource.
void TFrameConfigA::CarburanteChange()
{
    const int index = Carburante->currentIndex();
    // Without a data module the new index is not remembered either, so the change still counts as
    // new at a later call.
    if (index == RememberedIndex(Carburante) || !dm)
        return;
    SetRememberedIndex(Carburante, index);
    TZorNumber* injector = dm->Number(u"TipoIniettoreSoftware");
    // This entry point and BasesetF01 are pointers that may be unset; 0 then stands in for their
    // result. A missing injector variable counts as 0 as well.
    const int client = BrandLibraryEntryPoints._GetPersClientCode
                           ? BrandLibraryEntryPoints._GetPersClientCode(dm->BrandIndex)
                           : 0;
    const int resource = BasesetF01 ? BasesetF01(index, injector ? injector->GetIntValue() : 0, client) : 0;
    dm->LoadDefaultSubset(resource, false, true, false);
    dm->CommitRequested = true;
}

// Unlike CarburanteChange, this does not compare the index itself, so the injector's parameters
// are applied on each call, even for the type already selected.
void TFrameConfigA::TipoIniettoreChange()
{
    const int index = TipoIniettore->currentIndex();
    RequestCommitOnChange(TipoIniettore, index, true);
    if (!dm)
        return;
    dm->ApplyInjectorParameters(index);
    dm->CommitRequested = true;
    // Read after the parameters have been applied, so that the picture answers to the new injector
    // type.
    ImageInjNotOK->setVisible(dm->SupportsPetrolInjectorCurrent && dm->PeakCurrentMissing);
}

void TFrameConfigA::SegnaleGiriChange()
{
    const int index = SegnaleGiri->currentIndex();
    if (index == RememberedIndex(SegnaleGiri))
        return;
    // The rule of TabParametriVeicoloShow; a missing data module counts as a unit without edge
    // selection.
    FronteSegnaleGiri->setEnabled(dm && dm->SupportsRpmEdgeSelect && index == 1);
    RequestCommitOnChange(SegnaleGiri, index);
}

// With the phonic wheel chosen, the phase signal and the number of teeth are open and the ignition
// list is locked. It changes enabled states only, so TabParametriVeicoloShow can call it without
// writing to the unit.
void TFrameConfigA::RPMRuotaFonicaClick()
{
    const bool phonic = RPMRuotaFonica->isChecked();
    SegnaleDiFase->setEnabled(phonic);
    NumeroDentiRuotaFonica->setEnabled(phonic);
    Accensione->setEnabled(!phonic);
}

void TFrameConfigA::CaricaButtonClick()
{
    if (!dm || !OnChooseVehicle)
        return;
    TZorNumber* cylinders = dm->Number(u"NumeroCilindri");
    int vehicleId = 0;
    // The chooser returns the resource and fills in vehicleId. It is given the raw cylinder value,
    // or 4 if the variable does not exist. A result of 0 or less leaves the present vehicle in
    // place.
    const int resourceId = OnChooseVehicle(cylinders ? cylinders->RawValue() : 4, vehicleId);
    if (resourceId > 0)
        StaticTextParametriVeicolo->setText(dm->SetVehicle(true, resourceId, vehicleId, 0));
}

// Builds the path from the two numbers, the cylinders and the note; the ending depends on the ECU
// family. Numbers 12 and 7 with four cylinders and the note "abc" give
// ResID12_VehicleID7_Cilinders4(abc).ZORTERN.
QString TFrameConfigA::VehicleExportPath()
{
    QString extension = QStringLiteral(".ZORTERN");
    if (dm && dm->FamilyCode == EcuFamilyBackslash)
        extension = (dm->SubFamily == 3 || dm->SubFamily == 4) ? QStringLiteral(".QuillonB") : QStringLiteral(".QuillonA");
    // An edit without a bound value counts as 0, so a name can still be formed.
    const int r = VehsetResIDEdit->Value() ? VehsetResIDEdit->Value()->GetIntValue() : 0;
    const int v = VehsetVehicleIDEdit->Value() ? VehsetVehicleIDEdit->Value()->GetIntValue() : 0;
    TZorNumber* cylinders = dm ? dm->Number(u"NumeroCilindri") : nullptr;
    const int c = cylinders ? cylinders->GetIntValue() : 0;
    const QString note = dm ? dm->GetVehicleNoteText() : QString();
    // The note is joined on after the last arg(), so a "%1" typed in it is not taken for a place
    // marker.
    const QString name = QStringLiteral("ResID%1_VehicleID%2_Cilinders%3(").arg(r).arg(v).arg(c) + note +
                         QStringLiteral(")") + extension;
    // Only the name goes through FileNamePart; the folder's own separators would be replaced
    // otherwise.
    return ConfigurationsFolder + QLatin1Char('/') + FileNamePart(name);
}

void TFrameConfigA::ButtonSalvaParametriVeicoloClick()
{
    if (!dm)
        return;
    const QString path = VehicleExportPath();
    // The question comes only if the file exists. The second button is the default, so pressing
    // Enter without reading keeps the old file.
    if (QFileInfo::exists(path) &&
        ShowMessage(dm->Translator ? dm->Translator->GetString(467) : QString(), ApplicationTitle(),
                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    if (dm->ExportVehicleSettings(path))
        ShowMessage(dm->Translator ? dm->Translator->GetString(468) : QString(), ApplicationTitle(),
                    MB_OK | MB_ICONINFORMATION);
    // Reached after a failed export as well as a successful one, but not when overwriting was
    // declined.
    dm->SetVehicle(false, 0, 0, 0);
}

// Filters one typed character; a key set to the null character is refused.
void TFrameConfigA::NoteEditKeyPress(QChar& key)
{
    const ushort code = key.unicode();
    // Backspace, line feed and carriage return lie below 32 and would otherwise be refused with a
    // beep.
    if (code == 8 || code == 10 || code == 13)
        return;
    if (!NoteCharacter(key)) {
        key = QChar();
        ErrorBeep();
        return;
    }
    TZorVector* note = dm ? dm->Vector(u"VehicleParameterNote") : nullptr;
    // Without the note's vector the length is 0, and no printable character is accepted.
    const int length = note ? note->ArrayDimension() : 0;
    // The selection goes before the length is tested, so typing over it works in a full note: with
    // 20 of 20 characters and 3 selected, 17 remain and the key fits. A refused character has
    // returned above and leaves the selection alone.
    if (VehsetNoteEdit->hasSelectedText())
        VehsetNoteEdit->del();
    if (VehsetNoteEdit->text().size() >= length)
        key = QChar();
}

// Checks the whole text, cuts it to the note's length and stores it. A refusal comes before the
// first write, so the stored note stays as it was.
void TFrameConfigA::NoteEditTextChange(QString& text, bool& abort)
{
    TZorVector* note = dm ? dm->Vector(u"VehicleParameterNote") : nullptr;
    if (!note)
        return;
    // The ECU keeps one 8-bit code per character: a text it cannot hold is refused whole.
    for (QChar c : text)
        if (!NoteCharacter(c)) {
            abort = true;
            ErrorBeep();
            return;
        }
    const int length = note->ArrayDimension();
    // text is a reference, so the shortened text goes back to the edit.
    if (text.size() > length)
        text.truncate(length);
    // Writes all places, not just those the text fills, so nothing of a longer earlier note
    // remains. With 8 places, "AB" is stored as 65, 66 and six times 255.
    for (int i = 0; i < length; ++i)
        note->SetUserValueAt(i, i < text.size() ? text[i].unicode() : 255);
}
