#pragma once
// A radio group whose items are drawn as pictures (checked, not checked) with
// their texts beside; a click anywhere in an item's band checks it. The group
// is one Tab stop whose arrows choose the item.
#include <QGroupBox>
#include <QImage>
#include <QStringList>

class QRadioButton;

class TZorRadioGroup : public QGroupBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TZorRadioGroup)

public:
    explicit TZorRadioGroup(QWidget* parent);

    QStringList Items() const { return m_items; }
    void SetItems(const QStringList& items);
    int ItemIndex() const;
    void SetItemIndex(int index);
    int Columns() const { return m_columns; }
    void SetColumns(int columns);

    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool transparent);
    const QImage& PictureChecked() const { return m_checked; }
    void SetPictureChecked(const QImage& picture);
    const QImage& PictureNotChecked() const { return m_notChecked; }
    void SetPictureNotChecked(const QImage& picture);

    // The radio button of an item (for its placement).
    QRadioButton* Button(int index) const;
    // The top of the text of an item and the band a click checks.
    int TextTop(int index) const;
    bool InBand(int index, int y) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Arrange();
    // The size of an item's radio button.
    QSize ButtonSize() const;
    int FontHeight() const;

    QStringList m_items;
    QList<QRadioButton*> m_buttons;
    int m_columns = 1;
    bool m_transparent = false;
    QImage m_checked;
    QImage m_notChecked;
};
