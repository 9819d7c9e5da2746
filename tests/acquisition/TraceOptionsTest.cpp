// The trace options file: creation, defaults, damage, factors.
#include "livedata/TraceOptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Takes the trace options through their life on disk in a temporary folder: created when absent,
// changed and saved, damaged, replaced. A second object on the same path does the reading back, so
// what it finds comes from the file and not from the first object's memory. PathIn makes the
// folder beforehand because Open does not. The factor test needs no file and writes to the store
// directly, and the last test checks the fixed lookups by channel number.
class TraceOptionsTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString PathIn(const QString& folder)
    {
        QDir(dir.path()).mkpath(folder);
        return dir.filePath(folder + QStringLiteral("/OscConfig.osc"));
    }
};
}

TEST_F(TraceOptionsTest, FirstOpenWritesEveryChannel)
{
    TTraceOptions o;
    o.Path = PathIn(QStringLiteral("Quillon/Bin"));  // the case is kept
    EXPECT_EQ(o.Open(), TTraceOptions::orCreated);
    EXPECT_TRUE(o.MissingTag.isEmpty());
    ASSERT_TRUE(QFile::exists(o.Path));

    TTraceOptions again;
    again.Path = o.Path;
    ASSERT_TRUE(again.Load());
    // The number is padded to three digits, so 4 becomes P004.
    for (int ch = 1; ch <= 94; ++ch)
        EXPECT_TRUE(again.Store.SectionExists(QStringLiteral("P%1").arg(ch, 3, 10, QLatin1Char('0')))) << ch;
    const TTraceOption rpm = again.Read(QStringLiteral("P001"));
    EXPECT_EQ(rpm.Name, "RPM x1000");
    EXPECT_EQ(rpm.Color, 6787015u);
    EXPECT_FLOAT_EQ(rpm.GraphFactor, 1000.0f);
    EXPECT_TRUE(rpm.Visible);
    // P004 has a section and name of its own in the file, although TraceSectionOf sends channel 4
    // to P012.
    EXPECT_EQ(again.Read(QStringLiteral("P004")).Name, "T Inj. Gas");
    EXPECT_EQ(again.FileFactor(QStringLiteral("P002")), 100);
    EXPECT_EQ(again.FileFactor(QStringLiteral("P044")), 1);
    const TTraceOption p2 = again.Read(QStringLiteral("P049"));
    EXPECT_EQ(p2.Name, "P2");
    EXPECT_FALSE(p2.Visible);
    EXPECT_EQ(p2.FileFactor, 100);
    EXPECT_EQ(again.FileFactor(QStringLiteral("P082")), 100);  // fuel trim: x 100
    EXPECT_EQ(again.FileFactor(QStringLiteral("P054")), 1);
    // A section nobody wrote reads the fixed defaults.
    EXPECT_EQ(again.Read(QStringLiteral("P123")).Name, "IniError!!");
}

TEST_F(TraceOptionsTest, ChangesSurviveAndDamageIsKeptAside)
{
    TTraceOptions o;
    o.Path = PathIn(QStringLiteral("bin"));
    ASSERT_EQ(o.Open(), TTraceOptions::orCreated);
    o.WriteStyle(QStringLiteral("P012"), tlsDashDot);
    o.WriteColor(QStringLiteral("P012"), 0x123456);
    ASSERT_TRUE(o.Save());
    TTraceOptions reopened;
    reopened.Path = o.Path;
    EXPECT_EQ(reopened.Open(), TTraceOptions::orLoaded);
    EXPECT_EQ(reopened.Read(QStringLiteral("P012")).Style, tlsDashDot);
    EXPECT_EQ(reopened.Read(QStringLiteral("P012")).Color, 0x123456u);

    QFile f(o.Path);
    // Opening for writing only truncates the file, so nothing of the saved options is left.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a container");
    f.close();
    TTraceOptions damaged;
    damaged.Path = o.Path;
    // Open moves on from damage by itself: it keeps the old bytes in a copy and writes a fresh
    // file. The next Open therefore loads normally, with P012 back to the default solid style.
    EXPECT_EQ(damaged.Open(), TTraceOptions::orDamaged);
    ASSERT_FALSE(damaged.DamagedCopy.isEmpty());
    QFile kept(damaged.DamagedCopy);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "not a container");
    EXPECT_TRUE(TraceOptionsDamagedMessage(damaged.DamagedCopy, nullptr).contains(damaged.DamagedCopy));
    TTraceOptions repaired;
    repaired.Path = o.Path;
    EXPECT_EQ(repaired.Open(), TTraceOptions::orLoaded);
    EXPECT_EQ(repaired.Read(QStringLiteral("P012")).Style, tlsSolid);
}

TEST_F(TraceOptionsTest, FactorsOfZeroAreRefused)
{
    TTraceOptions o;
    // The zeros go straight into the store, as if read from a file, because the write methods
    // refuse them.
    o.Store.WriteString(QStringLiteral("P002"), QStringLiteral("GraphFactor"), QStringLiteral("0"));
    o.Store.WriteString(QStringLiteral("P002"), QStringLiteral("FileFactor"), QStringLiteral("0"));
    o.Store.WriteString(QStringLiteral("P003"), QStringLiteral("GraphFactor"), QStringLiteral("2,5"));
    // Stored values are divided by these factors, so a zero is read as 1.
    EXPECT_FLOAT_EQ(o.Read(QStringLiteral("P002")).GraphFactor, 1.0f);
    EXPECT_EQ(o.FileFactor(QStringLiteral("P002")), 1);
    // A comma is accepted as the decimal separator here.
    EXPECT_FLOAT_EQ(o.Read(QStringLiteral("P003")).GraphFactor, 2.5f);
    EXPECT_FALSE(o.WriteGraphFactor(QStringLiteral("P002"), 0));
    EXPECT_FALSE(o.WriteGraphFactor(QStringLiteral("P002"), -3));
    EXPECT_FALSE(o.WriteFileFactor(QStringLiteral("P002"), 0));
    // The refused writes do not block a later valid one.
    EXPECT_TRUE(o.WriteFileFactor(QStringLiteral("P002"), 10));
    EXPECT_EQ(o.FileFactor(QStringLiteral("P002")), 10);
}

TEST_F(TraceOptionsTest, NoFolderNoFile)
{
    TTraceOptions o;
    o.Path = dir.filePath(QStringLiteral("missing/OscConfig.osc"));
    EXPECT_EQ(o.Open(), TTraceOptions::orCannotCreate);
}

TEST(TraceSections, SharedSectionsUnitsAndVariables)
{
    // Some channels share another channel's section: 4 uses P012 and 90 uses P083, while 46 uses
    // its own. A section name can't be built from the channel number alone.
    EXPECT_EQ(TraceSectionOf(4), "P012");
    EXPECT_EQ(TraceSectionOf(11), "P031");
    EXPECT_EQ(TraceSectionOf(90), "P083");
    EXPECT_EQ(TraceSectionOf(46), "P046");
    EXPECT_EQ(TraceUnitOf(44), QString(QChar(0xB0)) + "C");
    EXPECT_EQ(TraceUnitOf(48), "Bar");
    EXPECT_EQ(QString::fromUtf16(TraceVariableOf(4)), "TinjGas");
    // A channel without a variable gives a null pointer, not an empty string, so check before
    // converting.
    EXPECT_EQ(TraceVariableOf(49), nullptr);
}
