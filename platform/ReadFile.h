#pragma once
// Files read from disk: regular files only and up to a bound. A device, a
// pipe or a folder is never opened for reading (a pipe would wait for a
// writer, a device give bytes without end).
#include <QByteArray>
#include <QString>

class QFile;

enum class TReadResult {
    Read,
    Missing,     // no such file
    NotRegular,  // a device, a pipe, a socket or a folder
    TooLarge,    // more than the bound
    Failed,      // it could not be opened or read
};

// A name refused before anything was read: no regular file, or one above
// the bound. The user is told of these by name; a missing or unreadable
// file is the reader's own case.
constexpr bool RefusedUnread(TReadResult result)
{
    return result == TReadResult::NotRegular || result == TReadResult::TooLarge;
}

// What opening the file at path for reading would meet, from its name alone
// (nothing is opened): Read for a regular file of at most maxBytes.
TReadResult CheckRegularFile(const QString& path, qint64 maxBytes);

// Opens the regular file at path (a link is followed) for reading into
// file; Read when it is open.
TReadResult OpenRegularFile(const QString& path, QFile& file);

// The bytes of the regular file at path when it holds at most maxBytes;
// bytes stays empty otherwise.
TReadResult ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes);
