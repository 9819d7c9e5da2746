#include "storage/ZorRegistryData.h"

#include "platform/ReadFile.h"
#include "platform/SaveFile.h"
#include "storage/ZorMemIniFile.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <map>
#include <memory>
#include <optional>

#include <unistd.h>

namespace {
QString NameOf(const QString& line)
{
    return line.left(line.indexOf(u'='));
}

QString ValueOf(const QString& line)
{
    return line.sliced(line.indexOf(u'=') + 1);
}

QString Value(const QStringList& lines, const QString& name)
{
    const qsizetype i = IndexOfName(lines, name);
    return i < 0 ? QString() : ValueOf(lines[i]);
}

// The string-list rule: set or append; an empty value removes the line.
void SetValue(QStringList& lines, const QString& name, const QString& value)
{
    qsizetype i = IndexOfName(lines, name);
    if (value.isEmpty()) {
        if (i >= 0)
            lines.removeAt(i);
        return;
    }
    if (i < 0) {
        lines.append(QString());
        i = lines.size() - 1;
    }
    lines[i] = name + u'=' + value;
}

// Line i, when it still holds the name after a handler ran.
void SetLine(QStringList& lines, qsizetype i, const QString& name, const QString& value)
{
    if (i < lines.size() && NameOf(lines[i]) == name)
        lines[i] = name + u'=' + value;
}

QStringList CleanLines(const QStringList& lines)
{
    QStringList out;
    for (const QString& line : lines)
        if (line.contains(u'='))
            out.append(DelphiTrim(line));
    return out;
}

int ToInteger(const QString& text)
{
    int value = 0;
    return TryDelphiStrToInt(text, value) ? value : 0;
}

// What the settings hold, as their file gives it back (every value as text).
std::map<QString, QString> Contents(const QSettings& settings)
{
    std::map<QString, QString> out;
    for (const QString& key : settings.allKeys())
        out[key] = settings.value(key).toString();
    return out;
}

// The file at path read by a settings object of its own: a second name for
// the same file, so that no cached copy answers. Empty where the file
// system has no second names.
std::optional<std::map<QString, QString>> ContentsOnDisk(const QByteArray& path)
{
    const QByteArray alias = path + ".check";
    ::unlink(alias.constData());
    if (::link(path.constData(), alias.constData()) != 0)
        return std::nullopt;
    std::map<QString, QString> out;
    {
        QSettings read(QFile::decodeName(alias), QSettings::IniFormat);
        out = Contents(read);
    }
    ::unlink(alias.constData());
    return out;
}

// QSettings replaces its file through a save file, but commits a file cut
// short by a full disk as if it were whole. So the previous file is kept
// under a second name (a hard link, which needs no room; else a copy) until
// the new one reads back with every value, and is put back when it does not.
TSaveResult SyncWhole(QSettings& settings)
{
    const QByteArray path = QFile::encodeName(settings.fileName());
    const QByteArray kept = path + ".kept";
    const bool existed = QFile::exists(settings.fileName());
    ::unlink(kept.constData());
    if (existed && ::link(path.constData(), kept.constData()) != 0
        && !QFile::copy(settings.fileName(), QFile::decodeName(kept)))
        return TSaveResult::Refused;
    const std::map<QString, QString> expected = Contents(settings);
    settings.sync();
    TSaveResult result = TSaveResult::Saved;
    if (settings.status() != QSettings::NoError)
        result = TSaveResult::Refused;
    else if (const auto written = ContentsOnDisk(path); written && *written != expected)
        result = TSaveResult::WriteFailed;
    if (result == TSaveResult::Saved)
        ::unlink(kept.constData());
    else if (existed)
        ::rename(kept.constData(), path.constData());
    else
        ::unlink(path.constData());
    return result;
}

// The files the settings of organisation and application are read from: in
// the user's configuration folder and in each of the system's,
// "<organisation>/<application>.conf" and "<organisation>.conf"; and the lock
// file beside the user's, which a write reads when it finds one.
QStringList SettingsFiles(const QString& organisation, const QString& application)
{
    QStringList files;
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        if (!application.isEmpty())
            files << folder + u'/' + organisation + u'/' + application + QStringLiteral(".conf");
        files << folder + u'/' + organisation + QStringLiteral(".conf");
    }
    if (!files.isEmpty())
        files << files.front() + QStringLiteral(".lock");
    return files;
}

// "\Software\Zor\ZorTern" -> organisation "Zor", application "ZorTern".
bool SplitKey(const QString& keyName, QString& organisation, QString& application)
{
    QStringList parts = keyName.split(u'\\', Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.front().compare(QStringLiteral("Software"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.isEmpty())
        return false;
    organisation = parts.takeFirst();
    application = parts.join(u'/');
    return true;
}

// Null, with the file and the reason in refusal, when one of the settings'
// files is a device, a pipe or a folder, or too large: such a file is
// neither read (reading a pipe would wait for ever) nor replaced.
std::unique_ptr<QSettings> OpenSettings(const QString& keyName, TSettingsRefusal& refusal)
{
    refusal = TSettingsRefusal();
    QString organisation, application;
    if (!SplitKey(keyName, organisation, application))
        return nullptr;
    refusal = CheckSettingsFiles(organisation, application);
    if (refusal.Reason != TReadResult::Read)
        return nullptr;
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organisation, application);
    if (settings->status() == QSettings::AccessError)
        return nullptr;
    return settings;
}
}  // namespace

TSettingsRefusal CheckSettingsFiles(const QString& organisation, const QString& application)
{
    for (const QString& file : SettingsFiles(organisation, application)) {
        const TReadResult found = CheckRegularFile(file, MaxSettingsFileBytes);
        if (RefusedUnread(found))
            return {found, file};
    }
    return {};
}

TZorRegistryData::TZorRegistryData() = default;

QString TZorRegistryData::FileName() const
{
    QString organisation, application;
    const QStringList files = SplitKey(KeyName, organisation, application) ? SettingsFiles(organisation, application)
                                                                           : QStringList();
    return files.isEmpty() ? QString() : files.front();
}

TZorRegistryData::~TZorRegistryData()
{
    Save();
}

void TZorRegistryData::SetStringDataList(const QStringList& lines)
{
    Strings = CleanLines(lines);
}

void TZorRegistryData::SetIntegerDataList(const QStringList& lines)
{
    Integers = CleanLines(lines);
    for (QString& line : Integers) {
        int value = 0;
        if (!TryDelphiStrToInt(ValueOf(line), value))
            line = NameOf(line) + QStringLiteral("=0");
    }
}

bool TZorRegistryData::Load()
{
    if (KeyName.isEmpty())
        return false;
    const auto settings = OpenSettings(KeyName, Refusal);
    if (!settings)
        return false;
    bool complete = true;
    // By index, never by reference into a list: a handler may change the lists.
    // Lines a handler adds are its own and are not loaded.
    const qsizetype strings = Strings.size(), integers = Integers.size();
    for (qsizetype i = 0; i < strings && i < Strings.size(); ++i) {
        const QString name = NameOf(Strings[i]);
        const QVariant stored = settings->value(name);
        QString value;
        if (stored.typeId() == QMetaType::QString) {
            value = stored.toString();
        } else {
            value = ValueOf(Strings[i]);
            if (OnMissingStringValue)
                OnMissingStringValue(this, name, value);
            complete = false;
        }
        SetLine(Strings, i, name, value);
    }
    for (qsizetype i = 0; i < integers && i < Integers.size(); ++i) {
        const QString name = NameOf(Integers[i]);
        const QVariant stored = settings->value(name);
        bool ok = false;
        int value = stored.typeId() == QMetaType::QString || stored.typeId() == QMetaType::Int ? stored.toInt(&ok) : 0;
        if (!ok) {
            value = ToInteger(ValueOf(Integers[i]));
            if (OnMissingIntegerValue)
                OnMissingIntegerValue(this, name, value);
            complete = false;
        }
        SetLine(Integers, i, name, QString::number(value));
    }
    return complete;
}

bool TZorRegistryData::Save(TSaveResult* result)
{
    if (result)
        *result = TSaveResult::Refused;
    if (KeyName.isEmpty())
        return false;
    const auto settings = OpenSettings(KeyName, Refusal);
    if (!settings) {
        if (result && Refusal.Reason == TReadResult::NotRegular)
            *result = TSaveResult::NotRegular;
        return false;
    }
    for (const QString& line : std::as_const(Strings))
        settings->setValue(NameOf(line), ValueOf(line));
    for (const QString& line : std::as_const(Integers))
        settings->setValue(NameOf(line), ToInteger(ValueOf(line)));
    const TSaveResult saved = SyncWhole(*settings);
    if (result)
        *result = saved;
    return saved == TSaveResult::Saved;
}

QString TZorRegistryData::GetStringValue(const QString& name) const
{
    return Value(Strings, name);
}

int TZorRegistryData::GetIntegerValue(const QString& name) const
{
    return ToInteger(Value(Integers, name));
}

void TZorRegistryData::SetStringValue(const QString& name, const QString& value)
{
    SetValue(Strings, name, value);
}

void TZorRegistryData::SetIntegerValue(const QString& name, int value)
{
    SetValue(Integers, name, QString::number(value));
}

void TZorRegistryData::DeleteValue(const QString& name, bool inRegistry)
{
    SetValue(Strings, name, QString());
    if (!inRegistry || KeyName.isEmpty())
        return;
    if (const auto settings = OpenSettings(KeyName, Refusal)) {
        settings->remove(name);
        SyncWhole(*settings);
    }
}

QStringList DefaultStringDataList()
{
    const QString quotes = QStringLiteral("\"\"");
    return {
        QStringLiteral("PersData=") + quotes,
        QStringLiteral("LastCNGCfgPath=") + quotes,
        QStringLiteral("LastLPGCfgPath=") + quotes,
        QStringLiteral("InstallDir=") + quotes,
        QStringLiteral("UserConfigFolder=") + quotes,
        QStringLiteral("UseStandardFolder=Yes"),
        QStringLiteral("LoadIndex=-1"),
    };
}

QStringList DefaultIntegerDataList()
{
    return {
        QStringLiteral("ComPort=0"),   QStringLiteral("Language=0"),   QStringLiteral("WinPosition=0"),
        QStringLiteral("WinPosition2=0"), QStringLiteral("WinColor=0"), QStringLiteral("WinMode=3"),
        QStringLiteral("MainWinX=0"),  QStringLiteral("MainWinY=0"),   QStringLiteral("ToolBarX=0"),
        QStringLiteral("ToolBarY=0"),  QStringLiteral("RealTimeX=0"),  QStringLiteral("RealTimeY=0"),
        QStringLiteral("ZoomFactor=0"), QStringLiteral("MapColor=0"),
    };
}
