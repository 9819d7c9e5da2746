#include "storage/FileMatching.h"

#include <QDir>

QStringView FileExtension(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QStringView() : name.sliced(dot + 1);
}

bool HasExtension(QStringView name, QStringView extension)
{
    return FileExtension(name).compare(extension, Qt::CaseInsensitive) == 0;
}

QString PatternExtension(const QString& pattern)
{
    return pattern.startsWith(QLatin1StringView("*.")) ? pattern.sliced(2) : pattern;
}

QStringList RegularFiles(const QString& folder)
{
    // Regular files only (never a pipe, which would block the reader); hidden
    // ones too, as a name is hidden on Linux by its leading '.' alone.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QStringList WithExtension(const QStringList& names, QStringView extension)
{
    QStringList out;
    for (const QString& name : names)
        if (HasExtension(name, extension))
            out << name;
    return out;
}
