#pragma once
// The tab bar of every page control, a page control drawn by the style, and
// a page control whose tabs the owning form draws: every tab is handed to
// OnDrawTab with its rectangle and whether it is the active one.
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>

#include <functional>

class QPainter;

// A page chosen by the user (a function key, a menu command): while one
// lives, a page change moves the focus into the page shown, as Qt does. The
// tab row's own clicks and keys and Ctrl+Tab are the user's without one.
class TUserPageChoice {
public:
    TUserPageChoice() { ++depth; }
    ~TUserPageChoice() { --depth; }
    TUserPageChoice(const TUserPageChoice&) = delete;
    TUserPageChoice& operator=(const TUserPageChoice&) = delete;
    static bool Active() { return depth > 0; }

private:
    static inline int depth = 0;
};

// A tab bar whose tabs always take the width of their captions: a caption
// changed while the bar was hidden (a language change on another page) is
// measured again when the bar is shown, even when a tab's visibility was set
// to what it was in between (which would otherwise keep the old widths), and
// a change of the tabs' widths tells the page control to lay the bar out
// again. The wheel is not the bar's: it goes on to the page under it. A
// hidden tab is also disabled, so that neither the arrow keys nor Ctrl+Tab
// step onto its page. A page the program changes by itself (not chosen by
// the user) takes the focus off the page left and gives it to the bar, so
// that no control of the page shown receives the keys meant for another.
class TTabBar : public QTabBar {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TTabBar)

public:
    explicit TTabBar(QWidget* parent);

protected:
    // Clicks and keys on the bar are the user's choice of page.
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void tabLayoutChange() override;
    void wheelEvent(QWheelEvent* event) override;
    // The style's tabs, with the focus mark round the current one.
    void paintEvent(QPaintEvent* event) override;

private:
    // Each tab's visibility and caption.
    QStringList Tabs() const;
    // Before the page control shows the new page: a focus on the page left
    // comes to the bar, unless the user chose the page.
    void KeepFocusOffPage();

    QStringList m_laidOut;
};

// The base of the program's page controls: Ctrl+Tab, Ctrl+Shift+Tab,
// Ctrl+PageUp and Ctrl+PageDown on a page are the user's choice of page.
class TPageControlBase : public QTabWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPageControlBase)

public:
    explicit TPageControlBase(QWidget* parent = nullptr) : QTabWidget(parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A page control drawn by the style, with the tab bar above.
class TStylePageControl : public TPageControlBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TStylePageControl)

public:
    explicit TStylePageControl(QWidget* parent = nullptr);
};

class TOwnerDrawTabBar : public TTabBar {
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

class TPageControl : public TPageControlBase {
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
