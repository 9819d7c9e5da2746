/*
 * Checks the generator of unit serial numbers, which keeps a prefix of a base text and fills up to
 * 20 characters at random from a 64-character alphabet. The draws cannot be predicted, so the
 * tests check length, prefix and membership.
 */
#include "datamodule/SerialNumber.h"

#include <gtest/gtest.h>

#include <set>

namespace {
bool InAlphabet(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() > 127 || !std::strchr(SerialNumberAlphabet, char(c.unicode())) || c.unicode() == 0)
            return false;
    return true;
}

TEST(SerialNumber, AlphabetHoldsTheSixtyFourCharactersOnce)
{
    const QString expected = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-");
    const QString alphabet = QString::fromLatin1(SerialNumberAlphabet);
    ASSERT_EQ(alphabet.size(), 64);
    // Equal sets at a length of 64 leave no room for a duplicate.
    EXPECT_EQ(std::set<QChar>(alphabet.begin(), alphabet.end()), std::set<QChar>(expected.begin(), expected.end()));
}

TEST(SerialNumber, KeepsThePrefixAndDrawsTheRest)
{
    const QString a = GenerateSerialNumber(QString::fromLatin1(SerialNumberPlaceholder), 9);
    const QString b = GenerateSerialNumber(QString::fromLatin1(SerialNumberPlaceholder), 9);
    ASSERT_EQ(a.size(), 20);
    EXPECT_TRUE(a.startsWith(u"SerialNum"));
    EXPECT_TRUE(InAlphabet(QStringView(a).sliced(9))) << a.toStdString();
    EXPECT_NE(a, b);

    const struct {
        QString Base;
        int Kept;
        QString Prefix;
    } cases[] = {
        {QStringLiteral("ABCDEFGHIJ"), 0, QString()},
        {QStringLiteral("short"), 9, QStringLiteral("short")},
        {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 25, QStringLiteral("ABCDEFGHIJKLMNOPQRST")},
        {QStringLiteral("ABC"), -3, QString()},
    };
    // The kept length is limited to 0 below and to the base and 20 above: -3 keeps nothing, 9 of
    // "short" keeps five.
    for (const auto& c : cases) {
        const QString s = GenerateSerialNumber(c.Base, c.Kept);
        EXPECT_EQ(s.size(), 20) << c.Base.toStdString();
        EXPECT_TRUE(s.startsWith(c.Prefix)) << s.toStdString();
        EXPECT_TRUE(InAlphabet(QStringView(s).sliced(c.Prefix.size()))) << s.toStdString();
    }
}

TEST(SerialNumber, EveryCharacterOfTheAlphabetTurnsUp)
{
    std::set<QChar> seen;
    // Up to 20000 draws, so a missing character is no accident.
    for (int i = 0; i < 1000 && seen.size() < 64; ++i)
        for (QChar c : GenerateSerialNumber(QString(), 0))
            seen.insert(c);
    EXPECT_EQ(seen.size(), 64u);
}
}  // namespace
