#include "controls/ButtonImage.h"

#include <QPainter>
#include <qdrawutil.h>

TButtonImage::TButtonImage(QWidget* parent)
    : QPushButton(parent)
    , m_backColor(palette().color(QPalette::Button))
{
    setAttribute(Qt::WA_Hover);
}

void TButtonImage::SetPictureSelected(const QImage& picture)
{
    m_selected = picture;
    update();
}

void TButtonImage::SetPictureNotSelected(const QImage& picture)
{
    m_notSelected = picture;
    update();
}

void TButtonImage::SetPictureFocused(const QImage& picture)
{
    m_focused = picture;
    update();
}

void TButtonImage::SetSelected(bool selected)
{
    if (m_isSelected == selected)
        return;
    m_isSelected = selected;
    update();
}

void TButtonImage::SetTransparent(bool transparent)
{
    if (m_transparent == transparent)
        return;
    m_transparent = transparent;
    update();
}

void TButtonImage::SetCaptionLeft(int left)
{
    if (m_captionLeft == left)
        return;
    m_captionLeft = left;
    update();
}

void TButtonImage::SetCaptionTop(int top)
{
    if (m_captionTop == top)
        return;
    m_captionTop = top;
    update();
}

void TButtonImage::SetCaptionCenter(bool center)
{
    if (m_captionCenter == center)
        return;
    m_captionCenter = center;
    update();
}

void TButtonImage::SetCaption(const QString& caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    update();
}

void TButtonImage::SetWordWrap(bool wrap)
{
    if (m_wordWrap == wrap)
        return;
    m_wordWrap = wrap;
    update();
}

void TButtonImage::SetBackColor(const QColor& color)
{
    if (m_backColor == color)
        return;
    m_backColor = color;
    update();
}

void TButtonImage::SetAlphaBlend(bool on)
{
    if (m_alphaBlend == on)
        return;
    m_alphaBlend = on;
    update();
}

void TButtonImage::SetAlphaBlendValue(int value)
{
    if (m_alphaValue == value)
        return;
    m_alphaValue = value;
    update();
}

TButtonImage::TShownPicture TButtonImage::ShownPicture() const
{
    TShownPicture which = spNotSelected;
    if (isEnabled()) {
        if (m_isSelected)
            which = spSelected;
        else if (underMouse() || (hasFocus() && m_focusWithKey))
            which = spFocused;
    }
    if (PictureOf(which).isNull())
        which = spNotSelected;
    return m_notSelected.isNull() && which == spNotSelected ? spNone : which;
}

const QImage& TButtonImage::PictureOf(TShownPicture which) const
{
    switch (which) {
    case spSelected:
        return m_selected;
    case spFocused:
        return m_focused;
    default:
        return m_notSelected;
    }
}

void TButtonImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    const QRect r = rect();
    if (!m_transparent)
        p.fillRect(r, m_backColor);
    const TShownPicture which = ShownPicture();
    if (which == spNone) {
        qDrawShadeRect(&p, r, palette(), false, 1);
    } else {
        if (m_alphaBlend)
            p.setOpacity(qBound(0, m_alphaValue, 255) / 255.0);
        p.drawImage(r, PictureOf(which));
        p.setOpacity(1.0);
    }
    const QRect captionRect(QPoint(m_captionLeft, m_captionTop), QPoint(width() - 1, height() - 1));
    int flags = Qt::AlignTop | (m_captionCenter ? Qt::AlignHCenter : Qt::AlignLeft);
    if (m_wordWrap)
        flags |= Qt::TextWordWrap;
    p.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : QColor(160, 160, 160));
    p.drawText(captionRect, flags, m_caption);
}

void TButtonImage::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    update();
}

void TButtonImage::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    update();
}
