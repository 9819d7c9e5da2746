// The selective codes: the 15-place list of the OBD page and the dialog that
// enters or edits one code, against the simulated ECU.
#include "ObdPageFixture.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <initializer_list>

#include "support/RealClick.h"

namespace {

// Checks the page and its dialog from the unit's side: a test puts codes and action bytes into the
// simulated ECU, has the page read them again, acts on the list as a user would, and compares both
// the list rows and the values now held in the unit. PageWithList has to come first, since it also
// selects the tab and runs its change handler. EditRow arranges the dialog's answers before the
// double click that opens it. A code and its action share a place number, code 0 means an empty
// place, and codes are expected to sit without gaps after an edit or an erase.
class SelectiveCodesTest : public ObdPageFixture {
protected:
    // The unit's list: codes and actions from place 0, the rest empty.
    TObdPage& PageWithList(std::initializer_list<std::pair<int, int>> places)
    {
        // The page is obtained before the presets, so values it may already have read are out of
        // date until the two Reread calls below.
        TObdPage& p = Page();
        int i = 0;
        for (const auto& [code, action] : places) {
            Preset(CodeSelectiveCodes, i, code);
            Preset(CodeSelectiveActions, i, action);
            ++i;
        }
        // Clears the remaining places too, codes and actions alike, so the list under test doesn't
        // depend on what the simulated unit held before.
        for (; i < SelectivePlaces; ++i) {
            Preset(CodeSelectiveCodes, i, 0);
            Preset(CodeSelectiveActions, i, 0);
        }
        // Codes and actions are two separate tables in the unit. Both are read again before the
        // tab's change handler runs, or the list could pair new codes with old actions.
        Reread(u"ErroriSelettiviOBD");
        Reread(u"AzionePerErroreSelettivoOBD");
        p.PageControlErrorOBD->setCurrentWidget(p.TabErroriCondizionati);
        p.PageControlErrorOBDChange();
        return p;
    }
    std::vector<int> UnitCodes()
    {
        // Read from the unit and not from the list, so a change that only reached the screen
        // doesn't pass.
        std::vector<int> out;
        for (int i = 0; i < SelectivePlaces; ++i)
            out.push_back(Peek(CodeSelectiveCodes, i));
        return out;
    }
    // Double-clicks a row and answers the dialog.
    void EditRow(TObdPage& p, int row, const QString& code, bool engineOff, bool nextConnection, bool ok = true)
    {
        p.ListaErroriSelettiviOBD->setCurrentItem(p.ListaErroriSelettiviOBD->topLevelItem(row));
        // Registered before the double click, because the handler has to be waiting when the
        // dialog opens. The lambda copies its values, so it doesn't depend on this method's
        // parameters still being there.
        WhenDialogOpens([=](TFormCodiciSelettivi& d) {
            d.EditCodiceErrore->setText(code);
            d.CancellaAMotoreSpento->setChecked(engineOff);
            d.CancellaAllaProssimaConnessione->setChecked(nextConnection);
            (ok ? d.ButtonOK : d.ButtonCancel)->click();
        });
        p.ListaErroriSelettiviOBDDblClick();
    }
    static QString Text(int n) { return SerialDataModule->Translator->GetString(n); }
};

TEST_F(SelectiveCodesTest, ListShowsCodesActionsAndTheFirstFreePlace)
{
    // The action byte uses two bits: 0x80 clears the code with the engine off, 0x40 at the next
    // connection, 0xC0 both. The hole at place 2, with defined codes after it, is deliberate, and
    // so is 0x01, which has neither bit set.
    TObdPage& p = PageWithList({{0x0133, 0}, {0x9234, 0xC0}, {0, 0}, {0x4301, 0x40}, {0x0300, 0x80}, {0x0420, 0x01}});
    QTreeWidget* list = p.ListaErroriSelettiviOBD;
    ASSERT_EQ(list->topLevelItemCount(), SelectivePlaces);
    // The first hole counts, not the end of the list: place 2 is free although places 3 to 5 are
    // defined.
    EXPECT_EQ(p.FirstFreeSelectiveSlot, 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("  P0133"));
    EXPECT_EQ(list->topLevelItem(0)->text(1), DtcDescription(0x0133, 0));
    EXPECT_EQ(list->topLevelItem(0)->text(2), Text(826));
    // The top two bits of a code select its letter: 0x9234 begins with binary 10, which gives B,
    // and the remaining bits read 1234. 0x0133 begins with 00 and gives P0133.
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("  B1234"));
    EXPECT_EQ(list->topLevelItem(1)->text(2), Text(825));
    EXPECT_EQ(list->topLevelItem(2)->text(0), QStringLiteral("Not Defined"));
    // An empty place has the one text column and no description or action cell. Reading its other
    // columns gives an empty string.
    EXPECT_EQ(list->topLevelItem(2)->columnCount(), 1);
    EXPECT_EQ(list->topLevelItem(3)->text(2), Text(824));
    EXPECT_EQ(list->topLevelItem(4)->text(2), Text(823));
    // An action other than 0, 0x40, 0x80 and 0xC0 leaves the cell empty instead of borrowing one
    // of the four texts.
    EXPECT_EQ(list->topLevelItem(5)->text(2), QString());

    // The erase cross stands beside a defined row below the first free place only.
    p.show();
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_FALSE(p.ImageErase->isHidden());
    // Row 3 holds a code, but it lies past the free place 2, so being defined isn't enough for the
    // cross.
    list->setCurrentItem(list->topLevelItem(3));
    EXPECT_TRUE(p.ImageErase->isHidden());
    list->clearSelection();
    EXPECT_TRUE(p.ImageErase->isHidden());
}

// The descriptions take the width the actions leave: the action column is
// only as wide as its texts and leaves the descriptions at least as much at
// the page's design width; on a wide page every text stands whole. Both
// languages.
TEST_F(SelectiveCodesTest, DescriptionsTakeTheWidthTheActionsLeave)
{
    TObdPage& p = PageWithList({{0x0133, 0x80}, {0x4301, 0x40}, {0xC073, 0}, {0x0300, 0x80}});
    p.show();
    QTreeWidget* list = p.ListaErroriSelettiviOBD;
    QHeaderView* header = list->header();
    // The widest text of a column with the cell's margins (3 pixels each side).
    auto widest = [list](int column) {
        int w = 0;
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            w = std::max(w, list->fontMetrics().horizontalAdvance(list->topLevelItem(row)->text(column)));
        return w + 6;
    };
    for (int language : {0, 1}) {
        dm->Translator->SetLanguage(language);
        // Headings and rows are both renewed after the language changes, since the widths below
        // are measured from the texts in the list.
        p.ApplyTexts();
        p.FillSelectiveErrorList();
        for (int width : {880, 1400}) {
            SCOPED_TRACE(testing::Message() << "language " << language << " width " << width);
            p.resize(width, 450);
            // Lets the pending resize and layout events run, otherwise the section sizes would
            // still be those of the previous width.
            QApplication::processEvents();
            // The action column may exceed its widest text by 4 pixels at most, unless its own
            // heading needs more room.
            EXPECT_LE(header->sectionSize(2), std::max(widest(2) + 4, header->sectionSizeHint(2)));
            // The three columns fill the viewport exactly, with neither a gap at the right nor a
            // part to scroll to.
            EXPECT_EQ(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2),
                      list->viewport()->width());
            EXPECT_GE(header->sectionSize(1), header->sectionSize(2));
            // At 880 pixels long texts may be cut, so the full width is required only of the wide
            // page.
            if (width > 880) {
                EXPECT_GE(header->sectionSize(1), widest(1));
                EXPECT_GE(header->sectionSize(2), widest(2));
            }
        }
    }
    // The loop ends on language 1, so the translator is put back to language 0.
    dm->Translator->SetLanguage(0);
}

// A new code goes to the first free place, a known one changes its action
// only, an empty code or Cancel changes nothing.
TEST_F(SelectiveCodesTest, DialogAddsOrUpdatesWithoutLeavingHoles)
{
    TObdPage& p = PageWithList({{0x0133, 0}, {0x9234, 0xC0}});
    ClearLog();
    // The dialog is opened on the empty row 9, yet the code must land in place 2, the first free
    // one. Engine off alone gives action 0x80.
    EditRow(p, 9, QStringLiteral("0300"), true, false);
    EXPECT_EQ(Peek(CodeSelectiveCodes, 2), 0x0300);
    EXPECT_EQ(Peek(CodeSelectiveActions, 2), 0x80);
    EXPECT_EQ(p.ListaErroriSelettiviOBD->topLevelItem(2)->text(0), QStringLiteral("  P0300"));
    EXPECT_EQ(p.FirstFreeSelectiveSlot, 3);

    ClearLog();
    // Opened on an empty row, but 9234 already stands in place 1. The expected result is a single
    // write, action 0x40 at place 1, with no duplicate code in place 3.
    EditRow(p, 5, QStringLiteral("9234"), false, true);
    EXPECT_TRUE(WritesOf(u"ErroriSelettiviOBD").empty());
    EXPECT_EQ(WritesOf(u"AzionePerErroreSelettivoOBD"), (std::vector<std::pair<int, int>>{{1, 0x40}}));
    EXPECT_EQ(p.ListaErroriSelettiviOBD->topLevelItem(1)->text(2), Text(824));

    // Editing a defined row to a new code replaces it in its place.
    EditRow(p, 0, QStringLiteral("4301"), false, false);
    EXPECT_EQ(UnitCodes()[0], 0x4301);

    ClearLog();
    // Three ways to change nothing: an empty code on an empty row, an empty code on a defined row,
    // which must not erase it, and a valid code left with Cancel.
    EditRow(p, 7, QString(), true, true);
    EditRow(p, 1, QString(), false, false);
    EditRow(p, 4, QStringLiteral("0171"), true, true, false);
    EXPECT_TRUE(WritesOf(u"ErroriSelettiviOBD").empty());
    EXPECT_TRUE(WritesOf(u"AzionePerErroreSelettivoOBD").empty());
    EXPECT_EQ(UnitCodes(), (std::vector<int>{0x4301, 0x9234, 0x0300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // Without a selected row a double click opens nothing.
    p.ListaErroriSelettiviOBD->clearSelection();
    // clearSelection leaves the current item as it is, so the handler has to go by the selection.
    // No dialog answer is registered for this call.
    p.ListaErroriSelettiviOBDDblClick();
}

TEST_F(SelectiveCodesTest, EraseMovesTheFollowingCodesUp)
{
    // All 15 places are taken. The nonzero actions at places 0, 2 and 14 make it visible whether
    // an action moves together with its code.
    std::initializer_list<std::pair<int, int>> full = {
        {0x0101, 0x80}, {0x0102, 0}, {0x0103, 0x40}, {0x0104, 0}, {0x0105, 0}, {0x0106, 0}, {0x0107, 0}, {0x0108, 0},
        {0x0109, 0},    {0x0110, 0}, {0x0111, 0},    {0x0112, 0}, {0x0113, 0}, {0x0114, 0}, {0x0115, 0xC0}};
    TObdPage& p = PageWithList(full);
    // With no free place the value is one past the last index, 15, so it still works as the count
    // of defined rows.
    EXPECT_EQ(p.FirstFreeSelectiveSlot, SelectivePlaces);
    p.ListaErroriSelettiviOBD->setCurrentItem(p.ListaErroriSelettiviOBD->topLevelItem(14));
    // One answer for each question in turn: No for the first erase, Yes for the next two.
    prompt.Answers = {IDNO, IDYES, IDYES};
    p.ImageEraseDblClick();
    EXPECT_EQ(Peek(CodeSelectiveCodes, 14), 0x0115);
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_EQ(prompt.Boxes[0].Text, Text(832));
    // The second button is the default, so pressing Enter without reading answers No.
    EXPECT_EQ(prompt.Boxes[0].Flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);

    p.ImageEraseDblClick();
    // Nothing follows the last place, so erasing it only sets its code and action to 0.
    EXPECT_EQ(Peek(CodeSelectiveCodes, 14), 0);
    EXPECT_EQ(Peek(CodeSelectiveActions, 14), 0);
    EXPECT_EQ(p.ListaErroriSelettiviOBD->topLevelItem(14)->text(0), QStringLiteral("Not Defined"));
    EXPECT_EQ(p.FirstFreeSelectiveSlot, 14);

    p.ListaErroriSelettiviOBD->setCurrentItem(p.ListaErroriSelettiviOBD->topLevelItem(1));
    p.ImageEraseDblClick();
    const std::vector<int> codes = UnitCodes();
    EXPECT_EQ(codes, (std::vector<int>{0x0101, 0x0103, 0x0104, 0x0105, 0x0106, 0x0107, 0x0108, 0x0109, 0x0110, 0x0111,
                                       0x0112, 0x0113, 0x0114, 0, 0}));
    // Action 0x40 belonged to 0x0103 in place 2 and has moved to place 1 with it. Place 0, above
    // the erased row, keeps its 0x80.
    EXPECT_EQ(Peek(CodeSelectiveActions, 1), 0x40);
    EXPECT_EQ(Peek(CodeSelectiveActions, 0), 0x80);

    // The cross beside the chosen row, double-clicked with the mouse.
    p.window()->show();
    p.ListaErroriSelettiviOBD->setCurrentItem(p.ListaErroriSelettiviOBD->topLevelItem(0));
    ASSERT_TRUE(p.ImageErase->isVisible());
    // Yes to the next question (answers go by the question's number).
    prompt.Answers.resize(prompt.Boxes.size());
    prompt.Answers.push_back(IDYES);
    RealDoubleClick(p.ImageErase);
    EXPECT_EQ(Peek(CodeSelectiveCodes, 0), 0x0103);
}

TEST_F(SelectiveCodesTest, DialogShowsTheRowItWasOpenedOn)
{
    TObdPage& p = PageWithList({{0x9234, 0xC0}, {0x0133, 0x40}});
    QTreeWidget* list = p.ListaErroriSelettiviOBD;
    {
        TFormCodiciSelettivi d(&p, list->topLevelItem(0), p.TroubleCodeTexts);
        // The field holds the raw hexadecimal code, not the list's form B1234.
        EXPECT_EQ(d.EditCodiceErrore->text(), QStringLiteral("9234"));
        EXPECT_TRUE(d.CancellaAMotoreSpento->isChecked());
        EXPECT_TRUE(d.CancellaAllaProssimaConnessione->isChecked());
        EXPECT_EQ(d.DescrizioneCodice->text(), DtcDescription(0x9234, 0));
        EXPECT_EQ(d.windowTitle(), Text(822));
        EXPECT_EQ(d.ButtonCancel->text(), Text(462));
    }
    {
        TFormCodiciSelettivi d(&p, list->topLevelItem(1), p.TroubleCodeTexts);
        EXPECT_EQ(d.EditCodiceErrore->text(), QStringLiteral("0133"));
        EXPECT_FALSE(d.CancellaAMotoreSpento->isChecked());
        EXPECT_TRUE(d.CancellaAllaProssimaConnessione->isChecked());
    }
    TFormCodiciSelettivi d(&p, list->topLevelItem(4), p.TroubleCodeTexts);
    EXPECT_EQ(d.EditCodiceErrore->text(), QString());
    EXPECT_EQ(d.DescrizioneCodice->text(), QString());
    EXPECT_FALSE(d.CancellaAMotoreSpento->isChecked() || d.CancellaAllaProssimaConnessione->isChecked());

    // Only hexadecimal digits reach the field, typed or pasted; Enter shows
    // the description and keeps the dialog open.
    d.show();
    d.EditCodiceErrore->setFocus();
    // Typed keys are filtered one by one: g, z, the space and the minus are dropped, leaving 4301.
    QTest::keyClicks(d.EditCodiceErrore, QStringLiteral("4g3z 0-1"));
    EXPECT_EQ(d.EditCodiceErrore->text(), QStringLiteral("4301"));
    QTest::keyClick(d.EditCodiceErrore, Qt::Key_Return);
    EXPECT_EQ(d.DescrizioneCodice->text(), DtcDescription(0x4301, 0));
    EXPECT_TRUE(d.isVisible());
    d.EditCodiceErrore->clear();
    // A paste is taken or refused as a whole: the P makes the field stay empty instead of keeping
    // 0133.
    QGuiApplication::clipboard()->setText(QStringLiteral("P0133"));
    d.EditCodiceErrore->paste();
    EXPECT_EQ(d.EditCodiceErrore->text(), QString());
    QGuiApplication::clipboard()->setText(QStringLiteral("0a1F"));
    d.EditCodiceErrore->paste();
    EXPECT_EQ(d.EditCodiceErrore->text(), QStringLiteral("0a1F"));
    // The keypad's Enter acts like Return above. The lower case letter is accepted, and a code
    // without a description gets the fallback text.
    QTest::keyClick(d.EditCodiceErrore, Qt::Key_Enter);
    EXPECT_EQ(d.DescrizioneCodice->text(), QStringLiteral("Unknown error code"));
}

// A fresh unit's selective codes are described in both languages.
TEST_F(SelectiveCodesTest, DefaultSelectiveCodesHaveDescriptions)
{
    TObdPage& p = Page();
    dm->ApplyAllDefaults();
    for (int language : {0, 1}) {
        dm->Translator->SetLanguage(language);
        p.FillSelectiveErrorList();
        // Without a defined place the loop below would check nothing and still pass.
        EXPECT_GT(p.FirstFreeSelectiveSlot, 0);
        for (int i = 0; i < p.FirstFreeSelectiveSlot; ++i) {
            const QString d = p.ListaErroriSelettiviOBD->topLevelItem(i)->text(1);
            EXPECT_FALSE(d.isEmpty() || d == QLatin1String("Unknown error code"))
                << p.ListaErroriSelettiviOBD->topLevelItem(i)->text(0).toStdString();
        }
    }
}

// Text that isn't purely hexadecimal digits gives -1, including a sign or a leading space that a
// lenient conversion would accept. Empty text gives 0, the value of an empty place. Eight f digits
// are all valid, but the number doesn't fit a positive int, so it gives -1 as well.
TEST(HexTextToIntTest, DigitsOnlyEmptyIsZero)
{
    const struct {
        const char* Text;
        int Value;
    } rows[] = {{"1f", 31}, {"", 0}, {"1G", -1}, {"-1", -1}, {"C073", 0xC073}, {" 1", -1}, {"ffffffff", -1}};
    for (const auto& r : rows)
        EXPECT_EQ(TFormCodiciSelettivi::HexTextToInt(QLatin1String(r.Text)), r.Value) << r.Text;
}

}  // namespace
