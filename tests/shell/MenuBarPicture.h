#pragma once
// What a menu bar paints for one of its items: the picture of the menu image
// list left of the title (told by its colours: 0 a white disc, 1 red, 2
// orange; -1 none), and whether the whole title is painted beside it.
#include "controls/MenuPicture.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMenuBar>
#include <QStyle>
#include <QTest>

struct TMenuBarItemLook {
    int Picture = -1;
    bool TitleWhole = false;
};

inline TMenuBarItemLook PaintedMenuBarItem(QMenuBar* bar, QAction* item)
{
    bar->adjustSize();
    const QImage shot = bar->grab().toImage();
    const QRect r = bar->actionGeometry(item);
    const int title = bar->fontMetrics().size(Qt::TextShowMnemonic, item->text()).width();
    const QRect pictureArea = r.adjusted(0, 0, -(title + 2), 0);
    const QRect titleArea = r.adjusted(r.width() - title - 2, 0, 0, 0);
    int red = 0, orange = 0, white = 0, dark = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (pictureArea.contains(x, y)) {
                red += c.red() > 180 && c.green() < 80 && c.blue() < 80;
                orange += c.red() > 200 && c.green() > 100 && c.green() < 170 && c.blue() < 60;
                white += c.red() > 250 && c.green() > 250 && c.blue() > 250;
            } else if (titleArea.contains(x, y)) {
                dark += c.lightness() < 110;
            }
        }
    TMenuBarItemLook look;
    look.Picture = red > 10 ? 1 : orange > 10 ? 2 : white > 10 ? 0 : -1;
    const int extent = bar->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, bar);
    look.TitleWhole = dark > 20 && r.width() >= extent + title;
    return look;
}

// The item keeps the image list's picture of its index and the bar shows it.
inline void ExpectMenuBarPicture(QMenuBar* bar, QAction* item, int index)
{
    EXPECT_TRUE(item->icon().pixmap(16).toImage() == MenuImageListPicture(index).pixmap(16).toImage())
        << "the item keeps picture " << index;
    const TMenuBarItemLook look = PaintedMenuBarItem(bar, item);
    EXPECT_EQ(look.Picture, index);
    EXPECT_TRUE(look.TitleWhole);
}
