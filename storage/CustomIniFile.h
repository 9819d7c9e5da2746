#pragma once
// The abstract INI file: sections of "name=value" lines. The configuration
// code writes disk files and reads deciphered in-memory files through it,
// and the ECU variables keep their records in either.
#include <QString>
#include <QStringList>

class TCustomIniFile {
public:
    TCustomIniFile() = default;
    virtual ~TCustomIniFile() = default;
    TCustomIniFile(const TCustomIniFile&) = delete;
    TCustomIniFile& operator=(const TCustomIniFile&) = delete;

    virtual QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) = 0;
    virtual void WriteString(const QString& section, const QString& ident, const QString& value) = 0;
    // The names of the section's keys, in order.
    virtual void ReadSection(const QString& section, QStringList& idents) = 0;
    virtual void ReadSections(QStringList& sections) = 0;
    // The section's lines ("name=value").
    virtual void ReadSectionValues(const QString& section, QStringList& lines) = 0;
    virtual void EraseSection(const QString& section) = 0;
    virtual void DeleteKey(const QString& section, const QString& ident) = 0;
    virtual void UpdateFile() = 0;

    bool SectionExists(const QString& section)
    {
        QStringList idents;
        ReadSection(section, idents);
        return !idents.isEmpty();
    }
    // A file that can look a name up directly overrides this.
    virtual bool ValueExists(const QString& section, const QString& ident)
    {
        QStringList idents;
        ReadSection(section, idents);
        return idents.contains(ident, Qt::CaseInsensitive);
    }
};
