#pragma once
// Files replaced whole or not at all. Every write is checked, the buffer is
// flushed and checked before the commit, and the commit itself is checked;
// on any failure the temporary file goes and the previous file stays as it
// was. A device, a pipe or a folder at the name (a link to one too) is never
// opened nor replaced. Pictures and other encoded data are made in memory
// first and written through SaveFileWhole.
#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

enum class TSaveResult {
    Saved,
    Refused,      // nothing written: no file could be made beside the target, or the writer gave up
    WriteFailed,  // a write, the flush or the commit failed: the disk is full or the file too large
    NotRegular,   // nothing written: a device, a pipe or a folder stands at the name
};

// True when something other than a regular file stands at path (a link is
// followed): a device, a pipe, a socket or a folder, which no writer opens.
bool NotRegularTarget(const QString& path);

// Text number of the user's note for TSaveResult::WriteFailed.
inline constexpr int FileWriteFailedText = 970;

class TFileSaver {
public:
    // A saver not committed leaves the target as it was.
    explicit TFileSaver(const QString& path);
    TFileSaver(const TFileSaver&) = delete;
    TFileSaver& operator=(const TFileSaver&) = delete;

    // False, and nothing opened, when the file cannot be made or a device, a
    // pipe or a folder stands at the name (Commit then tells which).
    bool Open();
    // False once any write has failed or fallen short.
    bool Write(const char* data, qint64 length);
    bool Write(QByteArrayView bytes) { return Write(bytes.data(), bytes.size()); }
    // For writers that stream into a device themselves; they check their own
    // writes and Cancel when one fails.
    QIODevice& Device() { return File; }
    // The writer gave up: nothing will be committed.
    void Cancel();
    // Flushes, checks and commits; the result of the whole save (of Open
    // when it failed).
    TSaveResult Commit();

private:
    QSaveFile File;
    TSaveResult Result = TSaveResult::Refused;
    bool Failed = false;
};

// Replaces the file at path with bytes, whole or not at all.
TSaveResult SaveFileWhole(const QString& path, QByteArrayView bytes);
