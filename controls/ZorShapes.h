#pragma once
// Two plain painted companions: a rounded shape and a picture.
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

private:
    QImage m_picture;
};
