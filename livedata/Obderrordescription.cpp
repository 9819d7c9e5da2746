/*
 * Finds the description of a trouble code in an encrypted file, one for each language.
 * DtcDescription turns the code into a key and looks it up in an index of the whole file, which is
 * decrypted and split into lines only when the cache has no current entry. Cache is shared by all
 * callers and is touched only under CacheLock. An entry counts as current while the file's size
 * and modification time stay the same.
 */
#include "livedata/Obderrordescription.h"

#include "platform/Numbers.h"
#include "platform/ReadFile.h"
#include "platform/Win1252.h"
#include "program/ProgramGlobals.h"
#include "storage/Mycrc32.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct TDtcEscape {
    const char* Escape;
    const char* Replacement;
};

// These are four characters of text, a backslash, x and two digits, not single control bytes: "10
// k\xA9" becomes "10 kOhm".
constexpr TDtcEscape DtcEscapes[] = {
    {"\\x0A", " "},    {"\\x7F", "Delta"}, {"\\x82", "OO"},  {"\\x18", "UP"},
    {"\\x19", "DOWN"}, {"\\x1A", "RIGHT"}, {"\\x1B", "LEFT"}, {"\\xAE", "2"},
    {"\\x1E", "UP"},   {"\\x1F", "DOWN"},  {"\\xA9", "Ohm"}, {"\\xAA", "Lambda"},
};

const QString UnknownCodeText = UnknownDtcDescription();

// One deciphered description file: the description of the first line that
// holds each whole key, and what the file looked like on disk.
struct TDtcFile {
    qint64 Size = -1;
    QDateTime Modified;
    QHash<QString, QString> Descriptions;
};

bool IsAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsUpperHex(QByteArrayView digits)
{
    // Empty input passes, so the caller checks the length as well.
    for (char c : digits)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// The text between the first two double quotes; empty without a pair.
QString QuotedText(QByteArrayView line)
{
    const qsizetype open = line.indexOf('"');
    if (open < 0)
        return {};
    const qsizetype close = line.indexOf('"', open + 1);
    if (close < 0)
        return {};
    QString text = FromWin1252(line.sliced(open + 1, close - open - 1));
    ReplaceDtcEscapes(text);
    return text;
}

// Every whole key "DTC" + at least four upper-case hex digits of a line,
// neither glued to a letter or digit before nor after.
void IndexLine(QByteArrayView line, QHash<QString, QString>& descriptions)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype at = line.indexOf("DTC", from);
        if (at < 0)
            return;
        qsizetype end = at + 3;
        // Takes the whole run of letters and digits, so a longer key is never cut short:
        // "DTC01234" is indexed under its five digits and not as "DTC0123", while "DTC12G4" is
        // dropped.
        while (end < line.size() && IsAsciiAlnum(line[end]))
            ++end;
        const QByteArrayView digits = line.sliced(at + 3, end - at - 3);
        const bool standsAlone = at == 0 || !IsAsciiAlnum(line[at - 1]);
        if (standsAlone && digits.size() >= 4 && IsUpperHex(digits)) {
            const QString key = QLatin1String("DTC") + QLatin1String(digits);
            // The first line wins even if it has no quoted text; the key then keeps an empty
            // description.
            if (!descriptions.contains(key))
                descriptions.insert(key, QuotedText(line));
        }
        from = end;
    }
}

void IndexPayload(QByteArrayView payload, TDtcFile& file)
{
    qsizetype start = 0;
    while (start < payload.size()) {
        qsizetype end = start;
        while (end < payload.size() && payload[end] != '\n' && payload[end] != '\r')
            ++end;
        IndexLine(payload.sliced(start, end - start), file.Descriptions);
        // CR LF ends one line, and a lone CR or LF does too.
        if (end < payload.size() && payload[end] == '\r' && end + 1 < payload.size() && payload[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
}

QMutex CacheLock;
QHash<QString, TDtcFile> Cache;

}  // namespace

QString UnknownDtcDescription()
{
    return QStringLiteral("Unknown error code");
}

QString DtcCodeText(unsigned code)
{
    // The top two bits choose the letter and the other 14 are the digits: 0x9234 has top bits 10,
    // so index 2, and 0x1234 remains, giving "B1234".
    static constexpr char16_t Letters[] = {u'P', u'C', u'B', u'U'};
    const QChar letter = Letters[(code >> 14) & 3];
    const unsigned rest = code & ~0xC000u;
    return letter + IntToHex(int(rest), 4);
}

QString DtcDescriptionFile(int languageIndex)
{
    return BinFolder + QStringLiteral("/Obd_") + QString::number(languageIndex) + QStringLiteral(".bin");
}

QString DtcDescription(int code, int languageIndex, TReadResult* read)
{
    // Lets the code below write a result even when the caller passed no pointer.
    TReadResult ignored = TReadResult::Read;
    TReadResult& result = read ? *read : ignored;
    result = TReadResult::Read;
    if (code <= 0)
        return {};
    // The key uses the code as a plain number, without the letter of DtcCodeText: 0x9234 looks for
    // "DTC9234".
    const QString key = QStringLiteral("DTC") + IntToHex(code, 4);
    const QString path = DtcDescriptionFile(languageIndex);
    const QFileInfo info(path);

    // Held through the decryption too, so a second caller waits for the finished index instead of
    // building its own.
    QMutexLocker locker(&CacheLock);
    // Checked before the cache is used, so a file that no longer passes loses its entry instead of
    // being answered from memory.
    result = CheckRegularFile(path, MaxDtcDescriptionFileBytes);
    if (result != TReadResult::Read) {
        Cache.remove(path);
        return {};
    }
    auto cached = Cache.find(path);
    if (cached == Cache.end() || cached->Size != info.size() || cached->Modified != info.lastModified()) {
        // Removed first, so a failed decryption leaves no outdated entry and the next call tries
        // again.
        Cache.remove(path);
        TMemoryBlock block;
        if (!DecryptFileToMemory(path, &block, MaxDtcDescriptionFileBytes, &result))
            return {};
        TDtcFile file;
        file.Size = info.size();
        file.Modified = info.lastModified();
        IndexPayload(block.Payload(), file);
        cached = Cache.insert(path, std::move(file));
    }
    const auto found = cached->Descriptions.constFind(key);
    // A file that was read but lacks the key gives the unknown text; a failed read has returned
    // empty above, with the reason in result.
    return found == cached->Descriptions.cend() ? UnknownCodeText : *found;
}

void ReplaceDtcEscapes(QString& text)
{
    // No replacement holds a backslash, so inserted text does not itself start another escape.
    for (const TDtcEscape& e : DtcEscapes)
        text.replace(QLatin1StringView(e.Escape), QLatin1StringView(e.Replacement));
}

void ForgetDtcDescriptionFiles()
{
    // The next lookup of each language decrypts its file again.
    QMutexLocker locker(&CacheLock);
    Cache.clear();
}
