#pragma once
// An INI file held in memory: the one reader of INI text in the program
// (deciphered configuration files, defaults, vehicle resources, databases)
// and its ordered writer. Sections and lines keep their order; repeated
// sections and keys are kept, and every look-up finds the first. Section and
// key names match without regard to case. 8-bit text is Windows-1252.
#include "storage/MemoryBlock.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TMemIniData {
public:
    // Parses the block at once (a null pointer or block gives an empty INI);
    // afterwards the caller may release the block. Only UpdateFile writes
    // through the pointer.
    explicit TMemIniData(TMemoryBlock* block = nullptr);
    ~TMemIniData();
    TMemIniData(const TMemIniData&) = delete;
    TMemIniData& operator=(const TMemIniData&) = delete;

    void LoadValues();                       // parses the block again
    void SetStrings(const QStringList& lines);
    void SetText(QByteArrayView eightBitText);  // parses 8-bit text

    // Appends an empty section, also when one of that name exists.
    void AddSection(const QString& section);
    QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) const;
    void WriteString(const QString& section, const QString& ident, const QString& value);
    void DeleteKey(const QString& section, const QString& ident);
    void EraseSection(const QString& section);
    // Names of the section's lines (empty for a line without "=").
    void ReadSection(const QString& section, QStringList& names) const;
    void ReadSections(QStringList& sections) const;
    // The sections below the given one ("<section>\...").
    void ReadSections(const QString& section, QStringList& sections) const;
    // The section's lines as they are held ("name=value").
    void ReadSectionValues(const QString& section, QStringList& lines) const;
    void Clear();
    // Appends "[name]", the lines and one empty line for every section.
    void GetStrings(QStringList& lines) const;
    // GetStrings as 8-bit text with CR LF line ends.
    QByteArray GetBytes() const;
    // When modified, hands the caller's block a new block with GetBytes.
    void UpdateFile();
    // Writes GetBytes to the file, whole or not at all.
    bool SaveToFile(const QString& fileName) const;

    int ReadInteger(const QString& section, const QString& ident, int defaultValue) const;
    void WriteInteger(const QString& section, const QString& ident, int value);
    bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;
    void WriteBool(const QString& section, const QString& ident, bool value);
    // Numbers in the general form with the program's decimal separator.
    double ReadFloat(const QString& section, const QString& ident, double defaultValue) const;
    void WriteFloat(const QString& section, const QString& ident, double value);
    bool SectionExists(const QString& section) const;  // holds at least one line
    bool ValueExists(const QString& section, const QString& ident) const;

    bool Modified() const { return IsModified; }

private:
    struct TSection {
        QString Name;
        QStringList Lines;
    };
    TSection* FindSection(const QString& section) const;

    TMemoryBlock* Block = nullptr;
    std::vector<std::unique_ptr<TSection>> Sections;
    bool IsModified = false;
};

// The first of the name=value lines whose name (the text before the first
// "=") is name, without regard to case; -1 when none is.
qsizetype IndexOfName(const QStringList& lines, QStringView name);
// Splits text at CR, LF or CR LF (a last line break opens no empty line).
QStringList SplitTextLines(QStringView text);
// Drops leading and trailing characters up to and including the blank.
QString DelphiTrim(QStringView text);
// Integer text as the Delphi run-time reads it: leading blanks, a sign,
// decimal or hexadecimal with "$" or "0x"; false for anything else.
bool TryDelphiStrToInt(QStringView text, int& value);
