#include "shell/StartFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryFile>

#include <fontconfig/fontconfig.h>

#include <sys/stat.h>

#include "platform/ReadFile.h"
#include "storage/ZorRegistryData.h"

// After Qt's headers: the X library's names clash with some of theirs.
#include <X11/Xlib.h>
#include <X11/Xresource.h>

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

// Neither a regular file of at most MaxSettingsFileBytes nor missing.
bool OutOfBound(const QString& path)
{
    return RefusedUnread(CheckRegularFile(path, MaxSettingsFileBytes));
}

// The X library's file of resources besides ~/.Xdefaults.
QString XEnvironmentFile()
{
    if (const QByteArray named = qgetenv("XENVIRONMENT"); !named.isNull())
        return QFile::decodeName(named);
    return QDir::homePath() + QStringLiteral("/.Xdefaults-") + QSysInfo::machineHostName();
}

// A compose table of one line, which takes the locale's: made once and kept
// to the end of the run (/dev/null, no table, when it cannot be made).
QByteArray LocaleComposeTable()
{
    static QTemporaryFile own(QDir::tempPath() + QStringLiteral("/quillon-compose-XXXXXX"));
    static const bool made = own.open() && own.write("include \"%L\"\n") > 0 && own.flush();
    return made ? QFile::encodeName(own.fileName()) : QByteArrayLiteral("/dev/null");
}

// An environment variable set for a while, then as it was.
class TEnvironmentFor {
public:
    TEnvironmentFor(const char* name, bool set, const QByteArray& value)
        : Name(name), Kept(qgetenv(name)), Set(set)
    {
        if (Set)
            qputenv(Name, value);
    }
    ~TEnvironmentFor()
    {
        if (!Set)
            return;
        if (Kept.isNull())
            qunsetenv(Name);
        else
            qputenv(Name, Kept);
    }
    TEnvironmentFor(const TEnvironmentFor&) = delete;
    TEnvironmentFor& operator=(const TEnvironmentFor&) = delete;

private:
    const char* Name;
    QByteArray Kept;
    bool Set;
};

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

QString FirstOutOfPlace(const QStringList& paths, int maxEntries, const QString& boundedNames)
{
    // Besides: a file of those names above a settings file's bound.
    const QRegularExpression bounded = QRegularExpression::fromWildcard(boundedNames);
    const auto refused = [&](const QString& path) {
        return OutOfPlace(path)
               || (!boundedNames.isEmpty() && bounded.match(QFileInfo(path).fileName()).hasMatch()
                   && !QFileInfo(path).isDir() && OutOfBound(path));
    };
    int seen = 0;
    for (const QString& path : paths) {
        if (refused(path))
            return path;
        if (!QFileInfo(path).isDir())
            continue;
        QDirIterator entries(path, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (entries.hasNext() && ++seen <= maxEntries) {
            const QString entry = entries.next();
            if (refused(entry))
                return entry;
        }
    }
    return {};
}

QString UserFontFileOutOfPlace(int maxEntries)
{
    // fontconfig reads a configuration file whole before it parses it.
    return FirstOutOfPlace(UserFontPaths(), maxEntries, QStringLiteral("*.conf"));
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

QString KeepLoggingRulesInBound()
{
    QString refused;
    const QString named = qEnvironmentVariable("QT_LOGGING_CONF");
    if (!named.isEmpty() && OutOfBound(named)) {
        qunsetenv("QT_LOGGING_CONF");
        refused = named;
    }
    // Qt takes the first regular file of these folders.
    const QString rules = QStringLiteral("/QtProject/qtlogging.ini");
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    bool hideUser = false, hideSystem = false;
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const QString path = folders[i] + rules;
        if (!OutOfBound(path))
            continue;
        (i == 0 ? hideUser : hideSystem) = true;
        if (refused.isEmpty())
            refused = path;
    }
    // A path under a device leads nowhere: Qt finds no rules there.
    const TEnvironmentFor user("XDG_CONFIG_HOME", hideUser, QByteArrayLiteral("/dev/null"));
    const TEnvironmentFor system("XDG_CONFIG_DIRS", hideSystem, QByteArrayLiteral("/dev/null"));
    QLoggingCategory::defaultCategory();  // the first use reads the rules
    return refused;
}

QString KeepXEnvironmentInBound()
{
    const QString path = XEnvironmentFile();
    if (!OutOfBound(path))
        return {};
    // Read at once and found empty.
    qputenv("XENVIRONMENT", QByteArrayLiteral("/dev/null"));
    return path;
}

QString KeepXDefaultsUnread()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    // The file is read only in place of the server's resources.
    if (!display || XResourceManagerString(display))
        return {};
    const QString path = QDir::homePath() + QStringLiteral("/.Xdefaults");
    if (!OutOfBound(path))
        return {};
    // A database of the display's own: the library then reads no file of its
    // own. It leaves a database it did not make to its maker: this one goes
    // at the end of the run, after the display.
    struct TOwnDefaults {
        XrmDatabase Database = nullptr;
        ~TOwnDefaults()
        {
            if (Database)
                XrmDestroyDatabase(Database);
        }
    };
    static TOwnDefaults own;
    if (!own.Database) {
        XrmInitialize();
        own.Database = XrmGetStringDatabase("");
        if (const QString environment = XEnvironmentFile(); !OutOfBound(environment))
            XrmCombineFileDatabase(QFile::encodeName(environment).constData(), &own.Database, True);
    }
    XrmSetDatabase(display, own.Database);
    return path;
}

QString KeepCursorsToTheSystem()
{
    const QString home = QDir::homePath();
    const QString named = qEnvironmentVariable("XCURSOR_PATH");
    const QString path = named.isEmpty() ? QStringLiteral("~/.icons:/usr/share/icons:/usr/share/pixmaps") : named;
    QStringList user, system;
    for (QString folder : path.split(u':', Qt::SkipEmptyParts)) {
        if (folder.startsWith(u'~'))
            folder = home + folder.mid(1);
        (folder == home || folder.startsWith(home + u'/') ? user : system) << folder;
    }
    const QString refused = FirstOutOfPlace(user, 20000, QStringLiteral("index.theme"));
    if (!refused.isEmpty())
        qputenv("XCURSOR_PATH", QFile::encodeName(system.join(u':')));
    return refused;
}

QString KeepIconThemesToTheSystem()
{
    const QString home = QDir::homePath();
    QStringList user, system;
    for (const QString& folder : QIcon::themeSearchPaths())
        (folder == home || folder.startsWith(home + u'/') ? user : system) << folder;
    const QString refused = FirstOutOfPlace(user, 20000, QStringLiteral("index.theme"));
    if (!refused.isEmpty())
        QIcon::setThemeSearchPaths(system);
    return refused;
}

QString KeepComposeInBound()
{
    const QString home = QDir::homePath();
    QStringList tables;
    if (const QString named = qEnvironmentVariable("XCOMPOSEFILE"); !named.isEmpty())
        tables << named;
    tables << Environment("XDG_CONFIG_HOME", home + QStringLiteral("/.config")) + QStringLiteral("/XCompose")
           << home + QStringLiteral("/.XCompose");
    for (const QString& table : tables) {
        const TReadResult found = CheckRegularFile(table, MaxSettingsFileBytes);
        if (found == TReadResult::Missing || found == TReadResult::Failed)
            continue;
        if (!RefusedUnread(found))
            return {};
        qputenv("XCOMPOSEFILE", LocaleComposeTable());
        return table;
    }
    return {};
}

QString KeepShaderCacheRegular()
{
    QString base = qEnvironmentVariable("MESA_SHADER_CACHE_DIR");
    if (!base.startsWith(u'/'))
        base = Environment("XDG_CACHE_HOME", QDir::homePath() + QStringLiteral("/.cache"));
    const QString refused = FirstOutOfPlace({base + QStringLiteral("/mesa_shader_cache"),
                                             base + QStringLiteral("/mesa_shader_cache_sf"),
                                             base + QStringLiteral("/mesa_shader_cache_db")});
    if (!refused.isEmpty())
        qputenv("MESA_SHADER_CACHE_DISABLE", QByteArrayLiteral("true"));
    return refused;
}
