#include "controls/ZorShapes.h"

#include <QPainter>

TZorShape::TZorShape(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TZorShape::SetBrushColor(const QColor& color)
{
    if (m_brush == color)
        return;
    m_brush = color;
    update();
}

void TZorShape::SetPenColor(const QColor& color)
{
    if (m_pen == color)
        return;
    m_pen = color;
    update();
}

void TZorShape::SetPenWidth(int width)
{
    if (m_penWidth == width)
        return;
    m_penWidth = width;
    update();
}

void TZorShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int pw = qMax(0, m_penWidth);
    if (pw > 0)
        p.setPen(QPen(m_pen, pw));
    else
        p.setPen(Qt::NoPen);
    p.setBrush(m_brush);
    // The pen lies inside the bounds, as a round rectangle of the shape's size.
    const qreal half = pw / 2.0;
    const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
    const qreal corner = qMin(width(), height()) / 4.0;
    p.drawRoundedRect(r, corner, corner);
}

TZorImage::TZorImage(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TZorImage::SetPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void TZorImage::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    p.drawImage(rect(), m_picture);
}
