#pragma once
// The skin of the running brand: its number, its colour palette, and the
// brand pictures loaded by number from the brand library.
#include <QColor>

#include <cstdint>

struct TPicture;

// A colour as 0x00BBGGRR.
using TColor = uint32_t;
QColor ToQColor(TColor color);

// Skin picture n of skin s has the resource number SkinPictureBase + SkinPictureStep * s + n.
constexpr int SkinPictureBase = 10000;
constexpr int SkinPictureStep = 2000;
constexpr int SkinPictureCount = 73;

// Kinds of LoadSkinPicture.
constexpr int SkinPictureBitmap = 0;
constexpr int SkinPicturePng = 1;

class TZorSkin {
public:
    explicit TZorSkin(int8_t skinIndex);
    TZorSkin(const TZorSkin&) = delete;
    TZorSkin& operator=(const TZorSkin&) = delete;

    // Stores the number and fills the palette: MainColor by skin 1, 2 or any
    // other number (skin 0's), the other colours the same in every skin.
    void SetSkin(int8_t skinIndex);

    // Kind 0: the bitmap resource of that number (an absent one leaves the
    // bitmap empty). Kind 1: the PNG of the raw-data resource, as a bitmap;
    // an absent or unreadable one leaves the picture as it was. Other kinds
    // do nothing. Pictures come from BrandLibraryHandle.
    void LoadSkinPicture(int resourceNumber, TPicture& picture, int kind) const;

    // The resource number of skin picture n of this skin.
    int SkinPictureNumber(int n) const { return SkinPictureBase + SkinPictureStep * SkinIndex + n; }

    int32_t SkinIndex = 0;
    TColor MainColor = 0;
    TColor SecondColor = 0;
    TColor BlackColor = 0;
    TColor WhiteColor = 0;
    TColor MainColor2 = 0;
    TColor GreyColor = 0;
    TColor RedColor = 0;
    TColor BlueColor = 0;
    TColor OrangeColor = 0;
};
