/*
 * Shows a delayed hint driven by two single-shot timers. ShowHint stores the point and starts the
 * first; when that runs out, the hint is sized, placed and shown, and the second timer starts,
 * ending in HideHint.
 */
#include "shell/BalloonHint.h"

#include "platform/ScreenPlace.h"

#include <QLabel>
#include <QVBoxLayout>

TBalloonHint::TBalloonHint(QWidget* owner)
    : QFrame(owner, Qt::ToolTip | Qt::FramelessWindowHint)
    , title(new QLabel(this))
    , description(new QLabel(this))
{
    setObjectName(QStringLiteral("ProgramHint"));
    setFrameShape(QFrame::Box);
    setStyleSheet(QStringLiteral("TBalloonHint { background: #ffffe1; border: 1px solid #767676; border-radius: 4px; }"
                                 "QLabel { background: transparent; color: black; }"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    description->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 4);
    layout->setSpacing(4);
    layout->addWidget(title);
    layout->addWidget(description);
    showTimer.setSingleShot(true);
    hideTimer.setSingleShot(true);
    connect(&showTimer, &QTimer::timeout, this, [this] {
        // The size must follow the current texts before the move, since the placing works with
        // size().
        adjustSize();
        move(PlaceOnScreen(QRect(point + QPoint(12, 16), size()), point));
        show();
        raise();
        hideTimer.start(HideAfter);
    });
    connect(&hideTimer, &QTimer::timeout, this, &TBalloonHint::HideHint);
    hide();
}

void TBalloonHint::SetTitle(const QString& text)
{
    title->setText(text);
}

void TBalloonHint::SetDescription(const QString& text)
{
    description->setText(text);
}

QString TBalloonHint::Title() const
{
    return title->text();
}

QString TBalloonHint::Description() const
{
    return description->text();
}

void TBalloonHint::ShowHint(QPoint screenPoint)
{
    point = screenPoint;
    hide();
    // A countdown left from an earlier hint would end in HideHint, which also stops showTimer and
    // so would cancel this new one.
    hideTimer.stop();
    // A repeated call starts the delay afresh.
    showTimer.start(Delay);
}

void TBalloonHint::HideHint()
{
    showTimer.stop();
    hideTimer.stop();
    hide();
}
