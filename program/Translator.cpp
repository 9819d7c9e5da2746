/*
 * Looks texts up by number in a loaded language library and, separately, swaps Qt's own
 * translation. A lookup runs from GetString through LanguageText to ReadText, and a text that
 * comes back empty is asked of the OnMissingString handler. LanguageIndex, MaxLanguages and
 * MaxStrings together decide which resource is read, so the library is loaded before SetLanguage,
 * which refuses an index the current counts do not cover. The Qt part shares none of this state
 * and keeps its one translation in a function-local static.
 */
#include "program/Translator.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include <algorithm>
#include <iterator>
#include <memory>

#include "platform/ReadFile.h"
#include "quillon/LanguageLibrary.h"

namespace {
// A loaded text holds at most this many characters (a buffer of 2000 with its terminator).
constexpr int TextBufferLength = 1999;

constexpr int KnownCharsets[] = {0, 1, 2, 77, 128, 129, 130, 134, 136, 161, 162, 163,
                                 177, 178, 186, 204, 222, 238, 255};

// The code pages a Windows system knows.
constexpr int ValidCodePages[] = {
    37, 437, 500, 708, 720, 737, 775, 850, 852, 855, 857, 858, 860, 861, 862, 863, 864, 865, 866,
    869, 870, 874, 875, 932, 936, 949, 950, 1026, 1047, 1140, 1141, 1142, 1143, 1144, 1145, 1146,
    1147, 1148, 1149, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 1361, 10000, 10001,
    10002, 10003, 10004, 10005, 10006, 10007, 10008, 10010, 10017, 10021, 10029, 10079, 10081,
    10082, 20127, 20866, 20932, 20936, 20949, 21866, 28591, 28592, 28593, 28594, 28595, 28596,
    28597, 28598, 28599, 28603, 28605, 50220, 50221, 50222, 50225, 51932, 51949, 52936, 54936,
    65000, 65001};

// IsValidCodePage searches by halves, which needs ascending order; a number added out of place
// stops the build here.
static_assert(std::is_sorted(std::begin(ValidCodePages), std::end(ValidCodePages)));

// The result can be one unit shorter than length: cut to 5 with a high surrogate at index 4, the
// text keeps 4 units.
QString CutTo(QString text, int length)
{
    if (text.size() <= length)
        return text;
    // Never leave half of a surrogate pair at the end.
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    text.truncate(length);
    return text;
}
}

TTranslator::TTranslator(QObject* owner)
    : QObject(owner)
{
}

TTranslator::~TTranslator()
{
    UnloadLanguageLibrary();
}

void TTranslator::SetDllName(const QString& name)
{
    if (name == FDllName)
        return;
    FDllName = name;
    // Before the first load only the name is kept, and the caller loads the library itself.
    if (FLibrary)
        LoadLanguageLibrary();
}

void TTranslator::SetIsUnicode(bool value)
{
    FIsUnicode = value;
}

bool TTranslator::LoadLanguageLibrary()
{
    // Unloading first also puts both counts back to 1, so a library without one of the exports
    // does not inherit the previous library's count.
    UnloadLanguageLibrary();
    FLibrary = LoadModule(FDllName);
    if (FLibrary) {
        if (auto maxLanguages = reinterpret_cast<TMaxLanguagesProc>(ModuleSymbol(FLibrary, LANGUAGE_MAX_LANGUAGES_SYMBOL)))
            maxLanguages(&MaxLanguages);
        if (auto maxStrings = reinterpret_cast<TMaxStringsProc>(ModuleSymbol(FLibrary, LANGUAGE_MAX_STRINGS_SYMBOL)))
            maxStrings(&MaxStrings);
        // A library that reports no language or no text would make language
        // blocks start at negative or shared numbers.
        MaxLanguages = std::max<int8_t>(MaxLanguages, 1);
        MaxStrings = std::max<int32_t>(MaxStrings, 1);
    }
    // An index kept from a larger library is pulled back to the last language: index 3 with two
    // languages becomes 1, and after a failed load it becomes 0. Charset and CodePage stay as they
    // are until they are set again.
    if (LanguageIndex >= MaxLanguages)
        LanguageIndex = MaxLanguages - 1;
    return FLibrary != nullptr;
}

void TTranslator::UnloadLanguageLibrary()
{
    FreeModule(FLibrary);
    FLibrary = nullptr;
    MaxLanguages = 1;
    MaxStrings = 1;
}

void TTranslator::SetLanguage(int n)
{
    if (n < 0 || n >= MaxLanguages)
        return;
    LanguageIndex = n;
    int value = 0;
    // LanguageIndex is already the new one, so GetString reads the new language's texts. A text
    // that is no number passes the current value back in, and a number outside the tables is
    // dropped by the setter.
    SetCharset(TryDecimal(GetString(0), value) ? value : Charset);
    SetCodePage(TryDecimal(GetString(1), value) ? value : CodePage);
}

void TTranslator::SetCodePage(int codePage)
{
    if (IsValidCodePage(codePage))
        CodePage = codePage;
}

void TTranslator::SetCharset(int charset)
{
    if (IsKnownCharset(charset))
        Charset = charset;
}

QString TTranslator::GetString(int id, int maxLen) const
{
    QString text = LanguageText(LanguageIndex, id);
    if (text.isEmpty())
        text = DoMissingString(id);
    // The cut comes last, so it also holds for a text given by the handler.
    return maxLen > 0 ? CutTo(text, maxLen) : text;
}

QString TTranslator::GetFormattedString(int id, const QString& arg, int maxLen) const
{
    // maxLen limits the text before arg goes in, so the result can be longer than maxLen. Only the
    // first "%s" is replaced, and one inside arg stays as it is.
    QString text = GetString(id, maxLen);
    const qsizetype at = text.indexOf(QLatin1String("%s"));
    if (at >= 0)
        text.replace(at, 2, arg);
    return text;
}

QString TTranslator::DoMissingString(int id) const
{
    QString text;
    // The handler takes a non-const sender while lookups are const, hence the cast. With no
    // handler set the text stays empty.
    if (OnMissingString)
        OnMissingString(const_cast<TTranslator*>(this), id, text);
    return text;
}

bool TTranslator::LanguageTextsValid(int language) const
{
    if (language < 0 || language >= MaxLanguages)
        return false;
    int value = 0;
    // Reads through LanguageText and not GetString, so the language asked about need not be the
    // current one and the handler cannot supply a number the library lacks.
    return TryDecimal(LanguageText(language, 0), value) && TryDecimal(LanguageText(language, 1), value);
}

int TTranslator::UsableLanguage(int stored) const
{
    return LanguageTextsValid(stored) ? stored : 0;
}

bool TTranslator::IsValidCodePage(int codePage)
{
    return std::binary_search(std::begin(ValidCodePages), std::end(ValidCodePages), codePage);
}

bool TTranslator::IsKnownCharset(int charset)
{
    return std::find(std::begin(KnownCharsets), std::end(KnownCharsets), charset) != std::end(KnownCharsets);
}

bool TTranslator::TryDecimal(const QString& text, int& value)
{
    // value is written only on success, so the caller's previous value survives a bad text. " 1252
    // " gives 1252; an empty text, "12a" or a number beyond 32 bits gives false.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok)
        value = v;
    return ok;
}

QString TTranslator::ReadText(int64_t resourceNumber) const
{
    // The range is checked in 64 bits before the cast below; a number cut to 32 bits first could
    // land on some other text.
    if (!FLibrary || resourceNumber < 0 || resourceNumber > int64_t(UINT32_MAX))
        return QString();
    return CutTo(QString::fromUtf8(LoadResourceBytes(FLibrary, RT_STRING_, uint32_t(resourceNumber))),
                 TextBufferLength);
}

QString TTranslator::LanguageText(int language, int id) const
{
    // With MaxStrings 1000, text 5 of language 2 is resource 2005. An id of MaxStrings or more
    // would reach into the next language's block.
    return ReadText(int64_t(id) + int64_t(language) * MaxStrings);
}

// ---- Qt's own texts

namespace {
// Language index -> the language of Qt's translation files.
constexpr const char* QtLanguageCodes[] = {"en", "it"};

// The translation installed in the application, at most one.
std::unique_ptr<QTranslator>& InstalledQtTranslation()
{
    static std::unique_ptr<QTranslator> installed;
    return installed;
}
}

QString QtLanguageCode(int languageIndex)
{
    if (languageIndex < 0 || languageIndex >= int(std::size(QtLanguageCodes)))
        return QString();
    return QLatin1String(QtLanguageCodes[languageIndex]);
}

bool InstallQtTranslations(int languageIndex)
{
    if (!QCoreApplication::instance())
        return false;
    std::unique_ptr<QTranslator>& installed = InstalledQtTranslation();
    // The old translation goes before the returns below, so choosing English or failing to load
    // ends in Qt's built-in English and not in the previous language.
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    const QString code = QtLanguageCode(languageIndex);
    if (code.isEmpty() || code == QLatin1String("en"))
        return false;
    // qt_XX names the translations of every Qt module of that language.
    const QDir folder(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // The check comes before load, which opens the files by itself. The System and Hidden filters
    // make the listing include pipes and devices too, and a single refused file stops the whole
    // installation.
    for (const QString& name : folder.entryList({QStringLiteral("qt*_") + code + QStringLiteral(".qm")},
                                                QDir::AllEntries | QDir::System | QDir::Hidden))
        if (RefusedUnread(CheckRegularFile(folder.filePath(name), MaxQtTranslationBytes)))
            return false;
    auto translation = std::make_unique<QTranslator>();
    if (!translation->load(QStringLiteral("qt_") + code, folder.path()))
        return false;
    if (!QCoreApplication::installTranslator(translation.get()))
        return false;
    // Qt does not take ownership of an installed translator, so it is kept here. The move passes
    // on only the pointer; the object Qt refers to stays where it is.
    installed = std::move(translation);
    return true;
}
