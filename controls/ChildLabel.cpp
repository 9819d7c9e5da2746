/*
 * Sizes a label to its text and places it beside its control. The setters store their value and
 * end in AdjustBounds, which works out the geometry from the control's. Nothing here watches the
 * control, so whoever moves it must call AdjustBounds afterwards.
 */
#include "controls/ChildLabel.h"

#include "controls/FocusChain.h"

#include <QMouseEvent>

TChildLabel::TChildLabel(QWidget* control, TPlacement placement)
    : QLabel(control->parentWidget() ? control->parentWidget() : control)
    , m_control(control)
    , m_placement(placement)
{
    setObjectName(QStringLiteral("ChildLabel"));
    if (placement == plBound) {
        m_position = lpAbove;
        m_spacing = 3;
    }
    setText(control->objectName());
    // The label then sits inside the control itself; hidden explicitly, it stays hidden when the
    // control is shown.
    if (!control->parentWidget())
        hide();
    AdjustBounds();
}

void TChildLabel::SetLabelPosition(TLabelPosition position)
{
    if (!m_control)
        return;
    m_position = position;
    AdjustBounds();
}

void TChildLabel::SetLabelSpacing(int spacing)
{
    m_spacing = spacing;
    AdjustBounds();
}

void TChildLabel::SetAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    setAlignment(alignment == taRightJustify ? Qt::AlignRight | Qt::AlignVCenter
                     : alignment == taCenter ? Qt::AlignHCenter | Qt::AlignVCenter
                                             : Qt::AlignLeft | Qt::AlignVCenter);
    AdjustBounds();
}

void TChildLabel::SetCaption(const QString& caption)
{
    setText(caption);
    AdjustBounds();
}

void TChildLabel::AdjustBounds()
{
    // An empty caption keeps the height of a text line, so its vertical place is still worked out
    // as for a text.
    const QSize size = text().isEmpty() ? QSize(0, fontMetrics().height()) : sizeHint();
    if (!m_control || m_control->parentWidget() != parentWidget()) {
        resize(size);
        return;
    }
    const QRect c = m_control->geometry();
    const int w = size.width();
    const int h = size.height();
    int x = 0;
    int y = 0;
    switch (m_position) {
    case lpAbove:
    case lpBelow:
        x = c.x();
        y = m_position == lpAbove ? c.y() - h - m_spacing : c.y() + c.height() + m_spacing;
        // For a control at x 50, 100 wide, and a label 40 wide, right-justified gives x 110 and
        // centred 80; plBound stays at 50.
        if (m_placement == plChild) {
            if (m_alignment == taRightJustify)
                x += c.width() - w;
            else if (m_alignment == taCenter)
                x += (c.width() - w) / 2;
        }
        break;
    case lpLeft:
    case lpRight:
        y = c.y() + (c.height() - h) / 2;
        if (m_placement == plBound) {
            x = m_position == lpLeft ? c.x() - w - m_spacing : c.x() + c.width() + m_spacing;
            break;
        }
        // The spacing runs from the control to the label's left edge, right edge or middle, by
        // alignment. With the control at x 200, spacing 80 and a label 40 wide, x is 120, 80 or
        // 100; plBound with spacing 3 gives 157.
        x = m_position == lpLeft ? c.x() - m_spacing : c.x() + c.width() + m_spacing;
        if (m_alignment == taRightJustify)
            x -= w;
        else if (m_alignment == taCenter)
            x -= w / 2;
        break;
    }
    setGeometry(x, y, w, h);
}

void TChildLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A press that is dragged off the label before the release is no click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (OnClick)
        OnClick(this);
    if (CanTakeFocus(m_control))
        m_control->setFocus(Qt::MouseFocusReason);
}
