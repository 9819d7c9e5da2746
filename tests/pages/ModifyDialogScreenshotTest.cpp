// The gas map's modify dialog under a real X server, in each language, saved
// for a look as <bin>/screenshots/config-modify-dialog-en.png and -it.png.
#include "ConfigPagesFixture.h"

#include "controls/ModificaMappa.h"
#include "controls/ZorGrid.h"

#include <QTimer>

// Opens the dialog from the keyboard on the maps page, once per language, and saves its picture
// from inside the dialog's own event loop.
class ModifyDialogScreenshot : public ConfigScreenshotFixture {};

TEST_F(ModifyDialogScreenshot, InEachLanguage)
{
    TFrameConfigA& f = Frame(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    auto* grid = f.findChild<TZorGrid*>(QStringLiteral("MappaGas"));
    ASSERT_NE(grid, nullptr);
    for (const auto& [language, suffix] : {std::pair{0, "en"}, std::pair{1, "it"}}) {
        Dm().Translator->SetLanguage(language);
        f.ApplyTexts();
        ShowPage(f.TabMappe);
        const QString path = ScreenshotPath(QStringLiteral("config-modify-dialog-%1.png").arg(QLatin1String(suffix)));
        bool saved = false;
        // Queued before the key press, because the press returns only once the dialog has closed.
        // The callback runs while the dialog is modal, grabs it and closes it; with no such dialog
        // active, saved stays false and the check after the press fails.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = qobject_cast<TFormModMappa*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            (void)QTest::qWaitForWindowExposed(dialog);
            QTest::qWait(50);
            saved = dialog->grab().save(path);
            dialog->close();
        });
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_TRUE(saved) << suffix;
    }
}
