// The chart window's words for a file that is no text recording and for a
// recording with nothing to draw, as message boxes under a real X server, in
// both languages: <bin>/screenshots/livedata-refused-*.png.
#include "ScopeFixture.h"

#include "livedata/TextRecording.h"
#include "program/Translator.h"
#include "shell/DialogPrompt.h"
#include "support/MessageBoxWatch.h"

#include <QDir>
#include <QFile>

TEST_F(ScopeFixture, ScreenshotRefusedRecordings)
{
    TSerialDataModule& dm = Build();
    auto w = ShownWithRecording(dm, "shown.lxm");
    const auto put = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString noLines = put("no-lines.txt", "Recording\r\nTIME\tRPM\t\r\nx\t800\t\r\n");
    const QString negative = put("negative.txt", "Recording\r\nTIME\tRPM\t\r\n-100\t800\t\r\n");
    // The file chosen; the message boxes the program's own.
    struct TChosenFile : TDialogPrompt {
        QString File;
        QString OpenFileName(FileDialogRequest&) override { return File; }
    } dialogs;
    SetUserPrompt(&dialogs);
    const QString folder = BuildBinFolder() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int language : {0, 1}) {
        dm.Translator->SetLanguage(language);
        const std::pair<const char*, QString> cases[] = {{"not-a-recording", noLines}, {"nothing-to-draw", negative}};
        for (const auto& [name, file] : cases) {
            const QString shot = QStringLiteral("livedata-refused-%1-%2").arg(QLatin1String(name), language ? "it" : "en");
            SCOPED_TRACE(shot.toStdString());
            dialogs.File = file;
            QString shown;
            bool saved = false;
            TMessageBoxWatch watch([&](QMessageBox& box) {
                shown = box.text();
                saved = box.grab().save(folder + u'/' + shot + QStringLiteral(".png"));
            });
            w->ButtonLoadFileClick();
            EXPECT_TRUE(saved);
            EXPECT_EQ(shown, dm.Translator->GetFormattedString(
                                 file == noLines ? NotATextRecordingText : NothingToDrawText, file));
        }
    }
    SetUserPrompt(&prompt);
    dm.Translator->SetLanguage(0);
    EXPECT_TRUE(w->FileTraceTags.contains("P001"));  // the recording shown before
}
