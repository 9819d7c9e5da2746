#pragma once
// A TMemIniData seen through the abstract INI file, so that the variables
// write and read their records in memory: a save's text before it is
// enciphered, a deciphered file or resource while it is loaded.
#include "storage/CustomIniFile.h"
#include "storage/ZorMemIniFile.h"

class TMemIniAdapter final : public TCustomIniFile {
public:
    explicit TMemIniAdapter(TMemIniData& ini)
        : Ini(ini)
    {
    }
    QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) override
    {
        return Ini.ReadString(section, ident, defaultValue);
    }
    void WriteString(const QString& section, const QString& ident, const QString& value) override
    {
        Ini.WriteString(section, ident, value);
    }
    void ReadSection(const QString& section, QStringList& idents) override { Ini.ReadSection(section, idents); }
    void ReadSections(QStringList& sections) override { Ini.ReadSections(sections); }
    void ReadSectionValues(const QString& section, QStringList& lines) override
    {
        Ini.ReadSectionValues(section, lines);
    }
    void EraseSection(const QString& section) override { Ini.EraseSection(section); }
    void DeleteKey(const QString& section, const QString& ident) override { Ini.DeleteKey(section, ident); }
    void UpdateFile() override {}
    bool ValueExists(const QString& section, const QString& ident) override { return Ini.ValueExists(section, ident); }

private:
    TMemIniData& Ini;
};
