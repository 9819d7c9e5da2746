// The recording model, its XML and the reader.
#include "livedata/AcquisitionFile.h"
#include "livedata/AcquisitionRecording.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
