/*
 * Checks how a vehicle database text is parsed, which entries are offered for an engine family and
 * cylinder count, and how a vehicle id and resource id turn into a display name. Most tests write
 * a small section text in place, pass it through Parse and compare what OfferedVehicles or
 * VehicleName makes of it; two others read files, the shipped one or ones written under
 * TestHome(). Trouble in the text is reported through Issues while the rest is still read, so
 * malformed input is checked both for what stays on offer and for its warning.
 */
#include "platform/Win1252.h"
#include "storage/Mycrc32.h"
#include "storage/VehicleDatabase.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// ParseVehicleDatabase takes code page bytes rather than a QString, so accented letters in a
// test's text make the trip through Windows-1252 as well.
TVehicleDatabase Parse(const QString& text)
{
    return ParseVehicleDatabase(ToWin1252(text));
}

// The offered engines of a database as "MODEL/ENGINE" texts, a leading '-'
// marking a greyed one.
QStringList Offered(const TVehicleDatabase& database, int family = 64, int cylinders = 4)
{
    // The make is left out of the texts, and a model without engines adds nothing, so a model
    // whose entries are all disabled simply vanishes from this list.
    QStringList out;
    for (const TOfferedMake& make : OfferedVehicles(database, family, cylinders))
        for (const TOfferedModel& model : make.Models)
            for (const TOfferedEngine& engine : model.Engines)
                out << (engine.Enabled ? QString() : QStringLiteral("-")) + model.Name + u'/' + engine.Data.Engine;
    return out;
}

// Looks for at least one such issue; others may stand beside it, and an empty list gives false.
bool HasWarning(const TVehicleDatabase& database, TVehicleDatabaseWarning warning)
{
    return std::any_of(database.Issues.begin(), database.Issues.end(),
                       [&](const TVehicleDatabaseIssue& issue) { return issue.Warning == warning; });
}

QString ShippedDatabase()
{
    return QStringLiteral(QUILLON_DATA_BUILD "/Vehicles.fdn");
}

QStringList PlainCopiesInTemp()
{
    return QDir(QDir::tempPath()).entryList({QStringLiteral("_vp*")}, QDir::Files);
}

}  // namespace

TEST(VehicleDatabase, ShippedDatabaseOffersTheEnginesOfTheUnitAndNamesThem)
{
    // Taken before the read, so that files already lying in the temporary folder do not count;
    // only a change across the calls fails.
    const QStringList before = PlainCopiesInTemp();
    const TVehicleDatabase database = ReadVehicleDatabase(ShippedDatabase());
    EXPECT_EQ(PlainCopiesInTemp(), before);  // deciphered in memory only
    ASSERT_TRUE(database.Found);
    EXPECT_TRUE(database.Issues.empty());
    EXPECT_TRUE(database.HasGeneral);
    EXPECT_EQ(database.Version, QStringLiteral("1.0.0.3"));

    const auto offered = OfferedVehicles(database, 0x40, 4);
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[2].Name, QStringLiteral("OSTREGA"));  // its only model is disabled; the make stays
    EXPECT_TRUE(offered[2].Models.empty());
    // Greyed engines stay in the list with their dash, while disabled ones are missing: Nuvola,
    // vehicle 104 with resource 5, is absent here although it is named further down.
    EXPECT_EQ(Offered(database, 0x40, 4),
              (QStringList{QStringLiteral("Arietta/1.2 8V : Ver. 1"), QStringLiteral("Arietta/1.4 16V : Ver. 2"),
                           QStringLiteral("Brezza/1.6 16V : Ver. 1"), QStringLiteral("-Stelo SW/3.0 V6 : Ver. 1"),
                           QStringLiteral("-Torretta/2.0 16V : Ver. 3"), QString::fromUtf8("Città/0.9 8V : Ver. 1"),
                           QStringLiteral("-Ponente/2.5 V6 : Ver. 1")}));

    // The search runs over the offered list, not the whole database, which is why the disabled
    // pair 104 and 5 gives nothing below.
    const auto found = FindVehicle(offered, 101, 3);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Data.Make, QStringLiteral("CORVANO"));
    EXPECT_EQ(found->Data.Version, 2);
    EXPECT_EQ(found->Data.Cylinders, 4);
    EXPECT_EQ(found->Data.EcuModel, 64);
    EXPECT_FALSE(FindVehicle(offered, 104, 5));  // disabled

    EXPECT_EQ(VehicleName(ShippedDatabase(), 101, 3), QStringLiteral("Corvano Arietta 1.4 16V, Ver. 2"));
    EXPECT_EQ(VehicleName(ShippedDatabase(), 104, 5), QStringLiteral("Corvano Nuvola 1.4 TURBO, Ver. 1"));
    // The name falls back step by step: an unknown resource 99 still gives make and model, an
    // unknown vehicle 999 gives an empty text.
    EXPECT_EQ(VehicleName(ShippedDatabase(), 101, 99), QStringLiteral("Corvano Arietta"));
    EXPECT_EQ(VehicleName(ShippedDatabase(), 999, 1), QString());
    // Checked again because VehicleName was given the path and had to read the file itself.
    EXPECT_EQ(PlainCopiesInTemp(), before);
}

TEST(VehicleDatabase, ModelFiltersDecideWhichModelsSuitTheEcu)
{
    // Family 64 (0x40), 4 cylinders.
    const struct {
        // Stands between the model's bar and its first entry, so the first row makes the line
        // %1=Model|C=4,M=64|{e,V=1,ID=5,}. With 4 cylinders C=6,M=64 greys the model although the
        // family fits, but C=6 alone does not, as C counts only ahead of an M.
        const char* Filters;
        bool Enabled;
    } rows[] = {
        {"C=4,M=64|", true},
        {"C=6,M=64|", false},
        {"M=92|", false},
        {"C=6|", true},   // no M filter
        {"", true},
        {"M=64,C=6|", true},  // C after M is not a filter
        {"M=x|", true},       // an unreadable M enables
        {"C=x,M=64|", true},  // an unreadable C counts as absent
        {"C=4,M=64,P=7|", true},
    };
    for (const auto& row : rows) {
        const auto database = Parse(QStringLiteral("[Make]\nVendorItem=3\n%1=Model|") + QLatin1StringView(row.Filters)
                                    + QStringLiteral("{e,V=1,ID=5,}\n"));
        const auto offered = OfferedVehicles(database, 64, 4);
        ASSERT_EQ(offered.size(), 1u);
        // A model that does not suit is greyed, not dropped, so the list has one model in every
        // row and the entry keeps its resource.
        ASSERT_EQ(offered[0].Models.size(), 1u) << row.Filters;
        EXPECT_EQ(offered[0].Models[0].Enabled, row.Enabled) << row.Filters;
        EXPECT_EQ(offered[0].Models[0].Engines[0].Data.ResourceID, 5) << row.Filters;
        EXPECT_EQ(offered[0].VendorItem, 3);
    }
}

TEST(VehicleDatabase, DisabledTextHidesOnlyTheEntryItFollows)
{
    // The marker works in either letter case, inside the braces or after them. In Between it
    // follows the closing brace of a, so a goes and b stays; Only loses its sole entry and so
    // offers nothing.
    const auto database = Parse(QStringLiteral("[Make]\nVendorItem=0\n"
                                               "%1=Last|{a,V=1,ID=1,}{b,V=1,ID=2,disabled}\n"
                                               "%2=Middle|{a,V=1,ID=3,}{b,V=1,ID=4,DISABLED}{c,V=1,ID=5,}\n"
                                               "%3=Between|{a,V=1,ID=6,} DISABLED {b,V=1,ID=7,}\n"
                                               "%4=Only|{a,V=1,ID=8,DISABLED}\n"));
    EXPECT_EQ(Offered(database), (QStringList{QStringLiteral("Last/A : Ver. 1"), QStringLiteral("Middle/A : Ver. 1"),
                                              QStringLiteral("Middle/C : Ver. 1"), QStringLiteral("Between/B : Ver. 1")}));
    // VehicleName still names a disabled entry.
    EXPECT_EQ(VehicleName(database, 1, 2), QStringLiteral("Make Last B, Ver. 1"));
    // Model Only offers nothing, yet its entry has a name, so naming must work from the parsed
    // makes and not from the offered list.
    EXPECT_EQ(VehicleName(database, 4, 8), QStringLiteral("Make Only A, Ver. 1"));
}

TEST(VehicleDatabase, NamesKeepTheirCaseUpToTheModelAndCapitalsAfter)
{
    const auto database = Parse(QString::fromUtf8("[Bélier]\nVendorItem=0\n%7=Città nova |{ 1.3 multijet ,V=4,ID=9,}\n"));
    // Two spaces are expected before 1.3: the name does not trim all the blanks around the bar,
    // while Model and Engine of the offered data below come trimmed.
    EXPECT_EQ(VehicleName(database, 7, 9), QString::fromUtf8("Bélier Città nova  1.3 MULTIJET, Ver. 4"));
    const auto offered = OfferedVehicles(database, 64, 4);
    ASSERT_EQ(offered.size(), 1u);
    // A reference into offered, which therefore has to outlive the checks. This form also differs
    // from the name above: the make is in capitals and the version follows a colon instead of a
    // comma.
    const VehicleData& data = offered[0].Models[0].Engines[0].Data;
    EXPECT_EQ(data.Make, QString::fromUtf8("BÉLIER"));
    EXPECT_EQ(data.Model, QString::fromUtf8("Città nova"));
    EXPECT_EQ(data.Engine, QStringLiteral("1.3 MULTIJET : Ver. 4"));
    EXPECT_EQ(data.VehicleID, 7);
}

TEST(VehicleDatabase, TheLaterMakeHoldingAVehicleIdNamesIt)
{
    const auto database = Parse(QStringLiteral("[First]\nVendorItem=0\n%5=One|{A,V=1,ID=1,}\n"
                                               "[Second]\nVendorItem=1\n%5=Two|{B,V=2,ID=2,}\n"));
    // The make is settled by the vehicle id alone, before the resource is looked up. Resource 1
    // exists only under First, so the name stops at the model of Second.
    EXPECT_EQ(VehicleName(database, 5, 1), QStringLiteral("Second Two"));
    EXPECT_EQ(VehicleName(database, 5, 2), QStringLiteral("Second Two B, Ver. 2"));
}

TEST(VehicleDatabase, SectionsAndKeysTheChooserTreatsApart)
{
    // Section names are matched by case: [general] is taken for a make, so HasGeneral stays false
    // and the version keeps its default of 0.0.0.0.
    const auto database = Parse(QStringLiteral("[general]\nVersion=9.9\n"
                                               "[NoVendor]\n%1=First|{A,V=1,ID=1,}\n%2=Second|{B,V=1,ID=2,}\n"));
    EXPECT_FALSE(database.HasGeneral);
    EXPECT_EQ(database.Version, QStringLiteral("0.0.0.0"));
    const auto offered = OfferedVehicles(database, 64, 4);
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].Name, QStringLiteral("GENERAL"));
    // Without a VendorItem line the make gets -1, which keeps it apart from a make that states 0.
    EXPECT_EQ(offered[1].VendorItem, -1);
    // The first key of a make is never a model, whatever its name.
    EXPECT_EQ(Offered(database), QStringList{QStringLiteral("Second/B : Ver. 1")});
    // Naming does not skip the first key, so First has a name although the list leaves it out.
    EXPECT_EQ(VehicleName(database, 1, 1), QStringLiteral("NoVendor First A, Ver. 1"));
}

TEST(VehicleDatabase, MalformedLinesEndTheirScanWithAWarning)
{
    // One unreadable ID greys every engine of its line, B with its good ID=2 included, whereas an
    // unreadable V greys its own entry alone and leaves it without a version text. Without the bar
    // the model name is empty, hence the text starting with a slash.
    const struct {
        const char* Line;
        QStringList Offered;
        TVehicleDatabaseWarning Warning;
    } rows[] = {
        {"M|{A,V=1,ID=1,}{B", {"M/A : Ver. 1"}, TVehicleDatabaseWarning::EntryCutShort},
        {"M|{A,V=1,ID=1,} trailing", {"M/A : Ver. 1"}, TVehicleDatabaseWarning::TextAfterEntries},
        {"M|{A,V=1,ID=x,}{B,V=1,ID=2,}", {"-M/A : Ver. 1", "-M/B : Ver. 1"}, TVehicleDatabaseWarning::BadResourceId},
        {"M|{A,V=1,ID=1,}{B,V=y,ID=2,}", {"M/A : Ver. 1", "-M/B"}, TVehicleDatabaseWarning::BadVersion},
        {"no bar {A,V=1,ID=1,}", {"/A : Ver. 1"}, TVehicleDatabaseWarning::MissingModelEnd},
        {"M|C=,M=64|{A,V=1,ID=1,}", {"M/A : Ver. 1"}, TVehicleDatabaseWarning::BadFilterNumber},
    };
    for (const auto& row : rows) {
        const auto database = Parse(QStringLiteral("[Make]\nVendorItem=0\n%1=") + QLatin1StringView(row.Line));
        EXPECT_EQ(Offered(database), row.Offered) << row.Line;
        // The list alone would not do: the first two rows offer just what a sound line with entry
        // A would, and only the warning tells them apart.
        EXPECT_TRUE(HasWarning(database, row.Warning)) << row.Line;
    }
    // An entry without V= offers no resource and is never named.
    const auto noVersion = Parse(QStringLiteral("[Make]\nVendorItem=0\n%1=M|{A,X,ID=4,}\n"));
    // Resource 4 is in the text, but the entry is passed over, so the name ends at the model.
    EXPECT_EQ(VehicleName(noVersion, 1, 4), QStringLiteral("Make M"));
}

TEST(VehicleDatabase, BadKeysAndLongValuesDoNotStopTheRead)
{
    const QString longLine = QStringLiteral("Long|") + QString(3000, u'x') + QStringLiteral("{A,V=1,ID=1,}");
    // %1a and %= hold no usable number and are skipped. Of the two %2 lines the first one counts,
    // so Good is offered and Again is not, the reverse of an id repeated in two makes.
    const auto database = Parse(QStringLiteral("[Make]\nVendorItem=0\n%1a=Bad|{A,V=1,ID=1,}\n%=Empty|{A,V=1,ID=1,}\n"
                                               "%2=Good|{B,V=1,ID=2,}\n%2=Again|{C,V=1,ID=3,}\n%3=")
                                + longLine);
    EXPECT_TRUE(HasWarning(database, TVehicleDatabaseWarning::BadVehicleId));
    EXPECT_TRUE(HasWarning(database, TVehicleDatabaseWarning::RepeatedKey));
    EXPECT_TRUE(HasWarning(database, TVehicleDatabaseWarning::ValueCut));
    // The long line is cut before its entry.
    EXPECT_EQ(Offered(database), QStringList{QStringLiteral("Good/B : Ver. 1")});
}

TEST(VehicleDatabase, MissingOrUnreadableFilesGiveAnEmptyDatabase)
{
    const QString missing = TestHome() + QStringLiteral("/missing.fdn");
    EXPECT_FALSE(ReadVehicleDatabase(missing).Found);
    EXPECT_EQ(VehicleName(missing, 101, 1), QString());

    const QString shortFile = TestHome() + QStringLiteral("/short.fdn");
    QFile file(shortFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("too short for a container");
    // QFile buffers what it writes, so the file is closed before the reader opens it.
    file.close();
    const auto database = ReadVehicleDatabase(shortFile);
    // Found tells that the file is there, not that it could be read: this one is found and still
    // has no makes.
    EXPECT_TRUE(database.Found);
    EXPECT_TRUE(database.Makes.empty());
    EXPECT_TRUE(HasWarning(database, TVehicleDatabaseWarning::NoSections));

    // A container of plain text without sections reads as empty too.
    const QString noSections = TestHome() + QStringLiteral("/nosections.fdn");
    // Asserted, since a file that was never written would give an empty database too and the next
    // check would pass for the wrong reason.
    ASSERT_EQ(EncryptBufferToFile("just text\r\n", noSections), 1);
    EXPECT_TRUE(ReadVehicleDatabase(noSections).Makes.empty());
}

TEST(VehicleDatabase, UpperCaseStaysInTheCodePage)
{
    // µ and ß stay as they are because Windows-1252 has no capital for them, while ÿ has Ÿ there.
    // A plain QString::toUpper would turn ß into SS and lengthen the text.
    EXPECT_EQ(UpperCaseText(QString::fromUtf8("città œ ÿ š µ ß")), QString::fromUtf8("CITTÀ Œ Ÿ Š µ ß"));
}
