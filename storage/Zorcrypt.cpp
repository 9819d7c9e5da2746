#include "storage/Zorcrypt.h"

#include "storage/ContainerCipher.h"

#include <QIODevice>

int DecryptStream(QIODevice* source, QIODevice* destination)
{
    if (!source || !destination)
        return CryptStreamNull;
    char tag[ContainerTagLength];
    if (ReadFully(*source, tag, ContainerTagLength) != ContainerTagLength
        || QByteArrayView(tag, ContainerTagLength) != ContainerTag(TContainerVersion::V0101))
        return CryptStreamBadTag;
    return DecipherDevice(*source, *destination) == TCipherResult::Ok ? CryptStreamOk : CryptStreamDecryptFailed;
}

int EncryptStream(QIODevice* source, QIODevice* destination)
{
    if (!source || !destination)
        return CryptStreamNull;
    switch (EncipherDevice(*source, *destination, TContainerVersion::V0101)) {
    case TCipherResult::Ok:
        return CryptStreamOk;
    case TCipherResult::NoRandom:
        return CryptStreamNoContext;
    default:
        return CryptStreamEncryptFailed;
    }
}
