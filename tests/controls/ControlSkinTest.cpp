/*
 * Applies the skins 0, 1 and 2 to a showcase form and compares what its controls then hold with
 * the pictures and colours read straight from the same skin. The fixture loads the brand library
 * before each test and frees it afterwards; skins and forms are locals of the test body, so they
 * are gone before the library is. A second test applies one skin twice to show that the step can
 * be repeated without adding or moving anything.
 */
#include "ShowcaseForm.h"
#include "program/Picture.h"
#include "program/ProgramGlobals.h"
#include "program/ZorSkin.h"
#include "controls/ButtonImage.h"
#include "controls/ControlSkin.h"
#include "controls/Gauge.h"
#include "controls/NumericEdit.h"
#include "controls/PanelImage.h"
#include "controls/ValueEditEx.h"
#include "controls/ZorComboBox.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {
class ControlSkin : public testing::Test {
protected:
    void SetUp() override
    {
        BinFolder = BuildBinFolder();
        // A fatal failure here makes GoogleTest skip the test body, while TearDown still runs.
        ASSERT_TRUE(LoadBrandLibrary());
    }
    void TearDown() override { FreeBrandLibrary(); }

    static QImage Png(const TZorSkin& skin, int number)
    {
        TPicture p;
        skin.LoadSkinPicture(number, p, SkinPicturePng);
        return p.Bitmap;
    }
};
}

TEST_F(ControlSkin, PanelsAndButtonsTakeTheRunningSkinsPictures)
{
    for (int8_t s : {0, 1, 2}) {
        TZorSkin skin(s);
        TShowcaseForm form;
        form.ApplySkin(skin);
        // Each skin has its own block of 2000 picture numbers: the corner of skin 2 is 10000 +
        // 4000 + 6 = 14006.
        const QImage topLeft = Png(skin, 10000 + 2000 * s + 6);
        // Two null images compare equal, so without this check a picture missing on both sides
        // would pass.
        ASSERT_FALSE(topLeft.isNull());
        EXPECT_EQ(form.Panel->PictureTopLeft(), topLeft) << int(s);
        EXPECT_EQ(form.Panel->PictureBottomCenter(), Png(skin, 10000 + 2000 * s));
        EXPECT_EQ(form.Panel->Color(), ToQColor(skin.WhiteColor));
        EXPECT_TRUE(form.PanelChart->PictureTopLeft().isNull());  // keeps its own
        EXPECT_EQ(form.Button->PictureNotSelected(), Png(skin, 10000 + 2000 * s + 19));
        EXPECT_EQ(form.Button->PictureSelected(), Png(skin, 10000 + 2000 * s + 20));
        EXPECT_EQ(form.Button->PictureFocused(), form.Button->PictureSelected());
        EXPECT_FALSE(form.Gauge->DialImage().isNull());
        EXPECT_EQ(form.Combo->BackShape()->BrushColor(), ToQColor(skin.MainColor));
        EXPECT_EQ(form.Combo->Style(), csDropDown);
        EXPECT_EQ(form.Numeric->SkinStyle(), asShape);
        // The panel is drawn from its pieces: an opaque pixel of the corner shows as it is.
        QPoint opaque(-1, -1);
        for (int y = 0; y < topLeft.height() && opaque.x() < 0; ++y)
            for (int x = 0; x < topLeft.width() && opaque.x() < 0; ++x)
                if (topLeft.pixelColor(x, y).alpha() == 255)
                    opaque = QPoint(x, y);
        ASSERT_GE(opaque.x(), 0);
        // The corner piece starts at the panel's origin, so both images use the same coordinates.
        // A translucent pixel would be blended with what lies under it and could not be compared.
        EXPECT_EQ(form.Panel->grab().toImage().pixelColor(opaque), topLeft.pixelColor(opaque));
    }
}

TEST_F(ControlSkin, UnitLabelsKeepTheirTextsAndASecondRunChangesNothing)
{
    TZorSkin skin(1);
    TShowcaseForm form;
    form.ApplySkin(skin);
    ASSERT_NE(form.ValueEdit->UnitLabel(), nullptr);
    EXPECT_EQ(form.ValueEdit->UnitLabel()->text(), QStringLiteral("bar"));
    EXPECT_EQ(form.ValueEdit->UnitLabel()->palette().color(QPalette::Window), ToQColor(skin.MainColor));
    EXPECT_EQ(form.Numeric->UnitLabel()->text(), QStringLiteral("ms"));
    const QRect shape = form.ValueEdit->BackShape()->geometry();
    // The search is recursive, so a label or shape created again by the second run would raise
    // this count wherever it sits.
    const int children = form.Form.findChildren<QWidget*>().size();
    form.ApplySkin(skin);
    EXPECT_EQ(form.ValueEdit->UnitLabel()->text(), QStringLiteral("bar"));
    EXPECT_EQ(form.ValueEdit->BackShape()->geometry(), shape);
    EXPECT_EQ(form.Form.findChildren<QWidget*>().size(), children);
}
