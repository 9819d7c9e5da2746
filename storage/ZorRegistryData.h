#pragma once
// The program's own settings: named string and integer values held in two
// name=value lists, read once from the user's settings and written back
// whole. The storage behind the registry key is QSettings; the key
// "\Software\<organisation>\<application>" names its organisation and
// application ("Zor", "ZorTern").
#include "platform/ReadFile.h"

#include <QString>
#include <QStringList>

#include <functional>

class TZorRegistryData;
enum class TSaveResult;
// The largest settings file read: a few dozen values take a few KiB.
constexpr qint64 MaxSettingsFileBytes = 1024 * 1024;

// A settings file that was neither read nor written: a device, a pipe or a
// folder (NotRegular) or a file larger than MaxSettingsFileBytes (TooLarge).
struct TSettingsRefusal {
    TReadResult Reason = TReadResult::Read;  // Read: none
    QString File;
};

// The first of the settings files of organisation and application (and of
// organisation alone when application is empty) that is a device, a pipe or a
// folder, or larger than MaxSettingsFileBytes: the user's and the system's
// files, and the lock file beside the user's.
TSettingsRefusal CheckSettingsFiles(const QString& organisation, const QString& application);

inline const QString SettingsRegistryKey = QStringLiteral("\\Software\\Zor\\ZorTern");

using TMissingIntegerValueEvent = std::function<void(TZorRegistryData* sender, const QString& valueName, int& defaultValue)>;
using TMissingStringValueEvent = std::function<void(TZorRegistryData* sender, const QString& valueName, QString& defaultValue)>;

class TZorRegistryData {
public:
    TZorRegistryData();
    ~TZorRegistryData();  // saves
    TZorRegistryData(const TZorRegistryData&) = delete;
    TZorRegistryData& operator=(const TZorRegistryData&) = delete;

    // Empty: Load and Save do nothing and fail.
    QString KeyName;
    // The user's settings file that Save writes.
    QString FileName() const;
    TMissingIntegerValueEvent OnMissingIntegerValue;
    TMissingStringValueEvent OnMissingStringValue;

    const QStringList& StringDataList() const { return Strings; }
    const QStringList& IntegerDataList() const { return Integers; }
    // Drop lines without "=", trim the others; integer values that are not
    // numbers become "0".
    void SetStringDataList(const QStringList& lines);
    void SetIntegerDataList(const QStringList& lines);

    // Reads every listed value; a missing value, or one of the wrong kind,
    // keeps its default (after the missing-value event) and makes the
    // result false, as does an empty KeyName or unreadable settings.
    bool Load();
    // Writes every listed value; false when KeyName is empty or the
    // settings cannot be written whole (the previous file is then kept), with
    // the reason in result when given (NotRegular: a settings file is a
    // device, a pipe or a folder, named in Refusal).
    bool Save(TSaveResult* result = nullptr);

    // Set by each Load, Save and DeleteValue: a settings file that stopped
    // it (the listed values then keep what they held).
    TSettingsRefusal Refusal;

    QString GetStringValue(const QString& name) const;   // empty when not listed
    int GetIntegerValue(const QString& name) const;      // 0 when not listed or not a number
    // An empty text removes a listed name: it then reads empty and is not saved.
    void SetStringValue(const QString& name, const QString& value);
    void SetIntegerValue(const QString& name, int value);
    // Removes the name from the string list, and from the stored settings
    // when inRegistry is set.
    void DeleteValue(const QString& name, bool inRegistry);

private:
    QStringList Strings;
    QStringList Integers;
};

// The declared values with their defaults, as the data module lists them.
QStringList DefaultStringDataList();
QStringList DefaultIntegerDataList();
