// The bound controls against the simulated ECU, loaded through the real loader.
#include "ControlsTestSupport.h"
#include "support/RealClick.h"
#include "controls/ValueEditEx.h"
#include "controls/ZorCheckBox.h"
#include "controls/ZorComboBox.h"
#include "ecu/SimEcuFixture.h"
#include "ecu/ZorNumber.h"
#include "platform/Numbers.h"

#include <QAbstractItemView>

#include <memory>

namespace {
// Sets bound controls on one form against the simulated unit. A test presets a value in the unit,
// refreshes the variable or control, works the control and then reads the unit back with Peek.
class Bound : public SimEcuFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, as Connect works on what it prepares. If the
        // connection fails, the assertion keeps the test body from running.
        SimEcuFixture::SetUp();
        ASSERT_TRUE(Connect());
        form.resize(400, 300);
    }

    // The caller owns the variable. In the tests it is a local that goes at the end of the body,
    // before form, so the controls bound to it outlive it.
    std::unique_ptr<TZorNumber> Number(int code, int length = 1)
    {
        auto v = std::make_unique<TZorNumber>(&connection);
        v->SetSerialCode(code);
        v->SetDataLength(length);
        return v;
    }

    QWidget form;
    TBeepCounter beeps;
};
}

TEST_F(Bound, ValueEditWritesOnEnterAndMovesOn)
{
    // The separators are global and must be set before the value is turned into text, or 4,2 would
    // come out with a point.
    SetDecimalSeparator(QLatin1Char(','));
    SetThousandSeparator(QLatin1Char('.'));
    auto v = Number(13);
    v->SetTransformation(ttFormula);
    // The unit holds ten times the shown value: 42 reads as 4,2, and 12,5 is written back as 125.
    v->CoeffD = 10;
    v->SetPrecision(0.1);
    auto* edit = new TValueEditEx(&form);
    auto* next = new QLineEdit(&form);
    edit->SetValue(v.get());
    edit->SetNextControl(next);
    ShowActive(form);
    Preset(13, 0, 42);
    v->Refresh();
    EXPECT_EQ(edit->text(), QStringLiteral("4,2"));
    edit->setFocus();
    edit->selectAll();
    Type(edit, QStringLiteral("12.5"));  // the thousands separator types the decimal one
    EXPECT_EQ(edit->text(), QStringLiteral("12,5"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(Peek(13), 125);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(beeps.Beeps, 0);
    // Put back for the tests that follow, which type and expect a point.
    SetDecimalSeparator(QLatin1Char('.'));
    SetThousandSeparator(QLatin1Char(','));
}

TEST_F(Bound, ValueEditRestoresWithABeepOnFailure)
{
    auto v = Number(13);
    auto* edit = new TValueEditEx(&form);
    // Gives Enter a control to move on to, so that keeping the focus below is a result of the
    // failure and not of having nowhere to go.
    new QLineEdit(&form);
    edit->SetValue(v.get());
    ShowActive(form);
    Preset(13, 0, 7);
    v->Refresh();
    edit->setFocus();
    struct Case {
        QString typed;
        bool failWrite;
    };
    // Two ways to fail: 9 is a good number whose write the unit refuses, while a lone minus is no
    // number at all and needs no refused write.
    for (const Case& c : {Case{"9", true}, Case{"-", false}}) {
        const int before = beeps.Beeps;
        if (c.failWrite)
            Fail(SimOpWriteValue, 0x10);
        // setText skips the key filter, so the text arrives exactly as given.
        edit->setText(c.typed);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(beeps.Beeps, before + 1) << c.typed.toStdString();
        EXPECT_EQ(edit->text(), QStringLiteral("7"));
        // The restored text is selected, so the next key typed replaces it.
        EXPECT_EQ(edit->selectedText(), QStringLiteral("7"));
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(Peek(13), 7);
    }
}

TEST_F(Bound, ValueEditFilterFollowsTheVariable)
{
    auto v = Number(13);
    auto* edit = new TValueEditEx(&form);
    edit->SetValue(v.get());
    struct Case {
        double precision, min, max;
        QString keys, expected;
    };
    // A precision of 1 allows whole numbers only, so the point of 1.5 is dropped and 15 remains;
    // 0.1 and 0 let it through. A minimum of 0 with a maximum of 100 drops the minus, but both at
    // 0 mean no limits and keep it. A second minus, letters and blanks are refused.
    const Case cases[] = {
        {0.1, 0, 0, "1.5", "1.5"}, {1, 0, 0, "1.5", "15"},   {0, 0, 0, "1.5", "1.5"},
        {0, -40, 100, "-5-", "-5"}, {0, 0, 100, "-5", "5"}, {0, 0, 0, "-5", "-5"},
        {0, 0, 0, "a b", ""},
    };
    for (const Case& c : cases) {
        v->SetPrecision(c.precision);
        // Raising the maximum first keeps the new minimum below it, whatever the row before has
        // left.
        v->SetValueMax(1000);
        v->SetValueMin(c.min);
        v->SetValueMax(c.max);
        edit->clear();
        Type(edit, c.keys);
        EXPECT_EQ(edit->text(), c.expected) << c.keys.toStdString();
    }
}

TEST_F(Bound, ValueEditEscapeAndLeavingRestore)
{
    auto v = Number(13);
    auto* edit = new TValueEditEx(&form);
    auto* other = new QLineEdit(&form);
    edit->SetValue(v.get());
    ShowActive(form);
    Preset(13, 0, 3);
    v->Refresh();
    edit->setFocus();
    Type(edit, QStringLiteral("9"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), QStringLiteral("3"));
    edit->setText(QStringLiteral("8"));
    other->setFocus();
    // While validation is on, leaving is no commit: the 8 is dropped and the unit keeps its 3.
    EXPECT_EQ(edit->text(), QStringLiteral("3"));
    EXPECT_EQ(Peek(13), 3);
    // Validation off: leaving writes what was typed, silently.
    edit->SetValidation(false);
    edit->setFocus();
    edit->setText(QStringLiteral("8"));
    other->setFocus();
    EXPECT_EQ(Peek(13), 8);
    EXPECT_EQ(beeps.Beeps, 0);
}

TEST(ValueEditSize, AutoSizeFixesTheHeightToTheFontWhileFramed)
{
    QWidget form;
    auto* edit = new TValueEditEx(&form);
    EXPECT_FALSE(edit->AutoSize());
    // Before AutoSize is set, the height can be chosen freely, which the 60 shows.
    edit->resize(96, 60);
    EXPECT_EQ(edit->height(), 60);
    edit->SetAutoSize(true);
    const int fitted = edit->height();
    EXPECT_EQ(fitted, edit->sizeHint().height());
    edit->resize(96, 60);
    EXPECT_EQ(edit->height(), fitted);
    // A larger font refits the height.
    QFont font = edit->font();
    font.setPointSize(font.pointSize() * 3);
    // The new font has to refit the height by itself; no resize follows before the check.
    edit->setFont(font);
    EXPECT_GT(edit->height(), fitted);
    edit->SetAutoSize(false);
    edit->resize(96, 60);
    EXPECT_EQ(edit->height(), 60);
    // Without a frame the height stays free.
    edit->setFrame(false);
    edit->SetAutoSize(true);
    // 61 rather than 60, because the edit is already 60 high and an unchanged height would not
    // show whether the resize took effect.
    edit->resize(96, 61);
    EXPECT_EQ(edit->height(), 61);
}

TEST_F(Bound, ValueEditHidesWhileTheEcuLacksTheVariable)
{
    auto v = Number(13);
    auto* edit = new TValueEditEx(&form);
    edit->SetValue(v.get());
    // The shape and the unit label exist only once asked for, and the test needs them to see that
    // they hide along with the edit.
    edit->SetSkinStyle(asShape);
    edit->SetUseUnitLabel(true);
    edit->SetDataNotDefinedAspect(ddInvisible);
    // Children of a form that is not shown are never visible, so without this the four checks for
    // hiding would pass by themselves.
    ShowActive(form);
    Sim(SimSetMissing, 13, 1);
    // Marking the variable as missing changes the simulated unit only; the control learns of it
    // through this refresh.
    v->Refresh();
    EXPECT_FALSE(edit->isVisible());
    EXPECT_FALSE(edit->EditLabel()->isVisible());
    EXPECT_FALSE(edit->UnitLabel()->isVisible());
    EXPECT_FALSE(edit->BackShape()->isVisible());
    Sim(SimSetMissing, 13, 0);
    v->Refresh();
    EXPECT_TRUE(edit->isVisible());
    EXPECT_TRUE(edit->BackShape()->isVisible());
    // Disabled while missing; back to ddNone enables it again.
    edit->SetDataNotDefinedAspect(ddDisabled);
    Sim(SimSetMissing, 13, 1);
    v->Refresh();
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(edit->EditLabel()->isEnabled());
    // Takes effect at once, without a refresh and while the unit still lacks the variable.
    edit->SetDataNotDefinedAspect(ddNone);
    EXPECT_TRUE(edit->isEnabled());
}

TEST_F(Bound, CheckBoxDefaultConditionWritesWithLimitsOff)
{
    auto v = Number(13);
    // The limits of 5 to 10 shut out both values the box writes, 0 and 1, so those writes succeed
    // only because the limits are lifted for them.
    v->SetValueMax(10);
    v->SetValueMin(5);
    auto* box = new TZorCheckBox(&form);
    box->SetValue(v.get());
    double seenBeforeWrite = -1;
    box->OnClick = [&](QObject*) { seenBeforeWrite = Peek(13); };
    Preset(13, 0, 0);
    EXPECT_TRUE(box->RefreshFromValue());
    EXPECT_FALSE(box->isChecked());
    Preset(13, 0, 3);
    box->RefreshFromValue();
    // By default a box is checked for any value other than 0, such as this 3, but checking it
    // writes 1.
    EXPECT_TRUE(box->isChecked());
    // The box switches on the press already, so no release is sent.
    QTest::mousePress(box, Qt::LeftButton);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(Peek(13), 0);
    EXPECT_EQ(seenBeforeWrite, 3);  // OnClick runs before the write
    box->setChecked(true);  // by code: the same path
    EXPECT_EQ(Peek(13), 1);
    // The limits must be back in force after the write, or other writes through this variable
    // would go unchecked.
    EXPECT_FALSE(v->DisableLimits);
}

TEST_F(Bound, CheckBoxMaskedBitWritesTheMergedWord)
{
    // The mask 16384 is bit 14, beyond a single byte, hence the length of 2.
    auto v = Number(13, 2);
    auto* box = new TZorCheckBox(&form);
    // The value is masked with ConditionValue and compared with CheckedValue: 16385 masked gives
    // 16384 and checks the box, 1 masked gives 0 and does not.
    box->SetCondition(ccMaskedBit);
    box->SetConditionValue(16384);
    box->SetCheckedValue(16384);
    box->SetValue(v.get());
    struct Case {
        int value;
        bool checked;
    };
    for (const Case& c : {Case{16385, true}, Case{1, false}}) {
        Preset(13, 0, c.value);
        box->RefreshFromValue();
        EXPECT_EQ(box->isChecked(), c.checked) << c.value;
    }
    Preset(13, 0, 5);
    box->RefreshFromValue();
    QTest::mousePress(box, Qt::LeftButton);
    // Only the masked bit changes: 5 + 16384 = 16389, and the next press brings back 5 with its
    // low bits intact.
    EXPECT_EQ(Peek(13), 16389);
    QTest::mousePress(box, Qt::LeftButton);
    EXPECT_EQ(Peek(13), 5);
    // CheckedValue 1 with the same mask: never checked, and checking clears the bit.
    box->SetCheckedValue(1.0);
    Preset(13, 0, 16389);
    box->RefreshFromValue();
    // 16389 masked gives 16384, which is not the checked value 1, so the box stays unchecked
    // although the bit is set.
    EXPECT_FALSE(box->isChecked());
    QTest::mousePress(box, Qt::LeftButton);
    EXPECT_EQ(Peek(13), 5);
}

TEST(CheckBoxCondition, ComparisonsAndCheckedZero)
{
    QWidget form;
    auto* box = new TZorCheckBox(&form);
    box->SetCondition(ccMinorOf);
    // Both comparisons are strict: 9.99 is below 10, but 10 itself is not.
    box->SetConditionValue(10);
    box->ApplyCondition(9.99);
    EXPECT_TRUE(box->isChecked());
    box->ApplyCondition(10);
    EXPECT_FALSE(box->isChecked());
    box->SetCondition(ccEqualTo);
    box->ApplyCondition(10);
    EXPECT_TRUE(box->isChecked());
    box->SetCondition(ccGreaterOf);
    box->ApplyCondition(10.5);
    EXPECT_TRUE(box->isChecked());
    box->SetCheckedValue(7);
    box->SetCheckedZero(true);
    // CheckedZero overrides the 7 set just before.
    EXPECT_EQ(box->CheckedValue(), 0);
    // An unbound box only fires OnClick.
    int clicks = 0;
    box->OnClick = [&](QObject*) { ++clicks; };
    QTest::mousePress(box, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // The same with the mouse, through the window.
    form.show();
    RealClick(box, Qt::LeftButton, QPoint(6, box->height() / 2));
    EXPECT_EQ(clicks, 2);
}

namespace {
// Fills a combo box with Item 0 to Item 3 by default, so that an item's index is also the value it
// stands for. The form owns the box.
struct ComboFixture {
    explicit ComboFixture(QWidget& form, int items = 4)
        : combo(new TZorComboBox(&form))
    {
        for (int i = 0; i < items; ++i)
            combo->addItem(QStringLiteral("Item %1").arg(i));
    }
    void Key(Qt::Key key)
    {
        // While the list is open its view takes the keys, so a key sent to the box itself would
        // miss it.
        QWidget* target = combo->DroppedDown() ? static_cast<QWidget*>(combo->view()) : combo;
        QTest::keyClick(target, key);
    }
    TZorComboBox* combo;
};
}

TEST(ComboBoxSelection, ItemOfAValue)
{
    QWidget form;
    ComboFixture f(form);
    struct Case {
        double value;
        int index;
    };
    // Halves round up, so 2.5 selects item 3 and 2.4 item 2. Below zero nothing is selected, not
    // even for -0.1, and 4 lies past the last index of 3.
    for (const Case& c : {Case{2.4, 2}, Case{2.5, 3}, Case{-0.1, -1}, Case{4, -1}, Case{0, 0}}) {
        f.combo->SelectFromValue(c.value);
        EXPECT_EQ(f.combo->currentIndex(), c.index) << c.value;
        // A selection made from a value also counts as committed, so it is what Escape returns to.
        EXPECT_EQ(f.combo->LastCommitted(), c.index);
    }
}

TEST_F(Bound, ComboBoxOpenListWrapsEscapeRestoresEnterWrites)
{
    auto v = Number(13);
    ComboFixture f(form);
    f.combo->SetValue(v.get());
    int changes = 0;
    f.combo->OnChange = [&](QObject*) { ++changes; };
    Preset(13, 0, 3);
    f.combo->RefreshFromValue();
    EXPECT_EQ(f.combo->currentIndex(), 3);
    ShowActive(form);
    f.combo->setFocus();
    f.Key(Qt::Key_Return);  // opens the list
    ASSERT_TRUE(f.combo->DroppedDown());
    f.Key(Qt::Key_Down);  // past the last: the first
    EXPECT_EQ(f.combo->currentIndex(), 0);
    // Escape goes back to the last committed item, 3, and closes the list without a write.
    f.Key(Qt::Key_Escape);
    EXPECT_FALSE(f.combo->DroppedDown());
    EXPECT_EQ(f.combo->currentIndex(), 3);
    EXPECT_EQ(Peek(13), 3);
    f.Key(Qt::Key_Return);
    f.Key(Qt::Key_Up);
    EXPECT_EQ(f.combo->currentIndex(), 2);
    EXPECT_EQ(Peek(13), 3);  // nothing written while the list is open
    f.Key(Qt::Key_Return);
    EXPECT_FALSE(f.combo->DroppedDown());
    EXPECT_EQ(Peek(13), 2);
    EXPECT_EQ(f.combo->LastCommitted(), 2);
    // Just a lower bound, so the test does not fix how often browsing through the list reports a
    // change.
    EXPECT_GE(changes, 1);
}

TEST_F(Bound, ComboBoxClosedChangesWriteAtOnceButNoItemWritesNothing)
{
    auto v = Number(13);
    ComboFixture f(form);
    f.combo->SetValue(v.get());
    // With arrow movement on, Down would pass the focus on instead of changing the item.
    f.combo->SetArrowMoveFocus(false);
    Preset(13, 0, 1);
    f.combo->RefreshFromValue();
    ShowActive(form);
    f.combo->setFocus();
    f.Key(Qt::Key_Down);
    EXPECT_EQ(f.combo->currentIndex(), 2);
    EXPECT_EQ(Peek(13), 2);
    // Setting the index by code writes nothing.
    f.combo->setCurrentIndex(0);
    // Unlike the check box, where a change by code takes the same path as a click, the combo box
    // writes only what the user picks.
    EXPECT_EQ(Peek(13), 2);
    // A value past the items selects none; committing then writes nothing.
    Preset(13, 0, 9);
    f.combo->RefreshFromValue();
    EXPECT_EQ(f.combo->currentIndex(), -1);
    ClearLog();
    // The first Enter opens the list and the second commits it with no item selected; the 9 in the
    // unit must survive both.
    f.Key(Qt::Key_Return);
    f.Key(Qt::Key_Return);
    EXPECT_TRUE(Log(SimOpWriteValue).empty());
    EXPECT_EQ(Peek(13), 9);
}

TEST(ComboBoxFocus, ArrowsMoveTheFocusWithTheListClosed)
{
    QWidget form;
    ComboFixture f(form);
    auto* next = new QLineEdit(&form);
    auto* disabled = new QLineEdit(&form);
    auto* after = new QLineEdit(&form);
    // Item 1 has a neighbour on either side, so an arrow that wrongly changed the item would show.
    f.combo->setCurrentIndex(1);
    ShowActive(form);
    f.combo->setFocus();
    f.combo->SetNextControl(next);
    f.Key(Qt::Key_Down);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(f.combo->currentIndex(), 1);
    // A link that cannot take the focus: the next control in tab order.
    f.combo->setFocus();
    f.combo->SetNextControl(disabled);
    disabled->setEnabled(false);
    // The tab order follows creation, so the control after the box is next, and the disabled link
    // is passed over in its favour.
    f.Key(Qt::Key_Down);
    EXPECT_TRUE(next->hasFocus());
    (void)after;
}
