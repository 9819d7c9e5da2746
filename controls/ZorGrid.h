#pragma once
// TZorGrid: the calibration-map grid. It shows one ECU table as a grid of
// values with a header row of column references and a header column of row
// references, marks the live operating point, colours its cells, and edits
// the table through a modify dialog with undo, copy and paste.
#include "controls/ControlTypes.h"
#include "controls/DrawGrid.h"
#include "controls/FocusChain.h"
#include "controls/Hsv.h"
#include "controls/ZorGridRules.h"
#include "controls/ModificaMappa.h"
#include "ecu/SerialData.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include <memory>

class QLineEdit;
class TResizer;
class TZorGrid;
class TZorMatrix;
class TZorPacketData;
class TZorVector;

enum TGridRefType { rtNone, rtData, rtStrings };
enum TRefSortType { stNone, stAscent, stDescent };
enum ModifyMode { mmAbsolute, mmLinear, mmPercent };

// One axis of a grid: its header row ("Columns") or header column ("Rows").
class TGridReference : public QObject, public MessageTarget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TGridReference)

public:
    TGridReference(TZorGrid* grid, const QString& name);
    ~TGridReference() override;

    QStringList Descriptions() const { return descriptions; }
    void SetDescriptions(const QStringList& lines);
    QString DataFormat() const { return dataFormat; }
    void SetDataFormat(const QString& format);
    TGridRefType Type() const { return type; }
    void SetType(TGridRefType t);
    TZorVector* Data() const;
    void SetData(TZorVector* vector);
    bool Visible() const { return visible; }
    void SetVisible(bool on);
    QStringList MsgStrings() const { return msgStrings; }
    void SetMsgStrings(const QStringList& lines) { msgStrings = lines; }
    TRefSortType SortType = stNone;
    TAlignment Alignment() const { return alignment; }
    void SetAlignment(TAlignment a);

    // The header text of data index i.
    QString Text(int index) const;
    // The breakpoints as held (0 for an unreadable one).
    std::vector<double> Values() const;

    // A change of the breakpoints repaints the headers.
    LRESULT HandleMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;

private:
    TZorGrid* grid;
    QStringList descriptions;
    QString dataFormat;
    TGridRefType type = rtData;
    TSerialDataLink data;
    bool visible = true;
    QStringList msgStrings;
    TAlignment alignment;
};

// The live operating-point marker ("Point").
class TGridWorkingPoint : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TGridWorkingPoint)

public:
    explicit TGridWorkingPoint(TZorGrid* grid);
    ~TGridWorkingPoint() override;

    TColor Color() const { return color; }
    TColor ActiveRefColor() const { return activeRefColor; }
    // Index 1 sets Color, any other ActiveRefColor.
    void SetColorProperty(int index, TColor value);
    int Dimension() const { return dimension; }
    void SetDimension(int radius);
    bool Visible() const { return visible; }
    void SetVisible(bool on);
    bool ShowActiveRef() const { return showActiveRef; }
    void SetShowActiveRef(bool on);
    bool CustomDrawing() const { return customDrawing; }
    void SetCustomDrawing(bool on);
    const QPixmap& Glyph() const { return glyph; }
    void SetGlyph(const QPixmap& picture);
    TZorPacketData* HorizontalPosition() const;
    void SetHorizontalPosition(TZorPacketData* variable);
    TZorPacketData* VerticalPosition() const;
    void SetVerticalPosition(TZorPacketData* variable);
    bool Enabled() const { return enabled; }
    void SetEnabled(bool on);

private:
    void Repaint();

    TZorGrid* grid;
    TColor color = 0x0000FF;
    TColor activeRefColor = 0x00FFFF;
    int dimension = 10;
    bool visible = false;
    bool showActiveRef = false;
    bool customDrawing = false;
    QPixmap glyph;
    TSerialDataLink horizontal;
    TSerialDataLink vertical;
    bool enabled = false;
};

class TZorGrid : public TCustomDrawGrid, public MessageTarget, public TFocusLinked {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TZorGrid)

public:
    explicit TZorGrid(QWidget* parent);
    ~TZorGrid() override;

    // --- Binding ---
    TZorMatrix* Data() const;
    void SetData(TZorMatrix* matrix);
    void UpdateDimensions();
    TGridReference* ColReferences() const { return colReferences; }
    TGridReference* RowReferences() const { return rowReferences; }
    TGridWorkingPoint* WorkingPoint() const { return workingPoint; }
    TResizer* Resizer() const { return resizer; }

    // --- Drawing ---
    TGridStyle GridStyle() const { return gridStyle; }
    void SetGridStyle(TGridStyle style);
    TAlignment Alignment() const { return alignment; }
    void SetAlignment(TAlignment a);
    QString DataFormat() const { return dataFormat; }
    void SetDataFormat(const QString& format);
    QString ReferenceText;
    QPixmap GridCellImage;
    QPixmap GridSelCellImage;
    QPixmap GridFixedCellImage;
    TColor ColoreSfondoTextSelCel = 0xCCDAFA;
    TColor ColoreSfondoTextFixCel = 0x261FE1;
    TColor ColoreTextFixCel = 0xFFFFFF;
    bool AlphaBlend() const { return alphaBlend; }
    void SetAlphaBlend(bool on);
    int AlphaValue() const { return alphaValue; }
    void SetAlphaValue(int value);  // outside 0..255 stores 255
    TSkinColor SkinColor = scRed;
    bool YellowHighLight = false;
    TColor FontColor = 0x000000;
    static QString ValueToText(const QString& format, double value);
    // The colour of a cell kind for a value in the current style.
    TColor CellColor(TCellKind kind, double value) const;

    // --- Sizing ---
    bool AutoSize() const { return autoSize; }
    void SetAutoSize(bool on);
    int FixedColWidth() const { return fixedColWidth; }
    void SetFixedColWidth(int width);
    int FixedRowHeight() const { return fixedRowHeight; }
    void SetFixedRowHeight(int height);
    virtual void FitColumnWidths();
    virtual void FitRowHeights();

    // --- Focus chain ---
    bool ArrowMoveFocus = true;
    void FocusNextControl();
    void FocusPrevControl();

    // --- Editing ---
    // Lines name=value: the modify dialog's captions and "PasteError", the
    // message for clipboard text that is no table of numbers.
    QStringList MsgStrings() const { return msgStrings; }
    void SetMsgStrings(const QStringList& lines);
    void ApplyMsgStrings();
    ModifyMode DefaultModModeSingle = mmAbsolute;
    ModifyMode DefaultModModeMult = mmLinear;
    void ShowModifyDialog();
    void ApplyValueToSelection(double value, ModifyMode mode);
    void Undo();
    bool CanUndo() const { return undo.CanUndo(); }
    int UndoCount() const { return undo.Count(); }
    void ClearUndo() { undo.Clear(); }
    void SelectWholeRows() { ExtendSelection(1); }
    void SelectWholeColumns() { ExtendSelection(2); }
    void GrowSelection() { ExtendSelection(0); }
    void ExtendSelection(int mode);
    void CopyToClipboard();
    void PasteFromClipboard();
    TFormModMappa* ModifyDialog() const { return modifyDialog; }
    // The in-place editor of the current cell (with goEditing only); it takes
    // typed numbers only.
    void ShowEditor();
    QLineEdit* InplaceEditor() const { return inplaceEditor; }

    // --- References and working point ---
    void ShowReferencesDialog(TGridReference* reference);
    void PlaceWorkingPoint();
    // The marker centre on screen, at the current scroll.
    QPoint MarkerCentre() const { return markerCentre - ScrollOffset(); }
    int ActiveColumn() const { return activeCol; }
    int ActiveRow() const { return activeRow; }
    // The marker centre at the first data cell's top-left corner.
    void Loaded();

    LRESULT HandleMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;

protected:
    void DrawCell(QPainter& painter, int col, int row, const QRect& rect, const TGridDrawState& state) override;
    void PaintOverCells(QPainter& painter) override;
    void SizeChanged(int oldColCount, int oldRowCount) override;
    void ColWidthsChanged() override;
    void RowHeightsChanged() override;
    void DoubleClickCell(int col, int row) override;
    void TopLeftChanged() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TGridReference;
    friend class TGridWorkingPoint;

    void WMSerialDataChanged(TZorSerialData* sender);
    void WMSerialDataDimension(int cols, int rows);
    void WMResizerStart();
    void WMResizerStop();
    void Resize();
    bool HeldValue(int row, int col, double& out) const;
    bool CurrentValue(int row, int col, double& out) const;
    void ScanRange();
    void DrawTextCell(QPainter& painter, int col, int row, const QRect& rect, const TGridDrawState& state);
    void DrawImageCell(QPainter& painter, int col, int row, const QRect& rect, const TGridDrawState& state);
    void DrawCellText(QPainter& painter, const QRect& rect, const QString& text, TAlignment a);
    // A cell picture made see-through, once per picture.
    const QPixmap& TransparentCopy(const QPixmap& picture);
    QString HeaderText(int col, int row) const;
    bool IsActiveHeader(int col, int row) const;
    QRect MarkerRect() const;
    void DrawMarker(QPainter& painter);
    TUndoGroup UndoGroupFor(const TGridRect& rect, int left, int top, int right, int bottom) const;
    void WriteCell(int row, int col, double value);
    void EditorDone();

    TSerialDataLink data;
    TGridReference* colReferences;
    TGridReference* rowReferences;
    TGridWorkingPoint* workingPoint;
    TResizer* resizer;

    TGridStyle gridStyle = gsNone;
    TAlignment alignment;
    QString dataFormat;
    bool alphaBlend = false;
    int alphaValue = 255;
    QHash<qint64, QPixmap> transparentCopies;
    bool autoSize = true;
    int fixedColWidth = 0;
    int fixedRowHeight = 0;
    bool fitting = false;
    std::vector<double> colFractions;
    std::vector<double> rowFractions;

    // The range of the relative styles, scanned once per paint.
    double rangeMin = 0;
    double rangeMax = 0;

    // Unscrolled: the scroll offset is taken off when it is shown.
    QPoint markerCentre;
    int activeCol = 0;
    int activeRow = 0;
    double inputX = 0;
    double inputY = 0;
    double lastX = 0;
    double lastY = 0;
    bool placedOnce = false;
    int unchanged = 0;
    bool loaded = false;

    QStringList msgStrings;
    TUndoHistory undo;
    QPointer<TFormModMappa> modifyDialog;
    QLineEdit* inplaceEditor = nullptr;
    QPoint editedCell;
    // A cell being written: its change message repaints only that cell.
    bool writingCell = false;
};
