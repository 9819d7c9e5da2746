/*
 * Lays out the panels of a status bar in one row for Qt's layout system. WantedWidth feeds both
 * the size hint and the placing, so the two agree on how wide a panel is. Items belong to the
 * layout from addItem until takeAt hands them out or the destructor deletes them.
 */
#include "livedata/StatusBarLayout.h"

#include <QLabel>
#include <QWidget>

TStatusBarLayout::TStatusBarLayout(QWidget* bar)
    : QLayout(bar)
{
}

TStatusBarLayout::~TStatusBarLayout()
{
    // Deletes the layout items; the widgets they wrap belong to their parent widget.
    for (QLayoutItem* item : items)
        delete item;
}

void TStatusBarLayout::addItem(QLayoutItem* item)
{
    items.push_back(item);
}

int TStatusBarLayout::count() const
{
    return int(items.size());
}

// Qt walks a layout until itemAt returns null, so an index out of range must give null.
QLayoutItem* TStatusBarLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? items[size_t(index)] : nullptr;
}

QLayoutItem* TStatusBarLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = items[size_t(index)];
    items.erase(items.begin() + index);
    return item;
}

int TStatusBarLayout::WantedWidth(const QWidget* panel)
{
    const int least = panel->minimumWidth();
    if (const auto* label = qobject_cast<const QLabel*>(panel))
        return qMax(least, label->sizeHint().width());
    return least;
}

QSize TStatusBarLayout::sizeHint() const
{
    const QMargins m = contentsMargins();
    int width = m.left() + m.right();
    int height = 0;
    for (QLayoutItem* item : items) {
        // Hidden panels count as empty. Other items must hold a widget, because WantedWidth
        // dereferences it.
        if (item->isEmpty())
            continue;
        width += WantedWidth(item->widget()) + spacing();
        height = qMax(height, item->sizeHint().height());
    }
    return {width, height + m.top() + m.bottom()};
}

QSize TStatusBarLayout::minimumSize() const
{
    // The bar may be narrower than its panels: they give way.
    return {0, sizeHint().height()};
}

void TStatusBarLayout::setGeometry(const QRect& rect)
{
    // Must come first: contentsRect is derived from the rectangle stored here.
    QLayout::setGeometry(rect);
    const QRect room = contentsRect();
    int x = room.left();
    bool fits = true;
    int last = -1;
    for (int i = 0; i < count(); ++i)
        if (!items[size_t(i)]->isEmpty())
            last = i;
    for (int i = 0; i < count(); ++i) {
        QLayoutItem* item = items[size_t(i)];
        if (item->isEmpty())
            continue;
        int width = WantedWidth(item->widget());
        // QRect::right() is the last pixel inside, hence the + 1. In a room of 200 with spacing 4,
        // widths 80 and 100 end at 184; a third of 50 would end at 238 and goes out. Once false,
        // fits stays false, so a narrower later panel cannot jump the order.
        fits = fits && x + width <= room.right() + 1;
        if (!fits) {
            // Out of the bar, beyond its right edge.
            item->setGeometry(QRect(rect.right() + 1, room.top(), width, room.height()));
            continue;
        }
        // Applies only when the last panel fits; otherwise the panels before it keep their own
        // widths.
        if (i == last)
            width = room.right() + 1 - x;
        item->setGeometry(QRect(x, room.top(), width, room.height()));
        x += width + spacing();
    }
}
