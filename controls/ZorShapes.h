#pragma once
// Two plain painted companions: a rounded shape and a picture. Both let the
// mouse through to what lies beneath them, unless they act on it: one with a
// hint, or a picture with a click action, takes the mouse itself, so that
// the hint shows and the press and release of a click reach it.
#include <QImage>
#include <QWidget>

// A filled round rectangle with a pen (the skin background of the entry controls).
class TZorShape : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TZorShape)

public:
    explicit TZorShape(QWidget* parent);

    QColor BrushColor() const { return m_brush; }
    void SetBrushColor(const QColor& color);
    QColor PenColor() const { return m_pen; }
    void SetPenColor(const QColor& color);
    int PenWidth() const { return m_penWidth; }
    void SetPenWidth(int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QColor m_brush;
    QColor m_pen;
    int m_penWidth = 1;
};

// A picture drawn stretched over the widget (a picture background).
class TZorImage : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TZorImage)

public:
    explicit TZorImage(QWidget* parent);

    const QImage& Picture() const { return m_picture; }
    void SetPicture(const QImage& picture);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    // A picture with a click action takes the mouse.
    void SetActsOnClicks(bool on);

private:
    QImage m_picture;
    bool m_actsOnClicks = false;
};
