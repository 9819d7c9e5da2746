#pragma once
// The acquisition file (".lxm"): XML with the root acquisitionData, its
// Config header, one time element per sample and the Series list. The writer
// streams a recording to disk atomically; the reader parses with pugixml into
// plain arrays per recorded channel, bounded and with a note of what it had
// to leave out.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/ReadFile.h"

class TAcquisitionRecording;
enum class TSaveResult;

// The XML text of a recording (unfinished: without the closing element and
// Series).
QByteArray AcquisitionXml(const TAcquisitionRecording& recording);
// Writes the XML to path whole or not at all; false (the old file kept) when
// it cannot be written, with the reason in result when given.
bool SaveAcquisitionFile(const TAcquisitionRecording& recording, const QString& path, TSaveResult* result = nullptr);

enum TAcquisitionReadResult {
    arOk,
    arUnreadable,  // missing, too large or not readable
    arNotXml,      // not well-formed, or without a root element first
    arPartial,     // read up to a bad time or value; what came before is kept
};

struct TAcquisitionFileData {
    TAcquisitionReadResult Result = arUnreadable;
    QString Problem;  // what went wrong, for a partial or failed read
    TReadResult Read = TReadResult::Read;  // why the file was not read (arUnreadable)

    QString DateTime;
    bool HasConfig = false;
    std::vector<std::pair<QString, QString>> Config;
    QString ConfigValue(const QString& tag, const QString& missing) const;

    bool HasSeries = false;
    // The Series children in document order; Channel -1 when the name is not
    // "P" and a channel number 0..94.
    std::vector<QString> SeriesTags;
    std::vector<int> SeriesChannels;

    // Every time element in document order.
    std::vector<int32_t> SampleTimes;
    // Per Series entry, the samples holding its tag and the values there.
    struct TChannelPoints {
        std::vector<uint32_t> Samples;
        std::vector<int32_t> Values;
    };
    std::vector<TChannelPoints> Points;
    // Samples holding a marker.
    std::vector<uint32_t> MarkerSamples;
};

// Files above this size are refused.
constexpr qint64 MaxAcquisitionFileBytes = 1024LL * 1024 * 1024;
// Series lists longer than this are cut.
constexpr int MaxSeriesEntries = 96;

TAcquisitionFileData ReadAcquisitionFile(const QString& path);
// The bytes are parsed in place.
TAcquisitionFileData ParseAcquisitionXml(QByteArray bytes);
