#include "controls/Zor3DMapScene.h"

#include <algorithm>
#include <cmath>

void Navigate(T3DViewState& view, const T3DViewState& reset, TNavigationKey key)
{
    const float dx = float(std::sin(CameraHeading));
    const float dz = float(std::cos(CameraHeading));
    switch (key) {
    case nkRotateRight:
        view.Angle = std::max(view.Angle - 3, -99.0);
        break;
    case nkRotateLeft:
        view.Angle = std::min(view.Angle + 3, 30.0);
        break;
    case nkForward:
        view.EyeX += 0.5f * dx;
        view.EyeZ -= 0.5f * dz;
        break;
    case nkBackward:
        view.EyeX -= 0.5f * dx;
        view.EyeZ += 0.5f * dz;
        break;
    case nkUp:
        view.EyeY += 1;
        break;
    case nkDown:
        view.EyeY -= 1;
        break;
    case nkTiltUp:
        view.Tilt += 0.01f;
        break;
    case nkTiltDown:
        view.Tilt -= 0.01f;
        break;
    case nkReset:
        view = reset;
        break;
    case nkCount:
        break;
    }
}

double BreakpointStep(const std::vector<double>& refs, int k, double scale, double uniform)
{
    if (refs.empty() || refs[0] == 0)
        return uniform;
    if (k <= 0)
        return uniform;
    if (k >= int(refs.size()))
        return 1.0;
    const double step = (refs[k] - refs[k - 1]) / refs[0] * scale;
    return step == 0 || !std::isfinite(step) ? 1.0 : step;
}

namespace {
std::vector<double> Steps(int count, const std::vector<double>* refs, double scale, double uniform)
{
    std::vector<double> steps(std::max(count, 0), uniform);
    if (!refs)
        return steps;
    for (int i = 0; i < count; ++i)
        steps[i] = i + 1 < count ? BreakpointStep(*refs, i + 1, scale, uniform) : 1.0;
    return steps;
}

// Lattice positions: outer border, then per cell its centre and its far border.
std::vector<float> Lattice(const std::vector<float>& centres, const std::vector<double>& steps)
{
    std::vector<float> lattice;
    if (centres.empty())
        return lattice;
    lattice.push_back(float(centres[0] - steps[0] / 2));
    for (size_t i = 0; i < centres.size(); ++i) {
        lattice.push_back(centres[i]);
        lattice.push_back(float(centres[i] + steps[i] / 2));
    }
    return lattice;
}

TVec3 Sub(TVec3 a, TVec3 b)
{
    return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}

TVec3 UpwardNormal(TVec3 a, TVec3 b, TVec3 c)
{
    const TVec3 u = Sub(b, a);
    const TVec3 v = Sub(c, a);
    TVec3 n{u.Y * v.Z - u.Z * v.Y, u.Z * v.X - u.X * v.Z, u.X * v.Y - u.Y * v.X};
    const float length = std::sqrt(n.X * n.X + n.Y * n.Y + n.Z * n.Z);
    if (length == 0 || !std::isfinite(length))
        return {0, 1, 0};
    if (n.Y < 0)
        n = {-n.X, -n.Y, -n.Z};
    return {n.X / length, n.Y / length, n.Z / length};
}
}  // namespace

std::vector<double> ColumnSteps(int cols, const std::vector<double>* colRefs)
{
    return Steps(cols, colRefs, 4.0, 4.0);
}

std::vector<double> RowSteps(int rows, const std::vector<double>* rowRefs)
{
    return Steps(rows, rowRefs, 2.0, 2.0);
}

int HeightShade(double height, int least, int greatest)
{
    if (least >= greatest)
        return 255;
    const double e = std::trunc((greatest - 10 * height) * 127 / (double(greatest) - least) + 128);
    if (std::isnan(e))
        return 255;
    return int(std::clamp(e, 0.0, 255.0));
}

T3DMapMesh BuildMapMesh(const std::vector<TMapPoint>& points, int cols, int rows,
                        const std::vector<double>* colRefs, const std::vector<double>* rowRefs, int least,
                        int greatest)
{
    T3DMapMesh mesh;
    if (cols <= 0 || rows <= 0 || points.size() < size_t(cols) * size_t(rows))
        return mesh;
    mesh.Cols = cols;
    mesh.Rows = rows;
    const std::vector<double> cs = ColumnSteps(cols, colRefs);
    const std::vector<double> rs = RowSteps(rows, rowRefs);
    double x = -(cols * cs[0]) / 2;
    for (int c = 0; c < cols; ++c) {
        mesh.X.push_back(float(x));
        x += cs[c];
    }
    double z = -(rows * 2.0) / 2;
    for (int r = 0; r < rows; ++r) {
        mesh.Z.push_back(float(z));
        z += rs[r];
    }
    const std::vector<float> lx = Lattice(mesh.X, cs);
    const std::vector<float> lz = Lattice(mesh.Z, rs);
    const auto height = [&](int c, int r) { return points[size_t(c) * rows + r].Height; };
    // A lattice node's height: the mean of the points whose cells touch it.
    const auto node = [&](int a, int b) {
        const int c0 = a % 2 ? (a - 1) / 2 : a / 2 - 1;
        const int c1 = a % 2 ? c0 : a / 2;
        const int r0 = b % 2 ? (b - 1) / 2 : b / 2 - 1;
        const int r1 = b % 2 ? r0 : b / 2;
        double sum = 0;
        int n = 0;
        for (int c = std::max(c0, 0); c <= std::min(c1, cols - 1); ++c)
            for (int r = std::max(r0, 0); r <= std::min(r1, rows - 1); ++r) {
                sum += height(c, r);
                ++n;
            }
        return TVec3{lx[a], float(n ? sum / n : 0), lz[b]};
    };
    const int na = int(lx.size());
    const int nb = int(lz.size());
    for (int b = 0; b < nb; b += 2) {
        std::vector<TVec3> line;
        for (int a = 0; a < na; ++a)
            line.push_back(node(a, b));
        mesh.Lines.push_back(std::move(line));
    }
    for (int a = 0; a < na; a += 2) {
        std::vector<TVec3> line;
        for (int b = 0; b < nb; ++b)
            line.push_back(node(a, b));
        mesh.Lines.push_back(std::move(line));
    }
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            const int a = 2 * c + 1;
            const int b = 2 * r + 1;
            const TVec3 p = node(a, b);
            const int shade = HeightShade(height(c, r), least, greatest);
            for (int da : {-1, 1})
                for (int db : {-1, 1}) {
                    const TVec3 corner = node(a + da, b + db);
                    for (const TVec3 mid : {node(a + da, b), node(a, b + db)}) {
                        T3DMapMesh::TTriangle t;
                        // Counter-clockwise seen from above: the lit front face looks up.
                        const TVec3 u = Sub(corner, p);
                        const TVec3 v = Sub(mid, p);
                        const bool upward = u.Z * v.X - u.X * v.Z >= 0;
                        t.Corners = upward ? std::array<TVec3, 3>{p, corner, mid} : std::array<TVec3, 3>{p, mid, corner};
                        t.Normal = UpwardNormal(p, corner, mid);
                        t.Shade = shade;
                        mesh.Triangles.push_back(t);
                    }
                }
        }
    return mesh;
}
