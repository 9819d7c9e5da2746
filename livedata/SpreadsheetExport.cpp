/*
 * Turns a recording read by ReadAcquisitionFile into rows of text and stores them next to the
 * source file. WriteSpreadsheet produces the text and passes it in parts to a callback, which is
 * either TFileSaver in ExportSpreadsheet or a byte array in SpreadsheetText. Points carry the
 * index of the sample they belong to, so each column walks its own points once while the rows go
 * by. Scaling stays in integers: a factor becomes a number of decimals and the point is put
 * between digits, so nothing is rounded.
 */
#include "livedata/SpreadsheetExport.h"

#include <QFileInfo>

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "livedata/AcquisitionChannels.h"
#include "livedata/AcquisitionFile.h"
#include "platform/SaveFile.h"
#include "platform/Win1252.h"

namespace {
// Factors outside the listed powers of ten, 1, 0 and negative ones included, give no decimals, so
// the raw integer is printed.
int DecimalsOf(int fileFactor)
{
    switch (fileFactor) {
    case 10: return 1;
    case 100: return 2;
    case 1000: return 3;
    case 10000: return 4;
    case 100000: return 5;
    default: return 0;
    }
}

// Exact decimal text of v / 10^decimals, "." as separator.
void AppendScaled(std::string& out, int32_t v, int decimals)
{
    // The longest result is a sign, ten digits and a point, 12 characters.
    char digits[24];
    // Widened before the negation because the lowest int32_t has no positive counterpart in 32
    // bits.
    uint64_t magnitude = v < 0 ? uint64_t(-int64_t(v)) : uint64_t(v);
    // Digits from the right, the point after `decimals` of them, at least
    // one digit before it.
    char* end = digits + sizeof digits;
    char* p = end;
    int written = 0;
    // For v = -5 and 2 decimals the passes put down 5, then 0, then the point and another 0,
    // giving "-0.05" with the sign. The test on written supplies the leading zeros after magnitude
    // has run out.
    do {
        if (decimals > 0 && written == decimals)
            *--p = '.';
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
        ++written;
    } while (magnitude != 0 || written <= decimals);
    if (v < 0)
        *--p = '-';
    out.append(p, size_t(end - p));
}

// A file read whole with its header, and samples only with their Series.
bool Exportable(const TAcquisitionFileData& data)
{
    // A recording without samples passes even without Series and yields just the heading lines.
    return data.Result == arOk && data.HasConfig && (data.HasSeries || data.SampleTimes.empty());
}

// For text that may hold characters beyond ASCII; sample rows are digits and tabs and are appended
// directly.
void AppendLine(std::string& out, const QString& line)
{
    const QByteArray bytes = ToWin1252(line);
    out.append(bytes.constData(), size_t(bytes.size()));
    out += "\r\n";
}
}

QString SpreadsheetPath(const QString& acquisitionPath)
{
    const QFileInfo info(acquisitionPath);
    // Cutting three characters leaves the dot in place: "run.LXM" becomes "run.xls", while
    // "run.txt" becomes "run.txt.xls".
    if (info.suffix().compare(QLatin1String("lxm"), Qt::CaseInsensitive) == 0)
        return acquisitionPath.left(acquisitionPath.size() - 3) + QStringLiteral("xls");
    return acquisitionPath + QStringLiteral(".xls");
}

QString ScaledCell(int32_t v, int fileFactor)
{
    std::string out;
    AppendScaled(out, v, DecimalsOf(fileFactor));
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

bool SpreadsheetText(const TAcquisitionFileData& data, const std::function<int(const QString& tag)>& fileFactor,
                     QByteArray& result)
{
    std::string out;
    // This callback accepts every part, so the whole text gathers in memory; result stays
    // untouched when the export is refused.
    const bool exported = WriteSpreadsheet(data, fileFactor, [&out](std::string_view text) {
        out += text;
        return true;
    });
    if (exported)
        result = QByteArray(out.data(), qsizetype(out.size()));
    return exported;
}

// True means the data was exportable, not that all of it was written: a write that returns false
// ends the work and still gives true. Callers learn of write errors from their own target.
bool WriteSpreadsheet(const TAcquisitionFileData& data, const std::function<int(const QString& tag)>& fileFactor,
                      const std::function<bool(std::string_view text)>& write)
{
    if (!Exportable(data))
        return false;
    const QString missing = QStringLiteral("xxx");
    std::string out;
    AppendLine(out, QStringLiteral("RealTime data acquisition using Quillon Ver ")
                        + data.ConfigValue(QStringLiteral("C007"), missing));
    AppendLine(out, QString());
    AppendLine(out, QStringLiteral("ECU: ") + data.ConfigValue(QStringLiteral("C001"), missing)
                        + QStringLiteral("   FW Version: ") + data.ConfigValue(QStringLiteral("C008"), missing)
                        + QStringLiteral("   Configuration: ") + data.ConfigValue(QStringLiteral("C010"), missing));
    AppendLine(out, QString());
    // SeriesTags, SeriesChannels and Points are indexed in parallel by column.
    const size_t columns = data.SeriesTags.size();
    std::vector<int> decimals(columns);
    if (data.HasSeries) {
        QString header = QStringLiteral("Time\t");
        for (size_t c = 0; c < columns; ++c) {
            // A name that is no channel keeps its tag as title.
            const int channel = data.SeriesChannels[c];
            header += (channel >= 0 ? ChannelName(channel) : data.SeriesTags[c]) + QLatin1Char('\t');
            // Worked out once per column, not per row; an empty fileFactor counts as factor 1.
            decimals[c] = DecimalsOf(fileFactor ? fileFactor(data.SeriesTags[c]) : 1);
        }
        AppendLine(out, header);
    }
    // A column shows 0 until its first point is reached.
    std::vector<int32_t> carried(columns, 0);
    std::vector<size_t> next(columns, 0);
    // Written a part at a time: the rows of a long recording never sit
    // whole in memory.
    constexpr size_t Part = 1024 * 1024;
    char buffer[16];
    for (size_t s = 0; s < data.SampleTimes.size(); ++s) {
        // Tested between rows, so a part ends at a whole row and may exceed Part by up to one row.
        if (out.size() >= Part) {
            if (!write(out))
                return true;
            out.clear();
        }
        // to_chars adds no terminating zero; r.ptr marks the end of the digits.
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, data.SampleTimes[s]);
        out.append(buffer, r.ptr);
        out += '\t';
        for (size_t c = 0; c < columns; ++c) {
            // The cursor moves only on an exact match, so Samples must be ascending. Samples 0, 3,
            // 3 with values 5, 7, 8 print 5, 5, 5, 8 in rows 0 to 3.
            const auto& points = data.Points[c];
            // The last value of this column in this sample wins.
            while (next[c] < points.Samples.size() && points.Samples[next[c]] == s)
                carried[c] = points.Values[next[c]++];
            AppendScaled(out, carried[c], decimals[c]);
            out += '\t';
        }
        out += "\r\n";
    }
    write(out);
    return true;
}

TExportResult ExportSpreadsheet(const QString& acquisitionPath,
                                const std::function<int(const QString& tag)>& fileFactor, QString* written)
{
    const TAcquisitionFileData data = ReadAcquisitionFile(acquisitionPath);
    // Checked before the saver is created, so an unreadable recording never touches an existing
    // spreadsheet.
    if (!Exportable(data))
        return exUnreadable;
    const QString path = SpreadsheetPath(acquisitionPath);
    TFileSaver file(path);
    // A refused open is told by the commit (a device, a pipe or a folder apart).
    if (file.Open())
        WriteSpreadsheet(data, fileFactor,
                         [&file](std::string_view text) { return file.Write(text.data(), qint64(text.size())); });
    // Reached after a refused open or a cut-short write too; the commit's result alone decides
    // what is returned.
    switch (file.Commit()) {
    case TSaveResult::Saved:
        break;
    case TSaveResult::WriteFailed:
        return exWriteFailed;
    case TSaveResult::Refused:
        return exNotWritable;
    case TSaveResult::NotRegular:
        return exNotRegular;
    }
    if (written)
        *written = path;
    return exSaved;
}
