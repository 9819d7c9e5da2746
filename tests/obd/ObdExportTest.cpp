// The present codes' export through the program's real save box: the one
// question covers the file really written, however its name is typed and
// whatever the recorder last gave the shared box.
#include "ObdPageFixture.h"
#include "SaveBoxUser.h"

#include "livedata/Recorder.h"
#include "platform/Win1252.h"
#include "program/ProgramGlobals.h"

#include <QDir>
#include <QTreeWidget>

namespace {

class ObdExportTest : public ObdPageFixture {
protected:
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void Put(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Exports with the user at the real box; the recording prompt is back after.
    std::unique_ptr<TSaveBoxUser> Export(const QString& typed, QMessageBox::StandardButton answer)
    {
        auto user = std::make_unique<TSaveBoxUser>(typed, answer);
        {
            TDialogPrompt dialogs;
            page->ButtonExportClick();
        }
        SetUserPrompt(&prompt);
        return user;
    }
};

}  // namespace

TEST_F(ObdExportTest, TheQuestionCoversTheFileWrittenAndNoKeepsIt)
{
    Page();
    for (int code : {0x0133, 0x4301})
        page->OBDErrorsListView->addTopLevelItem(new QTreeWidgetItem(
            {QStringLiteral("  ") + DtcCodeText(code), DtcDescription(code, dm->Translator->LanguageIndex)}));
    ASSERT_TRUE(QDir().mkpath(AcquisitionsFolder));
    // An earlier text recording under the name the installer types, and a recording.
    const QString old = AcquisitionsFolder + QStringLiteral("/old1.txt");
    const QByteArray earlier = "* recorded 12.05\r\nTIME\tRPM\tLAMBDA1\r\n0\t850\t0.98\r\n25\t900\t1.01\r\n";
    Put(old, earlier);
    Put(AcquisitionsFolder + QStringLiteral("/drive.lxm"), "<acquisitionData/>\n");
    const QStringList before = QDir(AcquisitionsFolder).entryList(QDir::Files);

    TAcquisitionRecorder recorder(*dm);
    for (const bool recorded : {false, true}) {
        if (recorded) {
            // The recorder's stop gives the shared box its own filter.
            ASSERT_TRUE(recorder.Start());
            for (int i = 0; i < 8; ++i) {
                clock.Now += 25;
                dm->TimerRefreshTimer();
            }
            recorder.Stop(false);
            ASSERT_EQ(dm->SaveAcquisitionDialog.DefaultExt, QStringLiteral("lxm"));
        }
        for (const char* typed : {"old1", "old1.lxm", "old1.txt"}) {
            SCOPED_TRACE(std::string(typed) + (recorded ? " after a recording" : ""));
            const auto user = Export(QLatin1String(typed), QMessageBox::No);
            EXPECT_EQ(user->BoxesShown, 1);
            // The question names the file that would be replaced.
            EXPECT_EQ(user->Questions, QStringList{dm->Translator->GetString(732) + u'\n' + old});
            EXPECT_EQ(Read(old), earlier);
            EXPECT_EQ(QDir(AcquisitionsFolder).entryList(QDir::Files), before);
            // The box shows the text files, not the recordings.
            EXPECT_TRUE(user->Listed.contains(QStringLiteral("old1.txt"))) << user->Listed.join(u',').toStdString();
            EXPECT_FALSE(user->Listed.contains(QStringLiteral("drive.lxm"))) << user->Listed.join(u',').toStdString();
        }
    }

    // Yes replaces it with the list.
    const auto user = Export(QStringLiteral("old1.lxm"), QMessageBox::Yes);
    EXPECT_EQ(user->Questions.size(), 1);
    EXPECT_EQ(Read(old), ToWin1252(page->OBDErrorsListView->topLevelItem(0)->text(0) + u'\t'
                                   + page->OBDErrorsListView->topLevelItem(0)->text(1) + u'\n'
                                   + page->OBDErrorsListView->topLevelItem(1)->text(0) + u'\t'
                                   + page->OBDErrorsListView->topLevelItem(1)->text(1) + u'\n'));
    EXPECT_EQ(QDir(AcquisitionsFolder).entryList(QDir::Files), before);
}
