/*
 * Holds the live-data panel in a floating window while it is off the main window. Adopt takes the
 * panel in, and closing the window calls the panel's own undock click to send it back. DockParent
 * remembers the panel's former parent, which also serves as the way to the main window for relayed
 * messages. Moves near a screen edge are pulled onto that edge.
 */
#include "livedata/RealTimeForm.h"

#include "datamodule/iodata.h"
#include "livedata/RealTime.h"
#include "platform/Messages.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QScreen>
#include <QTimer>

TRealTimeUndockedForm::TRealTimeUndockedForm(QWidget* frame)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    Q_UNUSED(frame);
    setObjectName(QStringLiteral("RealTimeUndockedForm"));
    setWindowTitle(QStringLiteral("Real time data"));
    resize(426, 222);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

TRealTimeUndockedForm::~TRealTimeUndockedForm()
{
    // Freed with the panel still inside: the panel goes home first.
    if (auto* frame = findChild<TFrameRealTime*>(QString(), Qt::FindDirectChildrenOnly))
        frame->DockBack();
}

void TRealTimeUndockedForm::SetColor(const QColor& color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
    setAutoFillBackground(true);
}

void TRealTimeUndockedForm::Adopt(QWidget* frame)
{
    // Qt hides a widget when its parent changes, so the frame has to be shown again at the end.
    frame->setParent(this);
    layout()->addWidget(frame);
    frame->show();
}

void TRealTimeUndockedForm::Release()
{
    hide();
    deleteLater();
}

LRESULT TRealTimeUndockedForm::HandleMessage(unsigned message, WPARAM wParam, LPARAM lParam)
{
    // With DockParent gone there is no main window to reach, so the message is answered with 0.
    if (message != WM_DATAMODULE_ACTION || !DockParent)
        return 0;
    return SendMessage(dynamic_cast<MessageTarget*>(DockParent->window()), message, wParam, lParam);
}

void TRealTimeUndockedForm::closeEvent(QCloseEvent* event)
{
    event->accept();
    // The panel goes back; the window itself is released after its closing.
    for (QObject* child : children()) {
        if (child->metaObject()->className() == QByteArray("TFrameRealTime")) {
            static_cast<TFrameRealTime*>(child)->UndockButtonClick();
            // Stop here: moving the panel out changes the child list being walked.
            break;
        }
    }
}

void TRealTimeUndockedForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        NoteWindowActivated(this);
}

void TRealTimeUndockedForm::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // move() below can re-enter this handler, and the flag stops the nested call.
    if (m_snapping || !screen())
        return;
    const QRect area = screen()->availableGeometry();
    const QRect frame = frameGeometry();
    QPoint to = frame.topLeft();
    if (qAbs(frame.left() - area.left()) < SnapDistance)
        to.setX(area.left());
    else if (qAbs(frame.right() - area.right()) < SnapDistance)
        to.setX(area.right() - frame.width() + 1);
    if (qAbs(frame.top() - area.top()) < SnapDistance)
        to.setY(area.top());
    else if (qAbs(frame.bottom() - area.bottom()) < SnapDistance)
        to.setY(area.bottom() - frame.height() + 1);
    if (to != frame.topLeft()) {
        m_snapping = true;
        move(to);
        m_snapping = false;
    }
}
