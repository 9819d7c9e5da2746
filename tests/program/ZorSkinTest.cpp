#include "program/Picture.h"
#include "program/ProgramGlobals.h"
#include "program/ZorSkin.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(ZorSkin, PaletteFollowsTheSkin)
{
    struct Case {
        int skin;
        TColor main;
    };
    for (const Case& c : {Case{0, 0x261FE1}, Case{1, 0x498407}, Case{2, 0xB36A2E}, Case{5, 0x261FE1},
                          Case{-1, 0x261FE1}}) {
        SCOPED_TRACE(c.skin);
        const TZorSkin s{int8_t(c.skin)};
        EXPECT_EQ(s.SkinIndex, c.skin);
        EXPECT_EQ(s.MainColor, c.main);
        EXPECT_EQ(s.MainColor2, c.main);
        EXPECT_EQ(s.SecondColor, 0x5A9726u);
        EXPECT_EQ(s.BlackColor, 0x000000u);
        EXPECT_EQ(s.WhiteColor, 0xFFFFFFu);
        EXPECT_EQ(s.GreyColor, 0xCCCCCCu);
        EXPECT_EQ(s.RedColor, 0x261FE1u);
        EXPECT_EQ(s.BlueColor, 0xFF0000u);
        EXPECT_EQ(s.OrangeColor, 0x0080FFu);
    }
    EXPECT_EQ(ToQColor(0x261FE1), QColor(0xE1, 0x1F, 0x26));
    EXPECT_EQ(TZorSkin(2).SkinPictureNumber(6), 14006);
}

class SkinPictures : public testing::Test {
protected:
    void SetUp() override
    {
        BinFolder = BuildBinFolder();
        ASSERT_TRUE(LoadBrandLibrary());
    }
    void TearDown() override { FreeBrandLibrary(); }
};

bool IsBitmapPicture(int n)
{
    return n == 64 || n == 66 || n == 67 || n == 68;
}

TEST_F(SkinPictures, EverySkinPictureLoadsWithItsKind)
{
    for (int skin = 0; skin < 3; ++skin) {
        const TZorSkin s{int8_t(skin)};
        for (int n = 0; n < SkinPictureCount; ++n) {
            SCOPED_TRACE(s.SkinPictureNumber(n));
            TPicture right, wrong;
            const int kind = IsBitmapPicture(n) ? SkinPictureBitmap : SkinPicturePng;
            s.LoadSkinPicture(s.SkinPictureNumber(n), right, kind);
            EXPECT_FALSE(right.Empty());
            s.LoadSkinPicture(s.SkinPictureNumber(n), wrong, kind == SkinPictureBitmap ? SkinPicturePng : SkinPictureBitmap);
            EXPECT_TRUE(wrong.Empty());
        }
    }
}

TEST_F(SkinPictures, CommonAndBrandPicturesLoad)
{
    const TZorSkin s(0);
    for (int first : {5000, 6000}) {
        for (int id = first; id <= first + (first == 5000 ? 22 : 11); ++id) {
            TPicture p;
            s.LoadSkinPicture(id, p, SkinPicturePng);
            EXPECT_FALSE(p.Empty()) << id;
        }
    }
    for (int id = 100; id <= 181; ++id) {
        TPicture p;
        s.LoadSkinPicture(id, p, SkinPictureBitmap);
        EXPECT_EQ(p.Empty(), id > 131 && id < 150) << id;
    }
    TPicture about;
    s.LoadSkinPicture(BrandLibraryEntryPoints._GetPersAbout(18), about, SkinPictureBitmap);
    EXPECT_EQ(about.Bitmap.size(), QSize(281, 92));
}

TEST_F(SkinPictures, DialsHaveTheirSizes)
{
    const TZorSkin s(1);
    TPicture speed, small;
    s.LoadSkinPicture(s.SkinPictureNumber(68), speed, SkinPictureBitmap);
    s.LoadSkinPicture(s.SkinPictureNumber(66), small, SkinPictureBitmap);
    EXPECT_EQ(speed.Bitmap.size(), QSize(318, 318));
    EXPECT_EQ(small.Bitmap.size(), QSize(164, 82));
}

TEST_F(SkinPictures, MissingPicturesFollowTheirKind)
{
    const TZorSkin s(0);
    TPicture p;
    s.LoadSkinPicture(10063, p, SkinPicturePng);
    const QImage loaded = p.Bitmap;
    ASSERT_FALSE(loaded.isNull());
    // An absent PNG leaves the picture as it was; an absent bitmap empties it.
    s.LoadSkinPicture(16000, p, SkinPicturePng);
    EXPECT_EQ(p.Bitmap, loaded);
    s.LoadSkinPicture(10063, p, 2);
    EXPECT_EQ(p.Bitmap, loaded);
    s.LoadSkinPicture(16064, p, SkinPictureBitmap);
    EXPECT_TRUE(p.Empty());
}

TEST(SkinPicturesWithoutLibrary, LoadNothing)
{
    ASSERT_EQ(BrandLibraryHandle, nullptr);
    const TZorSkin s(0);
    TPicture p;
    p.Bitmap = QImage(2, 2, QImage::Format_RGB32);
    s.LoadSkinPicture(10000, p, SkinPicturePng);
    EXPECT_FALSE(p.Empty());
    s.LoadSkinPicture(10064, p, SkinPictureBitmap);
    EXPECT_TRUE(p.Empty());
}

} // namespace
