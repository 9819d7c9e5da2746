/*
 * Picks the control that gets the focus next, either by explicit links or by Qt's tab order, and
 * moves the focus there through FocusInView. Tab order is the fallback when a link's target cannot
 * take the focus. WalkFocusChain only finds a target and leaves the move to its caller.
 */
#include "controls/FocusChain.h"

#include "controls/ControlTypes.h"
#include "controls/PageRoom.h"

#include <QSet>

bool CanTakeFocus(const QWidget* control)
{
    return control && control->isVisible() && control->isEnabled() && control->focusPolicy() != Qt::NoFocus;
}

void MoveFocusInTabOrder(QWidget* from, bool next)
{
    if (!from)
        return;
    QWidget* window = from->window();
    // The focus chain is circular; one round at most.
    QWidget* w = next ? from->nextInFocusChain() : from->previousInFocusChain();
    while (w && w != from) {
        // Stricter than CanTakeFocus: a control that takes focus by click alone can be a link's
        // target but is passed over here.
        if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()
            && !w->focusProxy()) {
            FocusInView(w, next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
    }
}

QWidget* WalkFocusChain(const TChainWalkControl* start, bool next)
{
    QSet<const TChainWalkControl*> visited{start};
    QWidget* target = start->ChainLink(next);
    while (target) {
        // Tested before the visited check, so a chain may lead back to start: with A to B to A and
        // B disabled, A is returned if it can take the focus, else nullptr.
        if (CanTakeFocus(target))
            return target;
        const auto* link = dynamic_cast<const TChainWalkControl*>(target);
        if (!link || visited.contains(link))
            return nullptr;
        visited.insert(link);
        target = link->ChainLink(next);
    }
    return nullptr;
}

void FocusLinkOrTabOrder(QWidget* from, const TFocusLinks& links, bool next)
{
    QWidget* target = links.Link(next);
    if (CanTakeFocus(target))
        FocusInView(target, Qt::OtherFocusReason);
    else
        MoveFocusInTabOrder(from, next);
}

void FocusByMode(QWidget* from, const TFocusLinks& links, int mode, bool next)
{
    switch (mode) {
    case mfTabOrder:
        MoveFocusInTabOrder(from, next);
        break;
    case mfSelected:
        // Without a link the focus stays put, unlike in FocusLinkOrTabOrder, where a null link
        // falls back to tab order.
        if (QWidget* target = links.Link(next)) {
            if (CanTakeFocus(target))
                FocusInView(target, Qt::OtherFocusReason);
            else
                MoveFocusInTabOrder(from, next);
        }
        break;
    default:
        break;
    }
}

bool ArrowMovesByMode(QWidget* from, const TFocusLinks& links, int mode, bool next, bool commitFirst,
                      const std::function<bool()>& commit)
{
    if (mode == mfNone)
        return false;
    // A failed commit keeps the focus here, yet the key still counts as taken. commit must be
    // callable when commitFirst is set.
    if (!commitFirst || commit())
        FocusByMode(from, links, mode, next);
    return true;
}
