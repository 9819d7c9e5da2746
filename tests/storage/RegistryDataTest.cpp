#include "storage/ZorRegistryData.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test keeps its settings under a key of its own.
class RegistryDataTest : public ::testing::Test {
protected:
    QString Key() const
    {
        return QStringLiteral("\\Software\\Zor\\") + QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    QString Application() const { return Key().section(u'\\', 3); }
    void Declare(TZorRegistryData& data) const
    {
        data.SetStringDataList(DefaultStringDataList());
        data.SetIntegerDataList(DefaultIntegerDataList());
        data.KeyName = Key();
    }
};

}  // namespace

TEST_F(RegistryDataTest, FirstStartReportsEveryValueMissingAndSaveWritesTheDefaults)
{
    QStringList missingStrings, missingIntegers;
    {
        TZorRegistryData data;
        Declare(data);
        data.OnMissingStringValue = [&](TZorRegistryData* sender, const QString& name, QString& value) {
            EXPECT_EQ(sender, &data);
            missingStrings.append(name + u'=' + value);
        };
        data.OnMissingIntegerValue = [&](TZorRegistryData*, const QString& name, int& value) {
            missingIntegers.append(name + u'=' + QString::number(value));
            if (name == u"ZoomFactor")
                value = 1;  // a handler may change the default
        };
        EXPECT_FALSE(data.Load());
        EXPECT_EQ(data.GetStringValue("PersData"), QStringLiteral("\"\""));
        EXPECT_EQ(data.GetStringValue("UseStandardFolder"), "Yes");
        EXPECT_EQ(data.GetStringValue("LoadIndex"), "-1");
        EXPECT_EQ(data.GetIntegerValue("WinMode"), 3);
        EXPECT_EQ(data.GetIntegerValue("ZoomFactor"), 1);
    }  // the destructor saves
    EXPECT_EQ(missingStrings, DefaultStringDataList());
    EXPECT_EQ(missingIntegers, DefaultIntegerDataList());

    TZorRegistryData again;
    Declare(again);
    again.OnMissingStringValue = [](TZorRegistryData*, const QString& name, QString&) { ADD_FAILURE() << name.toStdString(); };
    EXPECT_TRUE(again.Load());
    EXPECT_EQ(again.GetStringValue("LastLPGCfgPath"), QStringLiteral("\"\""));
    EXPECT_EQ(again.GetIntegerValue("ZoomFactor"), 1);
    EXPECT_EQ(again.GetIntegerValue("WinMode"), 3);
}

TEST_F(RegistryDataTest, MissingValueHandlersMayChangeTheListsWhileTheyLoad)
{
    TZorRegistryData data;
    Declare(data);
    int added = 0;
    // Each handler grows its list (the list's storage moves) and drops a later line.
    data.OnMissingStringValue = [&](TZorRegistryData* sender, const QString& name, QString& value) {
        for (int i = 0; i < 64; ++i)
            sender->SetStringValue(QStringLiteral("Added%1").arg(added++), QStringLiteral("x"));
        if (name == u"PersData")
            sender->DeleteValue(QStringLiteral("UseStandardFolder"), false);
        value = QStringLiteral("from handler");
    };
    data.OnMissingIntegerValue = [&](TZorRegistryData* sender, const QString& name, int& value) {
        sender->SetIntegerValue(QStringLiteral("Grown%1").arg(added++), 1);
        value = 7;
    };
    EXPECT_FALSE(data.Load());
    EXPECT_EQ(data.GetStringValue("PersData"), "from handler");
    EXPECT_EQ(data.GetStringValue("UseStandardFolder"), "");
    EXPECT_EQ(data.GetIntegerValue("WinMode"), 7);
    data.KeyName.clear();
}

TEST_F(RegistryDataTest, UnlistedNamesReadEmptyAndEmptyTextUnlists)
{
    {
        TZorRegistryData data;
        Declare(data);
        data.SetStringValue("UserConfigFolder", "/home/x/cfg");
        ASSERT_TRUE(data.Save());
    }
    TZorRegistryData data;
    Declare(data);
    EXPECT_TRUE(data.Load());
    EXPECT_EQ(data.GetIntegerValue("NoSuchValue"), 0);
    EXPECT_EQ(data.GetStringValue("NoSuchValue"), "");

    data.SetStringValue("UserConfigFolder", "");
    EXPECT_EQ(data.GetStringValue("UserConfigFolder"), "");
    EXPECT_FALSE(data.StringDataList().join(u'\n').contains("UserConfigFolder"));
    ASSERT_TRUE(data.Save());
    QSettings stored(QSettings::NativeFormat, QSettings::UserScope, "Zor", Application());
    EXPECT_EQ(stored.value("UserConfigFolder").toString(), "/home/x/cfg");

    data.SetStringValue("Added", "at run time");  // saved too
    data.SetIntegerValue("Language", 4);
    ASSERT_TRUE(data.Save());
    stored.sync();
    EXPECT_EQ(stored.value("Added").toString(), "at run time");
    EXPECT_EQ(stored.value("Language").toInt(), 4);
}

TEST_F(RegistryDataTest, ListSetterDropsLinesWithoutEqualsAndZeroesNonNumbers)
{
    TZorRegistryData data;
    data.SetStringDataList({"  Name=value  ", "no separator", "Empty="});
    data.SetIntegerDataList({"A=12", "B=twelve", "C=$10", "junk"});
    EXPECT_EQ(data.StringDataList(), QStringList({"Name=value", "Empty="}));
    EXPECT_EQ(data.IntegerDataList(), QStringList({"A=12", "B=0", "C=$10"}));
    EXPECT_EQ(data.GetIntegerValue("c"), 16);
}

TEST_F(RegistryDataTest, WrongKindOfStoredValueFallsBackToTheDefault)
{
    {
        QSettings stored(QSettings::NativeFormat, QSettings::UserScope, "Zor", Application());
        stored.setValue("Language", "not a number");
        stored.setValue("MapColor", QStringList({"1", "2"}));
        stored.setValue("LastCNGCfgPath", QStringList({"a", "b"}));
        stored.setValue("WinMode", 2);
    }
    TZorRegistryData data;
    Declare(data);
    QStringList missing;
    data.OnMissingStringValue = [&](TZorRegistryData*, const QString& name, QString&) { missing.append(name); };
    data.OnMissingIntegerValue = [&](TZorRegistryData*, const QString& name, int&) { missing.append(name); };
    EXPECT_FALSE(data.Load());
    EXPECT_TRUE(missing.contains("Language"));
    EXPECT_TRUE(missing.contains("MapColor"));
    EXPECT_TRUE(missing.contains("LastCNGCfgPath"));
    EXPECT_FALSE(missing.contains("WinMode"));
    EXPECT_EQ(data.GetIntegerValue("Language"), 0);
    EXPECT_EQ(data.GetIntegerValue("MapColor"), 0);
    EXPECT_EQ(data.GetStringValue("LastCNGCfgPath"), QStringLiteral("\"\""));
    EXPECT_EQ(data.GetIntegerValue("WinMode"), 2);
}

TEST_F(RegistryDataTest, EmptyKeyNameDoesNothing)
{
    TZorRegistryData data;
    data.SetIntegerDataList(DefaultIntegerDataList());
    EXPECT_FALSE(data.Load());
    EXPECT_FALSE(data.Save());
    EXPECT_EQ(data.GetIntegerValue("WinMode"), 3);
}

TEST_F(RegistryDataTest, DeleteValueRemovesFromTheListAndOnRequestFromTheSettings)
{
    {
        TZorRegistryData data;
        Declare(data);
        ASSERT_TRUE(data.Save());
        data.DeleteValue("InstallDir", false);
        data.DeleteValue("LoadIndex", true);
        EXPECT_EQ(data.GetStringValue("InstallDir"), "");
        data.KeyName.clear();  // keep the destructor from saving
    }
    QSettings stored(QSettings::NativeFormat, QSettings::UserScope, "Zor", Application());
    EXPECT_TRUE(stored.contains("InstallDir"));
    EXPECT_FALSE(stored.contains("LoadIndex"));
}

TEST(RegistryDataPersistence, SettingsOutliveTheProgram)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    auto run = [&](const char* mode) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(BuildBinFolder() + "/settings_persist_helper", {QString::fromLatin1(mode)});
        EXPECT_TRUE(p.waitForFinished());
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    };
    run("write");
    EXPECT_TRUE(QFile::exists(home.path() + "/.config/Zor/ZorTern.conf"));
    const QStringList lines = run("read");
    EXPECT_TRUE(lines.contains("loaded=1"));
    EXPECT_TRUE(lines.contains("Language=2"));
    EXPECT_TRUE(lines.contains("MainWinX=-40"));
    EXPECT_TRUE(lines.contains(QStringLiteral("LastCNGCfgPath=/data/CNG, old \u00E9")));
    EXPECT_TRUE(lines.contains("WinMode=3"));
}
