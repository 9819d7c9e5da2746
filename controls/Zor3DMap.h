#pragma once
// TZor3DMap: a calibration map as a lit 3-D surface (OpenGL 1.1 with GLU in
// a compatibility context): a sphere per cell at the height of its value, a
// wire grid between the cells, a coloured surface and a cone over each
// selected cell. Letter keys move the camera; the arrow keys select, Ctrl+Up
// and Ctrl+Down raise and lower, Enter opens the modify panel.
#include "controls/ControlTypes.h"
#include "controls/Hsv.h"
#include "controls/Zor3DMapEdit.h"
#include "controls/Zor3DMapScene.h"
#include "ecu/SerialData.h"

#include <QOpenGLWidget>
#include <QRect>

#include <array>
#include <functional>
#include <memory>

class QFrame;
class QRadioButton;
class TNumericEdit;
class TZorMatrix;
class TZorPacketData;
class TZorVector;

enum TSphereColor { scDynamic, scFixed };
enum TEditMode { emSingle, emMultiple, emCustom };

class TZor3DMap;
// Selection: Left the column start, Top the row start, Right the column end,
// Bottom the row end, numbered from 1.
using TCustumEditEvent = std::function<void(TZor3DMap* sender, TZorMatrix* matrix, const QRect& selection)>;

class TZor3DMap : public QOpenGLWidget, public MessageTarget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TZor3DMap)

public:
    explicit TZor3DMap(QWidget* parent);
    ~TZor3DMap() override;

    TZorMatrix* Data() const;
    void SetData(TZorMatrix* matrix);
    TZorVector* RowRef() const;
    void SetRowRef(TZorVector* vector);
    TZorVector* ColRef() const;
    void SetColRef(TZorVector* vector);
    // Subscriptions only: nothing is drawn from them.
    TZorPacketData* HorizontalPosition() const;
    void SetHorizontalPosition(TZorPacketData* variable);
    TZorPacketData* VerticalPosition() const;
    void SetVerticalPosition(TZorPacketData* variable);

    TColor BackGroundColor() const { return backGroundColor; }
    void SetBackGroundColor(TColor color);
    TSphereColor SphereColorMode() const { return sphereColorMode; }
    void SetSphereColorMode(TSphereColor mode);
    TEditMode EditMode() const { return editMode; }
    void SetEditMode(TEditMode mode) { editMode = mode; }
    double SphereRadius() const { return sphereRadius; }
    void SetSphereRadius(double radius);  // clamped to 0.05..0.25
    bool EnableDrawSphere() const { return drawSphere; }
    void SetEnableDrawSphere(bool on);
    bool EnableDrawLine() const { return drawLine; }
    void SetEnableDrawLine(bool on);
    bool EnableDrawTriangles() const { return drawTriangles; }
    void SetEnableDrawTriangles(bool on);
    bool EnableModPanel = true;
    bool DefaultDistance() const { return defaultDistance; }
    void SetDefaultDistance(bool on);
    TColor SphereColor() const { return sphereColor; }
    void SetSphereColor(TColor color);

    // Nine characters: rotate right, rotate left, forward, backward, up,
    // down, tilt up, tilt down, reset. Ignored unless exactly nine.
    void SetNavigationKeys(const QString& keys);
    QString NavigationKeys() const;

    TCustumEditEvent OnCustumRise;
    TCustumEditEvent OnCustumUnrise;
    // Only keys the view does not use reach these; a key neither handler
    // drops goes on to the parent.
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;

    // Renders the scene again.
    void Redraw();

    // State, for the page and for tests.
    bool Ready() const { return ready; }
    const T3DViewState& View() const { return view; }
    bool Rotated() const { return rotated; }
    TMapSelection Selection() const { return selection; }
    const std::vector<TMapPoint>& Points() const { return points; }
    int Greatest() const { return greatest; }
    int Least() const { return least; }
    QFrame* ModifyPanel() const { return panel; }
    TNumericEdit* PanelEdit() const { return panelEdit; }
    // 0 Assoluta, 1 Relativa, 2 Percentuale.
    void SetPanelMode(int mode);
    void ApplyPanel();
    void ClosePanel();

    LRESULT HandleMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void WMSerialDataChanged(TZorSerialData* sender);
    void RebuildPoints();
    void RefreshSelectedFlags();
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void KeyPress(QChar key);
    void EditStep(bool up);
    void TogglePanel();
    void PlacePanel();
    TCellAccess Cells() const;
    void SetupScene();
    // The colour ramp of the values beside the map, over the rendered scene.
    void PaintValueScale();

    TSerialDataLink data;
    TSerialDataLink rowRef;
    TSerialDataLink colRef;
    TSerialDataLink horizontal;
    TSerialDataLink vertical;

    TColor backGroundColor = 0xC0C0C0;
    TSphereColor sphereColorMode = scFixed;
    TEditMode editMode = emSingle;
    double sphereRadius = 0.15;
    bool drawSphere = true;
    bool drawLine = true;
    bool drawTriangles = true;
    bool defaultDistance = false;
    TColor sphereColor = 0;

    bool ready = false;
    int cols = 0;
    int rows = 0;
    std::vector<TMapPoint> points;
    bool hasPoints = false;
    int greatest = 0;
    int least = 0;
    T3DViewState view;
    T3DViewState resetView;
    std::array<QChar, nkCount> keys;
    bool rotated = false;
    TMapSelection selection;

    QFrame* panel = nullptr;
    QRadioButton* modeButtons[3] = {};
    TNumericEdit* panelEdit = nullptr;
};
