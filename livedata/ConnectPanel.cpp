/*
 * Draws a label into an off-screen image and then recolours some of its pixels as a striped bar.
 * SetSignalBar stores the bar and requests a repaint, and paintEvent shows what PanelImage builds
 * from it. Frame and text must be drawn first, because the bar chooses pixels by their finished
 * colour.
 */
#include "livedata/ConnectPanel.h"

#include <QImage>
#include <QPainter>
#include <QStyle>

#include <algorithm>

TConnectPanel::TConnectPanel(QWidget* parent)
    : QLabel(parent)
{
}

void TConnectPanel::SetSignalBar(int length, QColor white, QColor barColor)
{
    length = std::max(0, length);
    if (length == barLength && white == whiteColor && barColor == mainColor)
        return;
    barLength = length;
    whiteColor = white;
    mainColor = barColor;
    update();
}

QImage TConnectPanel::PanelImage()
{
    // This format holds each pixel as an opaque QRgb, so the loop below can compare and write
    // whole values.
    QImage image(size(), QImage::Format_RGB32);
    const QColor background = palette().color(backgroundRole());
    image.fill(background);
    {
        // The inner scope ends the painter before the pixels are changed directly.
        QPainter painter(&image);
        drawFrame(&painter);
        // Where a plain label puts its text: inside the frame, half an "x"
        // in from a framed edge.
        QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        const int in = indent() >= 0 ? indent() : (frameWidth() > 0 ? fontMetrics().horizontalAdvance(u'x') / 2 : 0);
        const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
        if (align & Qt::AlignLeft)
            area.setLeft(area.left() + in);
        else if (align & Qt::AlignRight)
            area.setRight(area.right() - in);
        painter.setFont(font());
        style()->drawItemText(&painter, area, int(align), palette(), isEnabled(), text(), foregroundRole());
    }
    if (barLength <= 0)
        return image;
    const QRgb plain = background.rgb();
    const QRgb white = whiteColor.rgb();
    const QRgb bar = mainColor.rgb();
    // Stops at least 10 pixels short of the right edge: at width 200, a length of 300 gives 190,
    // so column 189 is the last one coloured.
    const int right = std::min(barLength, image.width() - 10);
    for (int y = 3; y < image.height() - 3; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 3; x < right; x += 2)  // the odd columns
            if (line[x] == plain || line[x] == white)
                line[x] = bar;
    }
    return image;
}

void TConnectPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, PanelImage());
}
