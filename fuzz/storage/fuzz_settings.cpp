// The settings store on any stored settings: the bytes as the user's settings
// file (read through QSettings, each value taken or refused by its kind) and
// as the name=value lines of the two lists. A value set reads back as set.
#include "storage/ZorRegistryData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
QString settingsFile;

QStringList Lines(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes).split(u'\n');
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The settings of the user running the fuzzer stay untouched.
    // A folder of its own, emptied at each start (libFuzzer ends the process
    // without exit handlers), in memory when the system offers a memory file
    // system: the file is written every run.
    const QString temporary = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    const QString home = temporary + QStringLiteral("/quillon-fuzz_settings");
    QDir(home).removeRecursively();
    const QString config = home + QStringLiteral("/.config");
    QDir().mkpath(config + QStringLiteral("/Zor"));
    setenv("HOME", QFile::encodeName(home).constData(), 1);
    setenv("XDG_CONFIG_HOME", QFile::encodeName(config).constData(), 1);
    settingsFile = config + QStringLiteral("/Zor/ZorTern.conf");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // The lists as declared in code, and as any lines.
    TZorRegistryData lists;
    lists.SetStringDataList(Lines(bytes));
    lists.SetIntegerDataList(Lines(bytes));
    // Copies: setting and deleting values changes the lists walked.
    const QStringList integerLines = lists.IntegerDataList();
    for (const QString& line : integerLines) {
        const QString name = line.left(line.indexOf(u'='));
        (void)lists.GetIntegerValue(name);
        lists.SetIntegerValue(name, int(size));
        if (!name.isEmpty() && !name.contains(u'=') && lists.GetIntegerValue(name) != int(size))
            std::abort();
    }
    const QStringList stringLines = lists.StringDataList();
    for (const QString& line : stringLines) {
        const QString name = line.left(line.indexOf(u'='));
        const QString value = lists.GetStringValue(name);
        lists.SetStringValue(name, value);
        lists.DeleteValue(name, false);
    }

    // The bytes as the stored settings, read over the declared values.
    QFile file(settingsFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(bytes.data(), bytes.size());
    file.close();
    TZorRegistryData stored;
    stored.KeyName = SettingsRegistryKey;
    stored.SetStringDataList(DefaultStringDataList());
    stored.SetIntegerDataList(DefaultIntegerDataList());
    (void)stored.Load();
    if (stored.IntegerDataList().size() != DefaultIntegerDataList().size()
        || stored.StringDataList().size() != DefaultStringDataList().size())
        std::abort();
    for (const QString& line : DefaultIntegerDataList())
        (void)stored.GetIntegerValue(line.left(line.indexOf(u'=')));
    stored.KeyName.clear();  // nothing is written back
    return 0;
}
