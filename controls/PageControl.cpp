#include "controls/PageControl.h"

#include <QPainter>
#include <QStyleOptionTab>

TOwnerDrawTabBar::TOwnerDrawTabBar(QWidget* parent)
    : QTabBar(parent)
{
    setDrawBase(false);
    setExpanding(false);
}

void TOwnerDrawTabBar::SetTabHeight(int height)
{
    m_tabHeight = height;
    updateGeometry();
    update();
}

QSize TOwnerDrawTabBar::tabSizeHint(int index) const
{
    const QSize hint = QTabBar::tabSizeHint(index);
    const int textWidth = fontMetrics().horizontalAdvance(tabText(index));
    return {std::max(hint.width(), textWidth + 2 * fontMetrics().averageCharWidth() + 16), m_tabHeight};
}

void TOwnerDrawTabBar::paintEvent(QPaintEvent* event)
{
    if (!OnDrawTab) {
        QTabBar::paintEvent(event);
        return;
    }
    QPainter painter(this);
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i))
            continue;
        painter.save();
        OnDrawTab(painter, i, i == currentIndex(), tabRect(i));
        painter.restore();
    }
}

TPageControl::TPageControl(QWidget* parent)
    : QTabWidget(parent)
    , m_tabBar(new TOwnerDrawTabBar(this))
{
    setTabBar(m_tabBar);
}

