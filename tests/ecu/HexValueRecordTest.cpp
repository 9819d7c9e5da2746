#include "ecu/HexValueRecord.h"

#include <gtest/gtest.h>

TEST(HexValueRecord, FormatsUpperCaseWithoutLeadingZerosAndTwosComplement)
{
    const int fields[] = {0xF3, 0xC30F, 0xFFFF, 12, 1, 500, 0, -2};
    EXPECT_EQ(FormatHexRecord(fields), QStringLiteral("F3 C30F FFFF C 1 1F4 0 FFFFFFFE"));
}

TEST(HexValueRecord, StrictParseRefusesMalformedFields)
{
    const auto ok = ParseHexRecord(QStringLiteral("F0 1 FF 1 1 2a"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, (std::vector<int>{0xF0, 1, 0xFF, 1, 1, 0x2A}));
    EXPECT_EQ(ParseHexRecord(QStringLiteral("FFFFFFFE"))->front(), -2);
    EXPECT_EQ(ParseHexRecord(QStringLiteral("000000001"))->front(), 1);  // leading zeros are no digits
    for (const char* bad : {"", "F0 1 FF 1 1 G1", "F0  1", "F0 1 FF 1 1 -5", "123456789", "F0\t1", "0x10"})
        EXPECT_FALSE(ParseHexRecord(QString::fromLatin1(bad))) << bad;
}

TEST(HexValueRecord, FieldReaderToleratesBlankRuns)
{
    struct Case {
        const char* text;
        int n;
        bool result;
        int value;
    };
    const Case cases[] = {
        {"F3  C30F FFFF", 1, true, 0xC30F},
        {"F3 C30F FFFF", 3, false, 0},
        {"F3 C30F G1", 2, true, 0},
        {"  F3 C30F  ", 0, true, 0xF3},
        {"F3 C30F  ", 1, true, 0xC30F},
        {"", 0, false, 0},
        {"FFFFFFFE", 0, true, -2},
    };
    for (const Case& c : cases) {
        int out = 77;
        EXPECT_EQ(HexRecordField(c.n, QString::fromLatin1(c.text), &out), c.result) << c.text;
        if (c.result) {
            EXPECT_EQ(out, c.value) << c.text;
        }
    }
}
