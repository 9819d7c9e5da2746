#include "controls/MenuPicture.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace {
// Drawn on a 32 x 32 grid; each picture has a dark rim so that it stands out
// on a light menu bar and on the highlight of an open menu alike.
void DrawPicture(QPainter& p, int index)
{
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case mpNeutral:
        p.setPen(QPen(QColor(0x50, 0x50, 0x50), 3));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(6.5, 6.5, 19, 19));
        break;
    case mpRecording:
        p.setPen(QPen(QColor(0x80, 0x10, 0x10), 2.5));
        p.setBrush(QColor(0xE1, 0x1F, 0x26));
        p.drawEllipse(QRectF(3.5, 3.5, 25, 25));
        break;
    case mpCurrent: {
        QPainterPath flash;
        flash.moveTo(19, 2);
        flash.lineTo(6, 18);
        flash.lineTo(15, 18);
        flash.lineTo(12, 30);
        flash.lineTo(26, 12);
        flash.lineTo(17, 12);
        flash.closeSubpath();
        p.setPen(QPen(QColor(0x70, 0x38, 0x00), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(0xFF, 0x8C, 0x00));
        p.drawPath(flash);
        break;
    }
    default:
        break;
    }
}

QPixmap Rendered(int index, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(size / 32.0, size / 32.0);
    DrawPicture(p, index);
    p.end();
    return QPixmap::fromImage(image);
}

// Qt's styles draw a menu bar item's picture in place of its title; this
// one draws the picture, then the title to its right, each by the style.
class TMenuBarPictureStyle : public QProxyStyle {
public:
    static constexpr int Gap = 4;

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type != CT_MenuBarItem || !item || item->icon.isNull())
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        // As tall as the title alone, so the bar keeps its height.
        const int extent = pixelMetric(PM_SmallIconSize, option, widget);
        const QSize title = TitleSize(*item, widget);
        const QSize contents(extent + Gap + title.width(), title.height());
        return QProxyStyle::sizeFromContents(type, option, contents, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuBarItem || !item || item->icon.isNull()) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // The ground and highlight of the whole item.
        QStyleOptionMenuItem ground = *item;
        ground.icon = QIcon();
        ground.text.clear();
        QProxyStyle::drawControl(element, &ground, painter, widget);

        const QRect& r = item->rect;
        const int extent = std::min(pixelMetric(PM_SmallIconSize, option, widget), r.height());
        const int titleWidth = TitleSize(*item, widget).width();
        const int left = r.left() + std::max(0, (r.width() - extent - Gap - titleWidth) / 2);
        const bool enabled = item->state & State_Enabled;
        const qreal ratio = widget ? widget->devicePixelRatio() : painter->device()->devicePixelRatio();
        const QPixmap picture =
            item->icon.pixmap(QSize(extent, extent), ratio, enabled ? QIcon::Normal : QIcon::Disabled);
        proxy()->drawItemPixmap(painter, QRect(left, r.top(), extent, r.height()), Qt::AlignCenter, picture);

        // The title in the style's own colours, on no ground of its own.
        QStyleOptionMenuItem title = *item;
        title.icon = QIcon();
        title.rect = QRect(left + extent + Gap, r.top(), titleWidth, r.height());
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base, QPalette::Highlight,
                                         QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Dark,
                                         QPalette::Shadow})
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                title.palette.setBrush(group, role, Qt::transparent);
        QProxyStyle::drawControl(element, &title, painter, widget);
    }

private:
    static QSize TitleSize(const QStyleOptionMenuItem& item, const QWidget* widget)
    {
        const QFontMetrics metrics = widget ? widget->fontMetrics() : item.fontMetrics;
        return metrics.size(Qt::TextShowMnemonic, item.text);
    }
};
}

QIcon MenuImageListPicture(int index)
{
    if (index < 0 || index >= MenuPictureCount)
        return {};
    QIcon icon;
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(Rendered(index, size));
    return icon;
}

void SetMenuPicture(QAction* item, int index)
{
    item->setProperty("ImageIndex", index);
    item->setIcon(MenuImageListPicture(index));
}

void SetMenuPicture(QMenu* menu, int index)
{
    menu->setProperty("ImageIndex", index);
    menu->setIcon(MenuImageListPicture(index));
}

int MenuPicture(const QObject* item)
{
    return item->property("ImageIndex").toInt();
}

void ShowMenuBarPictures(QMenuBar* bar)
{
    auto* style = new TMenuBarPictureStyle;
    style->setParent(bar);
    bar->setStyle(style);
}
