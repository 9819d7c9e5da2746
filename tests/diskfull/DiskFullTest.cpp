// Every writer of the program with the file-size limit lowered, so that its
// writing fails part-way as on a full disk: each reports the failure, says so
// to the user, and the file it would have replaced stays byte for byte.
#include "../livedata/ScopeFixture.h"
#include "../obd/ObdPageFixture.h"

#include "livedata/SpreadsheetExport.h"
#include "livedata/TraceOptions.h"
#include "platform/SaveFile.h"
#include "program/Translator.h"
#include "storage/ZorRegistryData.h"
#include "support/FileSizeLimit.h"

#include <QTreeWidget>

#include <functional>

namespace {
constexpr rlim_t LimitBytes = 100;

QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Files of the folder beside the target: no temporary file may stay.
QStringList FilesBeside(const QString& path)
{
    return QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

class DiskFullFixture : public ScopeFixture {
protected:
    QString Text(int n) const { return module->Translator->GetString(n); }
    QString Note() const { return Text(FileWriteFailedText); }
};

struct TWriterCase {
    const char* Name;
    // Makes the file to be replaced (a real earlier save where the writer can
    // make one) and returns its path.
    std::function<QString()> Previous;
    // What the user does; false when the writer reported the failure.
    std::function<bool(const QString& path)> Write;
    // The box the user must see; empty when the writer has no window of its own.
    std::function<QString(const QString& path)> Message;
};
}  // namespace

TEST_F(DiskFullFixture, EveryWriterFailsSaysSoAndKeepsThePreviousFile)
{
    TSerialDataModule& dm = Connected(true);
    TAcquisitionRecorder recorder(dm);
    main.Recorder = &recorder;
    auto scope = Window(dm);
    dm.ScopeWindow = scope.get();
    PutTroubleCodeFiles();
    TObdPage obd(nullptr);
    obd.SetTroubleCodeTexts(ShippedTroubleCodeTexts());
    obd.ApplyTexts();
    for (int code : {0x0133, 0x0171, 0x0300, 0x0420, 0x4301, 0xC073})
        obd.OBDErrorsListView->addTopLevelItem(new QTreeWidgetItem(
            {QStringLiteral("  ") + DtcCodeText(code), QStringLiteral("Description of the code %1").arg(code)}));
    const QString memory = TestHome() + QStringLiteral("/unit/unit.mem");
    QDir().mkpath(QFileInfo(memory).absolutePath());

    const std::vector<TWriterCase> cases = {
        {"configuration",
         [&] {
             const QString path = dir.filePath(QStringLiteral("customer.qln"));
             EXPECT_TRUE(dm.SaveConfiguration(path));
             return path;
         },
         [&](const QString& path) { return dm.SaveConfiguration(path); },
         [&](const QString&) { return Note(); }},
        {"recording",
         [&] {
             const QString path = dir.filePath(QStringLiteral("drive.lxm"));
             Put(path, "<acquisitionData>an earlier drive</acquisitionData>\n");
             EXPECT_TRUE(recorder.Start());
             Ticks(dm, 40);
             recorder.Stop(false);
             return path;
         },
         [&](const QString& path) {
             prompt.FileAnswers = {path};
             dm.ActionSaveXLM.Execute();
             return !recorder.Unsaved();
         },
         [&](const QString&) { return Text(RecordingNotSavedText) + u'\n' + Note(); }},
        {"chart options",
         [&] { return TTraceOptions::DefaultPath(); },
         [&](const QString&) {
             scope->TraceOptions.WriteChecked(QStringLiteral("P001"), false);
             scope->ButtonOKClick();
             return !prompt.Boxes.empty() && prompt.Boxes.back().Flags == (MB_OK | MB_ICONINFORMATION);
         },
         [&](const QString&) { return TraceOptionsSaveError + u'\n' + Note(); }},
        {"chart options on opening",
         [&] { return TTraceOptions::DefaultPath(); },
         [&](const QString&) {
             auto again = Window(dm);  // opening saves the options again
             return prompt.Boxes.empty();
         },
         [&](const QString&) { return TraceOptionsSaveError + u'\n' + Note(); }},
        {"spreadsheet export",
         [&] {
             const QString recording =
                 WriteFile(QStringLiteral("export.lxm"), {{800, 20, 5}, {3000, 40, 6}, {1500, 45, 7}, {2200, 50, 8}});
             const QString path = SpreadsheetPath(recording);
             Put(path, "an earlier sheet\r\n");
             return path;
         },
         [&](const QString&) {
             prompt.FileAnswers = {dir.filePath(QStringLiteral("export.lxm"))};
             prompt.Answers = {IDYES};  // replace the earlier sheet
             scope->MenuXlmToExcelClick();
             prompt.Answers.clear();
             return prompt.Boxes.size() < 2 || prompt.Boxes.back().Text == Text(784);
         },
         [&](const QString&) { return Text(787) + u'\n' + Note(); }},
        {"chart bitmap",
         [&] {
             const QString path = dir.filePath(QStringLiteral("Aquisition.bmp"));
             Put(path, "BM an earlier picture");
             return path;
         },
         [&](const QString& path) {
             prompt.FileAnswers = {path};
             scope->ButtonEsportaClick();
             return prompt.Boxes.empty();
         },
         [&](const QString&) { return Text(TScopeChartView::NotSavedText) + u'\n' + Note(); }},
        {"OBD code list",
         [&] {
             const QString path = dir.filePath(QStringLiteral("codes.txt"));
             Put(path, "  P0100\tan earlier list\n");
             return path;
         },
         [&](const QString& path) {
             prompt.FileAnswers = {path};
             prompt.Answers = {IDYES};  // replace the earlier list
             obd.ButtonExportClick();
             prompt.Answers.clear();
             return prompt.Boxes.size() == 1;
         },
         [&](const QString& path) {
             return QStringLiteral("It is not possible to write the file\n%1\n").arg(path) + Note();
         }},
        {"settings",
         [&] {
             EXPECT_TRUE(dm.ZorRegistryData.Save());
             dm.ZorRegistryData.SetStringValue(QStringLiteral("LastLPGCfgPath"), dir.filePath(QStringLiteral("LPG")));
             return ProgramSettings().fileName();
         },
         [&](const QString&) { return dm.ZorRegistryData.Save(); },
         nullptr},
        {"simulated unit's memory",
         [&] {
             const QString ini = TestHome() + QStringLiteral("/unit/ProtoZor.ini");
             Put(ini, "memory=" + QFile::encodeName(memory) + "\n");
             EXPECT_EQ(SimData(SimLoadProfileFile, QFile::encodeName(ini).constData()), 0);
             EXPECT_TRUE(dm.CommitToEcu());
             EXPECT_TRUE(QFile::exists(memory));
             return memory;
         },
         [&](const QString&) { return dm.CommitToEcu(); },
         [&](const QString&) { return Text(35); }},
    };

    for (const TWriterCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = c.Previous();
        const QByteArray before = Read(path);
        ASSERT_GT(before.size(), 0);
        const QStringList beside = FilesBeside(path);
        prompt.Boxes.clear();
        prompt.Dialogs.clear();
        bool written = true;
        {
            TFileSizeLimit limit(LimitBytes);
            written = c.Write(path);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(Read(path), before);
        EXPECT_EQ(FilesBeside(path), beside);
        if (c.Message) {
            EXPECT_FALSE(prompt.Boxes.empty());
            if (!prompt.Boxes.empty()) {
                EXPECT_EQ(prompt.Boxes.back().Text, c.Message(path));
            }
        }
    }
    // Unsaved, the recording is offered again before the next one starts.
    EXPECT_TRUE(recorder.Unsaved());
    prompt.Boxes.clear();
    prompt.Dialogs.clear();
    prompt.Answers = {IDCANCEL};
    EXPECT_FALSE(recorder.Start());
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_EQ(prompt.Boxes[0].Text, Text(UnsavedRecordingText));
    ASSERT_EQ(Sim(SimReset), 0);
}

// With room again the same writers replace their files whole.
TEST(SaveFile, ReplacesWholeOrKeepsThePrevious)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.bin"));
    const QByteArray big(300, 'x');
    ASSERT_EQ(SaveFileWhole(path, "previous"), TSaveResult::Saved);
    {
        TFileSizeLimit limit(LimitBytes);
        EXPECT_EQ(SaveFileWhole(path, big), TSaveResult::WriteFailed);
        // Many small writes that the buffer hides until the flush.
        TFileSaver saver(path);
        ASSERT_TRUE(saver.Open());
        for (int i = 0; i < 30; ++i)
            EXPECT_TRUE(saver.Write("0123456789"));
        EXPECT_EQ(saver.Commit(), TSaveResult::WriteFailed);
    }
    EXPECT_EQ(Read(path), QByteArray("previous"));
    EXPECT_EQ(SaveFileWhole(dir.filePath(QStringLiteral("none/f.bin")), big), TSaveResult::Refused);
    EXPECT_EQ(SaveFileWhole(path, big), TSaveResult::Saved);
    EXPECT_EQ(Read(path), big);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}
