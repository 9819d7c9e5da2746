#include "program/Translator.h"

#include <gtest/gtest.h>

namespace {

const QString RealLibrary = QStringLiteral("Languages.dll");
const QString TestLibrary = QStringLiteral("TestLanguages.dll");

struct Loaded {
    TTranslator t;
    explicit Loaded(const QString& name)
    {
        t.SetDllName(name);
        EXPECT_TRUE(t.LoadLanguageLibrary());
    }
};

TEST(Translator, StartsEmpty)
{
    TTranslator t;
    EXPECT_TRUE(t.DllName().isEmpty());
    EXPECT_TRUE(t.IsUnicode());
    EXPECT_EQ(t.LanguageIndex, 0);
    EXPECT_EQ(t.MaxLanguages, 1);
    EXPECT_EQ(t.MaxStrings, 1);
    EXPECT_EQ(t.CodePage, 1252);
    EXPECT_EQ(t.Charset, 1);
    EXPECT_EQ(t.GetString(2), QString());
}

TEST(Translator, ReadsEnglishAndItalianTexts)
{
    Loaded l(RealLibrary);
    TTranslator& t = l.t;
    EXPECT_EQ(t.MaxLanguages, 2);
    EXPECT_GT(t.MaxStrings, 876);
    t.SetLanguage(0);
    EXPECT_EQ(t.GetString(5), QStringLiteral("English"));
    EXPECT_EQ(t.GetString(275), QStringLiteral("Exit"));
    EXPECT_EQ(t.GetFormattedString(602, QStringLiteral("3.07")),
              QStringLiteral("Reprogramming completed. Firmware version 3.07."));
    t.SetLanguage(1);
    EXPECT_EQ(t.LanguageIndex, 1);
    EXPECT_EQ(t.GetString(6), QStringLiteral("Italiano"));
    EXPECT_EQ(t.GetString(275), QStringLiteral("Esci"));
    EXPECT_EQ(t.GetFormattedString(602, QStringLiteral("3.07")),
              QStringLiteral("Riprogrammazione completata. Versione firmware 3.07."));
    EXPECT_EQ(t.CodePage, 1252);
    EXPECT_EQ(t.Charset, 0);
}

TEST(Translator, EveryLanguageHasTheFixedTexts)
{
    Loaded l(RealLibrary);
    for (int language = 0; language < l.t.MaxLanguages; ++language) {
        SCOPED_TRACE(language);
        EXPECT_TRUE(l.t.LanguageTextsValid(language));
        l.t.SetLanguage(language);
        for (int id : {2, 4, 5, 6, 27, 35, 137, 143, 303, 328, 602, 631, 636, 876})
            EXPECT_FALSE(l.t.GetString(id).isEmpty()) << id;
        // The grid messages are name=value lines.
        for (int id : {137, 138, 139, 140, 141, 142, 143, 631, 632, 633, 634, 635, 636})
            EXPECT_TRUE(l.t.GetString(id).contains(QLatin1Char('='))) << id;
    }
}

TEST(Translator, SetLanguageOutOfRangeChangesNothing)
{
    Loaded l(TestLibrary);
    TTranslator& t = l.t;
    t.SetLanguage(0);
    EXPECT_EQ(t.Charset, 204);
    EXPECT_EQ(t.CodePage, 1251);
    for (int n : {-1, 3, 100}) {
        t.SetLanguage(n);
        EXPECT_EQ(t.LanguageIndex, 0);
        EXPECT_EQ(t.Charset, 204);
        EXPECT_EQ(t.CodePage, 1251);
    }
}

TEST(Translator, InvalidCharsetAndCodePageAreKeptOut)
{
    Loaded l(TestLibrary);
    TTranslator& t = l.t;
    t.SetLanguage(0);
    // Language 1: text 0 "1251" is no charset, text 1 "300" no code page.
    t.SetLanguage(1);
    EXPECT_EQ(t.LanguageIndex, 1);
    EXPECT_EQ(t.Charset, 204);
    EXPECT_EQ(t.CodePage, 1251);
    // Language 2: text 1 is no number.
    t.SetLanguage(2);
    EXPECT_EQ(t.CodePage, 1251);
    t.SetCodePage(65001);
    EXPECT_EQ(t.CodePage, 65001);
    t.SetCodePage(0);
    t.SetCharset(3);
    EXPECT_EQ(t.CodePage, 65001);
    EXPECT_EQ(t.Charset, 204);
}

TEST(Translator, WithoutMaxStringsLanguagesShiftByOne)
{
    Loaded l(TestLibrary);
    TTranslator& t = l.t;
    EXPECT_EQ(t.MaxLanguages, 3);
    EXPECT_EQ(t.MaxStrings, 1);
    t.SetLanguage(1);
    EXPECT_EQ(t.GetString(0), QStringLiteral("1251"));
    EXPECT_EQ(t.GetString(3), QStringLiteral("a %s b %s"));
}

TEST(Translator, TextsAreCutAndFormatted)
{
    Loaded l(TestLibrary);
    TTranslator& t = l.t;
    EXPECT_EQ(t.GetString(5).size(), 1999);
    EXPECT_EQ(t.GetString(5, 12), QStringLiteral("012345678901"));
    EXPECT_EQ(t.GetString(4, 3), QStringLiteral("a %"));
    EXPECT_EQ(t.GetFormattedString(4, QStringLiteral("X")), QStringLiteral("a X b %s"));
    EXPECT_EQ(t.GetFormattedString(3, QStringLiteral("X")), QStringLiteral("not a number"));
}

TEST(Translator, MissingTextsAskTheHandler)
{
    Loaded l(TestLibrary);
    TTranslator& t = l.t;
    EXPECT_EQ(t.GetString(40), QString());
    int asked = -1;
    t.OnMissingString = [&](TTranslator* sender, int id, QString& text) {
        EXPECT_EQ(sender, &t);
        asked = id;
        text = QStringLiteral("fallback");
    };
    EXPECT_EQ(t.GetString(40), QStringLiteral("fallback"));
    EXPECT_EQ(asked, 40);
    EXPECT_EQ(t.GetString(0), QStringLiteral("204"));
}

TEST(Translator, LibraryNameChangesReload)
{
    Loaded l(TestLibrary);
    TTranslator& t = l.t;
    t.SetLanguage(2);
    t.SetDllName(TestLibrary);  // same name: nothing happens
    EXPECT_EQ(t.LanguageIndex, 2);
    t.SetDllName(RealLibrary);  // reloads at once; the index falls to the last language
    EXPECT_EQ(t.MaxLanguages, 2);
    EXPECT_EQ(t.LanguageIndex, 1);
    EXPECT_EQ(t.GetString(6), QStringLiteral("Italiano"));

    t.SetDllName(QStringLiteral("NoSuchLanguages.dll"));
    EXPECT_EQ(t.MaxLanguages, 1);
    EXPECT_EQ(t.MaxStrings, 1);
    EXPECT_EQ(t.LanguageIndex, 0);
    EXPECT_FALSE(t.LoadLanguageLibrary());
    EXPECT_EQ(t.GetString(6), QString());

    TTranslator unloaded;
    unloaded.SetDllName(RealLibrary);  // no library loaded yet: nothing is loaded
    EXPECT_EQ(unloaded.GetString(5), QString());
}

TEST(Translator, StoredLanguageIsUsedOnlyWhenItsFixedTextsParse)
{
    Loaded l(TestLibrary);
    EXPECT_EQ(l.t.UsableLanguage(1), 1);
    EXPECT_EQ(l.t.UsableLanguage(2), 0);  // text 1 of language 2 is no number
    EXPECT_EQ(l.t.UsableLanguage(3), 0);
    EXPECT_EQ(l.t.UsableLanguage(-1), 0);
    Loaded real(RealLibrary);
    EXPECT_EQ(real.t.UsableLanguage(1), 1);
}

} // namespace
