#include "platform/Numbers.h"
#include "storage/ZorMemIniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Comments, blanks, a header with inner blanks, a line that only begins with
// "[", lines before any section, repeated sections and keys, a line without
// "=", one that begins with "=", and Windows-1252 bytes (degree, euro).
const QByteArray Sample =
    "orphan=dropped\r\n"
    "; comment\r\n"
    "[ Main ]\r\n"
    "  Key1 =  spaced value  \r\n"
    "key2=first\n"
    "KEY2=second\r"
    "[not a header\n"
    "=no name\n"
    "Unit=\xB0" "C \x80\n"
    "\n"
    "[Other]\n"
    "A=1\n"
    "[main]\n"
    "Hidden=yes\n";

}  // namespace

TEST(MemIni, ParsesLinesAsTheyWereWritten)
{
    TMemoryBlock block(Sample);
    TMemIniData ini(&block);
    block = TMemoryBlock();  // the parsed INI no longer needs it

    QStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(sections, QStringList({"Main", "Other", "main"}));

    QStringList lines;
    ini.ReadSectionValues("MAIN", lines);
    EXPECT_EQ(lines, QStringList({"Key1=  spaced value", "key2=first", "KEY2=second", "[not a header", "=no name",
                                  QStringLiteral("Unit=\u00B0C \u20AC")}));

    QStringList names;
    ini.ReadSection("main", names);
    EXPECT_EQ(names, QStringList({"Key1", "key2", "KEY2", "", "", "Unit"}));

    EXPECT_EQ(ini.ReadString("main", "KEY1", "d"), "  spaced value");
    EXPECT_EQ(ini.ReadString("Main", "Key2", "d"), "first");          // first of a repeated key
    EXPECT_EQ(ini.ReadString("main", "Hidden", "d"), "d");            // second section of a name is never reached
    EXPECT_EQ(ini.ReadString("main", "", "d"), "no name");
    EXPECT_EQ(ini.ReadString("Main", "orphan", "d"), "d");
    EXPECT_EQ(ini.ReadString("Nowhere", "A", "d"), "d");
    EXPECT_TRUE(ini.ValueExists("oTHER", "a"));
    EXPECT_FALSE(ini.ValueExists("Other", "B"));
    EXPECT_FALSE(ini.Modified());
}

TEST(MemIni, NullBlockGivesAnEmptyIni)
{
    TMemIniData none(nullptr);
    TMemoryBlock empty;
    TMemIniData fromEmpty(&empty);
    for (TMemIniData* ini : {&none, &fromEmpty}) {
        QStringList sections{"stale"};
        ini->ReadSections(sections);
        EXPECT_TRUE(sections.isEmpty());
        EXPECT_EQ(ini->ReadString("A", "B", "default"), "default");
        EXPECT_FALSE(ini->ValueExists("A", "B"));
        EXPECT_FALSE(ini->SectionExists("A"));
    }
}

TEST(MemIni, GetStringsDropsCommentsAndEndsEachSectionWithAnEmptyLine)
{
    TMemIniData ini;
    ini.SetText("; head\n[A]\nx=1\n; inside\ny = 2\n[B]\n");
    QStringList lines{"kept"};
    ini.GetStrings(lines);
    EXPECT_EQ(lines, QStringList({"kept", "[A]", "x=1", "y= 2", "", "[B]", ""}));
    EXPECT_EQ(ini.GetBytes(), "[A]\r\nx=1\r\ny= 2\r\n\r\n[B]\r\n\r\n");
}

TEST(MemIni, WritesKeepOrderAndMarkChangesOnly)
{
    TMemIniData ini;
    ini.SetText("[S]\na=1\nA=2\nb=3\n");
    ini.DeleteKey("S", "missing");
    ini.DeleteKey("Missing", "a");
    ini.EraseSection("Missing");
    EXPECT_FALSE(ini.Modified());

    ini.WriteString("s", "A", "new");  // replaces the first line of the name
    EXPECT_TRUE(ini.Modified());
    ini.WriteString("S", "c", "4");
    ini.WriteInteger("T", "n", -5);
    ini.WriteBool("T", "flag", true);
    QStringList lines;
    ini.GetStrings(lines);
    EXPECT_EQ(lines, QStringList({"[S]", "A=new", "A=2", "b=3", "c=4", "", "[T]", "n=-5", "flag=1", ""}));

    ini.DeleteKey("S", "a");
    EXPECT_EQ(ini.ReadString("S", "a", "d"), "2");
    ini.EraseSection("s");
    EXPECT_FALSE(ini.SectionExists("S"));
    EXPECT_TRUE(ini.SectionExists("T"));

    ini.AddSection("T");  // a second section of the name, unreachable by look-ups
    ini.WriteString("T", "late", "x");
    QStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(sections, QStringList({"T", "T"}));
    ini.ReadSectionValues("T", lines);
    EXPECT_EQ(lines, QStringList({"n=-5", "flag=1", "late=x"}));
}

TEST(MemIni, TypedReadersFollowTheRunTimeRules)
{
    TMemIniData ini;
    ini.SetText("[N]\ndec=42\nneg=-7\nlead=  9\nhex=$1F\nx=0x10\nfull=$FFFFFFFF\n"
                             "big=2147483648\nword=abc\nempty=\nbool=0\n");
    ini.WriteString("N", "trail", "9 ");  // a parsed line never keeps a trailing blank
    const struct {
        const char* key;
        int expected;
    } cases[] = {{"dec", 42}, {"neg", -7},  {"lead", 9},  {"trail", 99}, {"hex", 31},    {"x", 16},
                 {"full", -1}, {"big", 99}, {"word", 99}, {"empty", 99}, {"missing", 99}};
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadInteger("n", c.key, 99), c.expected) << c.key;
    EXPECT_FALSE(ini.ReadBool("N", "bool", true));
    EXPECT_TRUE(ini.ReadBool("N", "dec", false));
    EXPECT_TRUE(ini.ReadBool("N", "word", true));

    const QChar separator = DecimalSeparator();
    SetDecimalSeparator(u',');
    ini.WriteFloat("F", "g", 1.25);
    EXPECT_EQ(ini.ReadString("F", "g", ""), "1,25");
    EXPECT_EQ(ini.ReadFloat("F", "g", 9), 1.25);
    EXPECT_EQ(ini.ReadFloat("N", "word", 9), 9);
    EXPECT_EQ(ini.ReadFloat("N", "missing", 9), 9);
    SetDecimalSeparator(separator);
}

TEST(MemIni, UpdateFileAndSaveToFileWriteWhatGetStringsGives)
{
    TMemoryBlock block(QByteArray("[A]\nk=\xE9t\xE9\n"));
    TMemIniData ini(&block);
    ini.UpdateFile();  // unchanged: the block stays
    EXPECT_EQ(block.Payload(), "[A]\nk=\xE9t\xE9\n");

    ini.WriteString("A", "j", QStringLiteral("\u20AC"));
    ini.UpdateFile();
    EXPECT_EQ(block.Payload(), "[A]\r\nk=\xE9t\xE9\r\nj=\x80\r\n\r\n");
    EXPECT_EQ(block.Length(), block.Payload().size());

    QTemporaryDir dir;
    const QString path = dir.filePath("out.ini");
    ASSERT_TRUE(ini.SaveToFile(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), block.Payload());
    EXPECT_FALSE(ini.SaveToFile(dir.filePath("no/such/folder/out.ini")));
}

TEST(MemIni, SubSectionsAreThoseBelowTheGivenOne)
{
    TMemIniData ini;
    ini.SetText("[Root]\n[root\\a]\n[Root\\b\\c]\n[Rootx]\n");
    QStringList below;
    ini.ReadSections("Root", below);
    EXPECT_EQ(below, QStringList({"root\\a", "Root\\b\\c"}));
}

TEST(MemIni, TextSplitsAtEachLineEndOfAnyKind)
{
    struct Case {
        const char16_t* Text;
        QStringList Lines;
    } const cases[] = {
        {u"", {}},
        {u"a", {"a"}},
        {u"a\r\nb", {"a", "b"}},
        {u"a\rb\nc", {"a", "b", "c"}},
        {u"a\n\rb", {"a", "", "b"}},
        {u"a\r", {"a"}},
        {u"\r\n\r\n", {"", ""}},
        {u"\n\nx\r\r\n", {"", "", "x", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitTextLines(QStringView(c.Text)), c.Lines) << QString::fromUtf16(c.Text).toStdString();
}

TEST(MemIni, NamesAreFoundWithoutRegardToCaseUpToTheFirstEqualsSign)
{
    const QStringList lines{"Alpha=1", "beta=x=y", "gamma", "=empty", "Delta =2"};
    EXPECT_EQ(IndexOfName(lines, u"ALPHA"), 0);
    EXPECT_EQ(IndexOfName(lines, u"beta"), 1);
    EXPECT_EQ(IndexOfName(lines, u"beta=x"), -1);
    EXPECT_EQ(IndexOfName(lines, u"gamma"), -1);
    EXPECT_EQ(IndexOfName(lines, u""), 3);
    EXPECT_EQ(IndexOfName(lines, u"Delta"), -1);
    TMemIniData ini;
    ini.SetText("[S]\r\nAlpha=1\r\nlone\r\n");
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("s"), QStringLiteral("alpha")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("S"), QStringLiteral("lone")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("S"), QString()));  // a line without "=" has an empty name
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("T"), QStringLiteral("alpha")));
}
