#include "livedata/AcquisitionFile.h"

#include <QBuffer>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "livedata/AcquisitionChannels.h"
#include "livedata/AcquisitionRecording.h"
#include "platform/SaveFile.h"

namespace {
// ---- Writing: the same layout pugixml's indented output has.

void AppendEscaped(std::string& out, const QString& text, bool attribute)
{
    const QByteArray utf8 = text.toUtf8();
    for (char c : utf8) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"':
            out += attribute ? "&quot;" : "\"";
            break;
        default:
            // Control characters other than tab and line ends are not XML.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
                break;
            out += c;
        }
    }
}

void AppendInt(std::string& out, int32_t v)
{
    char buffer[16];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, r.ptr);
}

void AppendTagged(std::string& out, const char* indent, std::string_view tag, int32_t v)
{
    out += indent;
    out += '<';
    out += tag;
    out += '>';
    AppendInt(out, v);
    out += "</";
    out += tag;
    out += ">\n";
}

std::string_view TagText(int channel, char (&buffer)[5])
{
    if (channel == MarkerChannel) {
        std::memcpy(buffer, "M000", 4);
    } else {
        buffer[0] = 'P';
        buffer[1] = char('0' + channel / 100);
        buffer[2] = char('0' + channel / 10 % 10);
        buffer[3] = char('0' + channel % 10);
    }
    return {buffer, 4};
}

void WriteSamples(const TAcquisitionRecording& recording, std::string& out, int first, int last)
{
    std::vector<TAcquisitionRecording::TElement> elements;
    char tag[5];
    for (int s = first; s < last; ++s) {
        recording.SampleElements(s, elements);
        out += "\t<time value=\"";
        AppendInt(out, recording.SampleTime(s));
        if (elements.empty()) {
            out += "\" />\n";
            continue;
        }
        out += "\">\n";
        for (const auto& e : elements)
            AppendTagged(out, "\t\t", TagText(e.Channel, tag), e.Value);
        out += "\t</time>\n";
    }
}

std::string Head(const TAcquisitionRecording& recording)
{
    std::string out = "<acquisitionData dateTime=\"";
    AppendEscaped(out, recording.DateTime, true);
    out += "\">\n\t<Config>\n";
    for (const auto& [tag, value] : recording.Config()) {
        const QByteArray name = tag.toLatin1();
        out += "\t\t<";
        out += name.constData();
        if (value.isEmpty()) {
            out += " />\n";
            continue;
        }
        out += '>';
        AppendEscaped(out, value, false);
        out += "</";
        out += name.constData();
        out += ">\n";
    }
    out += "\t</Config>\n";
    return out;
}

std::string Tail(const TAcquisitionRecording& recording)
{
    std::string out;
    if (recording.Finished()) {
        char tag[5];
        if (recording.Series().empty()) {
            out += "\t<Series />\n";
        } else {
            out += "\t<Series>\n";
            int position = 0;
            for (int ch : recording.Series())
                AppendTagged(out, "\t\t", TagText(ch, tag), position++);
            out += "\t</Series>\n";
        }
    }
    out += "</acquisitionData>\n";
    return out;
}

// ---- Reading

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool ParseInt(const char* text, int32_t& out)
{
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r')
        ++text;
    const char* end = text + std::strlen(text);
    while (end > text && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r'))
        --end;
    if (text == end)
        return false;
    const auto r = std::from_chars(text, end, out);
    return r.ec == std::errc() && r.ptr == end;
}
}

QByteArray AcquisitionXml(const TAcquisitionRecording& recording)
{
    std::string out = Head(recording);
    WriteSamples(recording, out, 0, recording.SampleCount());
    out += Tail(recording);
    return QByteArray(out.data(), qsizetype(out.size()));
}

bool SaveAcquisitionFile(const TAcquisitionRecording& recording, const QString& path, TSaveResult* result)
{
    TFileSaver file(path);
    TSaveResult saved = TSaveResult::Refused;
    if (!file.Open()) {
        saved = file.Commit();  // why it was not opened
    } else {
        std::string out = Head(recording);
        constexpr int Chunk = 4096;
        const int count = recording.SampleCount();
        for (int first = 0; first < count; first += Chunk) {
            WriteSamples(recording, out, first, std::min(count, first + Chunk));
            if (!file.Write(out.data(), qint64(out.size())))
                break;
            out.clear();
        }
        out += Tail(recording);
        file.Write(out.data(), qint64(out.size()));
        saved = file.Commit();
    }
    if (result)
        *result = saved;
    return saved == TSaveResult::Saved;
}

QString TAcquisitionFileData::ConfigValue(const QString& tag, const QString& missing) const
{
    for (const auto& [name, value] : Config)
        if (name == tag)
            return value;
    return missing;
}

namespace {
// ---- The file in batches of whole children of the root

// The bytes of the file as UTF-8, a block at a time: a UTF-16 or UTF-32 file
// (told by its byte order mark or its first "<", as pugixml tells it) is
// converted as it is read.
class TXmlSource {
public:
    TXmlSource(QIODevice& in, qint64 total, qint64 blockBytes, const TAcquisitionProgress& progress)
        : in(in), total(total), blockBytes(std::max<qint64>(1, blockBytes)), progress(progress)
    {
    }
    // Appends the next block to buffer; false at the end or on a failure.
    bool Next(std::string& buffer)
    {
        if (failure != TReadResult::Read || ended)
            return false;
        // The first block holds the four bytes that tell the encoding.
        QByteArray block = in.read(first ? std::max<qint64>(blockBytes, 4) : blockBytes);
        if (block.isEmpty()) {
            ended = true;
            if (!in.atEnd())
                failure = TReadResult::Failed;
            return false;
        }
        done += block.size();
        // A file that grows while it is read stops at the bound all the same.
        if (done > MaxAcquisitionFileBytes) {
            failure = TReadResult::TooLarge;
            return false;
        }
        if (first) {
            first = false;
            StartDecoding(block);
        }
        if (decoder.isValid()) {
            const QByteArray text = QString(decoder(block)).toUtf8();
            buffer.append(text.constData(), size_t(text.size()));
        } else {
            buffer.append(block.constData(), size_t(block.size()));
        }
        if (progress && !progress(done, total)) {
            failure = TReadResult::Failed;
            cancelled = true;
            return false;
        }
        return true;
    }
    TReadResult Failure() const { return failure; }
    bool Cancelled() const { return cancelled; }

private:
    void StartDecoding(QByteArray& block)
    {
        const auto at = [&](int i) { return i < block.size() ? uchar(block[i]) : 0x100; };
        std::optional<QStringConverter::Encoding> encoding;
        if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF)
            block.remove(0, 3);
        else if ((at(0) == 0 && at(1) == 0 && at(2) == 0xFE && at(3) == 0xFF) || (at(0) == 0 && at(1) == 0 && at(2) == 0 && at(3) == '<'))
            encoding = QStringConverter::Utf32BE;
        else if ((at(0) == 0xFF && at(1) == 0xFE && at(2) == 0 && at(3) == 0) || (at(0) == '<' && at(1) == 0 && at(2) == 0 && at(3) == 0))
            encoding = QStringConverter::Utf32LE;
        else if ((at(0) == 0xFE && at(1) == 0xFF) || (at(0) == 0 && at(1) == '<' && at(2) == 0 && at(3) == '?'))
            encoding = QStringConverter::Utf16BE;
        else if ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == '<' && at(1) == 0 && at(2) == '?' && at(3) == 0))
            encoding = QStringConverter::Utf16LE;
        if (encoding)
            decoder = QStringDecoder(*encoding);
    }
    QIODevice& in;
    qint64 total;
    qint64 blockBytes;
    TAcquisitionProgress progress;
    qint64 done = 0;
    bool first = true;
    bool ended = false;
    bool cancelled = false;
    TReadResult failure = TReadResult::Read;
    QStringDecoder decoder;
};

enum TMarkup { mkStart, mkEmpty, mkEnd, mkComment, mkCdata, mkPi, mkDeclaration };

struct TDelimited {
    std::string_view Open, Close;
    TMarkup Kind;
};
constexpr TDelimited Delimited[] = {
    {"<!--", "-->", mkComment}, {"<?", "?>", mkPi}, {"<![CDATA[", "]]>", mkCdata}, {"</", ">", mkEnd}};

// The end of the delimited markup at p (of the first count kinds of
// Delimited), npos when it is none of them; false when the text does not
// reach its end.
bool ScanDelimited(std::string_view text, size_t p, size_t count, TMarkup& kind, size_t& end)
{
    end = std::string_view::npos;
    for (size_t k = 0; k < count; ++k) {
        const TDelimited& d = Delimited[k];
        if (!text.substr(p).starts_with(d.Open))
            continue;
        kind = d.Kind;
        const size_t close = text.find(d.Close, p + d.Open.size());
        if (close == std::string_view::npos)
            return false;
        end = close + d.Close.size();
        break;
    }
    return true;
}

// The markup that begins with the "<" at p: its kind and the position past
// its ">"; false when the text does not reach its end. Quoted texts are
// passed over (an attribute value may hold ">"); what is inside is checked
// by pugixml.
bool ScanMarkup(std::string_view text, size_t p, TMarkup& kind, size_t& end)
{
    // A text that ends inside the opening ("<!-") holds no ">" after it
    // either: it is not taken for another kind.
    if (!ScanDelimited(text, p, std::size(Delimited), kind, end))
        return false;
    if (end != std::string_view::npos)
        return true;
    // A start tag, or a declaration such as DOCTYPE with its internal subset
    // in brackets (which may hold comments and instructions).
    const bool declaration = text.substr(p).starts_with("<!");
    char quote = 0;
    int brackets = 0;
    for (size_t i = p + 1; i < text.size(); ++i) {
        const char c = text[i];
        TMarkup inner;
        size_t innerEnd = std::string_view::npos;
        if (declaration && !quote && c == '<' && !ScanDelimited(text, i, 2, inner, innerEnd))
            return false;
        if (innerEnd != std::string_view::npos) {
            i = innerEnd - 1;
        } else if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (declaration && (c == '[' || c == ']')) {
            brackets += c == '[' ? 1 : -1;
        } else if (c == '>' && brackets <= 0) {
            end = i + 1;
            kind = declaration ? mkDeclaration : text[i - 1] == '/' ? mkEmpty : mkStart;
            return true;
        }
    }
    return false;
}

// The channel a child of a time element names: MarkerChannel for "M000", a
// number for "P" and three digits (what the recorder writes), else -1.
int ChildChannel(const char* name)
{
    if (std::strcmp(name, "M000") == 0)
        return MarkerChannel;
    if (name[0] != 'P' || !IsDigit(name[1]) || !IsDigit(name[2]) || !IsDigit(name[3]) || name[4])
        return -1;
    return (name[1] - '0') * 100 + (name[2] - '0') * 10 + (name[3] - '0');
}

bool IsXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The name of the tag that begins at p ("<name" or "</name").
std::string_view TagName(std::string_view text, size_t p)
{
    size_t b = p + 1;
    if (b < text.size() && text[b] == '/')
        ++b;
    size_t e = b;
    while (e < text.size() && !IsXmlSpace(text[e]) && text[e] != '/' && text[e] != '>')
        ++e;
    return text.substr(b, e - b);
}

// The reading of one file: the root's children are handed to pugixml a batch
// at a time; the values of every channel are kept until the Series list at
// the end tells which belong to the file.
class TAcquisitionReader {
public:
    TAcquisitionReader(TXmlSource& source, const TAcquisitionReadLimits& limits) : source(source), limits(limits) {}
    TAcquisitionFileData Read();

private:
    enum class TStep { Go, Done, Failed };
    bool More();
    bool Refuse(TReadResult why, const QString& problem);
    bool NotXml(const QString& problem);
    TStep Prolog();
    TStep Content();
    TStep Tail();
    bool Flush();
    void TakeChild(const pugi::xml_node& node);
    void TakeSample(const pugi::xml_node& t);
    bool Keep(qint64 bytes);

    TXmlSource& source;
    const TAcquisitionReadLimits& limits;
    TAcquisitionFileData data;
    bool failed = false;
    std::string buffer;
    size_t pos = 0;
    size_t batchStart = 0;
    std::string rootName;
    // Per channel, its values as they come; per Series entry later.
    std::array<TAcquisitionFileData::TChannelPoints, AcquisitionChannelCount> channels;
    bool samplesEnded = false;
    QString sampleProblem;
    // A value that is not a whole number ends the samples only when its
    // channel is in the Series list, known at the end: where each channel's
    // first such value was (sample, position among the sample's children),
    // and the children of those samples (channel, MarkerChannel or -1).
    struct TBadValue {
        uint32_t Sample;
        uint32_t Position;
    };
    std::array<std::optional<TBadValue>, AcquisitionChannelCount> firstBad;
    std::vector<std::pair<uint32_t, std::vector<int>>> badSamples;
    void EndAtFirstBadValue();
    QString seriesProblem;
    qint64 kept = 0;
};

bool TAcquisitionReader::More()
{
    return source.Next(buffer);
}

bool TAcquisitionReader::Refuse(TReadResult why, const QString& problem)
{
    failed = true;
    data = TAcquisitionFileData();
    data.Result = arUnreadable;
    data.Read = why;
    data.Problem = problem;
    return false;
}

bool TAcquisitionReader::NotXml(const QString& problem)
{
    failed = true;
    data = TAcquisitionFileData();
    data.Result = arNotXml;
    data.Problem = problem;
    return false;
}

// Whitespace, a DOCTYPE, then the root's start tag, which pugixml reads.
TAcquisitionReader::TStep TAcquisitionReader::Prolog()
{
    for (;;) {
        while (pos < buffer.size() && IsXmlSpace(buffer[pos]))
            ++pos;
        if (pos == buffer.size()) {
            if (!More())
                return NotXml(QStringLiteral("No document element found")), TStep::Failed;
            continue;
        }
        if (buffer[pos] != '<')
            return NotXml(QStringLiteral("The document does not begin with its root element.")), TStep::Failed;
        TMarkup kind;
        size_t end = 0;
        if (!ScanMarkup(buffer, pos, kind, end)) {
            if (buffer.size() - pos > size_t(limits.PieceBytes))
                return Refuse(TReadResult::TooLarge, QStringLiteral("The file is too large.")), TStep::Failed;
            if (!More())
                return NotXml(QStringLiteral("Unexpected end of the document")), TStep::Failed;
            continue;
        }
        if (kind == mkDeclaration && std::string_view(buffer).substr(pos).starts_with("<!DOCTYPE")) {
            pos = end;
            continue;
        }
        if (kind != mkStart && kind != mkEmpty)
            return NotXml(QStringLiteral("The document does not begin with its root element.")), TStep::Failed;
        rootName = std::string(TagName(buffer, pos));
        std::string tag = buffer.substr(pos, end - pos);
        if (kind == mkStart)
            tag += "</" + rootName + ">";
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed = doc.load_buffer_inplace(tag.data(), tag.size(), pugi::parse_default, pugi::encoding_utf8);
        const pugi::xml_node root = doc.first_child();
        if (!parsed || root.type() != pugi::node_element)
            return NotXml(QString::fromUtf8(parsed.description())), TStep::Failed;
        data.DateTime = QString::fromUtf8(root.attribute("dateTime").value());
        pos = batchStart = end;
        return kind == mkEmpty ? TStep::Done : TStep::Go;
    }
}

// The root's children up to its end tag, a batch at a time.
TAcquisitionReader::TStep TAcquisitionReader::Content()
{
    for (;;) {
        if (pos - batchStart >= size_t(limits.BatchBytes) && !Flush())
            return TStep::Failed;
        if (pos == buffer.size()) {
            if (!More())
                return failed ? TStep::Failed : (NotXml(QStringLiteral("Start-end tags mismatch")), TStep::Failed);
            continue;
        }
        if (buffer[pos] != '<') {
            const size_t next = buffer.find('<', pos);
            pos = next == std::string::npos ? buffer.size() : next;
            continue;
        }
        // One piece: a child element whole, or a comment, CDATA section or
        // processing instruction between children.
        const size_t start = pos;
        size_t at = pos;
        int depth = 0;
        bool whole = false;
        while (!whole) {
            TMarkup kind;
            size_t end = 0;
            if (at < buffer.size() && buffer[at] != '<') {
                const size_t next = buffer.find('<', at);
                at = next == std::string::npos ? buffer.size() : next;
            }
            if (at == buffer.size() || !ScanMarkup(buffer, at, kind, end)) {
                if (buffer.size() - start > size_t(limits.PieceBytes))
                    return Refuse(TReadResult::TooLarge, QStringLiteral("A part of the file is too large.")), TStep::Failed;
                if (!More())
                    return failed ? TStep::Failed : (NotXml(QStringLiteral("Start-end tags mismatch")), TStep::Failed);
                continue;
            }
            switch (kind) {
            case mkStart: ++depth; break;
            case mkEnd:
                if (depth == 0) {
                    // The root's end tag (it begins the piece: at is pos).
                    const std::string_view name = TagName(buffer, at);
                    size_t i = at + 2 + name.size();
                    while (i + 1 < end && IsXmlSpace(buffer[i]))
                        ++i;
                    if (name != rootName || i + 1 != end)
                        return NotXml(QStringLiteral("Start-end tags mismatch")), TStep::Failed;
                    const size_t length = end - at;
                    if (!Flush())
                        return TStep::Failed;
                    pos = length;
                    return TStep::Done;
                }
                --depth;
                break;
            case mkDeclaration: return NotXml(QStringLiteral("Error parsing document declaration/DOCTYPE")), TStep::Failed;
            default: break;
            }
            at = end;
            whole = depth == 0;
        }
        pos = at;
    }
}

// After the root: only whitespace, comments and processing instructions.
TAcquisitionReader::TStep TAcquisitionReader::Tail()
{
    for (;;) {
        while (pos < buffer.size() && IsXmlSpace(buffer[pos]))
            ++pos;
        if (pos == buffer.size()) {
            buffer.clear();
            pos = 0;
            if (!More())
                return failed ? TStep::Failed : TStep::Done;
            continue;
        }
        TMarkup kind;
        size_t end = 0;
        if (buffer[pos] != '<')
            return NotXml(QStringLiteral("Text after the root element")), TStep::Failed;
        if (!ScanMarkup(buffer, pos, kind, end)) {
            if (buffer.size() - pos > size_t(limits.PieceBytes))
                return Refuse(TReadResult::TooLarge, QStringLiteral("A part of the file is too large.")), TStep::Failed;
            if (!More())
                return failed ? TStep::Failed : (NotXml(QStringLiteral("Unexpected end of the document")), TStep::Failed);
            continue;
        }
        if (kind != mkComment && kind != mkPi)
            return NotXml(QStringLiteral("Markup after the root element")), TStep::Failed;
        pos = end;
    }
}

// The batch of whole pieces before pos, parsed and taken; the buffer then
// keeps only what follows.
bool TAcquisitionReader::Flush()
{
    if (pos > batchStart) {
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed
            = doc.load_buffer_inplace(buffer.data() + batchStart, pos - batchStart,
                                      pugi::parse_default | pugi::parse_fragment | pugi::parse_comments | pugi::parse_pi,
                                      pugi::encoding_utf8);
        if (!parsed)
            return NotXml(QString::fromUtf8(parsed.description()));
        for (pugi::xml_node c = doc.first_child(); c && !failed; c = c.next_sibling())
            if (c.type() == pugi::node_element)
                TakeChild(c);
        if (failed)
            return false;
    }
    buffer.erase(0, pos);
    pos = batchStart = 0;
    return true;
}

bool TAcquisitionReader::Keep(qint64 bytes)
{
    kept += bytes;
    return kept <= limits.KeptBytes
        || Refuse(TReadResult::TooLarge, QStringLiteral("The file holds more samples than are kept."));
}

void TAcquisitionReader::TakeChild(const pugi::xml_node& node)
{
    const char* name = node.name();
    if (std::strcmp(name, "time") == 0) {
        if (!samplesEnded)
            TakeSample(node);
    } else if (std::strcmp(name, "Config") == 0 && !data.HasConfig) {
        data.HasConfig = true;
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element && data.Config.size() < 1024)
                data.Config.emplace_back(QString::fromUtf8(c.name()), QString::fromUtf8(c.child_value()));
    } else if (std::strcmp(name, "Series") == 0 && !data.HasSeries) {
        data.HasSeries = true;
        std::array<bool, AcquisitionChannelCount> listed{};
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element)
                continue;
            if (int(data.SeriesTags.size()) >= MaxSeriesEntries) {
                seriesProblem = QStringLiteral("The list of recorded channels is too long; the rest was left out.");
                break;
            }
            const QString tag = QString::fromUtf8(c.name());
            int channel = ChannelOfTag(tag);
            if (channel >= 0 && listed[size_t(channel)])
                channel = -1;  // listed twice: the first entry takes the values
            if (channel >= 0)
                listed[size_t(channel)] = true;
            data.SeriesTags.push_back(tag);
            data.SeriesChannels.push_back(channel);
        }
    }
}

void TAcquisitionReader::TakeSample(const pugi::xml_node& t)
{
    int32_t ms = 0;
    if (!ParseInt(t.attribute("value").value(), ms)) {
        samplesEnded = true;
        sampleProblem = QStringLiteral("A sample without a valid time ends the file early.");
        return;
    }
    if (!Keep(4))
        return;
    const uint32_t sample = uint32_t(data.SampleTimes.size());
    data.SampleTimes.push_back(ms);
    std::vector<int> children;
    bool bad = false;
    for (pugi::xml_node v = t.first_child(); v; v = v.next_sibling()) {
        if (v.type() != pugi::node_element)
            continue;
        const int channel = ChildChannel(v.name());
        children.push_back(channel);
        if (channel == MarkerChannel) {
            if (!Keep(4))
                return;
            data.MarkerSamples.push_back(sample);
        }
        if (channel < 0 || channel >= AcquisitionChannelCount)
            continue;
        int32_t value = 0;
        if (!ParseInt(v.child_value(), value)) {
            if (!firstBad[size_t(channel)]) {
                firstBad[size_t(channel)] = TBadValue{sample, uint32_t(children.size() - 1)};
                bad = true;
            }
            continue;
        }
        if (!Keep(8 + 16))
            return;
        auto& points = channels[size_t(channel)];
        points.Samples.push_back(sample);
        points.Values.push_back(value);
    }
    if (bad)
        badSamples.emplace_back(sample, std::move(children));
}

// What follows the first value that is not a whole number of a channel in
// the Series list is let go.
void TAcquisitionReader::EndAtFirstBadValue()
{
    std::optional<TBadValue> first;
    for (int channel : data.SeriesChannels) {
        const auto& bad = channel >= 0 ? firstBad[size_t(channel)] : std::nullopt;
        if (bad && (!first || std::pair(bad->Sample, bad->Position) < std::pair(first->Sample, first->Position)))
            first = bad;
    }
    if (!first)
        return;
    const uint32_t sample = first->Sample;
    const std::vector<int>& children
        = std::find_if(badSamples.begin(), badSamples.end(), [&](const auto& b) { return b.first == sample; })->second;
    // How many children of each channel (and markers) the sample keeps.
    auto keptOf = [&](int channel) {
        return size_t(std::count(children.begin(), children.begin() + first->Position, channel));
    };
    const auto cut = [&](std::vector<uint32_t>& samples, size_t keptInSample) {
        const auto from = std::lower_bound(samples.begin(), samples.end(), sample);
        const size_t in = size_t(std::upper_bound(from, samples.end(), sample) - from);
        return size_t(from - samples.begin()) + std::min(in, keptInSample);
    };
    data.SampleTimes.resize(sample + 1);
    data.MarkerSamples.resize(cut(data.MarkerSamples, keptOf(MarkerChannel)));
    for (int channel = 0; channel < AcquisitionChannelCount; ++channel) {
        auto& points = channels[size_t(channel)];
        const size_t n = cut(points.Samples, keptOf(channel));
        points.Samples.resize(n);
        points.Values.resize(n);
    }
    sampleProblem = QStringLiteral("A value that is not a whole number ends the file early.");
}

TAcquisitionFileData TAcquisitionReader::Read()
{
    TStep step = Prolog();
    if (step == TStep::Go)
        step = Content();
    if (step == TStep::Done)
        step = Tail();
    // A failure to read (or a cancel) is what ended the reading.
    if (source.Failure() != TReadResult::Read)
        Refuse(source.Failure(), source.Cancelled() ? QStringLiteral("The reading was cancelled.")
                                 : source.Failure() == TReadResult::TooLarge ? QStringLiteral("The file is too large.")
                                                                             : QStringLiteral("The file cannot be read."));
    if (failed || step == TStep::Failed)
        return std::move(data);
    EndAtFirstBadValue();
    // The values of the channels the Series lists, in its order.
    data.Points.resize(data.SeriesTags.size());
    for (size_t i = 0; i < data.SeriesChannels.size(); ++i)
        if (data.SeriesChannels[i] >= 0)
            data.Points[i] = std::move(channels[size_t(data.SeriesChannels[i])]);
    data.Result = sampleProblem.isEmpty() && seriesProblem.isEmpty() ? arOk : arPartial;
    data.Problem = sampleProblem.isEmpty() ? seriesProblem : sampleProblem;
    return std::move(data);
}
}

TAcquisitionFileData ReadAcquisitionFile(const QString& path, const TAcquisitionProgress& progress,
                                         const TAcquisitionReadLimits& limits)
{
    QFile file;
    TReadResult read = OpenRegularFile(path, file);
    if (read == TReadResult::Read && file.size() > MaxAcquisitionFileBytes)
        read = TReadResult::TooLarge;
    if (read != TReadResult::Read) {
        TAcquisitionFileData data;
        data.Read = read;
        data.Problem = read == TReadResult::TooLarge     ? QStringLiteral("The file is too large.")
                       : read == TReadResult::NotRegular ? QStringLiteral("The name is not that of a regular file.")
                                                         : QStringLiteral("The file cannot be opened.");
        return data;
    }
    TXmlSource source(file, file.size(), limits.BlockBytes, progress);
    return TAcquisitionReader(source, limits).Read();
}

TAcquisitionFileData ParseAcquisitionXml(const QByteArray& bytes, const TAcquisitionReadLimits& limits)
{
    if (bytes.size() > MaxAcquisitionFileBytes) {
        TAcquisitionFileData data;
        data.Read = TReadResult::TooLarge;
        data.Problem = QStringLiteral("The file is too large.");
        return data;
    }
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    TXmlSource source(in, bytes.size(), limits.BlockBytes, {});
    return TAcquisitionReader(source, limits).Read();
}
