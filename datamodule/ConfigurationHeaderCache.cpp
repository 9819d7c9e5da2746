#include "datamodule/ConfigurationHeaderCache.h"

#include "ecu/VariableCatalogue.h"
#include "storage/Mycrc32.h"
#include "storage/ZorMemIniFile.h"

#include <QDateTime>
#include <QFileInfo>

TConfigurationFileHeader ReadConfigurationFileHeader(const QString& path)
{
    TConfigurationFileHeader out;
    TMemoryBlock block;
    if (!DecryptFileToMemory(path, &block))
        return out;
    const TMemIniData ini(&block);
    if (!ReadConfigurationHeader(ini, out.Header))
        return out;
    out.Readable = true;
    int vehicle = 0;
    if (ReadCatalogueRecordField(ini, "VehicleParameterVehicleID", 5, vehicle))
        out.VehicleParameterVehicleID = vehicle & FindCatalogueNumber("VehicleParameterVehicleID")->Base.DataMask;
    return out;
}

const TConfigurationFileHeader& TConfigurationHeaderCache::Header(const QFileInfo& file)
{
    const QString path = file.absoluteFilePath();
    if (!file.isFile()) {
        entries.remove(path);
        return gone;
    }
    const qint64 size = file.size();
    const qint64 modified = file.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch();
    TEntry& entry = entries[path];
    if (entry.Size != size || entry.ModifiedMs != modified) {
        entry.Size = size;
        entry.ModifiedMs = modified;
        entry.Header = ReadConfigurationFileHeader(path);
        ++reads;
    }
    return entry.Header;
}

TConfigurationHeaderCache& SharedConfigurationHeaderCache()
{
    static TConfigurationHeaderCache cache;
    return cache;
}
