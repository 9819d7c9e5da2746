#pragma once
// A page control whose tabs the owning form draws: every tab is handed to
// OnDrawTab with its rectangle and whether it is the active one.
#include <QTabBar>
#include <QTabWidget>

#include <functional>

class QPainter;

class TOwnerDrawTabBar : public QTabBar {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TOwnerDrawTabBar)

public:
    explicit TOwnerDrawTabBar(QWidget* parent);

    int TabHeight() const { return m_tabHeight; }
    void SetTabHeight(int height);

    // (painter, tab index, active, rectangle); without it the style draws.
    std::function<void(QPainter&, int, bool, const QRect&)> OnDrawTab;

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_tabHeight = 24;
};

class TPageControl : public QTabWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPageControl)

public:
    explicit TPageControl(QWidget* parent);

    TOwnerDrawTabBar* TabBar() const { return m_tabBar; }

    // A tab's caption by page.
    QString PageCaption(QWidget* page) const { return tabText(indexOf(page)); }
    void SetPageCaption(QWidget* page, const QString& caption) { setTabText(indexOf(page), caption); }

private:
    TOwnerDrawTabBar* m_tabBar;
};
