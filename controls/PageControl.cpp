#include "controls/PageControl.h"

#include "controls/FocusMark.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionTab>
#include <QWheelEvent>

namespace {

// A hidden tab is disabled, a shown one enabled; the current tab is left as
// it is (only code shows a hidden page) until it is current no more.
void EnableShownTabs(QTabBar* bar)
{
    for (int i = 0; i < bar->count(); ++i)
        if (i != bar->currentIndex() && bar->isTabEnabled(i) != bar->isTabVisible(i))
            bar->setTabEnabled(i, bar->isTabVisible(i));
}

} // namespace

TTabBar::TTabBar(QWidget* parent)
    : QTabBar(parent)
{
    // Its own focus mark (paintEvent): the style draws none over it.
    setProperty(OwnFocusMark, true);
    // Connected before the page control's own slot, which shows the page.
    connect(this, &QTabBar::currentChanged, this, [this] {
        EnableShownTabs(this);
        KeepFocusOffPage();
    });
}

bool TTabBar::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Shortcut: {
        const TUserPageChoice choice;
        return QTabBar::event(event);
    }
    default:
        return QTabBar::event(event);
    }
}

void TTabBar::KeepFocusOffPage()
{
    // A bar never hidden while its page shows: the focus cannot be on a page
    // whose bar is not shown.
    // The window's focus, also while another window is active (a notice):
    // the page control moves that one, and it comes back with the window.
    auto* tabs = qobject_cast<QTabWidget*>(parentWidget());
    QWidget* focus = window()->focusWidget();
    if (TUserPageChoice::Active() || !tabs || !focus || !isVisible())
        return;
    // Still the page left: the new one is shown after this.
    if (QWidget* left = tabs->currentWidget(); left && left->isAncestorOf(focus))
        setFocus(Qt::OtherFocusReason);
}

QStringList TTabBar::Tabs() const
{
    QStringList tabs;
    tabs.reserve(count());
    for (int i = 0; i < count(); ++i)
        tabs << (isTabVisible(i) ? QLatin1Char('+') : QLatin1Char('-')) + tabText(i);
    return tabs;
}

void TTabBar::showEvent(QShowEvent* event)
{
    // Setting a caption again lays the tabs out anew (the bar is visible now).
    if (count() > 0 && Tabs() != m_laidOut)
        setTabText(0, tabText(0));
    QTabBar::showEvent(event);
}

void TTabBar::tabLayoutChange()
{
    // Every change of a tab's visibility lays the tabs out again.
    EnableShownTabs(this);
    QStringList tabs = Tabs();
    const bool changed = tabs != m_laidOut;
    m_laidOut = std::move(tabs);
    if (changed)
        updateGeometry();
    QTabBar::tabLayoutChange();
}

void TTabBar::wheelEvent(QWheelEvent* event)
{
    // Not accepted: the application hands the turn to the parent.
    event->ignore();
}

void TTabBar::paintEvent(QPaintEvent* event)
{
    QTabBar::paintEvent(event);
    // The style shows a focused tab row by a tint only.
    if (hasFocus() && currentIndex() >= 0) {
        QPainter painter(this);
        DrawFocusMark(painter, tabRect(currentIndex()).adjusted(3, 3, -3, -3), palette().color(QPalette::WindowText));
    }
}

void TPageControlBase::keyPressEvent(QKeyEvent* event)
{
    const TUserPageChoice choice;
    QTabWidget::keyPressEvent(event);
}

TStylePageControl::TStylePageControl(QWidget* parent)
    : TPageControlBase(parent)
{
    setTabBar(new TTabBar(this));
}

TOwnerDrawTabBar::TOwnerDrawTabBar(QWidget* parent)
    : TTabBar(parent)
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
        TTabBar::paintEvent(event);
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
    if (hasFocus() && currentIndex() >= 0)
        DrawFocusMark(painter, tabRect(currentIndex()).adjusted(3, 3, -3, -3), palette().color(QPalette::WindowText));
}

TPageControl::TPageControl(QWidget* parent)
    : TPageControlBase(parent)
    , m_tabBar(new TOwnerDrawTabBar(this))
{
    setTabBar(m_tabBar);
}

