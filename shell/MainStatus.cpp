// The data module's status codes in the main window: the status bar and
// labels of the live-data frame, the menus, the taskbar, the map working
// points and the diagnosis set's injector letters. Every page set also gets
// each code through its own StatusChanged.
#include "shell/Main.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractSlider>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>

#include "controls/MenuPicture.h"
#include "controls/PageSet.h"
#include "controls/ZorGrid.h"
#include "datamodule/iodata.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "program/ZorSkin.h"
#include "shell/ApplicationTaskbar.h"
#include "shell/MainControls.h"
#include "shell/PageSetCalls.h"

namespace {
// A number the data module doesn't have reads as 0, so callers treat a missing setting like one
// that is switched off.
int UserValue(TSerialDataModule& dm, const char16_t* name)
{
    TZorNumber* n = dm.Number(name);
    return n ? n->GetIntValue() : 0;
}

// Takes a null control, so the result of a lookup by name can be passed straight in; a page set
// without that control is simply left alone.
void SetShown(QWidget* control, bool shown)
{
    if (control)
        control->setVisible(shown);
}

void SetText(QLabel* label, const QString& text)
{
    if (label)
        label->setText(text);
}

// Works on a copy of the control's palette and sets it back, so the other colour roles stay as
// they are. WindowText is the role a label draws its text with.
void SetFontColour(QWidget* control, const QColor& colour)
{
    if (!control)
        return;
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, colour);
    control->setPalette(palette);
}

// update() only queues a paint event, so several status codes in a row end in one painting. Names
// that aren't found are skipped.
void Repaint(QWidget* owner, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (QWidget* w = Control(owner, name))
            w->update();
}

// For these two families the status method shows the second injector pair whatever value dsBanks
// carries, and the third and fourth pairs on dsFamily; the others show the second pair by value
// and never the higher ones.
bool FamilyOfOwn(int family)
{
    return family == EcuFamilyAt || family == EcuFamilyBackslash;
}

// The diagnostic connection to the vehicle is off or the link is down: the
// OBD page lists no present code, and the next report lists them all again.
void ForgetPresentObdCodes(TSerialDataModule& dm, TPageSet* config)
{
    dm.LastReportedValues.ObdErrors.fill(-1);
    dm.LastReportedValues.ObdPermanentErrors.fill(-1);
    ShowObdErrorList(config, 0);
}
}

// The injector bits of the low byte as letters ("A " for bit 0) or, with
// digits, as cylinder numbers ("1 " for bit 0).
QString InjectorBitsText(unsigned bits, bool digits)
{
    // Bits 0x05 give "A C ", or "1 3 " with digits. The blank after the last entry stays, and 0
    // gives an empty text.
    QString text;
    for (int i = 0; i < 8; ++i)
        if ((bits >> i) & 1u) {
            text += QChar(digits ? u'1' + i : u'A' + i);
            text += QLatin1Char(' ');
        }
    return text;
}

// The row follows the unit's setting, not a measured value. Any probe other than 1 counts as the
// second.
void TFormMain::ShowLambdaRow(int probe)
{
    if (probe == 1)
        SetShown(Control(RealTimeFrame, "Lambda1"), UserValue(dm, u"SondaLambda1") != 0);
    else
        SetShown(Control(RealTimeFrame, "Lambda2"), UserValue(dm, u"SondaLambda2") != 0);
}

// Text 230 when the number is not 0, text 229 when it is 0 or missing. Both dsEngineTempSensor and
// ApplyLanguage call this, the latter after the page set has written its own texts.
void TFormMain::ShowTempCorrectionCaption()
{
    if (auto* label = Control<QLabel>(FrameConfigA, "LabelCorrezioniTempRid"))
        label->setText(TranslatorText(dm.Translator, UserValue(dm, u"UtilizzaSensoreTempMotore") != 0 ? 230 : 229));
}

// The engine name is shown as the data module holds it, without translation, so ApplyLanguage has
// to put it back after the page set's own texts.
void TFormMain::ShowVehicleText()
{
    if (auto* engine = Control<QLabel>(FrameConfigA, "StaticTextParametriVeicolo"))
        engine->setText(dm.EngineName);
}

// lParam carries the status code and wParam its value, read as a signed number. The switch updates
// the windows, then the same code goes to each page set that exists. Several codes ignore the
// value and read the data module's number again, so that number must be up to date before the
// message arrives.
LRESULT TFormMain::WMDataModuleStatus(WPARAM wParam, LPARAM lParam)
{
    const int code = int(lParam);
    const int value = int(intptr_t(wParam));
    // While the window closes, the end of the link changes nothing here and isn't passed to the
    // page sets either; other codes still are.
    if (code == 0 && Closing)
        return 0;
    QWidget* frame = RealTimeFrame;
    TZorSkin* skin = dm.Skin.get();
    const bool own = FamilyOfOwn(dm.FamilyCode);

    switch (code) {
    case 0: {
        EndLiveWindows();
        // The daCurrentMenus action shows these items again when the unit supports them. It leaves
        // N3 and MenuAcqCurrInjBenz untouched while CurrentAcquisitionActive is true, which is why
        // that flag is cleared along with them.
        for (QAction* item : {N3, MenuAcqCurrInjBenz, MenuCheckCurrInjBenz})
            item->setVisible(false);
        // An acquisition started from the menu ends with the link: the next
        // connection offers the menu item again.
        CurrentAcquisitionActive = false;
        // Only the picture of a current acquisition is taken back; mpRecording stays, as it
        // belongs to a recording.
        if (MenuPicture(MenuAcquisizione) == mpCurrent)
            SetMenuPicture(MenuAcquisizione, mpNeutral);
        dm.LastReportedValues.ExtraInjection = -1;
        // A link the unit lost leaves no reading shown as live, as a
        // disconnect does.
        if (!dm.IsConnected())
            dm.ClearLiveValues();
        ForgetPresentObdCodes(dm, FrameConfigA);
        // Slot 5 is also what ApplyLanguage picks without a link, so changing the language
        // rebuilds the same state in new words.
        SetText(Control<QLabel>(frame, "PanelConnect"), StatusTexts[5]);
        // Without a skin the panel keeps its colour. Code 1 returns it to the main window's own
        // text colour.
        if (skin)
            SetFontColour(Control(frame, "PanelConnect"), ToQColor(skin->MainColor));
        SetText(Control<QLabel>(frame, "PanelFirmware"), StatusTexts[3] + QStringLiteral(" 0.0"));
        // Cutoff comes back with dsCutoff, PressioneBenzina with code 1 or dsPetrolPressureSensor
        // if the setting asks for it.
        for (const char* name : {"PressioneBenzina", "Cutoff", "GasErrors"})
            SetShown(Control(frame, name), false);
        for (const char* name : {"PanelQ", "PanelQBenz"})
            SetShown(Control(FrameConfigA, name), false);
        // The three combo boxes are shown only together with the grid; without it they are left as
        // they are.
        if (QWidget* grid = Control(FrameConfigA, "GridSequenza")) {
            grid->show();
            for (const char* name : {"ComboBoxExStaccaInj", "ComboBoxBank", "ComboBoxInjGas"})
                SetShown(Control(FrameConfigA, name), true);
        }
        if (auto* pages = Control<QTabWidget>(DiagnosisPageSet, "PageControlDiagnosi"))
            if (QWidget* first = Control(pages, "TabSheetDiagnosi"))
                pages->setCurrentWidget(first);
        ShowDataPanelText();
        // The menu items mirror code 1: connecting and working offline are offered only without a
        // link, disconnecting only with one.
        MenuConnect->setEnabled(true);
        MenuDisconnect->setEnabled(false);
        if (TaskBar)
            TaskBar->SetState(tbNoProgress);
        MenuEcuOffline->setEnabled(true);
        // Stays 0 unless the family below sets it to 1 or 2.
        SimulatedModel = 0;
        if (dm.FamilyCode == EcuFamilyBackslash) {
            // Sub-families 3 and 4 give model 2, the others model 1. This family keeps its feature
            // flags, while the other branch clears four of them.
            const bool b = dm.SubFamily == 3 || dm.SubFamily == 4;
            LabelECU->setText(QStringLiteral("ECU: ") + (b ? QStringLiteral("QuillonB") : QStringLiteral("QuillonA")));
            LabelECU->adjustSize();
            LabelECU->show();
            SimulatedModel = b ? 2 : 1;
        } else {
            // With this flag off, dsExtraInjection no longer moves the working points.
            dm.SupportsPerCylinderPacket = false;
            dm.SupportsPhonicWheel = false;
            dm.SupportsRpmEdgeSelect = false;
            dm.SupportsSameCylinderPetrolTime = false;
        }
        break;
    }
    case 1: {
        SetText(Control<QLabel>(frame, "PanelConnect"),
                QStringLiteral("(") + EcuModelText(dm.FamilyCode) + EcuHardwareText() + QStringLiteral(")"));
        SetFontColour(Control(frame, "PanelConnect"), palette().color(QPalette::WindowText));
        SetText(Control<QLabel>(frame, "PanelFirmware"), StatusTexts[3] + QLatin1Char(' ') + dm.FirmwareText);
        ShowDataPanelText();
        SetShown(Control(frame, "PressioneBenzina"), UserValue(dm, u"SensorePressioneBenzina") != 0);
        MenuConnect->setEnabled(false);
        MenuDisconnect->setEnabled(true);
        LabelECU->hide();
        MenuEcuOffline->setEnabled(false);
        // The first dsLivePacket turns this into tbIndeterminate; the end of a long operation does
        // the same while the link is up.
        if (TaskBar)
            TaskBar->SetState(tbNormal);
        break;
    }
    case dsConfigurationName:
        // The same composition as in ApplyLanguage and at the end of a long operation, which
        // replaces this text while it runs.
        ShowConfigurationText(StatusTexts[2] + QLatin1Char(' ') + dm.ConfigurationName);
        ShowDataPanelText();
        break;
    case dsFuelType:
        // 0 or a missing number gives slot 1, anything else slot 0. Two other places choose the
        // same way and must stay in step: ApplyLanguage and the end of a long operation.
        SetText(Control<QLabel>(frame, "PanelCarburante"),
                UserValue(dm, u"TipoCarburante") == 0 ? StatusTexts[1] : StatusTexts[0]);
        break;
    case dsBanks: {
        const bool shown = own || value != 0;
        SetShown(Control(frame, "TInjGas2"), shown);
        SetShown(Control(frame, "TInjBenz2"), shown);
        Repaint(frame, {"PanelTempi", "PanelTempi8Cil", "PanelGiri"});
        break;
    }
    case dsCutoff:
        SetShown(Control(frame, "Cutoff"), value != 0);
        Repaint(frame, {"PanelBenzina"});
        break;
    case dsAdaptivity:
        Repaint(frame, {"PanelTempi"});
        break;
    case dsFuel: {
        // The first flag that is set chooses the colour of the working point.
        if (!skin)
            break;
        // Value 0x41 gives red because 0x40 is tested first, 0x21 gives orange and 0x01 blue. With
        // none of the three flags the red set here stays.
        TColor colour = skin->RedColor;
        if (value & 0x40)
            colour = skin->RedColor;
        else if (value & 0x20)
            colour = skin->OrangeColor;
        else if (value & 0x01)
            colour = skin->BlueColor;
        for (const char* name : {"MappaGas", "MappaEmissioni", "MappaBenzina"})
            if (auto* grid = Control<TZorGrid>(FrameConfigA, name); grid && grid->WorkingPoint())
                grid->WorkingPoint()->SetColorProperty(1, colour);
        break;
    }
    case dsGasInjectorDiagnosis: {
        auto* gas = Control<QLabel>(DiagnosisPageSet, "LabelIniettoriGas");
        SetText(gas, InjectorBitsText(unsigned(value) & 0xFF, false));
        SetShown(gas, value != 0);
        SetShown(Control(DiagnosisPageSet, "BevelGas"), value != 0);
        auto* petrol = Control<QLabel>(DiagnosisPageSet, "LabelIniettoriBenzina");
        // The heading is shared by the gas and petrol letters and stays while either is shown.
        // isHidden() is asked rather than isVisible(), which is also false when merely the page
        // around the label is out of view.
        SetShown(Control(DiagnosisPageSet, "LabelIniettori"),
                 value != 0 || (petrol && !petrol->isHidden()));
        break;
    }
    case dsPetrolInjectorDiagnosis: {
        auto* petrol = Control<QLabel>(DiagnosisPageSet, "LabelIniettoriBenzina");
        // Without the petrol label the heading is left alone too; the page sets still get the
        // code.
        if (!petrol)
            break;
        TZorVector* sequence = dm.Vector(u"SequenzaGas");
        // Cylinder numbers when SequenzaGas has data, letters otherwise: value 0x06 reads "2 3 "
        // or "B C ". The gas label always uses letters.
        petrol->setText(InjectorBitsText(unsigned(value) & 0xFF, sequence && sequence->DataAvailable()));
        petrol->setVisible(value != 0);
        SetShown(Control(DiagnosisPageSet, "BevelBenzina"), value != 0);
        auto* gas = Control<QLabel>(DiagnosisPageSet, "LabelIniettoriGas");
        SetShown(Control(DiagnosisPageSet, "LabelIniettori"), value != 0 || (gas && !gas->isHidden()));
        break;
    }
    case dsPetrolPressureSensor:
        SetShown(Control(frame, "PressioneBenzina"), UserValue(dm, u"SensorePressioneBenzina") != 0);
        break;
    case dsLivePacket:
        if (TaskBar)
            TaskBar->SetState(tbIndeterminate);
        break;
    case dsFamily: {
        QWidget* third = Control(frame, "TInjGas3");
        SetShown(third, own);
        for (const char* name : {"TInjGas4", "TInjBenz3", "TInjBenz4"})
            SetShown(Control(frame, name), own);
        break;
    }
    case dsLambdaProbe:
        ShowLambdaRow(value);
        break;
    case dsObdErrorCount: {
        QWidget* errors = Control(frame, "OBDErrors");
        SetShown(errors, value != 0);
        // Only when no error is present is the count of deleted ones read afresh, and their label
        // shown if it is above 0. With errors present that label isn't touched here;
        // dsObdDeletedErrors hides it.
        if (value == 0) {
            TZorNumber* deleted = dm.Number(u"OBDErrorsDeletedCount");
            if (deleted)
                deleted->Refresh();
            SetShown(Control(frame, "OBDErrorsDeleted"), deleted && deleted->GetIntValue() > 0);
        }
        break;
    }
    case dsEngineTempSensor:
        ShowTempCorrectionCaption();
        break;
    case dsExtraInjection: {
        const bool present = value != 0;
        auto* check = Control<QAbstractButton>(FrameConfigA, "CheckBoxMappaExtraInj");
        // The working points are used only if the map is supported and its check box exists and is
        // unchecked. In every other case the two shapes take turns: one for extra injection, one
        // for none.
        if (!(dm.SupportsExtraInjectionMap && check && !check->isChecked())) {
            SetShown(Control(FrameConfigA, "ShapeMappaGas"), !present);
            SetShown(Control(FrameConfigA, "ShapeMappaGasDoppieIniettate"), present);
            break;
        }
        SetShown(Control(FrameConfigA, "ShapeMappaGas"), false);
        SetShown(Control(FrameConfigA, "ShapeMappaGasDoppieIniettate"), false);
        if (dm.SupportsPerCylinderPacket) {
            // The toggle flips with each such message, so during extra injection the points
            // alternate between two readings. With quantities, the gas point goes from TinjGas2 to
            // TinjBenz2 and back, the petrol point from TinjGas to TinjGas2. Without extra
            // injection the toggle still flips but has no effect.
            const bool extra = present && ExtraPointToggle;
            const char16_t* gas;
            const char16_t* petrol;
            if (dm.ExtraInjectionAsQuantity) {
                gas = extra ? u"TinjBenz2" : u"TinjGas2";
                petrol = extra ? u"TinjGas2" : u"TinjGas";
            } else {
                // Without quantities both maps follow the same packet variable.
                gas = petrol = extra ? u"Packet3_TempoExtraInjBenz" : u"Packet3_TinjBenz";
            }
            const std::pair<const char*, const char16_t*> points[] = {{"MappaGas", gas}, {"MappaBenzina", petrol}};
            for (const auto& [name, variable] : points)
                if (auto* grid = Control<TZorGrid>(FrameConfigA, name); grid && grid->WorkingPoint())
                    grid->WorkingPoint()->SetVerticalPosition(dm.Packet(variable));
            ExtraPointToggle = !ExtraPointToggle;
        }
        break;
    }
    case dsObdOff:
        ForgetPresentObdCodes(dm, FrameConfigA);
        break;
    case dsObdErrorNumbers:
        ShowObdErrorList(FrameConfigA, value);
        break;
    case dsObdDeletedErrors: {
        ShowDeletedObdErrorList(FrameConfigA);
        QWidget* errors = Control(frame, "OBDErrors");
        // Present errors take precedence: while their label is shown, the one for deleted errors
        // stays hidden whatever the count.
        if (errors && !errors->isHidden())
            SetShown(Control(frame, "OBDErrorsDeleted"), false);
        else
            SetShown(Control(frame, "OBDErrorsDeleted"), value != 0);
        break;
    }
    case dsEmulationSlider: {
        // A slider emits valueChanged when its position really changes, so a slot connected to it
        // also runs for a value that came from the unit.
        const int position = UserValue(dm, u"SliderEmulazione");
        if (auto* slider = Control<QAbstractSlider>(FrameConfigA, "SliderEmuCurrent"))
            slider->setValue(position);
        // The position may be displayed by a label or an edit field; a control of another kind is
        // left alone.
        if (QWidget* shown = Control(FrameConfigA, "ValueSliderEmuCurrent")) {
            if (auto* label = qobject_cast<QLabel*>(shown))
                label->setText(QString::number(position));
            else if (auto* edit = qobject_cast<QLineEdit*>(shown))
                edit->setText(QString::number(position));
        }
        break;
    }
    // Leaves the switch only, not the method, so codes without a case here still reach the page
    // sets.
    default:
        break;
    }

    // The page sets take the codes that concern their own pages.
    for (TPageSet* set : {RealTimeFrame, FrameConfigA, DiagnosisPageSet})
        if (set)
            set->StatusChanged(code);
    return 0;
}
