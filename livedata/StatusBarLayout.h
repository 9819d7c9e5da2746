#pragma once
// The row of the live-data panel's status bar: its panels side by side from
// the left, each as wide as its own width or, for a label, its text (the
// last one takes the rest); a panel that does not fit whole gives way, with
// the ones after it, as a status bar's panels do.
#include <QLayout>

#include <vector>

class TStatusBarLayout : public QLayout {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TStatusBarLayout)

public:
    explicit TStatusBarLayout(QWidget* bar);
    ~TStatusBarLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

    // The width a panel wants: its least width, and a label's text whole.
    static int WantedWidth(const QWidget* panel);

private:
    std::vector<QLayoutItem*> items;
};
