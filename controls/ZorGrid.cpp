#include "controls/ZorGrid.h"

#include "controls/HeldValues.h"
#include "controls/ModificaMappa.h"
#include "controls/Resizer.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorPacketData.h"
#include "ecu/ZorVector.h"
#include "platform/Numbers.h"

#include <QPaintEvent>
#include <QPainter>

#include <cfloat>
#include <climits>

TZorGrid::TZorGrid(QWidget* parent)
    : TCustomDrawGrid(parent),
      data(this),
      colReferences(new TGridReference(this, QStringLiteral("Columns"))),
      rowReferences(new TGridReference(this, QStringLiteral("Rows"))),
      workingPoint(new TGridWorkingPoint(this)),
      resizer(new TResizer(this)),
      alignment(taCenter),
      msgStrings({QStringLiteral("Caption=Modifica valori mappa"), QStringLiteral("ButtonOk=&OK"),
                  QStringLiteral("ButtonCancel=&Annulla"), QString::fromUtf8("GroupMode=Modalità"),
                  QStringLiteral("Mode1=A&ssoluta"), QStringLiteral("Mode2=&Relativa"),
                  QStringLiteral("Mode3=&Percentuale"),
                  QStringLiteral("PasteError=Gli appunti non contengono una tabella di numeri separati da tabulazioni.")})
{
    resizer->SetResizingMode(resizer->ResizingMode() | raVertical | raCorner);
    SetScrollBars(ssNone);
    SetOptions(Options() | goDrawFocusSelected);
}

TZorGrid::~TZorGrid()
{
    // The working point and the references unsubscribe with their links.
    delete workingPoint;
    workingPoint = nullptr;
}

TZorMatrix* TZorGrid::Data() const
{
    return static_cast<TZorMatrix*>(data.Data());
}

void TZorGrid::SetData(TZorMatrix* matrix)
{
    data.SetData(matrix);
    UpdateDimensions();
    update();
}

void TZorGrid::UpdateDimensions()
{
    const int fixedCols = rowReferences->Visible() ? 1 : 0;
    const int fixedRows = colReferences->Visible() ? 1 : 0;
    if (TZorMatrix* matrix = Data()) {
        SetColCount(matrix->ColCount() + fixedCols);
        SetRowCount(matrix->RowCount() + fixedRows);
    }
    SetFixedCols(fixedCols);
    SetFixedRows(fixedRows);
    update();
}

LRESULT TZorGrid::HandleMessage(unsigned message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SERIALDATA_CHANGED:
        WMSerialDataChanged(reinterpret_cast<TZorSerialData*>(wParam));
        break;
    case WM_SERIALDATA_DIMENSION:
        WMSerialDataDimension(int(wParam), int(lParam));
        break;
    case WM_RESIZER_STOP:
        WMResizerStop();
        break;
    case WM_RESIZER_START:
        WMResizerStart();
        break;
    default:
        break;
    }
    return 0;
}

void TZorGrid::WMSerialDataChanged(TZorSerialData* sender)
{
    if (sender && sender == data.Data() && !writingCell)
        update();
    if (workingPoint->Enabled() && (workingPoint->Visible() || workingPoint->ShowActiveRef())) {
        if (TZorPacketData* h = workingPoint->HorizontalPosition())
            inputX = h->GetValue();
        if (TZorPacketData* v = workingPoint->VerticalPosition())
            inputY = v->GetValue();
        PlaceWorkingPoint();
    }
}

void TZorGrid::WMSerialDataDimension(int cols, int rows)
{
    cols = std::max(cols, 1);
    rows = std::max(rows, 1);
    const int fixedCols = rowReferences->Visible() ? 1 : 0;
    const int fixedRows = colReferences->Visible() ? 1 : 0;
    SetColCount(cols + fixedCols);
    SetRowCount(rows + fixedRows);
    SetFixedCols(fixedCols);
    SetFixedRows(fixedRows);
    if (TZorVector* v = colReferences->Data(); v && v->ArrayDimension() != cols)
        v->SetArrayDimension(cols);
    if (TZorVector* v = rowReferences->Data(); v && v->ArrayDimension() != rows)
        v->SetArrayDimension(rows);
    update();
}

void TZorGrid::Loaded()
{
    loaded = true;
    const QRect first = CellRect(FixedCols(), FixedRows());
    markerCentre = first.topLeft() + ScrollOffset();
}

void TZorGrid::showEvent(QShowEvent* event)
{
    TCustomDrawGrid::showEvent(event);
    if (!loaded)
        Loaded();
}

QString TZorGrid::ValueToText(const QString& format, double value)
{
    return format.isEmpty() ? FloatToStr(value) : FormatFloat(format, value);
}

void TZorGrid::SetGridStyle(TGridStyle style)
{
    gridStyle = style;
    const bool pictures = style == gsImage || style == gsSkin;
    SetBorderStyle(pictures ? bsNone : bsSingle);
    setAttribute(Qt::WA_OpaquePaintEvent, !(style == gsImage && alphaBlend));
    if (pictures && GridCellImage.width() > 0 && GridCellImage.height() > 0) {
        SetDefaultColWidth(GridCellImage.width());
        SetDefaultRowHeight(GridCellImage.height());
        SetClientWidth((DefaultColWidth() + GridLineWidth() + 1) * ColCount());
        SetClientHeight((DefaultRowHeight() + GridLineWidth() + 1) * RowCount());
    }
    SetGridLineWidth(1);
    update();
}

void TZorGrid::SetAlignment(TAlignment a)
{
    alignment = a;
    update();
}

void TZorGrid::SetDataFormat(const QString& format)
{
    dataFormat = format;
    update();
}

void TZorGrid::SetAlphaBlend(bool on)
{
    alphaBlend = on;
    setAttribute(Qt::WA_OpaquePaintEvent, !(gridStyle == gsImage && alphaBlend));
    repaint();
}

void TZorGrid::SetAlphaValue(int value)
{
    alphaValue = value >= 0 && value <= 255 ? value : 255;
    repaint();
}

bool TZorGrid::HeldValue(int row, int col, double& out) const
{
    return HeldUserValueAt(Data(), row, col, out);
}

bool TZorGrid::CurrentValue(int row, int col, double& out) const
{
    TZorMatrix* matrix = Data();
    return matrix && matrix->GetUserValueAt(&out, row, col);
}

void TZorGrid::ScanRange()
{
    TZorMatrix* matrix = Data();
    if (gridStyle == gsSkin) {
        rangeMin = 255.0;
        rangeMax = 0.0;
    } else if (gridStyle == gsTermographyRelative && matrix) {
        rangeMin = 2147483647.0;
        rangeMax = -2147483647.0;
    } else {
        return;
    }
    if (!matrix)
        return;
    for (int r = 0; r < matrix->RowCount(); ++r)
        for (int c = 0; c < matrix->ColCount(); ++c) {
            double v = 0;
            HeldValue(r, c, v);
            rangeMin = std::min(rangeMin, v);
            rangeMax = std::max(rangeMax, v);
        }
}

TColor TZorGrid::CellColor(TCellKind kind, double value) const
{
    TZorMatrix* matrix = Data();
    switch (gridStyle) {
    case gsThermography:
    case gsTermographyRelative: {
        double minimum = 0;
        double maximum = 255;
        if (matrix && gridStyle == gsThermography) {
            minimum = matrix->ValueMin();
            maximum = matrix->ValueMax();
        } else if (matrix) {
            minimum = rangeMin;
            maximum = rangeMax;
        }
        const double v = matrix ? value - minimum : value;
        const double divisor = maximum != minimum ? maximum - minimum : (matrix ? double(matrix->DataMask()) : 0.0);
        return ThermographyColor(v, divisor, kind == ckSelected);
    }
    case gsSkin:
        return SkinCellColor(kind, SkinColor, value, rangeMin, rangeMax);
    case gsNone:
    case gsImage:
        break;
    }
    return 0xFFFFFF;
}

void TZorGrid::paintEvent(QPaintEvent* event)
{
    ScanRange();
    TCustomDrawGrid::paintEvent(event);
}

bool TZorGrid::IsActiveHeader(int col, int row) const
{
    return workingPoint->ShowActiveRef()
           && ((col < FixedCols() && row >= FixedRows() && row - FixedRows() == activeRow)
               || (row < FixedRows() && col >= FixedCols() && col - FixedCols() == activeCol));
}

QString TZorGrid::HeaderText(int col, int row) const
{
    if (row < FixedRows() && col < FixedCols())
        return ReferenceText;
    if (col < FixedCols())
        return rowReferences->Text(row - FixedRows());
    if (row < FixedRows())
        return colReferences->Text(col - FixedCols());
    return {};
}

void TZorGrid::DrawCellText(QPainter& painter, const QRect& rect, const QString& text, TAlignment a)
{
    const QFontMetrics metrics(painter.font());
    const int textWidth = metrics.horizontalAdvance(text);
    const int y = rect.top() + (rect.height() - metrics.height()) / 2;
    int x = rect.left() + (rect.width() - textWidth) / 2;
    if (a == taLeftJustify)
        x = rect.left() + 2;
    else if (a == taRightJustify)
        x = rect.left() + rect.width() - textWidth - 2;
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
}

void TZorGrid::DrawCell(QPainter& painter, int col, int row, const QRect& rect, const TGridDrawState& state)
{
    TCustomDrawGrid::DrawCell(painter, col, row, rect, state);
    if (!DefaultDrawing)
        return;
    if (gridStyle == gsImage)
        DrawImageCell(painter, col, row, rect, state);
    else
        DrawTextCell(painter, col, row, rect, state);
}

void TZorGrid::DrawTextCell(QPainter& painter, int col, int row, const QRect& rect, const TGridDrawState& state)
{
    const bool fixed = col < FixedCols() || row < FixedRows();
    if (fixed && gridStyle == gsSkin) {
        painter.fillRect(rect, WinColor(CellColor(ckFixed, 0)));
        painter.setPen(WinColor(ColoreTextFixCel));
    } else if (gridStyle == gsSkin) {
        painter.setPen(Qt::black);
    }
    if (fixed) {
        if (IsActiveHeader(col, row))
            painter.fillRect(rect, WinColor(workingPoint->ActiveRefColor()));
        const TAlignment a = col < FixedCols() && row >= FixedRows() ? rowReferences->Alignment()
                             : row < FixedRows() && col >= FixedCols() ? colReferences->Alignment()
                                                                       : alignment;
        DrawCellText(painter, rect, HeaderText(col, row), a);
        return;
    }
    double value = 0;
    HeldValue(row - FixedRows(), col - FixedCols(), value);
    const QString text = ValueToText(dataFormat, value);
    switch (gridStyle) {
    case gsThermography:
    case gsTermographyRelative:
        painter.fillRect(rect, WinColor(CellColor(state.Selected ? ckSelected : ckNormal, value)));
        painter.setPen(WinColor(FontColor));
        break;
    case gsSkin:
        if (!state.Selected)
            painter.fillRect(rect, WinColor(CellColor(ckNormal, value)));
        else if (YellowHighLight)
            painter.fillRect(rect, WinColor(CellColor(ckSelected, value)));
        if (!state.Selected || YellowHighLight)
            painter.setPen(WinColor(FontColor));
        break;
    case gsNone:
        if (state.Selected && !hasFocus()) {
            painter.fillRect(rect, Color());
            painter.setPen(WinColor(FontColor));
        }
        break;
    case gsImage:
        break;
    }
    DrawCellText(painter, rect, text, alignment);
}

void TZorGrid::DrawImageCell(QPainter& painter, int col, int row, const QRect& rect, const TGridDrawState& state)
{
    const bool fixed = col < FixedCols() || row < FixedRows();
    const QPixmap* picture = &GridCellImage;
    QColor brush = Qt::white;
    QColor textColor = Qt::black;
    QString text;
    if (fixed) {
        picture = &GridFixedCellImage;
        brush = WinColor(ColoreSfondoTextFixCel);
        textColor = WinColor(ColoreTextFixCel);
        text = HeaderText(col, row);
    } else {
        if (state.Selected || state.Focused) {
            const bool useSelected = hasFocus() || !state.Selected;
            if (useSelected) {
                picture = &GridSelCellImage;
                brush = WinColor(ColoreSfondoTextSelCel);
            }
        }
        double value = 0;
        HeldValue(row - FixedRows(), col - FixedCols(), value);
        text = ValueToText(dataFormat, value);
    }
    if (alphaBlend) {
        if (IsActiveHeader(col, row))
            painter.fillRect(rect, WinColor(workingPoint->ActiveRefColor()));
        painter.save();
        painter.setOpacity(alphaValue / 255.0);
        painter.drawPixmap(rect, TransparentCopy(*picture));
        painter.restore();
    } else {
        painter.fillRect(rect, Color());
        painter.drawPixmap(rect, *picture);
    }
    const QFontMetrics metrics(painter.font());
    const QRect textRect(rect.center().x() - metrics.horizontalAdvance(text) / 2,
                         rect.top() + (rect.height() - metrics.height()) / 2, metrics.horizontalAdvance(text),
                         metrics.height());
    if (!alphaBlend && !text.isEmpty())
        painter.fillRect(textRect, brush);
    painter.setPen(textColor);
    painter.drawText(QPoint(textRect.left(), textRect.top() + metrics.ascent()), text);
}

const QPixmap& TZorGrid::TransparentCopy(const QPixmap& picture)
{
    auto it = transparentCopies.constFind(picture.cacheKey());
    if (it == transparentCopies.cend()) {
        // Copies of pictures no longer set go once the three cell pictures are exceeded.
        if (transparentCopies.size() >= 3)
            transparentCopies.clear();
        it = transparentCopies.insert(picture.cacheKey(), TransparentPicture(picture));
    }
    return *it;
}

// --- Sizing ---

void TZorGrid::SetAutoSize(bool on)
{
    autoSize = on;
    if (on) {
        SetScrollBars(ssNone);
        FitColumnWidths();
        FitRowHeights();
    }
}

void TZorGrid::SetFixedColWidth(int width)
{
    fixedColWidth = width;
    FitColumnWidths();
}

void TZorGrid::SetFixedRowHeight(int height)
{
    fixedRowHeight = height;
    FitRowHeights();
}

void TZorGrid::FitColumnWidths()
{
    if (!autoSize || fitting)
        return;
    fitting = true;
    const TFitResult fit = gridStyle == gsImage
                               ? FitPictureSizes(ColCount(), GridLineWidth(), ClientWidth(),
                                                 colFractions.empty() ? nullptr : &colFractions)
                               : FitSizes(ColCount(), GridLineWidth(), ClientWidth(), fixedColWidth, 9);
    if (fit.NewClient >= 0)
        SetClientWidth(fit.NewClient);
    for (int i = 0; i < int(fit.Sizes.size()); ++i)
        SetColWidths(i, fit.Sizes[i]);
    fitting = false;
}

void TZorGrid::FitRowHeights()
{
    if (!autoSize || fitting)
        return;
    fitting = true;
    const TFitResult fit = gridStyle == gsImage
                               ? FitPictureSizes(RowCount(), GridLineWidth(), ClientHeight(),
                                                 rowFractions.empty() ? nullptr : &rowFractions)
                               : FitSizes(RowCount(), GridLineWidth(), ClientHeight(), fixedRowHeight, 19);
    if (fit.NewClient >= 0)
        SetClientHeight(fit.NewClient);
    for (int i = 0; i < int(fit.Sizes.size()); ++i)
        SetRowHeights(i, fit.Sizes[i]);
    fitting = false;
}

void TZorGrid::SizeChanged(int oldColCount, int oldRowCount)
{
    FitColumnWidths();
    FitRowHeights();
}

void TZorGrid::ColWidthsChanged()
{
    FitColumnWidths();
}

void TZorGrid::RowHeightsChanged()
{
    FitRowHeights();
}

void TZorGrid::resizeEvent(QResizeEvent* event)
{
    TCustomDrawGrid::resizeEvent(event);
    Resize();
}

void TZorGrid::Resize()
{
    const int lw = GridLineWidth();
    if (gridStyle == gsImage) {
        if (GridCellImage.width() <= 0 || GridCellImage.height() <= 0 || ClientHeight() <= 0)
            return;
        const double aspect = double(GridCellImage.width()) / GridCellImage.height();
        if (double(ClientWidth()) / ClientHeight() > aspect) {
            SetDefaultRowHeight((ClientHeight() - lw * RowCount()) / RowCount());
            SetDefaultColWidth(int(DefaultRowHeight() * aspect));
        } else {
            SetDefaultColWidth((ClientWidth() - lw * ColCount()) / ColCount());
            SetDefaultRowHeight(int(DefaultColWidth() / aspect));
        }
        return;
    }
    if (fixedColWidth == 0)
        SetDefaultColWidth((ClientWidth() - lw * ColCount()) / ColCount());
    else
        FitColumnWidths();
    if (fixedRowHeight == 0)
        SetDefaultRowHeight((ClientHeight() - lw * RowCount()) / RowCount());
    else
        FitRowHeights();
}

void TZorGrid::WMResizerStart()
{
    colFractions.clear();
    rowFractions.clear();
    const double w = ClientWidth() - ColCount() * GridLineWidth();
    const double h = ClientHeight() - RowCount() * GridLineWidth();
    if (w <= 0 || h <= 0)
        return;
    for (int c = 0; c < ColCount(); ++c)
        colFractions.push_back(ColWidths(c) / w);
    for (int r = 0; r < RowCount(); ++r)
        rowFractions.push_back(RowHeights(r) / h);
}

void TZorGrid::WMResizerStop()
{
    colFractions.clear();
    rowFractions.clear();
}
