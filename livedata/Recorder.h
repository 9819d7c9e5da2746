#pragma once
// The recorder: gives the data module's acquisition actions their handlers
// and its live poll the sample hook, keeps the recording in memory and saves
// it through the save dialog. One recorder for the data module's lifetime.
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>

#include "livedata/AcquisitionChannels.h"

class TAcquisitionRecording;
class TSerialDataModule;
class TZorPacketData;

// Texts of the recorder's own questions.
constexpr int UnsavedRecordingText = 940;
constexpr int RecordingNotSavedText = 941;
constexpr int OpenRecordingTitleText = 427;

class TAcquisitionRecorder : public QObject {
public:
    // Installs the handlers of ActionStartAcquisizione, ActionStopAcquisizione
    // (the 30-minute limit: the save question waits until the poll's tick has
    // ended), ActionSaveXLM, ActionGrafico and the sample hook.
    explicit TAcquisitionRecorder(TSerialDataModule& dataModule);
    ~TAcquisitionRecorder() override;
    Q_DISABLE_COPY_MOVE(TAcquisitionRecorder)

    // Starts a recording while connected. A finished recording that was never
    // saved is offered for saving first; Cancel keeps it and starts nothing.
    // True when a recording runs afterwards.
    bool Start();
    // Ends the running recording (nothing when none runs); with askToSave the
    // save dialog follows at once.
    void Stop(bool askToSave);
    // The recording (also a running one, in its current state) through the
    // save dialog; true when written.
    bool SaveAgain();
    // Before the program closes: a running recording ends and its file is
    // asked for at once; an unsaved one is offered as before a new one. False
    // when the user keeps it (Cancel).
    bool CloseQuery();
    // The main window's answer to the chart window's toggle: stops a running
    // recording without a save dialog, else starts one.
    void Toggle();
    // Chooses a recorded text file and hands it to OnShowTextRecording.
    void OpenTextRecording();
    std::function<void(const QString& path)> OnShowTextRecording;

    // One sample of the selected channels at ms since the start.
    void RecordSample(int ms);

    const TAcquisitionRecording* Recording() const { return recording.get(); }
    // A recording exists that no save has written since it last changed.
    bool Unsaved() const { return recording && !saved; }
    TChannelState CurrentState() const;
    // The recorded integer of a channel now; NoChannelValue without a variable.
    int ChannelValue(int channel) const;

private:
    void AskToSaveLater();
    bool OfferUnsaved();

    TSerialDataModule& dm;
    std::unique_ptr<TAcquisitionRecording> recording;
    bool saved = false;
    std::array<TZorPacketData*, AcquisitionChannelCount> variables{};
    std::array<TZorPacketData*, AcquisitionChannelCount> perCylinderVariables{};
};
