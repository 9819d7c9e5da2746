#include "platform/UserPrompt.h"
#include "storage/ContainerCipher.h"
#include "storage/Mycrc32.h"
#include "storage/Zorcrypt.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// A second, independent reading of the container format: MD5 after RFC 1321
// and RC4 after its published key schedule, written here without nettle.
namespace reference {

uint32_t Rotl(uint32_t x, int c)
{
    return (x << c) | (x >> (32 - c));
}

std::array<uint8_t, 16> Md5(const QByteArray& message)
{
    static const int shift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                  5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                  4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                  6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
    uint32_t k[64];
    for (int i = 0; i < 64; ++i)
        k[i] = uint32_t(std::floor(std::fabs(std::sin(double(i + 1))) * 4294967296.0));
    std::vector<uint8_t> data(message.begin(), message.end());
    const uint64_t bits = uint64_t(message.size()) * 8;
    data.push_back(0x80);
    while (data.size() % 64 != 56)
        data.push_back(0);
    for (int i = 0; i < 8; ++i)
        data.push_back(uint8_t(bits >> (8 * i)));
    uint32_t a0 = 0x67452301, b0 = 0xefcdab89, c0 = 0x98badcfe, d0 = 0x10325476;
    for (size_t chunk = 0; chunk < data.size(); chunk += 64) {
        uint32_t m[16];
        for (int i = 0; i < 16; ++i)
            m[i] = uint32_t(data[chunk + 4 * i]) | uint32_t(data[chunk + 4 * i + 1]) << 8
                   | uint32_t(data[chunk + 4 * i + 2]) << 16 | uint32_t(data[chunk + 4 * i + 3]) << 24;
        uint32_t a = a0, b = b0, c = c0, d = d0;
        for (int i = 0; i < 64; ++i) {
            uint32_t f;
            int g;
            if (i < 16) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (i < 32) {
                f = (d & b) | (~d & c);
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            f = f + a + k[i] + m[g];
            a = d;
            d = c;
            c = b;
            b = b + Rotl(f, shift[i]);
        }
        a0 += a;
        b0 += b;
        c0 += c;
        d0 += d;
    }
    std::array<uint8_t, 16> digest{};
    const uint32_t words[4] = {a0, b0, c0, d0};
    for (int w = 0; w < 4; ++w)
        for (int i = 0; i < 4; ++i)
            digest[size_t(4 * w + i)] = uint8_t(words[w] >> (8 * i));
    return digest;
}

QByteArray Rc4(const uint8_t* key, size_t keyLength, const QByteArray& input)
{
    uint8_t s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = uint8_t(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[size_t(i) % keyLength]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    QByteArray out = input;
    for (qsizetype n = 0, i = 0, j = 0; n < out.size(); ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        out[n] = char(uint8_t(out[n]) ^ s[(s[i] + s[j]) & 0xFF]);
    }
    return out;
}

QByteArray Key(const QByteArray& header144)
{
    QByteArray k;
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 8; ++i)
            if (uint8_t(header144[j]) & (1 << i))
                k.append(header144[16 + 8 * j + i]);
    return k;
}

QByteArray Encipher(const QByteArray& payload, const QByteArray& tag, const QByteArray& header144)
{
    const auto digest = Md5(Key(header144));
    return tag + header144 + Rc4(digest.data(), digest.size(), payload);
}

QByteArray Decipher(const QByteArray& image)
{
    const QByteArray header = image.mid(22, 144);
    const auto digest = Md5(Key(header));
    return Rc4(digest.data(), digest.size(), image.mid(166));
}

}  // namespace reference

const QByteArray Tag0100 = QByteArrayLiteral("ENCRYPTED_FILE_V_01.00");
const QByteArray Tag0101 = QByteArrayLiteral("ENCRYPTED_FILE_V_01.01");

QByteArray RandomBytes(qsizetype n, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(n, Qt::Uninitialized);
    for (auto& b : bytes)
        b = char(generator.bounded(256));
    return bytes;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class ContainerTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString Path(const char* name) const { return Dir.filePath(QString::fromLatin1(name)); }
    void TearDown() override { SetContainerRandomSource({}); }
};

// Payload sizes around the 255-byte pieces and the reader's chunk.
const qsizetype PayloadSizes[] = {0, 1, 254, 255, 256, 511, ContainerChunkLength, ContainerChunkLength + 1, 200000};

}  // namespace

TEST(ReferenceCipher, MatchesPublishedVectors)
{
    auto hex = [](const auto& bytes) { return QByteArray(reinterpret_cast<const char*>(bytes.data()), bytes.size()).toHex(); };
    EXPECT_EQ(hex(reference::Md5("")), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(hex(reference::Md5("abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(hex(reference::Md5(QByteArray(1000, 'a'))), "cabe45dcc9ae5b66ba86600cca6b8ba8");
    const QByteArray key = "Key";
    EXPECT_EQ(reference::Rc4(reinterpret_cast<const uint8_t*>(key.data()), 3, "Plaintext").toHex(), "bbf316e8d940af0ad3");
}

TEST_F(ContainerTest, WrittenContainersDecipherWithTheReference)
{
    for (qsizetype size : PayloadSizes) {
        SCOPED_TRACE(size);
        const QByteArray payload = RandomBytes(size, quint32(size));
        WriteAll(Path("plain"), payload);

        ASSERT_EQ(EncryptFileToFile(Path("plain"), Path("v0")), 1);
        const QByteArray v0 = ReadAll(Path("v0"));
        ASSERT_EQ(v0.size(), size + 166);
        EXPECT_EQ(v0.left(22), Tag0100);
        EXPECT_EQ(reference::Decipher(v0), payload);

        ASSERT_EQ(EncryptBufferToFile(payload, Path("buf")), 1);
        EXPECT_EQ(reference::Decipher(ReadAll(Path("buf"))), payload);

        QBuffer source;
        source.setData(payload);
        source.open(QIODevice::ReadOnly);
        QBuffer target;
        target.open(QIODevice::WriteOnly);
        ASSERT_EQ(EncryptStream(&source, &target), CryptStreamOk);
        const QByteArray v1 = target.data();
        EXPECT_EQ(v1.left(22), Tag0101);
        EXPECT_EQ(reference::Decipher(v1), payload);
    }
}

TEST_F(ContainerTest, ReferenceContainersDecipherWithEveryReader)
{
    const struct {
        const char* name;
        QByteArray header;
    } headers[] = {
        {"all-zero masks", QByteArray(16, '\0') + RandomBytes(128, 1)},
        {"all-one masks", QByteArray(16, '\xFF') + RandomBytes(128, 2)},
        {"random", RandomBytes(144, 3)},
    };
    for (const auto& h : headers)
        for (qsizetype size : {qsizetype(0), qsizetype(255), qsizetype(256), qsizetype(70000)})
            for (const QByteArray& tag : {Tag0100, Tag0101}) {
                SCOPED_TRACE(testing::Message() << h.name << ", " << size << " bytes, " << tag.constData());
                const QByteArray payload = RandomBytes(size, 7);
                const QByteArray image = reference::Encipher(payload, tag, h.header);
                WriteAll(Path("c"), image);

                // Heap copy of exactly the image so that any read past it is caught.
                std::unique_ptr<char[]> exact(new char[size_t(image.size())]);
                memcpy(exact.get(), image.constData(), size_t(image.size()));
                TMemoryBlock block;
                ASSERT_TRUE(DecryptBufferToMemory(exact.get(), image.size(), &block));
                EXPECT_EQ(block.Length(), size);
                EXPECT_EQ(block.Payload(), payload);

                TMemoryBlock fromFile;
                ASSERT_TRUE(DecryptFileToMemory(Path("c"), &fromFile));
                EXPECT_EQ(fromFile.Payload(), payload);

                ASSERT_EQ(DecryptFileToFile(Path("c"), Path("plain")), 1);
                EXPECT_EQ(ReadAll(Path("plain")), payload);
                EXPECT_EQ(QFileInfo(Path("plain")).size(), size);

                QBuffer source;
                source.setData(image);
                source.open(QIODevice::ReadOnly);
                QBuffer target;
                target.open(QIODevice::WriteOnly);
                if (tag == Tag0101) {
                    ASSERT_EQ(DecryptStream(&source, &target), CryptStreamOk);
                    EXPECT_EQ(target.data(), payload);
                } else {
                    EXPECT_EQ(DecryptStream(&source, &target), CryptStreamBadTag);
                    EXPECT_TRUE(target.data().isEmpty());
                }
            }
}

TEST_F(ContainerTest, MemoryBlockHoldsTheLittleEndianLengthThenThePayload)
{
    const QByteArray image = reference::Encipher("abc", Tag0100, RandomBytes(144, 4));
    TMemoryBlock block;
    ASSERT_TRUE(DecryptBufferToMemory(image.constData(), image.size(), &block));
    EXPECT_EQ(block.Bytes(), QByteArrayView("\x03\x00\x00\x00" "abc", 7));
}

TEST_F(ContainerTest, ShortContainersAreRefusedWithoutReadingPastTheirEnd)
{
    const QByteArray valid = reference::Encipher("payload", Tag0101, RandomBytes(144, 5));
    for (qsizetype size : {0, 1, 21, 22, 100, 165}) {
        SCOPED_TRACE(size);
        const QByteArray cut = valid.left(size);
        std::unique_ptr<char[]> exact(new char[size_t(size) + 1]);
        memcpy(exact.get(), cut.constData(), size_t(size));
        TMemoryBlock block;
        EXPECT_FALSE(DecryptBufferToMemory(exact.get(), size, &block));
        EXPECT_TRUE(block.IsNull());

        WriteAll(Path("short"), cut);
        EXPECT_FALSE(DecryptFileToMemory(Path("short"), &block));
        WriteAll(Path("old"), "old");
        EXPECT_EQ(DecryptFileToFile(Path("short"), Path("old")), 0);
        EXPECT_EQ(ReadAll(Path("old")), "old");

        QBuffer source;
        source.setData(cut);
        source.open(QIODevice::ReadOnly);
        QBuffer target;
        target.open(QIODevice::WriteOnly);
        EXPECT_EQ(DecryptStream(&source, &target), size < 22 ? CryptStreamBadTag : CryptStreamDecryptFailed);
    }
    // A stated length shorter than the image's header.
    TMemoryBlock block;
    EXPECT_FALSE(DecryptBufferToMemory(valid.constData(), 165, &block));
    EXPECT_FALSE(DecryptBufferToMemory(valid.constData(), -1, &block));
}

TEST_F(ContainerTest, NullArgumentsAndMissingFilesFail)
{
    TMemoryBlock block;
    const QByteArray image = reference::Encipher("x", Tag0100, RandomBytes(144, 6));
    EXPECT_FALSE(DecryptBufferToMemory(nullptr, 200, &block));
    EXPECT_FALSE(DecryptBufferToMemory(image.constData(), image.size(), nullptr));
    EXPECT_FALSE(DecryptFileToMemory(Path("missing"), &block));
    EXPECT_EQ(DecryptFileToFile(Path("missing"), Path("out")), 0);
    EXPECT_FALSE(QFile::exists(Path("out")));

    TRecordingPrompt prompt;
    EXPECT_EQ(EncryptFileToFile(Path("missing"), Path("out")), 0);
    EXPECT_FALSE(QFile::exists(Path("out")));
    EXPECT_TRUE(prompt.Boxes.empty());

    QBuffer buffer;
    EXPECT_EQ(EncryptStream(nullptr, &buffer), CryptStreamNull);
    EXPECT_EQ(EncryptStream(&buffer, nullptr), CryptStreamNull);
    EXPECT_EQ(DecryptStream(nullptr, &buffer), CryptStreamNull);
    EXPECT_EQ(DecryptStream(&buffer, nullptr), CryptStreamNull);
}

TEST_F(ContainerTest, ContainersOfOnePayloadWrittenAtOnceDiffer)
{
    const QByteArray payload = "[ConfigSection]\r\nKey=F0 1 2 3 4 5\r\n";
    ASSERT_EQ(EncryptBufferToFile(payload, Path("a")), 1);
    ASSERT_EQ(EncryptBufferToFile(payload, Path("b")), 1);
    const QByteArray a = ReadAll(Path("a")), b = ReadAll(Path("b"));
    EXPECT_NE(a.mid(22, 144), b.mid(22, 144));
    EXPECT_NE(a.mid(166), b.mid(166));
    EXPECT_EQ(reference::Decipher(a), payload);
    EXPECT_EQ(reference::Decipher(b), payload);
}

TEST_F(ContainerTest, AllZeroMasksKeyWithTheDigestOfNothing)
{
    SetContainerRandomSource([](char* out, qsizetype n) {
        memset(out, 0, size_t(n));
        return true;
    });
    ASSERT_EQ(EncryptBufferToFile("secret", Path("z")), 1);
    const QByteArray image = ReadAll(Path("z"));
    EXPECT_EQ(image.mid(22, 144), QByteArray(144, '\0'));
    const auto digest = reference::Md5({});
    EXPECT_EQ(reference::Rc4(digest.data(), 16, image.mid(166)), "secret");
}

TEST_F(ContainerTest, NoRandomHeaderLeavesTheDestinationAsItWas)
{
    SetContainerRandomSource([](char*, qsizetype) { return false; });
    WriteAll(Path("plain"), "new");
    WriteAll(Path("dest"), "old container");
    TRecordingPrompt prompt;
    EXPECT_EQ(EncryptFileToFile(Path("plain"), Path("dest")), 0);
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_EQ(prompt.Boxes[0].Text, QStringLiteral("Error during CryptAcquireContext!"));
    EXPECT_EQ(prompt.Boxes[0].Caption, QStringLiteral("Errore"));
    EXPECT_EQ(prompt.Boxes[0].Flags & MB_ICONMASK, MB_ICONERROR);
    EXPECT_EQ(ReadAll(Path("dest")), "old container");

    QBuffer source;
    source.setData("new");
    source.open(QIODevice::ReadOnly);
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    EXPECT_EQ(EncryptStream(&source, &target), CryptStreamNoContext);
}

TEST_F(ContainerTest, StreamsWorkFromTheirCurrentPositions)
{
    QBuffer source;
    source.setData("skipped|payload");
    source.open(QIODevice::ReadOnly);
    source.seek(8);
    QBuffer container;
    container.open(QIODevice::ReadWrite);
    container.write("prefix");
    ASSERT_EQ(EncryptStream(&source, &container), CryptStreamOk);
    EXPECT_EQ(container.data().left(6), "prefix");
    EXPECT_EQ(reference::Decipher(container.data().mid(6)), "payload");

    container.seek(6);
    QBuffer plain;
    plain.open(QIODevice::WriteOnly);
    plain.write(">");
    ASSERT_EQ(DecryptStream(&container, &plain), CryptStreamOk);
    EXPECT_EQ(plain.data(), ">payload");
}

TEST_F(ContainerTest, ToolRoundTripsBothVersions)
{
    const QString tool = BuildBinFolder() + QStringLiteral("/zorcrypt");
    const QByteArray payload = RandomBytes(1000, 9);
    WriteAll(Path("plain"), payload);
    for (const char* version : {"0", "1"}) {
        SCOPED_TRACE(version);
        QProcess p;
        p.start(tool, {QStringLiteral("encipher"), QString::fromLatin1(version), Path("plain"), Path("c")});
        ASSERT_TRUE(p.waitForFinished());
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        const QByteArray image = ReadAll(Path("c"));
        EXPECT_EQ(image.left(22), version[0] == '0' ? Tag0100 : Tag0101);
        EXPECT_EQ(reference::Decipher(image), payload);

        p.start(tool, {QStringLiteral("decipher"), Path("c"), Path("back")});
        ASSERT_TRUE(p.waitForFinished());
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        EXPECT_EQ(ReadAll(Path("back")), payload);
    }
    QProcess p;
    p.start(tool, {QStringLiteral("decipher"), Path("plain"), Path("back2")});
    ASSERT_TRUE(p.waitForFinished());
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_FALSE(QFile::exists(Path("back2")));
}

TEST_F(ContainerTest, BuildEnciphersShippedFilesWithTheTool)
{
    const QByteArray plain = ReadAll(QStringLiteral(STORAGE_SOURCE_DATA "/sample.ini"));
    ASSERT_FALSE(plain.isEmpty());
    const struct {
        const char* file;
        const QByteArray& tag;
    } built[] = {{"/sample.v0.dat", Tag0100}, {"/sample.v1.dat", Tag0101}};
    for (const auto& b : built) {
        const QString path = QStringLiteral(STORAGE_BUILD_DATA) + QString::fromLatin1(b.file);
        EXPECT_EQ(ReadAll(path).left(22), b.tag);
        TMemoryBlock block;
        ASSERT_TRUE(DecryptFileToMemory(path, &block));
        EXPECT_EQ(block.Payload(), plain);
    }
}
