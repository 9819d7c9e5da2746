// Map grid rules without a window: colours, fitting, the operating point's
// place between breakpoints, clipboard text and the undo history.
#include "controls/Hsv.h"
#include "controls/ZorGridRules.h"
#include "platform/Numbers.h"

#include <gtest/gtest.h>

TEST(Hsv, SectorsAndClamping)
{
    struct Row {
        double h, s, v;
        TColor expected;
    };
    const Row rows[] = {
        {0, 1, 1, 0x0000FF},      // red
        {120, 1, 1, 0x00FF00},    // green
        {240, 1, 1, 0xFF0000},    // blue
        {255, 1, 1, 0xFF003F},    // the thermography minimum: blue-violet
        {360, 1, 1, 0xFF00FF},    // sector 6: red and blue at full value
        {400, 1, 1, 0xFF00FF},    // clamped to 360
        {-20, 2, 1, 0x0000FF},    // clamped to 0 and 1
        {77, 0, 0.5, 0x7F7F7F},   // no saturation: grey of the value
    };
    for (const Row& row : rows)
        EXPECT_EQ(HsvToColor(row.h, row.s, row.v), row.expected) << row.h;
    const THsvColor c(500, -1, 3);
    EXPECT_EQ(c.Hue(), 360);
    EXPECT_EQ(c.Saturation(), 0);
    EXPECT_EQ(c.Value(), 1);
}

TEST(GridColours, ThermographyRunsFromVioletToRedAndGuardsAZeroDivisor)
{
    EXPECT_EQ(ThermographyColor(0, 255, false), HsvToColor(255, 1, 1));
    EXPECT_EQ(ThermographyColor(255, 255, false), 0x0000FFu);
    EXPECT_EQ(ThermographyColor(0, 255, true), HsvToColor(255, 0.5, 1));
    // Below the minimum: hues beyond 255, up to the clamped 360.
    EXPECT_EQ(ThermographyColor(-100, 255, false), HsvToColor(355, 1, 1));
    EXPECT_EQ(ThermographyColor(-1000, 255, false), 0xFF00FFu);
    // A matrix with an empty range and no mask bits: no division by zero.
    EXPECT_EQ(ThermographyColor(5, 0, false), HsvToColor(255, 1, 1));
}

TEST(GridColours, SkinShadesPerFamily)
{
    EXPECT_EQ(SkinCellColor(ckFixed, scRed, 0, 0, 0), 0x261FE1u);
    EXPECT_EQ(SkinCellColor(ckMarker, scBlue, 0, 0, 0), 0xB36A2Eu);
    EXPECT_EQ(SkinCellColor(ckFixed, scGreen, 0, 0, 0), 0x498407u);
    // e is 255 at the minimum, 128 at the maximum.
    EXPECT_EQ(SkinCellColor(ckNormal, scRed, 10, 10, 200), 0xFFFFFFu);
    EXPECT_EQ(SkinCellColor(ckNormal, scRed, 200, 10, 200), 0x8080FFu);
    EXPECT_EQ(SkinCellColor(ckNormal, scGreen, 200, 10, 200), 0x80FF80u);
    EXPECT_EQ(SkinCellColor(ckNormal, scBlue, 200, 10, 200), 0xFF8040u);
    EXPECT_EQ(SkinCellColor(ckNormal, scBlue, 10, 10, 200), 0xFFFFFFu);
    EXPECT_EQ(SkinCellColor(ckSelected, scBlue, 200, 10, 200), 0x0080FFu);
    EXPECT_EQ(SkinCellColor(ckNormal, scRed, 5, 5, 5), 0xFFFFFFu);
}

TEST(GridFit, FixedFirstColumnGrowsTheClientAndSharesTheRest)
{
    const TFitResult fit = FitSizes(3, 1, 100, 120, 9);
    EXPECT_EQ(fit.NewClient, 140);
    EXPECT_EQ(fit.Sizes, (std::vector<int>{120, 9, 9}));
    const TFitResult wide = FitSizes(3, 1, 300, 120, 9);
    EXPECT_EQ(wide.NewClient, -1);
    EXPECT_EQ(wide.Sizes, (std::vector<int>{120, 89, 89}));
    // One column only: no share to divide.
    EXPECT_EQ(FitSizes(1, 1, 300, 120, 9).Sizes, (std::vector<int>{120}));
    const TFitResult equal = FitSizes(13, 1, 650, 0, 19);
    EXPECT_EQ(equal.NewClient, -1);
    EXPECT_EQ(equal.Sizes, std::vector<int>(13, 49));
    EXPECT_EQ(FitSizes(4, 1, 10, 0, 9).NewClient, 40);
    const std::vector<double> fractions{0.5, 0.25, 0.25};
    EXPECT_EQ(FitPictureSizes(3, 1, 103, &fractions).Sizes, (std::vector<int>{50, 25, 25}));
    EXPECT_EQ(FitPictureSizes(3, 1, 9, nullptr).Sizes, (std::vector<int>{5, 5, 5}));
}

TEST(WorkingPointPlace, WorkedBreakpoints)
{
    const std::vector<double> refs{1000, 2000, 3000};
    // A cell from x 100 to 160: the reference at 130.
    struct Row {
        double x;
        int index;
        int centre;
    };
    const Row rows[] = {
        {700, 0, 100},    // below the lower edge 800: the cell's left
        {800, 0, 100},
        {1000, 0, 130},   // the reference: the middle
        {1400, 0, 154},   // 160 - 30 x 100 / 500
        {1500, 1, 100},   // the midpoint starts the next cell
        {2999, 2, 129},
        {3700, 2, 160},   // beyond the upper edge 3600: the cell's right
    };
    for (const Row& row : rows) {
        const auto hit = LocateOnAxis(refs, row.x);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->Index, row.index) << row.x;
        EXPECT_EQ(CentreOnAxis(*hit, row.x, 100, 160), row.centre) << row.x;
    }
    EXPECT_EQ(LocateOnAxis(refs, 3700)->Upper, 3600);
}

TEST(WorkingPointPlace, EdgesOfNegativeAndZeroBreakpoints)
{
    EXPECT_DOUBLE_EQ(LocateOnAxis({-10, 0}, -20)->Lower, -12);
    const auto last = LocateOnAxis({-10, 0}, 5);
    EXPECT_EQ(last->Index, 1);
    EXPECT_DOUBLE_EQ(last->Upper, 0);
    EXPECT_EQ(CentreOnAxis(*last, 0, 0, 40), 0 + 20);  // the reference itself: the middle
    EXPECT_EQ(CentreOnAxis(*last, std::nan(""), 0, 40), 0);
    EXPECT_FALSE(LocateOnAxis({}, 1));
    const auto single = LocateOnAxis({50}, 55);  // no midpoint: the start edge
    EXPECT_DOUBLE_EQ(single->Lower, 40);
    EXPECT_DOUBLE_EQ(single->Upper, 60);
}

TEST(GridClipboard, CopyTextAndPasteParsing)
{
    SetDecimalSeparator('.');
    EXPECT_EQ(BlockToText({{1, 2, 3}, {4, 5, 6}}), QString("1\t2\t3\r\n4\t5\t6"));
    EXPECT_EQ(BlockToText({{1.5}}), QString("1.5"));

    const auto block = ParsePasteBlock("1\t2.5\r\n3\t-4\r\n");
    ASSERT_TRUE(block);
    EXPECT_EQ(block->Fields, 2);
    EXPECT_EQ(block->Lines, (std::vector<std::vector<double>>{{1, 2.5}, {3, -4}}));
    EXPECT_TRUE(ParsePasteBlock("7\n8"));  // bare line feeds too

    for (const char* bad : {"", "\r\n", "1\t\t3", "1\t2\r\n3", "1\t2\r\n3\t4\t5", "1\tx", "1\r\n\r\n2"})
        EXPECT_FALSE(ParsePasteBlock(bad)) << bad;
}

TEST(GridUndo, KeepsTheNewestEight)
{
    TUndoHistory history;
    EXPECT_FALSE(history.CanUndo());
    for (int i = 0; i < 9; ++i)
        history.Add({{i, 0, i, 0}, {{i, 0, double(i)}}});
    EXPECT_EQ(history.Count(), 8);
    for (int i = 8; i >= 1; --i) {
        const auto group = history.TakeNewest();
        ASSERT_TRUE(group);
        EXPECT_EQ(group->Cells[0].Value, i);
    }
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.TakeNewest());
}
