/*
 * Lets the user choose how double injections are handled and keeps that choice in the variable
 * DoubleInjectionOptions. Refresh carries the variable to the controls; a click goes the other
 * way, through ObjClick to WriteOptions. The flags updating and reentry keep the two directions
 * apart, so that filling the controls does not write back. The radio group decides between managed
 * and not managed, the two option buttons between a fixed contribution and extra injections, and
 * the three edits open to suit. When Locked holds, the choice can still be made but the edits stay
 * closed.
 */
#include "pages/DoppieIniettateFrame.h"

#include "controls/ControlSkin.h"
#include "controls/ValueEditEx.h"
#include "controls/ZorRadioGroup.h"
#include "datamodule/iodata.h"
#include "ecu/ZorNumber.h"
#include "pages/PageColumn.h"
#include "program/Translator.h"
#include "program/ZorSkin.h"

#include <QRadioButton>

namespace {

// DoubleInjectionOptions: not managed, a fixed contribution, extra injections.
constexpr int NotManaged = 1;
constexpr int FixedContribution = 2;
constexpr int ExtraInjections = 4;

} // namespace

TFrameExtraIniettate::TFrameExtraIniettate(TSerialDataModule* dm, QWidget* parent)
    : QFrame(parent)
    , dm(dm)
{
    setObjectName(QStringLiteral("FrameExtraIniettate"));
    resize(840, 118);
    PanelDoppieIniettate = new QWidget(this);
    PanelDoppieIniettate->setObjectName(QStringLiteral("PanelDoppieIniettate"));
    PanelDoppieIniettate->setGeometry(0, 0, 840, 118);
    RadioGroupDoppieIniettate = new TZorRadioGroup(PanelDoppieIniettate);
    RadioGroupDoppieIniettate->setObjectName(QStringLiteral("RadioGroupDoppieIniettate"));
    RadioGroupDoppieIniettate->setTitle(QStringLiteral("Doppie iniettate"));
    RadioGroupDoppieIniettate->setGeometry(0, 0, 180, 112);
    RadioGroupDoppieIniettate->SetItems({QStringLiteral("A gas"), QStringLiteral("A benzina")});
    RadioGroupDoppieIniettate->SetItemIndex(0);
    // Needs the buttons SetItems has made, so it comes after it.
    WireGroup();

    DIPanelOption1 = new QWidget(PanelDoppieIniettate);
    DIPanelOption1->setObjectName(QStringLiteral("DIPanelOption1"));
    DIPanelOption1->setGeometry(190, 0, 650, 118);
    DIOption1_1 = new QRadioButton(QStringLiteral("Contributo fisso"), DIPanelOption1);
    DIOption1_1->setObjectName(QStringLiteral("DIOption1_1"));
    DIOption1_1->setGeometry(4, 8, 230, 24);
    DIOption1_2 = new QRadioButton(QStringLiteral("Gestite come extrainj."), DIPanelOption1);
    DIOption1_2->setObjectName(QStringLiteral("DIOption1_2"));
    DIOption1_2->setGeometry(4, 44, 230, 24);
    DIOption1_2->setChecked(true);
    // The two options are set one by one (both may be unchecked).
    DIOption1_1->setAutoExclusive(false);
    DIOption1_2->setAutoExclusive(false);
    // With auto-exclusion off, a click on the checked option unchecks it; setting the other to the
    // opposite leaves exactly one checked. The signal clicked is not sent by setChecked, so the
    // two handlers do not set each other off.
    connect(DIOption1_1, &QRadioButton::clicked, this, [this] {
        if (!updating && !reentry)
            DIOption1_2->setChecked(!DIOption1_1->isChecked());
        ObjClick(false);
    });
    connect(DIOption1_2, &QRadioButton::clicked, this, [this] {
        if (!updating && !reentry)
            DIOption1_1->setChecked(!DIOption1_2->isChecked());
        ObjClick(false);
    });

    TPageColumn fixed(dm, DIPanelOption1, 220, 480, 8, nullptr);
    // The same step as between the two option buttons, at 8 and 44, and set before the first edit
    // is made.
    fixed.RowStep = 36;
    ContributoFissoValue = fixed.Edit("ContributoFissoValue", "NumeroIniettate", QStringLiteral("Contributo"),
                                      QStringLiteral("ms"));
    OffestIniettoreGasExtra = fixed.Edit("OffestIniettoreGasExtra", "OffsetGasExtrainiettate",
                                         QStringLiteral("Offset gas"), QStringLiteral("ms"));
    TempoAperturaMinimoExtra = fixed.Edit("TempoAperturaMinimoExtra", "TempoAperturaMinGasExtra",
                                          QStringLiteral("T. apertura minimo inj.gas extrainj"), QStringLiteral("ms"));
    SetMode(1);
    // From here on a click can write the variable, since ObjClick ignores what comes while either
    // flag is set.
    updating = false;
    reentry = false;
}

// Runs again after ApplyTexts sets the items anew. Qt::UniqueConnection keeps a button that is
// already connected from reporting a click twice; it works with a member function but not with a
// lambda, so GroupClicked has to stay a method.
void TFrameExtraIniettate::WireGroup()
{
    for (int i = 0; i < RadioGroupDoppieIniettate->Items().size(); ++i)
        if (QRadioButton* b = RadioGroupDoppieIniettate->Button(i))
            connect(b, &QRadioButton::clicked, this, &TFrameExtraIniettate::GroupClicked, Qt::UniqueConnection);
}

// Closes the edits in mode 2, or when the unit supports extra injections but not their map.
// Without a data module the mode alone decides.
bool TFrameExtraIniettate::Locked() const
{
    return mode == 2 || (dm && dm->SupportsExtraInjections && !dm->SupportsExtraInjectionMap);
}

int TFrameExtraIniettate::Options() const
{
    // A missing variable gives 0, which the callers' switches treat like not managed.
    TZorNumber* v = dm ? dm->Number(u"DoubleInjectionOptions") : nullptr;
    return v ? v->GetIntValue() : 0;
}

void TFrameExtraIniettate::SetEdits(bool fixed, bool offset, bool minimum)
{
    ContributoFissoValue->setEnabled(fixed);
    OffestIniettoreGasExtra->setEnabled(offset);
    TempoAperturaMinimoExtra->setEnabled(minimum);
}

// Leaves the three edits alone; the callers close them themselves.
void TFrameExtraIniettate::ShowNotManaged()
{
    RadioGroupDoppieIniettate->SetItemIndex(1);
    DIPanelOption1->setEnabled(false);
    DIOption1_1->setEnabled(false);
    DIOption1_2->setEnabled(false);
}

void TFrameExtraIniettate::SetMode(unsigned m)
{
    // Setting the current mode again changes nothing, which lets Refresh call this each time it
    // runs.
    if (m == mode)
        return;
    mode = m;
    const TTranslator* t = dm ? dm->Translator : nullptr;
    // Leaving mode 2 changes just the caption here; the buttons and edits follow in the rest of
    // Refresh.
    if (m <= 1) {
        if (t)
            DIOption1_1->setText(t->GetString(510));
        return;
    }
    if (m != 2)
        return;
    if (t)
        DIOption1_1->setText(t->GetString(807));
    SetEdits(false, false, false);
    // The former value is put back at the end rather than plain false, so a caller that is itself
    // updating stays protected.
    const bool was = updating;
    updating = true;
    switch (Options()) {
    case FixedContribution:
    case ExtraInjections:
        DIOption1_1->setEnabled(true);
        DIOption1_2->setEnabled(true);
        RadioGroupDoppieIniettate->SetItemIndex(0);
        DIOption1_1->setChecked(Options() == FixedContribution);
        DIOption1_2->setChecked(Options() == ExtraInjections);
        break;
    default:
        ShowNotManaged();
        break;
    }
    updating = was;
}

void TFrameExtraIniettate::Refresh()
{
    if (!dm)
        return;
    if (TZorNumber* map = dm->Number(u"FlagDoppiaMappa")) {
        // The lowest bit alone says whether the map is on. Switching to mode 2 also waits until
        // the value is available, while a cleared bit ends mode 2 at once.
        const bool on = (map->GetIntValue() & 1) != 0;
        if (on && map->DataAvailable())
            SetMode(2);
        else if (!on && mode == 2)
            SetMode(1);
    }
    // The mode is settled before this point because Locked depends on it, and with it the caption
    // and the edits below.
    updating = true;
    const bool locked = Locked();
    // Both options are cleared first, so the not managed case ends with neither checked; the other
    // cases check their own.
    DIOption1_1->setChecked(false);
    DIOption1_2->setChecked(false);
    DIOption1_1->setEnabled(true);
    DIOption1_2->setEnabled(true);
    DIPanelOption1->setEnabled(true);
    RadioGroupDoppieIniettate->setEnabled(true);
    ContributoFissoValue->setEnabled(false);
    OffestIniettoreGasExtra->setEnabled(false);
    if (dm->Translator)
        DIOption1_1->setText(dm->Translator->GetString(locked ? 807 : 510));
    switch (Options()) {
    case FixedContribution:
        DIOption1_1->setChecked(true);
        // A fixed contribution uses the three edits, so they open together unless locked.
        SetEdits(!locked, !locked, !locked);
        RadioGroupDoppieIniettate->SetItemIndex(0);
        break;
    case ExtraInjections:
        DIOption1_2->setChecked(true);
        // The contribution edit stays closed from above, as extra injections do not use it.
        OffestIniettoreGasExtra->setEnabled(!locked);
        TempoAperturaMinimoExtra->setEnabled(!locked);
        RadioGroupDoppieIniettate->SetItemIndex(0);
        break;
    default:
        ShowNotManaged();
        TempoAperturaMinimoExtra->setEnabled(false);
        break;
    }
    updating = false;
}

void TFrameExtraIniettate::ObjClick(bool fromGroup)
{
    // Drops clicks that arrive while Refresh or SetMode fills the controls or while an earlier
    // click is still being handled.
    if (updating || reentry)
        return;
    reentry = true;
    const bool locked = Locked();
    // Going back to managed starts with extra injections, so WriteOptions stores 4 and the
    // contribution edit stays closed until the user picks the other option.
    if (fromGroup && RadioGroupDoppieIniettate->ItemIndex() == 0) {
        DIOption1_1->setEnabled(true);
        DIOption1_2->setEnabled(true);
        DIOption1_2->setChecked(true);
        DIOption1_1->setChecked(false);
        DIPanelOption1->setEnabled(true);
        if (locked) {
            SetEdits(false, false, false);
        } else {
            TempoAperturaMinimoExtra->setEnabled(true);
            ContributoFissoValue->setEnabled(DIOption1_1->isChecked());
            OffestIniettoreGasExtra->setEnabled(DIOption1_2->isChecked());
        }
    } else if (fromGroup) {
        DIPanelOption1->setEnabled(false);
        // The options are cleared as well as disabled, so neither looks chosen; WriteOptions then
        // stores 1.
        DIOption1_1->setChecked(false);
        DIOption1_2->setChecked(false);
        DIOption1_1->setEnabled(false);
        DIOption1_2->setEnabled(false);
        SetEdits(false, false, false);
    } else if (mode == 1) {
        ContributoFissoValue->setEnabled(DIOption1_1->isChecked());
        OffestIniettoreGasExtra->setEnabled(DIOption1_2->isChecked());
    }
    // Has to come last: it reads the buttons as just set and has the final word on two edits. With
    // a fixed contribution it opens the offset edit closed above, and when locked it closes both
    // again.
    WriteOptions();
    reentry = false;
}

void TFrameExtraIniettate::WriteOptions()
{
    TZorNumber* v = dm ? dm->Number(u"DoubleInjectionOptions") : nullptr;
    const bool locked = Locked();
    int value = 0;
    // The group comes first: with item 1 chosen, the option buttons no longer matter.
    if (RadioGroupDoppieIniettate->ItemIndex() == 1) {
        value = NotManaged;
    } else if (DIOption1_1->isChecked()) {
        value = FixedContribution;
        ContributoFissoValue->setEnabled(!locked);
        OffestIniettoreGasExtra->setEnabled(!locked);
    } else if (DIOption1_2->isChecked()) {
        value = ExtraInjections;
        OffestIniettoreGasExtra->setEnabled(!locked);
        ContributoFissoValue->setEnabled(false);
    }
    // The value stays 0 when managed is chosen but neither option is checked; then the variable
    // keeps what it holds.
    if (value && v)
        v->SetIntValue(value);
}

void TFrameExtraIniettate::ApplyTexts()
{
    if (!dm || !dm->Translator)
        return;
    const TTranslator& t = *dm->Translator;
    DIOption1_1->setText(t.GetString(510));
    DIOption1_2->setText(t.GetString(511));
    TempoAperturaMinimoExtra->EditLabel()->SetCaption(t.GetString(262));
    TempoAperturaMinimoExtra->SetUnitText(t.GetString(250));
    RadioGroupDoppieIniettate->setTitle(t.GetString(513));
    // The choice is saved and set again around SetItems, so a change of language does not change
    // the item shown. Nothing is written to the variable here.
    const int index = RadioGroupDoppieIniettate->ItemIndex();
    RadioGroupDoppieIniettate->SetItems({t.GetString(514), t.GetString(515)});
    RadioGroupDoppieIniettate->SetItemIndex(index);
    WireGroup();
}

void TFrameExtraIniettate::ApplySkin()
{
    if (dm && dm->Skin)
        ApplyControlSkin(this, *dm->Skin, srAllControls);
}
