// The OBD page's code lists: present and erased codes as the main window
// reports them, the selective codes with their dialog, export and copy, and
// the statistics line of a text recording.
#include "pages/ObdPage.h"

#include "controls/ZorCheckBox.h"
#include "datamodule/iodata.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "pages/CodiciOBDSelettivi.h"
#include "pages/ObdTexts.h"
#include "platform/Messages.h"
#include "platform/ReadFile.h"
#include "platform/SaveFile.h"
#include "platform/UserPrompt.h"
#include "platform/Win1252.h"
#include "program/ProgramGlobals.h"
#include "program/SaveChoice.h"
#include "program/SaveNotice.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

#include <algorithm>

#include <optional>
#include <vector>

namespace {

// Carries trouble codes between the data module's variables and the page's three lists, keeping in
// each row's item data what is needed to describe it again. Present codes come from the last
// reported values; the erased list is built from a counter, a mask and two vectors, which the
// second line of a recording can also fill. The selective list mirrors two parallel tables, code
// and action in the same column, and is filled again from them after an edit. That refill also
// sets FirstFreeSelectiveSlot, the bound that selecting, inserting and erasing rely on.
constexpr int ObdErrorSlots = 10;
// The note of a recording whose statistics line is not valid (%s: its name).
constexpr int InvalidStatisticsLineText = 962;

// What a code row keeps beside its texts: its trouble code, so that a new
// language can describe it again, its picture and its erase action.
constexpr int CodeRole = Qt::UserRole;
// Set on rows of present codes only; the erased list sets just the icon.
constexpr int PictureRole = Qt::UserRole + 1;
// Set on selective rows that hold a code, so its presence also tells such rows from the others.
constexpr int ActionRole = Qt::UserRole + 2;

// Sets text and tooltip together, so a row described again in another language keeps no tooltip in
// the old one.
void SetCell(QTreeWidgetItem* row, int column, const QString& text)
{
    row->setText(column, text);
    // The whole text for a cell a narrow column cuts short.
    if (column > 0)
        row->setToolTip(column, text);
}

// The item is created without a parent; addTopLevelItem hands it to the list, which deletes it in
// clear(). The returned pointer is good only until then.
QTreeWidgetItem* AddRow(QTreeWidget* list, const QStringList& texts)
{
    auto* item = new QTreeWidgetItem;
    for (int i = 0; i < int(texts.size()); ++i)
        SetCell(item, i, texts[i]);
    list->addTopLevelItem(item);
    return item;
}

// The columns are code, description, then the texts of more, so a single extra text lands in
// column 2: the count in the erased list, the action in the selective one. The two leading blanks
// are part of the cell text; the copy command trims them, the export keeps them.
QTreeWidgetItem* AddCodeRow(QTreeWidget* list, int code, const TTroubleCodeTexts& texts, QStringList more = {})
{
    QTreeWidgetItem* row = AddRow(list, QStringList{QStringLiteral("  ") + texts.Code(unsigned(code)), texts.Describe(code)} + more);
    row->setData(0, CodeRole, code);
    return row;
}

// A present code as listed: the code and its picture (0 permanent, 1 latent).
struct TListedCode {
    int Code = 0;
    int Picture = 0;
    // Both members count, so a code listed once as latent and once as permanent makes two
    // different entries.
    bool operator==(const TListedCode&) const = default;
};

// Rebuilds the entry from the item data, not from the shown text, so the comparison in
// ShowObdErrorList does not depend on language or formatting.
TListedCode ListedCode(const QTreeWidgetItem* row)
{
    return {row->data(0, CodeRole).toInt(), row->data(0, PictureRole).toInt()};
}

// A decimal integer from 0 to max.
std::optional<int> DecimalValue(QStringView text, int max)
{
    bool ok = false;
    // A number too large for int clears ok just as text without a number does, so both end as
    // nullopt, like a value above max.
    const int v = text.trimmed().toInt(&ok, 10);
    return ok && v >= 0 && v <= max ? std::optional<int>(v) : std::nullopt;
}

// The values of a statistics field: decimal integers from 0 to max separated
// by "_", at most limit of them (a trailing separator ends the list, an empty
// field has none); nothing when a value is not such a number.
std::optional<std::vector<int>> DecimalList(QStringView text, int limit, int max)
{
    std::vector<int> values;
    if (text.trimmed().isEmpty())
        return values;
    // "12_7_" splits into "12", "7" and an empty last part, which ends the loop: the result is 12
    // and 7. In "12__7" the empty part stands in the middle, so DecimalValue refuses it and the
    // whole field fails.
    const QList<QStringView> parts = text.trimmed().split(u'_');
    // Parts beyond the limit are not looked at, so a bad value there does not fail the field.
    for (qsizetype i = 0; i < parts.size() && int(values.size()) < limit; ++i) {
        if (parts[i].trimmed().isEmpty() && i == parts.size() - 1 && i > 0)
            break;
        const std::optional<int> v = DecimalValue(parts[i], max);
        if (!v)
            return std::nullopt;
        values.push_back(*v);
    }
    return values;
}

// The unit's selective codes and their actions (1 x 15 tables each).
struct TSelectiveTables {
    TZorMatrix* Codes = nullptr;
    TZorMatrix* Actions = nullptr;

    TSelectiveTables()
    {
        if (SerialDataModule) {
            Codes = SerialDataModule->Matrix(u"ErroriSelettiviOBD");
            Actions = SerialDataModule->Matrix(u"AzionePerErroreSelettivoOBD");
        }
    }
    // Both tables are required, because a code and its action are written and moved in step.
    // Without a data module both pointers stay null and this is false.
    explicit operator bool() const { return Codes && Actions; }
};

// Filled only once every part of the line has passed its check. The two lists may differ in
// length; WriteFromStart evens that out.
struct TObdStatistics {
    int Count = 0;
    int Mask = 0;
    std::vector<int> Codes;
    std::vector<int> ItemCounts;
};

// "NC<count>EM<mask>ES<codes>EIC<item counts>", each part between the first
// occurrence of its mark and the first of the next.
std::optional<TObdStatistics> ParseStatisticsLine(QStringView line)
{
    const qsizetype nc = line.indexOf(u"NC");
    const qsizetype em = line.indexOf(u"EM");
    const qsizetype es = line.indexOf(u"ES");
    const qsizetype eic = line.indexOf(u"EIC");
    // Each mark has to start at or after the end of the one before. A missing mark gives -1 and
    // fails the same test, so the lengths passed to sliced() below cannot be negative.
    if (nc < 0 || em < nc + 2 || es < em + 2 || eic < es + 2)
        return std::nullopt;
    // Each value must fit its variable: counts in a byte, codes and the mask in a word.
    const auto count = DecimalValue(line.sliced(nc + 2, em - nc - 2), 0xFF);
    const auto mask = DecimalValue(line.sliced(em + 2, es - em - 2), 0xFFFF);
    // With "NC3EM1ES769_1056EIC2_1" the marks stand at 0, 3, 6 and 16, so this part is the 8
    // characters from position 8, "769_1056". The count is 3, the mask 1 and the item counts 2 and
    // 1.
    const auto codes = DecimalList(line.sliced(es + 2, eic - es - 2), ObdErrorSlots, 0xFFFF);
    const auto items = DecimalList(line.sliced(eic + 3), ObdErrorSlots, 0xFF);
    // This tests whether the parts could be read, not whether they hold values: an empty code or
    // count field passes as an empty list.
    if (!count || !mask || !codes || !items)
        return std::nullopt;
    TObdStatistics s;
    s.Count = *count;
    s.Mask = *mask;
    s.Codes = *codes;
    s.ItemCounts = *items;
    return s;
}

// The values from element 0, the rest of the vector 0.
void WriteFromStart(TZorVector* vector, const std::vector<int>& values)
{
    if (!vector)
        return;
    // Sized by the vector itself, so one write replaces all its elements: values beyond its end
    // are dropped and old ones after a short list are cleared. Two codes for ten elements become
    // the two codes and eight zeros.
    std::vector<double> all(size_t(vector->ArrayDimension()), 0.0);
    for (size_t i = 0; i < all.size() && i < values.size(); ++i)
        all[i] = values[i];
    vector->SetUserValues(all);
}

// The export file: the chosen folder, the chosen name with the extension
// ".txt" and no character that could name another place.
QString ExportPath(const QString& chosen)
{
    const QFileInfo info(chosen);
    QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // Only the last extension goes: "codes.old.csv" becomes "codes.old" and then "codes.old.txt".
    // A dot in first place is kept, so ".csv" becomes ".csv.txt".
    if (dot > 0)
        name.truncate(dot);
    for (QChar& c : name)
        if (c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = u'_';
    // A path that ends in a slash has no file name, and ".." has lost its second dot above and
    // arrives here as ".". Both give an empty path.
    if (name.isEmpty() || name == QLatin1String("."))
        return {};
    return info.absolutePath() + QLatin1Char('/') + name + QStringLiteral(".txt");
}

}  // namespace

// Builds the reported codes as plain values first, compares them with the rows on show, and
// rebuilds the list only when they differ.
void TObdPage::ShowObdErrorList(int counts)
{
    TSerialDataModule* dm = SerialDataModule;
    // For example, counts of 0x0102 means two current codes and one permanent code.
    const int current = counts & 0xFF;
    const int permanent = (counts >> 8) & 0xFF;
    if (!dm || (current == 0 && permanent == 0)) {
        PanelErroriOBD->hide();
        OBDErrorLabel->setText(NoCodesText());
        OBDErrorLabel->show();
        if (OBDErrorsListView->topLevelItemCount() > 0)
            OBDErrorsListView->clear();
        return;
    }
    PanelErroriOBD->show();
    OBDErrorLabel->hide();
    std::vector<TListedCode> codes;
    const auto addCodes = [&](const std::array<double, 10>& values, int n, int picture) {
        // A count taken from one byte can reach 255 while the array has ten elements, so the
        // smaller number bounds the index.
        for (int i = 0; i < std::min(n, ObdErrorSlots); ++i)
            codes.push_back({int(values[size_t(i)]), picture});
    };
    // Current codes come first with picture 1, permanent ones follow with picture 0. The order
    // matters to the comparison below: the same codes in another order count as a new list.
    addCodes(dm->LastReportedValues.ObdErrors, current, 1);
    addCodes(dm->LastReportedValues.ObdPermanentErrors, permanent, 0);

    // The unit reports the same codes again and again: a list that holds
    // them stays as it is, with the rows the user selected.
    std::vector<TListedCode> listed;
    // Kept as values and not as row pointers, because clear() deletes the rows before the
    // selection is restored.
    std::vector<TListedCode> selected;
    // The code of the row with the cursor; kept until a new row takes it.
    bool focusPending = false;
    // A default entry could equal a listed code, so focusPending, not the value, tells whether
    // there was a cursor row.
    TListedCode focused;
    for (int i = 0; i < OBDErrorsListView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = OBDErrorsListView->topLevelItem(i);
        listed.push_back(ListedCode(row));
        if (row->isSelected())
            selected.push_back(listed.back());
        if (row == OBDErrorsListView->currentItem()) {
            focused = listed.back();
            focusPending = true;
        }
    }
    if (listed == codes)
        return;
    // New codes: the codes still listed keep their selection.
    OBDErrorsListView->clear();
    for (const TListedCode& c : codes) {
        QTreeWidgetItem* row = AddCodeRow(OBDErrorsListView, c.Code, TroubleCodeTexts);
        row->setData(0, PictureRole, c.Picture);
        row->setIcon(0, OBDErrImageList[size_t(c.Picture)]);
        if (focusPending && focused == c) {
            // NoUpdate moves the cursor without touching the selection; otherwise a row that was
            // not selected before could become selected. Clearing the flag afterwards lets only
            // the first equal row take the cursor.
            OBDErrorsListView->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
            focusPending = false;
        }
        if (std::find(selected.begin(), selected.end(), c) != selected.end())
            row->setSelected(true);
    }
}

// A missing data module and one without a connection share the second text.
QString TObdPage::NoCodesText()
{
    return SerialDataModule && SerialDataModule->IsConnected() ? ObdText(534) : ObdText(325);
}

// Changes only the cell texts of existing rows, so selection, cursor and pictures survive a change
// of language.
void TObdPage::DescribeListedCodes()
{
    for (QTreeWidget* list : {OBDErrorsListView, OBDErrorsDeletedListView, ListaErroriSelettiviOBD})
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = list->topLevelItem(i);
            const QVariant code = row->data(0, CodeRole);
            // The row of an undefined selective place carries no code and keeps its text.
            if (!code.isValid())
                continue;
            SetCell(row, 1, TroubleCodeTexts.Describe(code.toInt()));
            // Erased-code rows have no stored action, which keeps the count in their column 2 from
            // being overwritten.
            const QVariant action = row->data(0, ActionRole);
            if (action.isValid())
                SetCell(row, 2, ActionText(action.toInt()));
        }
}

// Takes one of two paths: with the automatic reset ticked it resets the statistics and leaves the
// list empty; otherwise it refreshes the variables and builds one row for each slot in use.
void TObdPage::ShowDeletedErrorList()
{
    TSerialDataModule* dm = SerialDataModule;
    TZorNumber* deleted = dm ? dm->Number(u"OBDErrorsDeletedCount") : nullptr;
    if (!deleted)
        return;
    if (ZorCheckBoxResetErroriCancellati->isChecked()) {
        if (deleted->GetIntValue() > 0)
            dm->ResetObdErrorStatistics();
        OBDErrorsDeletedListView->clear();
        // Read again after the reset, so the field shows what the variable holds now and not the
        // count from before.
        EditOBDErrorsCount->setText(QString::number(deleted->GetIntValue()));
        return;
    }
    TZorVector* itemCounts = dm->Vector(u"OBDErrorsItemCount");
    TZorNumber* mask = dm->Number(u"OBDErrorsMask");
    TZorVector* statistics = dm->Vector(u"OBDErrorsStat");
    if (!itemCounts || !mask || !statistics)
        return;
    // The counts per code are optional: without data for them the rows are still built, with "ND"
    // in the count column.
    if (itemCounts->DataAvailable())
        itemCounts->Refresh();
    mask->Refresh();
    statistics->Refresh();
    EditOBDErrorsCount->setText(QString::number(deleted->GetIntValue()));
    OBDErrorsDeletedListView->clear();
    const int maskValue = mask->GetIntValue();
    for (int i = 0; i < ObdErrorSlots && i < statistics->ArrayDimension(); ++i) {
        double v = 0;
        // An unreadable or zero slot is skipped without ending the loop, and i stays the slot
        // number, which ties a code to its count and its mask bit.
        if (!statistics->GetUserValueAt(&v, i) || int(v) == 0)
            continue;
        const int code = int(v);
        QString count = QStringLiteral("ND");
        double n = 0;
        if (itemCounts->DataAvailable() && itemCounts->GetUserValueAt(&n, i))
            count = QString::number(int(n));
        QTreeWidgetItem* row = AddCodeRow(OBDErrorsDeletedListView, code, TroubleCodeTexts, {count});
        // Bit i of the mask chooses the picture of slot i: a mask of 5 gives slots 0 and 2 picture
        // 1, latent, and the others picture 0, permanent.
        row->setIcon(0, OBDErrImageList[size_t((maskValue >> i) & 1)]);
    }
}

void TObdPage::FillSelectiveErrorList()
{
    const TSelectiveTables tables;
    TZorMatrix* codes = tables.Codes;
    TZorMatrix* actions = tables.Actions;
    ListaErroriSelettiviOBD->clear();
    if (!tables)
        return;
    // Starts as "no free place", one past the last column; the first code of 0 lowers it, and min
    // keeps later ones from raising it.
    FirstFreeSelectiveSlot = codes->ColCount();
    for (int i = 0; i < codes->ColCount(); ++i) {
        const int code = codes->GetIntValueAt(0, i);
        if (code == 0) {
            // An empty place gets a row too, so that the row number equals the table column. The
            // selection, the dialog and the erasing use the row directly as an index.
            AddRow(ListaErroriSelettiviOBD, {SelectiveNotDefinedText});
            FirstFreeSelectiveSlot = std::min(FirstFreeSelectiveSlot, i);
            continue;
        }
        const int action = actions->GetIntValueAt(0, i);
        AddCodeRow(ListaErroriSelettiviOBD, code, TroubleCodeTexts, {ActionText(action)})->setData(0, ActionRole, action);
    }
    // Runs after all rows are in, as the width is taken from their texts.
    FitSelectiveColumns();
}

void TObdPage::FitSelectiveColumns()
{
    QTreeWidget* list = ListaErroriSelettiviOBD;
    QHeaderView* header = list->header();
    int action = header->sectionSizeHint(2);
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.widget = list;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        action = std::max(action, list->itemDelegate()->sizeHint(option, list->model()->index(row, 2)).width());
    const int room = list->viewport()->width() - header->sectionSize(0);
    // With a viewport of 700 and a code column of 100, room is 600: texts that need 340 get
    // min(340, 300, 300) = 300. At a viewport of 500 they get 200. The outer max covers a viewport
    // narrower than the code column, where room is negative.
    header->resizeSection(2, std::max(0, std::min({action, SelectiveActionWidth, room / 2})));
}

// The refill deletes the rows, so the erase picture, which stands beside one of them, is hidden
// first.
void TObdPage::PageControlErrorOBDChange()
{
    ImageErase->hide();
    FillSelectiveErrorList();
}

// Needs a current item; ListaErroriSelettiviOBDChange sets one just before the call.
void TObdPage::PlaceImageErase()
{
    QTreeWidgetItem* item = ListaErroriSelettiviOBD->currentItem();
    const QRect row = ListaErroriSelettiviOBD->visualItemRect(item);
    // The row's rectangle is in viewport coordinates, while the picture is placed in those of the
    // tab page, so the corner is mapped first. A row at y 60 with height 20 puts a picture of
    // height 16 at y 62.
    const QPoint at = ListaErroriSelettiviOBD->viewport()->mapTo(TabErroriCondizionati, row.topLeft());
    ImageErase->move(ListaErroriSelettiviOBD->geometry().right() + 4, at.y() + (row.height() - ImageErase->height()) / 2);
    ImageErase->show();
    ImageErase->raise();
}

int TObdPage::SelectedSelectiveRow() const
{
    const QList<QTreeWidgetItem*> selected = ListaErroriSelettiviOBD->selectedItems();
    return selected.isEmpty() ? -1 : ListaErroriSelettiviOBD->indexOfTopLevelItem(selected.front());
}

void TObdPage::ListaErroriSelettiviOBDChange()
{
    const int row = SelectedSelectiveRow();
    // Rows from the first free place on have nothing to erase, so the picture is offered only
    // before it.
    if (row >= 0 && row < FirstFreeSelectiveSlot) {
        ListaErroriSelettiviOBD->setCurrentItem(ListaErroriSelettiviOBD->topLevelItem(row));
        PlaceImageErase();
    } else {
        ImageErase->hide();
    }
}

// Writes the dialog's code and action to the tables, then fills the list again from them, so the
// rows show what the tables hold even after a refused write.
void TObdPage::ListaErroriSelettiviOBDDblClick()
{
    const TSelectiveTables tables;
    const int row = SelectedSelectiveRow();
    if (row < 0 || !tables)
        return;
    TZorMatrix* codes = tables.Codes;
    int code = 0;
    int action = 0;
    {
        TFormCodiciSelettivi dialog(this, ListaErroriSelettiviOBD->topLevelItem(row), TroubleCodeTexts);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // The choices are copied out here because the dialog is destroyed at the end of this
        // block.
        code = TFormCodiciSelettivi::HexTextToInt(dialog.EditCodiceErrore->text());
        // Both boxes ticked give 0x80 | 0x40 = 0xC0, none gives 0.
        action = (dialog.CancellaAMotoreSpento->isChecked() ? SelectiveEraseEngineOff : 0)
                 | (dialog.CancellaAllaProssimaConnessione->isChecked() ? SelectiveEraseNextConnection : 0);
    }
    // An empty code adds nothing: no empty place between defined codes.
    if (code > 0) {
        int place = -1;
        for (int j = 0; j < codes->ColCount(); ++j)
            if (codes->GetIntValueAt(0, j) == code) {
                place = j;
                break;
            }
        if (place >= 0) {
            // A code already in the table keeps its place and only its action changes, whichever
            // row was double-clicked. That keeps the same code from being entered twice.
            tables.Actions->SetUserValueAt(action, 0, place);
        } else {
            // With places 0 to 2 defined, a double click on row 7 fills place 3, so no gap arises,
            // while one on row 1 replaces the code there.
            place = std::min(row, FirstFreeSelectiveSlot);
            // The action is written only after the code was accepted; a refused code leaves the
            // place with its former action.
            if (place < codes->ColCount() && codes->SetUserValueAt(code, 0, place))
                tables.Actions->SetUserValueAt(action, 0, place);
        }
    }
    FillSelectiveErrorList();
}

void TObdPage::ImageEraseDblClick()
{
    const TSelectiveTables tables;
    const int row = SelectedSelectiveRow();
    if (row < 0 || row >= FirstFreeSelectiveSlot || !tables)
        return;
    TZorMatrix* codes = tables.Codes;
    TZorMatrix* actions = tables.Actions;
    // The second button, No, is the default, so pressing Enter alone erases nothing.
    if (ShowMessage(ObdText(832), ApplicationTitle(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    ImageErase->hide();
    const int last = codes->ColCount() - 1;
    // Moves each later code and its action one place down, so defined codes stay together. Erasing
    // row 1 of 769, 1056, 1111, 0 leaves 769, 1111, 0, 0. The loop must run upwards: downwards it
    // would copy values already overwritten.
    for (int i = row; i < last; ++i) {
        codes->SetUserValueAt(codes->GetIntValueAt(0, i + 1), 0, i);
        actions->SetUserValueAt(actions->GetIntValueAt(0, i + 1), 0, i);
    }
    // The last place has no successor to take over, so it is emptied; in a full table this is what
    // frees a place.
    codes->SetUserValueAt(0, 0, last);
    actions->SetUserValueAt(0, 0, last);
    FillSelectiveErrorList();
}

void TObdPage::ButtonExportClick()
{
    TSerialDataModule* dm = SerialDataModule;
    if (!dm)
        return;
    // A copy, so the folder, filter and extension set below do not change the shared request.
    FileDialogRequest request = dm->SaveAcquisitionDialog;
    if (request.Folder.isEmpty())
        request.Folder = AcquisitionsFolder;
    // Text files, whatever the recorder last gave the shared box.
    request.Filter = QStringLiteral("*.TXT");
    request.DefaultExt = QStringLiteral("TXT");
    const QString path = ChooseFileToWrite(request, dm->Translator, ApplicationTitle(), ExportPath);
    if (path.isEmpty())
        return;
    QByteArray text;
    for (int i = 0; i < OBDErrorsListView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = OBDErrorsListView->topLevelItem(i);
        // Writes every row, selected or not, as code, tab, description and line feed, with the
        // texts as they are shown in the current language.
        text += ToWin1252(row->text(0) + QLatin1Char('\t') + row->text(1) + QLatin1Char('\n'));
    }
    const TSaveResult result = SaveFileWhole(path, text);
    if (result != TSaveResult::Saved)
        ShowMessage(SaveFailureText(ObdText(980).arg(path), result, path, dm->Translator),
                    ApplicationTitle(), MB_OK | MB_ICONERROR);
}

void TObdPage::MenuItemOBDCopyClick()
{
    // Both lists share the copy command; before a pop-up menu has been opened, the present codes
    // are taken.
    QTreeWidget* list = m_popupList ? m_popupList : OBDErrorsListView;
    QString text;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        if (row->isSelected())
            text += row->text(0).trimmed() + QStringLiteral(" : ") + row->text(1) + QStringLiteral(";\r\n");
    }
    // Set even when no row is selected, in which case the clipboard text becomes empty.
    QGuiApplication::clipboard()->setText(text);
}

void TObdPage::ButtonLoadObdClick()
{
    TSerialDataModule* dm = SerialDataModule;
    // Loading puts the recording's values into the same variables that hold the unit's statistics,
    // so it is done only without a connection.
    if (!dm || dm->IsConnected())
        return;
    FileDialogRequest request = dm->FileOpenDialog;
    request.Folder = AcquisitionsFolder;
    request.FileName.clear();
    request.Caption = QStringLiteral("Seleziona acquisizione");
    const QString path = UserPrompt().OpenFileName(request);
    if (path.isEmpty())
        return;
    QFile file;
    if (const TReadResult opened = OpenRegularFile(path, file); opened != TReadResult::Read) {
        // A device, a pipe or a folder is told; a file gone is passed over.
        if (opened == TReadResult::NotRegular)
            ShowMessage(ReadFailureText(QString(), opened, path, dm->Translator), ApplicationTitle(),
                        MB_OK | MB_ICONERROR);
        return;
    }
    // Only the first two lines count; a file without the mark (another kind
    // of file, or a recording without statistics) is told as well.
    const QByteArray first = file.readLine(1 << 20);
    // The size limit keeps a file without line breaks from being read whole; the loop below then
    // strips either kind of line ending.
    QString second = FromWin1252(file.readLine(1 << 20));
    while (second.endsWith(u'\n') || second.endsWith(u'\r'))
        second.chop(1);
    // The second line is parsed only if the first begins with '*'; otherwise the result is empty,
    // and the check below treats both cases alike.
    const std::optional<TObdStatistics> s =
        first.startsWith('*') ? ParseStatisticsLine(second) : std::optional<TObdStatistics>();
    if (!s) {
        ShowMessage(dm->Translator ? dm->Translator->GetFormattedString(InvalidStatisticsLineText, path) : path,
                    ApplicationTitle(), MB_OK | MB_ICONERROR);
        return;
    }
    // Nothing is written before the whole line has been accepted, so a rejected recording leaves
    // the variables as they were.
    if (TZorNumber* count = dm->Number(u"OBDErrorsDeletedCount"))
        count->SetIntValue(s->Count);
    if (TZorNumber* mask = dm->Number(u"OBDErrorsMask"))
        mask->SetIntValue(s->Mask);
    WriteFromStart(dm->Vector(u"OBDErrorsStat"), s->Codes);
    WriteFromStart(dm->Vector(u"OBDErrorsItemCount"), s->ItemCounts);
    // Comes after the four writes, since a list built from these variables earlier would show the
    // former values.
    SendMessage(ActiveWindow(), WM_DATAMODULE_STATUS, 0, dsObdDeletedErrors);
}
