#pragma once
// The geometry of the 3-D map view, free of any window: camera moves, the
// axis spacing, the height colours and the mesh of spheres, wire grid and
// surface. The view renders what these functions compute.
#include <array>
#include <vector>

struct TVec3 {
    float X = 0;
    float Y = 0;
    float Z = 0;
};

// One map cell of the point list (kept column by column).
struct TMapPoint {
    double Height = 0;  // the cell's user value x 0.1
    bool Selected = false;
    int Row = 0;  // from 1
    int Col = 0;  // from 1
};

// The camera: rotation about the vertical axis, eye position and tilt.
struct T3DViewState {
    double Angle = 0;
    float EyeX = 0.85f;
    float EyeY = 2.0f;
    float EyeZ = -2.0f;
    float Tilt = 0.028f;
    bool operator==(const T3DViewState&) const = default;
};

// The nine navigation keys, in the order SetNavigationKeys takes them.
enum TNavigationKey {
    nkRotateRight,
    nkRotateLeft,
    nkForward,
    nkBackward,
    nkUp,
    nkDown,
    nkTiltUp,
    nkTiltDown,
    nkReset,
    nkCount
};

// The fixed heading of the camera, radians.
constexpr double CameraHeading = -0.35;

// Applies one navigation key to the view.
void Navigate(T3DViewState& view, const T3DViewState& reset, TNavigationKey key);
// The view is turned: the arrow keys are remapped.
inline bool IsTurned(const T3DViewState& view)
{
    return view.Angle < -40;
}

// The distance from breakpoint k-1 to breakpoint k, relative to the first
// breakpoint: (R[k] - R[k-1]) / R[0] x scale. The uniform step applies when
// R[0] is 0 (or missing); a step of 0 and a breakpoint past the end give 1.0.
double BreakpointStep(const std::vector<double>& refs, int k, double scale, double uniform);

// Spacing: the step after each column and each row (the last one only sets
// the outer border). Empty breakpoints mean uniform spacing.
std::vector<double> ColumnSteps(int cols, const std::vector<double>* colRefs);
std::vector<double> RowSteps(int rows, const std::vector<double>* rowRefs);

// The shade e of a height: 255 at the least value, 128 at the greatest,
// clamped to 0..255; 255 when the range is empty.
int HeightShade(double height, int least, int greatest);

struct T3DMapMesh {
    int Cols = 0;
    int Rows = 0;
    std::vector<float> X;  // column positions
    std::vector<float> Z;  // row positions
    struct TTriangle {
        std::array<TVec3, 3> Corners;
        TVec3 Normal;
        int Shade = 255;  // height shade of the point it belongs to
    };
    std::vector<std::vector<TVec3>> Lines;  // the wire grid, as polylines
    std::vector<TTriangle> Triangles;       // the surface
};

// Lays the points out and builds the wire grid and the surface. Points are
// indexed column by column: index = col x rows + row (data indexes).
T3DMapMesh BuildMapMesh(const std::vector<TMapPoint>& points, int cols, int rows,
                        const std::vector<double>* colRefs, const std::vector<double>* rowRefs, int least,
                        int greatest);
