/*
 * Drives the numeric fields with simulated keys, mouse, focus, drop and input-method events and
 * compares their text, stored value and focus with the expected ones. Text set with setText goes
 * round the key filter, so the tests use it to prepare input and then commit by Enter, by
 * CommitText or by leaving the field. The separators and the clipboard are shared by the whole
 * process; tests that depend on a separator hold a Separators object for their scope. A limit
 * write that would cross the other limit is ignored, so the order of those calls matters. Fields
 * made with new belong to a local form, which deletes them.
 */
#include "ControlsTestSupport.h"
#include "controls/ModificaMappa.h"
#include "controls/NumericEdit.h"
#include "controls/NumericEditEx.h"
#include "controls/ValueEditEx.h"
#include "controls/ZorGrid.h"
#include "controls/ZorLabeledEdit.h"
#include "ecu/ZorMatrix.h"
#include "platform/Numbers.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Sets both separators for one scope. The destructor puts back '.' and ',' as fixed values, not
// the pair found on entry, so a nested object would leave the outer scope with '.' and ','.
struct Separators {
    Separators(QChar decimal, QChar thousands)
    {
        SetDecimalSeparator(decimal);
        SetThousandSeparator(thousands);
    }
    ~Separators()
    {
        SetDecimalSeparator(QLatin1Char('.'));
        SetThousandSeparator(QLatin1Char(','));
    }
};

// Types into an edit that starts with `start` (caret at the end, or a selection).
QString TypedText(QLineEdit* edit, const QString& start, const QString& keys, int selStart = -1, int selLen = 0)
{
    edit->setText(start);
    // A selStart of 0 with selLen 0 selects nothing and puts the caret before the text, which the
    // minus cases need; -1 leaves the caret at the end.
    if (selStart >= 0)
        edit->setSelection(selStart, selLen);
    else
        edit->end(false);
    Type(edit, keys);
    return edit->text();
}
}

TEST(NumericEdit, CharacterFilter)
{
    Separators sep(QLatin1Char('.'), QLatin1Char(','));
    QWidget form;
    auto* e = new TNumericEdit(&form);
    struct Case {
        double precision, min, max;
        bool disable;
        QString start;
        int selStart, selLen;
        QString keys, expected;
    };
    // A minus passes only at the start, once, and when the limits leave room for it: 0 to 100
    // refuses it, -100 to 0 takes it, 0 to 0 counts as no limits, and a disabled limit no longer
    // refuses it. A separator passes when the precision written as text holds one (0.1 does, 1
    // does not) or when the precision is 0.
    const Case cases[] = {
        {0.1, 0, 0, false, "1", -1, 0, ".5", "1.5"},
        {1, 0, 0, false, "1", -1, 0, ".5", "15"},
        {0.00001, 0, 0, false, "1", -1, 0, ".5", "15"},  // "1E-5" holds no separator
        {0, 0, 0, false, "1", -1, 0, ".5", "1.5"},
        {0, 0, 0, false, "1", -1, 0, ",5", "1.5"},      // thousands typed as decimal
        {0, 0, 0, false, "1.5", -1, 0, ".", "1.5"},      // a second separator
        {0, 0, 0, false, "1.5", 0, 3, ".", "."},         // over a selection that holds it
        {0, 0, 0, false, "5", 0, 0, "-", "-5"},
        {0, 0, 0, false, "5", -1, 0, "-", "5"},          // not at the start
        {0, 0, 100, false, "5", 0, 0, "-", "5"},
        {0, -100, 0, false, "5", 0, 0, "-", "-5"},
        {0, 0, 100, true, "5", 0, 0, "-", "-5"},
        {0, 0, 0, false, "-5", 0, 0, "-", "-5"},         // only once
        {0, 0, 0, false, "-5", 0, 2, "-", "-"},
        {0, 0, 0, false, "1", -1, 0, "a 2", "12"},
    };
    for (const Case& c : cases) {
        e->SetPrecision(c.precision);
        e->SetDisableLimit(c.disable);
        // The edit still holds the limits of the previous case. Raising the maximum first lets the
        // new minimum in, and the real maximum follows: for -100 to 0 the writes are 1000, -100,
        // 0.
        e->SetMaxValue(1000);
        e->SetMinValue(c.min);
        e->SetMaxValue(c.max);
        EXPECT_EQ(TypedText(e, c.start, c.keys, c.selStart, c.selLen), c.expected)
            << c.precision << " " << c.min << " " << c.max << " " << c.start.toStdString() << " "
            << c.keys.toStdString();
    }
    e->setText(QStringLiteral("12"));
    e->selectAll();
    QTest::keyClick(e, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(e->text(), QStringLiteral("12"));
}

// Select-all and copy pass the number filter of every number field, as in
// any text field; keys that would put other text in stay refused.
TEST(NumericEdit, EveryNumberFieldSelectsAllAndCopies)
{
    Separators sep(QLatin1Char('.'), QLatin1Char(','));
    QWidget form;
    const std::pair<const char*, QLineEdit*> fields[] = {
        {"TNumericEdit", new TNumericEdit(&form)},
        {"TNumericEditEx", new TNumericEditEx(&form)},
        {"TZorLabeledEdit", new TZorLabeledEdit(&form)},
        {"TValueEditEx", new TValueEditEx(&form)},
    };
    for (const auto& [name, e] : fields) {
        SCOPED_TRACE(name);
        e->setText(QStringLiteral("1600"));
        e->end(false);
        // Ctrl+A has to select the text for the next step to work: the typed 1650 then replaces
        // 1600 instead of being added to it.
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(e->selectedText(), QStringLiteral("1600"));
        QTest::keyClicks(e, "1650");
        EXPECT_EQ(e->text(), QStringLiteral("1650"));
        e->selectAll();
        QTest::keyClick(e, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1650"));
        // The clipboard now differs from the field and the whole text is still selected, so a
        // paste, a cut or an undo that got through would each change the text.
        QApplication::clipboard()->setText(QStringLiteral("x9"));
        for (Qt::Key key : {Qt::Key_V, Qt::Key_X, Qt::Key_Z})
            QTest::keyClick(e, key, Qt::ControlModifier);
        EXPECT_EQ(e->text(), QStringLiteral("1650"));
    }
}

// Text reaches a number field only through its typed keys: Shift+Insert,
// the middle button, the context menu's Paste, a drop and an input method
// bring none, in every number field (the map dialog's value, the grid's
// in-place editor among them).
TEST(NumericEdit, EveryNumberFieldRefusesPastedText)
{
    Separators sep(QLatin1Char('.'), QLatin1Char(','));
    // Declared before the form, so it is destroyed after the grid that was given its address.
    TZorMatrix cells;
    cells.SetColCount(3);
    QWidget form;
    TFormModMappa modify(&form);
    auto* grid = new TZorGrid(&form);
    grid->SetData(&cells);
    // The option has to be set and a cell chosen before ShowEditor, or there may be no in-place
    // editor to put in the table below.
    grid->SetOptions(grid->Options() | goEditing);
    grid->SetCurrent(2, 1);
    grid->ShowEditor();
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    const std::pair<const char*, QLineEdit*> fields[] = {
        {"TNumericEdit", new TNumericEdit(&form)},
        {"TNumericEditEx", new TNumericEditEx(&form)},
        {"TZorLabeledEdit", new TZorLabeledEdit(&form)},
        {"TValueEditEx", new TValueEditEx(&form)},
        {"TFormModMappa", modify.EditValore},
        {"in-place editor", grid->InplaceEditor()},
    };
    QClipboard* clipboard = QApplication::clipboard();
    for (const auto& [name, e] : fields) {
        SCOPED_TRACE(name);
        // Holds characters the filter refuses along with a digit it takes, so a paste that is
        // merely filtered shows up as well as one taken whole.
        clipboard->setText(QStringLiteral("x-9;"));
        // The middle button pastes from the selection clipboard, which only some platforms have;
        // elsewhere the click below has nothing to bring.
        if (clipboard->supportsSelection())
            clipboard->setText(QStringLiteral("2100"), QClipboard::Selection);
        e->setText(QStringLiteral("1600"));
        e->setCursorPosition(1);
        QTest::keyClick(e, Qt::Key_Insert, Qt::ShiftModifier);
        QTest::mouseClick(e, Qt::MiddleButton, {}, QPoint(4, e->height() / 2));
        EXPECT_EQ(e->text(), QStringLiteral("1600"));

        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(4, 4), e->mapToGlobal(QPoint(4, 4)));
        // The line edit opens its menu without blocking, so the menu can be picked up as the
        // active popup right after the event.
        QApplication::sendEvent(e, &menuEvent);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* paste = nullptr;
        // The action is found by its visible text, which works only while Qt's own texts are
        // untranslated. The shortcut may follow the word, hence the match on the beginning alone.
        for (QAction* action : menu->actions())
            if (action->text().startsWith(QStringLiteral("&Paste")))
                paste = action;
        ASSERT_NE(paste, nullptr);
        EXPECT_FALSE(paste->isEnabled());
        // Triggered although disabled, so the text check covers what the action does and not only
        // how it looks.
        paste->trigger();
        menu->close();
        EXPECT_EQ(e->text(), QStringLiteral("1600"));

        EXPECT_FALSE(e->acceptDrops());
        QMimeData dragged;
        dragged.setText(QStringLiteral("2100"));
        QDropEvent drop(QPointF(4, 4), Qt::CopyAction, &dragged, Qt::LeftButton, {});
        // Sent straight to the field: Qt would not deliver a drop to a widget that refuses drops,
        // and the handler itself would go untested.
        QApplication::sendEvent(e, &drop);
        EXPECT_EQ(e->text(), QStringLiteral("1600"));

        QInputMethodQueryEvent query(Qt::ImEnabled);
        QApplication::sendEvent(e, &query);
        EXPECT_FALSE(query.value(Qt::ImEnabled).toBool());
        QInputMethodEvent composed;
        composed.setCommitString(QStringLiteral("x-9;"));
        // Likewise sent although the field reports input methods as disabled, since the commit
        // string would otherwise be inserted without passing as a key.
        QApplication::sendEvent(e, &composed);
        EXPECT_EQ(e->text(), QStringLiteral("1600"));
    }
    // Typing still works, through the filter.
    QLineEdit* editor = grid->InplaceEditor();
    editor->clear();
    Type(editor, QStringLiteral("x4;2"));
    EXPECT_EQ(editor->text(), QStringLiteral("42"));
}

TEST(NumericEdit, CommaLocaleAndTheExFilter)
{
    Separators sep(QLatin1Char(','), QLatin1Char('.'));
    QWidget form;
    auto* e = new TNumericEditEx(&form);
    // The dot is the thousand separator here and is typed as the decimal one, so 12 followed by .5
    // gives 12,5. The next line types a second comma, which is refused.
    EXPECT_EQ(TypedText(e, "12", ".5"), QStringLiteral("12,5"));
    EXPECT_EQ(TypedText(e, "12,5", ","), QStringLiteral("12,5"));
    e->SetPrecision(1);
    EXPECT_EQ(TypedText(e, "12", ","), QStringLiteral("12"));
    EXPECT_TRUE(e->Dirty());
}

TEST(NumericEdit, PrecisionGridTieGoesUp)
{
    QWidget form;
    auto* e = new TNumericEdit(&form);
    e->SetPrecision(0.5);
    // 1.25 is 2.5 steps of 0.5 and goes up to 3 steps, 1.5. The 1.2 below is 2.4 steps and goes to
    // 2 steps, 1.0, shown without a fraction.
    e->SetValue(1.25);
    EXPECT_DOUBLE_EQ(e->StoredValue(), 1.5);
    e->SetValue(1.2);
    EXPECT_DOUBLE_EQ(e->StoredValue(), 1.0);
    EXPECT_EQ(e->text(), QStringLiteral("1"));
}

TEST(NumericEdit, EnterClampsAndLeavingWithoutValidationKeepsTyping)
{
    QWidget form;
    auto* e = new TNumericEdit(&form);
    auto* other = new QLineEdit(&form);
    // Focus moves between widgets only in an active window, and the second half of this test
    // depends on it.
    ShowActive(form);
    e->SetMaxValue(5);
    e->SetMinValue(0.1);
    std::vector<double> seen;
    // Records the value as the handler sees it. Enter has to store the clamped value before the
    // handler runs: for a typed 7 the handler already reads 5.
    e->OnKeyPress = [&](QObject*, QChar& key) {
        if (key == QChar(13))
            seen.push_back(e->StoredValue());
    };
    e->setFocus();
    struct Case {
        QString typed;
        double stored;
    };
    for (const Case& c : {Case{"7", 5}, Case{"0", 0.1}, Case{"2.5", 2.5}}) {
        e->setText(c.typed);
        QTest::keyClick(e, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(e->StoredValue(), c.stored) << c.typed.toStdString();
        EXPECT_EQ(e->text(), FloatToStr(c.stored));
    }
    EXPECT_EQ(seen, (std::vector<double>{5, 0.1, 2.5}));
    // Leaving with Validation on discards typing; off keeps it, unlimited.
    e->setText(QStringLiteral("3"));
    other->setFocus();
    EXPECT_EQ(e->text(), QStringLiteral("2.5"));
    // From here the typed 7 is stored on leaving although the maximum is 5; only Enter clamped it
    // above.
    e->SetValidation(false);
    e->setFocus();
    e->setText(QStringLiteral("7"));
    other->setFocus();
    EXPECT_DOUBLE_EQ(e->StoredValue(), 7);
}

TEST(NumericEdit, UserUnitShownSystemUnitStored)
{
    QWidget form;
    auto* e = new TNumericEdit(&form);
    e->SetMeasureUnitEnable(true);
    e->SetMeasureUnitSystem(muCelsius);
    e->SetMeasureUnitUser(muFahrenheit);
    e->SetPrecision(0.1);
    // Stored in Celsius and shown in Fahrenheit: 20 * 1.8 + 32 = 68. The way back on Enter is (212
    // - 32) / 1.8 = 100.
    e->SetValue(20);
    EXPECT_EQ(e->text(), QStringLiteral("68"));
    e->setText(QStringLiteral("212"));
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(e->StoredValue(), 100);
    EXPECT_EQ(e->text(), QStringLiteral("212"));
}

TEST(NumericEdit, IntValuesAndLimitWriters)
{
    QWidget form;
    auto* e = new TNumericEdit(&form);
    auto* x = new TNumericEditEx(&form);
    struct Case {
        double value;
        int plain, ex;
    };
    // The plain field's results match adding 0.5 and cutting off the fraction: -2.7 becomes -2.2,
    // then -2. The Ex field rounds to the nearest integer, with halves away from zero, so -2.5
    // gives -3.
    for (const Case& c : {Case{2.5, 3, 3}, Case{-2.7, -2, -3}, Case{-2.5, -2, -3}}) {
        e->SetValue(c.value);
        x->SetValue(c.value);
        EXPECT_EQ(e->GetIntValue(), c.plain) << c.value;
        EXPECT_EQ(x->GetIntValue(), c.ex) << c.value;
    }
    // Ignored because the maximum is still 0; the same write is taken once the maximum is 100.
    e->SetMinValue(10);
    EXPECT_EQ(e->MinValue(), 0);
    e->SetMaxValue(100);
    e->SetMinValue(10);
    EXPECT_EQ(e->MinValue(), 10);
    EXPECT_EQ(e->MaxValue(), 100);
    x->SetMinValue(10);
    EXPECT_EQ(x->MinValue(), 0);
    x->SetMaxValue(-3);
    EXPECT_EQ(x->MaxValue(), 0);

    // The hosts set both limits at once, whatever limits the field held.
    struct Limits {
        double min, max;
    };
    // SetLimits has to pick the order of its two writes by the limits already held. From 10..15 to
    // 20..30 the minimum cannot go first, as 20 is above 15; from 10..15 to -50..-10 the maximum
    // cannot, as -10 is below 10.
    const auto both = [](auto* field, Limits earlier, Limits later) {
        SetLimits(*field, earlier.min, earlier.max);
        SetLimits(*field, later.min, later.max);
        EXPECT_EQ(field->MinValue(), later.min) << later.min << " after " << earlier.min;
        EXPECT_EQ(field->MaxValue(), later.max) << later.max << " after " << earlier.max;
    };
    for (const Limits& l : {Limits{0.1, 5}, Limits{20, 30}, Limits{-50, -10}, Limits{-100, 100}, Limits{0.8, 5}})
        for (const Limits& earlier : {Limits{0, 0}, Limits{10, 15}}) {
            both(new TNumericEdit(&form), earlier, l);
            both(new TNumericEditEx(&form), earlier, l);
        }
}

TEST(NumericEditEx, CommitLimitsThenRoundsWithinThem)
{
    QWidget form;
    auto* e = new TNumericEditEx(&form);
    e->SetPrecision(1);
    e->SetMaxValue(5);
    e->SetMinValue(0.8);
    struct Case {
        QString typed;
        double stored;
    };
    // With a step of 1 and limits 0.8 to 5, 0.9 is within the limits and rounds to 1, 7 is cut to
    // 5, and the blanks around 3 are ignored.
    for (const Case& c : {Case{"0.9", 1}, Case{"7", 5}, Case{" 3 ", 3}}) {
        e->setText(c.typed);
        QTest::keyClick(e, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(e->Value(), c.stored) << c.typed.toStdString();
    }
    // A pasted value, committed, against three sets of limits.
    struct Limits {
        double min, max, stored;
    };
    e->SetPrecision(0);
    for (const Limits& l : {Limits{0, 100, 0}, Limits{1, 100, 1}, Limits{0, 0, -5}}) {
        // The maximum is written twice because either order alone can fail. Going from 1..100 to
        // 0..0, the first write of 0 is ignored while the minimum is 1; it is taken after the
        // minimum has dropped to 0.
        e->SetMaxValue(l.max);
        e->SetMinValue(l.min);
        e->SetMaxValue(l.max);
        e->setText(QStringLiteral("-5"));
        EXPECT_TRUE(e->CommitText());
        EXPECT_DOUBLE_EQ(e->Value(), l.stored) << l.min << " " << l.max;
    }
    // Unparsable text restores and fails.
    e->setText(QStringLiteral("-"));
    EXPECT_FALSE(e->CommitText());
    EXPECT_EQ(e->text(), QStringLiteral("-5"));
}

TEST(NumericEditEx, ChangeHandlerMayReplaceOrRefuse)
{
    QWidget form;
    auto* e = new TNumericEditEx(&form);
    e->SetMaxValue(2);
    double existing = -1;
    e->OnDataChange = [&](QObject*, double& v, double old, bool&) {
        existing = old;
        // The handler's value is stored as it is: 3 stays although the maximum is 2.
        v = 3;
    };
    e->setText(QStringLiteral("1"));
    EXPECT_TRUE(e->CommitText());
    EXPECT_EQ(existing, 0);
    EXPECT_DOUBLE_EQ(e->Value(), 3);
    EXPECT_EQ(e->text(), QStringLiteral("3"));
    e->OnDataChange = [](QObject*, double&, double, bool& abort) { abort = true; };
    e->setText(QStringLiteral("1"));
    // A refused change puts the old text back and selects it, so the next key typed replaces it.
    EXPECT_FALSE(e->CommitText());
    EXPECT_DOUBLE_EQ(e->Value(), 3);
    EXPECT_EQ(e->text(), QStringLiteral("3"));
    EXPECT_EQ(e->selectedText(), QStringLiteral("3"));
    // With Validation off a handler that reads Value starts no second commit.
    e->SetValidation(false);
    int calls = 0;
    e->OnDataChange = [&](QObject*, double&, double, bool&) {
        ++calls;
        (void)e->Value();
    };
    Type(e, QStringLiteral("4"));
    // With Validation off, reading Value commits the pending text, here 4 cut to the maximum of 2.
    // The handler reads Value during that commit, so without a guard it would call itself again;
    // the count of 1 shows it does not.
    EXPECT_DOUBLE_EQ(e->Value(), 2);
    EXPECT_EQ(calls, 1);
}

TEST(NumericEditEx, EscapeRestoresAndTabThenCommitsNothing)
{
    QWidget form;
    auto* e = new TNumericEditEx(&form);
    auto* other = new QLineEdit(&form);
    ShowActive(form);
    e->SetValue(4);
    e->setFocus();
    Type(e, QStringLiteral("9"));
    EXPECT_TRUE(e->Dirty());
    QTest::keyClick(e, Qt::Key_Escape);
    EXPECT_FALSE(e->Dirty());
    EXPECT_EQ(e->text(), QStringLiteral("4"));
    // Switched off only after Escape, so that leaving the field would commit any typing Escape had
    // failed to drop.
    e->SetValidation(false);
    other->setFocus();
    EXPECT_DOUBLE_EQ(e->Value(), 4);
    // Validation off: leaving commits what was typed.
    e->setFocus();
    e->selectAll();
    Type(e, QStringLiteral("8"));
    other->setFocus();
    EXPECT_DOUBLE_EQ(e->Value(), 8);
}

TEST(NumericEditEx, AutoHintShowsTheGridRange)
{
    QWidget form;
    auto* e = new TNumericEditEx(&form);
    e->SetPrecision(0.1);
    e->SetMaxValue(5.06);
    e->SetMinValue(0.84);
    e->SetAutoHint(true);
    // The range is narrowed to values on the 0.1 grid: the minimum 0.84 goes up to 0.9 and the
    // maximum 5.06 goes down to 5.
    EXPECT_EQ(e->Hint(), QStringLiteral("{0.9 \u00F7 5}"));
    EXPECT_TRUE(e->ShowHint());
    // While AutoHint is on, a hint set by hand does not replace the range; the same call takes
    // effect once it is off.
    e->SetHint(QStringLiteral("other"));
    EXPECT_EQ(e->toolTip(), QStringLiteral("{0.9 \u00F7 5}"));
    e->SetAutoHint(false);
    e->SetShowHint(true);
    e->SetHint(QStringLiteral("other"));
    EXPECT_EQ(e->toolTip(), QStringLiteral("other"));
    e->SetMaxValue(6);  // a limit write with AutoHint off empties the hint
    EXPECT_TRUE(e->Hint().isEmpty());
    EXPECT_FALSE(e->ShowHint());
}

TEST(NumericEditEx, LabelPresentAndFocusModes)
{
    QWidget form;
    auto* e = new TNumericEditEx(&form);
    e->setObjectName(QStringLiteral("EditCurrent"));
    auto* a = new QLineEdit(&form);
    auto* b = new QLineEdit(&form);
    ShowActive(form);
    e->SetLabelPresent(false);
    EXPECT_TRUE(e->Label()->text().isEmpty());
    // Turning the label on again fills it with the object's name, not with an earlier caption.
    e->SetLabelPresent(true);
    EXPECT_EQ(e->Label()->text(), QStringLiteral("EditCurrent"));

    e->SetNextControl(b);
    e->SetMoveFocusMode(mfSelected);
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Down);
    EXPECT_TRUE(b->hasFocus());
    // The next control is still b, so the focus landing on a shows that this mode follows the tab
    // order and ignores the link.
    e->SetMoveFocusMode(mfTabOrder);
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_TRUE(a->hasFocus());
    // Validation off and dirty: an arrow commits, and a failed commit keeps the focus.
    e->SetValidation(false);
    e->setFocus();
    e->setText(QStringLiteral("x"));
    // A real key edit makes the field dirty; the lone minus set afterwards cannot be parsed, so
    // the commit started by the arrow fails.
    QTest::keyClick(e, Qt::Key_Backspace);
    e->setText(QStringLiteral("-"));
    QTest::keyClick(e, Qt::Key_Down);
    EXPECT_TRUE(e->hasFocus());
}

TEST(NumericEdit, ChainWalkSkipsRefusingEditsAndStopsOnACircle)
{
    QWidget form;
    auto* a = new TNumericEdit(&form);
    auto* b = new TNumericEdit(&form);
    auto* c = new TNumericEdit(&form);
    auto* plain = new QLineEdit(&form);
    ShowActive(form);
    a->SetNextControl(b);
    b->SetNextControl(c);
    b->setEnabled(false);
    // The disabled b is passed over through its own link to c. The walk can go on only from a
    // field that has such a link, so the plain edit below ends it.
    EXPECT_EQ(a->NextFocusTarget(), c);
    a->setFocus();
    QTest::keyClick(a, Qt::Key_Down);
    EXPECT_TRUE(c->hasFocus());
    // A plain control that refuses ends the walk.
    a->SetNextControl(plain);
    plain->setEnabled(false);
    EXPECT_EQ(a->NextFocusTarget(), nullptr);
    // A closed chain where nobody takes the focus ends with no target.
    c->setEnabled(false);
    a->SetNextControl(b);
    // Closes the circle a, b, c, a with all three disabled. The walk has to notice that it has
    // come round, or it would never return; the backward walk from c is held to the same rule.
    c->SetNextControl(a);
    a->setEnabled(false);
    EXPECT_EQ(a->NextFocusTarget(), nullptr);
    EXPECT_EQ(c->PrevFocusTarget(), nullptr);
}
