#pragma once
// The message of a save that failed: the writer's own text, and when the
// writing itself failed (disk full, file too large) the note that the
// previous file was kept. Likewise the message of a file that was not read.
#include <QString>

class TTranslator;
enum class TSaveResult;
enum class TReadResult;

QString SaveFailureText(const QString& text, TSaveResult result, const TTranslator* translator);

// Text numbers of the reader's notes: not a regular file (%s: its name), too
// large.
inline constexpr int NotRegularFileText = 937;
inline constexpr int FileTooLargeText = 938;

// Why the file at path was not read: a device, pipe or folder, or a file too
// large, in the user's language; the reader's own text for a file missing or
// unreadable (and without a translator).
QString ReadFailureText(const QString& text, TReadResult result, const QString& path, const TTranslator* translator);
