// Enciphering and deciphering a 10 MB payload, against nettle's RC4 alone.
#include "storage/ContainerCipher.h"
#include "storage/Mycrc32.h"
#include "storage/Zorcrypt.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <nettle/arcfour.h>

namespace {
constexpr qsizetype PayloadSize = 10 * 1024 * 1024;

QByteArray Payload()
{
    QByteArray bytes(PayloadSize, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 131 + (i >> 9));
    return bytes;
}

void SetBytes(benchmark::State& state)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * PayloadSize);
}

void NettleRc4(benchmark::State& state)
{
    QByteArray data = Payload();
    const uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    for (auto _ : state) {
        arcfour_ctx ctx;
        arcfour_set_key(&ctx, sizeof key, key);
        arcfour_crypt(&ctx, size_t(data.size()), reinterpret_cast<uint8_t*>(data.data()),
                      reinterpret_cast<const uint8_t*>(data.constData()));
        benchmark::DoNotOptimize(data.data());
    }
    SetBytes(state);
}
BENCHMARK(NettleRc4)->Unit(benchmark::kMillisecond);

void EncipherInMemory(benchmark::State& state)
{
    const QByteArray data = Payload();
    QByteArray image;
    for (auto _ : state) {
        EncipherContainer(data, TContainerVersion::V0100, image);
        benchmark::DoNotOptimize(image.data());
    }
    SetBytes(state);
}
BENCHMARK(EncipherInMemory)->Unit(benchmark::kMillisecond);

void DecipherToMemory(benchmark::State& state)
{
    QByteArray image;
    EncipherContainer(Payload(), TContainerVersion::V0100, image);
    for (auto _ : state) {
        TMemoryBlock block;
        DecryptBufferToMemory(image.constData(), image.size(), &block);
        benchmark::DoNotOptimize(block.Payload().data());
    }
    SetBytes(state);
}
BENCHMARK(DecipherToMemory)->Unit(benchmark::kMillisecond);

void StreamsRoundTrip(benchmark::State& state)
{
    const QByteArray data = Payload();
    // Room reserved up front: a growing QBuffer would time its own copying.
    QByteArray containerBytes, backBytes;
    containerBytes.reserve(PayloadSize + ContainerHeaderLength);
    backBytes.reserve(PayloadSize);
    for (auto _ : state) {
        containerBytes.resize(0);
        backBytes.resize(0);
        QBuffer plain;
        plain.setData(data);
        plain.open(QIODevice::ReadOnly);
        QBuffer container(&containerBytes);
        container.open(QIODevice::ReadWrite);
        EncryptStream(&plain, &container);
        container.seek(0);
        QBuffer back(&backBytes);
        back.open(QIODevice::WriteOnly);
        DecryptStream(&container, &back);
        benchmark::DoNotOptimize(backBytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * PayloadSize * 2);
}
BENCHMARK(StreamsRoundTrip)->Unit(benchmark::kMillisecond);

void FilesRoundTrip(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString container = dir.filePath(QStringLiteral("c.fdn"));
    EncryptBufferToFile(Payload(), container);
    for (auto _ : state) {
        TMemoryBlock block;
        DecryptFileToMemory(container, &block);
        EncryptBufferToFile(block.Payload(), container);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * PayloadSize * 2);
}
BENCHMARK(FilesRoundTrip)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
