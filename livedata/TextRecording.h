#pragma once
// Older tab-separated real-time recordings, read only: the lines of a file
// (bounded), the fields of a line, and the two readings of them: the chart
// window's (columns by name) and the viewer's (seventeen fixed series).
#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

constexpr qint64 MaxTextRecordingBytes = 64LL * 1024 * 1024;
constexpr int MaxTextRecordingLines = 2'000'000;
constexpr int MaxTextRecordingColumns = 256;
// Values kept: one per column (the chart's reading, 8 bytes) or per series
// shown (the viewer's, 16 bytes) and data line, whether the line holds a
// field for it or not. A file that would keep more is refused as too large:
// short lines under a wide header would otherwise take gigabytes.
constexpr qint64 MaxTextRecordingCells = 16LL * 1024 * 1024;

class TTranslator;

// The file's lines as 8-bit text; false when it cannot be read, is not a
// regular file or is too large (problem says why, in the translator's
// language).
bool ReadTextRecordingLines(const QString& path, QStringList& lines, QString& problem,
                            const TTranslator* translator = nullptr);

// A line trimmed of blanks and control characters at both ends, split at
// tabs; every column is kept, the last one too.
QStringList SplitRecordingFields(QStringView line);

// ---- The chart window's reading: a header "TIME" + columns, then data lines.
struct TTextColumns {
    bool HasHeader = false;
    QStringList Columns;            // the names after TIME, at most MaxTextRecordingColumns
    std::vector<double> Times;      // seconds, one per data line
    // Per column, one value per data line (NaN where the line has none or
    // it is not a number).
    std::vector<std::vector<double>> Values;
    int BadLines = 0;               // lines whose time is not a number (left out)
    bool TooLarge = false;          // more than MaxTextRecordingCells: nothing kept
};
TTextColumns ParseTextColumns(const QStringList& lines);

// ---- The viewer's reading.
constexpr int DrtSeriesCount = 17;
struct TDrtRecording {
    QString Title;
    std::array<bool, DrtSeriesCount> Present{};
    std::array<std::vector<QPointF>, DrtSeriesCount> Points;
    int HeaderLine = -1;  // -1: the file has fewer lines than its header's place
    int DataLines = 0;    // data lines that are not empty
    int TimedLines = 0;   // of them, those whose time is a number
    bool TooLarge = false;  // more than MaxTextRecordingCells: no points kept
};
// Titles of the viewer's series, in chart order.
QString DrtSeriesTitle(int index);
TDrtRecording ParseDrtRecording(const QStringList& lines);

// Text numbers of the refusals: a file that is no text recording (%s: the
// file), a recording with nothing to draw (%s: the file).
constexpr int NotATextRecordingText = 974;
constexpr int NothingToDrawText = 975;

// Whether the viewer can show a reading: a header naming one of its series,
// data lines of which one has a time, and a point at a time from 0 on (no
// data line: nothing to draw).
enum class TDrtVerdict { Shown, NotARecording, NothingToDraw };
TDrtVerdict DrtVerdict(const TDrtRecording& recording);
// The file read and judged the viewer's way; problem says why it cannot be
// shown (in the translator's language) unless the verdict is Shown. A file
// too large to keep is not a recording the viewer reads.
TDrtVerdict ReadDrtRecording(const QString& path, TDrtRecording& recording, QString& problem,
                             const TTranslator* translator = nullptr);
