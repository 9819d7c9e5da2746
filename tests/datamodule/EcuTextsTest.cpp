// Texts kept as character codes and the firmware version text.
#include "datamodule/EcuTexts.h"

#include <gtest/gtest.h>

#include <vector>

TEST(EcuTexts, ConfigurationNameKeepsItsFirst28CodesAfterTwoZeros)
{
    const QString name = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");  // 40 characters
    const std::vector<double> codes = TextToCodes(name, 2, 28, 30);
    ASSERT_EQ(codes.size(), 30u);
    EXPECT_EQ(codes[0], 0);
    EXPECT_EQ(codes[1], 0);
    EXPECT_EQ(codes[2], 'A');
    EXPECT_EQ(codes[29], '1');
    EXPECT_EQ(CodesToText(codes, 2), name.left(28));
}

TEST(EcuTexts, CodesAbove127AreTheirCodePageValues)
{
    // e acute is 0xE9 and the euro sign 0x80 in Windows-1252.
    const std::vector<double> codes = TextToCodes(QStringLiteral("caf\u00e9 \u20ac"), 0, 20, 20);
    EXPECT_EQ(codes[3], 0xE9);
    EXPECT_EQ(codes[5], 0x80);
    EXPECT_EQ(codes[6], 0);
    EXPECT_EQ(CodesToText(codes), QStringLiteral("caf\u00e9 \u20ac"));
}

TEST(EcuTexts, ReadingStopsAtTheFirstZero)
{
    const std::vector<double> codes = {'S', 'N', '1', 0, 'X', 'Y'};
    EXPECT_EQ(CodesToText(codes), QStringLiteral("SN1"));
    EXPECT_EQ(CodesToText(codes, 4), QStringLiteral("XY"));
    EXPECT_EQ(CodesToText(codes, 9), QString());
}

TEST(EcuTexts, FirmwareVersion)
{
    EXPECT_EQ(FirmwareVersionText(3, 5), QStringLiteral("3.05"));
    EXPECT_EQ(FirmwareVersionText(11, 114), QStringLiteral("11.114"));
    EXPECT_EQ(FirmwareVersionText(2, 10), QStringLiteral("2.10"));
    EXPECT_EQ(FirmwareVersionText(0, 0), QStringLiteral("0.00"));
}
