#include "platform/ScreenCursor.h"

#include <gtest/gtest.h>

TEST(ScreenCursor, NestedScopesGiveBackThePreviousCursor)
{
    EXPECT_EQ(CurrentScreenCursor(), TScreenCursor::Default);
    {
        TScreenCursorScope wait(TScreenCursor::Wait);
        {
            TScreenCursorScope start(TScreenCursor::AppStart);
            EXPECT_EQ(CurrentScreenCursor(), TScreenCursor::AppStart);
        }
        EXPECT_EQ(CurrentScreenCursor(), TScreenCursor::Wait);
    }
    EXPECT_EQ(CurrentScreenCursor(), TScreenCursor::Default);
}
