#include "platform/Win1252.h"

#include <gtest/gtest.h>

TEST(Win1252, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = FromWin1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(ToWin1252(text), all);
}

TEST(Win1252, MapsTheUpperControlRange)
{
    struct Case {
        unsigned char byte;
        char16_t unicode;
    };
    const Case cases[] = {
        {0x80, 0x20AC}, {0x8A, 0x0160}, {0x96, 0x2013}, {0x9F, 0x0178},  // defined
        {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D},  // undefined
        {0xB0, 0x00B0}, {0xE8, 0x00E8}, {0x41, u'A'},
    };
    for (const Case& c : cases) {
        const QByteArray byte(1, char(c.byte));
        EXPECT_EQ(FromWin1252(byte), QString(QChar(c.unicode))) << int(c.byte);
        EXPECT_EQ(ToWin1252(QString(QChar(c.unicode))), byte) << int(c.byte);
    }
}

TEST(Win1252, UnmappableCharactersBecomeOneQuestionMarkEach)
{
    EXPECT_EQ(ToWin1252(u"a\u0100b"), QByteArray("a?b"));     // outside the code page
    EXPECT_EQ(ToWin1252(u"\u0080"), QByteArray("?"));        // a control the code page puts elsewhere
    EXPECT_EQ(ToWin1252(u"x\U0001F600y"), QByteArray("x?y"));  // surrogate pair: one character
    EXPECT_EQ(ToWin1252(QString(QChar(0xD800))), QByteArray("?"));  // lone surrogate
    EXPECT_EQ(ToWin1252(u"25 \u00B0C"), QByteArray("25 \xB0" "C"));
}
