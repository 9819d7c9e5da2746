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
};
TTextColumns ParseTextColumns(const QStringList& lines);

// ---- The viewer's reading.
constexpr int DrtSeriesCount = 17;
struct TDrtRecording {
    QString Title;
    std::array<bool, DrtSeriesCount> Present{};
    std::array<std::vector<QPointF>, DrtSeriesCount> Points;
    int HeaderLine = -1;  // -1: the file has fewer lines than its header's place
};
// Titles of the viewer's series, in chart order.
QString DrtSeriesTitle(int index);
TDrtRecording ParseDrtRecording(const QStringList& lines);
