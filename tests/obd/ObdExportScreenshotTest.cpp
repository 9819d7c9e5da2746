// Pictures of the code list's export under a real X server, for a look:
// <bin>/screenshots/obd-export-box.png (the save box after a recording, the
// text files listed) and obd-export-question.png (the question about the
// file that will be written).
#include "ObdPageFixture.h"
#include "SaveBoxUser.h"

#include "livedata/Recorder.h"
#include "program/ProgramGlobals.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QTreeWidget>

namespace {

using ObdExportScreenshot = ObdPageFixture;

TEST_F(ObdExportScreenshot, TheBoxAndTheQuestion)
{
    TObdPage& p = Page();
    p.OBDErrorsListView->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("  P0133"), QStringLiteral("O2 sensor")}));
    p.resize(1010, 560);
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    ASSERT_TRUE(QDir().mkpath(AcquisitionsFolder));
    for (const char* name : {"old1.txt", "garage.TXT", "drive.lxm", "drive2.lxm"}) {
        QFile f(AcquisitionsFolder + u'/' + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier\n");
    }
    TAcquisitionRecorder recorder(*dm);
    ASSERT_TRUE(recorder.Start());
    recorder.Stop(false);

    const QString folder = BuildBinFolder() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    TSaveBoxUser user(QStringLiteral("old1"), QMessageBox::No);
    user.OnShown = [&](QWidget& w) {
        QTest::qWait(200);
        const char* name = qobject_cast<QMessageBox*>(&w) ? "obd-export-question.png" : "obd-export-box.png";
        EXPECT_TRUE(w.grab().toImage().save(folder + u'/' + QLatin1String(name)));
    };
    {
        TDialogPrompt dialogs;
        p.ButtonExportClick();
    }
    SetUserPrompt(&prompt);
    EXPECT_EQ(user.Questions.size(), 1);
    EXPECT_TRUE(user.Listed.contains(QStringLiteral("garage.TXT")));
}

}  // namespace
