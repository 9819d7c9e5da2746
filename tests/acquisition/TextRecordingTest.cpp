// Older text recordings: fields, the chart window's columns, the viewer's series.
#include "livedata/TextRecording.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/Numbers.h"

namespace {
struct TSeparators {
    QChar decimal = DecimalSeparator(), thousand = ThousandSeparator();
    TSeparators(QChar d, QChar t)
    {
        SetDecimalSeparator(d);
        SetThousandSeparator(t);
    }
    ~TSeparators()
    {
        SetDecimalSeparator(decimal);
        SetThousandSeparator(thousand);
    }
};
}

TEST(TextRecording, FieldsKeepTheLastColumn)
{
    EXPECT_EQ(SplitRecordingFields(u"  TIME\tRPM\tLAMBDA1\t \r"), (QStringList{"TIME", "RPM", "LAMBDA1"}));
    EXPECT_EQ(SplitRecordingFields(u"100\t800\t0.9"), (QStringList{"100", "800", "0.9"}));
    EXPECT_TRUE(SplitRecordingFields(u" \t ").isEmpty());
}

TEST(TextRecording, ChartColumns)
{
    TSeparators s(QLatin1Char('.'), QLatin1Char(','));
    const QStringList lines = {"title", "stat", "TIME\tRPM\tXYZ\tLAMBDA1\tQG\tQB\t", "100\t800\t1\t0.9\t3\t4\t", "",
                               "x\t1\t1\t1\t1\t1", "200\t900\t1\tbad"};
    const TTextColumns t = ParseTextColumns(lines);
    ASSERT_TRUE(t.HasHeader);
    EXPECT_EQ(t.Columns, (QStringList{"RPM", "XYZ", "LAMBDA1", "QG", "QB"}));
    EXPECT_EQ(t.Times, (std::vector<double>{0.1, 0.2}));
    EXPECT_EQ(t.BadLines, 1);
    EXPECT_DOUBLE_EQ(t.Values[0][0], 800);
    EXPECT_DOUBLE_EQ(t.Values[2][0], double(0.9f));
    EXPECT_DOUBLE_EQ(t.Values[4][0], 4);  // the last column is read
    EXPECT_TRUE(std::isnan(t.Values[2][1]));
    EXPECT_TRUE(std::isnan(t.Values[4][1]));
    EXPECT_FALSE(ParseTextColumns({"title", "RPM\t1"}).HasHeader);
}

TEST(TextRecording, ViewerSeries)
{
    TSeparators s(QLatin1Char('.'), QLatin1Char(','));
    // Commas as decimal separators still read; LAMBDA2 is missing, so MAP
    // follows LAMBDA1; two optional columns are skipped before QG.
    const QStringList lines = {"*Recording of ECU Van 1.4", "statistics",
                               "TIME\tRPM\tLAMBDA1\tMAP\tPRESSBENZ\tOBDERRORS\tQG",
                               "1000\t850\t0,45\t1.1\t3\t0\t2.5", "2000\t900"};
    const TDrtRecording d = ParseDrtRecording(lines);
    EXPECT_EQ(d.Title, "Van 1.4");
    EXPECT_TRUE(d.Present[0] && d.Present[1] && d.Present[13] && d.Present[15]);
    EXPECT_FALSE(d.Present[2] || d.Present[16]);
    ASSERT_EQ(d.Points[0].size(), 2u);
    EXPECT_EQ(d.Points[0][0], QPointF(1.0, 0.85));
    EXPECT_EQ(d.Points[1][0], QPointF(1.0, 0.45));
    EXPECT_EQ(d.Points[13][0], QPointF(1.0, 1.1));
    EXPECT_EQ(d.Points[15][0], QPointF(1.0, 2.5));  // the last column
    // A short line repeats the last values.
    EXPECT_EQ(d.Points[0][1], QPointF(2.0, 0.9));
    EXPECT_EQ(d.Points[15][1], QPointF(2.0, 2.5));

    const TDrtRecording plain = ParseDrtRecording({"Title", "TIME\tTEMPGAS", "", "500\t300"});
    EXPECT_EQ(plain.Title, "le");
    EXPECT_EQ(plain.Points[11], (std::vector<QPointF>{QPointF(0.5, 30)}));
    EXPECT_EQ(ParseDrtRecording({"*only title", "stat"}).HeaderLine, -1);
}

TEST(TextRecording, FilesAreBounded)
{
    QStringList lines;
    QString problem;
    EXPECT_FALSE(ReadTextRecordingLines(QStringLiteral("/nonexistent/file.txt"), lines, problem));
    EXPECT_EQ(problem, "Error: the file doesn't exist!");
    QTemporaryDir dir;
    QFile f(dir.filePath("r.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("a\r\nb\xb0\nc");
    f.close();
    ASSERT_TRUE(ReadTextRecordingLines(f.fileName(), lines, problem));
    EXPECT_EQ(lines, (QStringList{"a", QString("b") + QChar(0xB0), "c"}));
}

// Short lines under a wide header: every line keeps a value for every column
// (and a point for every series the viewer shows), so a 2 MB file took
// gigabytes. Such a file is refused as too large, by name of the fault.
TEST(TextRecording, ShortLinesUnderAWideHeaderAreRefusedAsTooLarge)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("wide.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray head = "Recording ECU x\nTIME\t";
    for (int c = 0; c < MaxTextRecordingColumns; ++c)
        head += (c < DrtSeriesCount ? DrtSeriesTitle(c).toLatin1() : "C" + QByteArray::number(c)) + '\t';
    f.write(head + '\n');
    const qint64 lines = MaxTextRecordingCells / DrtSeriesCount + 1;
    f.write(QByteArray("1\n").repeated(lines));
    f.close();
    QStringList read;
    QString problem;
    ASSERT_TRUE(ReadTextRecordingLines(f.fileName(), read, problem));
    const TTextColumns columns = ParseTextColumns(read);
    EXPECT_TRUE(columns.Times.empty());
    EXPECT_TRUE(columns.Values.empty());
    TDrtRecording recording;
    EXPECT_EQ(ReadDrtRecording(f.fileName(), recording, problem), TDrtVerdict::NotARecording);
    EXPECT_EQ(problem, "Error: the file is too large!");
    EXPECT_TRUE(std::all_of(recording.Points.begin(), recording.Points.end(), [](const auto& p) { return p.empty(); }));
}
