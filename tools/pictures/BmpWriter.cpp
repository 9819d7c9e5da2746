#include "BmpWriter.h"

#include <QtEndian>

namespace {
constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;
constexpr uint32_t BiRgb = 0;
constexpr uint32_t BiRle8 = 1;

void Put16(QByteArray& out, uint16_t v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void Put32(QByteArray& out, uint32_t v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

QByteArray Headers(const QImage& image, int bitCount, uint32_t compression, uint32_t paletteSize, uint32_t pixelBytes)
{
    QByteArray out;
    const uint32_t offset = FileHeaderSize + InfoHeaderSize + paletteSize * 4;
    out.append("BM", 2);
    Put32(out, offset + pixelBytes);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, InfoHeaderSize);
    Put32(out, uint32_t(image.width()));
    Put32(out, uint32_t(image.height()));  // bottom-up rows
    Put16(out, 1);
    Put16(out, uint16_t(bitCount));
    Put32(out, compression);
    Put32(out, pixelBytes);
    Put32(out, 2835);  // 72 dpi
    Put32(out, 2835);
    Put32(out, paletteSize);
    Put32(out, 0);
    return out;
}
}

QByteArray EncodeBmp24(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int stride = (image.width() * 3 + 3) & ~3;
    QByteArray pixels;
    pixels.reserve(stride * image.height());
    for (int y = image.height() - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const qsizetype start = pixels.size();
        for (int x = 0; x < image.width(); ++x) {
            pixels.append(char(qBlue(line[x])));
            pixels.append(char(qGreen(line[x])));
            pixels.append(char(qRed(line[x])));
        }
        pixels.append(QByteArray(stride - (pixels.size() - start), '\0'));
    }
    return Headers(image, 24, BiRgb, 0, uint32_t(pixels.size())) + pixels;
}

QByteArray EncodeBmpRle8(const QImage& source, const QList<QRgb>& palette)
{
    QList<QRgb> table = palette.mid(0, 256);
    const QImage image = source.convertToFormat(QImage::Format_RGB32)
                             .convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
    QByteArray pixels;
    for (int y = image.height() - 1; y >= 0; --y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width();) {
            int run = 1;
            while (x + run < image.width() && run < 255 && line[x + run] == line[x])
                ++run;
            pixels.append(char(run));
            pixels.append(char(line[x]));
            x += run;
        }
        pixels.append('\0');
        pixels.append('\0');  // end of line
    }
    pixels.append('\0');
    pixels.append('\1');  // end of bitmap
    QByteArray out = Headers(image, 8, BiRle8, uint32_t(table.size()), uint32_t(pixels.size()));
    for (QRgb c : table)
        Put32(out, c & 0xFFFFFF);  // blue, green, red, reserved
    return out + pixels;
}
