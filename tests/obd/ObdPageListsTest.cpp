// The present and erased trouble-code lists of the OBD page: as the main
// window reports them, their export and copy, the statistics and their reset.
#include "ObdPageFixture.h"

#include "controls/ZorCheckBox.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "platform/Win1252.h"
#include "program/ProgramGlobals.h"

#include <QClipboard>
#include <QFile>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <sys/stat.h>

#include <array>

namespace {

// Checks the page by calling its handlers directly and reading its widgets, the simulated unit's
// memory, the clipboard and files on disk. Present codes come from the module's LastReportedValues
// plus a packed count, while erased codes come from the unit's statistics arrays, filled with
// Preset and listed by ShowDeletedErrorList. The erased count is a value the module holds, so a
// test that changes it in the unit must refresh it, through Reread or the OBD watch, before the
// page can show it. File dialogs and message boxes are answered and recorded by the fixture's
// prompt, with the answers queued before the click that needs them.
class ObdListsTest : public ObdPageFixture {
protected:
    // Two current codes and one permanent one, as the last OBD read left them.
    TObdPage& PageWithCodes()
    {
        TObdPage& p = Page();
        dm->LastReportedValues.ObdErrors[0] = 0x0133;
        dm->LastReportedValues.ObdErrors[1] = 0x4301;
        dm->LastReportedValues.ObdPermanentErrors[0] = 0xC073;
        // The low byte counts the current codes and the next byte the permanent ones: 2 | (1 << 8)
        // is 258 and gives three rows, the permanent code last.
        p.ShowObdErrorList(2 | (1 << 8));
        return p;
    }
    // The language index is read at each call, so expected texts follow a SetLanguage made earlier
    // in the same test.
    static QString Description(int code) { return DtcDescription(code, SerialDataModule->Translator->LanguageIndex); }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        // The marker keeps a file that cannot be opened apart from an empty one, which the export
        // of an empty list relies on.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

// The top two bits of a code choose its letter: 0x0133 gives P0133, 0x4301 gives C0301 and 0xC073
// gives U0073. The two leading spaces belong to the cell text.
TEST_F(ObdListsTest, PresentCodesComeWithTheirTexts)
{
    TObdPage& p = PageWithCodes();
    // isHidden is asked instead of isVisible because the page itself is never shown here, so
    // isVisible would be false for both widgets.
    EXPECT_FALSE(p.PanelErroriOBD->isHidden());
    EXPECT_TRUE(p.OBDErrorLabel->isHidden());
    ASSERT_EQ(p.OBDErrorsListView->topLevelItemCount(), 3);
    const char* codes[] = {"  P0133", "  C0301", "  U0073"};
    const int values[] = {0x0133, 0x4301, 0xC073};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.OBDErrorsListView->topLevelItem(i)->text(0), QLatin1String(codes[i]));
        EXPECT_EQ(p.OBDErrorsListView->topLevelItem(i)->text(1), Description(values[i]));
        // The expected text comes from the same lookup as the shown one, so without this check two
        // empty texts would pass as equal.
        EXPECT_FALSE(Description(values[i]).isEmpty());
    }
    // Language 1 describes the same code in Italian.
    dm->Translator->SetLanguage(1);
    // The rows are filled with texts when the list is built, so it is built again after the
    // language change; a count of 1 leaves just 0x0133.
    p.ShowObdErrorList(1);
    EXPECT_EQ(p.OBDErrorsListView->topLevelItem(0)->text(1),
              QStringLiteral("Sonda Lambda (bancata 1 sonda 1): risposta lenta del circuito"));
    p.ShowObdErrorList(0);
    EXPECT_TRUE(p.PanelErroriOBD->isHidden());
    EXPECT_FALSE(p.OBDErrorLabel->isHidden());
}

// The export file: code and description per row in list order, the
// extension .txt, written whole or not at all, never outside the folder.
TEST_F(ObdListsTest, ExportWritesTheListBesideTheChosenName)
{
    TObdPage& p = PageWithCodes();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // One answer for each of the four exports below, in this order: an extension to replace,
    // characters to replace, a folder that does not exist, and an upper-case extension.
    prompt.FileAnswers = {dir.filePath(QStringLiteral("codes.dat")), dir.filePath(QStringLiteral("a:b*c")),
                          dir.filePath(QStringLiteral("none/x.txt")), dir.filePath(QStringLiteral("empty.TXT"))};
    p.ButtonExportClick();
    // Unlike the copied text, the export keeps the two leading spaces, parts the columns with a
    // tab and ends each row with a bare line feed, encoded in Windows-1252.
    const QByteArray expected = ToWin1252(QStringLiteral("  P0133\t") + Description(0x0133) + QStringLiteral("\n  C0301\t")
                                          + Description(0x4301) + QStringLiteral("\n  U0073\t") + Description(0xC073)
                                          + QStringLiteral("\n"));
    EXPECT_EQ(Read(dir.filePath(QStringLiteral("codes.txt"))), expected);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("codes.dat"))));
    ASSERT_EQ(prompt.Dialogs.size(), 1u);
    EXPECT_EQ(prompt.Dialogs[0].DefaultExt, QStringLiteral("TXT"));

    p.ButtonExportClick();
    EXPECT_EQ(Read(dir.filePath(QStringLiteral("a_b_c.txt"))), expected);

    p.ButtonExportClick();
    // The missing folder is not created and the failure raises one box; as boxes add up, that also
    // shows that the first two exports raised none.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none/x.txt"))));
    ASSERT_EQ(prompt.Boxes.size(), 1u);

    // An empty list still makes a file, of zero bytes, and the chosen .TXT ends up as .txt.
    p.OBDErrorsListView->clear();
    p.ButtonExportClick();
    EXPECT_EQ(Read(dir.filePath(QStringLiteral("empty.txt"))), QByteArray());
    // These are codes.txt, a_b_c.txt and empty.txt; a fourth would be a leftover of the failed
    // export or a file under an unconverted name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

// Copy takes the selected rows of the list whose menu was opened.
TEST_F(ObdListsTest, CopyTakesTheSelectedRowsOfTheMenusList)
{
    TObdPage& p = PageWithCodes();
    p.OBDErrorsListView->topLevelItem(0)->setSelected(true);
    // Rows 0 and 2 leave a gap, so copying a whole range instead of the selection would show up as
    // an extra C0301.
    p.OBDErrorsListView->topLevelItem(2)->setSelected(true);
    // The request is emitted by hand because it is what tells the page which list the next copy is
    // for; the menu is closed again since the copy handler is called directly.
    emit p.OBDErrorsListView->customContextMenuRequested(QPoint(5, 5));
    p.OBDListPopupMenu->close();
    p.MenuItemOBDCopyClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("P0133 : ") + Description(0x0133)
                                                        + QStringLiteral(";\r\nU0073 : ") + Description(0xC073)
                                                        + QStringLiteral(";\r\n"));

    // The tree takes ownership of the row, and it must be in the tree before it can be selected.
    // Its third column, the 2, does not appear in the copied text.
    auto* erased = new QTreeWidgetItem(QStringList{QStringLiteral("  P0300"), Description(0x0300), QStringLiteral("2")});
    p.OBDErrorsDeletedListView->addTopLevelItem(erased);
    erased->setSelected(true);
    emit p.OBDErrorsDeletedListView->customContextMenuRequested(QPoint(5, 5));
    p.OBDListPopupMenu->close();
    p.MenuItemOBDCopyClick();
    // Two rows of the first list are still selected, so their absence here shows that the last
    // opened menu decides the source.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("P0300 : ") + Description(0x0300) + QStringLiteral(";\r\n"));

    // With nothing selected the clipboard is emptied instead of keeping P0300, and the rows
    // selected in the other list are not used in its place.
    erased->setSelected(false);
    p.MenuItemOBDCopyClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
}

// Rows are packed while slots are not: codes in slots 0, 1 and 4 become rows 0, 1 and 2, and each
// row must take its item count from its own slot, so row 2 shows the 7 of slot 4.
TEST_F(ObdListsTest, ErasedCodesStatisticsAndTheirReset)
{
    TObdPage& p = Page();
    Preset(CodeObdErrorsDeletedCount, 0, 3);
    Preset(CodeObdErrorsMask, 0, 2);
    Preset(CodeObdErrorsStat, 0, 0x0171);
    Preset(CodeObdErrorsStat, 1, 0x0300);
    Preset(CodeObdErrorsStat, 4, 0x8100);
    Preset(CodeObdErrorsItemCount, 0, 4);
    Preset(CodeObdErrorsItemCount, 1, 1);
    Preset(CodeObdErrorsItemCount, 4, 7);
    // The count box shows the module's held value, which a Preset in the unit does not change by
    // itself.
    Reread(u"OBDErrorsDeletedCount");
    p.ShowDeletedErrorList();
    EXPECT_EQ(p.EditOBDErrorsCount->text(), QStringLiteral("3"));
    ASSERT_EQ(p.OBDErrorsDeletedListView->topLevelItemCount(), 3);
    const QTreeWidgetItem* second = p.OBDErrorsDeletedListView->topLevelItem(1);
    EXPECT_EQ(second->text(0), QStringLiteral("  P0300"));
    EXPECT_EQ(second->text(1), Description(0x0300));
    EXPECT_EQ(second->text(2), QStringLiteral("1"));
    EXPECT_EQ(p.OBDErrorsDeletedListView->topLevelItem(2)->text(0), QStringLiteral("  B0100"));
    EXPECT_EQ(p.OBDErrorsDeletedListView->topLevelItem(2)->text(2), QStringLiteral("7"));

    // Ticking the automatic reset clears the unit's statistics.
    p.ZorCheckBoxResetErroriCancellati->setChecked(true);
    EXPECT_EQ(Peek(CodeObdErrorsDeletedCount), 0);
    EXPECT_EQ(Peek(CodeObdErrorsMask), 0);
    // Slot 4 lies behind two empty slots, so a reset that stopped at the first empty one would
    // leave it set.
    EXPECT_EQ(Peek(CodeObdErrorsStat, 4), 0);
    EXPECT_EQ(Peek(CodeObdErrorsItemCount, 0), 0);
    p.ShowDeletedErrorList();
    EXPECT_EQ(p.OBDErrorsDeletedListView->topLevelItemCount(), 0);
    // No Reread comes before this, so the reset must have renewed the held count as well as the
    // unit's memory.
    EXPECT_EQ(p.EditOBDErrorsCount->text(), QStringLiteral("0"));

    // A new code is placed before the box is unticked, so that a reset wrongly run on unticking
    // would remove it and fail the row count below.
    Preset(CodeObdErrorsStat, 2, 0x0420);
    Preset(CodeObdErrorsDeletedCount, 0, 1);
    p.ZorCheckBoxResetErroriCancellati->setChecked(false);
    p.ShowDeletedErrorList();
    EXPECT_EQ(p.OBDErrorsDeletedListView->topLevelItemCount(), 1);
    // The button resets on its own, with the automatic reset now off.
    p.ButtonResetOBDStatClick();
    EXPECT_EQ(Peek(CodeObdErrorsStat, 2), 0);
    EXPECT_EQ(Peek(CodeObdErrorsDeletedCount), 0);
}

// The unit's erased count is the number of erased codes it lists: as it
// starts, after it erases one more code, and after its statistics are reset.
TEST_F(ObdListsTest, TheErasedCountIsTheNumberOfErasedCodesListed)
{
    TObdPage& p = Page();
    // Refreshes the held count before listing, so the count box and the rows describe the same
    // state of the unit.
    const auto show = [&] {
        Reread(u"OBDErrorsDeletedCount");
        p.ShowDeletedErrorList();
        return p.OBDErrorsDeletedListView->topLevelItemCount();
    };
    EXPECT_EQ(show(), 2);
    EXPECT_EQ(p.EditOBDErrorsCount->text(), QStringLiteral("2"));
    EXPECT_EQ(p.OBDErrorsDeletedListView->topLevelItem(0)->text(0), QStringLiteral("  P0171"));
    EXPECT_EQ(p.OBDErrorsDeletedListView->topLevelItem(0)->text(2), QStringLiteral("3"));

    // The unit erases its permanent code and an erased one once more.
    constexpr VariableDescriptor list = Descriptor::TwoBytes | Descriptor::Array | (10 << Descriptor::CountShift);
    TEcuProtocol* unit = dm->ZorConnection.Protocol();
    // These writes go straight to the unit, past the page. One adds P0420 as a new row with a
    // count of 1, the other raises P0171 from 3 to 4, so the list grows from 2 to 3 and not to 4.
    ASSERT_TRUE(unit->WriteAtIndex(149 | list, 0, 0));
    ASSERT_TRUE(unit->WriteAtIndex(148 | list, 0, 0));
    EXPECT_EQ(show(), 3);
    EXPECT_EQ(p.EditOBDErrorsCount->text(), QStringLiteral("3"));
    const QTreeWidgetItem* permanent = p.OBDErrorsDeletedListView->topLevelItem(2);
    EXPECT_EQ(permanent->text(0), QStringLiteral("  P0420"));
    EXPECT_EQ(permanent->text(2), QStringLiteral("1"));
    EXPECT_EQ(permanent->icon(0).cacheKey(), p.OBDErrImageList[0].cacheKey());
    EXPECT_EQ(p.OBDErrorsDeletedListView->topLevelItem(0)->text(2), QStringLiteral("4"));

    p.ButtonResetOBDStatClick();
    EXPECT_EQ(show(), 0);
    EXPECT_EQ(p.EditOBDErrorsCount->text(), QStringLiteral("0"));
}

// Each erased code's picture follows its own bit of the mask, whatever the
// higher bits hold.
TEST_F(ObdListsTest, EachErasedCodeTakesThePictureOfItsMaskBit)
{
    TObdPage& p = Page();
    // Copies of a QIcon share its cache key, which lets pictures be compared without their pixels;
    // the comparisons below would prove nothing if both pictures had the same key.
    ASSERT_NE(p.OBDErrImageList[0].cacheKey(), p.OBDErrImageList[1].cacheKey());
    // Bit n belongs to slot n, lowest bit first: 0b110 gives pictures 0, 1, 1. The mask 0b101
    // reads the same both ways and could not show a reversed order. 0xFFF8 sets just bits above
    // the three used slots, so all three rows take picture 0.
    const struct {
        int Mask;
        std::array<int, 3> Pictures;
    } cases[] = {{0b101, {1, 0, 1}}, {0b110, {0, 1, 1}}, {0xFFF8, {0, 0, 0}}, {0b010, {0, 1, 0}}};
    for (int slot = 0; slot < 3; ++slot)
        Preset(CodeObdErrorsStat, slot, 0x0171 + slot);
    for (const auto& c : cases) {
        Preset(CodeObdErrorsMask, 0, c.Mask);
        // The mask is not reread by the test, so this call has to fetch it from the unit on each
        // pass.
        p.ShowDeletedErrorList();
        ASSERT_EQ(p.OBDErrorsDeletedListView->topLevelItemCount(), 3);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(p.OBDErrorsDeletedListView->topLevelItem(row)->icon(0).cacheKey(),
                      p.OBDErrImageList[size_t(c.Pictures[size_t(row)])].cacheKey())
                << "mask " << c.Mask << " row " << row;
    }
}

// While the page is active the data module's OBD watch reports a new erased
// count, which the page's statistics then show.
TEST_F(ObdListsTest, ObdWatchReportsWhileThePageIsActive)
{
    TObdPage& p = Page();
    Preset(CodeObdErrorsDeletedCount, 0, 4);
    // The timer's handler is called directly, so the test does not wait for the interval.
    dm->TimerOBDTimer();
    EXPECT_TRUE(Statuses({dsObdDeletedErrors}).empty());
    p.EnterPage();
    EXPECT_TRUE(dm->ObdPageActive);
    dm->TimerOBDTimer();
    ASSERT_EQ(form.Of(WM_DATAMODULE_STATUS).size(), 1u);
    // The message carries the new count itself in its W parameter.
    EXPECT_EQ(int(form.Of(WM_DATAMODULE_STATUS)[0].W), 4);
    // The count is right without a Reread because the watch has already refreshed the held value.
    p.ShowDeletedErrorList();
    EXPECT_EQ(p.EditOBDErrorsCount->text(), QStringLiteral("4"));
    p.LeavePage();
    EXPECT_FALSE(dm->ObdPageActive);
}

// The statistics line of a text recording, read only while no unit is connected.
TEST_F(ObdListsTest, StatisticsLineOfARecordingFillsTheStatistics)
{
    TObdPage& p = Page();
    const QString path = AcquisitionsFolder + QStringLiteral("/run.txt");
    // Truncating lets each case replace the whole file under the same path.
    const auto write = [&](const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    write("*recording\r\nNC3EM5ES307_16641EIC2_1\r\nrest\r\n");
    // The first click opens no dialog and so leaves this answer for the click made after the
    // disconnect.
    prompt.FileAnswers = {path};
    p.ButtonLoadObdClick();
    EXPECT_TRUE(prompt.Dialogs.empty());  // refused while connected

    dm->Disconnect(true);
    // Drops the messages sent so far, so the status checks below see just what loading sends.
    form.Messages.clear();
    const auto values = [&](const char16_t* name) {
        std::vector<double> v(10);
        dm->Vector(name)->GetUserValues(v);
        return v;
    };
    p.ButtonLoadObdClick();
    ASSERT_EQ(prompt.Dialogs.size(), 1u);
    EXPECT_EQ(prompt.Dialogs[0].Folder, AcquisitionsFolder);
    EXPECT_EQ(prompt.Dialogs[0].Caption, QStringLiteral("Seleziona acquisizione"));
    EXPECT_EQ(dm->Number(u"OBDErrorsDeletedCount")->GetIntValue(), 3);
    EXPECT_EQ(dm->Number(u"OBDErrorsMask")->GetIntValue(), 5);
    // The fields are decimal: 307 is 0x0133. The line gives two elements, and the other eight
    // become 0.
    EXPECT_EQ(values(u"OBDErrorsStat"), std::vector<double>({307, 16641, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(values(u"OBDErrorsItemCount"), std::vector<double>({2, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Statuses({dsObdDeletedErrors}), std::vector<int>({dsObdDeletedErrors}));

    // A field that is no number, or does not fit its variable, changes
    // nothing; nor does a file without the mark (an acquisition, an empty
    // file, bytes of no text): each is told.
    const QByteArray refused[] = {"*recording\nNC9EM1ES12_x1EIC1\n", "*recording\nNC9EM1ES12_-1EIC1\n",
                                  "*recording\nNC300EM1ES12EIC1\n", "recording\nNC9EM1ES12EIC1\n",
                                  "<?xml version=\"1.0\"?>\r\n<acquisitionData>\r\n", "",
                                  QByteArray("\x00\xff\x01\n\x02", 5)};
    for (const QByteArray& text : refused) {
        SCOPED_TRACE(text.toStdString());
        write(text);
        prompt.Boxes.clear();
        prompt.FileAnswers.append(path);
        p.ButtonLoadObdClick();
        ASSERT_EQ(prompt.Boxes.size(), 1u);
        EXPECT_EQ(prompt.Boxes[0].Text, dm->Translator->GetFormattedString(962, path));
    }
    // The refused lines with a 9 in their first field would have left 9 here if fields were stored
    // as they were read; the whole line has to pass before anything is stored.
    EXPECT_EQ(dm->Number(u"OBDErrorsDeletedCount")->GetIntValue(), 3);
    EXPECT_EQ(values(u"OBDErrorsStat")[0], 307);
    // Still the single status of the good file, so a refused file announces nothing.
    EXPECT_EQ(Statuses({dsObdDeletedErrors}), std::vector<int>({dsObdDeletedErrors}));

    // A name that is a pipe is not opened (it would wait for a writer): it is told.
    const QString pipe = AcquisitionsFolder + QStringLiteral("/pipe.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A dialog takes the answer whose index is the number of dialogs before it, so the list is cut
    // or padded to that length and the pipe becomes the next answer.
    prompt.FileAnswers.resize(qsizetype(prompt.Dialogs.size()));
    prompt.FileAnswers.append(pipe);
    prompt.Boxes.clear();
    p.ButtonLoadObdClick();
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    // This is a different text from the one for a file with unusable contents.
    EXPECT_EQ(prompt.Boxes.back().Text, dm->Translator->GetFormattedString(937, pipe));
    EXPECT_EQ(dm->Number(u"OBDErrorsDeletedCount")->GetIntValue(), 3);
    // mkfifo fails on a name that exists, so a pipe left behind would break the next run in the
    // same folder.
    QFile::remove(pipe);
}

}  // namespace
