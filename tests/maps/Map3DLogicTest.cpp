// The 3-D view's geometry and editing rules, without a window.
#include "controls/Zor3DMapEdit.h"
#include "controls/Zor3DMapScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

TEST(Map3DNavigation, RotationStopsAtItsLimitsAndTurnsPastMinus40)
{
    T3DViewState view;
    const T3DViewState reset;
    for (int i = 0; i < 11; ++i)
        Navigate(view, reset, nkRotateLeft);
    EXPECT_DOUBLE_EQ(view.Angle, 30);

    view = reset;
    std::vector<double> angles;
    for (int i = 0; i < 40; ++i) {
        Navigate(view, reset, nkRotateRight);
        angles.push_back(view.Angle);
    }
    EXPECT_DOUBLE_EQ(angles[12], -39);
    EXPECT_FALSE(IsTurned({.Angle = -39}));
    EXPECT_DOUBLE_EQ(angles[13], -42);
    EXPECT_TRUE(IsTurned({.Angle = -42}));
    EXPECT_DOUBLE_EQ(angles.back(), -99);
}

TEST(Map3DNavigation, MovesAndResetRestoreTheStartingCamera)
{
    const T3DViewState reset;
    T3DViewState view;
    for (TNavigationKey key : {nkForward, nkForward, nkUp, nkTiltUp, nkRotateRight})
        Navigate(view, reset, key);
    EXPECT_NEAR(view.EyeX, 0.85 + 2 * 0.5 * std::sin(-0.35), 1e-5);
    EXPECT_NEAR(view.EyeZ, -2.0 - 2 * 0.5 * std::cos(-0.35), 1e-5);
    EXPECT_FLOAT_EQ(view.EyeY, 3.0f);
    EXPECT_NEAR(view.Tilt, 0.038, 1e-6);
    Navigate(view, reset, nkReset);
    EXPECT_EQ(view, (T3DViewState{0, 0.85f, 2.0f, -2.0f, 0.028f}));
}

TEST(Map3DSpacing, BreakpointsSetTheColumnDistances)
{
    const std::vector<double> refs{800, 1200, 2000};
    EXPECT_EQ(ColumnSteps(3, &refs), (std::vector<double>{2.0, 4.0, 1.0}));
    EXPECT_EQ(ColumnSteps(3, nullptr), (std::vector<double>{4.0, 4.0, 4.0}));
    // A first breakpoint of 0 falls back to uniform spacing; equal ones give 1.0.
    const std::vector<double> zeroFirst{0, 10, 20};
    EXPECT_EQ(ColumnSteps(3, &zeroFirst), (std::vector<double>{4.0, 4.0, 1.0}));
    const std::vector<double> equal{5, 5, 10};
    EXPECT_EQ(RowSteps(3, &equal), (std::vector<double>{1.0, 2.0, 1.0}));
}

TEST(Map3DColour, ShadeRunsFromWhiteToLightRedAndClamps)
{
    EXPECT_EQ(HeightShade(0.0, 0, 200), 255);
    EXPECT_EQ(HeightShade(20.0, 0, 200), 128);
    EXPECT_EQ(HeightShade(7.0, 70, 70), 255);  // all values equal
    // Outside the range the shade clamps instead of wrapping its low byte.
    EXPECT_EQ(HeightShade(-5.0, 0, 200), 255);
    EXPECT_EQ(HeightShade(60.0, 0, 200), 0);
}

TEST(Map3DMesh, EqualValuesGiveAWhiteLevelSurfaceCoveringEveryCell)
{
    const int cols = 3;
    const int rows = 2;
    std::vector<TMapPoint> points;
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r)
            points.push_back({7.0, false, r + 1, c + 1});
    const T3DMapMesh mesh = BuildMapMesh(points, cols, rows, nullptr, nullptr, 70, 70);
    EXPECT_EQ(mesh.X, (std::vector<float>{-6, -2, 2}));
    EXPECT_EQ(mesh.Z, (std::vector<float>{-2, 0}));
    EXPECT_EQ(mesh.Triangles.size(), size_t(cols * rows * 8));
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& t : mesh.Triangles) {
        EXPECT_EQ(t.Shade, 255);
        EXPECT_FLOAT_EQ(t.Normal.Y, 1.0f);
        for (const TVec3& p : t.Corners) {
            EXPECT_FLOAT_EQ(p.Y, 7.0f);
            minX = std::min(minX, p.X);
            maxX = std::max(maxX, p.X);
        }
    }
    EXPECT_FLOAT_EQ(minX, -8);  // half a step beyond the first and last column
    EXPECT_FLOAT_EQ(maxX, 4);
    // Border lines: 3 across the rows, 4 across the columns.
    EXPECT_EQ(mesh.Lines.size(), size_t(3 + 4));
}

TEST(Map3DMesh, BorderHeightsAreMeansOfTheTouchingPoints)
{
    // 2 x 2 map, heights by (col,row): (0,0)=1 (0,1)=3 (1,0)=5 (1,1)=7.
    std::vector<TMapPoint> points{{1, false, 1, 1}, {3, false, 2, 1}, {5, false, 1, 2}, {7, false, 2, 2}};
    const T3DMapMesh mesh = BuildMapMesh(points, 2, 2, nullptr, nullptr, 10, 70);
    // The first row border line runs at the outer edge with the first row's own heights.
    const auto& firstRowBorder = mesh.Lines[0];
    ASSERT_EQ(firstRowBorder.size(), 5u);
    EXPECT_FLOAT_EQ(firstRowBorder[0].Y, 1);
    EXPECT_FLOAT_EQ(firstRowBorder[2].Y, 3);  // between the columns: (1 + 5) / 2
    EXPECT_FLOAT_EQ(firstRowBorder[4].Y, 5);
    // The inner row border passes the corner of all four cells: their mean.
    EXPECT_FLOAT_EQ(mesh.Lines[1][2].Y, 4);
}

namespace {
// A small map of values for the editing rules; cells outside are refused.
struct TFakeCells {
    int Cols;
    int Rows;
    std::map<std::pair<int, int>, double> Values;
    std::vector<std::pair<int, int>> Writes;
    TCellAccess Access()
    {
        return {[this](int r, int c, double& v) {
                    if (r < 0 || c < 0 || r >= Rows || c >= Cols)
                        return false;
                    v = Values[{r, c}];
                    return true;
                },
                [this](int r, int c, double v) {
                    if (r < 0 || c < 0 || r >= Rows || c >= Cols)
                        return false;
                    Values[{r, c}] = v;
                    Writes.emplace_back(r, c);
                    return true;
                }};
    }
    void Fill(double v)
    {
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Cols; ++c)
                Values[{r, c}] = v;
    }
};
}  // namespace

TEST(Map3DSelection, ArrowsMoveClampGrowAndFollowTheTurnedView)
{
    struct Row {
        TMapSelection from;
        TArrowKey key;
        bool shift;
        bool turned;
        TMapSelection expected;
    };
    const Row rows[] = {
        {{1, 1, 1, 1}, akLeft, false, false, {1, 1, 1, 1}},
        {{1, 1, 1, 1}, akUp, false, false, {1, 1, 1, 1}},
        {{2, 3, 4, 5}, akDown, false, false, {2, 4, 2, 4}},  // collapses onto the start cell
        {{12, 1, 12, 1}, akRight, false, false, {12, 1, 12, 1}},
        {{5, 5, 5, 5}, akUp, false, true, {4, 5, 4, 5}},  // turned: Up acts as Left
        {{5, 5, 5, 5}, akLeft, false, true, {5, 6, 5, 6}},
        {{1, 1, 12, 1}, akRight, true, false, {1, 1, 12, 1}},  // never beyond the map
        {{2, 2, 3, 3}, akLeft, true, false, {1, 2, 3, 3}},
    };
    for (const Row& row : rows) {
        TMapSelection s = row.from;
        MoveSelection(s, row.key, row.shift, row.turned, 12, 12);
        EXPECT_EQ(s, row.expected) << row.key << " shift " << row.shift << " turned " << row.turned;
    }
    TMapSelection s;
    for (int i = 0; i < 3; ++i)
        MoveSelection(s, akRight, true, false, 12, 12);
    EXPECT_EQ(s, (TMapSelection{1, 1, 4, 1}));
}

TEST(Map3DSmooth, RiseBuildsAHillWithinTheBounds)
{
    TFakeCells cells{7, 7, {}, {}};
    cells.Fill(5);
    cells.Values[{3, 3}] = 9;
    cells.Values[{2, 4}] = 8;
    SmoothRise(cells.Access(), 3, 3);
    EXPECT_EQ((cells.Values[{3, 3}]), 10);
    EXPECT_EQ((cells.Values[{2, 2}]), 6);  // 6 <= 6.67 x 1.67
    EXPECT_EQ((cells.Values[{2, 4}]), 8);  // 9 > 6.67 x 1.11
    EXPECT_EQ((cells.Values[{1, 3}]), 5);  // cross: 6 > 3.33 x 1.67
}

TEST(Map3DSmooth, RiseOnTheMapEdgeAndAroundMinusOneStaysFinite)
{
    TFakeCells cells{3, 3, {}, {}};
    cells.Fill(-1);  // n + 1 = 0 would divide by zero
    cells.Values[{0, 0}] = 4;
    SmoothRise(cells.Access(), 0, 0);
    EXPECT_EQ((cells.Values[{0, 0}]), 5);
    EXPECT_EQ((cells.Values[{1, 1}]), -1);
    for (const auto& [cell, value] : cells.Values)
        EXPECT_TRUE(std::isfinite(value));
}

TEST(Map3DSmooth, LowerStopsAtANeighbourOfExactlyOne)
{
    TFakeCells cells{7, 7, {}, {}};
    cells.Fill(1.5);
    cells.Values[{3, 3}] = 2;
    cells.Values[{2, 3}] = 1;  // reached in the block before the centre
    SmoothLower(cells.Access(), 3, 3);
    // (2,2) and (2,3) are read in order; (2,2): 2/3 x 2 x (2 / 0.5) = 5.3 > 0.5, not lowered; (2,3) ends it.
    EXPECT_TRUE(cells.Writes.empty());
    EXPECT_EQ((cells.Values[{3, 3}]), 2);
}

TEST(Map3DSmooth, LowerDigsAroundTheCentreIncludingIt)
{
    TFakeCells cells{7, 7, {}, {}};
    cells.Fill(20);
    cells.Values[{3, 3}] = 3;
    SmoothLower(cells.Access(), 3, 3);
    // m = 3: a block cell n = 20 is lowered when 2 x (3 / 19) <= 19.
    EXPECT_EQ((cells.Values[{2, 2}]), 19);
    // The centre: not in the block (2 x 3 / 2 = 3 > 2), but in the column pass (1.5 <= 2).
    EXPECT_EQ((cells.Values[{3, 3}]), 2);
    EXPECT_EQ((cells.Values[{1, 3}]), 19);  // cross: 1 x (3 / 19) <= 19
    EXPECT_EQ((cells.Values[{2, 3}]), 18);  // lowered in the block and again in the cross
}
