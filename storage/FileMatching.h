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

// The names of the regular files of folder (given without a trailing '/'),
// sorted; empty when the folder is missing.
QStringList RegularFiles(const QString& folder);

// The names that have the extension, in their order.
QStringList WithExtension(const QStringList& names, QStringView extension);
