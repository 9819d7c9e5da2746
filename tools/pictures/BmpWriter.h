#pragma once
// Device-independent bitmap files: 24 bits per pixel, or 8 bits with a
// palette and run-length encoding for large flat pictures.
#include <QByteArray>
#include <QImage>

QByteArray EncodeBmp24(const QImage& image);
// Colours are mapped to the nearest of at most 256 palette entries.
QByteArray EncodeBmpRle8(const QImage& image, const QList<QRgb>& palette);
