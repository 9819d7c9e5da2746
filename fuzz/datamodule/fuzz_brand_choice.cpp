// AUTORUN.INF's end and the brand choice with the real brand library: any
// bytes give a last line, its PersData, and a brand row inside the table for
// every library group.
#include "datamodule/BrandChoice.h"
#include "platform/ModuleLoader.h"
#include "program/ProgramGlobals.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    BinFolder = ProgramFolder();
    if (!LoadBrandLibrary())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString line = AutorunLastLine(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QString persData = PersDataOfAutorunLine(line);
    if (!persData.isEmpty() && persData.size() != PersDataLength)
        std::abort();
    const TBrandLibraryEntryPoints& brand = BrandLibraryEntryPoints;
    const int rows = brand._GetPersCount();
    for (int32_t group : {brand._GetPersGroup(), PersGroupRow11, PersGroupRow15, PersGroupRow5, int32_t(0)}) {
        for (const QString& stored : {persData, line}) {
            const int row = ChooseBrandIndex(group, stored, brand._GetPersFromGuid);
            if (row < 0 || row >= rows)
                std::abort();
        }
    }
    // A PersData of plain bytes scrambles back to itself.
    const QByteArray unscrambled = UnscramblePersData(persData);
    if (unscrambled.size() != PersDataLength + 1)
        std::abort();
    bool narrow = persData.size() == PersDataLength;
    for (QChar c : persData)
        narrow = narrow && c.unicode() <= 0xFF;
    if (narrow && ScramblePersData(QByteArrayView(unscrambled.constData(), PersDataLength)) != persData)
        std::abort();
    return 0;
}
