#include "shell/AlignedPanel.h"

#include <QChildEvent>
#include <QEvent>

namespace {
const char* const AlignProperty = "zorAlign";
}

void SetAlign(QWidget* child, TAlign align)
{
    child->setProperty(AlignProperty, int(align));
    if (auto* panel = qobject_cast<TAlignedPanel*>(child->parentWidget()))
        panel->Realign();
}

TAlign AlignOf(const QWidget* child)
{
    const QVariant v = child->property(AlignProperty);
    return v.isValid() ? TAlign(v.toInt()) : TAlign::None;
}

TAlignedPanel::TAlignedPanel(QWidget* parent)
    : QFrame(parent)
{
}

void TAlignedPanel::Realign()
{
    if (m_aligning)
        return;
    m_aligning = true;
    // An edge child that takes another width or height as it is placed
    // gives the others their room again.
    for (int pass = 0; pass < 4; ++pass)
        if (AlignPass())
            break;
    m_aligning = false;
}

bool TAlignedPanel::AlignPass()
{
    bool kept = true;
    QRect free = contentsRect();
    // Edges first, in child order, then the client children over the rest.
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || w->isHidden())
            continue;
        switch (AlignOf(w)) {
        case TAlign::Left: {
            const QRect place(free.left(), free.top(), w->width(), free.height());
            w->setGeometry(place);
            kept = kept && w->geometry() == place;
            free.setLeft(free.left() + w->width());
            break;
        }
        case TAlign::Bottom: {
            const QRect place(free.left(), free.bottom() + 1 - w->height(), free.width(), w->height());
            w->setGeometry(place);
            kept = kept && w->geometry() == place;
            free.setBottom(free.bottom() - w->height());
            break;
        }
        default:
            break;
        }
    }
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && AlignOf(w) == TAlign::Client)
            w->setGeometry(free);
    }
    return kept;
}

void TAlignedPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    Realign();
}

bool TAlignedPanel::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            w->installEventFilter(this);
        Realign();
        break;
    case QEvent::ChildRemoved:
        if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            w->removeEventFilter(this);
        Realign();
        break;
    default:
        break;
    }
    return QFrame::event(event);
}

bool TAlignedPanel::eventFilter(QObject* watched, QEvent* event)
{
    // A child shown or hidden gives its edge back or takes it; an edge child
    // that grows or shrinks takes its height or width from the client ones
    // (a bottom one keeps its bottom edge).
    if (watched->parent() != this)
        return QFrame::eventFilter(watched, event);
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        Realign();
    else if (event->type() == QEvent::Resize && !m_aligning) {
        const TAlign align = AlignOf(static_cast<QWidget*>(watched));
        if (align == TAlign::Left || align == TAlign::Bottom)
            Realign();
    }
    return QFrame::eventFilter(watched, event);
}
