#include "livedata/AcquisitionFile.h"

#include <charconv>
#include <cstring>
#include <string>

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

TAcquisitionFileData ReadAcquisitionFile(const QString& path)
{
    QByteArray bytes;
    const TReadResult read = ReadRegularFile(path, MaxAcquisitionFileBytes, bytes);
    if (read != TReadResult::Read) {
        TAcquisitionFileData data;
        data.Read = read;
        data.Problem = read == TReadResult::TooLarge     ? QStringLiteral("The file is too large.")
                       : read == TReadResult::NotRegular ? QStringLiteral("The name is not that of a regular file.")
                                                         : QStringLiteral("The file cannot be opened.");
        return data;
    }
    return ParseAcquisitionXml(std::move(bytes));
}

TAcquisitionFileData ParseAcquisitionXml(QByteArray bytes)
{
    TAcquisitionFileData data;
    if (bytes.size() > MaxAcquisitionFileBytes) {
        data.Problem = QStringLiteral("The file is too large.");
        return data;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed
        = doc.load_buffer_inplace(bytes.data(), size_t(bytes.size()), pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi,
                                  pugi::encoding_auto);
    // The root is the document's first node: a declaration or comment first
    // is not an acquisition file.
    const pugi::xml_node root = doc.first_child();
    if (!parsed || root.type() != pugi::node_element) {
        data.Result = arNotXml;
        data.Problem = parsed ? QStringLiteral("The document does not begin with its root element.")
                              : QString::fromUtf8(parsed.description());
        return data;
    }
    data.Result = arOk;
    data.DateTime = QString::fromUtf8(root.attribute("dateTime").value());
    if (const pugi::xml_node config = root.child("Config")) {
        data.HasConfig = true;
        for (pugi::xml_node c = config.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element && data.Config.size() < 1024)
                data.Config.emplace_back(QString::fromUtf8(c.name()), QString::fromUtf8(c.child_value()));
    }
    // Tag of each channel -> its Series entry.
    std::array<int, AcquisitionChannelCount> entryOf;
    entryOf.fill(-1);
    if (const pugi::xml_node series = root.child("Series")) {
        data.HasSeries = true;
        for (pugi::xml_node c = series.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element)
                continue;
            if (int(data.SeriesTags.size()) >= MaxSeriesEntries) {
                data.Result = arPartial;
                data.Problem = QStringLiteral("The list of recorded channels is too long; the rest was left out.");
                break;
            }
            const QString tag = QString::fromUtf8(c.name());
            int channel = ChannelOfTag(tag);
            if (channel >= 0 && entryOf[size_t(channel)] >= 0)
                channel = -1;  // listed twice: the first entry takes the values
            if (channel >= 0)
                entryOf[size_t(channel)] = int(data.SeriesTags.size());
            data.SeriesTags.push_back(tag);
            data.SeriesChannels.push_back(channel);
        }
    }
    data.Points.resize(data.SeriesTags.size());
    for (pugi::xml_node t = root.first_child(); t; t = t.next_sibling()) {
        if (t.type() != pugi::node_element || std::strcmp(t.name(), "time") != 0)
            continue;
        int32_t ms = 0;
        if (!ParseInt(t.attribute("value").value(), ms)) {
            data.Result = arPartial;
            data.Problem = QStringLiteral("A sample without a valid time ends the file early.");
            break;
        }
        const uint32_t sample = uint32_t(data.SampleTimes.size());
        data.SampleTimes.push_back(ms);
        bool bad = false;
        for (pugi::xml_node v = t.first_child(); v; v = v.next_sibling()) {
            if (v.type() != pugi::node_element)
                continue;
            const char* name = v.name();
            if (std::strcmp(name, "M000") == 0) {
                data.MarkerSamples.push_back(sample);
                continue;
            }
            // "P" and three digits is what the recorder writes; others are passed over.
            if (name[0] != 'P' || !IsDigit(name[1]) || !IsDigit(name[2]) || !IsDigit(name[3]) || name[4])
                continue;
            const int channel = (name[1] - '0') * 100 + (name[2] - '0') * 10 + (name[3] - '0');
            if (channel >= AcquisitionChannelCount || entryOf[size_t(channel)] < 0)
                continue;
            int32_t value = 0;
            if (!ParseInt(v.child_value(), value)) {
                bad = true;
                break;
            }
            auto& points = data.Points[size_t(entryOf[size_t(channel)])];
            points.Samples.push_back(sample);
            points.Values.push_back(value);
        }
        if (bad) {
            data.Result = arPartial;
            data.Problem = QStringLiteral("A value that is not a whole number ends the file early.");
            break;
        }
    }
    return data;
}
