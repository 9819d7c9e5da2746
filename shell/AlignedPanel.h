#pragma once
// A panel that places its children as a form does by their alignment: left
// and bottom ones keep their width or height along the edge, client ones
// share the rest, each on top of the one placed before. A child keeps its
// alignment when it moves to another aligned panel.
#include <QFrame>

enum class TAlign { None, Left, Bottom, Client };

void SetAlign(QWidget* child, TAlign align);
TAlign AlignOf(const QWidget* child);

class TAlignedPanel : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TAlignedPanel)

public:
    explicit TAlignedPanel(QWidget* parent);
    // Places every aligned child again.
    void Realign();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One placing of every child; false when an edge child changed its own
    // size as it was placed.
    bool AlignPass();

    bool m_aligning = false;
};
