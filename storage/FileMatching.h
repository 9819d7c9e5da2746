#pragma once
// File names by extension, the Linux way: names compare case-sensitively and
// have no short aliases, while the extension compares without regard to case
// (configuration files arrive from Windows machines as ".QLN" as often as
// ".qln").
#include <QString>
#include <QStringList>
#include <QStringView>

// The text after the name's last '.'; empty for a name without one.
QStringView FileExtension(QStringView name);

// True when the name's extension is extension, compared without regard to
// case; an empty extension matches names without one.
bool HasExtension(QStringView name, QStringView extension);

// The extension of a pattern "*.ext" ("ext"); the pattern itself when it
// does not begin "*.".
QString PatternExtension(const QString& pattern);

// The regular files of folder (the folder given without a trailing '/')
// whose extension is extension, by name; empty when the folder is missing.
QStringList FilesWithExtension(const QString& folder, QStringView extension);
