// Every grid of the pages keeps its current cell in view in a small main
// window, connected to a family 0x5C unit: Tab into it (the page scrolled to
// its far end first), each key that moves the cell, a click on a cell the
// page cuts, the modify dialog (Enter on a cell out of view shows it and
// opens nothing; the cell shown while the dialog is open and after)
// and the in-place editor. The header cells of the cell's column and row
// show too wherever they fit the page's view. At 652 x 492 in English and at
// 800 x 600 in Italian. The modify dialog writes the cell it was opened on,
// the one shown.
#include "CommandsFixture.h"
#include "FocusProbe.h"

#include "controls/DrawGrid.h"
#include "controls/ModificaMappa.h"
#include "controls/ZorGrid.h"
#include "ecu/ZorMatrix.h"
#include "pages/ConfigA.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <set>

namespace {

constexpr int GasMapCode = 32;  // MappaGas, 12 x 12

using focusprobe::ShownPart;
using focusprobe::RectText;

using focusprobe::ScrollBoxesTo;

QString KeyName(int key)
{
    return QKeySequence(key).toString();
}

// Answers the next modal dialog once it is shown (a dialog's own loop).
void OnNextDialog(std::function<void(QDialog*)> answer)
{
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(dialog);
    });
}

} // namespace

class GridCellInView : public CommandsFixture {
protected:
    TFormMain& Connected(QSize size)
    {
        EXPECT_EQ(Sim(SimSelectUnit, 0x5C, 1), 0);
        Preset(3, 0, 0x0800);    // petrol pressure sensor connected
        Preset(171, 0, 0x8000);  // its emulation on: the pressure map shows
        Preset(178, 0, 1);       // the extra-injection map on
        return ConnectedAtSize(size);
    }

    // The current cell lies whole on the window; the header cells of its
    // column and row too wherever the cell with them fits what the window
    // shows of the grid.
    static void ExpectCurrentInView(TCustomDrawGrid* grid, const QString& where)
    {
        const std::string at = QStringLiteral("%1 at (%2, %3)").arg(where).arg(grid->Col()).arg(grid->Row()).toStdString();
        const QRect cell = grid->VisibleCellRect(grid->Col(), grid->Row());
        ASSERT_FALSE(cell.isEmpty()) << at;
        EXPECT_EQ(RectText(ShownPart(grid, cell)), RectText(cell)) << at;
        const QRect view = ShownPart(grid, grid->rect());
        if (grid->FixedRows() > 0 && cell.bottom() + 1 <= view.height()) {
            const QRect header = grid->VisibleCellRect(grid->Col(), 0);
            EXPECT_EQ(RectText(ShownPart(grid, header)), RectText(header)) << at << ": its column's header";
        }
        if (grid->FixedCols() > 0 && cell.right() + 1 <= view.width()) {
            const QRect header = grid->VisibleCellRect(0, grid->Row());
            EXPECT_EQ(RectText(ShownPart(grid, header)), RectText(header)) << at << ": its row's header";
        }
    }

    // The Tab stop before the grid.
    static QWidget* StopBefore(QWidget* grid)
    {
        for (QWidget* w = grid->previousInFocusChain(); w && w != grid; w = w->previousInFocusChain())
            if (w->window() == grid->window() && (w->focusPolicy() & Qt::TabFocus) && w->isVisible()
                && w->isEnabled() && !w->focusProxy())
                return w;
        return nullptr;
    }

    // Tab into the grid with the page at its far end, then the keys.
    void ExpectFollowsFocusAndKeys(TCustomDrawGrid* grid, const QString& where)
    {
        // Active again after the modify dialog of the grid before.
        MakeActive(*grid->window());
        grid->SetCurrent(grid->FixedCols(), grid->FixedRows());
        if (QWidget* before = StopBefore(grid)) {
            before->setFocus(Qt::OtherFocusReason);
            ScrollBoxesTo(grid, true);
            QTest::keyClick(before, Qt::Key_Tab);
        }
        if (!grid->hasFocus()) {
            ScrollBoxesTo(grid, true);
            grid->setFocus(Qt::TabFocusReason);
        }
        ASSERT_TRUE(grid->hasFocus()) << where.toStdString();
        ExpectCurrentInView(grid, where + QStringLiteral(" after Tab"));
        // Round the data cells, by the corners and along the edges.
        const int cols = grid->ColCount() - grid->FixedCols() - 1;
        const int rows = grid->RowCount() - grid->FixedRows() - 1;
        std::vector<int> keys{Qt::Key_End, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_PageUp};
        keys.insert(keys.end(), cols, Qt::Key_Right);
        keys.insert(keys.end(), rows, Qt::Key_Down);
        keys.insert(keys.end(), cols, Qt::Key_Left);
        keys.insert(keys.end(), rows, Qt::Key_Up);
        for (const int key : keys) {
            QTest::keyClick(grid, Qt::Key(key));
            ASSERT_TRUE(grid->hasFocus()) << where.toStdString() << " " << KeyName(key).toStdString();
            ExpectCurrentInView(grid, where + QStringLiteral(" after ") + KeyName(key));
        }
    }

    // A click on the top of the last cell with the page cut just below it.
    void ExpectFollowsClick(TCustomDrawGrid* grid, const QString& where)
    {
        const int col = grid->ColCount() - 1;
        const int row = grid->RowCount() - 1;
        grid->SetCurrent(grid->FixedCols(), grid->FixedRows());
        ScrollBoxesTo(grid, false);
        grid->KeepCurrentInView();
        const QRect last = grid->VisibleCellRect(col, row);
        const QRect top(last.topLeft(), QSize(last.width(), std::max(last.height() / 3, 1)));
        const QRect shown = ShownPart(grid, top);
        if (shown.isEmpty())
            return;  // the grid scrolls itself: the keys take it there
        QTest::mouseClick(grid, Qt::LeftButton, {}, shown.center());
        // (The injector association makes the row's first column current.)
        EXPECT_EQ(grid->Row(), row) << where.toStdString();
        ExpectCurrentInView(grid, where + QStringLiteral(" after a click"));
    }

    // Enter with the page scrolled away from the cell shows the cell and
    // opens nothing (a key acts only on what shows); Enter then opens the
    // dialog on it: the cell shows while the dialog is open and after it.
    void ExpectModifyDialogOnTheCellShown(TZorGrid* grid, const QString& where)
    {
        if (!grid->Data() || grid->Data()->ReadOnly)
            return;
        grid->SetCurrent(grid->ColCount() - 1, grid->RowCount() - 1);
        ScrollBoxesTo(grid, false);
        const QRect cell = grid->VisibleCellRect(grid->Col(), grid->Row());
        if (ShownPart(grid, cell) != cell) {
            QTest::keyClick(grid, Qt::Key_Return);
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << where.toStdString();
            ExpectCurrentInView(grid, where + QStringLiteral(" after Enter with the cell out of view"));
        }
        bool shown = false;
        OnNextDialog([&](QDialog* dialog) {
            shown = true;
            ExpectCurrentInView(grid, where + QStringLiteral(" with the modify dialog open"));
            dialog->reject();
        });
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_TRUE(shown) << where.toStdString();
        ExpectCurrentInView(grid, where + QStringLiteral(" after the modify dialog"));
    }

    // The grids the pages of the configuration set show, on every tab of
    // their own tab pages, each visited once.
    template <class Visit>
    void EveryShownGrid(QWidget* page, const QString& where, std::set<QString>& seen, Visit visit)
    {
        const auto grids = [&seen, &visit](QWidget* shown, const QString& name) {
            for (TCustomDrawGrid* grid : shown->findChildren<TCustomDrawGrid*>()) {
                if (!grid->isVisible() || !grid->isEnabled() || grid->focusPolicy() == Qt::NoFocus
                    || seen.count(grid->objectName()))
                    continue;
                seen.insert(grid->objectName());
                visit(grid, name + u'/' + grid->objectName());
            }
        };
        focusprobe::EveryInnerTab(page, where, grids);
    }

    // Every grid of F1-F10 at the window's size; the names of those visited.
    std::set<QString> ExpectEveryGridKeepsItsCellInView(TFormMain& main)
    {
        std::set<QString> seen;
        main.BtnConfigClick(main.BtnConfig);
        auto* pages = qobject_cast<TFrameConfigA*>(main.FrameConfigA)->PageConfig;
        for (int key = 1; key <= 10; ++key) {
            main.findChild<QAction*>(QStringLiteral("ActionF%1").arg(key))->trigger();
            MakeActive(main);
            EveryShownGrid(pages->currentWidget(), QStringLiteral("F%1").arg(key), seen,
                           [this](TCustomDrawGrid* grid, const QString& where) {
                               ExpectFollowsFocusAndKeys(grid, where);
                               ExpectFollowsClick(grid, where);
                               if (auto* map = qobject_cast<TZorGrid*>(grid))
                                   ExpectModifyDialogOnTheCellShown(map, where);
                           });
        }
        return seen;
    }
};

TEST_F(GridCellInView, EveryGridKeepsItsCurrentCellInViewInASmallWindow)
{
    TFormMain& main = Connected(QSize(652, 492));
    ASSERT_FALSE(HasFailure());
    std::set<QString> seen = ExpectEveryGridKeepsItsCellInView(main);
    for (const char* name : {"MappaGas", "MappaBenzina", "MappaDoppieIniettate", "MappaBenzinaGiriMap", "CorrezioniTempRid",
                             "CorrezioniPressioneAssoluta", "CaratteristicaSensoreMotore", "GridSequenza"})
        EXPECT_TRUE(seen.count(QLatin1String(name))) << name << " was not visited";

    // In Italian at 800 x 600.
    int italian = 1;
    main.ApplyLanguage(italian);
    main.resize(800, 600);
    QTest::qWait(50);
    ASSERT_EQ(main.size(), QSize(800, 600));
    seen = ExpectEveryGridKeepsItsCellInView(main);
    EXPECT_TRUE(seen.count(QStringLiteral("MappaBenzinaGiriMap")));
}

// Tab into the gas map at 652 x 492, Down eleven times, Enter and 77: the
// cell written is the last row's first, shown while the value is typed.
TEST_F(GridCellInView, TheGasMapCellTypedIntoIsTheOneShown)
{
    TFormMain& main = Connected(QSize(652, 492));
    ASSERT_FALSE(HasFailure());
    main.BtnConfigClick(main.BtnConfig);
    main.findChild<QAction*>(QStringLiteral("ActionF4"))->trigger();
    MakeActive(main);
    auto* grid = main.FrameConfigA->findChild<TZorGrid*>(QStringLiteral("MappaGas"));
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->isVisible());
    QWidget* before = StopBefore(grid);
    ASSERT_NE(before, nullptr);
    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(grid->hasFocus());
    ExpectCurrentInView(grid, QStringLiteral("Tab"));
    for (int i = 0; i < 11; ++i) {
        QTest::keyClick(grid, Qt::Key_Down);
        ExpectCurrentInView(grid, QStringLiteral("Down %1").arg(i + 1));
    }
    ASSERT_EQ(QPoint(grid->Col(), grid->Row()), QPoint(1, 12));
    const int unchanged = Peek(GasMapCode, 132 + 1);
    OnNextDialog([&](QDialog* dialog) {
        ExpectCurrentInView(grid, QStringLiteral("typing"));
        auto* form = qobject_cast<TFormModMappa*>(dialog);
        ASSERT_NE(form, nullptr);
        QTest::keyClicks(form->EditValore, QStringLiteral("77"));
        QTest::keyClick(form->EditValore, Qt::Key_Return);
    });
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(Peek(GasMapCode, 132), 77);
    EXPECT_EQ(Peek(GasMapCode, 133), unchanged);
    ExpectCurrentInView(grid, QStringLiteral("after the write"));
}
