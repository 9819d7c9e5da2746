#include "storage/ZorRegistryData.h"

#include "storage/ZorMemIniFile.h"

#include <QSettings>

#include <memory>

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

// "\Software\Zor\ZorTern" -> organisation "Zor", application "ZorTern".
std::unique_ptr<QSettings> OpenSettings(const QString& keyName)
{
    QStringList parts = keyName.split(u'\\', Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.front().compare(QStringLiteral("Software"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.isEmpty())
        return nullptr;
    const QString organisation = parts.takeFirst();
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organisation,
                                                parts.join(u'/'));
    if (settings->status() == QSettings::AccessError)
        return nullptr;
    return settings;
}
}  // namespace

TZorRegistryData::TZorRegistryData() = default;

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
    const auto settings = OpenSettings(KeyName);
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

bool TZorRegistryData::Save()
{
    if (KeyName.isEmpty())
        return false;
    const auto settings = OpenSettings(KeyName);
    if (!settings)
        return false;
    for (const QString& line : std::as_const(Strings))
        settings->setValue(NameOf(line), ValueOf(line));
    for (const QString& line : std::as_const(Integers))
        settings->setValue(NameOf(line), ToInteger(ValueOf(line)));
    settings->sync();
    return settings->status() == QSettings::NoError;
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
    if (const auto settings = OpenSettings(KeyName)) {
        settings->remove(name);
        settings->sync();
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
