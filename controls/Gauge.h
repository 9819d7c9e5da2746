#pragma once
// A needle over a dial picture showing an integer value. The needle's points
// are computed when a property changes; painting draws the dial and them.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <array>

class TZORGauge : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TZORGauge)

public:
    explicit TZORGauge(QWidget* parent);

    int StartAngle() const { return m_startAngle; }
    void SetStartAngle(int degrees);
    int EndAngle() const { return m_endAngle; }
    void SetEndAngle(int degrees);
    int MaxValue() const { return m_maxValue; }
    void SetMaxValue(int value);
    int Value() const { return m_value; }
    // Clamped to 0..MaxValue; redraws only when the value changes (and on the first write).
    void SetValue(int value);
    int AngoloWidthLancetta() const { return m_halfWidth; }
    void SetAngoloWidthLancetta(int degrees);
    int Raggio() const { return m_raggio; }
    void SetRaggio(int percent);
    int RaggioPallino() const { return m_raggioPallino; }
    void SetRaggioPallino(int percent);
    int CentroX() const { return m_centre.x(); }
    void SetCentroX(int x);
    int CentroY() const { return m_centre.y(); }
    void SetCentroY(int y);
    bool NeedleMiddle() const { return m_needleMiddle; }
    void SetNeedleMiddle(bool on);
    QColor ColoreLancetta() const { return m_needleColor; }
    void SetColoreLancetta(const QColor& color);
    QColor ColoreCerchioLancetta() const { return m_hubColor; }
    void SetColoreCerchioLancetta(const QColor& color);

    // A copy of the dial; length, hub and centre follow the new dial.
    void SetDialImage(const QImage& dial);
    // The dial itself, to load a new picture into; shown at the next redraw.
    QImage& DialImage();

    // The needle as last drawn, in pixels of the dial picture.
    const std::array<QPoint, 3>& NeedleTriangle() const { return m_triangle; }
    QRect HubRect() const { return m_hub; }
    QPoint NeedleTip() const { return m_triangle[1]; }
    int DrawCount() const { return m_drawCount; }
    // The dial with the needle drawn on it.
    QImage Picture() const;

    void DrawNeedle();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The needle and hub; the hub from a picture drawn once when cachedHub.
    void PaintNeedle(class QPainter& p, bool cachedHub) const;
    void PaintHub(class QPainter& p) const;
    // Computes the needle; repaints the control unless the caller repaints
    // the needle's places itself.
    void DrawNeedle(bool deferRepaint);
    // The needle and hub as last computed, with room for the pen.
    QRect NeedleBounds() const;

    int m_startAngle = 45;
    int m_endAngle = 300;
    int m_maxValue = 1000;
    int m_value = 0;
    int m_halfWidth = 30;
    int m_raggio = 0;
    int m_raggioPallino = 0;
    QPoint m_centre;
    bool m_needleMiddle = false;
    QColor m_needleColor = Qt::red;
    QColor m_hubColor = Qt::black;
    QImage m_dial;
    bool m_firstDraw = true;
    std::array<QPoint, 3> m_triangle{};
    QRect m_hub;
    int m_drawCount = 0;
    // The hub drawn on a clear picture, and what it was drawn for (a cache
    // of painting).
    mutable QImage m_hubPicture;
    mutable QRect m_hubPictureOf;
    mutable QColor m_hubPictureColor;
};
