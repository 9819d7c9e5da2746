#pragma once
// A picture as the skinned controls hold it: always a bitmap, empty when
// nothing was loaded.
#include <QImage>

struct TPicture {
    QImage Bitmap;

    bool Empty() const { return Bitmap.isNull(); }
};
