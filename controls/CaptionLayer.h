#pragma once
// Bound labels painted by their parent in one pass. The live poll changes a
// hundred labels 40 times a second, and Qt's paint of each label as a widget
// of its own (regions, paint event, painter) costs more than its text. So,
// while a window repaints after an update request, a parent paints the
// captions of its plain bound labels with one painter right after its own
// painting, and Qt leaves those labels out of that repaint. Grabs, exposes
// and every other paint are the labels' own, and so is the paint of a label
// that is not plain or that a widget beneath it overlaps.
#include <QObject>
#include <QPointer>

#include <vector>

class QPaintEvent;
class QWidget;
class TWindowSync;
class TZorLabel;

class TCaptionLayer : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TCaptionLayer)

public:
    // The label joins the layer of its parent (made when missing) and leaves
    // the one it was in; without a parent it is in none.
    static void Join(TZorLabel* label, QPointer<TCaptionLayer>& layer);
    static void Leave(TZorLabel* label, QPointer<TCaptionLayer>& layer);
    // A label going away: out of the repaint that is running.
    static void Forget(TZorLabel* label);

    // How many labels the layer painted since it was made (tests).
    int PaintedCount() const { return m_painted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TWindowSync;
    explicit TCaptionLayer(QWidget* parent);
    // The window's repaint ended: the labels left out take updates again.
    static void EndSkips();
    void PaintCaptions(QPaintEvent* event);

    QWidget* m_parent;
    std::vector<TZorLabel*> m_labels;
    bool m_dispatching = false;
    int m_painted = 0;
};
