// The translator on any language library: any counts and any texts, texts 0
// and 1 (charset and code page) included. The stored language the data module
// would choose, the language switch, texts cut and formatted must stay sound:
// the language chosen is one whose texts 0 and 1 are numbers, or language 0;
// the charset and code page keep valid values; a cut text is no longer than
// asked.
#include "FuzzLanguages.h"

#include "platform/ModuleLoader.h"
#include "program/Translator.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
const QString LibraryName = QStringLiteral("FuzzLanguages.dll");
HMODULE pinned = nullptr;  // keeps the library, and so its table, loaded between runs
int8_t* maxLanguages = nullptr;
int32_t* maxStrings = nullptr;
ZorResourceEntry* table = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pinned = LoadModule(LibraryName);
    if (!pinned)
        std::abort();
    maxLanguages = static_cast<int8_t*>(ModuleSymbol(pinned, FUZZ_MAX_LANGUAGES_SYMBOL));
    maxStrings = static_cast<int32_t*>(ModuleSymbol(pinned, FUZZ_MAX_STRINGS_SYMBOL));
    table = static_cast<ZorResourceEntry*>(ModuleSymbol(pinned, ZOR_RESOURCE_TABLE_SYMBOL));
    if (!maxLanguages || !maxStrings || !table)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    // Bytes 0 and 1: the counts; then texts separated by 0 bytes, text k
    // under resource number k.
    *maxLanguages = int8_t(data[0]);
    *maxStrings = int32_t(data[1] % 8) - 1;
    const QByteArray rest(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const QList<QByteArray> texts = rest.split('\0');
    int rows = 0;
    for (qsizetype k = 0; k < texts.size() && rows < FuzzTextSlots; ++k) {
        if (texts[k].isEmpty())
            continue;
        table[rows++] = ZorResourceEntry{RT_STRING_, uint32_t(k), texts[k].constData(), uint32_t(texts[k].size())};
    }
    table[rows] = ZorResourceEntry{};

    TTranslator t;
    t.SetDllName(LibraryName);
    if (!t.LoadLanguageLibrary() || t.MaxLanguages < 1 || t.MaxStrings < 1)
        std::abort();
    for (int stored : {-1, 0, 1, 2, 5, 127}) {
        const int chosen = t.UsableLanguage(stored);
        if (chosen < 0 || chosen >= t.MaxLanguages || (chosen != 0 && !t.LanguageTextsValid(chosen)))
            std::abort();
        t.SetLanguage(chosen);
        if (t.LanguageIndex != chosen || !TTranslator::IsKnownCharset(t.Charset)
            || !TTranslator::IsValidCodePage(t.CodePage))
            std::abort();
        for (int id = 0; id < 8; ++id) {
            const QString whole = t.GetString(id);
            for (int maxLen : {1, 2, 5})
                if (t.GetString(id, maxLen).size() > maxLen)
                    std::abort();
            const QString formatted = t.GetFormattedString(id, whole);
            if (!whole.contains(QLatin1String("%s")) && formatted != whole)
                std::abort();
        }
    }
    t.UnloadLanguageLibrary();
    table[0] = ZorResourceEntry{};  // the texts belong to this run
    return 0;
}
