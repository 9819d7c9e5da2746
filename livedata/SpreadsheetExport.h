#pragma once
// The spreadsheet export of an acquisition file: tab-separated text beside
// it (".xls"), one row per sample, one column per recorded channel, each
// value carried forward and divided exactly by its channel's FileFactor.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <string_view>

struct TAcquisitionFileData;

// The path with its ".lxm" extension (any case) replaced by ".xls"; ".xls"
// appended when it has another.
QString SpreadsheetPath(const QString& acquisitionPath);

// v / factor as exact decimal text with "." for factors 10 .. 100000 (one
// decimal per zero); v itself for any other factor.
QString ScaledCell(int32_t v, int fileFactor);

enum TExportResult {
    exSaved,
    exUnreadable,   // the acquisition file cannot be read whole
    exNotWritable,  // the spreadsheet cannot be written
    exWriteFailed,  // the writing failed (disk full): the previous spreadsheet is kept
    exNotRegular,   // a device, a pipe or a folder stands at the spreadsheet's name: nothing written
};

// The spreadsheet text of a read file (Windows-1252, CR LF); false for a
// file that cannot be exported (no Config, or samples without Series).
bool SpreadsheetText(const TAcquisitionFileData& data, const std::function<int(const QString& tag)>& fileFactor,
                     QByteArray& out);
// The same text handed to write a part at a time (until write returns
// false); false, with nothing written, for a file that cannot be exported.
bool WriteSpreadsheet(const TAcquisitionFileData& data, const std::function<int(const QString& tag)>& fileFactor,
                      const std::function<bool(std::string_view text)>& write);

// Reads the file, writes the spreadsheet atomically beside it.
TExportResult ExportSpreadsheet(const QString& acquisitionPath,
                                const std::function<int(const QString& tag)>& fileFactor, QString* written = nullptr);
