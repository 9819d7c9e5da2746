#pragma once
// A push button that paints itself from three pictures (selected, hovered or
// focused, normal) and draws its own caption at a settable place.
#include <QImage>
#include <QPushButton>

class TButtonImage : public QPushButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TButtonImage)

public:
    enum TShownPicture { spNone, spSelected, spNotSelected, spFocused };

    explicit TButtonImage(QWidget* parent);

    const QImage& PictureSelected() const { return m_selected; }
    void SetPictureSelected(const QImage& picture);
    const QImage& PictureNotSelected() const { return m_notSelected; }
    void SetPictureNotSelected(const QImage& picture);
    const QImage& PictureFocused() const { return m_focused; }
    void SetPictureFocused(const QImage& picture);

    bool Selected() const { return m_isSelected; }
    void SetSelected(bool selected);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool transparent);
    int CaptionLeft() const { return m_captionLeft; }
    void SetCaptionLeft(int left);
    // Height of the picture from the top; 0 fills the whole button.
    void SetPictureHeight(int height) { m_pictureHeight = height; update(); }
    int CaptionTop() const { return m_captionTop; }
    void SetCaptionTop(int top);
    bool CaptionCenter() const { return m_captionCenter; }
    void SetCaptionCenter(bool center);
    // The drawn caption; the button's own text is never drawn.
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool wrap);
    QColor BackColor() const { return m_backColor; }
    void SetBackColor(const QColor& color);
    bool AlphaBlend() const { return m_alphaBlend; }
    void SetAlphaBlend(bool on);
    int AlphaBlendValue() const { return m_alphaValue; }
    void SetAlphaBlendValue(int value);
    bool FocusWithKey() const { return m_focusWithKey; }
    void SetFocusWithKey(bool on) { m_focusWithKey = on; }

    // Which picture the next paint draws (spNone: the flat frame).
    TShownPicture ShownPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const QImage& PictureOf(TShownPicture which) const;
    // The picture as drawn: greyed while the button is disabled.
    const QImage& DrawnPicture(TShownPicture which) const;

    QImage m_selected;
    QImage m_notSelected;
    QImage m_focused;
    bool m_isSelected = false;
    bool m_transparent = false;
    int m_captionLeft = 0;
    int m_captionTop = 0;
    int m_pictureHeight = 0;
    bool m_captionCenter = false;
    QString m_caption;
    bool m_wordWrap = false;
    QColor m_backColor;
    bool m_alphaBlend = false;
    int m_alphaValue = 255;
    bool m_focusWithKey = true;
    mutable QImage m_greyed;
    mutable qint64 m_greyedKey = 0;
};

// A picture as a disabled control shows it: grey and faded, whatever the
// skin's colours.
QImage GreyedPicture(const QImage& picture);

// Keeps a separate caption (a label under a picture button) enabled or
// disabled as its control is, so that it looks as the control does.
void CaptionFollowsEnabled(QWidget* caption, QWidget* control);

// Enter on a focused push button presses it as Space does, in a dialog or
// not, whatever its auto-default; true when the key was taken.
bool PressButtonOnEnter(QPushButton* button, QKeyEvent* event);
