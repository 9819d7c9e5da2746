/*
 * Checks the helpers that list a folder and pick files by extension. One test runs pairs of name
 * and extension through a table and takes the extension out of a mask; the other fills a folder
 * under the test home and reads it back through listing and filter together.
 */
#include "storage/FileMatching.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(FileMatching, ExtensionsCompareWithoutCaseNamesAsWritten)
{
    const struct {
        const char* Name;
        const char* Extension;
        bool Matches;
    } cases[] = {
        {"car.qln", "qln", true},
        {"CAR.QLN", "qln", true},     // from a Windows machine
        {"car.Qln", "QLN", true},
        {"car.qlnx", "qln", false},   // no short names: ".qlnx" is not ".qln"
        {"car.ql", "qln", false},
        {"car.qln.bak", "qln", false},
        {"car", "", true},            // "*." matches names without an extension
        {"car.qln", "", false},
        {"a.b.qln", "qln", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasExtension(QString::fromLatin1(c.Name), QString::fromLatin1(c.Extension)), c.Matches) << c.Name;
    EXPECT_EQ(PatternExtension(QStringLiteral("*.neu")), u"neu");
}

TEST(FileMatching, FolderListingKeepsTheCaseOfNamesAndSkipsFolders)
{
    const QString folder = TestHome() + QStringLiteral("/listing");
    // This folder's own name would pass the extension filter, so its absence from the result shows
    // that the listing dropped it.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub.qln")));
    for (const char* name : {"b.qln", "A.QLN", "a.qln", "c.qlnx", "d.txt"}) {
        QFile f(folder + u'/' + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(WithExtension(RegularFiles(folder), u"qln"),
              (QStringList{QStringLiteral("A.QLN"), QStringLiteral("a.qln"), QStringLiteral("b.qln")}));
    EXPECT_TRUE(RegularFiles(folder + QStringLiteral("/missing")).isEmpty());
}
