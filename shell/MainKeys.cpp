// Function keys and the form's key preview, the offline simulation of an ECU
// family, the reset of the ECU, the recording menu, the status-bar texts and
// the wireless signal bar.
#include "shell/Main.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMutexLocker>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>

#include "controls/ButtonImage.h"
#include "controls/FocusKeeper.h"
#include "controls/FocusMark.h"
#include "controls/MenuPicture.h"
#include "controls/PageControl.h"
#include "controls/PageRoom.h"
#include "controls/PageSet.h"
#include "controls/ZorRadioGroup.h"
#include "datamodule/iodata.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "ecu/Zorwisp.h"
#include "livedata/ConnectPanel.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "program/ProgramGlobals.h"
#include "program/ZorSkin.h"
#include "shell/Deny.h"
#include "shell/MainControls.h"
#include "shell/PageSetCalls.h"

namespace {
// The form's key preview: Esc and the space bar (left to a focused control
// that acts on it, and to a menu), the shortcuts that a text field keeps for
// itself, and Enter on a focused button.
class TKeyPreview : public QObject {
public:
    explicit TKeyPreview(TFormMain* form)
        : QObject(form)
        , form(form)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Enter presses the focused button in every window, as the picture
        // buttons take it; one out of view is shown first (where the focus
        // lands).
        if (auto* button = qobject_cast<QPushButton*>(watched); button && event->type() == QEvent::KeyPress
            && FocusedControlShown(button) && PressButtonOnEnter(button, static_cast<QKeyEvent*>(event)))
            return true;
        if (!widget || widget->window() != form)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // Copy and select-all stay with a text field that has the focus:
            // copying text never connects to a car. Ctrl+S, which no field
            // uses, stops a recording there as Ctrl+R starts it.
            auto* key = static_cast<QKeyEvent*>(event);
            const QKeyCombination combination = key->keyCombination();
            if (combination.keyboardModifiers() == Qt::ControlModifier
                && (combination.key() == Qt::Key_C || combination.key() == Qt::Key_A)
                && TFormMain::TextFieldFocused(false)) {
                key->accept();
                return false;
            }
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys typed into a menu or its bar are the menu's, as on the dashboard.
        if ((key->modifiers() & ~Qt::KeypadModifier) || IsMenuKey(watched, *key))
            return false;
        if (key->key() == Qt::Key_Escape || (key->key() == Qt::Key_Space && !TFormMain::SpaceActsOnFocus()))
            return form->FormKeyPress(key->key() == Qt::Key_Escape ? 27 : 32);
        return false;
    }

private:
    TFormMain* form;
};

int UserValue(TSerialDataModule& dm, const char16_t* name)
{
    TZorNumber* n = dm.Number(name);
    return n ? n->GetIntValue() : 0;
}

constexpr double ShortCylindersEcu[] = {3, 4};
constexpr double ShortCylindersUser[] = {0, 1};
constexpr double LongCylindersEcu[] = {3, 4, 5, 6, 8};
constexpr double LongCylindersUser[] = {0, 1, 2, 3, 4};
}

bool TFormMain::TextFieldFocused(bool listsToo)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return false;
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus)
        || qobject_cast<QAbstractSpinBox*>(focus))
        return true;
    if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->isEditable())
        return true;
    return listsToo && (qobject_cast<QAbstractItemView*>(focus) || qobject_cast<QComboBox*>(focus));
}

bool TFormMain::SpaceActsOnFocus()
{
    // A tab row keeps the space bar: the focus lands there when the program
    // changes the page, and a key meant for a control switches no fuel.
    QWidget* focus = QApplication::focusWidget();
    return TextFieldFocused(true) || qobject_cast<QAbstractButton*>(focus) || qobject_cast<TZorRadioGroup*>(focus)
        || qobject_cast<QTabBar*>(focus);
}

void TFormMain::ConnectCommands()
{
    keyPreview = new TKeyPreview(this);
    qApp->installEventFilter(keyPreview);
    // A control the program takes away leaves the focus where a key writes nothing.
    SetFocusRefuge(this, [this] { return FocusRefuge(); });
    for (QAction* action : FunctionKeysActionList)
        connect(action, &QAction::triggered, this, [this, action] { ActionFunctionKeysExecute(action); });
    for (QAction* item : {MenuZORTERNB, MenuQuillonA, MenuQuillonB})
        connect(item, &QAction::triggered, this, [this, item] { MenuZORTERNBClick(item); });
    connect(MenuConfiguraConnessione, &QAction::triggered, this, [this] { MenuConfiguraConnessioneClick(); });
    connect(MenuStartAcquisizione, &QAction::triggered, this, [this] { MenuStartAcquisizioneClick(MenuStartAcquisizione); });
    connect(MenuStopAcquisizione, &QAction::triggered, this, [this] { MenuStopAcquisizioneClick(MenuStopAcquisizione); });
    connect(MenuGrafico, &QAction::triggered, this, [this] { MenuGraficoClick(MenuGrafico); });
    connect(MenuShowExtraInj, &QAction::triggered, this, [this] { MenuShowExtraInjClick(MenuShowExtraInj); });
    connect(MenuAbilitaColoriMappa, &QAction::triggered, this,
            [this] { MenuAbilitaColoriMappaClick(MenuAbilitaColoriMappa); });
    connect(&GuiTimer, &QTimer::timeout, this, [this] { GuiTimerTimer(); });
    GuiTimer.start();
}

// ---- Function keys

void TFormMain::ActionFunctionKeysExecute(QAction* action)
{
    const int tag = action->property("Tag").toInt();
    // A page key is the user's own choice of page: the focus follows into it.
    if (tag >= 1 && tag <= 12) {
        const TUserPageChoice choice;
        SelectConfigPageByKey(FrameConfigA, tag);
        return;
    }
    if (tag == 111 || tag == 112) {
        const TUserPageChoice choice;
        const char* target = "TabMappe";
        if (tag == 111) {
            SelectConfigPage(FrameConfigA, "TabMappaBenzina", false);
        } else {
            const bool sensor = dm.FamilyCode == EcuFamilyBackslash
                || (dm.FamilyCode == EcuFamilyAt && dm.PetrolPressureAvailable());
            if (!sensor) {
                if (FrameConfigA && FrameConfigA->isVisible())
                    ShowNotice(this, NoticeNoSensor, QStringLiteral("No sensor"), 1);
                return;
            }
            target = "TabPressioneBenzina";
        }
        // Each key toggles between its page and the one shown before.
        if (ConfigPageIs(FrameConfigA, target)) {
            SelectConfigPageIndex(FrameConfigA, action->property("HelpContext").toInt());
        } else {
            action->setProperty("HelpContext", std::max(0, ActiveConfigPageIndex(FrameConfigA)));
            SelectConfigPage(FrameConfigA, target, true);
        }
        return;
    }
    if (tag == 300) {
        const int model = SimulatedModel + 1 > 2 ? 0 : SimulatedModel + 1;
        SimulateEcuFamily(model);
    } else if (tag == 51) {
        if (ScopeWindow)
            AddScopeMarker(ScopeWindow);
    } else if (tag == 52) {
        ShowScopeWindow(true);
    }
}

bool TFormMain::FormKeyPress(int key)
{
    if (key == 27) {
        MenuVisualizzaMenuPrincipaleClick(nullptr);
        return true;
    }
    if (key == 32) {
        if (QWidget* active = QApplication::activeWindow())
            if (auto* target = dynamic_cast<MessageTarget*>(active)) {
                SendMessage(target, WM_DATAMODULE_ACTION, 0, 1);
                return true;
            }
    }
    return false;
}

// ---- Offline family simulation

void TFormMain::MenuZORTERNBClick(QAction* item)
{
    SimulateEcuFamily(item->property("Tag").toInt());
}

void TFormMain::SimulateEcuFamily(int model)
{
    if (MenuPicture(MenuAcquisizione) != mpRecording)
        SetMenuPicture(MenuAcqCurrInjBenz, mpNeutral);
    if (dm.IsConnected()) {
        // A connected ECU decides its own family.
        LabelECU->hide();
        SimulatedModel = model;
        return;
    }
    const bool extended = model > 0;
    dm.ExtendedEmulationTables = extended;
    dm.SupportsPetrolInjectorCurrent = extended;
    for (const char16_t* name : EmulationTableNames)
        if (TZorVector* table = dm.Vector(name))
            table->SetArrayDimension(extended ? 14 : 8);
    if (TZorVector* note = dm.Vector(u"VehicleParameterNote"))
        note->SetArrayDimension(extended ? 24 : 11);
    SimulatedModel = model;
    if (model < 0 || model > 2)
        return;

    TZorNumber* cylinders = dm.Number(u"NumeroCilindri");
    const bool eight = model == 1;
    if (cylinders) {
        if (eight)
            cylinders->SetConversionTable(LongCylindersEcu, LongCylindersUser, 5);
        else
            cylinders->SetConversionTable(ShortCylindersEcu, ShortCylindersUser, 2);
    }
    const bool flags = model > 0;
    dm.SupportsPerCylinderPacket = flags;
    dm.SupportsPhonicWheel = flags;
    dm.SupportsRpmEdgeSelect = flags;
    dm.SupportsSameCylinderPetrolTime = flags;
    dm.SetGasSequenceLength(false, eight ? 8 : 4);
    if (cylinders)
        cylinders->SetIntValue(eight ? 4 : 1);
    dm.SetSubFamily(model == 0 ? 0 : model == 1 ? 2 : 3);
    dm.SetEcuFamily(model == 0 ? EcuFamilyAt : EcuFamilyBackslash);
    if (model == 0) {
        LabelECU->hide();
    } else {
        LabelECU->setText(model == 1 ? QStringLiteral("ECU: QuillonA") : QStringLiteral("ECU: QuillonB"));
        LabelECU->adjustSize();
        LabelECU->show();
    }
    if (FrameConfigA) {
        FrameConfigA->SetEcuFamily(dm.FamilyCode);
        if (model == 0)
            if (auto* pages = Control<QTabWidget>(FrameConfigA, "PageConfig"))
                if (QWidget* current = Control(FrameConfigA, "TabAcquisizioneCorrente"))
                    pages->setTabVisible(pages->indexOf(current), false);
        ConfigCylindersChanged(FrameConfigA);
    }
    MenuZORTERNB->setChecked(model == 0);
    MenuQuillonA->setChecked(model == 1);
    MenuQuillonB->setChecked(model == 2);
}

QString TFormMain::EcuModelText(int family) const
{
    if (family == EcuFamilyBackslash)
        return dm.SubFamily == 3 || dm.SubFamily == 4 ? QStringLiteral("QuillonB") : QStringLiteral("QuillonA");
    return QStringLiteral("FW:") + QStringLiteral("Type B");
}

QString TFormMain::EcuHardwareText() const
{
    return dm.FamilyCode == EcuFamilyAt ? QStringLiteral("; HW:") + QStringLiteral("TernB") : QString();
}

// ---- Status-bar texts

void TFormMain::ShowDataPanelText()
{
    auto* panel = Control<QLabel>(RealTimeFrame, "PanelData");
    if (!panel)
        return;
    const QString& name = dm.EngineName;
    if ((dm.FamilyCode == EcuFamilyAt || dm.FamilyCode == EcuFamilyBackslash) && !name.isEmpty()) {
        panel->setToolTip(name);
        const int limit = std::max(panel->width() / 8, 12);
        if (name.size() < limit) {
            panel->setText(name + QStringLiteral("    "));
            panel->setToolTipDuration(0);
            panel->setProperty("ShowHint", false);
        } else {
            panel->setText(name.left(limit) + QStringLiteral("...   "));
            panel->setProperty("ShowHint", true);
        }
        return;
    }
    panel->setText(QLocale().toString(QDate::currentDate(), QLocale::LongFormat) + QStringLiteral("    "));
}

QString TFormMain::FirmwarePanelText() const
{
    return StatusTexts[3] + QLatin1Char(' ') + (dm.IsConnected() ? dm.FirmwareText : QStringLiteral("0.0"));
}

void TFormMain::ShowConfigurationText(const QString& text)
{
    auto* panel = Control<QLabel>(RealTimeFrame, "PanelConfigurazione");
    if (!panel)
        return;
    panel->setToolTip(text);
    const int limit = panel->width() / 8;
    if (text.size() < limit) {
        panel->setText(QLatin1Char(' ') + text);
        panel->setProperty("ShowHint", false);
    } else {
        panel->setText(QLatin1Char(' ') + text.left(limit) + QStringLiteral("...   "));
        panel->setProperty("ShowHint", true);
    }
}

// ---- Recording

void TFormMain::MenuStartAcquisizioneClick(QObject*)
{
    if (!dm.IsConnected())
        return;
    // The handler itself: the action is enabled only once a recording ran.
    // A start cancelled at the unsaved recording's question records nothing.
    dm.ActionStartAcquisizione.Run(true);
    ShowRecordingState();
}

void TFormMain::MenuStopAcquisizioneClick(QObject* sender)
{
    MenuGrafico->setEnabled(true);
    // Only a running recording is ended and asked for. Asked for by the
    // chart window (no sender): no question where to save.
    if (dm.Recording)
        dm.ActionStopAcquisizione.Run(sender != nullptr);
    SetMenuPicture(MenuAcquisizione, mpNeutral);
    ShowRecordingState();
}

void TFormMain::ShowRecordingState()
{
    const bool recording = dm.Recording;
    MenuStopAcquisizione->setEnabled(recording);
    MenuStartAcquisizione->setEnabled(!recording && dm.IsConnected());
    // Picture 2 tells of the current acquisition; 1 of a recording.
    if (recording)
        SetMenuPicture(MenuAcquisizione, mpRecording);
    else if (MenuPicture(MenuAcquisizione) == mpRecording)
        SetMenuPicture(MenuAcquisizione, mpNeutral);
}

// ---- Reset of the ECU

void TFormMain::BtnResetClick(QObject*)
{
    if (Busy)
        return;
    dm.PollExtraPackets = false;
    StopConfigAcquisitionTimer(FrameConfigA);
    // No is the default: Enter keeps the unit's configuration.
    if (ShowMessage(TranslatorText(dm.Translator, 338), windowTitle(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    ResetInProgress = true;
    if (dm.IsConnected()) {
        if (TZorNumber* init = dm.Number(u"EcuInit"))
            init->SetIntValue(1);
        dm.Disconnect(false);
        Pause(1000);
        ConnectAndInitialise();
    } else {
        TBusyScope busy(Busy);
        const int clientCode = BrandLibraryEntryPoints._GetPersClientCode
            ? BrandLibraryEntryPoints._GetPersClientCode(dm.BrandIndex) : 0;
        int injector = UserValue(dm, u"TipoIniettoreSoftware");
        if (injector < 0 || injector >= int(dm.InjectorList.size()))
            injector = 0;
        const int resource = BasesetF01 ? BasesetF01(UserValue(dm, u"TipoCarburante"), injector, clientCode) : 0;
        dm.LoadConfiguration(QString(), resource);
        dm.ClearVehicle();
        ShowVehicleText();
        ConfigCylindersChanged(FrameConfigA);
        ShowDataPanelText();
    }
    ResetInProgress = false;
    BtnConfigClick(nullptr);
    if (BtnConfig->isVisible())
        BtnConfig->setFocus();
}

// ---- Wireless

void TFormMain::MenuConfiguraConnessioneClick()
{
    if (TEcuProtocol* protocol = dm.ZorConnection.Protocol(); protocol && protocol->HasWirelessSetup())
        protocol->ShowWirelessSetup();
}

void TFormMain::GuiTimerTimer()
{
    static int ticks = 0;
    if (++ticks > 20)
        ticks = 0;
    if (ticks != 20)
        return;
    auto* panel = Control<QLabel>(RealTimeFrame, "PanelConnect");
    if (!panel)
        return;
    panel->setProperty("ShowHint", false);
    // Not inside a long operation: its progress lets the timer run between
    // two of its transfers, on the thread that holds the link lock.
    if (Busy || dm.UnitBusy())
        return;
    TEcuProtocol* protocol = dm.ZorConnection.Protocol();
    TZorPortObject* port = protocol ? protocol->GetPort() : nullptr;
    auto* connectPanel = qobject_cast<TConnectPanel*>(panel);
    if (!port || !TZorWisp::IsWisp(*port) || !TZorWisp::IsOpen(*port)) {
        // No adapter open: the panel's next picture has no bar.
        if (connectPanel)
            connectPanel->SetSignalBar(0, QColor::fromRgb(SkinWhite), QColor::fromRgb(SkinMain));
        return;
    }
    int signal = -94;
    int length = 0;
    {
        QMutexLocker guard(&dm.ZorConnection.Lock());
        TZorWisp::ReadSignalStrength(*port, &signal, 1);
        length = (signal + 94) * panel->width() / 50;
    }
    SignalBarLength = std::clamp(length, 0, std::max(0, panel->width() - 10));
    SignalLevel = signal;
    SignalShown = true;
    if (dm.Skin) {
        SkinWhite = ToQColor(dm.Skin->WhiteColor).rgb();
        SkinMain = ToQColor(dm.Skin->MainColor).rgb();
    }
    if (connectPanel)
        connectPanel->SetSignalBar(SignalBarLength, QColor::fromRgb(SkinWhite), QColor::fromRgb(SkinMain));
    panel->setToolTip(TranslatorText(dm.Translator, 478) + QStringLiteral(" = ") + QString::number(signal + 94));
    panel->setProperty("ShowHint", true);
}
