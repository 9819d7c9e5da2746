/*
 * Reads tab-separated recordings into memory and interprets them in two ways.
 * ReadTextRecordingLines supplies the lines; ParseTextColumns turns them into columns named by the
 * header, and ParseDrtRecording into points of a fixed list of series. Both split lines with
 * SplitRecordingFields and check the cell limit before storing what would exceed it. They differ
 * on bad input: the first keeps gaps as NaN and drops lines without a valid time, the second
 * substitutes zeros or the previous value. ReadDrtRecording chains reading, parsing and verdict.
 */
#include "livedata/TextRecording.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Numbers.h"
#include "platform/ReadFile.h"
#include "platform/Win1252.h"
#include "program/SaveNotice.h"
#include "program/Translator.h"

namespace {
// The order matters: it is the order in which fields are taken from a data line, and
// ParseDrtRecording treats indexes 0, 11, 12 and 15 specially.
const char* const DrtTitles[DrtSeriesCount] = {"RPM",      "LAMBDA1",  "LAMBDA2",  "TINJGAS1",  "TINJGAS2", "TINJGAS3",
                                               "TINJGAS4", "TINJBENZ1", "TINJBENZ2", "TINJBENZ3", "TINJBENZ4", "TEMPGAS",
                                               "TEMPRID",  "MAP",      "PRESSDIFF", "QG",        "QB"};

// Tabs are included, so empty fields at either end of a line are trimmed away with the blanks.
bool IsTrimmed(QChar c)
{
    return c.unicode() <= 32;
}

// A number in the program's format; a thousands separator standing for the
// decimal one is tried once; 0 (and false) when it still fails.
bool ReadViewerNumber(const QString& field, double& v)
{
    if (TryStrToFloat(field, v))
        return true;
    // Just the first separator is replaced. Where "," separates thousands and "." decimals, a
    // refused "12,5" is tried again as "12.5".
    const qsizetype at = field.indexOf(ThousandSeparator());
    if (at >= 0) {
        QString again = field;
        again[at] = DecimalSeparator();
        if (TryStrToFloat(again, v))
            return true;
    }
    v = 0;
    return false;
}

// An unreadable field becomes 0 here, unlike the NaN of ParseTextColumns.
double ViewerNumber(const QString& field)
{
    double v = 0;
    ReadViewerNumber(field, v);
    return v;
}

// Without a translator the bare path serves as the message.
QString Text(const TTranslator* translator, int number, const QString& path)
{
    return translator ? translator->GetFormattedString(number, path) : path;
}
}

bool ReadTextRecordingLines(const QString& path, QStringList& lines, QString& problem, const TTranslator* translator)
{
    lines.clear();
    const QString missing = QStringLiteral("Error: the file doesn't exist!");
    QByteArray bytes;
    const TReadResult read = ReadRegularFile(path, MaxTextRecordingBytes, bytes);
    if (read != TReadResult::Read) {
        problem = ReadFailureText(missing, read, path, translator);
        return false;
    }
    qsizetype start = 0;
    while (start < bytes.size()) {
        // Tested before a line is added, so a file of exactly the maximum passes; the lines
        // already gathered are dropped so that a failure leaves none.
        if (lines.size() >= MaxTextRecordingLines) {
            lines.clear();
            problem = ReadFailureText(missing, TReadResult::TooLarge, path, translator);
            return false;
        }
        qsizetype end = bytes.indexOf('\n', start);
        // The last line may lack a newline. A newline at the very end adds no empty line, since
        // start then equals the size.
        if (end < 0)
            end = bytes.size();
        // Kept apart from end, which still locates the next line: "a\r\n" gives end 2, stop 1, the
        // text "a" and a next start of 3.
        qsizetype stop = end;
        if (stop > start && bytes[stop - 1] == '\r')
            --stop;
        lines.append(FromWin1252(QByteArrayView(bytes.constData() + start, stop - start)));
        start = end + 1;
    }
    return true;
}

QStringList SplitRecordingFields(QStringView line)
{
    qsizetype first = 0, last = line.size();
    while (first < last && IsTrimmed(line[first]))
        ++first;
    while (last > first && IsTrimmed(line[last - 1]))
        --last;
    // Callers recognise a blank line by the empty list.
    if (first == last)
        return {};
    QStringList fields;
    // Empty fields in the middle are kept, so "1\t\t3" gives three fields and later columns do not
    // shift.
    for (QStringView text : line.mid(first, last - first).split(u'\t'))
        fields.append(text.toString());
    return fields;
}

TTextColumns ParseTextColumns(const QStringList& lines)
{
    TTextColumns out;
    qsizetype header = -1;
    // The first line is never taken as the header. The match is case-sensitive and needs a tab
    // directly after TIME.
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (lines[i].startsWith(QLatin1String("TIME\t"))) {
            header = i;
            break;
        }
    if (header < 0)
        return out;
    out.HasHeader = true;
    QStringList names = SplitRecordingFields(lines[header]);
    // Drops TIME itself, so column c of Values corresponds to field c + 1 of a data line.
    names.removeFirst();
    if (names.size() > MaxTextRecordingColumns)
        names = names.mid(0, MaxTextRecordingColumns);
    out.Columns = names;
    out.Values.resize(size_t(names.size()));
    for (qsizetype i = header + 1; i < lines.size(); ++i) {
        const QStringList fields = SplitRecordingFields(lines[i]);
        if (fields.isEmpty())
            continue;
        bool ok = false;
        const qlonglong ms = fields[0].trimmed().toLongLong(&ok);
        if (!ok) {
            ++out.BadLines;
            continue;
        }
        // Counts the line about to be added. With 256 columns 65536 lines fit, and the next one
        // discards all times and values while the header information stays.
        if (qint64(out.Times.size() + 1) * names.size() > MaxTextRecordingCells) {
            out.Times = {};
            out.Values = {};
            out.TooLarge = true;
            return out;
        }
        out.Times.push_back(double(ms) * 0.001);
        for (qsizetype c = 0; c < names.size(); ++c) {
            double v = std::numeric_limits<double>::quiet_NaN();
            // Each column gets an entry for every accepted line, even a short one, which keeps
            // Values aligned with Times. Numbers are narrowed to single precision.
            if (c + 1 < fields.size() && TryStrToFloat(fields[c + 1], v))
                v = double(float(v));
            else
                v = std::numeric_limits<double>::quiet_NaN();
            out.Values[size_t(c)].push_back(v);
        }
    }
    return out;
}

QString DrtSeriesTitle(int index)
{
    return index >= 0 && index < DrtSeriesCount ? QString::fromLatin1(DrtTitles[index]) : QString();
}

TDrtRecording ParseDrtRecording(const QStringList& lines)
{
    TDrtRecording out;
    if (lines.isEmpty())
        return out;
    const QString& first = lines[0];
    const qsizetype ecu = first.indexOf(QLatin1String("ECU"));
    // Skips "ECU" and the one character after it: "REC ECU:ABC" gives "ABC". Without "ECU" the
    // first three characters are dropped.
    out.Title = ecu >= 0 ? first.mid(ecu + 4) : first.mid(3);
    // A first line starting with "*" means one more line stands before the header.
    const int header = first.startsWith(QLatin1Char('*')) ? 2 : 1;
    if (lines.size() <= header)
        return out;
    out.HeaderLine = header;
    const QString& head = lines[header];
    // Titles are searched for anywhere in the header, so this tells that a series is there, not
    // where; its position follows from the order of DrtTitles.
    for (int s = 0; s < DrtSeriesCount; ++s)
        out.Present[size_t(s)] = head.contains(QLatin1String(DrtTitles[s]));
    int optional = 0;
    // Columns that are not charted but take up fields ahead of series 15. Either name of a pair
    // counts it once; nullptr means there is no second name.
    const char* const pairs[][2] = {{"P1", "PRESSBENZ"}, {"P2", "PRESSTARGET"}, {"P3", "PRESSEMUL"},
                                    {"OBDERRORS", nullptr}, {"PARZPETROL", nullptr}, {"TEMPPETROL", nullptr}};
    for (const auto& p : pairs)
        if (head.contains(QLatin1String(p[0])) || (p[1] && head.contains(QLatin1String(p[1]))))
            ++optional;
    std::array<double, DrtSeriesCount> last{};
    double time = 0;
    // Every data line gives each series shown a point: counted first.
    const qint64 shown = std::count(out.Present.begin(), out.Present.end(), true);
    qint64 dataLines = 0;
    // The same test for a blank line as in SplitRecordingFields, so this count matches the lines
    // the loop below stores. With all 17 series shown, up to 986895 lines are accepted.
    for (qsizetype i = header + 1; i < lines.size(); ++i)
        if (std::any_of(lines[i].begin(), lines[i].end(), [](QChar c) { return !IsTrimmed(c); }))
            ++dataLines;
    if (dataLines * shown > MaxTextRecordingCells) {
        out.TooLarge = true;
        return out;
    }
    for (qsizetype i = header + 1; i < lines.size(); ++i) {
        const QStringList fields = SplitRecordingFields(lines[i]);
        if (fields.isEmpty())
            continue;
        ++out.DataLines;
        // A time that cannot be read sets time to 0, so the line's points land at 0 and not at the
        // previous time.
        if (ReadViewerNumber(fields[0], time))
            ++out.TimedLines;
        qsizetype next = 1;
        for (int s = 0; s < DrtSeriesCount; ++s) {
            // With RPM, MAP, P1 and QG in the header, RPM and MAP take fields 1 and 2, next moves
            // from 3 to 4 over P1, and QG reads field 4. The step comes before the Present test so
            // that QB is found even without QG.
            if (s == 15)
                next += optional;
            if (!out.Present[size_t(s)])
                continue;
            // A line that ends early repeats the series' last value, or 0 if it had none yet.
            if (next < fields.size()) {
                double v = ViewerNumber(fields[next++]);
                // RPM is kept in thousands, so 2500 becomes 2.5; TEMPGAS and TEMPRID are divided
                // by ten, so 235 becomes 23.5.
                if (s == 0)
                    v *= 0.001;
                else if (s == 11 || s == 12)
                    v *= 0.1;
                last[size_t(s)] = v;
            }
            out.Points[size_t(s)].push_back(QPointF(time * 0.001, last[size_t(s)]));
        }
    }
    return out;
}

TDrtVerdict DrtVerdict(const TDrtRecording& recording)
{
    const auto& present = recording.Present;
    // A header without data lines passes this test and ends as NothingToDraw, while data lines
    // without a single readable time are refused.
    if (recording.HeaderLine < 0 || (recording.DataLines > 0 && recording.TimedLines == 0)
        || std::none_of(present.begin(), present.end(), [](bool p) { return p; }))
        return TDrtVerdict::NotARecording;
    for (int s = 0; s < DrtSeriesCount; ++s)
        if (present[size_t(s)])
            for (const QPointF& p : recording.Points[size_t(s)])
                if (p.x() >= 0)
                    return TDrtVerdict::Shown;
    return TDrtVerdict::NothingToDraw;
}

TDrtVerdict ReadDrtRecording(const QString& path, TDrtRecording& recording, QString& problem,
                             const TTranslator* translator)
{
    // Cleared first, so a failed read leaves no trace of an earlier recording.
    recording = TDrtRecording();
    QStringList lines;
    if (!ReadTextRecordingLines(path, lines, problem, translator))
        return TDrtVerdict::NotARecording;
    recording = ParseDrtRecording(lines);
    // Must precede DrtVerdict: an oversized recording has a header but no counted lines or points,
    // and would be judged NothingToDraw.
    if (recording.TooLarge) {
        problem = ReadFailureText(QStringLiteral("Error: the file is too large!"), TReadResult::TooLarge, path, translator);
        return TDrtVerdict::NotARecording;
    }
    const TDrtVerdict verdict = DrtVerdict(recording);
    if (verdict == TDrtVerdict::NotARecording)
        problem = Text(translator, NotATextRecordingText, path);
    else if (verdict == TDrtVerdict::NothingToDraw)
        problem = Text(translator, NothingToDrawText, path);
    return verdict;
}
