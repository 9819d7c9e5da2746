#include "livedata/LiveImage.h"

#include "controls/FocusMark.h"
#include "program/Picture.h"
#include "program/ProgramGlobals.h"
#include "program/ZorSkin.h"

#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <optional>
#include <utility>

TLiveImage::TLiveImage(QWidget* parent, const QString& name)
    : TZorImage(parent)
{
    setObjectName(name);
}

void TLiveImage::ShowPicture(int number)
{
    if (number == m_number)
        return;
    m_number = number;
    if (const QImage* picture = BrandPng(number))
        SetPicture(*picture);
}

void TLiveImage::SetOnClick(std::function<void()> handler)
{
    m_onClick = std::move(handler);
    SetActsOnClicks(ActsOnMouse());
}

void TLiveImage::SetOnDblClick(std::function<void()> handler)
{
    m_onDblClick = std::move(handler);
    SetActsOnClicks(ActsOnMouse());
}

void TLiveImage::paintEvent(QPaintEvent* event)
{
    TZorImage::paintEvent(event);
    if (hasFocus()) {
        QPainter p(this);
        DrawFocusMark(p, rect(), palette().color(QPalette::WindowText));
    }
}

void TLiveImage::keyPressEvent(QKeyEvent* event)
{
    // Space only: the window may give the switch its focus unasked, and an
    // Enter meant for something else must not switch the running car's fuel.
    if (m_onClick && IsPlainSpace(*event)) {
        if (!event->isAutoRepeat())
            m_onClick();
        event->accept();
        return;
    }
    TZorImage::keyPressEvent(event);
}

void TLiveImage::mousePressEvent(QMouseEvent* event)
{
    // The press is the picture's: its release comes back here.
    if (event->button() == Qt::LeftButton && ActsOnMouse()) {
        event->accept();
        m_pressed = true;
        return;
    }
    TZorImage::mousePressEvent(event);
}

void TLiveImage::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_onClick) {
        TZorImage::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // Only the release of a press here clicks; the second of a double
    // click does not.
    const bool pressed = std::exchange(m_pressed, false);
    if (pressed && rect().contains(event->position().toPoint()))
        m_onClick();
}

void TLiveImage::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !ActsOnMouse()) {
        TZorImage::mouseDoubleClickEvent(event);
        return;
    }
    // The second press of a double click: taken, and no click of its own.
    event->accept();
    m_pressed = false;
    if (m_onDblClick)
        m_onDblClick();
}

const QImage* BrandPng(int number)
{
    // Decoded once: the live views change pictures up to 40 times a second.
    static QHash<int, std::optional<QImage>> cache;
    static HMODULE cachedLibrary = nullptr;
    if (cachedLibrary != BrandLibraryHandle) {
        cache.clear();
        cachedLibrary = BrandLibraryHandle;
    }
    auto it = cache.find(number);
    if (it == cache.end()) {
        TPicture picture;
        TZorSkin(0).LoadSkinPicture(number, picture, SkinPicturePng);
        it = cache.insert(number, picture.Empty() ? std::nullopt : std::optional<QImage>(picture.Bitmap));
    }
    return it->has_value() ? &**it : nullptr;
}

QImage WarningIcon(const QColor& color, int size)
{
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(size / 2.0, 1);
    triangle.lineTo(size - 1, size - 2);
    triangle.lineTo(1, size - 2);
    triangle.closeSubpath();
    p.fillPath(triangle, color);
    p.setPen(QPen(Qt::white, qMax(2, size / 8)));
    p.drawLine(QPointF(size / 2.0, size * 0.35), QPointF(size / 2.0, size * 0.62));
    p.drawPoint(QPointF(size / 2.0, size * 0.78));
    return icon;
}
