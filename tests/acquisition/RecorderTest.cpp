// The recorder on the data module, fed by the live poll of the simulated
// ECU's engine model, on the fake clock.
#include "../datamodule/ConnectFixture.h"

#include "livedata/AcquisitionFile.h"
#include "livedata/AcquisitionRecording.h"
#include "livedata/Recorder.h"
#include "program/Translator.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <set>

namespace {
class RecorderFixture : public ConnectFixture {
protected:
    // Polls n ticks, 25 ms apart.
    void Ticks(TSerialDataModule& dm, int n)
    {
        for (int i = 0; i < n; ++i) {
            clock.Now += 25;
            dm.TimerRefreshTimer();
        }
    }
    QTemporaryDir dir;
};
}

TEST_F(RecorderFixture, NothingWithoutLinkOrRecording)
{
    TSerialDataModule& dm = Build();
    TAcquisitionRecorder recorder(dm);
    EXPECT_FALSE(recorder.Start());
    EXPECT_FALSE(dm.Recording);
    recorder.Stop(true);
    dm.ActionSaveXLM.Execute();
    EXPECT_TRUE(prompt.Dialogs.empty());
    EXPECT_TRUE(prompt.Boxes.empty());
}

TEST_F(RecorderFixture, RecordsTheEngineAndSavesWhatItSaw)
{
    TSerialDataModule& dm = Connected(true);
    TAcquisitionRecorder recorder(dm);
    dm.EngineName = QStringLiteral("Van <1.4>");
    dm.ActionStartAcquisizione.Enabled = true;  // as the main window does once connected
    ASSERT_TRUE(dm.ActionStartAcquisizione.Execute());
    EXPECT_TRUE(dm.Recording);
    EXPECT_TRUE(dm.ActionStopAcquisizione.Enabled);
    EXPECT_FALSE(dm.ActionStartAcquisizione.Enabled);
    std::vector<int> rpm;
    for (int i = 0; i < 40; ++i) {
        if (i == 10)
            dm.MarkerRequested = true;
        Ticks(dm, 1);
        rpm.push_back(recorder.ChannelValue(1));
    }
    EXPECT_FALSE(dm.MarkerRequested);
    // The stop of the chart window or the main window's action: no dialog.
    recorder.Stop(false);
    EXPECT_FALSE(dm.Recording);
    EXPECT_TRUE(prompt.Dialogs.empty());
    EXPECT_TRUE(recorder.Unsaved());
    EXPECT_EQ(dm.SaveAcquisitionDialog.Filter, "Acquisition file (*.lxm)|*.lxm");

    const QString path = dir.filePath("drive.lxm");
    prompt.FileAnswers = {path};
    dm.ActionSaveXLM.Execute();
    EXPECT_FALSE(recorder.Unsaved());
    const TAcquisitionFileData data = ReadAcquisitionFile(path);
    ASSERT_EQ(data.Result, arOk);
    EXPECT_EQ(data.ConfigValue("C001", {}), "ZORTERNB");
    EXPECT_EQ(data.ConfigValue("C009", {}), "Van <1.4>");
    EXPECT_EQ(data.ConfigValue("C007", {}), TSerialDataModule::GetFileVersionText(QString()));
    EXPECT_FALSE(data.ConfigValue("C161", {}).isEmpty());
    // The simulated unit has the per-cylinder packet: its channels, not the summary ones.
    auto listed = [&](const char* tag) {
        return std::find(data.SeriesTags.begin(), data.SeriesTags.end(), QString(tag)) != data.SeriesTags.end();
    };
    EXPECT_TRUE(dm.SupportsPerCylinderPacket);
    EXPECT_TRUE(listed("P012") && listed("P028") && listed("P044"));
    EXPECT_FALSE(listed("P004") || listed("P008"));
    ASSERT_EQ(data.SampleTimes.size(), 41u);  // 40 samples and the closing element
    EXPECT_EQ(data.SampleTimes[0], 25);
    EXPECT_EQ(data.MarkerSamples, std::vector<uint32_t>{10});
    // RPM read back by the rule "latest element up to that time" is what the ECU gave.
    ASSERT_EQ(data.SeriesTags.front(), "P001");
    const auto& points = data.Points[0];
    size_t k = 0;
    int value = NoChannelValue;
    for (size_t s = 0; s < rpm.size(); ++s) {
        while (k < points.Samples.size() && points.Samples[k] == s)
            value = points.Values[k++];
        EXPECT_EQ(value, rpm[s]) << s;
    }
    std::set<int> distinct(rpm.begin(), rpm.end());
    EXPECT_GT(distinct.size(), 1u);  // the engine model moved
}

TEST_F(RecorderFixture, TheTimeLimitAsksAfterTheTick)
{
    TSerialDataModule& dm = Connected(true);
    TAcquisitionRecorder recorder(dm);
    ASSERT_TRUE(recorder.Start());
    Ticks(dm, 2);
    clock.Now += MaxRecordingMs;
    dm.TimerRefreshTimer();
    EXPECT_FALSE(dm.Recording);
    EXPECT_TRUE(prompt.Dialogs.empty());  // not inside the tick
    const QString path = dir.filePath("limit.lxm");
    prompt.FileAnswers = {path};
    QCoreApplication::processEvents();
    ASSERT_EQ(prompt.Dialogs.size(), 1u);
    EXPECT_EQ(ReadAcquisitionFile(path).SampleTimes.size(), 3u);
}

TEST_F(RecorderFixture, ANewRecordingNeverDropsAnUnsavedOne)
{
    TSerialDataModule& dm = Connected(true);
    TAcquisitionRecorder recorder(dm);
    ASSERT_TRUE(recorder.Start());
    Ticks(dm, 3);
    recorder.Stop(false);
    const TAcquisitionRecording* first = recorder.Recording();

    // Answers and file answers are taken in the order asked.
    prompt.Answers = {IDCANCEL, IDYES, IDYES, IDNO};
    prompt.FileAnswers = {QString(), dir.filePath("first.lxm")};
    EXPECT_FALSE(recorder.Start());
    EXPECT_EQ(recorder.Recording(), first);
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_EQ(prompt.Boxes[0].Flags, MB_YESNOCANCEL | MB_ICONQUESTION);

    // Yes, then the dialog cancelled: still kept.
    EXPECT_FALSE(recorder.Start());
    EXPECT_EQ(recorder.Recording(), first);

    EXPECT_TRUE(recorder.Start());
    EXPECT_TRUE(QFile::exists(dir.filePath("first.lxm")));
    recorder.Stop(false);
    EXPECT_TRUE(recorder.Start());
    EXPECT_EQ(prompt.Boxes.size(), 4u);
    recorder.Stop(false);
}

TEST_F(RecorderFixture, TheViewerCommandHandsOnTheChosenFile)
{
    TSerialDataModule& dm = Build();
    TAcquisitionRecorder recorder(dm);
    QString shown;
    recorder.OnShowTextRecording = [&](const QString& p) { shown = p; };
    prompt.FileAnswers = {"/tmp/old.txt"};
    dm.ActionGrafico.Execute();
    EXPECT_EQ(shown, "/tmp/old.txt");
    ASSERT_EQ(prompt.Dialogs.size(), 1u);
    EXPECT_EQ(prompt.Dialogs[0].Folder, AcquisitionsFolder);
    EXPECT_EQ(prompt.Dialogs[0].Caption, dm.Translator->GetString(427));
}
