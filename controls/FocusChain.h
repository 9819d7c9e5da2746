#pragma once
// The focus chain of the entry controls: NextControl / PrevControl targets,
// the tab-order fallback and the chain walk.
#include <QPointer>
#include <QWidget>

#include <functional>

// Whether a control can take the keyboard focus now: shown, enabled and focusable.
bool CanTakeFocus(const QWidget* control);

// Moves the focus from a control to the next (previous) control in tab order
// of its window, as the dialog manager does.
void MoveFocusInTabOrder(QWidget* from, bool next);

// Controls whose chain can be walked past them when they refuse the focus.
class TChainWalkControl {
public:
    virtual QWidget* ChainLink(bool next) const = 0;

protected:
    ~TChainWalkControl() = default;
};

// The chain walk: the first control along NextControl (PrevControl) links
// that can take the focus, passing only through chain-walk controls. A chain
// that closes on itself without a taker ends with no target.
QWidget* WalkFocusChain(const TChainWalkControl* start, bool next);

// The two links of a focus-chain control; a destroyed target drops out.
struct TFocusLinks {
    QPointer<QWidget> Next;
    QPointer<QWidget> Prev;
    QWidget* Link(bool next) const { return next ? Next.data() : Prev.data(); }
};

// The NextControl / PrevControl properties of a focus-chain control.
class TFocusLinked {
public:
    QWidget* NextControl() const { return m_links.Next; }
    void SetNextControl(QWidget* control) { m_links.Next = control; }
    QWidget* PrevControl() const { return m_links.Prev; }
    void SetPrevControl(QWidget* control) { m_links.Prev = control; }

protected:
    ~TFocusLinked() = default;
    TFocusLinks m_links;
};

// The ArrowMoveFocus rule: to the link when it can take the focus, else in tab order.
void FocusLinkOrTabOrder(QWidget* from, const TFocusLinks& links, bool next);
// The MoveFocusMode rule.
void FocusByMode(QWidget* from, const TFocusLinks& links, int mode, bool next);
// Up or Down of an edit that keeps typing apart from its value: unless the
// mode is mfNone the focus moves by it, after a commit when commitFirst (and
// only when that commit succeeds). True when the key was taken.
bool ArrowMovesByMode(QWidget* from, const TFocusLinks& links, int mode, bool next, bool commitFirst,
                      const std::function<bool()>& commit);
