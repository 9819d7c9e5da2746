/*
 * Paints the two background widgets and decides whether they receive the mouse. The constructors,
 * the tooltip events and SetActsOnClicks all go through LetMouseThrough, so the mouse attribute
 * follows the current hint and click state.
 */
#include "controls/ZorShapes.h"
#include "controls/Repaint.h"

#include <QEvent>
#include <QPainter>

namespace {
// The mouse goes through w unless w acts on clicks or has a hint.
void LetMouseThrough(QWidget& w, bool actsOnClicks)
{
    w.setAttribute(Qt::WA_TransparentForMouseEvents, !actsOnClicks && w.toolTip().isEmpty());
}
}

TZorShape::TZorShape(QWidget* parent)
    : QWidget(parent)
{
    LetMouseThrough(*this, false);
}

bool TZorShape::event(QEvent* event)
{
    // Qt sends this event after storing the new tooltip, so toolTip() already gives the new text
    // here.
    if (event->type() == QEvent::ToolTipChange)
        LetMouseThrough(*this, false);
    return QWidget::event(event);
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
    // Half the pen goes inside each edge: at 100 by 40 with a pen of 3, the rectangle starts at
    // 1.5 and measures 97 by 37, with corners of 10.
    const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
    const qreal corner = qMin(width(), height()) / 4.0;
    p.drawRoundedRect(r, corner, corner);
}

TZorImage::TZorImage(QWidget* parent)
    : QWidget(parent)
{
    LetMouseThrough(*this, false);
}

void TZorImage::SetActsOnClicks(bool on)
{
    // Kept so that a later tooltip change doesn't undo the click choice.
    m_actsOnClicks = on;
    LetMouseThrough(*this, on);
}

bool TZorImage::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTipChange)
        LetMouseThrough(*this, m_actsOnClicks);
    return QWidget::event(event);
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
