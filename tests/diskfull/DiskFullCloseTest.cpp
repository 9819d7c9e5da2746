// Closing the main window on a full disk: the settings are not saved, the
// previous settings file stays as it was, and the user is told.
#include "../shell/ShellFixture.h"

#include "platform/SaveFile.h"
#include "program/Translator.h"
#include "support/FileSizeLimit.h"

namespace {
class DiskFullCloseTest : public ShellFixture {};
}

TEST_F(DiskFullCloseTest, ClosingSaysTheSettingsWereNotSavedAndKeepsThem)
{
    TFormMain& main = BuildMain();
    main.show();
    ASSERT_TRUE(module->ZorRegistryData.Save());
    const QString path = ProgramSettings().fileName();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    ASSERT_GT(before.size(), 100);
    main.SetToolbarMode(TFormMain::ToolbarSide);
    {
        TFileSizeLimit limit(100);
        EXPECT_TRUE(main.close());
    }
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_EQ(prompt.Boxes[0].Text,
              module->Translator->GetString(971) + u'\n' + module->Translator->GetString(FileWriteFailedText));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}
