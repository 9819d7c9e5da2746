#pragma once
// The user-interface texts by number, read from the language library. Text n
// of language L is the library's string resource n + L * MaxStrings.
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

#include "platform/ModuleLoader.h"

class TTranslator;
// May give a text for a number the library lacks.
using TMissingStringEvent = std::function<void(TTranslator* sender, int stringId, QString& defaultString)>;

class TTranslator : public QObject {
public:
    explicit TTranslator(QObject* owner = nullptr);
    ~TTranslator() override;
    Q_DISABLE_COPY_MOVE(TTranslator)

    const QString& DllName() const { return FDllName; }
    // A new name reloads at once when a library is loaded.
    void SetDllName(const QString& name);
    bool IsUnicode() const { return FIsUnicode; }
    // Kept for the callers; texts are always read as UTF-8 here.
    void SetIsUnicode(bool value);
    TMissingStringEvent OnMissingString;

    // Loads the library named by DllName and reads its counts (1 for a
    // missing export); true when a library is loaded.
    bool LoadLanguageLibrary();
    void UnloadLanguageLibrary();

    // Ignored unless 0 <= n < MaxLanguages; then texts 0 and 1 of the new
    // language give the charset and the code page.
    void SetLanguage(int n);
    // Keep only a valid code page / a known font charset.
    void SetCodePage(int codePage);
    void SetCharset(int charset);

    // Text id of the current language, at most 1999 characters; a missing or
    // empty text is DoMissingString(id). maxLen > 0 cuts to that length.
    QString GetString(int id, int maxLen = 0) const;
    // GetString with its first "%s" replaced by arg.
    QString GetFormattedString(int id, const QString& arg, int maxLen = 0) const;
    QString DoMissingString(int id) const;

    // True when texts 0 and 1 of that language are decimal numbers.
    bool LanguageTextsValid(int language) const;
    // The language to start with: the stored one when it exists and its texts
    // 0 and 1 are numbers, else language 0.
    int UsableLanguage(int stored) const;

    static bool IsValidCodePage(int codePage);
    static bool IsKnownCharset(int charset);
    // A whole decimal integer (surrounding blanks allowed), as the language
    // texts 0 and 1 must be.
    static bool TryDecimal(const QString& text, int& value);

    int32_t LanguageIndex = 0;
    int8_t MaxLanguages = 1;
    int32_t MaxStrings = 1;
    int32_t CodePage = 1252;
    int32_t Charset = 1;

private:
    // The library text of one resource number, empty when absent.
    QString ReadText(int64_t resourceNumber) const;
    QString LanguageText(int language, int id) const;

    HMODULE FLibrary = nullptr;
    QString FDllName;
    bool FIsUnicode = true;
};

// Qt's own texts (the standard dialogs' buttons and labels) follow the
// program's language: the code of Qt's translation files for a language of
// the library ("en", "it"), empty for one it has none for.
QString QtLanguageCode(int languageIndex);
// Puts Qt's translations of that language, read from Qt's translations
// folder, in place of those installed before. English, a language without a
// code or a missing file leaves Qt's own English. True when a translation
// of that language is installed. Qt's files of that language (qt_XX.qm and
// the modules' files it names) are read only while each is a regular file of
// at most MaxQtTranslationBytes: else none is installed.
bool InstallQtTranslations(int languageIndex);
constexpr qint64 MaxQtTranslationBytes = 1024 * 1024;
