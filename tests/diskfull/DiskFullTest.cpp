// Every writer of the program with the file-size limit lowered, so that its
// writing fails part-way as on a full disk: each reports the failure, says so
// to the user (the previous file kept, or no file made where there was none),
// and the file it would have replaced stays byte for byte. And every writer
// with a device, a pipe or a folder at the name: refused in words, nothing
// opened or replaced.
#include "../livedata/ScopeFixture.h"
#include "../obd/ObdPageFixture.h"

#include "controls/ScopeChartView.h"
#include "livedata/SpreadsheetExport.h"
#include "livedata/TraceOptions.h"
#include "platform/SaveFile.h"
#include "program/SaveNotice.h"
#include "program/Translator.h"
#include "storage/ZorRegistryData.h"
#include "support/FileSizeLimit.h"
#include "support/OddFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QPrinter>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {
// Runs one table of writers through several kinds of failure. Writers() builds the unit, the chart
// window and the OBD page and returns the cases. A test then lets a case make its earlier file,
// notes the bytes and the folder, and spoils the conditions with this limit or with an odd file at
// the name. It calls the writer and compares file, folder and last message box. The earlier file
// has to be made before the limit applies, as the limit would stop that save too.
constexpr rlim_t LimitBytes = 100;

// The marker keeps a file that cannot be opened apart from an empty one, so a file that vanished
// does not compare equal to its old bytes.
QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Put(const QString& path, const QByteArray& bytes)
{
    // The QFile closes when the function returns, so the bytes are written out before the caller
    // goes on.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Files of the folder beside the target: no temporary file may stay.
QStringList FilesBeside(const QString& path)
{
    // Hidden files are listed because a temporary file may have a name with a leading dot. Sorting
    // by name makes two lists comparable whatever order the disk gives.
    return QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// One writer, used in a fixed order: Previous gives the path, Write acts on it, and Message or
// Refused gives the text to expect for that same path. A std::function left null tests as false,
// and the tests then skip the check of the box.
struct TWriterCase {
    // Shown in the trace of a failing case. The test for new names also picks out one case by this
    // text, so renaming that case means changing both places.
    const char* Name;
    // Makes the file to be replaced (a real earlier save where the writer can
    // make one) and returns its path.
    std::function<QString()> Previous;
    // What the user does; false when the writer reported the failure.
    std::function<bool(const QString& path)> Write;
    // The box the user must see; empty when the writer has no window of its own.
    std::function<QString(const QString& path)> Message;
    // The box for a device, a pipe or a folder at the name; empty: none.
    std::function<QString(const QString& path)> Refused;
};

// Owns the recorder, the chart window and the OBD page that the cases work on. The cases capture
// the fixture itself, so they are valid only while it lives.
class DiskFullFixture : public ScopeFixture {
protected:
    QString Text(int n) const { return module->Translator->GetString(n); }
    QString Note() const { return Text(FileWriteFailedText); }
    QString NotRegularNote(const QString& path) const
    {
        return module->Translator->GetFormattedString(NotRegularTargetText, path);
    }

    void TearDown() override
    {
        // The module and the main window hold plain pointers to objects owned here. They are
        // cleared before the owners let go, so that nothing can follow them during the rest of the
        // teardown. A null unit means Writers() did not run and no pointer was set.
        if (unit) {
            unit->ScopeWindow = nullptr;
            main.Recorder = nullptr;
        }
        // These objects go before the base fixture tears down, because the recorder and the window
        // were built on the data module it provides.
        obd.reset();
        scope.reset();
        recorder.reset();
        ScopeFixture::TearDown();
    }

    // Every writer of the program, on a connected unit with a chart window
    // and an OBD page listing codes.
    std::vector<TWriterCase> Writers();

    // Not owned. It stays null until Writers() has connected the module, and TearDown() goes by
    // that.
    TSerialDataModule* unit = nullptr;
    std::unique_ptr<TAcquisitionRecorder> recorder;
    std::unique_ptr<TFormGraficoScope> scope;
    std::unique_ptr<TObdPage> obd;
    QString memory;
};

std::vector<TWriterCase> DiskFullFixture::Writers()
{
    TSerialDataModule& dm = Connected(true);
    unit = &dm;
    recorder = std::make_unique<TAcquisitionRecorder>(dm);
    main.Recorder = recorder.get();
    scope = Window(dm);
    dm.ScopeWindow = scope.get();
    PutTroubleCodeFiles();
    obd = std::make_unique<TObdPage>(nullptr);
    obd->SetTroubleCodeTexts(ShippedTroubleCodeTexts());
    obd->ApplyTexts();
    // Six codes make the list longer than the limit: each description has at least 27 characters,
    // so together they come to 162 or more against 100 bytes.
    for (int code : {0x0133, 0x0171, 0x0300, 0x0420, 0x4301, 0xC073})
        obd->OBDErrorsListView->addTopLevelItem(new QTreeWidgetItem(
            {QStringLiteral("  ") + DtcCodeText(code), QStringLiteral("Description of the code %1").arg(code)}));
    memory = TestHome() + QStringLiteral("/unit/unit.mem");
    // Opening a file for writing does not create its folder, and the last case puts its profile
    // and the memory file here.
    QDir().mkpath(QFileInfo(memory).absolutePath());

    // The cases share one recorder, one window and one prompt, and the tests may run a case
    // several times. Each Previous therefore has to bring back what its own Write needs, whatever
    // the case before left behind.
    return {
        {"configuration",
         [this, &dm = *unit] {
             const QString path = dir.filePath(QStringLiteral("customer.qln"));
             EXPECT_TRUE(dm.SaveConfiguration(path));
             return path;
         },
         [this, &dm = *unit](const QString& path) { return dm.SaveConfiguration(path); },
         [this, &dm = *unit](const QString&) { return Note(); },
         [this](const QString& path) { return Text(27) + u'\n' + NotRegularNote(path); }},
        {"recording",
         [this, &dm = *unit] {
             const QString path = dir.filePath(QStringLiteral("drive.lxm"));
             Put(path, "<acquisitionData>an earlier drive</acquisitionData>\n");
             // A recording left unsaved by a case before is dropped.
             prompt.Boxes.clear();
             // Start() offers an unsaved recording first; No lets it be dropped and the new one
             // begin. The answers are emptied afterwards so that none is left over for a later
             // box.
             prompt.Answers = {IDNO};
             EXPECT_TRUE(recorder->Start());
             prompt.Answers.clear();
             Ticks(dm, 40);
             // The recording is left unsaved on purpose: Write saves it and judges the result by
             // whether it still counts as unsaved.
             recorder->Stop(false);
             return path;
         },
         [this, &dm = *unit](const QString& path) {
             prompt.FileAnswers = {path};
             dm.ActionSaveXLM.Execute();
             return !recorder->Unsaved();
         },
         [this, &dm = *unit](const QString&) { return Text(RecordingNotSavedText) + u'\n' + Note(); },
         [this](const QString& path) { return Text(RecordingNotSavedText) + u'\n' + NotRegularNote(path); }},
        {"chart options",
         [this, &dm = *unit] { return TTraceOptions::DefaultPath(); },
         [this, &dm = *unit](const QString&) {
             // Changes an option before OK. The file itself needs no preparing, since opening the
             // chart window in Writers() has already saved one.
             scope->TraceOptions.WriteChecked(QStringLiteral("P001"), false);
             scope->ButtonOKClick();
             // Both outcomes show a box here, so success is told by the information icon of the
             // last one.
             return !prompt.Boxes.empty() && prompt.Boxes.back().Flags == (MB_OK | MB_ICONINFORMATION);
         },
         [this, &dm = *unit](const QString&) { return TraceOptionsSaveError + u'\n' + Note(); },
         [this](const QString& path) { return TraceOptionsSaveError + u'\n' + NotRegularNote(path); }},
        {"chart options on opening",
         [this, &dm = *unit] { return TTraceOptions::DefaultPath(); },
         [this, &dm = *unit](const QString&) {
             auto again = Window(dm);  // opening saves the options again
             // Opening shows no box when all went well, so an empty list means the options were
             // saved.
             return prompt.Boxes.empty();
         },
         [this, &dm = *unit](const QString&) { return TraceOptionsSaveError + u'\n' + Note(); },
         // Opening reads the options first: the reader's words.
         [this](const QString& path) {
             return TraceOptionsDamagedMessage(QString(), module->Translator) + u'\n'
                 + ReadFailureText(QString(), TReadResult::NotRegular, path, module->Translator);
         }},
        {"spreadsheet export",
         [this, &dm = *unit] {
             const QString recording =
                 WriteFile(QStringLiteral("export.lxm"), {{800, 20, 5}, {3000, 40, 6}, {1500, 45, 7}, {2200, 50, 8}});
             // The sheet's path is derived from the recording's, so the user names the recording
             // and not the file that gets replaced.
             const QString path = SpreadsheetPath(recording);
             Put(path, "an earlier sheet\r\n");
             EXPECT_TRUE(scope->TraceOptions.Save());  // the export reads them; a case before may have taken them
             return path;
         },
         [this, &dm = *unit](const QString&) {
             prompt.FileAnswers = {dir.filePath(QStringLiteral("export.lxm"))};
             prompt.Answers = {IDYES};  // replace the earlier sheet
             scope->MenuXlmToExcelClick();
             prompt.Answers.clear();
             // The first box is the question about replacing and the second the outcome. Fewer
             // than two boxes count as written, so a failure that shows no box makes the test
             // fail.
             return prompt.Boxes.size() < 2 || prompt.Boxes.back().Text == Text(784);
         },
         [this, &dm = *unit](const QString&) { return Text(787) + u'\n' + Note(); },
         [this](const QString& path) { return Text(787) + u'\n' + NotRegularNote(path); }},
        {"chart bitmap",
         [this, &dm = *unit] {
             const QString path = dir.filePath(QStringLiteral("Aquisition.bmp"));
             Put(path, "BM an earlier picture");
             return path;
         },
         [this, &dm = *unit](const QString& path) {
             prompt.FileAnswers = {path};
             scope->ButtonEsportaClick();
             return prompt.Boxes.empty();
         },
         [this, &dm = *unit](const QString&) { return Text(TScopeChartView::NotSavedText) + u'\n' + Note(); },
         [this](const QString& path) { return Text(TScopeChartView::NotSavedText) + u'\n' + NotRegularNote(path); }},
        {"OBD code list",
         [this, &dm = *unit] {
             const QString path = dir.filePath(QStringLiteral("codes.txt"));
             Put(path, "  P0100\tan earlier list\n");
             return path;
         },
         [this, &dm = *unit](const QString& path) {
             prompt.FileAnswers = {path};
             prompt.Answers = {IDYES};  // replace the earlier list
             obd->ButtonExportClick();
             prompt.Answers.clear();
             // One box is the question about replacing; a failure adds a second.
             return prompt.Boxes.size() == 1;
         },
         [this, &dm = *unit](const QString& path) {
             return QStringLiteral("It is not possible to write the file\n%1\n").arg(path) + Note();
         },
         [this](const QString& path) {
             return QStringLiteral("It is not possible to write the file\n%1\n").arg(path) + NotRegularNote(path);
         }},
        {"settings",
         [this, &dm = *unit] {
             EXPECT_TRUE(dm.ZorRegistryData.Save());
             // Changes a value after the good save, so the save under test has new contents to
             // write.
             dm.ZorRegistryData.SetStringValue(QStringLiteral("LastLPGCfgPath"), dir.filePath(QStringLiteral("LPG")));
             return ProgramSettings().fileName();
         },
         [this, &dm = *unit](const QString&) { return dm.ZorRegistryData.Save(); },
         nullptr, nullptr},
        {"simulated unit's memory",
         [this, &dm = *unit] {
             const QString ini = TestHome() + QStringLiteral("/unit/ProtoZor.ini");
             Put(ini, "memory=" + QFile::encodeName(memory) + "\n");
             EXPECT_EQ(SimData(SimLoadProfileFile, QFile::encodeName(ini).constData()), 0);
             // The first commit, made with room on the disk, creates the memory file that the
             // later one has to keep.
             EXPECT_TRUE(dm.CommitToEcu());
             EXPECT_TRUE(QFile::exists(memory));
             return memory;
         },
         [this, &dm = *unit](const QString&) { return dm.CommitToEcu(); },
         [this, &dm = *unit](const QString&) { return Text(35); },
         [this](const QString&) { return Text(35); }},
    };
}
}  // namespace

TEST_F(DiskFullFixture, EveryWriterFailsSaysSoAndKeepsThePreviousFile)
{
    const std::vector<TWriterCase> cases = Writers();

    for (const TWriterCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = c.Previous();
        const QByteArray before = Read(path);
        // With an empty earlier file, the comparison of the bytes afterwards would prove nothing.
        ASSERT_GT(before.size(), 0);
        const QStringList beside = FilesBeside(path);
        prompt.Boxes.clear();
        prompt.Dialogs.clear();
        bool written = true;
        {
            // The limit lasts for this block only, so the checks below run without it.
            TFileSizeLimit limit(LimitBytes);
            written = c.Write(path);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(Read(path), before);
        EXPECT_EQ(FilesBeside(path), beside);
        if (c.Message) {
            // Expected and then tested again, instead of asserted, so that one silent writer does
            // not stop the cases after it.
            EXPECT_FALSE(prompt.Boxes.empty());
            if (!prompt.Boxes.empty()) {
                // The last box counts, because some writers ask about replacing before they
                // report.
                EXPECT_EQ(prompt.Boxes.back().Text, c.Message(path));
            }
        }
    }
    // Unsaved, the recording is offered again before the next one starts.
    EXPECT_TRUE(recorder->Unsaved());
    prompt.Boxes.clear();
    prompt.Dialogs.clear();
    // Cancel at the offer must keep Start() from beginning a new recording.
    prompt.Answers = {IDCANCEL};
    EXPECT_FALSE(recorder->Start());
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_EQ(prompt.Boxes[0].Text, Text(UnsavedRecordingText));
    ASSERT_EQ(Sim(SimReset), 0);
}

TEST_F(DiskFullFixture, OnAFullDiskANewNameSaysNoFileWasMade)
{
    for (const TWriterCase& c : Writers()) {
        // Opening makes the options file: its failure has words of its own.
        if (std::string_view(c.Name) == "chart options on opening")
            continue;
        SCOPED_TRACE(c.Name);
        const QString path = c.Previous();
        // Previous has just made the file; removing it makes the name a new one while the rest of
        // the case stays prepared.
        ASSERT_TRUE(QFile::remove(path));
        const QStringList beside = FilesBeside(path);
        prompt.Boxes.clear();
        prompt.Dialogs.clear();
        {
            TFileSizeLimit limit(LimitBytes);
            // The result is not used: some cases count the question about replacing among their
            // boxes. The OBD list would show its error as the only box here, and its count of one
            // would read as success.
            c.Write(path);
        }
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(FilesBeside(path), beside);
        if (c.Message) {
            QString expected = c.Message(path);
            // The expected texts are written for a file that was kept, so that sentence is
            // exchanged for the one about no file. A message without it, such as the one for the
            // unit's memory, stays as it is.
            expected.replace(Note(), Text(NoFileMadeText));
            ASSERT_FALSE(prompt.Boxes.empty());
            EXPECT_EQ(prompt.Boxes.back().Text, expected);
        }
    }
    ASSERT_EQ(Sim(SimReset), 0);
}

TEST_F(DiskFullFixture, NoWriterOpensOrReplacesADevicePipeOrFolder)
{
    std::vector<TWriterCase> cases = Writers();
    cases.push_back({"print to a PDF file",
                     [this] {
                         const QString path = dir.filePath(QStringLiteral("chart.pdf"));
                         Put(path, "%PDF an earlier print");
                         return path;
                     },
                     [this](const QString& path) {
                         // The printer is set up in code, so this goes straight to PrintTo()
                         // without the print dialog. The case gives no Message because it joins
                         // the list for this test alone.
                         QPrinter printer(QPrinter::HighResolution);
                         printer.setOutputFormat(QPrinter::PdfFormat);
                         printer.setOutputFileName(path);
                         return scope->ChartView->PrintTo(
                             printer, [this](QPrinter& p) { scope->PrintChart(p); }, module->Translator);
                     },
                     nullptr, [this](const QString& path) { return NotRegularNote(path); }});
    for (const TWriterCase& c : cases) {
        for (const TOddFile kind : {TOddFile::Pipe, TOddFile::Device, TOddFile::Folder}) {
            SCOPED_TRACE(std::string(c.Name) + ", " + OddFileName(kind));
            // Made anew for each kind, since the odd file of the round before was removed and left
            // the name free.
            const QString path = c.Previous();
            QString device;
            if (kind == TOddFile::Device)
                device = MakeDeviceLink(path);
            else
                MakeOddFile(path, kind, 0);
            // Listed once the odd file is in place, so the only changes it can show are those of
            // the writer.
            const QStringList beside = FilesBeside(path);
            prompt.Boxes.clear();
            prompt.Dialogs.clear();
            c.Write(path);
            EXPECT_TRUE(kind == TOddFile::Device ? DeviceLinkIntact(path, device) : OddFileIntact(path, kind, 0));
            EXPECT_EQ(FilesBeside(path), beside);
            if (c.Refused) {
                EXPECT_FALSE(prompt.Boxes.empty());
                if (!prompt.Boxes.empty())
                    EXPECT_EQ(prompt.Boxes.back().Text, c.Refused(path));
            }
            // The name must be free again before the next round, when Previous puts a regular file
            // there; a folder left behind would block it.
            if (kind == TOddFile::Device)
                RemoveDeviceLink(path, device);
            else
                RemoveOddFile(path);
        }
    }
    ASSERT_EQ(Sim(SimReset), 0);
}

// Qt's print dialog opens its file before it asks whether to replace it: a
// pipe or a device link named there is refused in the program's words at
// Print, without Qt's question and without being opened; the dialog stays
// open, and nothing is printed. A regular file gets Qt's question as before.
TEST_F(DiskFullFixture, ThePrintDialogRefusesADeviceOrAPipeAsItsFile)
{
    // Called for the window and module it sets up; the cases it returns are not needed.
    Writers();
    const QString path = dir.filePath(QStringLiteral("chart.pdf"));
    const auto Regular = TOddFile::AboveBound;  // here: a regular file of a few bytes
    for (const TOddFile kind : {TOddFile::Device, TOddFile::Pipe, Regular}) {
        SCOPED_TRACE(kind == Regular ? std::string("regular file") : OddFileName(kind));
        const QString device = kind == TOddFile::Device ? MakeDeviceLink(path) : QString();
        if (kind != TOddFile::Device)
            MakeOddFile(path, kind, 10);
        prompt.Boxes.clear();
        bool asked = false, printed = false, named = false;
        int ticks = 0;
        QTimer driver;
        // The dialog holds the test in its own event loop, so a timer has to play the user. Each
        // tick first answers a visible message box, then names the file once, and later closes the
        // dialog.
        QObject::connect(&driver, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    asked = true;
                    if (QAbstractButton* no = box->button(QMessageBox::No))
                        no->click();
                    else
                        box->reject();
                    return;
                }
            }
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QPrintDialog*>(w);
                if (!dialog || !dialog->isVisible())
                    continue;
                if (named) {
                    // Leaves three ticks after naming for the refusal or the question to appear
                    // and closes the dialog on the fourth, about 200 ms later. Ticks that meet a
                    // message box return earlier and are not counted.
                    if (++ticks > 3)
                        dialog->reject();
                    return;
                }
                // To a PDF file, whatever printers there are.
                if (auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers")))
                    printers->setCurrentIndex(printers->count() - 1);
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
                // Only a direct child is taken, so a button box deeper inside the dialog cannot be
                // mistaken for the one with Print.
                auto* buttons = dialog->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
                ASSERT_TRUE(name && buttons);
                name->setText(path);
                named = true;
                // Queued, so that this handler returns before the click takes effect. Clicked
                // directly, Print could open Qt's question inside the handler, which then could
                // not tick again to answer it.
                QMetaObject::invokeMethod(buttons->button(QDialogButtonBox::Ok), "click", Qt::QueuedConnection);
            }
        });
        driver.start(50);
        // Returns once the dialog has closed, so the flags set by the timer are final from here
        // on.
        scope->ChartView->PrintFromDialog([&](QPrinter&) { printed = true; }, module->Translator);
        EXPECT_TRUE(named);
        EXPECT_EQ(asked, kind == Regular);  // answered No
        // False for all three kinds: the odd files are refused, and the question about the regular
        // file is answered No.
        EXPECT_FALSE(printed);
        if (kind == Regular) {
            EXPECT_TRUE(prompt.Boxes.empty());
        } else {
            ASSERT_EQ(prompt.Boxes.size(), 1u);
            EXPECT_EQ(prompt.Boxes.front().Text, NotRegularNote(path));
        }
        if (kind == TOddFile::Device) {
            EXPECT_TRUE(DeviceLinkIntact(path, device));
            RemoveDeviceLink(path, device);
        } else {
            EXPECT_TRUE(OddFileIntact(path, kind, 10));
            RemoveOddFile(path);
        }
    }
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
        // The 30 writes come to 300 bytes against a limit of 100, yet each one succeeds in the
        // buffer. The failure shows only at Commit(), so a caller must check its result and not
        // just those of Write().
        EXPECT_EQ(saver.Commit(), TSaveResult::WriteFailed);
    }
    EXPECT_EQ(Read(path), QByteArray("previous"));
    // A missing folder is reported as Refused, apart from WriteFailed, because no writing could
    // begin.
    EXPECT_EQ(SaveFileWhole(dir.filePath(QStringLiteral("none/f.bin")), big), TSaveResult::Refused);
    // A device, a pipe or a folder at the name: nothing opened nor replaced.
    const QString odd = dir.filePath(QStringLiteral("odd"));
    for (const TOddFile kind : {TOddFile::Pipe, TOddFile::Device, TOddFile::Folder}) {
        SCOPED_TRACE(OddFileName(kind));
        const QString device = kind == TOddFile::Device ? MakeDeviceLink(odd) : QString();
        if (kind != TOddFile::Device)
            MakeOddFile(odd, kind, 0);
        EXPECT_EQ(SaveFileWhole(odd, big), TSaveResult::NotRegular);
        TFileSaver saver(odd);
        EXPECT_FALSE(saver.Open());
        // After a failed Open(), Commit() still gives the reason, so a caller may learn it from
        // Commit() alone.
        EXPECT_EQ(saver.Commit(), TSaveResult::NotRegular);
        EXPECT_TRUE(kind == TOddFile::Device ? DeviceLinkIntact(odd, device) : OddFileIntact(odd, kind, 0));
        if (kind == TOddFile::Device)
            RemoveDeviceLink(odd, device);
        else
            RemoveOddFile(odd);
    }
    // The same 300 bytes that failed under the limit now go through, so the earlier failures left
    // nothing in the way.
    EXPECT_EQ(SaveFileWhole(path, big), TSaveResult::Saved);
    EXPECT_EQ(Read(path), big);
    // Only f.bin may remain: neither the failed saves nor the good one leave a second file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}
