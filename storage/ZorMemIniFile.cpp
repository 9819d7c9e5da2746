#include "storage/ZorMemIniFile.h"

#include <algorithm>

#include "platform/Numbers.h"
#include "platform/SaveFile.h"
#include "platform/Win1252.h"


qsizetype IndexOfName(const QStringList& lines, QStringView name)
{
    // A line's name ends at its first "=": a name holding one matches no line.
    if (name.contains(u'='))
        return -1;
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.size() > n && line.at(n) == u'=' && QStringView(line).left(n).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QStringList SplitTextLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // The next CR and the next LF, each searched again only once passed.
    qsizetype cr = text.indexOf(u'\r');
    qsizetype lf = text.indexOf(u'\n');
    while (cr >= 0 || lf >= 0) {
        const qsizetype i = cr < 0 ? lf : lf < 0 ? cr : std::min(cr, lf);
        lines.append(text.sliced(start, i - start).toString());
        start = i + 1 + (i == cr && lf == i + 1 ? 1 : 0);  // CR LF ends one line
        if (cr >= 0 && cr < start)
            cr = text.indexOf(u'\r', start);
        if (lf >= 0 && lf < start)
            lf = text.indexOf(u'\n', start);
    }
    if (start < n)
        lines.append(text.sliced(start).toString());
    return lines;
}

QString DelphiTrim(QStringView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= u' ')
        ++b;
    while (e > b && text[e - 1].unicode() <= u' ')
        --e;
    return text.sliced(b, e - b).toString();
}

bool TryDelphiStrToInt(QStringView text, int& value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i < n && (text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= n)
        return false;
    // Hexadecimal fills all 32 bits; decimal stays within the signed range.
    const quint64 limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    quint64 v = 0;
    for (; i < n; ++i) {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0 || digit >= base)
            return false;
        v = v * quint64(base) + quint64(digit);
        if (v > limit)
            return false;
    }
    const auto bits = quint32(v);
    value = negative ? int(0u - bits) : int(bits);
    return true;
}

TMemIniData::TMemIniData(TMemoryBlock* block)
    : Block(block)
{
    LoadValues();
}

TMemIniData::~TMemIniData() = default;

void TMemIniData::LoadValues()
{
    if (!Block || Block->IsNull()) {
        Clear();
        IsModified = false;
        return;
    }
    SetText(Block->Payload());
}

void TMemIniData::SetText(QByteArrayView eightBitText)
{
    SetStrings(SplitTextLines(FromWin1252(eightBitText)));
}

void TMemIniData::SetStrings(const QStringList& lines)
{
    Clear();
    TSection* current = nullptr;
    for (const QString& raw : lines) {
        const QString line = DelphiTrim(raw);
        if (line.isEmpty() || line.front() == u';')
            continue;
        if (line.front() == u'[' && line.back() == u']') {
            AddSection(DelphiTrim(QStringView(line).sliced(1, line.size() - 2)));
            current = Sections.back().get();
            continue;
        }
        if (!current)
            continue;
        const qsizetype p = line.indexOf(u'=');
        if (p >= 0)
            current->Lines.append(DelphiTrim(QStringView(line).left(p)) + u'=' + line.sliced(p + 1));
        else
            current->Lines.append(line);
    }
    // What was just read is not a change.
    IsModified = false;
}

TMemIniData::TSection* TMemIniData::FindSection(const QString& section) const
{
    for (const auto& s : Sections)
        if (s->Name.compare(section, Qt::CaseInsensitive) == 0)
            return s.get();
    return nullptr;
}

void TMemIniData::AddSection(const QString& section)
{
    auto s = std::make_unique<TSection>();
    s->Name = section;
    Sections.push_back(std::move(s));
    IsModified = true;
}

QString TMemIniData::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const
{
    if (const TSection* s = FindSection(section)) {
        const qsizetype i = IndexOfName(s->Lines, ident);
        if (i >= 0)
            return s->Lines[i].sliced(ident.size() + 1);
    }
    return defaultValue;
}

void TMemIniData::WriteString(const QString& section, const QString& ident, const QString& value)
{
    TSection* s = FindSection(section);
    if (!s) {
        AddSection(section);
        s = Sections.back().get();
    }
    const QString line = ident + u'=' + value;
    const qsizetype i = IndexOfName(s->Lines, ident);
    if (i >= 0)
        s->Lines[i] = line;
    else
        s->Lines.append(line);
    IsModified = true;
}

void TMemIniData::DeleteKey(const QString& section, const QString& ident)
{
    if (TSection* s = FindSection(section)) {
        const qsizetype i = IndexOfName(s->Lines, ident);
        if (i >= 0) {
            s->Lines.removeAt(i);
            IsModified = true;
        }
    }
}

void TMemIniData::EraseSection(const QString& section)
{
    for (auto it = Sections.begin(); it != Sections.end(); ++it)
        if ((*it)->Name.compare(section, Qt::CaseInsensitive) == 0) {
            Sections.erase(it);
            IsModified = true;
            return;
        }
}

void TMemIniData::ReadSection(const QString& section, QStringList& names) const
{
    const TSection* s = FindSection(section);
    if (!s)
        return;
    names.clear();
    for (const QString& line : s->Lines) {
        const qsizetype p = line.indexOf(u'=');
        names.append(p >= 0 ? line.left(p) : QString());
    }
}

void TMemIniData::ReadSections(QStringList& sections) const
{
    sections.clear();
    for (const auto& s : Sections)
        sections.append(s->Name);
}

void TMemIniData::ReadSections(const QString& section, QStringList& sections) const
{
    ReadSections(sections);
    const QString prefix = section + u'\\';
    sections.removeIf([&](const QString& name) { return !name.startsWith(prefix, Qt::CaseInsensitive); });
}

void TMemIniData::ReadSectionValues(const QString& section, QStringList& lines) const
{
    lines.clear();
    if (const TSection* s = FindSection(section))
        lines = s->Lines;
}

void TMemIniData::Clear()
{
    Sections.clear();
    IsModified = true;
}

void TMemIniData::GetStrings(QStringList& lines) const
{
    for (const auto& s : Sections) {
        lines.append(u'[' + s->Name + u']');
        lines.append(s->Lines);
        lines.append(QString());
    }
}

QByteArray TMemIniData::GetBytes() const
{
    QStringList lines;
    GetStrings(lines);
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return ToWin1252(text);
}

void TMemIniData::UpdateFile()
{
    if (IsModified && Block)
        *Block = TMemoryBlock(GetBytes());
}

bool TMemIniData::SaveToFile(const QString& fileName) const
{
    return SaveFileWhole(fileName, GetBytes()) == TSaveResult::Saved;
}

int TMemIniData::ReadInteger(const QString& section, const QString& ident, int defaultValue) const
{
    int value = 0;
    return TryDelphiStrToInt(ReadString(section, ident, QString()), value) ? value : defaultValue;
}

void TMemIniData::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

bool TMemIniData::ReadBool(const QString& section, const QString& ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TMemIniData::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TMemIniData::ReadFloat(const QString& section, const QString& ident, double defaultValue) const
{
    return StrToFloat(ReadString(section, ident, QString()), defaultValue);
}

void TMemIniData::WriteFloat(const QString& section, const QString& ident, double value)
{
    WriteString(section, ident, FloatToStr(value));
}

bool TMemIniData::SectionExists(const QString& section) const
{
    const TSection* s = FindSection(section);
    return s && !s->Lines.isEmpty();
}

bool TMemIniData::ValueExists(const QString& section, const QString& ident) const
{
    // As a look-up in ReadSection's names, without building them: a line
    // without "=" has an empty name.
    const TSection* s = FindSection(section);
    if (!s)
        return false;
    if (IndexOfName(s->Lines, ident) >= 0)
        return true;
    return ident.isEmpty()
        && std::any_of(s->Lines.begin(), s->Lines.end(), [](const QString& line) { return !line.contains(u'='); });
}
