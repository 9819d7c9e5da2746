// Run twice with the same HOME: "write" stores settings, "read" prints them.
#include "storage/ZorRegistryData.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    TZorRegistryData settings;
    settings.SetStringDataList(DefaultStringDataList());
    settings.SetIntegerDataList(DefaultIntegerDataList());
    settings.KeyName = SettingsRegistryKey;
    const bool loaded = settings.Load();
    if (std::strcmp(argv[1], "write") == 0) {
        settings.SetIntegerValue(QStringLiteral("Language"), 2);
        settings.SetIntegerValue(QStringLiteral("MainWinX"), -40);
        settings.SetStringValue(QStringLiteral("LastCNGCfgPath"), QStringLiteral("/data/CNG, old \u00E9"));
        return !loaded && settings.Save() ? 0 : 1;
    }
    std::printf("loaded=%d\n", loaded ? 1 : 0);
    for (const QString& line : settings.StringDataList() + settings.IntegerDataList())
        std::printf("%s\n", line.toUtf8().constData());
    return 0;
}
