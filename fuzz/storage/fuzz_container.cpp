// Any bytes as a container image, in memory and as a stream.
#include "storage/Mycrc32.h"
#include "storage/Zorcrypt.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact heap copy, so that a read past the image is caught.
    std::unique_ptr<char[]> image(new char[size ? size : 1]);
    memcpy(image.get(), data, size);
    TMemoryBlock block;
    const bool ok = DecryptBufferToMemory(image.get(), qint64(size), &block);
    if (ok != (size >= 166) || (ok && block.Length() != qint32(size - 166)))
        std::abort();

    QBuffer source;
    source.setData(image.get(), qsizetype(size));
    source.open(QIODevice::ReadOnly);
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    const int result = DecryptStream(&source, &target);
    if (result == CryptStreamOk && target.size() != qint64(size) - 166)
        std::abort();
    return 0;
}
