#include "storage/Mycrc32.h"

#include "platform/ReadFile.h"
#include "platform/SaveFile.h"
#include "platform/UserPrompt.h"
#include "storage/ContainerCipher.h"

#include <QBuffer>
#include <QFile>

#include <cstring>
#include <limits>

namespace {
constexpr qint64 MaxPayload = std::numeric_limits<qint32>::max();

int Encipher(QIODevice& source, const QString& destination, TSaveResult* result)
{
    TFileSaver out(destination);
    TSaveResult saved = TSaveResult::Refused;
    if (!out.Open()) {
        saved = out.Commit();  // why it was not opened
    } else {
        const TCipherResult ciphered = EncipherDevice(source, out.Device(), TContainerVersion::V0100);
        if (ciphered != TCipherResult::Ok)
            out.Cancel();
        saved = out.Commit();
        if (ciphered != TCipherResult::Ok && ciphered != TCipherResult::WriteFailed)
            saved = TSaveResult::Refused;
        if (ciphered == TCipherResult::NoRandom)
            ShowMessage(QStringLiteral("Error during CryptAcquireContext!"), QStringLiteral("Errore"),
                        MB_OK | MB_ICONERROR);
    }
    if (result)
        *result = saved;
    return saved == TSaveResult::Saved ? 1 : 0;
}
}  // namespace

bool DecryptBufferToMemory(const void* image, qint64 length, TMemoryBlock* block)
{
    if (!image || !block || length < ContainerHeaderLength || length - ContainerHeaderLength > MaxPayload)
        return false;
    const auto* bytes = static_cast<const char*>(image);
    const auto payloadLength = qint32(length - ContainerHeaderLength);
    TMemoryBlock result(payloadLength);
    if (payloadLength > 0)
        memcpy(result.Data(), bytes + ContainerHeaderLength, size_t(payloadLength));
    TContainerCipher cipher(QByteArrayView(bytes + ContainerTagLength, ContainerRandomLength));
    cipher.Apply(result.Data(), payloadLength);
    *block = std::move(result);
    return true;
}

bool DecryptFileToMemory(const QString& path, TMemoryBlock* block, qint64 maxBytes, TReadResult* read)
{
    if (!block)
        return false;
    QByteArray image;
    const TReadResult result = ReadRegularFile(path, maxBytes, image);
    if (read)
        *read = result;
    return result == TReadResult::Read && DecryptBufferToMemory(image.constData(), image.size(), block);
}

int DecryptFileToFile(const QString& source, const QString& destination)
{
    QFile in;
    if (OpenRegularFile(source, in) != TReadResult::Read || in.size() < ContainerHeaderLength)
        return 0;
    char tag[ContainerTagLength];
    if (ReadFully(in, tag, ContainerTagLength) != ContainerTagLength)
        return 0;
    TFileSaver out(destination);
    if (!out.Open())
        return 0;
    if (DecipherDevice(in, out.Device()) != TCipherResult::Ok)
        out.Cancel();
    return out.Commit() == TSaveResult::Saved ? 1 : 0;
}

int EncryptFileToFile(const QString& source, const QString& destination)
{
    QFile in;
    if (OpenRegularFile(source, in) != TReadResult::Read)
        return 0;
    return Encipher(in, destination, nullptr);
}

int EncryptBufferToFile(QByteArrayView payload, const QString& destination, TSaveResult* result)
{
    QByteArray bytes = QByteArray::fromRawData(payload.data(), payload.size());
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    return Encipher(in, destination, result);
}
