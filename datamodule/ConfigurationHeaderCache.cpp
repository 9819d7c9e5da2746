/*
 * Reads the few header values of a configuration file and remembers them per file. The cache's
 * Header checks size and modification time and, on a mismatch, has ReadConfigurationFileHeader
 * decipher the file, cut the text down to its header lines and parse only those. Failed reads are
 * remembered too, so an unreadable file is not tried again until its size or time changes.
 */
#include "datamodule/ConfigurationHeaderCache.h"

#include "ecu/VariableCatalogue.h"
#include "storage/Mycrc32.h"
#include "storage/ZorMemIniFile.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {
// The keys ReadConfigurationHeader reads, and the vehicle's.
const std::vector<QByteArray>& HeaderKeys()
{
    // Built on the first call. Each name must exist in the catalogue, as the lookup is
    // dereferenced unchecked. A key left out here is filtered away before parsing and then looks
    // absent from the file.
    static const std::vector<QByteArray> keys = [] {
        std::vector<QByteArray> out{QByteArray(EcuFamilyKey)};
        for (const char* name : {"SensorePressioneBenzina", "TipoCarburante", "TipoIniettoreSoftware", "FeaturesHardware",
                                 "NumeroCilindri", "VehicleParameterResourceID", "VehicleParameterVehicleID"})
            out.emplace_back(FindCatalogueNumber(name)->Base.FileKeyName);
        return out;
    }();
    return keys;
}

bool IsBlank(char c)
{
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and would count
    // as blanks.
    return static_cast<unsigned char>(c) <= ' ';
}

// True for a line the INI reader takes as a section, or as one of keys.
bool IsHeaderLine(QByteArrayView line, const std::vector<QByteArray>& keys)
{
    qsizetype b = 0;
    while (b < line.size() && IsBlank(line[b]))
        ++b;
    if (b < line.size() && line[b] == '[')
        return true;
    qsizetype e = line.indexOf('=');
    if (e < 0)
        return false;
    while (e > b && IsBlank(line[e - 1]))
        --e;
    // For "  ab = 1", b is 2 and e moves back from 5 to 4, leaving "ab". As '=' is not blank, e is
    // never below b.
    const QByteArrayView name = line.sliced(b, e - b);
    return std::any_of(keys.begin(), keys.end(),
                       [&](const QByteArray& key) { return name.compare(key, Qt::CaseInsensitive) == 0; });
}
}  // namespace

QByteArray ConfigurationHeaderLines(QByteArrayView text)
{
    const std::vector<QByteArray>& keys = HeaderKeys();
    QByteArray out;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        const QByteArrayView line = text.sliced(start, end - start);
        if (IsHeaderLine(line, keys)) {
            out += line;
            out += '\n';
        }
        // Steps over one line-end character; with CR LF the LF then yields an empty line, which is
        // dropped.
        start = end + 1;
    }
    return out;
}

TConfigurationFileHeader ReadConfigurationFileHeader(const QString& path)
{
    TConfigurationFileHeader out;
    TMemoryBlock block;
    if (!ReadConfigurationFile(path, &block))
        return out;
    // Only the header's lines are parsed: a whole file holds hundreds.
    TMemIniData ini;
    ini.SetText(ConfigurationHeaderLines(block.Payload()));
    if (!ReadConfigurationHeader(ini, out.Header))
        return out;
    out.Readable = true;
    // Stays 0 when the record cannot be read; otherwise only the bits of the catalogue's mask are
    // kept.
    int vehicle = 0;
    if (ReadCatalogueRecordField(ini, "VehicleParameterVehicleID", 5, vehicle))
        out.VehicleParameterVehicleID = vehicle & FindCatalogueNumber("VehicleParameterVehicleID")->Base.DataMask;
    return out;
}

const TConfigurationFileHeader& TConfigurationHeaderCache::Header(const QFileInfo& file)
{
    const QString path = file.absoluteFilePath();
    if (!file.isFile()) {
        // Forgetting the entry makes a file that reappears at this path be read afresh.
        entries.remove(path);
        return gone;
    }
    const qint64 size = file.size();
    const QDateTime time = file.fileTime(QFileDevice::FileModificationTime);
    const qint64 modified = time.toMSecsSinceEpoch();
    // A new entry has size -1, which no existing file has, so its first lookup always reads.
    TEntry& entry = entries[path];
    if (entry.Size != size || entry.ModifiedMs != modified) {
        entry.Size = size;
        entry.ModifiedMs = modified;
        entry.Header = ReadConfigurationFileHeader(path);
        entry.Header.Modified = time.toLocalTime();
        ++reads;
    }
    return entry.Header;
}

TConfigurationHeaderCache& SharedConfigurationHeaderCache()
{
    static TConfigurationHeaderCache cache;
    return cache;
}
