/*
 * Draws the adapter picture and runs the splash form that carries it. The form starts fully
 * transparent with the adapter hidden; the caller sets the picture, chooses whether the adapter
 * shows, and calls FadeIn, which raises the opacity in small steps while paint events are
 * processed.
 */
#include "shell/Splash.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>

#include "platform/Clock.h"

QImage WispPicture()
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The adapter's body with its plug, and three waves above it.
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 2));
    p.setBrush(QColor(0x2E, 0x6A, 0xB3));
    p.drawRoundedRect(QRectF(18, 30, 28, 24), 4, 4);
    p.setBrush(QColor(0xB0, 0xB0, 0xB0));
    p.drawRect(QRectF(26, 54, 12, 8));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x2E, 0x6A, 0xB3), 3, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles in sixteenths of a degree: the arcs start at 50 degrees and span 80, so
    // they are centred on straight up, around the point (32, 26).
    for (int r : {8, 15, 22})
        p.drawArc(QRectF(32 - r, 26 - r, 2 * r, 2 * r), 50 * 16, 80 * 16);
    return image;
}

TFormSplash::TFormSplash(QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormSplash"));
    setWindowTitle(QStringLiteral("Quillon Tern"));
    setFixedSize(886, 642);
    // Only the picture shows: the form's own colour is see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    SplashImage = new QLabel(this);
    SplashImage->setObjectName(QStringLiteral("SplashImage"));
    WispImage = new QLabel(this);
    WispImage->setObjectName(QStringLiteral("WispImage"));
    WispImage->setPixmap(QPixmap::fromImage(WispPicture()));
    WispImage->resize(64, 64);
    SetAlphaBlendValue(0);
    ShowWispImage(false);
}

void TFormSplash::ShowWispImage(bool show)
{
    wispShown = show;
    WispImage->setVisible(show);
}

void TFormSplash::SetSplashPicture(const QImage& picture)
{
    SplashImage->setPixmap(QPixmap::fromImage(picture));
    // The label takes its new size before the moves below, which compute from it. A 600 x 400
    // picture lands at (143, 121) and the adapter at (711, 489). A null picture shrinks the label
    // to nothing.
    SplashImage->resize(picture.isNull() ? QSize(0, 0) : picture.size());
    SplashImage->move((width() - SplashImage->width()) / 2, (height() - SplashImage->height()) / 2);
    WispImage->move(SplashImage->x() + SplashImage->width() - WispImage->width() / 2,
                    SplashImage->y() + SplashImage->height() - WispImage->height() / 2);
}

void TFormSplash::SetAlphaBlendValue(int value)
{
    alpha = value;
    setWindowOpacity(value / 255.0);
}

void TFormSplash::FadeIn()
{
    // From 0 the alpha ends at 254, just short of opaque, after pauses of 1270 ms in total. It
    // continues from the present value and does not reset it.
    for (int i = 0; i < FadeSteps; ++i) {
        SetAlphaBlendValue(alpha + 2);
        // Paint only: no input reaches the program while it starts.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        Pause(FadeStepMs);
    }
}
