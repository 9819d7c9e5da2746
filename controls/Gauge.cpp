#include "controls/Gauge.h"

#include <QPainter>

#include <cmath>

TZORGauge::TZORGauge(QWidget* parent)
    : QWidget(parent)
{
}

void TZORGauge::SetStartAngle(int degrees)
{
    m_startAngle = degrees;
    DrawNeedle();
}

void TZORGauge::SetEndAngle(int degrees)
{
    m_endAngle = degrees;
    DrawNeedle();
}

void TZORGauge::SetMaxValue(int value)
{
    m_maxValue = qMax(0, value);
    DrawNeedle();
}

void TZORGauge::SetValue(int value)
{
    value = qMax(0, qMin(value, m_maxValue));
    if (value == m_value && !m_firstDraw)
        return;
    const bool first = m_firstDraw;
    m_firstDraw = false;
    m_value = value;
    const QRect before = NeedleBounds();
    DrawNeedle(!first);
    // Only the needle's old and new places are painted again (the dial is
    // shown at its own size); otherwise the whole control.
    if (!first && !m_dial.isNull() && size() == m_dial.size())
        update(before.united(NeedleBounds()));
}

void TZORGauge::SetAngoloWidthLancetta(int degrees)
{
    degrees = qMin(degrees, 90);
    if (degrees <= 0)
        return;
    m_halfWidth = degrees;
    DrawNeedle();
}

void TZORGauge::SetRaggio(int percent)
{
    if (percent <= 0)
        return;
    m_raggio = percent;
    DrawNeedle();
}

void TZORGauge::SetRaggioPallino(int percent)
{
    m_raggioPallino = qMax(1, percent);
    DrawNeedle();
}

void TZORGauge::SetCentroX(int x)
{
    m_centre.setX(qBound(0, x, width()));
    DrawNeedle();
}

void TZORGauge::SetCentroY(int y)
{
    m_centre.setY(qBound(0, y, height()));
    DrawNeedle();
}

void TZORGauge::SetNeedleMiddle(bool on)
{
    m_needleMiddle = on;
    DrawNeedle();
}

void TZORGauge::SetColoreLancetta(const QColor& color)
{
    m_needleColor = color;
    DrawNeedle();
}

void TZORGauge::SetColoreCerchioLancetta(const QColor& color)
{
    m_hubColor = color;
    DrawNeedle();
}

void TZORGauge::SetDialImage(const QImage& dial)
{
    m_dial = dial;
    resize(m_dial.size());
    m_raggio = 40;
    m_raggioPallino = 10;
    m_centre = QPoint(m_dial.width() / 2, m_dial.height() / 2);
    DrawNeedle();
}

QImage& TZORGauge::DialImage()
{
    DrawNeedle();
    return m_dial;
}

QRect TZORGauge::NeedleBounds() const
{
    QRect r = m_hub;
    for (const QPoint& p : m_triangle)
        r = r.united(QRect(p, QSize(1, 1)));
    if (m_needleMiddle)
        r = r.united(QRect(m_centre, QSize(1, 1)));
    // The pen and the antialiased edges.
    return r.adjusted(-3, -3, 3, 3);
}

void TZORGauge::DrawNeedle()
{
    DrawNeedle(false);
}

void TZORGauge::DrawNeedle(bool deferRepaint)
{
    // The control takes the dial's size (a dial loaded into DialImage shows here).
    if (!m_dial.isNull() && size() != m_dial.size())
        resize(m_dial.size());
    const int m = qMin(m_dial.width(), m_dial.height());
    const float r = float(m * m_raggio * 0.01);
    const float rp = float(m_raggioPallino * r * 0.01);
    // A maximum of 0 leaves the needle at the start angle.
    const double d = m_maxValue > 0
        ? double(m_endAngle - m_startAngle) * m_value / m_maxValue + m_startAngle
        : double(m_startAngle);
    const float a = float(d * M_PI / 180.0);
    const double w = m_halfWidth * M_PI / 180.0;
    const double cx = m_centre.x();
    const double cy = m_centre.y();
    // Angle 0 points down; angles grow clockwise on the screen.
    auto polar = [&](double angle, double radius) {
        return QPoint(int(std::trunc(cx - std::sin(angle) * radius)), int(std::trunc(cy + std::cos(angle) * radius)));
    };
    m_triangle = {polar(a + w, rp), polar(a, r), polar(a - w, rp)};
    m_hub = QRect(QPoint(int(std::trunc(cx - rp)), int(std::trunc(cy - rp))),
                  QPoint(int(std::trunc(cx + rp)), int(std::trunc(cy + rp))));
    ++m_drawCount;
    // A dial without transparency covering the control: nothing beneath
    // needs painting.
    const bool opaque = !m_dial.isNull() && !m_dial.hasAlphaChannel() && size() == m_dial.size();
    if (testAttribute(Qt::WA_OpaquePaintEvent) != opaque)
        setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    if (!deferRepaint || m_dial.isNull() || size() != m_dial.size())
        update();
}

void TZORGauge::PaintNeedle(QPainter& p, bool cachedHub) const
{
    // The needle: its body filled without antialiasing, its edges smoothed
    // by antialiased one-pixel lines (a plain scanline fill and three
    // cosmetic lines cost far less than an antialiased polygon fill on every
    // move). The hub likewise.
    QPen edge(m_needleColor, 1);
    edge.setCosmetic(true);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(m_needleColor);
    p.drawConvexPolygon(m_triangle.data(), 3);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(edge);
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(m_triangle.data(), 3);
    if (cachedHub) {
        // The hub does not move: drawn once on a clear picture, which then
        // lands on the needle as the strokes themselves would.
        const QRect area = m_hub.adjusted(-2, -2, 2, 2);
        if (m_hubPicture.isNull() || m_hubPictureOf != m_hub || m_hubPictureColor != m_hubColor) {
            m_hubPicture = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
            m_hubPicture.fill(Qt::transparent);
            QPainter hub(&m_hubPicture);
            hub.translate(-area.topLeft());
            PaintHub(hub);
            m_hubPictureOf = m_hub;
            m_hubPictureColor = m_hubColor;
        }
        p.drawImage(area.topLeft(), m_hubPicture);
    } else {
        PaintHub(p);
    }
    if (m_needleMiddle) {
        edge.setColor(m_hubColor);
        p.setPen(edge);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.drawLine(m_centre, m_triangle[1]);
    }
}

void TZORGauge::PaintHub(QPainter& p) const
{
    // The hub's corners as given: right and bottom edges included.
    const QRectF hub(m_hub.left(), m_hub.top(), m_hub.right() - m_hub.left(), m_hub.bottom() - m_hub.top());
    QPen edge(m_hubColor, 1);
    edge.setCosmetic(true);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(m_hubColor);
    p.drawEllipse(hub);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(edge);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(hub);
}

QImage TZORGauge::Picture() const
{
    QImage picture = m_dial.isNull() ? QImage() : m_dial.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!picture.isNull()) {
        QPainter p(&picture);
        PaintNeedle(p, false);
    }
    return picture;
}

void TZORGauge::paintEvent(QPaintEvent*)
{
    if (m_dial.isNull())
        return;
    QPainter p(this);
    // Centred, scaled down proportionally when the control is smaller.
    const QSize shown = m_dial.size().scaled(size(), Qt::KeepAspectRatio).boundedTo(m_dial.size());
    const QRect target(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    p.drawImage(target, m_dial);
    const bool scaled = target != rect();
    if (scaled) {
        p.translate(target.topLeft());
        p.scale(double(shown.width()) / m_dial.width(), double(shown.height()) / m_dial.height());
        p.setClipRect(QRect(QPoint(0, 0), m_dial.size()));
    }
    PaintNeedle(p, !scaled);
}
