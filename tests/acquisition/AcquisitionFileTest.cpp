// The recording model, its XML and the reader.
#include "livedata/AcquisitionFile.h"
#include "livedata/AcquisitionRecording.h"
#include "support/LongRecording.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {
QByteArray Xml(const TAcquisitionRecording& r)
{
    return AcquisitionXml(r);
}

// Three samples of RPM and lambda with a marker, then the stop.
void Record(TAcquisitionRecording& r)
{
    r.DateTime = QStringLiteral("16122026130000");
    r.AddConfig(QStringLiteral("C007"), QStringLiteral("3.2.0.0"));
    r.AddConfig(QStringLiteral("C009"), QStringLiteral("-10000"));
    r.AddConfig(QStringLiteral("C010"), QStringLiteral("Bus & <Van>"));
    r.BeginSample(25);
    r.WriteChannelValue(1, 800);
    r.WriteChannelValue(2, NoChannelValue);  // never written until it changes
    r.BeginSample(50);
    r.WriteChannelValue(1, 800);
    r.WriteMarker();
    r.BeginSample(75);
    r.WriteChannelValue(1, 900);
    r.WriteChannelValue(2, 45);  // first value: nothing goes back
    r.Finish(80, {1, 2, 3});
}
}

TEST(AcquisitionFile, ChangesBackfillsMarkersAndTheClosingElement)
{
    TAcquisitionRecording r;
    Record(r);
    const QByteArray expected = "<acquisitionData dateTime=\"16122026130000\">\n"
                                "\t<Config>\n"
                                "\t\t<C007>3.2.0.0</C007>\n"
                                "\t\t<C010>Bus &amp; &lt;Van&gt;</C010>\n"
                                "\t</Config>\n"
                                "\t<time value=\"25\">\n"
                                "\t\t<P001>800</P001>\n"
                                "\t</time>\n"
                                "\t<time value=\"50\">\n"
                                "\t\t<M000>100</M000>\n"
                                "\t\t<P001>800</P001>\n"
                                "\t</time>\n"
                                "\t<time value=\"75\">\n"
                                "\t\t<P001>900</P001>\n"
                                "\t\t<P002>45</P002>\n"
                                "\t</time>\n"
                                "\t<time value=\"80\">\n"
                                "\t\t<P001>900</P001>\n"
                                "\t\t<P002>45</P002>\n"
                                "\t</time>\n"
                                "\t<Series>\n"
                                "\t\t<P001>0</P001>\n"
                                "\t\t<P002>1</P002>\n"
                                "\t</Series>\n"
                                "</acquisitionData>\n";
    EXPECT_EQ(Xml(r).toStdString(), expected.toStdString());
}

TEST(AcquisitionFile, StoppedBeforeTheFirstSampleAndSavedWhileRecording)
{
    TAcquisitionRecording r;
    r.DateTime = QStringLiteral("01012026000000");
    r.BeginSample(0);
    r.WriteChannelValue(1, 5);
    // While recording: no closing element, no Series.
    EXPECT_FALSE(Xml(r).contains("Series"));
    const TAcquisitionFileData running = ParseAcquisitionXml(Xml(r));
    EXPECT_EQ(running.Result, arOk);
    EXPECT_FALSE(running.HasSeries);

    TAcquisitionRecording empty;
    empty.Finish(10, {1, 2});
    const QByteArray xml = Xml(empty);
    EXPECT_TRUE(xml.contains("<time value=\"10\" />"));
    EXPECT_TRUE(xml.contains("<Series />"));
    const TAcquisitionFileData data = ParseAcquisitionXml(xml);
    EXPECT_TRUE(data.HasSeries);
    EXPECT_TRUE(data.SeriesTags.empty());
    EXPECT_EQ(data.SampleTimes, std::vector<int32_t>{10});
}

TEST(AcquisitionFile, SaveAndReadBack)
{
    QTemporaryDir dir;
    TAcquisitionRecording r;
    Record(r);
    const QString path = dir.filePath(QStringLiteral("a.lxm"));
    ASSERT_TRUE(SaveAcquisitionFile(r, path));
    const TAcquisitionFileData data = ReadAcquisitionFile(path);
    ASSERT_EQ(data.Result, arOk);
    EXPECT_EQ(data.DateTime, "16122026130000");
    EXPECT_EQ(data.ConfigValue(QStringLiteral("C010"), {}), "Bus & <Van>");
    EXPECT_EQ(data.ConfigValue(QStringLiteral("C009"), QStringLiteral("xxx")), "xxx");
    EXPECT_EQ(data.SeriesTags, (std::vector<QString>{"P001", "P002"}));
    EXPECT_EQ(data.SampleTimes, (std::vector<int32_t>{25, 50, 75, 80}));
    EXPECT_EQ(data.Points[0].Samples, (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(data.Points[0].Values, (std::vector<int32_t>{800, 800, 900, 900}));
    EXPECT_EQ(data.Points[1].Samples, (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(data.MarkerSamples, std::vector<uint32_t>{1});

    // A folder that does not exist: refused, nothing left behind.
    EXPECT_FALSE(SaveAcquisitionFile(r, dir.filePath(QStringLiteral("none/a.lxm"))));
}

TEST(AcquisitionFile, ReaderBoundsAndRefusals)
{
    // A declaration first: the root is not the first node.
    EXPECT_EQ(ParseAcquisitionXml("<?xml version=\"1.0\"?><acquisitionData><Series/></acquisitionData>").Result,
              arNotXml);
    EXPECT_EQ(ParseAcquisitionXml("<acquisitionData><time value=\"1\">").Result, arNotXml);

    // Series entries that are no channel are kept as tags without values;
    // P049 is read; names outside the Series are passed over.
    const TAcquisitionFileData mixed = ParseAcquisitionXml(
        "<acquisitionData><time value=\"5\"><P001>1</P001><P049>7</P049><P003>9</P003><X1>2</X1></time>"
        "<Series><P001>0</P001><P049>1</P049><Q7>2</Q7><P001>3</P001></Series></acquisitionData>");
    ASSERT_EQ(mixed.Result, arOk);
    EXPECT_EQ(mixed.SeriesChannels, (std::vector<int>{1, 49, -1, -1}));
    EXPECT_EQ(mixed.Points[1].Values, std::vector<int32_t>{7});
    EXPECT_TRUE(mixed.Points[2].Values.empty() && mixed.Points[3].Values.empty());

    // A bad value ends the read; what came before stays and it says so.
    const TAcquisitionFileData partial = ParseAcquisitionXml(
        "<acquisitionData><time value=\"5\"><P001>1</P001></time><time value=\"6\"><P001>1.5</P001></time>"
        "<time value=\"7\"><P001>3</P001></time><Series><P001>0</P001></Series></acquisitionData>");
    EXPECT_EQ(partial.Result, arPartial);
    EXPECT_FALSE(partial.Problem.isEmpty());
    EXPECT_EQ(partial.Points[0].Values, std::vector<int32_t>{1});
    EXPECT_EQ(ParseAcquisitionXml("<acquisitionData><time value=\"x\"/><Series/></acquisitionData>").Result,
              arPartial);
    // A bad value of a channel the Series does not list is passed over; one
    // of a listed channel ends the samples there (the marker before it kept).
    const QByteArray unlisted = "<acquisitionData><time value=\"5\"><P003>x</P003><P001>1</P001></time><time value=\"6\">"
                                "<M000>100</M000><P001>y</P001><M000>100</M000><P001>2</P001></time><time value=\"7\"/>"
                                "<Series><P001>0</P001></Series></acquisitionData>";
    const TAcquisitionFileData listed = ParseAcquisitionXml(unlisted);
    EXPECT_EQ(listed.Result, arPartial);
    EXPECT_EQ(listed.SampleTimes, (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(listed.Points[0].Values, std::vector<int32_t>{1});
    EXPECT_EQ(listed.MarkerSamples, std::vector<uint32_t>{1});
    const TAcquisitionFileData passedOver = ParseAcquisitionXml(QByteArray(unlisted).replace("<P001>y</P001>", ""));
    EXPECT_EQ(passedOver.Result, arOk);
    EXPECT_EQ(passedOver.Points[0].Values, (std::vector<int32_t>{1, 2}));

    // A Series longer than any recording is cut.
    QByteArray many = "<acquisitionData><Series>";
    for (int i = 0; i < 200; ++i)
        many += "<P001>0</P001>";
    many += "</Series></acquisitionData>";
    const TAcquisitionFileData cut = ParseAcquisitionXml(many);
    EXPECT_EQ(cut.Result, arPartial);
    EXPECT_EQ(int(cut.SeriesTags.size()), MaxSeriesEntries);
    EXPECT_EQ(ReadAcquisitionFile(QStringLiteral("/nonexistent/x.lxm")).Result, arUnreadable);
}

namespace {
// What pugixml holds at once while it is installed: each allocation carries
// its size in front.
struct TPugixmlCount {
    static inline size_t Now = 0;
    static inline size_t Peak = 0;
    static void* Allocate(size_t size)
    {
        auto* block = static_cast<size_t*>(std::malloc(size + 16));
        if (!block)
            return nullptr;
        *block = size;
        Now += size;
        Peak = std::max(Peak, Now);
        return reinterpret_cast<char*>(block) + 16;
    }
    static void Free(void* p)
    {
        if (!p)
            return;
        auto* block = reinterpret_cast<size_t*>(static_cast<char*>(p) - 16);
        Now -= *block;
        std::free(block);
    }
    TPugixmlCount()
    {
        Now = Peak = 0;
        pugi::set_memory_management_functions(Allocate, Free);
    }
    ~TPugixmlCount() { pugi::set_memory_management_functions(std::malloc, std::free); }
};

void ExpectSameData(const TAcquisitionFileData& a, const TAcquisitionFileData& b)
{
    EXPECT_EQ(a.Result, b.Result);
    EXPECT_EQ(a.DateTime, b.DateTime);
    EXPECT_EQ(a.Config, b.Config);
    EXPECT_EQ(a.SeriesTags, b.SeriesTags);
    EXPECT_EQ(a.SeriesChannels, b.SeriesChannels);
    EXPECT_EQ(a.SampleTimes, b.SampleTimes);
    EXPECT_EQ(a.MarkerSamples, b.MarkerSamples);
    ASSERT_EQ(a.Points.size(), b.Points.size());
    for (size_t i = 0; i < a.Points.size(); ++i) {
        EXPECT_EQ(a.Points[i].Samples, b.Points[i].Samples);
        EXPECT_EQ(a.Points[i].Values, b.Points[i].Values);
    }
}
}

// A long recording took several times its size in memory: the whole file and
// pugixml's tree of all of it. The tree now holds a batch at a time, never
// as much as the file.
TEST(AcquisitionFile, ALongRecordingIsNeverParsedWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.lxm"));
    TAcquisitionRecording r;
    const int samples = 150000;
    RecordRpmOnly(r, samples);
    ASSERT_TRUE(SaveAcquisitionFile(r, path));
    const qint64 size = QFile(path).size();
    ASSERT_GT(size, 4 * TAcquisitionReadLimits().BatchBytes);

    TPugixmlCount count;
    const TAcquisitionFileData data = ReadAcquisitionFile(path);
    ASSERT_EQ(data.Result, arOk);
    EXPECT_EQ(data.SampleTimes.size(), size_t(samples + 1));
    EXPECT_EQ(data.Points[0].Values.size(), size_t(samples + 1));
    EXPECT_LT(qint64(TPugixmlCount::Peak), size);
}

// The file is cut into blocks and batches anywhere: markup with ">" or "<"
// in its quotes, comments, CDATA and instructions, a DOCTYPE before the root
// and a comment after it, and a UTF-16 file read the same.
TEST(AcquisitionFile, BlocksAndBatchesCutAnywhereReadTheSame)
{
    TAcquisitionRecording r;
    Record(r);
    const QByteArray recorded = Xml(r);
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray wide = utf16(QString::fromUtf8(recorded));
    const QByteArray marked
        = "<!DOCTYPE acquisitionData [<!ENTITY x \"a>b]\"> <!-- ] > -->]>\n"
          "<acquisitionData dateTime=\"1>2\"><!-- <time value=\"1\"> --><?pi a > b?>\n"
          "<time value=\"5\" note='/>'><![CDATA[<P001>9</P001>]]><P001> 3 </P001><M000>100</M000></time>"
          "<time value=\"6\"/>text<time value=\"7\"><P002>4</P002><P001>&#53;</P001></time>"
          "<Series><P001>0</P001><P002>1</P002></Series></acquisitionData>\n<!-- end --><?done?>\n";
    for (const QByteArray& xml : {recorded, wide, marked}) {
        const TAcquisitionFileData whole = ParseAcquisitionXml(xml);
        ASSERT_EQ(whole.Result, arOk) << whole.Problem.toStdString();
        for (qint64 block : {1, 2, 3, 7, 64}) {
            SCOPED_TRACE(block);
            TAcquisitionReadLimits small;
            small.BlockBytes = block;
            small.BatchBytes = 1;
            ExpectSameData(ParseAcquisitionXml(xml, small), whole);
        }
    }
    const TAcquisitionFileData data = ParseAcquisitionXml(marked);
    EXPECT_EQ(data.DateTime, "1>2");
    EXPECT_EQ(data.SampleTimes, (std::vector<int32_t>{5, 6, 7}));
    EXPECT_EQ(data.Points[0].Values, (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(data.Points[1].Samples, std::vector<uint32_t>{2});
    EXPECT_EQ(data.MarkerSamples, std::vector<uint32_t>{0});
    ExpectSameData(ParseAcquisitionXml(wide), ParseAcquisitionXml(recorded));
}

TEST(AcquisitionFile, WhatCannotBeKeptOrIsNotXmlIsRefusedWhole)
{
    const QByteArray three = "<acquisitionData><time value=\"1\"><P001>1</P001></time><time value=\"2\"><P001>2</P001>"
                             "</time><time value=\"3\"/><Series><P001>0</P001></Series></acquisitionData>";
    // Two samples and a value of each fit (4 + 24 bytes each), not three.
    TAcquisitionReadLimits kept;
    kept.KeptBytes = 2 * 28;
    const TAcquisitionFileData over = ParseAcquisitionXml(three, kept);
    EXPECT_EQ(over.Result, arUnreadable);
    EXPECT_EQ(over.Read, TReadResult::TooLarge);
    EXPECT_TRUE(over.SampleTimes.empty() && over.Points.empty());
    kept.KeptBytes = 2 * 28 + 4;
    EXPECT_EQ(ParseAcquisitionXml(three, kept).Result, arOk);
    // One child of the root longer than a piece may be.
    TAcquisitionReadLimits piece;
    piece.BlockBytes = 8;
    piece.PieceBytes = 30;
    EXPECT_EQ(ParseAcquisitionXml(three, piece).Read, TReadResult::TooLarge);
    piece.PieceBytes = 40;
    EXPECT_EQ(ParseAcquisitionXml(three, piece).Result, arOk);

    for (const char* bad : {
             "<acquisitionData><time value=\"1\"><P001>1</P002></time><Series/></acquisitionData>",
             "<acquisitionData><Series/></acquisitionDatum>",
             "<acquisitionData><Series/></acquisitionData>text",
             "<acquisitionData><Series/></acquisitionData><Series/>",
             "<acquisitionData><Series/>",
             "<!-- first --><acquisitionData><Series/></acquisitionData>",
             "text<acquisitionData><Series/></acquisitionData>",
             "",
         }) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(ParseAcquisitionXml(bad).Result, arNotXml);
    }
    EXPECT_EQ(ParseAcquisitionXml("<acquisitionData dateTime=\"9\"/>").DateTime, "9");
}

TEST(AcquisitionFile, TheReadingReportsItsProgressAndCanBeCancelled)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.lxm"));
    TAcquisitionRecording r;
    Record(r);
    ASSERT_TRUE(SaveAcquisitionFile(r, path));
    const qint64 size = QFile(path).size();
    TAcquisitionReadLimits small;
    small.BlockBytes = 100;
    std::vector<qint64> seen;
    const auto data = ReadAcquisitionFile(
        path, [&](qint64 done, qint64 total) {
            EXPECT_EQ(total, size);
            seen.push_back(done);
            return true;
        },
        small);
    EXPECT_EQ(data.Result, arOk);
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), size);
    const auto cancelled = ReadAcquisitionFile(path, [](qint64, qint64) { return false; }, small);
    EXPECT_EQ(cancelled.Result, arUnreadable);
    EXPECT_TRUE(cancelled.SampleTimes.empty());
}
