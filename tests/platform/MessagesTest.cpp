#include "platform/Messages.h"

#include <gtest/gtest.h>

namespace {
class TRecorder : public MessageTarget {
public:
    unsigned LastMessage = 0;
    WPARAM LastW = 0;
    LPARAM LastL = 0;
    LRESULT HandleMessage(unsigned message, WPARAM w, LPARAM l) override
    {
        LastMessage = message;
        LastW = w;
        LastL = l;
        return 5;
    }
};
}

TEST(Messages, SendIsSynchronousAndNullAnswersZero)
{
    TRecorder r;
    EXPECT_EQ(SendMessage(&r, 0x8190, 3, -4), 5);
    EXPECT_EQ(r.LastMessage, 0x8190u);
    EXPECT_EQ(r.LastW, 3u);
    EXPECT_EQ(r.LastL, -4);
    EXPECT_EQ(SendMessage(nullptr, 0x8190, 0, 0), 0);
}

TEST(Messages, ActiveWindowIsForgottenWhenDestroyed)
{
    auto a = std::make_unique<TRecorder>();
    TRecorder b;
    NoteWindowActivated(a.get());
    EXPECT_EQ(ActiveWindow(), a.get());
    NoteWindowDestroyed(&b);
    EXPECT_EQ(ActiveWindow(), a.get());
    a.reset();
    EXPECT_EQ(ActiveWindow(), nullptr);
}

TEST(Messages, WithNoWindowOnRecordTheMainWindowIsActive)
{
    auto main = std::make_unique<TRecorder>();
    TRecorder notice;
    NoteWindowActivated(nullptr);
    EXPECT_EQ(ActiveWindow(), nullptr);
    NoteMainWindow(main.get());
    EXPECT_EQ(ActiveWindow(), main.get());  // nothing activated yet
    {
        TRecorder dialog;
        NoteWindowActivated(&dialog);
        EXPECT_EQ(ActiveWindow(), &dialog);
    }
    EXPECT_EQ(ActiveWindow(), main.get());  // the recorded window destroyed
    NoteWindowActivated(&notice);
    main.reset();
    EXPECT_EQ(ActiveWindow(), &notice);
    NoteWindowActivated(nullptr);
    EXPECT_EQ(ActiveWindow(), nullptr);
}
