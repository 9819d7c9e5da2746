// The Connect and Disconnect commands: the link, the answer to every refused
// result, a serial number for a unit without one, the default configuration
// for a fresh unit or every value of an initialised one, and the family's
// layout of the frames.
#include "shell/Main.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "controls/PageSet.h"
#include "datamodule/SerialNumber.h"
#include "datamodule/iodata.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "platform/Clock.h"
#include "program/ProgramGlobals.h"
#include "program/Translator.h"
#include "shell/Deny.h"
#include "shell/MainControls.h"
#include "shell/PageSetCalls.h"

QString TranslatorText(const TTranslator* translator, int number)
{
    return translator ? translator->GetString(number, 0) : QString();
}

namespace {
// The text and icon of a refused or warned connect result; text 0 when the
// result needs no box.
struct TConnectAnswer {
    int Text;
    int Icon;
    bool Continues;
};

TConnectAnswer AnswerOf(int result)
{
    switch (result) {
    case crConnected: return {0, 0, true};
    case crProgramOlderThanWarning: return {314, MB_ICONWARNING, true};
    case crIdentifyFailed: return {308, MB_ICONERROR, false};
    case crBootModeOrNotReady: return {309, MB_ICONERROR, false};
    case crUnsupportedFamily: return {310, MB_ICONERROR, false};
    case crProgramTooOld: return {313, MB_ICONERROR, false};
    // The connection has shown its own box already.
    default: return {0, 0, false};
    }
}

int UserValue(TSerialDataModule& dm, const char16_t* name)
{
    TZorNumber* n = dm.Number(name);
    return n ? n->GetIntValue() : 0;
}

void Refresh(TSerialDataModule& dm, std::initializer_list<const char16_t*> names)
{
    for (const char16_t* name : names)
        if (TZorSerialData* v = dm.FindVariable(name))
            v->Refresh();
}
}

void TFormMain::BtnConnectClick(QObject*)
{
    ShowNotice(this, NoticeConnection, TranslatorText(dm.Translator, 293), 1);
    if (dm.IsConnected())
        return;
    ConnectAndInitialise();
    if (toolbarMode != ToolbarMenu)
        BtnConfigClick(nullptr);
    if (BtnConfig->isVisible() && BtnConfig->isEnabled())
        BtnConfig->setFocus();
}

void TFormMain::ConnectAndInitialise()
{
    TBusyScope busy(Busy);
    if (!busy)
        return;
    if (auto* box = Control<QAbstractButton>(FrameConfigA, "ZorCheckBoxResetErroriCancellati"))
        box->setChecked(false);
    dm.FreeConfigLoadedVariables();
    dm.NotifyWindow = this;

    const int result = dm.Connect(-1, 7, this, 1);
    const TConnectAnswer answer = AnswerOf(result);
    if (answer.Text)
        ShowMessage(TranslatorText(dm.Translator, answer.Text), windowTitle(), MB_OK | answer.Icon);
    if (!answer.Continues)
        return;

    LabelECU->hide();
    MenuEcuOffline->setEnabled(false);
    Refresh(dm, {u"EcuInit", u"NumeroSeriale"});
    const bool initialise = UserValue(dm, u"EcuInit") == 1;

    if (dm.SerialNumberText == QLatin1String(SerialNumberPlaceholder))
        dm.SetSerialNumber(GenerateSerialNumber(dm.SerialNumberText, initialise ? 0 : 9));

    if (initialise) {
        // The set-up ends with one commit of its own: a commit the pages
        // asked for earlier waits for it.
        dm.CommitRequested = false;
        Refresh(dm, {u"TipoCarburante", u"Firmware", u"FeaturesHardware"});
        TZorNumber* injector = dm.Number(u"TipoIniettoreSoftware");
        if (ResetInProgress)
            Refresh(dm, {u"TipoIniettoreSoftware"});
        else if (injector)
            injector->SetIntValue(0);
        if (ResetInProgress)
            dm.ClearVehicle();
        // An injector the database does not know chooses no default of its own.
        int injectorIndex = injector ? injector->GetIntValue() : 0;
        if (injectorIndex < 0 || injectorIndex >= int(dm.InjectorList.size()))
            injectorIndex = 0;
        const int clientCode = BrandLibraryEntryPoints._GetPersClientCode
            ? BrandLibraryEntryPoints._GetPersClientCode(dm.BrandIndex) : 0;
        const int resource = BasesetF01 ? BasesetF01(UserValue(dm, u"TipoCarburante"), injectorIndex, clientCode) : 0;
        if (dm.LoadConfiguration(QString(), resource)) {
            // The commit below takes what the pages asked for while the
            // defaults went in: the unit commits once.
            dm.CommitRequested = false;
            TZorNumber* cylinders = dm.Number(u"NumeroCilindri");
            if (dm.FamilyCode == EcuFamilyBackslash && dm.SubFamily != 3 && dm.SubFamily != 4) {
                if (TZorVector* sequence = dm.Vector(u"SequenzaGas"))
                    sequence->SetArrayDimension(8);
                if (cylinders)
                    cylinders->SetIntValue(4);
            } else if (cylinders) {
                cylinders->SetIntValue(1);
            }
            dm.CommitToEcu();
            if (dm.IsConnected()) {
                Pause(500);
                dm.ZorConnection.Protocol()->WaitReady();
            }
            dm.ActivateAllPackets();
            dm.SetPolling(true);
        } else {
            ShowMessage(TranslatorText(dm.Translator, 316), windowTitle(), MB_OK | MB_ICONERROR);
        }
    } else if (dm.ReadAllFromEcu()) {
        dm.ActivateAllPackets();
        dm.SetPolling(true);
    } else {
        ShowMessage(StatusTexts[6], windowTitle(), MB_OK | MB_ICONERROR);
    }

    ApplyEcuFamilyToFrames();
    // The unit reported its link before it was identified: the connection
    // panel names the family now known.
    if (dm.IsConnected())
        WMDataModuleStatus(0, 1);
    ShowRecordingState();
    if (dm.IsConnected())
        dm.ZorRegistryData.SetIntegerValue(QStringLiteral("ComPort"), dm.ZorConnection.Protocol()->GetComPort());
    if (auto* pressure = Control(RealTimeFrame, "PressioneBenzina"))
        pressure->setVisible(UserValue(dm, u"SensorePressioneBenzina") != 0);
    if (FrameConfigA)
        ResetExtraInjectionsMode(FrameConfigA);

    const bool shortFamily = dm.SubFamily == 3 || dm.SubFamily == 4;
    MenuQuillonB->setChecked(dm.FamilyCode == EcuFamilyBackslash && shortFamily);
    MenuQuillonA->setChecked(dm.FamilyCode == EcuFamilyBackslash && !shortFamily);
    MenuZORTERNB->setChecked(dm.FamilyCode != EcuFamilyBackslash);
}

void TFormMain::BtnDisconnectClick(QObject*)
{
    // Never under a running connect, load, save or download: it would leave
    // the unit half written and without its commit.
    if (Busy)
        return;
    ShowNotice(this, NoticeConnection, TranslatorText(dm.Translator, 294), 1);
    if (MenuStopAcquisizione->isEnabled())
        MenuStopAcquisizioneClick(this);
    dm.Disconnect(true);
    ShowRecordingState();
    if (FrameConfigA)
        ResetExtraInjectionsMode(FrameConfigA);
}

void TFormMain::ApplyEcuFamilyToFrames()
{
    for (TPageSet* set : {RealTimeFrame, FrameConfigA, DiagnosisPageSet})
        if (set)
            set->SetEcuFamily(dm.FamilyCode);
}
