#include "storage/ContainerCipher.h"

#include "platform/SecureRandom.h"

#include <QIODevice>

#include <nettle/md5.h>

#include <cstring>

namespace {
std::function<bool(char*, qsizetype)>& RandomSource()
{
    static std::function<bool(char*, qsizetype)> source;
    return source;
}
}  // namespace

QByteArray ContainerTag(TContainerVersion version)
{
    return version == TContainerVersion::V0101 ? QByteArrayLiteral("ENCRYPTED_FILE_V_01.01")
                                               : QByteArrayLiteral("ENCRYPTED_FILE_V_01.00");
}

QByteArray ContainerKeyMaterial(QByteArrayView random)
{
    QByteArray key;
    if (random.size() < ContainerRandomLength)
        return key;
    key.reserve(ContainerFillerLength);
    for (int j = 0; j < ContainerMaskLength; ++j) {
        const auto mask = static_cast<unsigned char>(random[j]);
        for (int i = 0; i < 8; ++i)
            if (mask & (1u << i))
                key.append(random[ContainerMaskLength + 8 * j + i]);
    }
    return key;
}

TContainerCipher::TContainerCipher(QByteArrayView random)
{
    const QByteArray key = ContainerKeyMaterial(random);
    md5_ctx md5;
    md5_init(&md5);
    md5_update(&md5, size_t(key.size()), reinterpret_cast<const uint8_t*>(key.constData()));
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&md5, MD5_DIGEST_SIZE, digest);
    arcfour_set_key(&Context, MD5_DIGEST_SIZE, digest);
}

void TContainerCipher::Apply(char* data, qsizetype length)
{
    if (length > 0)
        arcfour_crypt(&Context, size_t(length), reinterpret_cast<uint8_t*>(data), reinterpret_cast<const uint8_t*>(data));
}

bool NewContainerRandom(char* random)
{
    if (const auto& source = RandomSource())
        return source(random, ContainerRandomLength);
    return SystemRandomBytes(random, size_t(ContainerRandomLength));
}

void SetContainerRandomSource(std::function<bool(char*, qsizetype)> source)
{
    RandomSource() = std::move(source);
}

bool EncipherContainer(QByteArrayView payload, TContainerVersion version, QByteArray& image)
{
    QByteArray out(ContainerHeaderLength + payload.size(), Qt::Uninitialized);
    memcpy(out.data(), ContainerTag(version).constData(), ContainerTagLength);
    char* random = out.data() + ContainerTagLength;
    if (!NewContainerRandom(random))
        return false;
    if (!payload.isEmpty())
        memcpy(out.data() + ContainerHeaderLength, payload.data(), size_t(payload.size()));
    TContainerCipher cipher(QByteArrayView(random, ContainerRandomLength));
    cipher.Apply(out.data() + ContainerHeaderLength, payload.size());
    image = std::move(out);
    return true;
}

qint64 ReadFully(QIODevice& device, char* data, qint64 length)
{
    qint64 total = 0;
    while (total < length) {
        const qint64 got = device.read(data + total, length - total);
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

namespace {
bool WriteAll(QIODevice& device, const char* data, qint64 length)
{
    return length == 0 || device.write(data, length) == length;
}

// Runs the rest of the source through the cipher into the destination.
TCipherResult CipherBody(TContainerCipher& cipher, QIODevice& source, QIODevice& destination)
{
    QByteArray chunk(ContainerChunkLength, Qt::Uninitialized);
    for (;;) {
        const qint64 got = ReadFully(source, chunk.data(), chunk.size());
        if (got < 0)
            return TCipherResult::ReadFailed;
        cipher.Apply(chunk.data(), got);
        if (!WriteAll(destination, chunk.constData(), got))
            return TCipherResult::WriteFailed;
        if (got < chunk.size())
            return TCipherResult::Ok;
    }
}
}  // namespace

TCipherResult EncipherDevice(QIODevice& source, QIODevice& destination, TContainerVersion version)
{
    char header[ContainerHeaderLength];
    memcpy(header, ContainerTag(version).constData(), ContainerTagLength);
    char* random = header + ContainerTagLength;
    if (!NewContainerRandom(random))
        return TCipherResult::NoRandom;
    if (!WriteAll(destination, header, ContainerHeaderLength))
        return TCipherResult::WriteFailed;
    TContainerCipher cipher(QByteArrayView(random, ContainerRandomLength));
    return CipherBody(cipher, source, destination);
}

TCipherResult DecipherDevice(QIODevice& source, QIODevice& destination)
{
    char random[ContainerRandomLength];
    const qint64 got = ReadFully(source, random, ContainerRandomLength);
    if (got < 0)
        return TCipherResult::ReadFailed;
    if (got < ContainerRandomLength)
        return TCipherResult::TooShort;
    TContainerCipher cipher(QByteArrayView(random, ContainerRandomLength));
    return CipherBody(cipher, source, destination);
}
