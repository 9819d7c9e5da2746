#include "ecu/HexValueRecord.h"

#include <QStringList>

QString FormatHexRecord(std::span<const int> fields)
{
    QString text;
    text.reserve(int(fields.size()) * 4);
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i)
            text += QLatin1Char(' ');
        text += QString::number(uint32_t(fields[i]), 16).toUpper();
    }
    return text;
}

bool ParseHexField(QStringView field, int& out)
{
    if (field.isEmpty())
        return false;
    uint32_t value = 0;
    int significant = 0;
    for (QChar c : field) {
        const char16_t u = c.unicode();
        int digit;
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (u >= 'A' && u <= 'F')
            digit = u - 'A' + 10;
        else if (u >= 'a' && u <= 'f')
            digit = u - 'a' + 10;
        else
            return false;
        if (significant || digit)
            ++significant;
        if (significant > 8)
            return false;
        value = (value << 4) | uint32_t(digit);
    }
    out = int(value);
    return true;
}

std::optional<std::vector<int>> ParseHexRecord(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    std::vector<int> fields;
    for (QStringView field : QStringView(trimmed).split(QLatin1Char(' '))) {
        int value = 0;
        if (!ParseHexField(field, value))
            return std::nullopt;
        fields.push_back(value);
    }
    return fields;
}

bool HexRecordField(int n, const QString& text, int* out)
{
    if (text.isEmpty())
        return false;
    QStringView rest = QStringView(text).trimmed();
    for (int index = 0;; ++index) {
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        const QStringView field = blank < 0 ? rest : rest.left(blank);
        if (index == n) {
            int value = 0;
            *out = ParseHexField(field, value) ? value : 0;
            return true;
        }
        if (blank < 0)
            return false;
        rest = rest.mid(blank + 1).trimmed();
    }
}
