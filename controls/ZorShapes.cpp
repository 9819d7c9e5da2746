#include "controls/ZorShapes.h"
#include "controls/Repaint.h"

#include <QPainter>

TZorShape::TZorShape(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TZorShape::SetBrushColor(const QColor& color)
{
    SetAndRepaint(*this, m_brush, color);
}

void TZorShape::SetPenColor(const QColor& color)
{
    SetAndRepaint(*this, m_pen, color);
}

void TZorShape::SetPenWidth(int width)
{
    SetAndRepaint(*this, m_penWidth, width);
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
