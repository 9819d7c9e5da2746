/*
 * Drives a TResizer attached to a small probe widget and checks which mouse input it takes over
 * and how it then moves or sizes that widget. Send delivers synthetic mouse events to the probe;
 * whatever the resizer lets through raises the probe's counters, and what it announces is recorded
 * through HandleMessage. Each test builds its own Fixture, where the resizer starts fixed, so
 * tests that drag with the mouse call SetFixed(false) first.
 */
#include "controls/ControlTypes.h"
#include "controls/Resizer.h"
#include "quillon/MessageTarget.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {
class TProbe : public QWidget, public MessageTarget {
public:
    explicit TProbe(QWidget* parent)
        : QWidget(parent)
    {
    }
    int Presses = 0;
    int DoubleClicks = 0;
    std::vector<std::pair<unsigned, WPARAM>> Messages;
    LRESULT HandleMessage(unsigned message, WPARAM w, LPARAM) override
    {
        Messages.emplace_back(message, w);
        return 0;
    }

protected:
    void mousePressEvent(QMouseEvent*) override { ++Presses; }
    void mouseDoubleClickEvent(QMouseEvent*) override { ++DoubleClicks; }
};

void Send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    // A move names no button of its own but still lists the held one, as Qt does in a drag; a
    // release lists none.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The window comes first because the control takes it as parent and is deleted with it. Event
// positions are relative to the control, so x runs from 0 to 99 and y from 0 to 39.
struct Fixture {
    QWidget window;
    TProbe* control = new TProbe(&window);
    TResizer* resizer = new TResizer(control);
    Fixture()
    {
        window.resize(400, 300);
        control->setGeometry(40, 40, 100, 40);
        window.show();
    }
};
}

TEST(Resizer, FixedPassesEverything)
{
    Fixture f;
    EXPECT_TRUE(f.resizer->Fixed());
    EXPECT_EQ(f.resizer->objectName(), QStringLiteral("Resizer"));
    Send(f.control, QEvent::MouseButtonPress, {50, 20});
    Send(f.control, QEvent::MouseButtonDblClick, {50, 20});
    EXPECT_EQ(f.control->Presses, 1);
    EXPECT_EQ(f.control->DoubleClicks, 1);
}

TEST(Resizer, HitZonesOfTheDefaultMode)
{
    Fixture f;
    f.resizer->SetFixed(false);
    Send(f.control, QEvent::MouseMove, {3, 20});
    EXPECT_EQ(f.resizer->Zone(), TResizer::rzLeft);
    EXPECT_EQ(f.control->cursor().shape(), Qt::SizeHorCursor);
    Send(f.control, QEvent::MouseMove, {50, 20});
    EXPECT_EQ(f.resizer->Zone(), TResizer::rzMove);
    EXPECT_EQ(f.control->cursor().shape(), Qt::SizeAllCursor);
    Send(f.control, QEvent::MouseMove, {98, 38});  // no corners in this mode
    EXPECT_EQ(f.resizer->Zone(), TResizer::rzRight);
    // Without raMove the left band is no edge; the bottom-right corner still is.
    f.resizer->SetResizingMode(raHorizontal | raCorner);
    Send(f.control, QEvent::MouseMove, {3, 20});
    EXPECT_EQ(f.resizer->Zone(), TResizer::rzNone);
    Send(f.control, QEvent::MouseMove, {98, 38});
    EXPECT_EQ(f.resizer->Zone(), TResizer::rzBottomRight);
    EXPECT_EQ(f.control->Presses, 0);
}

TEST(Resizer, RightEdgeSnapsAndAdvancesTheStart)
{
    Fixture f;
    f.resizer->SetFixed(false);
    Send(f.control, QEvent::MouseMove, {98, 20});
    Send(f.control, QEvent::MouseButtonPress, {98, 20});
    ASSERT_FALSE(f.control->Messages.empty());
    EXPECT_EQ(f.control->Messages.front(), std::make_pair(WM_RESIZER_START, WPARAM(TResizer::rzRight)));
    // 14 pixels past the press at 98 give one whole step of 10. The start advances by those 10 to
    // 108, so 4 stay pending for the next move.
    Send(f.control, QEvent::MouseMove, {112, 20});
    EXPECT_EQ(f.control->width(), 110);
    Send(f.control, QEvent::MouseMove, {118, 20});  // 6 more complete the next step
    EXPECT_EQ(f.control->width(), 120);
    Send(f.control, QEvent::MouseButtonRelease, {118, 20});
    EXPECT_EQ(f.control->Messages.back().first, WM_RESIZER_STOP);
    EXPECT_FALSE(f.resizer->Dragging());
    EXPECT_EQ(f.control->Presses, 0);
}

TEST(Resizer, LeftEdgeStopsAtTheOrigin)
{
    struct Case {
        int left;
        QRect expected;
    };
    // The 25 asked for count as two steps of 10. From 40 the left edge goes to 20 and the width to
    // 120; from 10 it would reach -10, so it stops at 0 with the width still 100.
    for (const Case& c : {Case{10, QRect(0, 40, 100, 40)}, Case{40, QRect(20, 40, 120, 40)}}) {
        Fixture f;
        f.control->move(c.left, 40);
        f.resizer->SetFixed(false);
        f.resizer->ResizeControl(25, true, 0, false);
        EXPECT_EQ(f.control->geometry(), c.expected) << c.left;
    }
}

TEST(Resizer, SizeFloorMoveFloorAndOnMove)
{
    Fixture f;
    f.resizer->ResizeControl(-200, false, -200, false);
    EXPECT_EQ(f.control->size(), QSize(6, 6));
    f.control->resize(100, 40);
    // MoveControl takes an absolute position and accepts negative ones; the floor at 0 seen below
    // belongs to the drag.
    f.resizer->MoveControl(-5, -5);
    EXPECT_EQ(f.control->pos(), QPoint(-5, -5));
    f.resizer->SetFixed(false);
    Send(f.control, QEvent::MouseMove, {50, 20});
    Send(f.control, QEvent::MouseButtonPress, {50, 20});
    Send(f.control, QEvent::MouseMove, {-100, -100});
    EXPECT_EQ(f.control->pos(), QPoint(0, 0));
    // The handler gets the proposed position by reference and has the last word: 77 and 33 are
    // used as they are, without snapping to the grid.
    f.resizer->OnMove = [](TResizer*, int& left, int& top) {
        left = 77;
        top = 33;
    };
    Send(f.control, QEvent::MouseMove, {70, 40});
    EXPECT_EQ(f.control->pos(), QPoint(77, 33));
}

TEST(Resizer, BorderAndGridRules)
{
    Fixture f;
    f.control->resize(100, 20);
    // 30 exceeds the control's height of 20 and -1 is negative; both leave the border at 8.
    f.resizer->SetResizingBorder(30);
    EXPECT_EQ(f.resizer->ResizingBorder(), 8);
    f.resizer->SetResizingBorder(-1);
    EXPECT_EQ(f.resizer->ResizingBorder(), 8);
    f.resizer->SetResizingBorder(12);
    EXPECT_EQ(f.resizer->ResizingBorder(), 12);
    f.resizer->SetGridDimension(0);
    EXPECT_EQ(f.resizer->GridDimension(), 1);
}

TEST(Resizer, DoubleClickFixesAndDestructionUnhooks)
{
    Fixture f;
    f.resizer->SetFixed(false);
    Send(f.control, QEvent::MouseButtonDblClick, {50, 20});
    EXPECT_TRUE(f.resizer->Fixed());
    EXPECT_EQ(f.control->DoubleClicks, 0);
    f.resizer->SetFixed(false);
    // The probe outlives its resizer here, and the next press must reach it although the resizer
    // was not fixed when deleted.
    delete f.resizer;
    Send(f.control, QEvent::MouseButtonPress, {50, 20});
    EXPECT_EQ(f.control->Presses, 1);
}
