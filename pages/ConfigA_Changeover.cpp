// The changeover page: direction, rpm threshold, reducer temperature, delay,
// the engine-temperature condition, start and stop, the variator wire.
#include "pages/ConfigA.h"

#include "controls/ValueEditEx.h"
#include "controls/ZorCheckBox.h"
#include "controls/ZorComboBox.h"
#include "controls/ZorGroupBox.h"
#include "datamodule/iodata.h"
#include "ecu/ZorNumber.h"
#include "pages/PageColumn.h"
#include "platform/UserPrompt.h"
#include "program/Translator.h"

#include <QLabel>

namespace {
// TMotorePerCambio at this value switches the engine-temperature condition off.
constexpr double EngineConditionOff = -40;
} // namespace

// Each row that names a variable is bound to it through the column. CheckBoxTMotore is given none,
// so nothing here keeps it in step with the unit: TabCambioShow derives its state from
// TMotorePerCambio and CheckBoxTMotoreClick writes the variable back.
void TFrameConfigA::BuildChangeoverPage()
{
    QWidget* area = PageArea(TabCambio, "ScrollBoxCambio");
    GroupBoxCambio = PageGroup(area, "GroupBoxCambio", QString(), 10, 6, 480, 300);
    TPageColumn column(dm, GroupBoxCambio, 12, 250, 22, &boundVariables);
    column.RowWidth = 450;
    Cambio = column.Combo("Cambio", "TipoCambio", QStringLiteral("Cambio"),
                          {QStringLiteral("In accelerazione"), QStringLiteral("In decelerazione")}, 180);
    SogliaGiri = column.Edit("SogliaGiri", "GiriPerCambio", QStringLiteral("Soglia giri per il cambio"),
                             QStringLiteral("rpm"));
    TempRidCambio = column.Edit("TempRidCambio", "TemperaturaRiduttorePerCambio",
                                QStringLiteral("Temperatura riduttore per il cambio"), QStringLiteral("°C"));
    RitardoPassaggio = column.Edit("RitardoPassaggio", "RitardoPassaggioBenzGas",
                                   QStringLiteral("Ritardo passaggio benzina-gas"), QStringLiteral("s"));
    column.Gap(6);
    CheckBoxTMotore = column.Check("CheckBoxTMotore", nullptr, 0, QStringLiteral("Usa T. motore per cambio"));
    TempMotoreCambio = column.Edit("TempMotoreCambio", "TMotorePerCambio",
                                   QStringLiteral("Temperatura motore per il cambio"), QStringLiteral("°C"));
    TempMotoreCambio->hide();
    ZorCheckBoxStartStopFunction = column.Check("ZorCheckBoxStartStopFunction", "StartStopFunction", 0x4000,
                                                QStringLiteral("Start && Stop"));
    CheckBoxEV2xVariatore = column.Check("CheckBoxEV2xVariatore", "EV2xVariatore", 0x8000,
                                         QStringLiteral("EV2 con filo dedicato per variatore d'anticipo"));
    LabelNotaCambio = new QLabel(area);
    LabelNotaCambio->setObjectName(QStringLiteral("LabelNotaCambio"));
    LabelNotaCambio->setWordWrap(true);
    LabelNotaCambio->setGeometry(510, 14, 330, 120);
    LabelNotaCambio->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // A click or Space is the installer's: the box takes no focus from the
    // mouse, so only the page's own change (updatingTmotore) is not.
    CheckBoxTMotore->OnClick = [this](QObject*) { CheckBoxTMotoreClick(!updatingTmotore); };
    // The visibility test keeps the message away when the box is switched on while another tab is
    // in front, since a widget on a hidden page is not visible in Qt.
    ZorCheckBoxStartStopFunction->OnClick = [this](QObject*) {
        if (ZorCheckBoxStartStopFunction->isVisible() && ZorCheckBoxStartStopFunction->isChecked())
            ShowMessage(dm && dm->Translator ? dm->Translator->GetString(608) : QString(), ApplicationTitle(),
                        MB_OK | MB_ICONWARNING);
    };
}

// Derives the box and its edit from the variable, so it has to run whenever the page is shown or
// the value may have changed. A value above 0 means the condition is on: 35 ticks the box and
// shows the edit, while EngineConditionOff, and 0 as well, clear it. Without the variable, or with
// a Tag other than 1, the box is hidden.
void TFrameConfigA::TabCambioShow()
{
    ZorCheckBoxStartStopFunction->setVisible(true);
    TZorNumber* engineTemp = dm ? dm->Number(u"TMotorePerCambio") : nullptr;
    const bool present = engineTemp && engineTemp->Tag == 1;
    const bool positive = engineTemp && engineTemp->GetValue() > 0;
    TempMotoreCambio->setVisible(present && positive);
    CheckBoxTMotore->setVisible(present);
    if (CheckBoxTMotore->isChecked() != positive) {
        // Not the user's change: the click handler runs without the focus.
        updatingTmotore = true;
        // The flag must enclose this call. Clearing the box for a value of 0 would otherwise count
        // as the user's click, remember 0 as the temperature and write -40 to the variable.
        CheckBoxTMotore->setChecked(positive);
        updatingTmotore = false;
    }
}

// Switches the condition by swapping the variable between a remembered temperature and the off
// value. With 35 set, clearing the box stores 35 in the data module and writes -40; ticking it
// again writes 35 back.
void TFrameConfigA::CheckBoxTMotoreClick(bool byUser)
{
    TZorNumber* engineTemp = dm ? dm->Number(u"TMotorePerCambio") : nullptr;
    if (!engineTemp)
        return;
    if (CheckBoxTMotore->isChecked()) {
        TempMotoreCambio->show();
        // A tick made by the page reflects a value the variable already holds, so only the user's
        // tick writes one.
        if (byUser && !updatingTmotore)
            engineTemp->SetUserValue(dm->SavedChangeoverEngineTemp);
        return;
    }
    TempMotoreCambio->hide();
    // The page itself switching the box off keeps the remembered temperature.
    if (updatingTmotore)
        return;
    // Must be read before the off value replaces it, or -40 would be what the next tick restores.
    // It is kept as a whole number.
    dm->SavedChangeoverEngineTemp = engineTemp->GetIntValue();
    // The limits are lifted for this single write, so that -40 gets through even where it lies
    // below the permitted range, and they apply again to whatever is entered afterwards.
    engineTemp->DisableLimits = true;
    engineTemp->SetUserValue(EngineConditionOff);
    engineTemp->DisableLimits = false;
}
