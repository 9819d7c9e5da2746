#pragma once
// A small picture of the live views (switch, lights, key, OBD state): shows a
// brand picture by number, remembers which one, and reports clicks. One with
// a click or double-click action takes the mouse press of its left button.
// One that takes the focus shows the focus mark and takes Space as a click.
#include "controls/ZorShapes.h"

#include <functional>

class TLiveImage : public TZorImage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TLiveImage)

public:
    explicit TLiveImage(QWidget* parent, const QString& name = QString());

    // A number the owner keeps with the picture (the key's picture number,
    // the OBD picture's last status).
    int Tag = 0;

    // Shows brand picture number (a PNG of the brand library). Nothing is
    // loaded when that number is shown already; a missing picture keeps the
    // one shown.
    void ShowPicture(int number);
    int PictureNumber() const { return m_number; }

    // What a left click (press, then release over the picture) and a left
    // double click do (its second release clicks nothing); with neither the
    // mouse goes through to what lies beneath.
    void SetOnClick(std::function<void()> handler);
    void SetOnDblClick(std::function<void()> handler);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool ActsOnMouse() const { return bool(m_onClick) || bool(m_onDblClick); }

    int m_number = -1;
    bool m_pressed = false;
    std::function<void()> m_onClick;
    std::function<void()> m_onDblClick;
};

// Brand picture number (PNG), loaded once per brand library; null when the
// library lacks it.
const QImage* BrandPng(int number);
// A small warning sign drawn in colour (the error and data-missing icons).
QImage WarningIcon(const QColor& color, int size = 20);
