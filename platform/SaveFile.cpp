#include "platform/SaveFile.h"

#include <QFile>

#include <sys/stat.h>

TFileSaver::TFileSaver(const QString& path)
    : File(path)
{
}

bool NotRegularTarget(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

bool TFileSaver::Open()
{
    // The save file would follow a link to a device and make its new file
    // beside the device, then rename it over the node; a pipe or a folder
    // would be replaced by a file.
    if (NotRegularTarget(File.fileName())) {
        Failed = true;
        Result = TSaveResult::NotRegular;
        return false;
    }
    Failed = !File.open(QIODevice::WriteOnly);
    Result = Failed ? TSaveResult::Refused : TSaveResult::WriteFailed;
    return !Failed;
}

bool TFileSaver::Write(const char* data, qint64 length)
{
    if (Failed || !File.isOpen())
        return false;
    if (length > 0 && File.write(data, length) != length)
        Cancel();
    return !Failed;
}

void TFileSaver::Cancel()
{
    Failed = true;
    if (File.isOpen())
        File.cancelWriting();
}

TSaveResult TFileSaver::Commit()
{
    if (!File.isOpen())
        return Result;
    // A short write that the buffer hid shows in the flush; the commit alone
    // would keep the cut-off file.
    if (Failed || !File.flush() || File.error() != QFileDevice::NoError) {
        Cancel();
        File.commit();  // closes; the cancelled file is removed
        return TSaveResult::WriteFailed;
    }
    // What stands at the name may have changed since Open.
    if (NotRegularTarget(File.fileName())) {
        Cancel();
        File.commit();
        return Result = TSaveResult::NotRegular;
    }
    Result = File.commit() ? TSaveResult::Saved : TSaveResult::WriteFailed;
    return Result;
}

TSaveResult SaveFileWhole(const QString& path, QByteArrayView bytes)
{
    TFileSaver saver(path);
    if (saver.Open())
        saver.Write(bytes);
    return saver.Commit();
}
