// The program's questions as the user meets them, Qt's own message boxes
// answered by Enter: every question whose Yes overwrites the unit's settings
// or a file answers No, and the unit and the file stay as they were.
#include "CommandsFixture.h"

#include "controls/ZorGrid.h"
#include "livedata/Visualizza.h"
#include "pages/ConfigA.h"
#include "pages/ConfigMaps.h"
#include "pages/DiagnosiA.h"
#include "pages/ObdPage.h"
#include "program/SaveChoice.h"
#include "shell/DialogPrompt.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// A file that cannot be opened reads as empty, so a missing file fails a comparison with "kept"
// just as an overwritten one does.
QByteArray Contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Message boxes as the program shows them, each answered by Enter as soon
// as it shows; file dialogs from the recording prompt's answers.
class TEnterAtEachBox : public IUserPrompt {
public:
    struct Answer {
        QString Text;
        int Result;
    };

    // The constructor installs this object as the program's prompt and the destructor installs
    // files, not whatever was there before. So files has to be the prompt wanted afterwards, and
    // has to outlive this object.
    explicit TEnterAtEachBox(TRecordingPrompt& files)
        : files(files)
    {
        SetUserPrompt(this);
    }
    ~TEnterAtEachBox() override { SetUserPrompt(&files); }
    // A copy's destructor would put files back as the prompt while the first object is still in
    // use.
    TEnterAtEachBox(const TEnterAtEachBox&) = delete;
    TEnterAtEachBox& operator=(const TEnterAtEachBox&) = delete;

    int MessageBox(const QString& text, const QString& caption, int flags) override
    {
        // Queued before the box opens, because the call below returns only once the box is
        // answered; the timer fires in the box's own event loop. Enter presses the default button,
        // so the result tells which button that is.
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                QTest::keyClick(box, Qt::Key_Return);
        });
        const int result = boxes.MessageBox(text, caption, flags);
        Answers.push_back({text, result});
        return result;
    }
    QString OpenFileName(FileDialogRequest& request) override { return files.OpenFileName(request); }
    QString SaveFileName(FileDialogRequest& request) override { return files.SaveFileName(request); }

    std::vector<Answer> Answers;

private:
    TDialogPrompt boxes;
    TRecordingPrompt& files;
};

} // namespace

class Questions : public CommandsFixture {
protected:
    // Creates the folder on first use and returns its path without a trailing slash; calling it
    // again for the same name is harmless, as mkpath accepts an existing folder.
    QString Folder(const char* name)
    {
        const QString folder = ConfigurationsFolder + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(folder);
        return folder;
    }
};

// Each question whose Yes overwrites: Enter answers No, nothing reaches the
// unit and a file stays as it was.
TEST_F(Questions, EnterAnswersNoWhereYesOverwrites)
{
    struct Case {
        const char* What;
        int Text;  // 0: the text is the replace question of the save choice
        // Has to raise exactly one message box. Preparation that may reach the unit is followed by
        // ClearLog, so that the loop's checks count only what the question's action did.
        std::function<void(TFormMain&)> Ask;
    };
    // The cases share one main window, one module and one folder, so their order matters: the save
    // case expects older.fql to be absent and the load case after it creates that file. The case
    // that switches units comes late, followed only by one that does not use the window.
    const Case cases[] = {
        {"reset of the unit", 338, [](TFormMain& main) { main.BtnResetClick(main.BtnReset); }},
        {"save in the older ECUs' kind", 472,
         [this](TFormMain& main) {
             prompt.FileAnswers << Folder("LPG") + QStringLiteral("/older.fql");
             main.BtnSaveConfigClick(main.BtnSaveConfig);
             EXPECT_FALSE(QFile::exists(Folder("LPG") + QStringLiteral("/older.fql")));
         }},
        {"load of an older ECUs' file", 475,
         [this](TFormMain& main) {
             const QString path = Folder("LPG") + QStringLiteral("/older.fql");
             // Saves through the module itself, which bypasses the button and its question. A
             // failed ASSERT leaves only this lambda; the loop then finds no answer and goes on to
             // the next case.
             ASSERT_TRUE(module->SaveConfiguration(path));
             ClearLog();
             // The path is captured by value because the hook stays set on the window after this
             // lambda has returned.
             main.OnChooseConfigurationFile = [path](int) { return path; };
             main.BtnLoadConfigClick(main.BtnLoadConfig);
         }},
        {"vehicle settings over their file", 467,
         [this](TFormMain& main) {
             auto* config = static_cast<TFrameConfigA*>(main.FrameConfigA);
             const QString path = config->VehicleExportPath();
             // The export folder may not exist yet, and the planted file needs it.
             QDir().mkpath(QFileInfo(path).path());
             WriteContents(path, "kept");
             config->ButtonSalvaParametriVeicoloClick();
             EXPECT_EQ(Contents(path), QByteArray("kept"));
         }},
        {"clearing the fault memory", 76,
         [](TFormMain& main) { static_cast<TFrameDiagnA*>(main.DiagnosisPageSet)->ButtonAzzeraClick(nullptr); }},
        {"reset of the gas map", 601,
         [](TFormMain& main) { static_cast<TFrameConfigA*>(main.FrameConfigA)->PageMappe->ButtonGasMapResetClick(); }},
        {"erasing a selective OBD code", 832,
         [](TFormMain& main) {
             auto* obd = main.FrameConfigA->findChild<TObdPage*>();
             obd->PageControlErrorOBD->setCurrentWidget(obd->TabErroriCondizionati);
             obd->PageControlErrorOBDChange();
             // The first entry is the code preset before the connect; it is made current so that
             // the erase has a code to ask about.
             obd->ListaErroriSelettiviOBD->setCurrentItem(obd->ListaErroriSelettiviOBD->topLevelItem(0));
             obd->ImageEraseDblClick();
         }},
        {"reset of the consumption count", 545,
         [](TFormMain& main) { qobject_cast<TFormVisualizza*>(main.Dashboard)->ButtonAzzeraClick(); }},
        {"limited load of a QuillonA unit's file on a QuillonB unit", 789,
         [this](TFormMain& main) {
             // Swaps the simulated unit only while disconnected, then connects anew so that the
             // module takes on the new sub-family. Here the file is saved from sub-family 1 and
             // loaded on sub-family 3, both of family 0x5C.
             const auto connectTo = [&](int subFamily) {
                 module->Disconnect(false);
                 ASSERT_EQ(Sim(SimSelectUnit, 0x5C, subFamily), 0);
                 Preset(1, 0, 0);
                 main.ConnectAndInitialise();
                 ASSERT_EQ(module->SubFamily, subFamily);
             };
             const QString path = Folder("LPG") + QStringLiteral("/limited.qln");
             connectTo(1);
             ASSERT_TRUE(module->SaveConfiguration(path));
             connectTo(3);
             ClearLog();
             main.OnChooseConfigurationFile = [path](int) { return path; };
             main.BtnLoadConfigClick(main.BtnLoadConfig);
         }},
        {"replacing an export file", 0,
         [this](TFormMain&) {
             const QString path = Folder("LPG") + QStringLiteral("/export.txt");
             WriteContents(path, "kept");
             EXPECT_FALSE(MayReplace(path, module->Translator, QStringLiteral("Export")));
         }},
    };
    Preset(182, 0, 0x0133);  // a selective OBD code to erase
    TFormMain& main = ConnectedMain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ClearLog();
        // Made anew for each case, so Answers starts empty and the recording prompt is back in
        // place between cases.
        TEnterAtEachBox boxes(prompt);
        c.Ask(main);
        EXPECT_EQ(boxes.Answers.size(), 1u);
        // Without an answer there is nothing to index below; the remaining cases still run.
        if (boxes.Answers.empty())
            continue;
        const QString question = c.Text ? Text(c.Text) : Text(ReplaceFileText);
        // Only the beginning is compared, since the box may add to the translated question, such
        // as a file name.
        EXPECT_EQ(boxes.Answers[0].Text.left(question.size()), question);
        EXPECT_EQ(boxes.Answers[0].Result, IDNO);
        EXPECT_TRUE(Writes().empty());
        EXPECT_EQ(Commits(), 0);
        // After a No the program has to be ready for the next case: still connected and not left
        // busy.
        EXPECT_TRUE(module->IsConnected());
        EXPECT_FALSE(main.Busy);
    }
}

// The save box's own question before it replaces a file (the configuration
// save asks it): Enter answers No and the box stays open on the name.
TEST_F(Questions, TheSaveBoxAsksBeforeReplacingAndEnterKeepsTheFile)
{
    const QString path = Folder("LPG") + QStringLiteral("/Replaced.qln");
    WriteContents(path, "kept");
    TDialogPrompt dialogs;
    FileDialogRequest request;
    request.Folder = Folder("LPG");
    request.Filter = QStringLiteral("Configurations|*.qln");
    request.DefaultExt = QStringLiteral("qln");
    QString asked;
    // Starts false, so the test also fails if the timers below never get as far as the check.
    bool stayed = false;
    // Three nested timers, one for each stage: the first runs in the save box's event loop, the
    // second in that of the question, the third once the question has closed. Each is queued
    // before the step that blocks.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no save box";
            return;
        }
        QTimer::singleShot(0, [&, dialog] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no question";
                // Closes the save box even without a question; otherwise SaveFileName would never
                // return and the test would hang.
                dialog->reject();
                return;
            }
            asked = box->text();
            QTest::keyClick(box, Qt::Key_Return);
            // Looks at the save box only after Enter has been handled, then rejects it, which is
            // why the name returned below is empty.
            QTimer::singleShot(0, [&, dialog] {
                stayed = dialog->isVisible();
                dialog->reject();
            });
        });
        dialog->selectFile(QStringLiteral("Replaced.qln"));
        // Called by name because QFileDialog declares accept as protected. It blocks while the
        // question is open, so the timer above has to be queued first.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_TRUE(dialogs.SaveFileName(request).isEmpty());
    // Leaves the fixture's own prompt installed before the local dialogs object goes out of scope.
    SetUserPrompt(&prompt);
    EXPECT_TRUE(asked.contains(QStringLiteral("Replaced.qln"))) << asked.toStdString();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(Contents(path), QByteArray("kept"));
}
