// Editing of the map grid: the modify dialog, undo, selection operations,
// clipboard, keyboard and mouse entry points.
#include "controls/HeldValues.h"
#include "controls/ModificaMappa.h"
#include "controls/NumberEntry.h"
#include "controls/ZorGrid.h"
#include "ecu/ZorMatrix.h"
#include "platform/Numbers.h"
#include "platform/ScreenCursor.h"
#include "platform/UserPrompt.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>

// Turns key presses, double clicks, dialog input and clipboard text into changes of the bound
// matrix. Single-cell typing runs from ShowEditor to EditorDone to WriteCell; a change of a whole
// selection runs from ShowModifyDialog through ApplyValueToSelection to WriteCell, while pasting
// writes to the matrix itself. The dialog and paste routes store the old values in the undo
// history before the first write, because afterwards they can no longer be read. Selections and
// the edited cell count the header cells, whereas matrix access does not, so FixedCols() and
// FixedRows() are subtracted on the way in and added on the way back.
void TZorGrid::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!(Options() & goEditing))
            ShowModifyDialog();
        else
            ShowEditor();
        return;
    case Qt::Key_F2:
        if (Options() & goEditing)
            ShowEditor();
        return;
    case Qt::Key_Up:
        // Row() counts the header rows, so FixedRows() is the first data row: with one header row,
        // Up on row 1 leaves the grid. On other rows, or with Shift held, the key goes on to the
        // base class.
        if (ArrowMoveFocus && Row() == FixedRows() && !shift) {
            FocusPrevControl();
            return;
        }
        break;
    case Qt::Key_Down:
        if (ArrowMoveFocus && Row() == RowCount() - 1 && !shift) {
            FocusNextControl();
            return;
        }
        break;
    default:
        break;
    }
    TCustomDrawGrid::keyPressEvent(event);
}

void TZorGrid::FocusNextControl()
{
    FocusLinkOrTabOrder(this, m_links, true);
}

void TZorGrid::FocusPrevControl()
{
    FocusLinkOrTabOrder(this, m_links, false);
}

void TZorGrid::DoubleClickCell(int col, int row)
{
    // The corner belongs to neither axis and opens nothing. With it ruled out, a hit in the header
    // rows can only mean the column references, and one in the header columns the row references.
    if (col < FixedCols() && row < FixedRows())
        return;
    if (row < FixedRows())
        ShowReferencesDialog(colReferences);
    else if (col < FixedCols())
        ShowReferencesDialog(rowReferences);
    else if (!(Options() & goEditing))
        ShowModifyDialog();
    else
        ShowEditor();
}

void TZorGrid::ShowEditor()
{
    TZorMatrix* matrix = Data();
    if (!matrix || matrix->ReadOnly || !(Options() & goEditing))
        return;
    if (!inplaceEditor) {
        // Built on first use and then reused, so the signal and the event filter are connected
        // once; connecting them at each call would run EditorDone several times per edit.
        inplaceEditor = new QLineEdit(this);
        inplaceEditor->setFrame(false);
        connect(inplaceEditor, &QLineEdit::editingFinished, this, &TZorGrid::EditorDone);
        inplaceEditor->installEventFilter(this);
        KeepToTypedKeys(inplaceEditor);
    }
    // The cell edited is the one shown.
    KeepCurrentInView();
    // Remembered in grid coordinates, because the text must go to this cell even if the current
    // cell has moved by the time EditorDone runs.
    editedCell = {Col(), Row()};
    double value = 0;
    inplaceEditor->setText(HeldValue(Row() - FixedRows(), Col() - FixedCols(), value) ? ValueToText(dataFormat, value)
                                                                                       : QString());
    inplaceEditor->setGeometry(VisibleCellRect(Col(), Row()));
    inplaceEditor->show();
    inplaceEditor->selectAll();
    inplaceEditor->setFocus(Qt::OtherFocusReason);
}

bool TZorGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == inplaceEditor && event->type() == QEvent::KeyPress) {
        // Enter commits and Escape drops the text; neither reaches the grid.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Called directly, and the key is swallowed, so the line edit does not handle Enter
            // itself as well.
            EditorDone();
            return true;
        }
        if (key == Qt::Key_Escape) {
            // Hiding must come before the focus change: losing focus makes the line edit emit
            // editingFinished, and EditorDone ignores a hidden editor. In the other order the text
            // meant to be dropped would be written.
            inplaceEditor->hide();
            setFocus(Qt::OtherFocusReason);
            return true;
        }
        // Other keys go through the number filter.
        if (TakeNumberKey(inplaceEditor, static_cast<QKeyEvent*>(event), {}))
            return true;
    }
    return TCustomDrawGrid::eventFilter(watched, event);
}

void TZorGrid::TopLeftChanged()
{
    // The editor moves with its cell; scrolled out, the cell is left and the text taken.
    if (!inplaceEditor || !inplaceEditor->isVisible())
        return;
    // Follows the cell the editor was opened on, not the current one, which may differ after
    // scrolling.
    const QRect cell = VisibleCellRect(editedCell.x(), editedCell.y());
    if (cell.isEmpty())
        EditorDone();
    else
        inplaceEditor->setGeometry(cell);
}

// Reached from Enter, from loss of focus and from scrolling the cell out of view. The visibility
// test lets the first of these commit and turns the later ones into no-ops.
void TZorGrid::EditorDone()
{
    if (!inplaceEditor || !inplaceEditor->isVisible())
        return;
    // Hidden first, since moving the focus can emit editingFinished and enter this method again;
    // the nested call then returns at the visibility test. The text stays readable in the hidden
    // editor.
    inplaceEditor->hide();
    setFocus(Qt::OtherFocusReason);
    // A text that is no number writes nothing.
    double value = 0;
    TZorMatrix* matrix = Data();
    if (matrix && !matrix->ReadOnly && TryStrToFloat(inplaceEditor->text(), value))
        WriteCell(editedCell.y() - FixedRows(), editedCell.x() - FixedCols(), value);
}

void TZorGrid::SetMsgStrings(const QStringList& lines)
{
    msgStrings = lines;
    // Without a dialog the lines are just kept; ShowModifyDialog applies them when it creates one.
    if (modifyDialog)
        ApplyMsgStrings();
}

void TZorGrid::ApplyMsgStrings()
{
    if (!modifyDialog)
        return;
    for (const QString& line : msgStrings) {
        // Splits at the first equals sign, so a caption may contain more of them: "Mode1=A=B"
        // gives the name "Mode1" and the text "A=B". Lines without one are skipped, and so are
        // names not listed below, such as "PasteError", which the paste looks up itself.
        const int eq = line.indexOf(QChar('='));
        if (eq < 0)
            continue;
        const QString name = line.left(eq);
        const QString value = line.mid(eq + 1);
        if (name == QLatin1String("Caption"))
            modifyDialog->setWindowTitle(value);
        else if (name == QLatin1String("ButtonOk"))
            modifyDialog->ButtonOK->setText(value);
        else if (name == QLatin1String("ButtonCancel"))
            modifyDialog->ButtonAnnulla->setText(value);
        else if (name == QLatin1String("GroupMode"))
            modifyDialog->GroupModalita->setTitle(value);
        else if (name == QLatin1String("Mode1"))
            modifyDialog->ModeItems[0]->setText(value);
        else if (name == QLatin1String("Mode2"))
            modifyDialog->ModeItems[1]->setText(value);
        else if (name == QLatin1String("Mode3"))
            modifyDialog->ModeItems[2]->setText(value);
    }
}

// The four bounds are data indices and inclusive; rect is only stored with the group. A cell's
// current value is preferred and the held one is the fallback. A cell with neither is left out, so
// undoing does not touch it.
TUndoGroup TZorGrid::UndoGroupFor(const TGridRect& rect, int left, int top, int right, int bottom) const
{
    TUndoGroup group;
    group.Rect = rect;
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col) {
            double before = 0;
            if (!CurrentValue(row, col, before) && !HeldValue(row, col, before))
                continue;
            group.Cells.push_back({col, row, before});
        }
    return group;
}

void TZorGrid::ShowModifyDialog()
{
    TZorMatrix* matrix = Data();
    if (!matrix || matrix->ReadOnly)
        return;
    if (!modifyDialog) {
        modifyDialog = new TFormModMappa(this);
        ApplyMsgStrings();
    }
    // The cells changed are the ones shown, before and after.
    KeepCurrentInView();
    const TGridRect s = Selection();
    ModifyMode mode = DefaultModModeMult;
    if (s.Left == s.Right && s.Top == s.Bottom) {
        // A single cell starts from its own value, ready to be overtyped. A larger selection has
        // no common value and starts from 0, which in the linear and percent modes means no
        // change.
        double value = 0;
        if (!CurrentValue(s.Top - FixedRows(), s.Left - FixedCols(), value))
            value = 0;
        modifyDialog->SetDouble(value);
        mode = DefaultModModeSingle;
    } else {
        modifyDialog->SetDouble(0);
    }
    modifyDialog->SetItemIndex(int(mode));
    modifyDialog->EditValore->setFocus(Qt::OtherFocusReason);
    modifyDialog->EditValore->selectAll();
    const int answer = modifyDialog->exec();
    KeepCurrentInView();
    if (answer != QDialog::Accepted)
        return;
    // OK on a text that is no number (empty, "-") changes nothing, as Cancel.
    double value = 0;
    if (!modifyDialog->TryGetDouble(value))
        return;
    // Must run before ApplyValueToSelection, as the group is filled from the values the matrix has
    // now.
    undo.Add(UndoGroupFor(s, s.Left - FixedCols(), s.Top - FixedRows(), s.Right - FixedCols(),
                          s.Bottom - FixedRows()));
    ApplyValueToSelection(value, ModifyMode(std::clamp(modifyDialog->Mode(), 0, 2)));
}

// Takes data indices. The flag is raised just for the write and restored on leaving the block, so
// the change message sent meanwhile is known to be the grid's own; the one cell is then repainted
// here.
void TZorGrid::WriteCell(int row, int col, double value)
{
    if (TZorMatrix* matrix = Data()) {
        const QScopedValueRollback writing(writingCell, true);
        matrix->SetUserValueAt(value, row, col);
    }
    RepaintCell(col + FixedCols(), row + FixedRows());
}

// Records no undo itself; the caller does that first. Absolute mode writes every selected cell,
// while the relative modes skip a cell whose current value cannot be read, having nothing to start
// from. For a current value of 200 and an input of 10, linear gives 210 and percent gives 200 *
// 1.1 = 220; an input of -50 percent gives 100.
void TZorGrid::ApplyValueToSelection(double value, ModifyMode mode)
{
    if (!Data())
        return;
    TScreenCursorScope busy(TScreenCursor::Wait);
    repaint();
    const TGridRect s = Selection();
    for (int gridRow = s.Top; gridRow <= s.Bottom; ++gridRow)
        for (int gridCol = s.Left; gridCol <= s.Right; ++gridCol) {
            const int row = gridRow - FixedRows();
            const int col = gridCol - FixedCols();
            if (mode == mmAbsolute) {
                WriteCell(row, col, value);
                continue;
            }
            double current = 0;
            if (!CurrentValue(row, col, current))
                continue;
            WriteCell(row, col, mode == mmLinear ? current + value : current * (value * 0.01 + 1));
        }
    update();
}

void TZorGrid::Undo()
{
    // Taking the group removes it from the history, and the writes below add none, so repeated
    // calls step further back.
    std::optional<TUndoGroup> group = undo.TakeNewest();
    if (!group)
        return;
    TScreenCursorScope busy(TScreenCursor::Wait);
    for (auto it = group->Cells.rbegin(); it != group->Cells.rend(); ++it)
        WriteCell(it->Row, it->Col, it->Value);
    update();
}

void TZorGrid::ExtendSelection(int mode)
{
    TGridRect s = Selection();
    const int firstCol = FixedCols();
    const int firstRow = FixedRows();
    const int lastCol = ColCount() - 1;
    const int lastRow = RowCount() - 1;
    switch (mode) {
    case 1:
        s.Left = firstCol;
        s.Right = lastCol;
        break;
    case 2:
        s.Top = firstRow;
        s.Bottom = lastRow;
        break;
    default:
        // Grows by one cell on each side but stops at the data area. With one header column and 17
        // columns in all, a selection of columns 1 to 3 becomes 1 to 4, since column 0 is a
        // header.
        s.Left = std::max(s.Left - 1, firstCol);
        s.Top = std::max(s.Top - 1, firstRow);
        s.Right = std::min(s.Right + 1, lastCol);
        s.Bottom = std::min(s.Bottom + 1, lastRow);
        break;
    }
    SetSelection(s);
    update();
}

void TZorGrid::CopyToClipboard()
{
    const TGridRect s = Selection();
    std::vector<std::vector<double>> rows;
    for (int gridRow = s.Top; gridRow <= s.Bottom; ++gridRow) {
        std::vector<double> values;
        for (int gridCol = s.Left; gridCol <= s.Right; ++gridCol) {
            double v = 0;
            // The result is not tested, so each selected cell adds an entry and all lines keep the
            // same number of fields.
            HeldValue(gridRow - FixedRows(), gridCol - FixedCols(), v);
            values.push_back(v);
        }
        rows.push_back(std::move(values));
    }
    QGuiApplication::clipboard()->setText(BlockToText(rows));
}

void TZorGrid::PasteFromClipboard()
{
    TZorMatrix* matrix = Data();
    if (!matrix)
        return;
    const std::optional<TPasteBlock> block = ParsePasteBlock(QGuiApplication::clipboard()->text());
    if (!block) {
        ShowMessage(MsgValue(msgStrings, QStringLiteral("PasteError")), QApplication::applicationName(),
                    MB_OK | MB_ICONERROR);
        return;
    }
    // The anchor is the data cell under the selection's top-left corner, as for copying.
    const TGridRect s = Selection();
    const int anchorCol = s.Left - FixedCols();
    const int anchorRow = s.Top - FixedRows();
    const int lines = int(block->Lines.size());
    // Right and bottom are one past the last cell and cut at the matrix edge for the undo group,
    // hence the - 1 in the call below. Pasting 4 fields at column 14 of 16 gives min(18, 16) = 16,
    // so columns 14 and 15 are recorded.
    const int right = std::min(anchorCol + block->Fields, matrix->ColCount());
    const int bottom = std::min(anchorRow + lines, matrix->RowCount());
    undo.Add(UndoGroupFor({anchorCol, anchorRow, right, bottom}, anchorCol, anchorRow, right - 1, bottom - 1));
    for (int g = 0; g < lines; ++g)
        for (int f = 0; f < block->Fields; ++f)
            matrix->SetUserValueAt(block->Lines[g][f], anchorRow + g, anchorCol + f);
    update();
    // Back to grid coordinates, with inclusive ends: 4 fields pasted at grid column 1 select
    // columns 1 to 4.
    const int left = anchorCol + FixedCols();
    const int top = anchorRow + FixedRows();
    SetSelection({left, top, left + block->Fields - 1, top + lines - 1});
}
