#include "controls/CaptionLayer.h"

#include "controls/ZorLabel.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {
// The window whose repaint after an update request is running, and the
// labels left out of it so far (their updates are off until it ends).
QWidget* syncingWindow = nullptr;
std::vector<TZorLabel*> skipped;
}

void TCaptionLayer::EndSkips()
{
    for (TZorLabel* label : skipped) {
        label->setAttribute(Qt::WA_UpdatesDisabled, false);
        label->m_layerSkipped = false;
    }
    skipped.clear();
}

// Watches a window for its update requests: the repaint they start is the
// one in which the layers paint their labels.
class TWindowSync : public QObject {
public:
    explicit TWindowSync(QWidget* window)
        : QObject(window)
        , m_window(window)
    {
        setObjectName(QStringLiteral("qt_caption_sync"));
        window->installEventFilter(this);
    }

    static void Ensure(QWidget* window)
    {
        if (!window->findChild<QObject*>(QStringLiteral("qt_caption_sync"), Qt::FindDirectChildrenOnly))
            new TWindowSync(window);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window || event->type() != QEvent::UpdateRequest || syncingWindow)
            return false;
        syncingWindow = m_window;
        // The window's own handling: the repaint and the flush.
        static_cast<QObject*>(m_window)->event(event);
        TCaptionLayer::EndSkips();
        syncingWindow = nullptr;
        return true;
    }

private:
    QWidget* m_window;
};

TCaptionLayer::TCaptionLayer(QWidget* parent)
    : QObject(parent)
    , m_parent(parent)
{
    setObjectName(QStringLiteral("qt_caption_layer"));
    parent->installEventFilter(this);
}

void TCaptionLayer::Join(TZorLabel* label, QPointer<TCaptionLayer>& layer)
{
    Leave(label, layer);
    QWidget* parent = label->parentWidget();
    if (!parent)
        return;
    layer = parent->findChild<TCaptionLayer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!layer)
        layer = new TCaptionLayer(parent);
    layer->m_labels.push_back(label);
}

void TCaptionLayer::Leave(TZorLabel* label, QPointer<TCaptionLayer>& layer)
{
    if (layer) {
        auto& labels = layer->m_labels;
        labels.erase(std::remove(labels.begin(), labels.end(), label), labels.end());
    }
    layer = nullptr;
}

void TCaptionLayer::Forget(TZorLabel* label)
{
    if (label->m_layerSkipped)
        skipped.erase(std::find(skipped.begin(), skipped.end(), label));
}

bool TCaptionLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_parent || event->type() != QEvent::Paint || m_dispatching || m_labels.empty())
        return false;
    QWidget* window = m_parent->window();
    // Only a paint of the window's repaint (not one sent by other code).
    if (syncingWindow != window || !m_parent->testAttribute(Qt::WA_WState_InPaintEvent) || m_parent->paintingActive()) {
        // Painted outside such a repaint: the labels paint themselves; the
        // window's next update requests are watched.
        TWindowSync::Ensure(window);
        return false;
    }
    // The parent's own painting first, then the captions over it.
    m_dispatching = true;
    static_cast<QObject*>(m_parent)->event(event);
    m_dispatching = false;
    PaintCaptions(static_cast<QPaintEvent*>(event));
    return true;
}

void TCaptionLayer::PaintCaptions(QPaintEvent* event)
{
    const QRect area = event->rect();
    // Widgets Qt paints beneath the labels walked so far: a label they
    // overlap is painted by Qt in its place, over them.
    std::vector<QRect> beneath;
    QRect beneathBounds;
    QPainter painter;
    TZorLabel::TCaptionBatch batch;
    for (QObject* child : m_parent->children()) {
        if (!child->isWidgetType())
            continue;
        auto* w = static_cast<QWidget*>(child);
        if (w->isHidden() || w->isWindow())
            continue;
        const QRect bounds = w->geometry();
        auto* label = qobject_cast<TZorLabel*>(w);
        bool layered = label && label->m_layer == this && bounds.intersects(area)
            && (label->updatesEnabled() || label->m_layerSkipped) && label->PaintsAsCaption();
        if (layered && beneathBounds.intersects(bounds))
            layered = std::none_of(beneath.begin(), beneath.end(), [&](const QRect& r) { return r.intersects(bounds); });
        if (!layered) {
            beneath.push_back(bounds);
            beneathBounds |= bounds;
            continue;
        }
        if (!painter.isActive())
            painter.begin(m_parent);
        label->PaintCaption(painter, bounds.topLeft(), &batch);
        if (!label->m_layerSkipped) {
            label->setAttribute(Qt::WA_UpdatesDisabled, true);
            label->m_layerSkipped = true;
            skipped.push_back(label);
        }
        ++m_painted;
    }
    if (painter.isActive())
        batch.Flush(painter);
}
