#pragma once
// Version 01.00 containers ("ENCRYPTED_FILE_V_01.00"): configuration files,
// firmware images, the injector and vehicle databases, default and vehicle
// resources, trouble-code texts. The readers take any tag, so they read
// version 01.01 as well. Deciphered data goes to memory or to the named
// destination only; files are replaced whole or not at all.
#include "storage/MemoryBlock.h"

#include <QByteArrayView>
#include <QString>

enum class TSaveResult;
enum class TReadResult;

// The largest container file read at all; each kind of file has its own,
// smaller bound.
inline constexpr qint64 MaxContainerFileBytes = 64LL * 1024 * 1024;

// A container image in memory -> a new block with its payload. False when
// image or block is null or the image is shorter than a container header.
bool DecryptBufferToMemory(const void* image, qint64 length, TMemoryBlock* block);
// A container file -> a new block. False when the file is missing or
// unreadable, block is null, or the file is shorter than a header. Only a
// regular file of at most maxBytes is read (a device, a pipe or a folder is
// never opened); read, when given, tells why a file was not read.
bool DecryptFileToMemory(const QString& path, TMemoryBlock* block, qint64 maxBytes = MaxContainerFileBytes,
                         TReadResult* read = nullptr);
// A container file -> a plain file. 1 when the whole payload was written,
// 0 otherwise (the destination is then left as it was). Only a regular
// source is read.
int DecryptFileToFile(const QString& source, const QString& destination);
// A plain file -> a container file. 1 when written, 0 otherwise (a missing
// or not regular source says nothing; a failed cryptographic step shows its
// message).
int EncryptFileToFile(const QString& source, const QString& destination);
// Bytes in memory -> a container file, as EncryptFileToFile; result, when
// given, tells why nothing was written.
int EncryptBufferToFile(QByteArrayView payload, const QString& destination, TSaveResult* result = nullptr);
