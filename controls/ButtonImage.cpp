#include "controls/ButtonImage.h"
#include "controls/FocusMark.h"
#include "controls/Repaint.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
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
    SetAndRepaint(*this, m_isSelected, selected);
}

void TButtonImage::SetTransparent(bool transparent)
{
    SetAndRepaint(*this, m_transparent, transparent);
}

void TButtonImage::SetCaptionLeft(int left)
{
    SetAndRepaint(*this, m_captionLeft, left);
}

void TButtonImage::SetCaptionTop(int top)
{
    SetAndRepaint(*this, m_captionTop, top);
}

void TButtonImage::SetCaptionCenter(bool center)
{
    SetAndRepaint(*this, m_captionCenter, center);
}

void TButtonImage::SetCaption(const QString& caption)
{
    SetAndRepaint(*this, m_caption, caption);
}

void TButtonImage::SetWordWrap(bool wrap)
{
    SetAndRepaint(*this, m_wordWrap, wrap);
}

void TButtonImage::SetBackColor(const QColor& color)
{
    SetAndRepaint(*this, m_backColor, color);
}

void TButtonImage::SetAlphaBlend(bool on)
{
    SetAndRepaint(*this, m_alphaBlend, on);
}

void TButtonImage::SetAlphaBlendValue(int value)
{
    SetAndRepaint(*this, m_alphaValue, value);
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

const QImage& TButtonImage::DrawnPicture(TShownPicture which) const
{
    const QImage& picture = PictureOf(which);
    if (isEnabled())
        return picture;
    if (m_greyedKey != picture.cacheKey()) {
        m_greyed = GreyedPicture(picture);
        m_greyedKey = picture.cacheKey();
    }
    return m_greyed;
}

QImage GreyedPicture(const QImage& picture)
{
    QImage grey = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // Lighter and flatter grey, at a little more than half the opacity.
            const int g = 112 + qGray(line[x]) / 2;
            line[x] = qRgba(g, g, g, qAlpha(line[x]) * 150 / 255);
        }
    }
    return grey;
}

namespace {
class TEnabledFollower : public QObject {
public:
    TEnabledFollower(QWidget* caption, QWidget* control)
        : QObject(control)
        , m_caption(caption)
    {
        control->installEventFilter(this);
        caption->setEnabled(control->isEnabled());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange && m_caption)
            m_caption->setEnabled(static_cast<QWidget*>(watched)->isEnabled());
        return false;
    }

private:
    QPointer<QWidget> m_caption;
};
}

void CaptionFollowsEnabled(QWidget* caption, QWidget* control)
{
    new TEnabledFollower(caption, control);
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
        p.drawImage(m_pictureHeight > 0 ? QRect(0, 0, width(), m_pictureHeight) : r, DrawnPicture(which));
        p.setOpacity(1.0);
    }
    const QRect captionRect(QPoint(m_captionLeft, m_captionTop), QPoint(width() - 1, height() - 1));
    int flags = Qt::AlignTop | (m_captionCenter ? Qt::AlignHCenter : Qt::AlignLeft);
    if (m_wordWrap)
        flags |= Qt::TextWordWrap;
    p.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : QColor(160, 160, 160));
    p.drawText(captionRect, flags, m_caption);
    // Keyboard focus that no picture of its own shows (none, or the button
    // is selected) gets the focus mark.
    if (hasFocus() && m_focusWithKey && isEnabled() && !(which == spFocused && m_focused != m_notSelected))
        DrawFocusMark(p, r.adjusted(3, 3, -3, -3), palette().color(QPalette::ButtonText));
}

bool PressButtonOnEnter(QPushButton* button, QKeyEvent* event)
{
    if (!IsPlainEnter(*event) || !button->isEnabled())
        return false;
    event->accept();
    button->click();
    return true;
}

void TButtonImage::keyPressEvent(QKeyEvent* event)
{
    if (PressButtonOnEnter(this, event))
        return;
    QPushButton::keyPressEvent(event);
    update();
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
