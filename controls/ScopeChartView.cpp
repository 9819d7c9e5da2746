#include "controls/ScopeChartView.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRubberBand>
#include <QBuffer>

#include "platform/SaveFile.h"
#include "platform/UserPrompt.h"
#include "program/SaveNotice.h"
#include "storage/QtDialogState.h"

TScopeChartView::TScopeChartView(QChart* chart, QWidget* parent)
    : QChartView(chart, parent)
{
    setRenderHint(QPainter::Antialiasing, false);
    setOptimizationFlags(QGraphicsView::DontAdjustForAntialiasing | QGraphicsView::DontSavePainterState);
    setRubberBand(QChartView::HorizontalRubberBand);
    // The bars painted over the plot follow the axes: a zoom or a new range
    // moves them, so every repaint paints the whole view (a partial one
    // would leave pieces of them where they stood).
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // The mouse works it; no key does: no Tab stop.
    setFocusPolicy(Qt::NoFocus);
}

void TScopeChartView::PaintBar(QPainter& painter, double x, double y0, double y1, const QColor& colour,
                               int width) const
{
    const QPointF a = chart()->mapToPosition(QPointF(x, y0));
    const QPointF b = chart()->mapToPosition(QPointF(x, y1));
    painter.fillRect(QRectF(a.x() - width / 2.0, std::min(a.y(), b.y()), width, std::abs(a.y() - b.y())), colour);
}

void TScopeChartView::drawForeground(QPainter* painter, const QRectF& rect)
{
    QChartView::drawForeground(painter, rect);
    if (!OnPaintOverlay)
        return;
    painter->save();
    painter->setClipRect(chart()->mapRectToScene(chart()->plotArea()));
    OnPaintOverlay(*painter);
    painter->restore();
}

void TScopeChartView::mousePressEvent(QMouseEvent* event)
{
    pressedAt = event->pos();
    if (HorizontalPanning && event->button() == Qt::RightButton && chart()->plotArea().contains(event->position())) {
        panning = true;
        panFrom = event->pos();
        hadCursor = viewport()->testAttribute(Qt::WA_SetCursor);
        cursorBefore = viewport()->cursor();
        event->accept();
        return;
    }
    QChartView::mousePressEvent(event);
}

void TScopeChartView::mouseMoveEvent(QMouseEvent* event)
{
    if (!panning) {
        QChartView::mouseMoveEvent(event);
        return;
    }
    const int dx = event->pos().x() - panFrom.x();
    if (dx != 0) {
        // The chart follows the mouse: the axis moves against the drag.
        chart()->scroll(-dx, 0);
        panFrom = event->pos();
        if (OnScroll)
            OnScroll();
    }
    event->accept();
}

void TScopeChartView::mouseReleaseEvent(QMouseEvent* event)
{
    if (panning && event->button() == Qt::RightButton) {
        panning = false;
        if (hadCursor)
            viewport()->setCursor(cursorBefore);
        else
            viewport()->unsetCursor();
        // The right button pans only: unmoved, it does nothing (the view's
        // own zoom out would be a zoom that Undo zoom knows nothing of).
        event->accept();
        return;
    }
    const bool click = (event->pos() - pressedAt).manhattanLength() < 4;
    QWidget* band = event->button() == Qt::LeftButton ? ShownRubberBand() : nullptr;
    if (click && event->button() == Qt::LeftButton) {
        // A click is no zoom: the rubber band goes without being asked.
        if (band)
            band->hide();
        if (OnChartClick && chart()->plotArea().contains(event->position()))
            OnChartClick(chart()->mapToValue(event->position()).x());
        event->accept();
        QChartView::mouseReleaseEvent(event);
        return;
    }
    if (!band) {
        QChartView::mouseReleaseEvent(event);
        return;
    }
    if (OnBeforeZoom)
        OnBeforeZoom();
    if (event->pos().x() < pressedAt.x()) {
        // Dragged back to the left: the zoom is undone, not narrowed further.
        band->hide();
        QChartView::mouseReleaseEvent(event);
        if (UndoZoom)
            UndoZoom();
        else
            chart()->zoomReset();
    } else {
        QChartView::mouseReleaseEvent(event);
    }
    event->accept();
    if (OnZoom)
        OnZoom();
}

QWidget* TScopeChartView::ShownRubberBand() const
{
    for (QRubberBand* band : findChildren<QRubberBand*>())
        if (band->isVisible())
            return band;
    return nullptr;
}

namespace {
// Qt's print dialog opens the file it is to print to before it asks whether
// to replace it: a pipe there would hold the program for good, a device be
// asked about. At its Print button such a name is refused in words and the
// dialog stays open; any other goes on to Qt's own checks.
void RefuseOddOutputFile(QPrintDialog& dialog, const TTranslator* translator)
{
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!buttons || !name)
        return;
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, nullptr);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, name, translator] {
        QString file = name->text();
        if (QDir::isRelativePath(file))
            file = QDir::homePath() + u'/' + file;  // as the dialog takes it
        if (name->isEnabled() && NotRegularTarget(file) && !QFileInfo(file).isDir()) {
            ShowMessage(SaveFailureText(QString(), TSaveResult::NotRegular, file, translator), dialog.windowTitle(),
                        MB_OK | MB_ICONERROR);
            return;
        }
        if (!QMetaObject::invokeMethod(&dialog, "_q_checkFields"))
            dialog.accept();
    });
}
}  // namespace

void TScopeChartView::PrintFromDialog(const std::function<void(QPrinter&)>& print, const TTranslator* translator)
{
    QPrinter printer(QPrinter::HighResolution);
    {
        // Its file chooser keeps its state in Qt's settings.
        const TQtDialogStateGuard guard;
        QPrintDialog dialog(&printer, this);
        RefuseOddOutputFile(dialog, translator);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    PrintTo(printer, print, translator);
}

bool TScopeChartView::PrintTo(QPrinter& printer, const std::function<void(QPrinter&)>& print,
                              const TTranslator* translator)
{
    // The printer opens its output file itself: a pipe would hold it for
    // good, a device would take the pages.
    if (const QString file = printer.outputFileName(); !file.isEmpty() && NotRegularTarget(file)) {
        ShowMessage(SaveFailureText(QString(), TSaveResult::NotRegular, file, translator), window()->windowTitle(),
                    MB_OK | MB_ICONERROR);
        return false;
    }
    print(printer);
    return true;
}

TSaveResult TScopeChartView::SaveBitmap(const QString& path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!grab().save(&buffer, "BMP"))
        return TSaveResult::Refused;
    return SaveFileWhole(path, bytes);
}

void TScopeChartView::Print(QPrinter& printer)
{
    QPainter painter(&printer);
    // A printer that makes its copies itself gets the chart once.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    for (int i = 0; i < copies; ++i) {
        if (i > 0)
            printer.newPage();
        render(&painter, QRectF(painter.viewport()), viewport()->rect(), Qt::KeepAspectRatio);
    }
}
