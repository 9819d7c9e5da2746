#pragma once
// An INI file in memory for the tests: ordered sections and keys,
// names matched without regard to case.
#include "storage/CustomIniFile.h"

#include <utility>
#include <vector>

class TTestIni : public TCustomIniFile {
public:
    QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) override
    {
        const auto* line = Find(section, ident);
        return line ? line->second : defaultValue;
    }
    void WriteString(const QString& section, const QString& ident, const QString& value) override
    {
        if (auto* line = Find(section, ident)) {
            line->second = value;
            return;
        }
        Section(section, true)->second.push_back({ident, value});
    }
    void ReadSection(const QString& section, QStringList& idents) override
    {
        idents.clear();
        if (auto* s = Section(section, false))
            for (const auto& line : s->second)
                idents << line.first;
    }
    void ReadSections(QStringList& names) override
    {
        names.clear();
        for (const auto& s : sections)
            names << s.first;
    }
    void ReadSectionValues(const QString& section, QStringList& lines) override
    {
        lines.clear();
        if (auto* s = Section(section, false))
            for (const auto& line : s->second)
                lines << line.first + QLatin1Char('=') + line.second;
    }
    void EraseSection(const QString& section) override
    {
        std::erase_if(sections, [&](const auto& s) { return s.first.compare(section, Qt::CaseInsensitive) == 0; });
    }
    void DeleteKey(const QString& section, const QString& ident) override
    {
        if (auto* s = Section(section, false))
            std::erase_if(s->second,
                          [&](const auto& line) { return line.first.compare(ident, Qt::CaseInsensitive) == 0; });
    }
    void UpdateFile() override {}

private:
    using TLines = std::vector<std::pair<QString, QString>>;
    std::pair<QString, TLines>* Section(const QString& name, bool create)
    {
        for (auto& s : sections)
            if (s.first.compare(name, Qt::CaseInsensitive) == 0)
                return &s;
        if (!create)
            return nullptr;
        sections.push_back({name, {}});
        return &sections.back();
    }
    std::pair<QString, QString>* Find(const QString& section, const QString& ident)
    {
        if (auto* s = Section(section, false))
            for (auto& line : s->second)
                if (line.first.compare(ident, Qt::CaseInsensitive) == 0)
                    return &line;
        return nullptr;
    }
    std::vector<std::pair<QString, TLines>> sections;
};
