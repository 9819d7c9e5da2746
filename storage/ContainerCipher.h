#pragma once
// What both container versions share: a 22-byte tag, 16 mask bytes and 128
// filler bytes drawn at random, then the payload under RC4 whose key is the
// MD5 digest of the filler bytes the mask bits select.
#include <QByteArray>
#include <QByteArrayView>

#include <nettle/arcfour.h>

#include <functional>

class QIODevice;

enum class TContainerVersion { V0100 = 0, V0101 = 1 };

inline constexpr qsizetype ContainerTagLength = 22;
inline constexpr qsizetype ContainerMaskLength = 16;
inline constexpr qsizetype ContainerFillerLength = 128;
inline constexpr qsizetype ContainerRandomLength = ContainerMaskLength + ContainerFillerLength;
inline constexpr qsizetype ContainerHeaderLength = ContainerTagLength + ContainerRandomLength;
// The body is fed to the cipher in pieces of this size; the pieces do not
// change the bytes, so readers and writers move multiples of it at a time.
inline constexpr qsizetype ContainerPieceLength = 255;
inline constexpr qsizetype ContainerChunkLength = ContainerPieceLength * 256;

// "ENCRYPTED_FILE_V_01.00" or "ENCRYPTED_FILE_V_01.01".
QByteArray ContainerTag(TContainerVersion version);

// The key material: for each mask byte j and bit i (least significant
// first) that is set, filler byte 8j+i, in that order. random holds the
// 144 bytes that follow the tag.
QByteArray ContainerKeyMaterial(QByteArrayView random);

// The key stream of one container body.
class TContainerCipher {
public:
    explicit TContainerCipher(QByteArrayView random);
    // Enciphers or deciphers in place, going on where the last call ended.
    void Apply(char* data, qsizetype length);

private:
    arcfour_ctx Context;
};

// Fills the 144 random header bytes from the system's cryptographic
// generator (or the test source); false when it fails.
bool NewContainerRandom(char* random);
// Tests: replaces the source of header bytes; empty restores the system's.
void SetContainerRandomSource(std::function<bool(char* out, qsizetype length)> source);

// A whole container image of the payload; false only when no random header
// could be had.
bool EncipherContainer(QByteArrayView payload, TContainerVersion version, QByteArray& image);

enum class TCipherResult { Ok, NoRandom, TooShort, ReadFailed, WriteFailed };

// Reads the plain source from its position to its end and writes it as a
// container at the destination's position.
TCipherResult EncipherDevice(QIODevice& source, QIODevice& destination, TContainerVersion version);
// Reads the 144 header bytes and the body from the source's position (the
// tag already read) and writes the payload at the destination's position.
TCipherResult DecipherDevice(QIODevice& source, QIODevice& destination);

// Reads until length bytes came or the device ends; the count, -1 on error.
qint64 ReadFully(QIODevice& device, char* data, qint64 length);
