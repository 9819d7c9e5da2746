#include "platform/ReadFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {
// What the name (a link followed) stands for: Read for a regular file.
TReadResult LookAt(const QByteArray& name, struct stat& info)
{
    if (name.isEmpty() || ::stat(name.constData(), &info) != 0)
        return name.isEmpty() || errno == ENOENT || errno == ENOTDIR ? TReadResult::Missing : TReadResult::Failed;
    return S_ISREG(info.st_mode) ? TReadResult::Read : TReadResult::NotRegular;
}
}  // namespace

TReadResult CheckRegularFile(const QString& path, qint64 maxBytes)
{
    struct stat info {};
    const TReadResult found = LookAt(QFile::encodeName(path), info);
    return found == TReadResult::Read && info.st_size > maxBytes ? TReadResult::TooLarge : found;
}

TReadResult OpenRegularFile(const QString& path, QFile& file)
{
    // Only a regular file is opened (opening a device may act on it); it is
    // opened without waiting (a pipe put in its place would block) and looked
    // at again through the handle: what is checked is what is read.
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (const TReadResult found = LookAt(name, info); found != TReadResult::Read)
        return found;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? TReadResult::Missing : TReadResult::Failed;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return S_ISREG(info.st_mode) ? TReadResult::Failed : TReadResult::NotRegular;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return TReadResult::Failed;
    }
    return TReadResult::Read;
}

TReadResult ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes)
{
    bytes.clear();
    QFile file;
    if (const TReadResult opened = OpenRegularFile(path, file); opened != TReadResult::Read)
        return opened;
    const qint64 size = file.size();
    if (size > maxBytes)
        return TReadResult::TooLarge;
    // A file that grows while it is read stops at the bound all the same.
    QByteArray read = file.read(std::min(size, maxBytes) + 1);
    if (file.error() != QFileDevice::NoError)
        return TReadResult::Failed;
    if (read.size() > maxBytes)
        return TReadResult::TooLarge;
    bytes = std::move(read);
    return TReadResult::Read;
}
