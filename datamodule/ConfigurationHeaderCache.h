#pragma once
// Headers of configuration files, each deciphered once: a header is kept by
// the file's path, size and modification time and read again only when one
// of them changes.
#include "datamodule/ConfigurationRecords.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QString>

class QFileInfo;

// What a file says of itself, or that it cannot be read.
struct TConfigurationFileHeader {
    QDateTime Modified;             // local last-write time, set by the cache
    bool Readable = false;          // false: nothing below holds
    TConfigurationHeader Header;
    int VehicleParameterVehicleID = 0;  // 0 when the file has none
};

class TConfigurationHeaderCache {
public:
    TConfigurationHeaderCache() = default;
    TConfigurationHeaderCache(const TConfigurationHeaderCache&) = delete;
    TConfigurationHeaderCache& operator=(const TConfigurationHeaderCache&) = delete;

    // The header of the file; read when the file is new to the cache or its
    // size or modification time changed. A file that is gone gives an
    // unreadable header and leaves the cache.
    const TConfigurationFileHeader& Header(const QFileInfo& file);
    void Clear() { entries.clear(); }
    // How many files were deciphered since construction.
    int Reads() const { return reads; }

private:
    struct TEntry {
        qint64 Size = -1;
        qint64 ModifiedMs = 0;
        TConfigurationFileHeader Header;
    };
    QHash<QString, TEntry> entries;
    TConfigurationFileHeader gone;
    int reads = 0;
};

// The lines of a deciphered configuration that its header is read from:
// every section line and the lines of the header's keys, each ended by LF.
QByteArray ConfigurationHeaderLines(QByteArrayView text);

// Deciphers the file and reads its header and vehicle identifier.
TConfigurationFileHeader ReadConfigurationFileHeader(const QString& path);

// The cache the program's windows share for its lifetime.
TConfigurationHeaderCache& SharedConfigurationHeaderCache();
