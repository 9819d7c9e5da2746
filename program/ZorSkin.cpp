/*
 * Keeps the palette of one skin and fetches pictures by resource number. The pictures come through
 * the shared BrandLibraryHandle, so the brand library has to be loaded before LoadSkinPicture can
 * find any.
 */
#include "program/ZorSkin.h"

#include "program/Picture.h"
#include "program/ProgramGlobals.h"

QColor ToQColor(TColor color)
{
    // Red sits in the lowest byte: 0x261FE1 becomes red 225, green 31, blue 38.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

TZorSkin::TZorSkin(int8_t skinIndex)
{
    SetSkin(skinIndex);
}

void TZorSkin::SetSkin(int8_t skinIndex)
{
    SkinIndex = skinIndex;
    switch (skinIndex) {
    case 1:
        MainColor = 0x498407;
        break;
    case 2:
        MainColor = 0xB36A2E;
        break;
    default:
        MainColor = 0x261FE1;
        break;
    }
    SecondColor = 0x5A9726;
    BlackColor = 0x000000;
    WhiteColor = 0xFFFFFF;
    MainColor2 = MainColor;
    GreyColor = 0xCCCCCC;
    RedColor = 0x261FE1;
    BlueColor = 0xFF0000;
    OrangeColor = 0x0080FF;
}

void TZorSkin::LoadSkinPicture(int resourceNumber, TPicture& picture, int kind) const
{
    if (kind == SkinPictureBitmap) {
        // Bitmap numbers are 16-bit resource names.
        const QByteArray bytes = LoadResourceBytes(BrandLibraryHandle, RT_BITMAP_, uint32_t(resourceNumber) & 0xFFFF);
        picture.Bitmap = bytes.isEmpty() ? QImage() : QImage::fromData(bytes, "BMP");
    } else if (kind == SkinPicturePng) {
        const QByteArray bytes = LoadResourceBytes(BrandLibraryHandle, RT_RCDATA_, uint32_t(resourceNumber));
        // Decoding goes into a local image first, so a failed decode cannot disturb the picture
        // the caller already holds.
        QImage png;
        if (!bytes.isEmpty() && png.loadFromData(bytes, "PNG"))
            picture.Bitmap = png;
    }
}
