// The injector database on any deciphered text: every brand's section read,
// its names listed and looked up; the list stays within its 64 entries.
#include "storage/Injectors.h"
#include "storage/ZorMemIniFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    TMemIniData ini;
    ini.SetText(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    // The first byte also picks the brand row, -1 to 32 (outside the table
    // at both ends); the text is the whole input. Any other row reads the
    // text the same way.
    for (int brand : {int(data[0]) % 34 - 1}) {
        TInjectorList list;
        const bool read = ReadInjectorDatabase(brand, ini, list);
        if ((!read && !list.empty()) || list.size() > size_t(MaxBrandInjectors))
            std::abort();
        QStringList names;
        if (!ListInjectorNames(list, &names) || names.size() != qsizetype(list.size()))
            std::abort();
        for (qsizetype i = 1; i < names.size(); ++i)
            if (names[i - 1] > names[i])  // sorted by name
                std::abort();
        for (const auto& entry : list)
            (void)FindInjectorName(&list, entry->CodiceIniettore);
        (void)FindInjectorName(&list, -1);
    }
    return 0;
}
