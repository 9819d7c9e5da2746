// Any bytes as INI text: parse, look up, rewrite and parse again.
#include "storage/ZorMemIniFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TMemoryBlock block(QByteArrayView(data, qsizetype(size)));
    TMemIniData ini(&block);
    QStringList sections;
    ini.ReadSections(sections);
    for (const QString& section : sections) {
        QStringList names;
        ini.ReadSection(section, names);
        for (const QString& name : names) {
            ini.ReadString(section, name, QString());
            ini.ReadInteger(section, name, 0);
        }
    }
    // What the writer gives reads back the same.
    const QByteArray text = ini.GetBytes();
    TMemIniData again;
    again.SetText(text);
    if (again.GetBytes() != text)
        std::abort();
    return 0;
}
