#pragma once
// Things that stand where a reader expects a file: a pipe, a device (a link
// to /dev/zero), a folder, or a sparse file one byte above a bound (its size
// is all that counts: nothing is written into it).
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>

enum class TOddFile { Pipe, Device, Folder, AboveBound };

inline constexpr TOddFile OddFiles[] = {TOddFile::Pipe, TOddFile::Device, TOddFile::Folder, TOddFile::AboveBound};

inline std::string OddFileName(TOddFile kind)
{
    switch (kind) {
    case TOddFile::Pipe:
        return "pipe";
    case TOddFile::Device:
        return "device";
    case TOddFile::Folder:
        return "folder";
    default:
        return "file above its bound";
    }
}

// Puts kind at path (whatever was there goes, its folder is made when
// missing); bound is the reader's.
inline void MakeOddFile(const QString& path, TOddFile kind, qint64 bound)
{
    QFile::remove(path);
    QDir(path).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    switch (kind) {
    case TOddFile::Pipe:
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case TOddFile::Device:
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        break;
    case TOddFile::Folder:
        ASSERT_TRUE(QDir().mkpath(path));
        break;
    case TOddFile::AboveBound: {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(bound + 1));
        break;
    }
    }
}

// True while path still holds kind as MakeOddFile made it.
inline bool OddFileIntact(const QString& path, TOddFile kind, qint64 bound)
{
    const QFileInfo info(path);
    switch (kind) {
    case TOddFile::Pipe: {
        struct stat s {};
        return ::lstat(QFile::encodeName(path).constData(), &s) == 0 && S_ISFIFO(s.st_mode);
    }
    case TOddFile::Device:
        return info.isSymLink() && info.symLinkTarget() == QStringLiteral("/dev/zero");
    case TOddFile::Folder:
        return info.isDir();
    default:
        return info.isFile() && info.size() == bound + 1;
    }
}

// Takes away what MakeOddFile put at path.
inline void RemoveOddFile(const QString& path)
{
    QFile::remove(path);
    QDir(path).removeRecursively();
}

// A link at path to a character device that a careless writer would replace:
// a node of the null device's numbers made beside it where that is allowed
// (so that a fault costs a test node, not the system's), else /dev/null.
// Returns the device's path.
inline QString MakeDeviceLink(const QString& path)
{
    RemoveOddFile(path);
    const QString node = path + QStringLiteral(".node");
    ::unlink(QFile::encodeName(node).constData());
    const bool made = ::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const QString device = made ? node : QStringLiteral("/dev/null");
    EXPECT_TRUE(QFile::link(device, path));
    return device;
}

// True while path is still the link to device and device a character device.
inline bool DeviceLinkIntact(const QString& path, const QString& device)
{
    struct stat s {};
    const QFileInfo link(path);
    return link.isSymLink() && link.symLinkTarget() == device && ::lstat(QFile::encodeName(device).constData(), &s) == 0
           && S_ISCHR(s.st_mode);
}

// Takes away the link and the node MakeDeviceLink made.
inline void RemoveDeviceLink(const QString& path, const QString& device)
{
    QFile::remove(path);
    if (device != QStringLiteral("/dev/null"))
        ::unlink(QFile::encodeName(device).constData());
}
