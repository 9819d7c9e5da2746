#pragma once
// A group box that can paint over a skinned background.
#include <QGroupBox>

class TZorGroupBox : public QGroupBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TZorGroupBox)

public:
    explicit TZorGroupBox(QWidget* parent);

    bool Transparent() const { return m_transparent; }
    // Transparent: the parent's background shows through; otherwise the box is
    // filled as a plain group box of the style is.
    void SetTransparent(bool transparent);

private:
    bool m_transparent = false;
};
