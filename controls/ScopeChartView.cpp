#include "controls/ScopeChartView.h"

#include <QBuffer>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRubberBand>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/ReadFile.h"
#include "platform/SaveFile.h"
#include "platform/UserPrompt.h"
#include "program/SaveChoice.h"
#include "program/SaveNotice.h"
#include "program/Translator.h"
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
// A printer that makes its copies itself gets the chart once.
int CopiesToPrint(const QPrinter& printer)
{
    return printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
}

// The most a printout's PDF may hold when it is read back.
constexpr qint64 MaxPrintoutBytes = 1024LL * 1024 * 1024;

// A PDF as its maker finished it: it ends with its trailer, and the trailer
// finds the cross-reference table where the writing put it (a part of the
// file lost to a full disk would move it).
bool WholePdf(const QByteArray& bytes)
{
    if (!bytes.startsWith("%PDF-") || !bytes.right(16).trimmed().endsWith("%%EOF"))
        return false;
    const qsizetype start = bytes.lastIndexOf("startxref");
    if (start < 0)
        return false;
    bool read = false;
    const qint64 table = bytes.mid(start + 9, 32).trimmed().split('\n').value(0).trimmed().toLongLong(&read);
    return read && table >= 0 && table < start && bytes.mid(table, 4) == "xref";
}

// The printer makes the pages itself, with every setting the print dialog
// gave it (its colour mode too), into a file in a folder only the program
// may enter; the bytes are read back and the program's writer writes the
// file at path. The folder goes in every case.
TSaveResult PrintIntoFile(QPrinter& printer, const TScopeChartView::TPrintPages& print, const QString& path)
{
    if (NotRegularTarget(path))
        return TSaveResult::NotRegular;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QTemporaryDir folder((runtime.isEmpty() ? QDir::tempPath() : runtime) + QStringLiteral("/print-XXXXXX"));
    if (!folder.isValid())
        return TSaveResult::Refused;
    const QString pages = folder.filePath(QStringLiteral("printout.pdf"));
    printer.setOutputFileName(pages);
    print(printer, CopiesToPrint(printer));
    const bool failed = printer.printerState() == QPrinter::Error;
    printer.setOutputFileName(path);
    QByteArray bytes;
    const TReadResult read = ReadRegularFile(pages, MaxPrintoutBytes, bytes);
    if (failed || read == TReadResult::Missing || read == TReadResult::NotRegular)
        return TSaveResult::Refused;
    // Cut short or unreadable: the disk under the folder is full.
    if (read != TReadResult::Read || !WholePdf(bytes))
        return TSaveResult::WriteFailed;
    return SaveFileWhole(path, bytes);
}

QString PrintFailureText(TSaveResult result, const QString& path, const TTranslator* translator)
{
    return SaveFailureText(translator ? translator->GetString(TScopeChartView::NotPrintedText) : QString(), result,
                           path, translator);
}
}

void TScopeChartView::PrintFromDialog(const TPrintPages& print, const TTranslator* translator)
{
    QPrinter printer(QPrinter::HighResolution);
    {
        // Its file chooser keeps its state in Qt's settings.
        const TQtDialogStateGuard guard;
        QPrintDialog dialog(&printer, this);
        // Qt's dialog opens the file it is to print into before it closes (a
        // pipe would hold it for good, a device would be opened) and asks its
        // own question about a file there. Its Print button is taken over:
        // the program judges the name first, then Qt's other checks run with
        // the name field set aside (it reads the name all the same).
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
        if (buttons && name) {
            QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, nullptr);
            connect(buttons, &QDialogButtonBox::accepted, &dialog, [this, &dialog, name, translator] {
                const bool toFile = name->isEnabled();
                if (toFile) {
                    QString path = name->text();
                    if (QDir::isRelativePath(path))
                        path = QDir::homePath() + QDir::separator() + path;  // where the dialog puts it
                    if (NotRegularTarget(path)) {
                        ShowMessage(PrintFailureText(TSaveResult::NotRegular, path, translator),
                                    window()->windowTitle(), MB_OK | MB_ICONERROR);
                        return;
                    }
                    if (!MayReplace(path, translator, window()->windowTitle()))
                        return;
                    name->setEnabled(false);
                }
                if (!QMetaObject::invokeMethod(&dialog, "_q_checkFields"))
                    dialog.accept();
                name->setEnabled(toFile);
            });
        } else {
            // Laid out otherwise: no printing into a file that Qt would open unjudged.
            dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        }
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    PrintTo(printer, print, translator);
}

bool TScopeChartView::PrintTo(QPrinter& printer, const TPrintPages& print, const TTranslator* translator)
{
    const QString file = printer.outputFileName();
    if (file.isEmpty()) {
        print(printer, CopiesToPrint(printer));
        return true;
    }
    // The printer would open the file itself, unchecked: it prints into a
    // file of the program's own, and the program's writer writes the file.
    const TSaveResult result = PrintIntoFile(printer, print, file);
    if (result == TSaveResult::Saved)
        return true;
    ShowMessage(PrintFailureText(result, file, translator), window()->windowTitle(), MB_OK | MB_ICONERROR);
    return false;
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

void TScopeChartView::Print(QPagedPaintDevice& pages, int copies)
{
    QPainter painter(&pages);
    for (int i = 0; i < copies; ++i) {
        if (i > 0)
            pages.newPage();
        render(&painter, QRectF(painter.viewport()), viewport()->rect(), Qt::KeepAspectRatio);
    }
}
