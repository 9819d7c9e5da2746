// Axis references, the operating-point marker and the references dialog of the map grid.
#include "controls/HeldValues.h"
#include "controls/RiferimentiMappa.h"
#include "controls/ZorGrid.h"
#include "ecu/ZorPacketData.h"
#include "ecu/ZorVector.h"
#include "platform/Numbers.h"

#include "controls/NumericEdit.h"

#include <QLabel>
#include <QPushButton>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

// --- TGridReference ---

TGridReference::TGridReference(TZorGrid* owner, const QString& name)
    : QObject(owner),
      grid(owner),
      data(this),
      msgStrings({QStringLiteral("Caption=Modifica riferimenti"), QStringLiteral("ButtonOk=&OK"),
                  QStringLiteral("ButtonCancel=&Annulla"), QStringLiteral("RefLabel=Riferimento"),
                  QStringLiteral("RefTitle=Riferimenti"),
                  QStringLiteral("SortError=I riferimenti devono essere ordinati!")}),
      alignment(taCenter)
{
    // The reference is a QObject child of the grid and is deleted with it. Its data link is built
    // on the reference itself, so changes of the breakpoints arrive in its own HandleMessage and
    // not in the grid's.
    setObjectName(name);
}

TGridReference::~TGridReference() = default;

void TGridReference::SetDescriptions(const QStringList& lines)
{
    descriptions = lines;
    grid->update();
}

void TGridReference::SetDataFormat(const QString& format)
{
    dataFormat = format;
    grid->update();
}

void TGridReference::SetType(TGridRefType t)
{
    type = t;
    grid->update();
}

TZorVector* TGridReference::Data() const
{
    // The cast is unchecked; it holds because SetData, the one place that fills the link, accepts
    // only a TZorVector.
    return static_cast<TZorVector*>(data.Data());
}

void TGridReference::SetData(TZorVector* vector)
{
    data.SetData(vector);
    grid->update();
}

void TGridReference::SetVisible(bool on)
{
    visible = on;
    // Goes through UpdateDimensions where the other setters only repaint, as showing or hiding a
    // header concerns the layout of the grid and not just its look.
    grid->UpdateDimensions();
}

void TGridReference::SetAlignment(TAlignment a)
{
    alignment = a;
    grid->update();
}

// The index counts data cells from 0, without the header cells. An index outside the descriptions
// gives an empty text, as does the type rtNone.
QString TGridReference::Text(int index) const
{
    switch (type) {
    case rtData: {
        double v = 0;
        TZorVector* vector = Data();
        HeldUserValueAt(vector, index, v);
        // At least the decimals of the values the unit holds: breakpoints
        // that differ never read alike.
        const QString format = vector ? PatternWithDecimals(dataFormat, StepDecimals(UserStep(vector))) : dataFormat;
        return TZorGrid::ValueToText(format, v);
    }
    case rtStrings:
        return index >= 0 && index < descriptions.size() ? descriptions[index] : QString();
    case rtNone:
        break;
    }
    return {};
}

std::vector<double> TGridReference::Values() const
{
    return HeldUserValues(Data());
}

LRESULT TGridReference::HandleMessage(unsigned message, WPARAM wParam, LPARAM)
{
    // Hidden headers, and headers showing fixed strings or nothing, do not depend on the
    // breakpoints and need no repaint.
    if (message != WM_SERIALDATA_CHANGED || !visible || type != rtData)
        return 0;
    // The header row or column shows the held breakpoints: repaint it.
    const bool columns = this == grid->ColReferences();
    // Counts all grid columns or rows, header cells included, because InvalidateCell takes grid
    // coordinates, column first: (i, 0) walks along the header row and (0, i) down the header
    // column.
    const int count = columns ? grid->ColCount() : grid->RowCount();
    for (int i = 0; i < count; ++i)
        columns ? grid->InvalidateCell(i, 0) : grid->InvalidateCell(0, i);
    return 0;
}

// --- TGridWorkingPoint ---

TGridWorkingPoint::TGridWorkingPoint(TZorGrid* owner)
    : QObject(owner), grid(owner), horizontal(owner), vertical(owner)
{
    // Both position links are built on the grid, since the marker is no message target itself; the
    // grid handles their messages.
    setObjectName(QStringLiteral("Point"));
}

TGridWorkingPoint::~TGridWorkingPoint() = default;

void TGridWorkingPoint::Repaint()
{
    grid->update();
}

void TGridWorkingPoint::SetColorProperty(int index, TColor value)
{
    (index == 1 ? color : activeRefColor) = value;
    Repaint();
}

void TGridWorkingPoint::SetDimension(int radius)
{
    dimension = radius;
    Repaint();
}

void TGridWorkingPoint::SetVisible(bool on)
{
    visible = on;
    Repaint();
}

void TGridWorkingPoint::SetShowActiveRef(bool on)
{
    showActiveRef = on;
    Repaint();
}

void TGridWorkingPoint::SetCustomDrawing(bool on)
{
    customDrawing = on;
    Repaint();
}

void TGridWorkingPoint::SetGlyph(const QPixmap& picture)
{
    // Only the transparent version is kept, so Glyph() returns that and not the picture passed in.
    glyph = TransparentPicture(picture);
    Repaint();
}

TZorPacketData* TGridWorkingPoint::HorizontalPosition() const
{
    return static_cast<TZorPacketData*>(horizontal.Data());
}

void TGridWorkingPoint::SetHorizontalPosition(TZorPacketData* variable)
{
    // No repaint is asked for here: the marker is placed from the grid's inputX and inputY, which
    // PlaceWorkingPoint reads, and not from the linked variable.
    horizontal.SetData(variable);
}

TZorPacketData* TGridWorkingPoint::VerticalPosition() const
{
    return static_cast<TZorPacketData*>(vertical.Data());
}

void TGridWorkingPoint::SetVerticalPosition(TZorPacketData* variable)
{
    vertical.SetData(variable);
}

void TGridWorkingPoint::SetEnabled(bool on)
{
    enabled = on;
    Repaint();
}

// --- Placement and drawing of the marker ---

QRect TZorGrid::MarkerRect() const
{
    // Half the width and height of the marker: the radius for the circle, half the picture for a
    // glyph. The rectangle must cover all that DrawMarker paints, or a moving marker would leave
    // traces behind.
    int hw = workingPoint->Dimension();
    int hh = hw;
    if (workingPoint->CustomDrawing()) {
        hw = workingPoint->Glyph().width() / 2;
        hh = workingPoint->Glyph().height() / 2;
    }
    // One pixel more for the pen.
    const QPoint centre = MarkerCentre();
    // QRect built from two corners includes both. A radius of 10 around (100, 50) spans 90 to 110
    // across, and 89 to 111 with the pen margin.
    return QRect(QPoint(centre.x() - hw, centre.y() - hh), QPoint(centre.x() + hw, centre.y() + hh))
        .adjusted(-1, -1, 1, 1);
}

// Finds the input values on the two axes, moves the marker centre there and invalidates just what
// changed. It paints nothing itself; DrawMarker later uses the stored centre. One bound axis is
// enough.
void TZorGrid::PlaceWorkingPoint()
{
    TGridReference* cols = colReferences;
    TGridReference* rows = rowReferences;
    if (!cols->Data() && !rows->Data())
        return;
    const double x = inputX;
    const double y = inputY;
    // Repeated inputs are skipped ten times and the eleventh call places the marker again, then
    // the count restarts. This saves work on a steady signal, yet picks up breakpoints or cell
    // sizes that changed while the input stood still.
    if (x == lastX && y == lastY) {
        if (unchanged++ < 10)
            return;
    }
    lastX = x;
    lastY = y;
    unchanged = 0;

    // The old rectangle and indices must be taken before the centre and the active cell change, as
    // they tell what has to be erased.
    const QRect oldRect = MarkerRect();
    const int oldCol = activeCol;
    const int oldRow = activeRow;
    std::optional<TAxisHit> colHit;
    std::optional<TAxisHit> rowHit;
    if (cols->Type() == rtData && cols->Data())
        colHit = LocateOnAxis(cols->Values(), x);
    if (rows->Type() == rtData && rows->Data())
        rowHit = LocateOnAxis(rows->Values(), y);
    // An axis without a hit keeps its last active index, and the marker then sits on the left or
    // top edge of that cell.
    if (colHit)
        activeCol = colHit->Index;
    if (rowHit)
        activeRow = rowHit->Index;
    const QRect cell = CellRect(activeCol + FixedCols(), activeRow + FixedRows());
    // The far edges are start plus width or height, not QRect::right() or bottom(), which are one
    // pixel less: a cell at 100 with width 40 runs to 140, not 139.
    const int left = cell.left();
    const int right = cell.left() + cell.width();
    const int top = cell.top();
    const int bottom = cell.top() + cell.height();
    // The cell rectangle is in screen coordinates, so the scroll offset is added to store the
    // centre unscrolled. A centre seen at 60 with an offset of 200 is stored as 260; after
    // scrolling to 150, MarkerCentre() gives 110.
    markerCentre = QPoint(colHit ? CentreOnAxis(*colHit, x, left, right) : left,
                          rowHit ? CentreOnAxis(*rowHit, y, top, bottom) : top)
                   + ScrollOffset();
    const QRect newRect = MarkerRect();
    // Both places are invalidated, the old one to erase the marker and the new one to draw it.
    if (newRect != oldRect) {
        update(oldRect);
        update(newRect);
    }
    // The highlighted header moves with the active index, so the header cell left behind needs a
    // repaint as much as the new one. Hidden headers are passed over.
    if (workingPoint->ShowActiveRef()) {
        if (activeRow != oldRow && rows->Visible()) {
            InvalidateCell(0, activeRow + FixedRows());
            InvalidateCell(0, oldRow + FixedRows());
        }
        if (activeCol != oldCol && cols->Visible()) {
            InvalidateCell(activeCol + FixedCols(), 0);
            InvalidateCell(oldCol + FixedCols(), 0);
        }
    }
}

void TZorGrid::PaintOverCells(QPainter& painter)
{
    DrawMarker(painter);
}

void TZorGrid::DrawMarker(QPainter& painter)
{
    // One axis with numeric breakpoints is enough to show the marker; it is left out only when
    // neither axis has them.
    if (!workingPoint->Visible() || (colReferences->Type() != rtData && rowReferences->Type() != rtData))
        return;
    // Scrolled one way, the marker stays off the fixed cells of that way, as its cell does.
    const QRect cells = ScrolledArea();
    // Starts from the whole widget, so in a direction that is not scrolled the marker may overlap
    // the headers. It needs this near the first cell, where its centre can lie on the cell's edge.
    // Right and bottom are always cut at the scrolled area.
    QRect clip = rect();
    if (LeftCol() > FixedCols())
        clip.setLeft(cells.left());
    if (TopRow() > FixedRows())
        clip.setTop(cells.top());
    clip.setBottomRight(cells.bottomRight());
    // Saved and restored so that the clip, pen and brush set here do not carry over to later
    // painting.
    painter.save();
    painter.setClipRect(clip);
    const QPoint centre = MarkerCentre();
    if (workingPoint->CustomDrawing()) {
        const QPixmap& glyph = workingPoint->Glyph();
        if (!glyph.isNull())
            painter.drawPixmap(centre.x() - glyph.width() / 2, centre.y() - glyph.height() / 2, glyph);
    } else {
        const TColor fill = gridStyle == gsSkin ? CellColor(ckMarker, 0) : workingPoint->Color();
        const int d = workingPoint->Dimension();
        painter.setPen(Qt::black);
        painter.setBrush(WinColor(fill));
        painter.drawEllipse(QRect(QPoint(centre.x() - d, centre.y() - d), QPoint(centre.x() + d, centre.y() + d)));
    }
    painter.restore();
}

// --- The references dialog ---

void TZorGrid::ShowReferencesDialog(TGridReference* reference)
{
    // Breakpoints can be edited only for a numeric axis with a writable vector; a null reference,
    // a missing vector or text headers end here without a dialog.
    TZorVector* vector = reference ? reference->Data() : nullptr;
    if (!vector || reference->Type() != rtData || vector->ReadOnly)
        return;
    const QStringList& texts = reference->MsgStrings();
    TFormRiferimenti dialog(this);
    dialog.SetSortType(reference->SortType);
    dialog.SetSortErrorText(MsgValue(texts, QStringLiteral("SortError")));
    // The lambda keeps a plain pointer to the vector, which is enough because the dialog is local
    // and ends with this call.
    dialog.SetHeldValue([vector](int i, double value) { return UserValueOnceWritten(vector, i, value); });
    dialog.setWindowTitle(MsgValue(texts, QStringLiteral("Caption")));
    dialog.LabelTitolo->setText(MsgValue(texts, QStringLiteral("RefTitle")));
    dialog.ButtonOk->setText(MsgValue(texts, QStringLiteral("ButtonOk")));
    dialog.ButtonAnnulla->setText(MsgValue(texts, QStringLiteral("ButtonCancel")));
    const QString label = MsgValue(texts, QStringLiteral("RefLabel"));
    // Keeps each starting value at the index of its edit, so that OK can tell which ones the user
    // changed. The tolerance is 1e-9 times the larger of 1 and the new value: 5e-6 at 5000, but
    // 1e-9 at 0.5. A breakpoint that could not be read starts as 0 and is written only if that is
    // changed.
    std::vector<double> shown;
    for (int i = 0; i < vector->ArrayDimension(); ++i) {
        double v = 0;
        if (!vector->GetUserValueAt(&v, i))
            v = 0;
        shown.push_back(v);
        dialog.AddReference(label, vector->DisableLimits, vector->ValueMin(), vector->ValueMax(),
                            vector->Precision(), v);
    }
    // Only the breakpoints changed are written: the others stay as the unit
    // holds them, which may be finer than the edits show.
    if (dialog.exec() == QDialog::Accepted)
        for (int i = 0; i < dialog.Count(); ++i)
            if (const double value = dialog.Edit(i)->GetValue();
                std::fabs(value - shown[static_cast<size_t>(i)]) > 1e-9 * std::max(1.0, std::fabs(value)))
                vector->SetUserValueAt(i, value);
    update();
}
