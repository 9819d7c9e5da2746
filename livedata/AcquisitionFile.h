#pragma once
// The acquisition file (".lxm"): XML with the root acquisitionData, its
// Config header, one time element per sample and the Series list. The writer
// streams a recording to disk atomically; the reader streams the file through
// pugixml a few children of the root at a time into plain arrays per recorded
// channel, bounded and with a note of what it had to leave out.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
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
    arUnreadable,  // missing, too large (or holding more than is kept) or not readable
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

// What the reader holds at a time and keeps. The file is never held whole:
// it is read a block at a time and parsed a batch of whole children of the
// root at a time. A sample
// kept costs 4 bytes, a value 8 here and 16 more as a chart's point, a
// marker 4: a file whose samples and values would cost more than KeptBytes
// is refused as too large (TReadResult::TooLarge), as is a child of the root
// longer than PieceBytes.
struct TAcquisitionReadLimits {
    qint64 BlockBytes = 1024 * 1024;
    qint64 BatchBytes = 1024 * 1024;
    qint64 PieceBytes = 16LL * 1024 * 1024;
    qint64 KeptBytes = 640LL * 1024 * 1024;
};
// Called as the file is read (bytes read, file size); false ends the read
// (arUnreadable).
using TAcquisitionProgress = std::function<bool(qint64 done, qint64 total)>;

TAcquisitionFileData ReadAcquisitionFile(const QString& path, const TAcquisitionProgress& progress = {},
                                         const TAcquisitionReadLimits& limits = {});
TAcquisitionFileData ParseAcquisitionXml(const QByteArray& bytes, const TAcquisitionReadLimits& limits = {});
