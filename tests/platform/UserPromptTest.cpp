#include "platform/UserPrompt.h"

#include <gtest/gtest.h>

TEST(UserPrompt, SilentPromptAnswersTheDefaultButton)
{
    EXPECT_EQ(ShowMessage("x", "y", MB_OK | MB_ICONSTOP), IDOK);
    EXPECT_EQ(ShowMessage("x", "y", MB_YESNO), IDYES);
    // The second button as the default one.
    EXPECT_EQ(ShowMessage("x", "y", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(ShowMessage("x", "y", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    EXPECT_EQ(ShowMessage("x", "y", MB_OK | MB_DEFBUTTON2), IDOK);
    FileDialogRequest r;
    EXPECT_TRUE(UserPrompt().OpenFileName(r).isEmpty());
}

TEST(UserPrompt, RecordingPromptRecordsAndAnswersInOrder)
{
    {
        TRecordingPrompt prompt;
        prompt.Answers = {IDNO};
        prompt.FileAnswers = {QStringLiteral("/tmp/a.hcf")};
        EXPECT_EQ(ShowMessage("first", "Connection", MB_YESNO | MB_ICONQUESTION), IDNO);
        EXPECT_EQ(ShowMessage("second", "Connection", MB_OKCANCEL), IDOK);
        ASSERT_EQ(prompt.Boxes.size(), 2u);
        EXPECT_EQ(prompt.Boxes[0].Text, QStringLiteral("first"));
        EXPECT_EQ(prompt.Boxes[0].Flags & MB_ICONMASK, MB_ICONQUESTION);
        FileDialogRequest r;
        r.Folder = QStringLiteral("/tmp");
        EXPECT_EQ(UserPrompt().OpenFileName(r), QStringLiteral("/tmp/a.hcf"));
        EXPECT_TRUE(UserPrompt().SaveFileName(r).isEmpty());
        EXPECT_EQ(prompt.Dialogs.size(), 2u);
    }
    // Uninstalled with its lifetime.
    EXPECT_EQ(ShowMessage("x", "y", MB_YESNO), IDYES);
}
