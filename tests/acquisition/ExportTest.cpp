// The spreadsheet export.
#include "livedata/AcquisitionFile.h"
#include "livedata/SpreadsheetExport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/Numbers.h"

namespace {
// Checks the path from a parsed acquisition to tab-separated text, and from there to a file beside
// the source. Factors plays the part of the trace options: it gives each channel tag the divisor
// for its stored integers, and a power of ten also fixes the number of decimals in a cell. The
// sample XML below serves both the text test and the written file.
int Factors(const QString& tag)
{
    if (tag == "P002")
        return 100;
    if (tag == "P046")
        return 1000;
    if (tag == "P047")
        return 100000;
    return 1;
}

// The samples are sparse on purpose: the second has only a marker and the third no P001, so the
// rows show how a channel without a new value is filled in.
const QByteArray File = "<acquisitionData dateTime=\"16122026130000\">"
                        "<Config><C007>3.2.0.0</C007><C008>2.7</C008><C001>ZORTERNB</C001></Config>"
                        "<time value=\"25\"><P001>850</P001><P002>98</P002></time>"
                        "<time value=\"50\"><M000>100</M000></time>"
                        "<time value=\"75\"><P002>-5</P002><P046>123456789</P046><P047>7</P047></time>"
                        "<Series><P001>0</P001><P002>1</P002><P046>2</P046><P047>3</P047></Series>"
                        "</acquisitionData>";
}

TEST(SpreadsheetExport, RowsCarryValuesAndKeepEveryDigit)
{
    const QChar decimal = DecimalSeparator();
    // With a comma as the program's separator the cells must still use a point, and the export
    // must leave the setting as it found it.
    SetDecimalSeparator(QLatin1Char(','));
    QByteArray text;
    ASSERT_TRUE(SpreadsheetText(ParseAcquisitionXml(File), Factors, text));
    EXPECT_EQ(DecimalSeparator(), QLatin1Char(','));
    SetDecimalSeparator(decimal);
    // A channel repeats its last value, as RPM 850 does, and reads 0 with its own decimals before
    // the first one. 123456789 over 1000 keeps all nine digits, which a 32-bit float could not
    // hold.
    const QByteArray expected = "RealTime data acquisition using Quillon Ver 3.2.0.0\r\n"
                                "\r\n"
                                "ECU: ZORTERNB   FW Version: 2.7   Configuration: xxx\r\n"
                                "\r\n"
                                "Time\tRPM\tLambda\tMap\tPressDiff\t\r\n"
                                "25\t850\t0.98\t0.000\t0.00000\t\r\n"
                                "50\t850\t0.98\t0.000\t0.00000\t\r\n"
                                "75\t850\t-0.05\t123456.789\t0.00007\t\r\n";
    EXPECT_EQ(text.toStdString(), expected.toStdString());
}

TEST(SpreadsheetExport, Cells)
{
    EXPECT_EQ(ScaledCell(5, 10), "0.5");
    EXPECT_EQ(ScaledCell(-5, 1000), "-0.005");
    // The smallest 32-bit integer has no positive counterpart in 32 bits, so its sign cannot be
    // dropped by a plain negation.
    EXPECT_EQ(ScaledCell(std::numeric_limits<int32_t>::min(), 100), "-21474836.48");
    // 7 is not a power of ten, so the value is written unscaled.
    EXPECT_EQ(ScaledCell(1234, 7), "1234");
    // The extension is matched without regard to case and replaced; any other name gets .xls
    // appended.
    EXPECT_EQ(SpreadsheetPath("/a/b.LXM"), "/a/b.xls");
    EXPECT_EQ(SpreadsheetPath("/a/b.txt"), "/a/b.txt.xls");
}

TEST(SpreadsheetExport, RefusalsAndTheWrittenFile)
{
    QByteArray text;
    // Samples but no Series; no Config; not XML.
    EXPECT_FALSE(SpreadsheetText(ParseAcquisitionXml("<acquisitionData><Config/><time value=\"1\"/></acquisitionData>"),
                                 Factors, text));
    EXPECT_FALSE(SpreadsheetText(ParseAcquisitionXml("<acquisitionData><Series/></acquisitionData>"), Factors, text));
    // Neither samples nor Series: the head only.
    ASSERT_TRUE(SpreadsheetText(ParseAcquisitionXml("<acquisitionData><Config/></acquisitionData>"), Factors, text));
    // The title, a blank line, the ECU line and another blank line; no column headings follow.
    EXPECT_EQ(text.count("\r\n"), 4);

    QTemporaryDir dir;
    const QString lxm = dir.filePath("run.lxm");
    QFile f(lxm);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(File);
    f.close();
    QString written;
    EXPECT_EQ(ExportSpreadsheet(lxm, Factors, &written), exSaved);
    EXPECT_EQ(written, dir.filePath("run.xls"));
    EXPECT_TRUE(QFile::exists(written));
    EXPECT_EQ(ExportSpreadsheet(dir.filePath("none.lxm"), Factors), exUnreadable);
    ASSERT_TRUE(QDir(dir.path()).mkdir("ro.xls"));  // a folder where the output would go
    QFile::copy(lxm, dir.filePath("ro.lxm"));
    EXPECT_EQ(ExportSpreadsheet(dir.filePath("ro.lxm"), Factors), exNotRegular);
}
