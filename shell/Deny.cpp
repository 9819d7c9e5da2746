#include "shell/Deny.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "datamodule/iodata.h"
#include "platform/Messages.h"
#include "shell/PowerManagement.h"

namespace {
constexpr int PictureSize = 200;
const QColor Ink(0x1F, 0x3A, 0x5F);
const QColor Accent(0xE1, 0x1F, 0x26);
const QColor Fill(0xF4, 0xF6, 0xF8);
// The message's ink: darker than the pictures' so that it still stands out
// from its plate at the form's half opacity over a dark or coloured window.
const QColor MessageInk(0x0B, 0x16, 0x26);

QImage Canvas(QPainter& p, QImage& image)
{
    image = QImage(PictureSize, PictureSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Ink, 8));
    p.setBrush(Fill);
    p.drawEllipse(QRectF(8, 8, 184, 184));
    return image;
}

// A sensor struck through: the function is not there.
QImage NoSensorPicture()
{
    QImage image;
    QPainter p;
    Canvas(p, image);
    p.setPen(QPen(Ink, 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(100, 40, 100, 110);
    p.setBrush(Ink);
    p.drawRoundedRect(QRectF(70, 100, 60, 50), 8, 8);
    p.setPen(QPen(Accent, 14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(45, 155, 155, 45);
    p.end();
    return image;
}

// Two arrows turning round: gas and petrol change places.
QImage FuelChangePicture()
{
    QImage image;
    QPainter p;
    Canvas(p, image);
    p.setPen(QPen(Ink, 12, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(45, 45, 110, 110), 30 * 16, 150 * 16);
    p.setPen(QPen(Accent, 12, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(45, 45, 110, 110), 210 * 16, 150 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawPolygon(QPolygonF({QPointF(30, 100), QPointF(60, 100), QPointF(45, 125)}));
    p.setBrush(Accent);
    p.drawPolygon(QPolygonF({QPointF(140, 100), QPointF(170, 100), QPointF(155, 75)}));
    p.end();
    return image;
}

// A plug going into its socket.
QImage ConnectionPicture()
{
    QImage image;
    QPainter p;
    Canvas(p, image);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawRoundedRect(QRectF(60, 80, 50, 40), 6, 6);
    p.drawRect(QRectF(110, 88, 22, 7));
    p.drawRect(QRectF(110, 105, 22, 7));
    p.setBrush(Accent);
    p.drawRoundedRect(QRectF(134, 72, 18, 56), 4, 4);
    p.setPen(QPen(Ink, 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(60, 100, 30, 100);
    p.end();
    return image;
}

QImage HelpPicture()
{
    QImage image;
    QPainter p;
    Canvas(p, image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(130);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Accent);
    p.drawText(QRect(0, 0, PictureSize, PictureSize), Qt::AlignCenter, QStringLiteral("?"));
    p.end();
    return image;
}

QImage EmptyPicture()
{
    QImage image(PictureSize, PictureSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}
}

const std::array<QImage, NoticePictureCount>& TDenyForm::ImageList()
{
    static const std::array<QImage, NoticePictureCount> pictures{
        NoSensorPicture(), FuelChangePicture(), ConnectionPicture(), EmptyPicture(), HelpPicture(), HelpPicture(),
    };
    return pictures;
}

TDenyForm::TDenyForm(QWidget* owner, int imageIndex, const QString& text, int seconds)
    : QDialog(owner, Qt::FramelessWindowHint | Qt::Dialog)
    , duration(seconds * 1000)
{
    setObjectName(QStringLiteral("DenyForm"));
    setFixedSize(600, 337);
    // Only the picture and the text show; the rest of the form is see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(128 / 255.0);

    MainImage = new QLabel(this);
    MainImage->setObjectName(QStringLiteral("MainImage"));
    MainImage->setGeometry(200, 8, 200, 200);
    if (imageIndex >= 0 && imageIndex < NoticePictureCount)
        MainImage->setPixmap(QPixmap::fromImage(ImageList()[size_t(imageIndex)]));

    Message = new QLabel(this);
    Message->setObjectName(QStringLiteral("Message"));
    const QRect messageArea(0, 214, 600, 115);
    Message->setGeometry(messageArea);
    Message->setAlignment(Qt::AlignCenter);
    Message->setWordWrap(true);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(48);
    Message->setFont(font);
    // The text on a plate of the pictures' own light fill, just round it:
    // what lies under the see-through form (a dark skin, or black without a
    // compositor) never meets the dark text.
    Message->setStyleSheet(
        QStringLiteral("color: %1; background: %2; border-radius: 16px;").arg(MessageInk.name(), Fill.name()));
    Message->hide();
    if (!text.isEmpty()) {
        Message->setText(text);
        constexpr int Margin = 20;
        const QRect textArea = QFontMetrics(font).boundingRect(messageArea.adjusted(Margin, 0, -Margin, 0),
                                                               Qt::AlignCenter | Qt::TextWordWrap, text);
        Message->setGeometry(textArea.adjusted(-Margin, -Margin / 2, Margin, Margin / 2).intersected(messageArea));
        Message->show();
    }

    CloseTimer.setSingleShot(true);
    CloseTimer.setInterval(duration);
    connect(&CloseTimer, &QTimer::timeout, this, &TDenyForm::CloseTimerTimer);

    // Centred on the main form.
    if (owner) {
        const QRect area = owner->window()->geometry();
        move(area.center() - rect().center());
    }
}

TDenyForm::~TDenyForm() = default;

int TDenyForm::ShowModal()
{
    CloseTimer.start();
    return exec();
}

void TDenyForm::CloseTimerTimer()
{
    CloseTimer.stop();
    accept();
}

void TDenyForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    NoteWindowActivated(this);
}

void TDenyForm::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        NoteWindowActivated(this);
    QDialog::changeEvent(event);
}

LRESULT TDenyForm::HandleMessage(unsigned message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_POWERBROADCAST:
    case WM_DATAMODULE_STATUS:
    case WM_DATAMODULE_PROGRESS:
    case WM_DATAMODULE_ACTION:
        if (QWidget* owner = parentWidget())
            if (auto* target = dynamic_cast<MessageTarget*>(owner->window()))
                return SendMessage(target, message, wParam, lParam);
        return 0;
    default:
        return 0;
    }
}

void ShowNotice(QWidget* owner, int imageIndex, const QString& text, int seconds)
{
    // The window active before gets the data module's messages again once
    // the notice has gone, also when the system does not say so at once.
    HWND before = ActiveWindow();
    TDenyForm form(owner, imageIndex, text, seconds);
    form.ShowModal();
    if (ActiveWindow() == &form && before)
        NoteWindowActivated(before);
}
