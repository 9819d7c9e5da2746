#pragma once
// TBalloonHint: a hint with a bold title and a description of several lines
// that pops up beside a screen point after a short delay and hides itself
// again after a while.
#include <QFrame>
#include <QPoint>
#include <QTimer>

class QLabel;

class TBalloonHint : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TBalloonHint)

public:
    explicit TBalloonHint(QWidget* owner);

    void SetTitle(const QString& text);
    void SetDescription(const QString& text);
    QString Title() const;
    QString Description() const;
    // Shown at the point after Delay ms, hidden HideAfter ms later.
    void ShowHint(QPoint screenPoint);
    void HideHint();
    // Shown, or about to be.
    bool Pending() const { return showTimer.isActive() || isVisible(); }

    int Delay = 250;
    int HideAfter = 5000;

private:
    QLabel* title;
    QLabel* description;
    QPoint point;
    QTimer showTimer;
    QTimer hideTimer;
};
