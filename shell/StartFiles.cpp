#include "shell/StartFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <fontconfig/fontconfig.h>

#include <sys/stat.h>

namespace {
QString Environment(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.startsWith(u'/') ? value : fallback;
}

// What fontconfig reads of the user's: the names the system's fonts.conf
// and its rule 50-user.conf give.
QStringList UserFontPaths()
{
    const QString home = QDir::homePath();
    const QString config = Environment("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    const QString data = Environment("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    const QString cache = Environment("XDG_CACHE_HOME", home + QStringLiteral("/.cache"));
    return {config + QStringLiteral("/fontconfig/fonts.conf"), config + QStringLiteral("/fontconfig/conf.d"),
            home + QStringLiteral("/.fonts.conf"),            home + QStringLiteral("/.fonts.conf.d"),
            data + QStringLiteral("/fonts"),                  home + QStringLiteral("/.fonts"),
            cache + QStringLiteral("/fontconfig"),            home + QStringLiteral("/.fontconfig")};
}

// A name that fontconfig would open waiting: neither missing, nor a folder,
// nor a regular file (a link followed).
bool OutOfPlace(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISDIR(info.st_mode)
           && !S_ISREG(info.st_mode);
}

// The system's font folders, cache and rules, without the rule that reads
// the user's files.
QByteArray SystemFontsOnly()
{
    QByteArray text = "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                      "  <dir>/usr/share/fonts</dir>\n  <dir>/usr/local/share/fonts</dir>\n"
                      "  <cachedir>/var/cache/fontconfig</cachedir>\n";
    const QDir rules(QStringLiteral("/etc/fonts/conf.d"));
    for (const QString& name : rules.entryList({QStringLiteral("*.conf")}, QDir::Files, QDir::Name))
        if (!name.contains(QLatin1String("user")))
            text += "  <include ignore_missing=\"yes\">" + rules.filePath(name).toHtmlEscaped().toUtf8() + "</include>\n";
    return text + "</fontconfig>\n";
}
}  // namespace

QString UserFontFileOutOfPlace(int maxEntries)
{
    int seen = 0;
    for (const QString& path : UserFontPaths()) {
        if (OutOfPlace(path))
            return path;
        if (!QFileInfo(path).isDir())
            continue;
        QDirIterator entries(path, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (entries.hasNext() && ++seen <= maxEntries) {
            const QString entry = entries.next();
            if (OutOfPlace(entry))
                return entry;
        }
    }
    return {};
}

QString KeepFontsToTheSystem()
{
    const QString refused = UserFontFileOutOfPlace();
    if (refused.isEmpty())
        return {};
    // Made current before anything asks fontconfig, which then loads no
    // configuration of its own (that load also reads the user's files).
    const QByteArray text = SystemFontsOnly();
    if (FcConfig* config = FcConfigCreate()) {
        if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(text.constData()), FcTrue))
            FcConfigSetCurrent(config);  // which holds a reference of its own
        FcConfigDestroy(config);
    }
    return refused;
}

QString KeepXAuthorityRegular()
{
    QString path = qEnvironmentVariable("XAUTHORITY");
    if (path.isEmpty())
        path = QDir::homePath() + QStringLiteral("/.Xauthority");
    if (!OutOfPlace(path))
        return {};
    qputenv("XAUTHORITY", QByteArrayLiteral("/dev/null"));
    return path;
}
