#include "platform/SaveFile.h"

TFileSaver::TFileSaver(const QString& path)
    : File(path)
{
}

bool TFileSaver::Open()
{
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
    Result = File.commit() ? TSaveResult::Saved : TSaveResult::WriteFailed;
    return Result;
}

TSaveResult SaveFileWhole(const QString& path, QByteArrayView bytes)
{
    TFileSaver saver(path);
    if (!saver.Open())
        return TSaveResult::Refused;
    saver.Write(bytes);
    return saver.Commit();
}
