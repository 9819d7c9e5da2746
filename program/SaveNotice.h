#pragma once
// The message of a save that failed: the writer's own text, and when the
// writing itself failed (disk full, file too large) the note that the
// previous file was kept or that no file was made; for a device, a pipe or a
// folder at the name, the note that names it. Likewise the message of a file
// that was not read.
#include <QString>

class TTranslator;
enum class TSaveResult;
enum class TReadResult;

// path: the file the save was to replace or make.
QString SaveFailureText(const QString& text, TSaveResult result, const QString& path, const TTranslator* translator);

// Text numbers of the writer's notes: nothing written in place of a device,
// a pipe or a folder (%s: its name); no file made, as there was none before.
inline constexpr int NotRegularTargetText = 963;
inline constexpr int NoFileMadeText = 964;

// Text numbers of the reader's notes (%s: the file's name): not a regular
// file, too large.
inline constexpr int NotRegularFileText = 937;
inline constexpr int FileTooLargeText = 938;

// Why the file at path was not read: a device, pipe or folder, or a file too
// large, in the user's language; the reader's own text for a file missing or
// unreadable (and without a translator).
QString ReadFailureText(const QString& text, TReadResult result, const QString& path, const TTranslator* translator);
