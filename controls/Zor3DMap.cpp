#include "controls/Zor3DMap.h"

#include "controls/HeldValues.h"
#include "controls/NumberEntry.h"
#include "controls/NumericEdit.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorPacketData.h"
#include "ecu/ZorVector.h"

#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QOpenGLContext>
#include <QPushButton>
#include <QRadioButton>
#include <QSurfaceFormat>

#include <GL/gl.h>
#include <GL/glu.h>

#include <climits>
#include <map>
#include <tuple>
#include <cmath>

namespace {
float Channel(TColor color, int shift)
{
    return float((color >> shift) & 0xFF) / 255.0f;
}

int TruncToIntRange(double v)
{
    if (std::isnan(v))
        return 0;
    return int(std::clamp(std::trunc(v), double(INT_MIN), double(INT_MAX)));
}

// One GLU quadric for the spheres and cones of a frame.
struct TQuadric {
    GLUquadric* q = gluNewQuadric();
    TQuadric() { gluQuadricDrawStyle(q, GLU_FILL); }
    ~TQuadric() { gluDeleteQuadric(q); }
    TQuadric(const TQuadric&) = delete;
    TQuadric& operator=(const TQuadric&) = delete;
};
// The cone over a selected cell.
constexpr double SelectionConeRadius = 0.6;
constexpr double SelectionConeHeight = 2.6;

// Normals averaged over the triangles that share a corner, so that the
// surface shades smoothly with its slope; each points up.
std::vector<TVec3> SmoothNormals(const T3DMapMesh& mesh)
{
    auto key = [](const TVec3& v) {
        return std::tuple{std::lround(v.X * 1000), std::lround(v.Z * 1000), std::lround(v.Y * 1000)};
    };
    std::map<std::tuple<long, long, long>, TVec3> sums;
    for (const auto& t : mesh.Triangles) {
        TVec3 n = t.Normal;
        if (n.Y < 0)
            n = {-n.X, -n.Y, -n.Z};
        for (const TVec3& v : t.Corners) {
            TVec3& s = sums[key(v)];
            s.X += n.X;
            s.Y += n.Y;
            s.Z += n.Z;
        }
    }
    std::vector<TVec3> out;
    out.reserve(mesh.Triangles.size() * 3);
    for (const auto& t : mesh.Triangles)
        for (const TVec3& v : t.Corners)
            out.push_back(sums[key(v)]);
    return out;
}
}  // namespace

TZor3DMap::TZor3DMap(QWidget* parent)
    : QOpenGLWidget(parent), data(this), rowRef(this), colRef(this), horizontal(this), vertical(this)
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setDepthBufferSize(24);
    setFormat(format);
    setFocusPolicy(Qt::StrongFocus);
    SetNavigationKeys(QStringLiteral("dawszxcvr"));

    panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setAutoFillBackground(true);
    panel->resize(200, 142);
    const char* captions[] = {"Assoluta", "Relativa", "Percentuale"};
    const QPoint places[] = {{10, 10}, {10, 30}, {100, 10}};
    for (int i = 0; i < 3; ++i) {
        modeButtons[i] = new QRadioButton(QString::fromUtf8(captions[i]), panel);
        modeButtons[i]->move(places[i]);
    }
    modeButtons[0]->setChecked(true);
    panelEdit = new TNumericEdit(panel);
    panelEdit->move(50, 60);
    panelEdit->SetValidation(false);
    panelEdit->OnKeyPress = [this](QObject*, QChar& key) {
        if (key == QChar(13))
            ApplyPanel();
    };
    auto* ok = new QPushButton(QStringLiteral("&Ok"), panel);
    ok->setGeometry(10, 100, 80, 40);
    connect(ok, &QPushButton::clicked, this, &TZor3DMap::ApplyPanel);
    auto* cancel = new QPushButton(QStringLiteral("&Annulla"), panel);
    cancel->setGeometry(110, 100, 80, 40);
    connect(cancel, &QPushButton::clicked, this, &TZor3DMap::ClosePanel);
    panel->hide();
}

TZor3DMap::~TZor3DMap()
{
    // The links unsubscribe; the context goes with the widget.
    makeCurrent();
    doneCurrent();
}

TZorMatrix* TZor3DMap::Data() const
{
    return static_cast<TZorMatrix*>(data.Data());
}

void TZor3DMap::SetData(TZorMatrix* matrix)
{
    data.SetData(matrix);
    if (!matrix)
        return;
    cols = matrix->ColCount();
    rows = matrix->RowCount();
    RebuildPoints();
}

TZorVector* TZor3DMap::RowRef() const
{
    return static_cast<TZorVector*>(rowRef.Data());
}

void TZor3DMap::SetRowRef(TZorVector* vector)
{
    rowRef.SetData(vector);
}

TZorVector* TZor3DMap::ColRef() const
{
    return static_cast<TZorVector*>(colRef.Data());
}

void TZor3DMap::SetColRef(TZorVector* vector)
{
    colRef.SetData(vector);
}

TZorPacketData* TZor3DMap::HorizontalPosition() const
{
    return static_cast<TZorPacketData*>(horizontal.Data());
}

void TZor3DMap::SetHorizontalPosition(TZorPacketData* variable)
{
    horizontal.SetData(variable);
}

TZorPacketData* TZor3DMap::VerticalPosition() const
{
    return static_cast<TZorPacketData*>(vertical.Data());
}

void TZor3DMap::SetVerticalPosition(TZorPacketData* variable)
{
    vertical.SetData(variable);
}

void TZor3DMap::SetBackGroundColor(TColor color)
{
    if (color == backGroundColor)
        return;
    backGroundColor = color;
    if (ready) {
        makeCurrent();
        SetupScene();
        doneCurrent();
    }
    update();
}

void TZor3DMap::SetSphereColorMode(TSphereColor mode)
{
    if (mode == sphereColorMode)
        return;
    sphereColorMode = mode;
    update();
}

void TZor3DMap::SetSphereRadius(double radius)
{
    radius = std::isnan(radius) ? 0.15 : std::clamp(radius, 0.05, 0.25);
    if (radius == sphereRadius)
        return;
    sphereRadius = radius;
    update();
}

void TZor3DMap::SetEnableDrawSphere(bool on)
{
    if (on == drawSphere)
        return;
    drawSphere = on;
    update();
}

void TZor3DMap::SetEnableDrawLine(bool on)
{
    if (on == drawLine)
        return;
    drawLine = on;
    update();
}

void TZor3DMap::SetEnableDrawTriangles(bool on)
{
    if (on == drawTriangles)
        return;
    drawTriangles = on;
    update();
}

void TZor3DMap::SetDefaultDistance(bool on)
{
    if (on == defaultDistance)
        return;
    defaultDistance = on;
    update();
}

void TZor3DMap::SetSphereColor(TColor color)
{
    if (color == sphereColor)
        return;
    sphereColor = color;
    update();
}

void TZor3DMap::SetNavigationKeys(const QString& text)
{
    if (text.size() != nkCount)
        return;
    for (int i = 0; i < nkCount; ++i)
        keys[i] = text[i];
}

QString TZor3DMap::NavigationKeys() const
{
    return QString(keys.data(), nkCount);
}

void TZor3DMap::Redraw()
{
    update();
}

LRESULT TZor3DMap::HandleMessage(unsigned message, WPARAM wParam, LPARAM)
{
    if (message == WM_SERIALDATA_CHANGED)
        WMSerialDataChanged(reinterpret_cast<TZorSerialData*>(wParam));
    return 0;
}

void TZor3DMap::WMSerialDataChanged(TZorSerialData* sender)
{
    if (sender && sender == data.Data()) {
        RebuildPoints();
        update();
    } else if (sender && (sender == rowRef.Data() || sender == colRef.Data())) {
        update();
    }
}

void TZor3DMap::RebuildPoints()
{
    TZorMatrix* matrix = Data();
    if (!matrix)
        return;
    points.clear();
    points.reserve(size_t(std::max(cols, 0)) * size_t(std::max(rows, 0)));
    greatest = INT_MIN;
    least = INT_MAX;
    double v = 0;  // a cell that cannot be read keeps the previous value
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            HeldUserValueAt(matrix, r, c, v);
            points.push_back({v * 0.1, selection.Contains(c + 1, r + 1), r + 1, c + 1});
            greatest = std::max(greatest, TruncToIntRange(v));
            least = std::min(least, TruncToIntRange(v));
        }
    hasPoints = true;
}

void TZor3DMap::RefreshSelectedFlags()
{
    for (TMapPoint& p : points)
        p.Selected = selection.Contains(p.Col, p.Row);
}

void TZor3DMap::SetupScene()
{
    glClearColor(Channel(backGroundColor, 0), Channel(backGroundColor, 8), Channel(backGroundColor, 16), 1);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // A low ambient and a strong diffuse light, so that the slope of the
    // surface shows as shading; a faint highlight rounds the spheres.
    const GLfloat ambient[] = {0.32f, 0.32f, 0.32f, 1};
    const GLfloat diffuse[] = {0.78f, 0.78f, 0.78f, 1};
    const GLfloat specular[] = {0.35f, 0.35f, 0.35f, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    // One-sided: the default camera sees the surface from below, where
    // the upward normals still light it by its slope.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 64);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // The surface a little behind the wire grid drawn on it.
    glPolygonOffset(1, 1);
}

void TZor3DMap::initializeGL()
{
    ready = context() && context()->isValid();
    if (ready)
        SetupScene();
}

void TZor3DMap::resizeGL(int w, int h)
{
    if (!ready)
        return;
    h = std::max(h, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(40, double(w) / h, 1, 600);
    glMatrixMode(GL_MODELVIEW);
}

void TZor3DMap::paintGL()
{
    if (!ready)
        return;
    // The value-scale painter of the last frame leaves its own state.
    SetupScene();
    glViewport(0, 0, GLsizei(width() * devicePixelRatio()), GLsizei(height() * devicePixelRatio()));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(40, double(width()) / std::max(height(), 1), 1, 600);
    glMatrixMode(GL_MODELVIEW);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!hasPoints)
        return;
    glShadeModel(GL_SMOOTH);
    glLoadIdentity();
    // A light from above the viewer's left shoulder: every face that the
    // camera sees is lit, more or less by its slope.
    const GLfloat light[] = {-0.35f, 0.85f, 0.4f, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glTranslatef(0, -10, -50);
    glPushMatrix();
    glTranslatef(0, float((128 - greatest / 2) / 10), 0);
    gluLookAt(view.EyeX, view.EyeY + view.Tilt, view.EyeZ, view.EyeX + 0.1 * std::sin(CameraHeading),
              view.EyeY - view.Tilt, view.EyeZ - 0.1 * std::cos(CameraHeading), 0, 1, 0);
    glRotated(view.Angle, 0, 1, 0);

    const std::vector<double> colValues = HeldUserValues(ColRef());
    const std::vector<double> rowValues = HeldUserValues(RowRef());
    const bool spaced = !defaultDistance;
    const T3DMapMesh mesh = BuildMapMesh(points, cols, rows, spaced && ColRef() ? &colValues : nullptr,
                                         spaced && RowRef() ? &rowValues : nullptr, least, greatest);
    TQuadric quadric;
    for (int c = 0; c < mesh.Cols; ++c)
        for (int r = 0; r < mesh.Rows; ++r) {
            const TMapPoint& p = points[size_t(c) * rows + r];
            glPushMatrix();
            glColor3f(0, 0, 1);
            glTranslated(mesh.X[c], p.Height, mesh.Z[r]);
            if (p.Selected) {
                glPushMatrix();
                glRotatef(270, 1, 0, 0);
                // A cone large enough to find at the default distance.
                glColor3f(0.9f, 0.05f, 0.05f);
                gluCylinder(quadric.q, 0, SelectionConeRadius, SelectionConeHeight, 12, 2);
                glPopMatrix();
            }
            if (drawSphere) {
                if (sphereColorMode == scFixed) {
                    glColor4f(Channel(sphereColor, 0), Channel(sphereColor, 8), Channel(sphereColor, 16), 1);
                } else {
                    const float e = float(HeightShade(p.Height, least, greatest)) / 255.0f;
                    glColor4f(1, e, e, 1);
                }
                gluSphere(quadric.q, sphereRadius, 12, 8);
            }
            glPopMatrix();
        }
    if (drawLine) {
        // The grid unlit, so that it reads the same on every slope.
        glDisable(GL_LIGHTING);
        glColor3f(0.55f, 0.55f, 0.55f);
        glLineWidth(1.0f);
        for (const auto& line : mesh.Lines) {
            glBegin(GL_LINE_STRIP);
            for (const TVec3& v : line)
                glVertex3f(v.X, v.Y, v.Z);
            glEnd();
        }
        glEnable(GL_LIGHTING);
    }
    if (drawTriangles) {
        const std::vector<TVec3> normals = SmoothNormals(mesh);
        glBegin(GL_TRIANGLES);
        size_t n = 0;
        for (const auto& t : mesh.Triangles) {
            const float e = float(t.Shade) / 255.0f;
            glColor4f(1, e, e, 1);
            for (const TVec3& v : t.Corners) {
                const TVec3& normal = normals[n++];
                glNormal3f(normal.X, normal.Y, normal.Z);
                glVertex3f(v.X, v.Y, v.Z);
            }
        }
        glEnd();
    }
    glPopMatrix();
    glFinish();
    PaintValueScale();
}

void TZor3DMap::PaintValueScale()
{
    // The value scale: the height colours from the least to the greatest value.
    for (GLenum cap : {GL_DEPTH_TEST, GL_LIGHTING, GL_COLOR_MATERIAL, GL_POLYGON_OFFSET_FILL, GL_LINE_SMOOTH, GL_BLEND})
        glDisable(cap);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm(font());
    const int barWidth = 14;
    const int barHeight = std::min(160, height() - 2 * fm.height() - 16);
    if (barHeight < 40)
        return;
    const QString top = QString::number(greatest);
    const QString bottom = QString::number(least);
    const QRect bar(8, 8 + fm.height() / 2, barWidth, barHeight);
    QLinearGradient ramp(bar.topLeft(), bar.bottomLeft());
    ramp.setColorAt(0, QColor(255, 128, 128));
    ramp.setColorAt(1, QColor(255, 255, 255));
    painter.fillRect(bar, ramp);
    painter.setPen(QColor(90, 90, 90));
    painter.drawRect(bar);
    // The numbers are drawn on an image first: glyphs drawn straight onto
    // the OpenGL view would leave a glyph cache in the shared font engine
    // that outlives the OpenGL context.
    const int textWidth = std::max(fm.horizontalAdvance(top), fm.horizontalAdvance(bottom)) + 2;
    const int topBaseline = bar.top() + fm.ascent() / 2;
    const int span = bar.bottom() - bar.top();
    QImage numbers(textWidth, fm.ascent() + span + fm.descent() + 1, QImage::Format_ARGB32_Premultiplied);
    numbers.fill(Qt::transparent);
    {
        QPainter text(&numbers);
        text.setFont(font());
        text.setPen(Qt::black);
        text.drawText(0, fm.ascent(), top);
        text.drawText(0, fm.ascent() + span, bottom);
    }
    painter.drawImage(bar.right() + 5, topBaseline - fm.ascent(), numbers);
}

void TZor3DMap::resizeEvent(QResizeEvent* event)
{
    QOpenGLWidget::resizeEvent(event);
    PlacePanel();
}

void TZor3DMap::PlacePanel()
{
    panel->move(width() - panel->width(), height() - panel->height());
}

void TZor3DMap::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        KeyDown(event->key(), event->modifiers());
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        KeyPress(QChar(13));
        return;
    default:
        break;
    }
    const QString text = event->text();
    const bool character = text.size() == 1 && !(event->modifiers() & Qt::ControlModifier);
    if (character && NavigationKeys().contains(text[0])) {
        KeyPress(text[0]);
        return;
    }
    // Keys the view does not use: the host's events, then the parent.
    bool dropped = false;
    if (OnKeyDown) {
        int key = event->key();
        OnKeyDown(this, key, event->modifiers());
        dropped = key == 0;
    }
    if (!dropped && character && OnKeyPress) {
        QChar typed = text[0];
        OnKeyPress(this, typed);
        dropped = typed.isNull();
    }
    if (!dropped)
        QOpenGLWidget::keyPressEvent(event);
}

void TZor3DMap::KeyPress(QChar key)
{
    if (key == QChar(13)) {
        TogglePanel();
    } else {
        for (int i = 0; i < nkCount; ++i)
            if (keys[i] == key) {
                const auto k = TNavigationKey(i);
                Navigate(view, resetView, k);
                if (k == nkRotateRight || k == nkRotateLeft || k == nkReset)
                    rotated = IsTurned(view);
                break;
            }
    }
    update();
}

TCellAccess TZor3DMap::Cells() const
{
    TZorMatrix* matrix = Data();
    return {[matrix](int row, int col, double& value) { return matrix->GetUserValueAt(&value, row, col); },
            [matrix](int row, int col, double value) { return matrix->SetUserValueAt(value, row, col); }};
}

void TZor3DMap::KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (!Data())
        return;
    if (modifiers & Qt::ControlModifier) {
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            EditStep(key == Qt::Key_Up);
        return;
    }
    const TArrowKey arrow = key == Qt::Key_Left ? akLeft : key == Qt::Key_Up ? akUp : key == Qt::Key_Right ? akRight : akDown;
    MoveSelection(selection, arrow, modifiers & Qt::ShiftModifier, rotated, cols, rows);
    RefreshSelectedFlags();
    update();
}

void TZor3DMap::EditStep(bool up)
{
    const TCellAccess cells = Cells();
    if (!selection.IsSingle() || editMode == emSingle) {
        StepSelectedCells(cells, selection, up ? 1 : -1);
        return;
    }
    const int row = selection.RowStart - 1;
    const int col = selection.ColStart - 1;
    if (editMode == emMultiple) {
        up ? SmoothRise(cells, row, col) : SmoothLower(cells, row, col);
        return;
    }
    const TCustumEditEvent& handler = up ? OnCustumRise : OnCustumUnrise;
    if (handler)
        handler(this, Data(), QRect(QPoint(selection.ColStart, selection.RowStart),
                                    QPoint(selection.ColEnd, selection.RowEnd)));
}

void TZor3DMap::TogglePanel()
{
    if (!EnableModPanel)
        return;
    if (panel->isVisible()) {
        panel->hide();
        return;
    }
    PlacePanel();
    panel->show();
    panel->raise();
    panelEdit->setFocus(Qt::OtherFocusReason);
}

void TZor3DMap::SetPanelMode(int mode)
{
    if (mode >= 0 && mode < 3)
        modeButtons[mode]->setChecked(true);
}

void TZor3DMap::ApplyPanel()
{
    TZorMatrix* matrix = Data();
    if (!matrix)
        return;
    // The typed value (committed or not), rounded as GetIntValue rounds.
    const int v = TruncToInt(panelEdit->GetValue() + 0.5);
    for (int row = selection.RowStart; row <= selection.RowEnd; ++row)
        for (int col = selection.ColStart; col <= selection.ColEnd; ++col) {
            if (modeButtons[0]->isChecked()) {
                matrix->SetUserValueAt(v, row - 1, col - 1);
                continue;
            }
            double current = 0;
            if (!matrix->GetUserValueAt(&current, row - 1, col - 1))
                continue;
            const double next = modeButtons[1]->isChecked() ? current + v : current + v * current * 0.01;
            matrix->SetUserValueAt(next, row - 1, col - 1);
        }
    ClosePanel();
}

void TZor3DMap::ClosePanel()
{
    panel->hide();
    setFocus(Qt::OtherFocusReason);
}
