// The map grid on the simulated ECU: drawing, the modify dialog, undo,
// clipboard, the references dialog and the operating-point marker.
#include "MapFixture.h"
#include "support/RealClick.h"

#include "controls/HeldValues.h"
#include "controls/ModificaMappa.h"
#include "controls/NumericEdit.h"
#include "controls/RiferimentiMappa.h"
#include "platform/Numbers.h"

#include <QClipboard>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {
QColor Pixel(QWidget* w, QPoint at)
{
    return w->grab().toImage().pixelColor(at);
}

// Answers the modify dialog with a text and a mode, then OK.
void AnswerModify(const QString& text, int mode)
{
    OnNextDialog([text, mode](QDialog* dialog) {
        auto* form = qobject_cast<TFormModMappa*>(dialog);
        ASSERT_NE(form, nullptr);
        form->EditValore->setText(text);
        form->SetItemIndex(mode);
        form->ButtonOK->click();
    });
}
}  // namespace

class ZorGridTest : public MapFixture {
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        SetDecimalSeparator('.');
    }
    // Rpm breakpoints 1000, 1500, ... 6500 that must keep rising; the grid shown.
    void RisingRpmAxis()
    {
        for (int i = 0; i < 12; ++i)
            Preset(RpmCode, i, 1000 + 500 * i);
        ASSERT_TRUE(rpm->ReadFromEcu());
        grid->ColReferences()->SortType = stAscent;
        form->show();
    }
    // Selects data cells (data coordinates, inclusive).
    void Select(int left, int top, int right, int bottom)
    {
        grid->SetSelection({left + 1, top + 1, right + 1, bottom + 1});
    }
};

TEST_F(ZorGridTest, DimensionsFollowTheMatrixAndTheHeaders)
{
    EXPECT_EQ(grid->ColCount(), 13);
    EXPECT_EQ(grid->RowCount(), 13);
    grid->RowReferences()->SetVisible(false);
    EXPECT_EQ(grid->ColCount(), 12);
    EXPECT_EQ(grid->FixedCols(), 0);
    // A dimension message of 0 x 0 gives one data cell.
    grid->HandleMessage(WM_SERIALDATA_DIMENSION, 0, 0);
    EXPECT_EQ(grid->ColCount(), 1);
    EXPECT_EQ(grid->RowCount(), 2);
}

TEST_F(ZorGridTest, AutoSizeFitsTheClientAndAFixedFirstColumn)
{
    form->show();
    const int client = grid->ClientWidth();
    EXPECT_EQ(grid->ColWidths(5), (client - 13) / 13);
    EXPECT_EQ(grid->RowHeights(5), (grid->ClientHeight() - 13) / 13);

    TZorGrid small(form.get());
    small.SetData(nullptr);
    small.SetColCount(3);
    small.resize(60, 100);
    small.SetFixedColWidth(120);
    EXPECT_GE(small.ClientWidth(), 140);
    EXPECT_EQ(small.ColWidths(0), 120);
    EXPECT_EQ(small.ColWidths(1), small.ColWidths(2));
    EXPECT_EQ(small.ColWidths(1), (small.ClientWidth() - 2 - 120) / 2);
}

TEST_F(ZorGridTest, ThermographyColoursTheHeldValuesWithoutReadingTheEcu)
{
    PresetMap([](int r, int c) { return r == 0 && c == 0 ? 255 : 0; });
    grid->SetGridStyle(gsThermography);
    grid->SetSelection({12, 12, 12, 12});
    form->show();
    ClearLog();
    const QPoint minCell = grid->CellRect(2, 1).topLeft() + QPoint(2, 2);
    const QPoint maxCell = grid->CellRect(1, 1).topLeft() + QPoint(2, 2);
    EXPECT_EQ(Pixel(grid, maxCell), WinColor(0x0000FF));               // the maximum: red
    EXPECT_EQ(Pixel(grid, minCell), WinColor(HsvToColor(255, 1, 1)));  // the minimum: blue-violet
    EXPECT_TRUE(Log().empty()) << "painting read the ECU";

    grid->SetGridStyle(gsSkin);
    EXPECT_EQ(Pixel(grid, maxCell), WinColor(0x8080FF));
    EXPECT_EQ(Pixel(grid, minCell), WinColor(0xFFFFFF));
    EXPECT_EQ(Pixel(grid, grid->CellRect(0, 3).topLeft() + QPoint(2, 2)), WinColor(0x261FE1));
}

// A disabled grid (a page the unit does not offer) looks disabled in every
// style: its cells and headers dim, and come back whole when it is enabled.
TEST_F(ZorGridTest, ADisabledGridLooksDisabledInEveryStyle)
{
    PresetMap([](int r, int c) { return r == 0 && c == 0 ? 255 : 0; });
    form->show();
    const QPoint cell = grid->CellRect(1, 1).topLeft() + QPoint(2, 2);
    const QPoint header = grid->CellRect(0, 3).topLeft() + QPoint(2, 2);
    for (TGridStyle style : {gsThermography, gsSkin, gsNone}) {
        SCOPED_TRACE(int(style));
        grid->SetGridStyle(style);
        grid->setEnabled(true);
        const QColor cellColour = Pixel(grid, cell), headerColour = Pixel(grid, header);
        grid->setEnabled(false);
        EXPECT_NE(Pixel(grid, cell), cellColour);
        if (style == gsSkin)  // the skin's coloured headers; the others lie on the window's colour
            EXPECT_NE(Pixel(grid, header), headerColour);
        grid->setEnabled(true);
        EXPECT_EQ(Pixel(grid, cell), cellColour);
    }
}

TEST_F(ZorGridTest, BlendedCellPicturesLeaveOutTheirCornerColour)
{
    // The lower half takes the bottom-left pixel's colour: the see-through part.
    const auto picture = [](QColor upper) {
        QPixmap p(24, 16);
        p.fill(Qt::magenta);
        QPainter(&p).fillRect(0, 0, 24, 8, upper);
        return p;
    };
    grid->GridCellImage = picture(Qt::blue);
    grid->SetGridStyle(gsImage);
    grid->SetAlphaBlend(true);
    form->show();
    const QRect cell = grid->CellRect(4, 4);
    const QPoint upper = cell.topLeft() + QPoint(2, 1);
    const QPoint lower = cell.bottomLeft() + QPoint(2, -1);
    EXPECT_EQ(Pixel(grid, upper), QColor(Qt::blue));
    EXPECT_EQ(Pixel(grid, lower), grid->Color());

    grid->GridCellImage = picture(Qt::red);  // a new picture replaces the old one
    EXPECT_EQ(Pixel(grid, upper), QColor(Qt::red));
    EXPECT_EQ(Pixel(grid, lower), grid->Color());
}

TEST_F(ZorGridTest, SelectionShowsOnlyWhileFocusedInThePlainStyle)
{
    PresetMap([](int, int) { return 7; });
    Select(2, 2, 2, 2);
    form->show();
    QApplication::setActiveWindow(form.get());
    auto* other = new QLineEdit(form.get());
    other->show();
    other->setFocus();
    const QPoint inside = grid->CellRect(3, 3).topLeft() + QPoint(2, 2);
    EXPECT_FALSE(grid->hasFocus());
    EXPECT_EQ(Pixel(grid, inside), QColor(Qt::white));
    grid->setFocus();
    EXPECT_NE(Pixel(grid, inside), QColor(Qt::white));
}

TEST_F(ZorGridTest, ModifyDialogOpensWithTheCellOrZeroInTheDefaultModes)
{
    PresetMap([](int r, int c) { return r * 12 + c; });
    Select(3, 1, 3, 1);
    OnNextDialog([](QDialog* dialog) {
        auto* form = qobject_cast<TFormModMappa*>(dialog);
        EXPECT_EQ(form->EditValore->text(), QString("15"));
        EXPECT_EQ(form->ItemIndex(), int(mmAbsolute));
        dialog->reject();
    });
    grid->ShowModifyDialog();
    Select(0, 0, 1, 1);
    OnNextDialog([](QDialog* dialog) {
        auto* form = qobject_cast<TFormModMappa*>(dialog);
        EXPECT_EQ(form->EditValore->text(), QString("0"));
        EXPECT_EQ(form->ItemIndex(), int(mmLinear));
        EXPECT_EQ(form->windowTitle(), QString("Modifica valori mappa"));
        dialog->reject();
    });
    grid->ShowModifyDialog();
    EXPECT_FALSE(grid->CanUndo());
}

TEST_F(ZorGridTest, PercentAndRelativeEditsReachTheEcuCellByCell)
{
    PresetMap([](int, int) { return 50; });
    Select(2, 4, 4, 5);  // three columns, two rows
    grid->setFocus();
    AnswerModify("-10", mmPercent);
    QTest::keyClick(grid, Qt::Key_Return);
    std::vector<std::pair<int, int>> order;
    for (const SimCallRecord& r : Log(SimOpWriteAtRowCol)) {
        order.emplace_back(r.Row, r.Col);
        EXPECT_EQ(r.Value, 45);
        EXPECT_EQ(r.Linked, 1);
    }
    const std::vector<std::pair<int, int>> rowByRow{{4, 2}, {4, 3}, {4, 4}, {5, 2}, {5, 3}, {5, 4}};
    EXPECT_EQ(order, rowByRow);
    EXPECT_EQ(Cell(1, 1), 50);

    ClearLog();
    AnswerModify("3", mmLinear);
    grid->ShowModifyDialog();
    EXPECT_EQ(Log(SimOpWriteAtRowCol).size(), 6u);
    for (int r = 4; r <= 5; ++r)
        for (int c = 2; c <= 4; ++c)
            EXPECT_EQ(Cell(r, c), 48);
    EXPECT_EQ(grid->UndoCount(), 2);
}

TEST_F(ZorGridTest, OkWithoutANumberChangesNothing)
{
    PresetMap([](int, int) { return 90; });
    Select(0, 0, 2, 2);
    for (const char* text : {"", "-"}) {
        ClearLog();
        AnswerModify(text, mmAbsolute);
        grid->ShowModifyDialog();
        EXPECT_TRUE(Log(SimOpWriteAtRowCol).empty()) << text;
        EXPECT_EQ(Cell(1, 1), 90);
    }
    EXPECT_FALSE(grid->CanUndo());
}

// The value field keeps the keys of a text field that change no number: Tab
// and Shift+Tab move through the dialog's controls in their order, Ctrl+A
// selects the whole value so that typing replaces it.
TEST_F(ZorGridTest, ModifyDialogKeysMoveThroughItsControlsAndSelectTheValue)
{
    PresetMap([](int, int) { return 40; });
    Select(2, 2, 2, 2);
    grid->setFocus();
    std::vector<QWidget*> tabbed, backTabbed;
    QString typed;
    OnNextDialog([&](QDialog* dialog) {
        auto* form = qobject_cast<TFormModMappa*>(dialog);
        ASSERT_EQ(form->focusWidget(), form->EditValore);
        form->EditValore->setCursorPosition(1);
        QTest::keyClick(form->EditValore, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(form->EditValore, "55");
        typed = form->EditValore->text();
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(form->focusWidget(), Qt::Key_Tab);
            tabbed.push_back(form->focusWidget());
        }
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(form->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            backTabbed.push_back(form->focusWidget());
        }
        form->ButtonOK->click();
    });
    QTest::keyClick(grid, Qt::Key_Return);
    auto* form = grid->findChild<TFormModMappa*>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(typed, QStringLiteral("55"));
    EXPECT_EQ(tabbed, (std::vector<QWidget*>{form->ModeItems[0], form->ModeItems[1], form->ModeItems[2], form->ButtonOK,
                                              form->ButtonAnnulla, form->EditValore}));
    EXPECT_EQ(backTabbed, (std::vector<QWidget*>{form->ButtonAnnulla, form->ButtonOK}));
    EXPECT_EQ(form->ItemIndex(), int(mmAbsolute));
    EXPECT_EQ(Cell(2, 2), 55);
}

TEST_F(ZorGridTest, EightUndoStepsRestoreTheMap)
{
    PresetMap([](int, int) { return 100; });
    Select(0, 0, 1, 0);
    for (int i = 1; i <= 9; ++i) {
        AnswerModify(QString::number(i), mmLinear);
        grid->ShowModifyDialog();
    }
    EXPECT_EQ(Cell(0, 0), 145);
    EXPECT_EQ(grid->UndoCount(), 8);
    Select(5, 5, 5, 5);  // undo does not follow the selection
    // The first group was dropped: undo walks back from +9 to +2.
    for (int step = 9; step >= 2; --step) {
        grid->Undo();
        EXPECT_EQ(Cell(0, 0), 100 + (step - 1) * step / 2) << step;
        EXPECT_EQ(Cell(0, 1), Cell(0, 0));
    }
    EXPECT_FALSE(grid->CanUndo());
    const int before = Cell(0, 0);
    grid->Undo();
    EXPECT_EQ(Cell(0, 0), before);
}

TEST_F(ZorGridTest, CopyGivesTabsAndCrLf)
{
    PresetMap([](int r, int c) { return r * 3 + c + 1; });
    Select(0, 0, 2, 1);
    grid->CopyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("1\t2\t3\r\n4\t5\t6"));
}

TEST_F(ZorGridTest, PasteAnchorsAtTheSelectionAndKeepsTheBlockSelected)
{
    PresetMap([](int, int) { return 0; });
    QGuiApplication::clipboard()->setText("7\t8\t9\r\n10\t11\t12\r\n");
    Select(10, 3, 10, 3);  // the last column but one: only two columns fit
    ClearLog();
    grid->PasteFromClipboard();
    EXPECT_EQ(Cell(3, 10), 7);
    EXPECT_EQ(Cell(3, 11), 8);
    EXPECT_EQ(Cell(4, 10), 10);
    EXPECT_EQ(Cell(4, 11), 11);
    EXPECT_EQ(Cell(3, 9), 0);
    EXPECT_EQ(grid->Selection(), (TGridRect{11, 4, 13, 5}));
    grid->Undo();
    EXPECT_EQ(Cell(3, 10), 0);
    EXPECT_EQ(Cell(4, 11), 0);
}

TEST_F(ZorGridTest, PasteAnchorsByTheShownHeadersNotTheirType)
{
    // A visible header column without values used to shift the block one column left.
    grid->RowReferences()->SetType(rtNone);
    PresetMap([](int, int) { return 0; });
    QGuiApplication::clipboard()->setText("5\t6");
    Select(4, 2, 4, 2);
    grid->CopyToClipboard();
    QGuiApplication::clipboard()->setText("5\t6");
    grid->PasteFromClipboard();
    EXPECT_EQ(Cell(2, 4), 5);
    EXPECT_EQ(Cell(2, 5), 6);
    EXPECT_EQ(Cell(2, 3), 0);
    EXPECT_EQ(grid->Selection(), (TGridRect{5, 3, 6, 3}));
}

TEST_F(ZorGridTest, BadClipboardTextChangesNothing)
{
    PresetMap([](int, int) { return 1; });
    Select(0, 0, 0, 0);
    for (const char* text : {"", "1\t2\r\n3", "4\tx"}) {
        ClearLog();
        prompt.Boxes.clear();
        QGuiApplication::clipboard()->setText(text);
        grid->PasteFromClipboard();
        EXPECT_TRUE(Log(SimOpWriteAtRowCol).empty()) << text;
        EXPECT_EQ(prompt.Boxes.size(), 1u) << text;
    }
    EXPECT_FALSE(grid->CanUndo());
}

TEST_F(ZorGridTest, GrowAndWholeRowsAndColumnsStayInsideTheData)
{
    Select(0, 0, 0, 0);
    grid->GrowSelection();
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 2, 2}));
    grid->SelectWholeRows();
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 12, 2}));
    grid->SelectWholeColumns();
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 12, 12}));
    grid->GrowSelection();
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 12, 12}));
}

TEST_F(ZorGridTest, ArrowsLeaveTheGridAtItsEdges)
{
    auto* before = new QLineEdit(form.get());
    auto* after = new QLineEdit(form.get());
    QWidget::setTabOrder(before, grid);
    QWidget::setTabOrder(grid, after);
    form->show();
    QApplication::setActiveWindow(form.get());
    grid->setFocus();
    Select(0, 11, 0, 11);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_TRUE(grid->hasFocus());
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_TRUE(after->hasFocus());
    grid->setFocus();
    Select(0, 0, 0, 0);
    grid->SetPrevControl(before);
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_TRUE(before->hasFocus());
}

TEST_F(ZorGridTest, ReferencesDialogInsistsOnTheOrder)
{
    RisingRpmAxis();
    bool refused = false;
    OnNextDialog([&](QDialog* dialog) {
        auto* refs = qobject_cast<TFormRiferimenti*>(dialog);
        ASSERT_EQ(refs->Count(), 12);
        EXPECT_EQ(refs->Edit(1)->GetValue(), 1500);
        refs->Edit(1)->SetValue(1000);  // equal to its left neighbour
        refs->ButtonOk->click();
        refused = dialog->isVisible();
        EXPECT_EQ(prompt.Boxes.size(), 1u);
        EXPECT_EQ(prompt.Boxes[0].Text, QString("I riferimenti devono essere ordinati!"));
        refs->ButtonAnnulla->click();
    });
    ClearLog();
    QTest::mouseDClick(grid, Qt::LeftButton, {}, grid->CellRect(2, 0).center());
    EXPECT_TRUE(refused);
    EXPECT_EQ(Peek(RpmCode, 1), 1500);

    grid->ColReferences()->SortType = stNone;
    OnNextDialog([](QDialog* dialog) {
        auto* refs = qobject_cast<TFormRiferimenti*>(dialog);
        refs->Edit(1)->SetValue(1000);
        refs->ButtonOk->click();
    });
    // A double click with the mouse, through the grid's window.
    grid->window()->show();
    RealDoubleClick(grid, Qt::LeftButton, grid->CellRect(2, 0).center());
    EXPECT_EQ(Peek(RpmCode, 0), 1000);
    EXPECT_EQ(Peek(RpmCode, 1), 1000);

    // Headers of fixed texts open nothing.
    grid->ColReferences()->SetType(rtStrings);
    QTest::mouseDClick(grid, Qt::LeftButton, {}, grid->CellRect(2, 0).center());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Up and Down walk the breakpoints with the focused edit always scrolled into
// view; an order refused brings the offending edit back into view.
TEST_F(ZorGridTest, ReferencesDialogKeepsTheFocusedEditInView)
{
    RisingRpmAxis();
    std::vector<int> unseen;
    bool refused = false;
    OnNextDialog([&](QDialog* dialog) {
        auto* refs = qobject_cast<TFormRiferimenti*>(dialog);
        ASSERT_EQ(refs->Count(), 12);
        QApplication::setActiveWindow(refs);
        QWidget* viewport = refs->BoxRiferimenti->viewport();
        const auto seen = [&](int i) {
            TNumericEdit* edit = refs->Edit(i);
            return edit->hasFocus()
                   && viewport->rect().contains(QRect(edit->mapTo(viewport, QPoint(0, 0)), edit->size()));
        };
        refs->Edit(0)->setFocus();
        for (int i = 1; i < 12; ++i) {
            QTest::keyClick(refs->Edit(i - 1), Qt::Key_Down);
            if (!seen(i))
                unseen.push_back(i);
        }
        for (int i = 10; i >= 0; --i) {
            QTest::keyClick(refs->Edit(i + 1), Qt::Key_Up);
            if (!seen(i))
                unseen.push_back(i);
        }
        // The first two out of order while the last edit is in view.
        refs->Edit(1)->SetValue(1000);
        refs->Edit(11)->setFocus();
        refs->BoxRiferimenti->ensureWidgetVisible(refs->Edit(11));
        refs->ButtonOk->click();
        refused = refs->isVisible();
        if (!seen(0))
            unseen.push_back(-1);
        refs->ButtonAnnulla->click();
    });
    QTest::mouseDClick(grid, Qt::LeftButton, {}, grid->CellRect(2, 0).center());
    EXPECT_TRUE(refused);
    EXPECT_EQ(unseen, std::vector<int>{});
}

// OK writes the breakpoints the installer changed and leaves the others as
// the unit holds them, even where the unit stores them finer than the edits
// show (the time axis in steps of 2.56 us).
TEST_F(ZorGridTest, ReferencesDialogWritesOnlyTheBreakpointsChanged)
{
    for (int i = 0; i < 12; ++i)
        Preset(TimeCode, i, 400 * (i + 1) + 1);  // 1.02656, 2.05056, ... ms
    ASSERT_TRUE(times->ReadFromEcu());
    grid->RowReferences()->SortType = stAscent;
    form->show();
    OnNextDialog([](QDialog* dialog) {
        auto* refs = qobject_cast<TFormRiferimenti*>(dialog);
        ASSERT_EQ(refs->Count(), 12);
        refs->Edit(11)->SetValue(12);
        refs->ButtonOk->click();
    });
    QTest::mouseDClick(grid, Qt::LeftButton, {}, grid->CellRect(0, 2).center());
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(Peek(TimeCode, i), 400 * (i + 1) + 1) << i;
    EXPECT_EQ(Peek(TimeCode, 11), 4688);  // 12 ms
}

TEST_F(ZorGridTest, MarkerSitsAtTheWorkedBreakpoints)
{
    // A one-row curve of three columns, kept locally.
    TZorVector refs;
    refs.SetDataLength(2);
    refs.SetArrayDimension(3);
    TZorMatrix curve;
    curve.SetColCount(3);
    for (int i = 0; i < 3; ++i)
        refs.SetUserValueAt(i, 1000 * (i + 1));
    grid->ColReferences()->SetData(&refs);
    grid->RowReferences()->SetVisible(false);
    grid->RowReferences()->SetData(nullptr);
    grid->SetData(&curve);
    form->show();
    grid->WorkingPoint()->SetVisible(true);
    grid->WorkingPoint()->SetEnabled(true);
    grid->WorkingPoint()->SetHorizontalPosition(giri.get());
    struct Row {
        double x;
        int col;
        int where;  // 0 left, 1 middle, 2 right, 3 between middle and right
    };
    for (const Row& row : {Row{700, 0, 0}, Row{1000, 0, 1}, Row{1400, 0, 3}, Row{3700, 2, 2}}) {
        giri->SetUserValueLocal(row.x);
        const QRect cell = grid->CellRect(row.col, 1);
        const int left = cell.left();
        const int right = cell.left() + cell.width();
        const int half = (right - left) / 2;
        const int expected[] = {left, left + half, right, int(right - half * (1500 - 1400) / 500.0)};
        EXPECT_EQ(grid->ActiveColumn(), row.col) << row.x;
        EXPECT_EQ(grid->MarkerCentre().x(), expected[row.where]) << row.x;
        // A one-row curve without row references: the top of the data row.
        EXPECT_EQ(grid->MarkerCentre().y(), cell.top()) << row.x;
    }
    grid->SetData(nullptr);
    grid->ColReferences()->SetData(nullptr);
}

TEST_F(ZorGridTest, UnchangedInputIsPlacedOnlyEveryEleventhTime)
{
    for (int i = 0; i < 12; ++i)
        rpm->SetUserValueAt(i, 1000 + 500 * i);
    grid->WorkingPoint()->SetVisible(true);
    grid->WorkingPoint()->SetEnabled(true);
    grid->WorkingPoint()->SetHorizontalPosition(giri.get());
    form->show();
    giri->SetUserValueLocal(2000);
    const QPoint placed = grid->MarkerCentre();
    // A change of the column breakpoints does not move the marker until it is placed again.
    rpm->SetUserValueAt(2, 2500);
    for (int i = 0; i < 10; ++i) {
        giri->SetUserValueLocal(2000);
        EXPECT_EQ(grid->MarkerCentre(), placed) << i;
    }
    giri->SetUserValueLocal(2000);
    EXPECT_NE(grid->MarkerCentre(), placed);
}

namespace {
// Collects the areas a widget paints.
struct TPaintSpy : QObject {
    QRegion Painted;
    std::vector<QRect> Paints;  // the bounds of each paint
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            Painted += static_cast<QPaintEvent*>(event)->region();
            Paints.push_back(static_cast<QPaintEvent*>(event)->region().boundingRect());
        }
        return false;
    }
};
}  // namespace

TEST_F(ZorGridTest, MarkerMovesRepaintOnlyTheMarkerAndTheHeadersThatChange)
{
    for (int i = 0; i < 12; ++i) {
        rpm->SetUserValueAt(i, 1000 + 500 * i);
        times->SetUserValueAt(i, 1 + i);
    }
    grid->WorkingPoint()->SetVisible(true);
    grid->WorkingPoint()->SetShowActiveRef(true);
    grid->WorkingPoint()->SetEnabled(true);
    grid->WorkingPoint()->SetHorizontalPosition(giri.get());
    grid->WorkingPoint()->SetVerticalPosition(tinj.get());
    form->show();
    giri->SetUserValueLocal(1100);
    tinj->SetUserValueLocal(2.2);
    QApplication::processEvents();
    TPaintSpy spy;
    grid->installEventFilter(&spy);

    ClearLog();
    giri->SetUserValueLocal(1200);  // within the same column
    QApplication::processEvents();
    const QRect marker = QRect(grid->MarkerCentre(), QSize(1, 1)).adjusted(-12, -12, 12, 12);
    EXPECT_FALSE(spy.Painted.isEmpty());
    EXPECT_LE(spy.Painted.boundingRect().width(), 3 * 24);
    EXPECT_TRUE(spy.Painted.intersects(marker));
    EXPECT_FALSE(spy.Painted.intersects(grid->CellRect(1, 0)));  // the header stays

    spy.Painted = QRegion();
    giri->SetUserValueLocal(2100);  // the next column but one: two header cells change
    QApplication::processEvents();
    EXPECT_TRUE(spy.Painted.intersects(grid->CellRect(1, 0)));
    EXPECT_TRUE(spy.Painted.intersects(grid->CellRect(3, 0)));
    EXPECT_FALSE(spy.Painted.intersects(grid->CellRect(2, 0)));
    EXPECT_FALSE(spy.Painted.intersects(grid->CellRect(0, 1)));  // the active row stays
    int area = 0;
    for (const QRect& r : spy.Painted)
        area += r.width() * r.height();
    EXPECT_LT(area, grid->width() * grid->height() / 10);
    EXPECT_TRUE(Log().empty()) << "placing and painting read the ECU";
}

TEST_F(ZorGridTest, ModifyRepaintsEachWrittenCellAlone)
{
    PresetMap([](int, int) { return 50; });
    form->show();
    grid->SetSelection({3, 5, 5, 6});
    QApplication::processEvents();
    TPaintSpy spy;
    grid->installEventFilter(&spy);
    grid->ApplyValueToSelection(3, mmLinear);
    QApplication::processEvents();
    // The whole grid before and after; in between each cell as it is written.
    std::vector<QRect> cells;
    for (int row = 5; row <= 6; ++row)
        for (int col = 3; col <= 5; ++col)
            cells.push_back(grid->VisibleCellRect(col, row));
    ASSERT_EQ(spy.Paints.size(), cells.size() + 2);
    for (size_t i = 0; i < cells.size(); ++i)
        EXPECT_EQ(spy.Paints[i + 1], cells[i]) << i;
    EXPECT_EQ(spy.Paints.back(), grid->rect());
}

TEST_F(ZorGridTest, InPlaceEditorWritesTypedNumbersOnly)
{
    PresetMap([](int, int) { return 30; });
    grid->SetOptions(grid->Options() | goEditing);
    form->show();
    QApplication::setActiveWindow(form.get());
    grid->setFocus();
    grid->SetCurrent(3, 2);
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_TRUE(grid->InplaceEditor() && grid->InplaceEditor()->isVisible());
    EXPECT_EQ(grid->InplaceEditor()->text(), QString("30"));
    grid->InplaceEditor()->setText("42");
    QTest::keyClick(grid->InplaceEditor(), Qt::Key_Return);
    EXPECT_EQ(Cell(1, 2), 42);
    EXPECT_FALSE(grid->InplaceEditor()->isVisible());

    QTest::keyClick(grid, Qt::Key_F2);
    grid->InplaceEditor()->setText("");
    QTest::keyClick(grid->InplaceEditor(), Qt::Key_Return);
    EXPECT_EQ(Cell(1, 2), 42);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // no modify dialog with goEditing
}

// A 30-point curve, kept locally, bound after the grid was sized for the
// 12 x 12 map: with AutoSize off its columns do not fit and it scrolls.
class ScrollingGridTest : public ZorGridTest {
protected:
    static constexpr int Points = 30;

    void SetUp() override
    {
        ZorGridTest::SetUp();
        form->show();
        refs.SetDataLength(2);
        refs.SetArrayDimension(Points);
        curve.SetValueMax(255);
        curve.SetColCount(Points);
        for (int c = 0; c < Points; ++c) {
            refs.SetUserValueAt(c, 100 * (c + 1));
            curve.SetUserValueAt(Value(c), 0, c);
        }
        grid->SetAutoSize(false);
        grid->SetScrollBars(ssBoth);
        grid->RowReferences()->SetVisible(false);
        grid->RowReferences()->SetData(nullptr);
        grid->ColReferences()->SetData(&refs);
        grid->SetData(&curve);
        // Each cell's colour tells its value.
        grid->SetGridStyle(gsTermographyRelative);
        QApplication::setActiveWindow(form.get());
        grid->setFocus();
    }
    void TearDown() override
    {
        grid->SetData(nullptr);
        grid->ColReferences()->SetData(nullptr);
        ZorGridTest::TearDown();
    }
    static double Value(int col) { return 8 * col; }
    // Every data cell on screen shows the colour of its own value.
    void ExpectCellsPaintedInPlace()
    {
        const QImage image = grid->grab().toImage();
        const int right = grid->VerticalBar()->isVisible() ? grid->VerticalBar()->x() : grid->width() - 1;
        for (int c = grid->LeftCol(); c < Points; ++c) {
            const QPoint at = grid->CellRect(c, 1).topLeft() + QPoint(2, 2);
            if (at.x() >= right)
                break;
            const TCellKind kind = c == grid->Col() ? ckSelected : ckNormal;
            EXPECT_EQ(image.pixelColor(at), WinColor(grid->CellColor(kind, Value(c)))) << "column " << c;
        }
    }

    TZorVector refs;
    TZorMatrix curve;
};

TEST_F(ScrollingGridTest, TheLastColumnIsReachedByKeyboardPaintedAndHitInPlace)
{
    ASSERT_EQ(grid->ColCount(), Points);
    EXPECT_TRUE(grid->HorizontalBar()->isVisible());
    EXPECT_FALSE(grid->VerticalBar()->isVisible());
    EXPECT_EQ(grid->LeftCol(), 0);
    ExpectCellsPaintedInPlace();

    for (int i = 0; i < Points - 1; ++i)
        QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(grid->Col(), Points - 1);
    EXPECT_GT(grid->LeftCol(), 0);
    EXPECT_EQ(grid->HorizontalBar()->value(), grid->LeftCol());
    // The last column shows whole, the first shown one starts at the border.
    const QRect last = grid->CellRect(Points - 1, 1);
    EXPECT_LE(last.right(), grid->width() - 2);
    EXPECT_LT(last.bottom(), grid->HorizontalBar()->y());
    EXPECT_EQ(grid->CellRect(grid->LeftCol(), 1).left(), 1);
    ExpectCellsPaintedInPlace();

    const int target = grid->LeftCol() + 1;
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(target, 1).center());
    EXPECT_EQ(grid->Col(), target);
    EXPECT_EQ(grid->MouseCoord(QPoint(2, grid->CellRect(0, 1).center().y())), QPoint(grid->LeftCol(), 1));

    QTest::keyClick(grid, Qt::Key_Home);
    EXPECT_EQ(grid->Col(), 0);
    EXPECT_EQ(grid->LeftCol(), 0);
    ExpectCellsPaintedInPlace();
}

TEST_F(ScrollingGridTest, MarkerAndItsHeaderRepaintsFollowTheScroll)
{
    grid->WorkingPoint()->SetVisible(true);
    grid->WorkingPoint()->SetShowActiveRef(true);
    grid->WorkingPoint()->SetEnabled(true);
    grid->WorkingPoint()->SetHorizontalPosition(giri.get());
    giri->SetUserValueLocal(2800);  // the breakpoint of column 27: the cell's middle
    ASSERT_EQ(grid->ActiveColumn(), 27);
    const auto middle = [this](int col) {
        const QRect cell = grid->CellRect(col, 1);
        return QPoint(cell.left() + cell.width() / 2, cell.top());
    };
    EXPECT_EQ(grid->MarkerCentre(), middle(27));
    EXPECT_GT(grid->MarkerCentre().x(), grid->width());

    QTest::keyClick(grid, Qt::Key_End);
    ASSERT_GT(grid->LeftCol(), 0);
    EXPECT_EQ(grid->MarkerCentre(), middle(27));
    EXPECT_EQ(Pixel(grid, grid->MarkerCentre() + QPoint(0, 3)), WinColor(grid->WorkingPoint()->Color()));

    QApplication::processEvents();
    TPaintSpy spy;
    grid->installEventFilter(&spy);
    giri->SetUserValueLocal(2900);
    QApplication::processEvents();
    EXPECT_EQ(grid->MarkerCentre(), middle(28));
    EXPECT_TRUE(spy.Painted.intersects(QRect(grid->MarkerCentre(), QSize(1, 1))));
    EXPECT_TRUE(spy.Painted.intersects(grid->CellRect(28, 0)));
    EXPECT_TRUE(spy.Painted.intersects(grid->CellRect(27, 0)));
    EXPECT_LT(spy.Painted.boundingRect().width(), grid->width() / 2);
    grid->removeEventFilter(&spy);
}

TEST_F(ScrollingGridTest, EditorMovesWithItsCellAndCommitsWhenItScrollsOut)
{
    grid->SetOptions(grid->Options() | goEditing);
    grid->SetCurrent(5, 1);
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit* editor = grid->InplaceEditor();
    ASSERT_TRUE(editor && editor->isVisible());
    EXPECT_EQ(editor->geometry(), grid->CellRect(5, 1));
    editor->setText("77");

    grid->HorizontalBar()->setValue(2);
    EXPECT_EQ(grid->LeftCol(), 2);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->geometry(), grid->CellRect(5, 1));
    EXPECT_EQ(editor->x(), 1 + 3 * (grid->ColWidths(0) + 1));

    grid->HorizontalBar()->setValue(10);
    EXPECT_FALSE(editor->isVisible());
    double value = 0;
    ASSERT_TRUE(HeldUserValueAt(&curve, 0, 5, value));
    EXPECT_EQ(value, 77);
}

// In a page smaller than the grid, the cell the grid scrolls itself to by
// the arrows shows in the page too, and so does the header cell above it.
TEST_F(ScrollingGridTest, ThePageShowsTheCellTheGridScrollsTo)
{
    QScrollArea page;
    page.resize(260, 120);
    page.setWidget(form.get());
    page.show();
    QApplication::setActiveWindow(&page);
    grid->setFocus(Qt::TabFocusReason);
    QWidget* view = page.viewport();
    const auto shown = [&](int col, int row) {
        const QRect cell = grid->VisibleCellRect(col, row);
        return !cell.isEmpty() && view->rect().contains(QRect(grid->mapTo(view, cell.topLeft()), cell.size()));
    };
    EXPECT_TRUE(shown(grid->Col(), grid->Row()));
    for (int i = 0; i < Points - 1; ++i) {
        QTest::keyClick(grid, Qt::Key_Right);
        EXPECT_TRUE(shown(grid->Col(), grid->Row())) << grid->Col();
        EXPECT_TRUE(shown(grid->Col(), 0)) << grid->Col();
    }
    EXPECT_GT(grid->LeftCol(), 0);
    QTest::keyClick(grid, Qt::Key_Home);
    EXPECT_TRUE(shown(0, 1));
    page.takeWidget();
}

TEST_F(ScrollingGridTest, AutoSizeTurnsTheBarsOffAndFitsEveryColumn)
{
    EXPECT_EQ(TZorGrid(nullptr).ScrollBars(), ssNone);
    grid->HorizontalBar()->setValue(6);
    grid->SetAutoSize(true);
    EXPECT_EQ(grid->ScrollBars(), ssNone);
    EXPECT_FALSE(grid->HorizontalBar()->isVisible());
    EXPECT_FALSE(grid->VerticalBar()->isVisible());
    EXPECT_EQ(grid->LeftCol(), 0);
    EXPECT_LE(grid->CellRect(Points - 1, 1).right(), grid->width() - 2);
    ExpectCellsPaintedInPlace();
}

TEST_F(ZorGridTest, RowsScrollUnderTheHeaderRowWithTheHeaderColumn)
{
    PresetMap([](int r, int c) { return r * 12 + c; });
    form->show();
    grid->SetAutoSize(false);
    grid->SetScrollBars(ssVertical);
    grid->SetDefaultRowHeight(60);
    EXPECT_TRUE(grid->VerticalBar()->isVisible());
    EXPECT_FALSE(grid->HorizontalBar()->isVisible());
    QApplication::setActiveWindow(form.get());
    grid->setFocus();
    grid->SetCurrent(4, 1);
    QTest::keyClick(grid, Qt::Key_PageDown);
    EXPECT_EQ(grid->Row(), 12);
    EXPECT_GT(grid->TopRow(), 1);
    // The header row stays; the header column scrolls with its rows.
    EXPECT_EQ(grid->CellRect(4, 0).top(), 1);
    EXPECT_EQ(grid->CellRect(4, grid->TopRow()).top(), 1 + 61);
    EXPECT_EQ(grid->CellRect(0, 12).top(), grid->CellRect(4, 12).top());
    EXPECT_LE(grid->CellRect(4, 12).bottom(), grid->height() - 2);
    EXPECT_EQ(grid->MouseCoord(grid->CellRect(0, 12).center()), QPoint(0, 12));
    EXPECT_EQ(grid->MouseCoord(QPoint(30, 1 + 61 + 2)), QPoint(0, grid->TopRow()));
    // A click on a header of a scrolled row sets nothing; one on a data cell there does.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(3, 11).center());
    EXPECT_EQ(grid->Row(), 11);
    EXPECT_EQ(grid->Col(), 3);
    QTest::keyClick(grid, Qt::Key_PageUp);
    EXPECT_EQ(grid->TopRow(), 1);
}
