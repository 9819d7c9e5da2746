/*
 * Checks how a brand index is chosen from a group number and a scrambled identifier, how that
 * scrambling round-trips, and how the last line of an autorun file is read and cut down to an
 * identifier. The lookup is replaced by FakeFromGuid, which knows a single identifier and leaves
 * its last argument in lastLookedUp for the test to inspect.
 */
#include "datamodule/BrandChoice.h"

#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A stored identifier in the brand library's form: 36 characters, then 0.
QByteArray Stored(const char* guid)
{
    QByteArray bytes(guid);
    for (char& c : bytes)
        c = char(uint8_t(c) ^ 0x1F);
    // Appended after the loop, since the XOR would turn a 0 into 0x1F. A 36-character identifier
    // thus gives 37 bytes.
    bytes.append('\0');
    return bytes;
}

QByteArray lastLookedUp;
int32_t FakeFromGuid(const char* guid)
{
    lastLookedUp = QByteArray(guid, PersDataLength + 1);
    return lastLookedUp == Stored("85901510-A7FF-43ED-883E-1A0286F2BD18") ? 1 : 0;
}

TEST(BrandChoice, GroupsWithABrandOfTheirOwn)
{
    const QString anything = ScramblePersData(Stored("85901510-A7FF-43ED-883E-1A0286F2BD18"));
    // The lookup would answer 1 for this identifier, so 11, 15 and 5 show that these groups decide
    // on their own; 0x71734AF4 takes the lookup's answer.
    EXPECT_EQ(ChooseBrandIndex(PersGroupRow11, anything, FakeFromGuid), 11);
    EXPECT_EQ(ChooseBrandIndex(int32_t(0xC9B2AE99u), anything, FakeFromGuid), 15);
    EXPECT_EQ(ChooseBrandIndex(0x0D150E84, anything, FakeFromGuid), 5);
    EXPECT_EQ(ChooseBrandIndex(0x71734AF4, anything, FakeFromGuid), 1);
    EXPECT_EQ(ChooseBrandIndex(0x71734AF4, QString(), FakeFromGuid), 0);
    EXPECT_EQ(ChooseBrandIndex(0x71734AF4, QStringLiteral("\"\""), FakeFromGuid), 0);
    EXPECT_EQ(lastLookedUp.size(), PersDataLength + 1);
    EXPECT_EQ(lastLookedUp.back(), '\0');
}

TEST(BrandChoice, ScrambledIdentifiersArePrintableAndComeBack)
{
    // Every character an identifier may hold, at every position.
    for (const char* guid : {"0123456789ABCDEF-0123456789ABCDEF-01", "FEDCBA98-7654-3210-FEDC-BA9876543210",
                             "CC3EB10D-3FD8-46B9-8CEE-30E8B4327C4E"}) {
        const QByteArray stored = Stored(guid);
        const QString text = ScramblePersData(stored);
        ASSERT_EQ(text.size(), PersDataLength);
        for (QChar c : text)
            EXPECT_TRUE(c.unicode() > 0x20 && c.unicode() < 0x7F) << guid;
        EXPECT_EQ(UnscramblePersData(text), stored);
    }
    // Characters no byte can hold give bytes no identifier has.
    EXPECT_EQ(UnscramblePersData(QString(36, QChar(0x263A))), QByteArray(36, char(0xFF)) + '\0');
}

TEST(BrandChoice, AutorunLastLine)
{
    QTemporaryDir dir;
    // Must run before the loop creates the file: a missing file gives no value, while an empty one
    // gives the text NULL.
    EXPECT_FALSE(ReadAutorunLastLine(dir.path()).has_value());
    struct Case {
        QByteArray bytes;
        const char* line;
    } const cases[] = {
        {"", "NULL"},
        {"one\r\ntwo\r\n", "two"},
        {"one\ntwo", "two"},
        {"one\r\n\r\n", ""},
        {QByteArray(70000, 'x') + "\r\nlast", "last"},
        {QByteArray(70000, 'y'), nullptr},  // one long line: its end is there
    };
    for (const Case& c : cases) {
        // The cases reuse one file; Truncate keeps a longer case from leaving its tail behind a
        // shorter one.
        QFile f(dir.filePath(QStringLiteral("AUTORUN.INF")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        const std::optional<QString> line = ReadAutorunLastLine(dir.path());
        ASSERT_TRUE(line.has_value());
        if (c.line)
            EXPECT_EQ(*line, QLatin1String(c.line));
        else
            EXPECT_EQ(PersDataOfAutorunLine(*line), QString(36, u'y'));
    }
    EXPECT_EQ(PersDataOfAutorunLine(QString(35, u'a')), QString());
    // Of these 40 characters the last 36 count; the 35 above are too few and give an empty string.
    EXPECT_EQ(PersDataOfAutorunLine(QString(4, u'b') + QString(36, u'a')), QString(36, u'a'));
}

} // namespace
