/*
 * Records the live data and gets the result into a file. The constructor hooks the recorder into
 * the data module's actions and callbacks, so the user's commands and the sample calls arrive
 * through that module. Start opens a new recording with its configuration entries, RecordSample
 * adds the channels, and Stop closes it. The recording then stays in memory with a saved flag, and
 * that flag decides whether the user is asked before it is replaced or the program closes.
 */
#include "livedata/Recorder.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>

#include <cmath>

#include "program/ProgramGlobals.h"
#include "program/SaveNotice.h"
#include "program/Translator.h"
#include "datamodule/iodata.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorPacketData.h"
#include "livedata/AcquisitionFile.h"
#include "livedata/AcquisitionRecording.h"
#include "platform/Clock.h"
#include "platform/SaveFile.h"
#include "platform/UserPrompt.h"

namespace {
QString Text(const TSerialDataModule& dm, int n)
{
    return dm.Translator ? dm.Translator->GetString(n) : QString();
}
}

TAcquisitionRecorder::TAcquisitionRecorder(TSerialDataModule& dataModule)
    : dm(dataModule)
{
    // Looks the variables up once, so a sample costs no search by name. A channel without a name,
    // or whose variable does not exist, keeps a null entry.
    for (int ch = 0; ch < AcquisitionChannelCount; ++ch) {
        const TChannelRow& row = ChannelRow(ch);
        if (row.Variable)
            variables[size_t(ch)] = dm.Packet(row.Variable);
        if (row.PerCylinderVariable)
            perCylinderVariables[size_t(ch)] = dm.Packet(row.PerCylinderVariable);
    }
    dm.ActionStartAcquisizione.OnExecute = [this] { Start(); };
    dm.ActionStopAcquisizione.OnExecute = [this] {
        // Nothing to stop: nothing to ask either.
        if (!dm.Recording)
            return;
        // Also run by the live poll at the time limit, inside its tick and
        // the link lock: the question comes after the tick.
        Stop(false);
        AskToSaveLater();
    };
    dm.ActionStopAcquisizione.OnExecuteWithoutSender = [this] { Stop(false); };
    dm.ActionSaveXLM.OnExecute = [this] { SaveAgain(); };
    dm.ActionGrafico.OnExecute = [this] { OpenTextRecording(); };
    dm.OnRecordSample = [this](int ms) { RecordSample(ms); };
    dm.OnCloseQuery = [this] { return CloseQuery(); };
}

TAcquisitionRecorder::~TAcquisitionRecorder()
{
    // The handlers capture this object, so they must be gone before it is.
    dm.ActionStartAcquisizione.OnExecute = nullptr;
    dm.ActionStopAcquisizione.OnExecute = nullptr;
    dm.ActionStopAcquisizione.OnExecuteWithoutSender = nullptr;
    dm.ActionSaveXLM.OnExecute = nullptr;
    dm.ActionGrafico.OnExecute = nullptr;
    dm.OnRecordSample = nullptr;
    dm.OnCloseQuery = nullptr;
}

TChannelState TAcquisitionRecorder::CurrentState() const
{
    TChannelState state;
    state.PerCylinderPacket = dm.SupportsPerCylinderPacket;
    if (TZorNumber* cylinders = dm.Number(u"NumeroCilindri"))
        state.Cylinders = cylinders->RawValue();
    state.ObdPacket9 = const_cast<TSerialDataModule&>(dm).IsObdVagMode();
    state.Quantities = dm.ExtraInjectionAsQuantity;
    // Captures this object, so the returned state must not outlive the recorder.
    state.Available = [this](int ch) {
        const TZorPacketData* v = variables[size_t(ch)];
        return v && v->DataAvailable();
    };
    return state;
}

int TAcquisitionRecorder::ChannelValue(int channel) const
{
    if (channel < 0 || channel >= AcquisitionChannelCount)
        return NoChannelValue;
    TZorPacketData* v = variables[size_t(channel)];
    // The per-cylinder variable replaces the common one only if the unit supports that packet and
    // the channel has one.
    if (dm.SupportsPerCylinderPacket && perCylinderVariables[size_t(channel)])
        v = perCylinderVariables[size_t(channel)];
    if (!v)
        return NoChannelValue;
    return ScaleChannelValue(ChannelRow(channel).Scaling, v->GetValue());
}

// True means the caller may go on: nothing is unsaved, the user declined to save, or the file was
// written. Cancel, a dismissed file dialog and a failed save all give false.
bool TAcquisitionRecorder::OfferUnsaved()
{
    if (!Unsaved() || !recording->Finished())
        return true;
    const int answer = ShowMessage(Text(dm, UnsavedRecordingText), ApplicationTitle(),
                                   MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDNO)
        return true;
    if (answer == IDYES)
        return SaveAgain();
    return false;
}

bool TAcquisitionRecorder::Start()
{
    // Gives true when a recording is already running and false when there is no connection.
    if (!dm.IsConnected() || dm.Recording)
        return dm.Recording;
    // Asked before anything changes, because the new recording below replaces the old one.
    if (!OfferUnsaved())
        return false;
    dm.ActionStopAcquisizione.Enabled = true;
    dm.ActionStartAcquisizione.Enabled = false;
    dm.AcquisitionStartTime = QDateTime::currentDateTimeUtc();
    dm.MarkerRequested = false;
    recording = std::make_unique<TAcquisitionRecording>();
    saved = false;
    recording->DateTime = QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyhhmmss"));

    recording->AddConfig(QStringLiteral("C007"), TSerialDataModule::GetFileVersionText(QString()));
    recording->AddConfig(QStringLiteral("C008"), dm.FirmwareText);
    QString type = QStringLiteral("ZORTERNB");
    if (dm.FamilyCode == EcuFamilyBackslash)
        type = dm.SubFamily == 3 || dm.SubFamily == 4 ? QStringLiteral("QuillonB") : QStringLiteral("QuillonA");
    recording->AddConfig(QStringLiteral("C001"), type);
    int cylinderChoice = 0;
    if (TZorNumber* cylinders = dm.Number(u"NumeroCilindri"))
        cylinderChoice = int(std::trunc(cylinders->ConvertToUser(cylinders->RawValue())));
    recording->AddConfig(QStringLiteral("C002"), QString::number(cylinderChoice));
    auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    recording->AddConfig(QStringLiteral("C003"), flag(dm.IsObdVagMode()));
    recording->AddConfig(QStringLiteral("C004"), flag(dm.SupportsPerCylinderPacket));
    recording->AddConfig(QStringLiteral("C005"), flag(dm.ExtraInjectionAsQuantity));
    recording->AddConfig(QStringLiteral("C006"), dm.ExtendedEmulationTables ? QStringLiteral("EXT") : QStringLiteral("8"));
    recording->AddConfig(QStringLiteral("C009"), dm.EngineName);
    recording->AddConfig(QStringLiteral("C010"), dm.ConfigurationName);
    if (TZorMatrix* description = dm.Matrix(u"DescrizioneHwFw"))
        for (int r = 0; r < description->RowCount(); ++r)
            recording->AddConfig(QStringLiteral("C%1").arg(161 + r),
                                 QString::number(int(std::trunc(description->ConvertToUser(description->RawAt(r, 0))))));
    // Set only after the configuration entries are in, with the start time taken right behind it,
    // so preparing them does not count as recorded time.
    dm.Recording = true;
    dm.AcquisitionStartMs = MonotonicMs();
    if (dm.OnRecordingChanged)
        dm.OnRecordingChanged();
    return true;
}

void TAcquisitionRecorder::RecordSample(int ms)
{
    if (!recording || recording->Finished())
        return;
    recording->BeginSample(ms);
    saved = false;
    // Read again for every sample, since channels may become available while recording runs.
    const TChannelState state = CurrentState();
    for (int ch : SampleChannels(state))
        recording->WriteChannelValue(ch, ChannelValue(ch));
    if (dm.MarkerRequested) {
        // Cleared as it is used, so one request puts one marker into one sample.
        dm.MarkerRequested = false;
        recording->WriteMarker();
    }
}

void TAcquisitionRecorder::Stop(bool askToSave)
{
    if (!dm.Recording)
        return;
    dm.ActionStopAcquisizione.Enabled = false;
    dm.ActionStartAcquisizione.Enabled = true;
    // Cleared before the save question, so a second Stop meanwhile returns at once.
    dm.Recording = false;
    if (recording && !recording->Finished()) {
        // Clamped at both ends: a negative difference becomes 0, and anything above INT32_MAX is
        // cut to fit the 32-bit length.
        const int64_t elapsed = std::max<int64_t>(0, MonotonicMs() - dm.AcquisitionStartMs);
        recording->Finish(int32_t(std::min<int64_t>(elapsed, INT32_MAX)), ClosingChannels(CurrentState()));
        saved = false;
    }
    dm.SaveAcquisitionDialog.Filter = QStringLiteral("Acquisition file (*.lxm)|*.lxm");
    dm.SaveAcquisitionDialog.DefaultExt = QStringLiteral("lxm");
    if (dm.OnRecordingChanged)
        dm.OnRecordingChanged();
    if (askToSave)
        SaveAgain();
}

// A running recording is stopped and goes straight to the file dialog, where cancelling gives
// false. A finished one gets the yes, no or cancel question instead.
bool TAcquisitionRecorder::CloseQuery()
{
    if (dm.Recording) {
        Stop(false);
        return SaveAgain();
    }
    return OfferUnsaved();
}

void TAcquisitionRecorder::Toggle()
{
    if (dm.Recording)
        Stop(false);
    else
        Start();
}

void TAcquisitionRecorder::AskToSaveLater()
{
    // Used only for comparison, never followed: if another recording has taken its place by the
    // time the timer fires, nothing is asked.
    const TAcquisitionRecording* asked = recording.get();
    // A zero timer runs from the event loop, after the current tick has returned. With this object
    // as context, the call is dropped if the recorder is destroyed first.
    QTimer::singleShot(0, this, [this, asked] {
        if (recording.get() == asked && Unsaved())
            SaveAgain();
    });
}

// True only once the file is written. It can be repeated for a recording already saved, to store
// another copy.
bool TAcquisitionRecorder::SaveAgain()
{
    if (!recording)
        return false;
    const QString path = UserPrompt().SaveFileName(dm.SaveAcquisitionDialog);
    if (path.isEmpty())
        return false;
    TSaveResult result = TSaveResult::Refused;
    if (!SaveAcquisitionFile(*recording, path, &result)) {
        // The recording stays unsaved: it is offered again before the next one.
        ShowMessage(SaveFailureText(Text(dm, RecordingNotSavedText), result, path, dm.Translator), ApplicationTitle(),
                    MB_OK | MB_ICONERROR);
        return false;
    }
    saved = true;
    return true;
}

void TAcquisitionRecorder::OpenTextRecording()
{
    dm.FileOpenDialog.Folder = AcquisitionsFolder;
    // Emptied so that the dialog does not offer the name of a file opened earlier.
    dm.FileOpenDialog.FileName.clear();
    dm.FileOpenDialog.Caption = Text(dm, OpenRecordingTitleText);
    const QString path = UserPrompt().OpenFileName(dm.FileOpenDialog);
    if (!path.isEmpty() && OnShowTextRecording)
        OnShowTextRecording(path);
}
