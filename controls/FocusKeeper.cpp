#include "controls/FocusKeeper.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

namespace {

// Watches every window: Qt would hand the focus of a control taken away to
// the next one in tab order (or, for a window that is not active, to the
// first one once it is activated again).
class TFocusKeeper : public QObject {
public:
    explicit TFocusKeeper(QApplication* app)
        : QObject(app)
    {
        app->installEventFilter(this);
        connect(app, &QApplication::focusChanged, this, &TFocusKeeper::FocusChanged);
    }

    // The focus each window had when it was last seen, for a window that is
    // not active: Qt moves its focus without a word.
    void Remember(QWidget* window, QWidget* focus) { known[window] = {window, focus}; }

    void SetRefuge(QWidget* window, std::function<QWidget*()> refuge) { refuges[window] = {window, std::move(refuge)}; }
    QWidget* Refuge(const QWidget* window) const
    {
        const auto it = refuges.constFind(window);
        return it != refuges.cend() && it->first == window && it->second ? it->second() : nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Hide:
            // Sent before Qt moves the focus on.
            if (watched->isWidgetType() && !event->spontaneous())
                Hidden(static_cast<QWidget*>(watched));
            break;
        case QEvent::EnabledChange:
            // Sent after Qt moved the focus on.
            if (watched->isWidgetType())
                Disabled(static_cast<QWidget*>(watched));
            break;
        case QEvent::WindowActivate:
            // Sent before Qt gives the window's focus back.
            if (watched->isWidgetType())
                Activated(static_cast<QWidget*>(watched));
            break;
        default:
            break;
        }
        return false;
    }

private:
    struct TSeen {
        QPointer<QWidget> Window;
        QPointer<QWidget> Focus;
    };

    static bool Watched(const QWidget* window) { return window->isVisible() && window->windowType() != Qt::Popup; }

    void Hidden(QWidget* w)
    {
        if (w->isWindow())
            return;
        QWidget* window = w->window();
        QWidget* focus = window->focusWidget();
        if (Watched(window) && focus && (focus == w || w->isAncestorOf(focus)))
            ShelterFocus(window, focus);
    }

    void Disabled(QWidget* w)
    {
        if (w->isEnabled() || w->isWindow())
            return;
        QWidget* window = w->window();
        const auto it = known.constFind(window);
        if (!Watched(window) || it == known.cend() || it->Window != window)
            return;
        QWidget* focus = it->Focus;
        if (focus && (focus == w || w->isAncestorOf(focus)) && window->focusWidget() != focus)
            ShelterFocus(window, focus);
    }

    void Activated(QWidget* window)
    {
        if (!window->isWindow() || !Watched(window))
            return;
        QWidget* focus = window->focusWidget();
        if (focus && !(focus->isVisible() && focus->isEnabled())) {
            ShelterFocus(window, focus);
            return;
        }
        // A focus gone with its control while the window was not active.
        const auto it = known.constFind(window);
        if (!focus && it != known.cend() && it->Window == window)
            ShelterFocus(window, it->Focus);
    }

    void FocusChanged(QWidget* old, QWidget* now)
    {
        if (now)
            Remember(now->window(), now);
        if (!old || old == now)
            return;
        QWidget* window = old->window();
        if (!Watched(window) || (now && now->window() != window))
            return;
        if (!old->isVisible() || !old->isEnabled()) {
            ShelterFocus(window, old);
            return;
        }
        // The focus cleared in the active window: its control is being
        // deleted (or gave the focus up); the window would take the keys.
        if (!now && window == QApplication::activeWindow()) {
            QPointer<QWidget> guard = window;
            QTimer::singleShot(0, window, [guard] {
                if (guard && guard->isActiveWindow() && !QApplication::focusWidget())
                    ShelterFocus(guard, nullptr);
            });
        }
    }

    QHash<const QWidget*, TSeen> known;
    QHash<const QWidget*, std::pair<QPointer<QWidget>, std::function<QWidget*()>>> refuges;
};

QPointer<TFocusKeeper> keeper;

// Shown in its window, and enabled: it can take the focus now.
bool Open(const QWidget* window, const QWidget* w)
{
    return w && w->window() == window && w->isEnabled() && w->isVisibleTo(window);
}

} // namespace

void SetFocusRefuge(QWidget* window, std::function<QWidget*()> refuge)
{
    if (!keeper && qApp)
        keeper = new TFocusKeeper(qApp);
    if (keeper)
        keeper->SetRefuge(window, std::move(refuge));
}

bool ShelterFocus(QWidget* window, const QWidget* from)
{
    QWidget* target = nullptr;
    for (const QWidget* at = from ? from->parentWidget() : nullptr; at && !target;
         at = at->isWindow() ? nullptr : at->parentWidget())
        if (const auto* tabs = qobject_cast<const QTabWidget*>(at); tabs && Open(window, tabs->tabBar()))
            target = tabs->tabBar();
    if (!target)
        if (QWidget* place = keeper ? keeper->Refuge(window) : nullptr; Open(window, place))
            target = place;
    if (!target)
        return false;
    target->setFocus(Qt::OtherFocusReason);
    if (keeper)
        keeper->Remember(window, target);
    return true;
}
