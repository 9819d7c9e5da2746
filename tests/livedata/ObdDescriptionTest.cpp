/*
 * Checks how a trouble code becomes text: its display form, and its description from an enciphered
 * file chosen by language. The fixture writes plain lines through the same encipherment the
 * program reads, then asks for descriptions by raw code. Deciphered text is kept between calls, so
 * each test starts by dropping it; without that an earlier test's file could answer. The last test
 * runs over the shipped files instead of made-up ones.
 */
#include "livedata/Obderrordescription.h"

#include "platform/Win1252.h"
#include "program/ProgramGlobals.h"
#include "storage/Mycrc32.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A description file of a language of the tests' own, from plain text.
class ObdDescriptionTest : public testing::Test {
protected:
    // The shipped files are those of languages 0 and 1, so writing and removing this one does not
    // touch them.
    static constexpr int Language = 7;

    void SetUp() override
    {
        FixDataFolders();
        ForgetDtcDescriptionFiles();
    }
    void TearDown() override { QFile::remove(DtcDescriptionFile(Language)); }

    // The file holds Windows-1252 bytes, so the text is converted before it is enciphered;
    // accented letters would not come back right otherwise.
    static void WriteFile(const QString& plain)
    {
        ASSERT_EQ(EncryptBufferToFile(ToWin1252(plain), DtcDescriptionFile(Language)), 1);
    }
};

TEST(DtcCodeTextTest, LetterFromTheTopBitsAndFourHexDigits)
{
    // The top two bits choose among P, C, B and U, and the other 14 print as four hexadecimal
    // digits. 0x9234 has top bits 10, hence B, and leaves 0x1234.
    const struct {
        unsigned Code;
        const char* Text;
    } rows[] = {
        {0x0133, "P0133"}, {0x4301, "C0301"}, {0x8100, "B0100"}, {0xC073, "U0073"},
        {0x0000, "P0000"}, {0x3FFF, "P3FFF"}, {0xFFFF, "U3FFF"}, {0x9234, "B1234"}, {0x00AB, "P00AB"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(DtcCodeText(r.Code), QLatin1String(r.Text)) << r.Code;
}

TEST_F(ObdDescriptionTest, FirstLineWithTheWholeKeyGivesTheQuotedText)
{
    // The key is DTC with the raw code, so 0x4301 is looked up as DTC4301 although it is shown as
    // C0301. It must stand as a whole token: DTC01334 answers neither 0x0133 nor 0x1334. A colon
    // may follow it, and the first matching line wins.
    WriteFile(QStringLiteral(
        "; DTCC0301 \"the shown code is no key\"\r\n"
        "DTC01334 \"longer token\"\r\n"
        "XDTC0133 \"glued to a letter\"\r\n"
        "DTC4301 \"Chassis fault\" trailing\r\n"
        "DTC4301 \"second line of the key\"\n"
        "DTC0133:\"Slow response\"\r"
        "DTC0200 \"only one quote\n"
        "DTC0300 no quotes at all\n"
        "DTC0400 \"Accented: velocit\u00e0\"\n"));
    EXPECT_EQ(DtcDescription(0x4301, Language), QStringLiteral("Chassis fault"));
    EXPECT_EQ(DtcDescription(0x0133, Language), QStringLiteral("Slow response"));
    EXPECT_EQ(DtcDescription(0x1334, Language), QStringLiteral("Unknown error code"));
    // A key that is present but lacks a quoted text gives an empty string; the unknown-code text
    // is kept for keys that are not in the file.
    EXPECT_EQ(DtcDescription(0x0200, Language), QString());
    EXPECT_EQ(DtcDescription(0x0300, Language), QString());
    EXPECT_EQ(DtcDescription(0x0400, Language), QStringLiteral("Accented: velocit\u00e0"));
    EXPECT_EQ(DtcDescription(0x0555, Language), QStringLiteral("Unknown error code"));
}

TEST_F(ObdDescriptionTest, EveryEscapeIsReplacedEverywhere)
{
    // The doubled backslashes put a real backslash, an x and two digits into the file. Matching is
    // by exact case: \x0A becomes a space, while \x0a at the end stays as it is.
    WriteFile(QStringLiteral("DTC0101 \"a\\x0Ab\\x0Ac \\x1E\\x18 \\xAA \\xA9 \\x7F\\x82\\x19\\x1A\\x1B\\xAE\\x1F \\x0a\"\n"));
    EXPECT_EQ(DtcDescription(0x0101, Language), QStringLiteral("a b c UPUP Lambda Ohm DeltaOODOWNRIGHTLEFT2DOWN \\x0a"));

    QString text = QStringLiteral("\\x1E\\x1E");
    ReplaceDtcEscapes(text);
    EXPECT_EQ(text, QStringLiteral("UPUP"));
}

TEST_F(ObdDescriptionTest, NoCodeNoFileOrNoContainerGiveNothing)
{
    EXPECT_EQ(DtcDescription(0x0133, Language), QString());  // no file
    WriteFile(QStringLiteral("DTC0133 \"x\"\n"));
    // The file exists by now, so the empty result comes from the code being zero or negative.
    EXPECT_EQ(DtcDescription(0, Language), QString());
    EXPECT_EQ(DtcDescription(-5, Language), QString());

    QFile f(DtcDescriptionFile(Language));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Begins like a container but ends too early, so deciphering has to fail.
    f.write("ENCRYPTED_FILE_V_01.00 too short");
    f.close();
    EXPECT_EQ(DtcDescription(0x0133, Language), QString());
}

// The file is deciphered once: the same size and time on disk keep the kept
// text even when the bytes changed; a new time reads the file again.
TEST_F(ObdDescriptionTest, FileIsKeptUntilItChangesOnDisk)
{
    WriteFile(QStringLiteral("DTC0133 \"first\"\n"));
    const QString path = DtcDescriptionFile(Language);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // A fixed time in the past, so that it can be set again exactly after the bytes are changed.
    const QDateTime stamp = QDateTime::currentDateTimeUtc().addSecs(-100);
    ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(DtcDescription(0x0133, Language), QStringLiteral("first"));

    // Garbage of the same length under the same time: still the kept text.
    const qint64 size = QFileInfo(path).size();
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(size, 'z'));
    // Buffered bytes written at close would change the file's time again, so they have to go out
    // before the time is set.
    f.flush();
    ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    f.close();
    // Reading the file now would find no container and give an empty string, so this text can only
    // be the kept one.
    EXPECT_EQ(DtcDescription(0x0133, Language), QStringLiteral("first"));

    WriteFile(QStringLiteral("DTC0133 \"second\"\n"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Set explicitly, so that the new time differs from the old one whatever the resolution of the
    // file system.
    ASSERT_TRUE(f.setFileTime(stamp.addSecs(10), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(DtcDescription(0x0133, Language), QStringLiteral("second"));

    QFile::remove(path);
    // The kept text does not outlive its file.
    EXPECT_EQ(DtcDescription(0x0133, Language), QString());
}

// The shipped files: every code of the English file has a description in
// both languages, one code of each letter among them.
TEST_F(ObdDescriptionTest, ShippedFilesDescribeTheSameCodesInBothLanguages)
{
    for (int language : {0, 1}) {
        const QString target = DtcDescriptionFile(language);
        // QFile::copy does not overwrite, so a file left there would make the copy fail.
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLON_DATA_FOLDER "/Obd_%1.bin").arg(language), target));
    }
    QFile plain(QStringLiteral(QUILLON_DATA_SOURCE "/Obd_0.txt"));
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    const QString text = FromWin1252(plain.readAll());
    // With the multiline option ^ matches at each line start, so the keys are taken from the plain
    // source and then looked up in the enciphered files.
    const QRegularExpression key(QStringLiteral("^DTC([0-9A-F]{4}) \""), QRegularExpression::MultilineOption);
    int count = 0;
    QString letters;
    for (auto it = key.globalMatch(text); it.hasNext(); ++count) {
        const int code = it.next().captured(1).toInt(nullptr, 16);
        for (int language : {0, 1}) {
            const QString d = DtcDescription(code, language);
            // A backslash left in the text would be an escape that was not replaced.
            EXPECT_FALSE(d.isEmpty() || d == QLatin1String("Unknown error code") || d.contains(u'\\'))
                << DtcCodeText(code).toStdString() << " language " << language;
        }
        if (!letters.contains(DtcCodeText(code)[0]))
            letters += DtcCodeText(code)[0];
    }
    // Guards against a pattern that matches little or nothing, with which the loop would pass
    // without checking anything.
    EXPECT_GT(count, 200);
    // The letters are gathered in the order they first appear, so this also fixes that order in
    // the file.
    EXPECT_EQ(letters, QStringLiteral("PCBU"));
    EXPECT_EQ(DtcDescription(0x0133, 0), QStringLiteral("O2 Sensor Circuit Slow Response (Bank 1 Sensor 1)"));
    EXPECT_EQ(DtcDescription(0x0133, 1), QStringLiteral("Sonda Lambda (bancata 1 sonda 1): risposta lenta del circuito"));
    EXPECT_EQ(DtcDescription(0x0500, 1), QStringLiteral("Malfunzionamento del sensore di velocit\u00e0 veicolo"));
    EXPECT_EQ(DtcDescription(0x4301, 0), QStringLiteral("Chassis Control Module Internal Fault"));
}

}  // namespace
