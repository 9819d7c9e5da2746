#include "ControlsTestSupport.h"
#include "controls/EditEx.h"
#include "controls/KeyComboBox.h"
#include "controls/NumericEdit.h"
#include "controls/PageRoom.h"
#include "controls/WheelFocus.h"
#include "controls/ZorCheckBox.h"
#include "controls/ZorLabeledEdit.h"
#include "support/WheelTurn.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>

#include <gtest/gtest.h>

#include <functional>

TEST(ZorLabeledEdit, ValueLimitsAndFilter)
{
    QWidget form;
    auto* e = new TZorLabeledEdit(&form);
    EXPECT_EQ(e->EditLabel()->LabelPosition(), lpAbove);
    EXPECT_EQ(e->EditLabel()->LabelSpacing(), 3);
    e->SetMaxValue(10);
    struct Case {
        double in, stored;
    };
    for (const Case& c : {Case{12, 10}, Case{-3, 0}, Case{4.5, 4.5}}) {
        e->SetValue(c.in);
        EXPECT_DOUBLE_EQ(e->StoredValue(), c.stored) << c.in;
        EXPECT_EQ(e->text(), QString::number(c.stored));
    }
    // Precision 0 refuses the decimal separator here, and no thousands mapping.
    e->setText(QStringLiteral("4"));
    e->end(false);
    Type(e, QStringLiteral(".,5"));
    EXPECT_EQ(e->text(), QStringLiteral("45"));
    e->SetPrecision(0.1);
    e->end(false);
    Type(e, QStringLiteral(".5"));
    EXPECT_EQ(e->text(), QStringLiteral("45.5"));
    EXPECT_DOUBLE_EQ(e->GetValue(), 10);  // clamped, not stored
    EXPECT_DOUBLE_EQ(e->StoredValue(), 4.5);
}

TEST(ZorLabeledEdit, ReadOnlyCountFollowsTheStoredValue)
{
    QWidget form;
    auto* e = new TZorLabeledEdit(&form);
    auto* other = new QLineEdit(&form);
    ShowActive(form);
    e->setReadOnly(true);
    e->setFocus();
    e->setText(QStringLiteral("3"));  // the main window reports a count
    QTest::keyClick(e, Qt::Key_Escape);
    EXPECT_EQ(e->text(), QStringLiteral("0"));
    e->setText(QStringLiteral("3"));
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(e->StoredValue(), 3);
    EXPECT_TRUE(other->hasFocus());
    // Resizing rules and the cursor after a release.
    e->resize(100, 21);
    e->SetResizingBorder(30);
    EXPECT_EQ(e->ResizingBorder(), 8);
    e->setCursor(Qt::WaitCursor);
    QTest::mouseRelease(e, Qt::LeftButton);
    EXPECT_EQ(e->cursor().shape(), Qt::IBeamCursor);
}

TEST(EditEx, CommitRestoreAndBeeps)
{
    TBeepCounter beeps;
    QWidget form;
    auto* e = new TEditEx(&form);
    auto* other = new QLineEdit(&form);
    ShowActive(form);
    e->SetText(QStringLiteral("abc"));
    QString newSeen, oldSeen;
    e->OnTextChange = [&](QObject*, QString& v, const QString& old, bool&) {
        newSeen = v;
        oldSeen = old;
        v = v.toUpper();
    };
    e->setFocus();
    e->selectAll();
    Type(e, QStringLiteral("xy"));
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(newSeen, QStringLiteral("xy"));
    EXPECT_EQ(oldSeen, QStringLiteral("abc"));
    EXPECT_EQ(e->CommittedText(), QStringLiteral("XY"));
    EXPECT_EQ(e->text(), QStringLiteral("XY"));
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(beeps.Beeps, 0);
    // Validation on: typing then leaving restores with a beep.
    e->setFocus();
    Type(e, QStringLiteral("q"));
    other->setFocus();
    EXPECT_EQ(e->text(), QStringLiteral("XY"));
    EXPECT_EQ(beeps.Beeps, 1);
    // A refused commit beeps, restores and keeps the focus.
    e->OnTextChange = [](QObject*, QString&, const QString&, bool& abort) { abort = true; };
    e->setFocus();
    Type(e, QStringLiteral("z"));
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(e->text(), QStringLiteral("XY"));
    EXPECT_TRUE(e->hasFocus());
    EXPECT_EQ(beeps.Beeps, 2);
    // SetText during typing keeps the dirty flag: leaving restores the new text.
    Type(e, QStringLiteral("k"));
    e->SetText(QStringLiteral("set"));
    other->setFocus();
    EXPECT_EQ(e->text(), QStringLiteral("set"));
    EXPECT_EQ(beeps.Beeps, 3);
}

TEST(EditEx, LabelPresentFreesAndRecreates)
{
    QWidget form;
    auto* e = new TEditEx(&form);
    e->setObjectName(QStringLiteral("Note"));
    QPointer<TChildLabel> label = e->Label();
    e->SetLabelPresent(false);
    EXPECT_TRUE(label.isNull());
    e->SetLabelPresent(true);
    ASSERT_NE(e->Label(), nullptr);
    EXPECT_EQ(e->Label()->text(), QStringLiteral("Note"));
    e->setEnabled(false);
    EXPECT_FALSE(e->Label()->isEnabled());
}

namespace {
struct ComboForm {
    QWidget form;
    TKeyComboBox* combo = new TKeyComboBox(&form);
    ComboForm(int items = 5)
    {
        for (int i = 0; i < items; ++i)
            combo->addItem(QStringLiteral("Item %1").arg(i));
        combo->setCurrentIndex(0);
        ShowActive(form);
        combo->setFocus();
    }
    void Key(Qt::Key key)
    {
        QWidget* target = combo->DroppedDown() ? static_cast<QWidget*>(combo->view()) : combo;
        QTest::keyClick(target, key);
    }
};
}

TEST(KeyComboBox, EnterOpensAndChoosesEscapeCancels)
{
    ComboForm f;
    int enters = 0;
    f.combo->OnKeyPress = [&](QObject*, QChar& k) { enters += k == QChar(13); };
    f.Key(Qt::Key_Return);
    ASSERT_TRUE(f.combo->DroppedDown());
    f.Key(Qt::Key_Down);
    f.Key(Qt::Key_Down);
    EXPECT_EQ(f.combo->currentIndex(), 2);
    f.Key(Qt::Key_Return);
    EXPECT_FALSE(f.combo->DroppedDown());
    EXPECT_EQ(f.combo->currentIndex(), 2);
    EXPECT_EQ(f.combo->SavedIndex(), 2);
    EXPECT_EQ(enters, 2);
    f.Key(Qt::Key_Return);
    f.Key(Qt::Key_Down);
    f.Key(Qt::Key_Escape);
    EXPECT_FALSE(f.combo->DroppedDown());
    EXPECT_EQ(f.combo->currentIndex(), 2);
}

TEST(KeyComboBox, OpenListWraps)
{
    ComboForm f;
    f.combo->setCurrentIndex(4);
    f.Key(Qt::Key_Return);
    f.Key(Qt::Key_Down);
    EXPECT_EQ(f.combo->currentIndex(), 0);
    f.Key(Qt::Key_Up);
    EXPECT_EQ(f.combo->currentIndex(), 4);
    f.Key(Qt::Key_Escape);
}

TEST(KeyComboBox, ClosedArrowsWalkTheChainAndNeverChangeTheItem)
{
    ComboForm f;
    auto* skipped = new TNumericEdit(&f.form);
    auto* target = new QLineEdit(&f.form);
    auto* before = new QLineEdit(&f.form);
    skipped->show();
    target->show();
    before->show();
    f.combo->setFocus();
    f.combo->SetNextControl(skipped);
    skipped->SetNextControl(target);
    skipped->setEnabled(false);
    f.combo->SetPrevControl(before);
    f.Key(Qt::Key_Down);
    EXPECT_TRUE(target->hasFocus());
    f.combo->setFocus();
    f.Key(Qt::Key_Left);
    f.Key(Qt::Key_Right);
    f.Key(Qt::Key_Up);
    EXPECT_TRUE(before->hasFocus());
    EXPECT_EQ(f.combo->currentIndex(), 0);
}

TEST(KeyComboBox, ClosedListChangeIsReportedAsEnter)
{
    ComboForm f;
    int enters = 0;
    f.combo->OnKeyPress = [&](QObject*, QChar& k) { enters += k == QChar(13); };
    // The incremental search, with the list closed.
    f.combo->setItemText(2, QStringLiteral("Zeta"));
    f.Key(Qt::Key_Z);
    EXPECT_EQ(f.combo->currentIndex(), 2);
    EXPECT_EQ(f.combo->SavedIndex(), 2);
    EXPECT_EQ(enters, 1);
    EXPECT_FALSE(f.combo->DroppedDown());
}

// In a scroll box, a list and a slider without the focus leave a wheel turn
// to the box, which scrolls; neither changes nor takes the focus. With the
// focus the turn is the slider's; a list leaves it to the box even then, its
// item changes only from its open list or by keyboard.
TEST(WheelFocus, OnlyAFocusedSliderTakesTheWheel)
{
    QScrollArea box;
    auto* page = new QWidget;
    page->resize(300, 1000);
    auto* list = new TKeyComboBox(page);
    list->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    list->setCurrentIndex(0);
    auto* plainList = new QComboBox(page);
    plainList->move(0, 120);
    plainList->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    WheelNeverTaken(plainList);
    auto* slider = new QSlider(Qt::Horizontal, page);
    slider->move(0, 40);
    slider->setRange(0, 10);
    slider->setValue(5);
    WheelOnlyWhenFocused(slider);
    auto* other = new QLineEdit(page);
    other->move(0, 80);
    box.setWidget(page);
    box.resize(320, 200);
    ShowActive(box);
    struct Case {
        QWidget* control;
        std::function<int()> value;
        bool takesWhenFocused;
    };
    for (const Case& c : {Case{list, [list] { return list->currentIndex(); }, false},
                          Case{plainList, [plainList] { return plainList->currentIndex(); }, false},
                          Case{slider, [slider] { return slider->value(); }, true}}) {
        SCOPED_TRACE(c.control->metaObject()->className());
        other->setFocus();
        box.verticalScrollBar()->setValue(0);
        const int before = c.value();
        TurnWheel(c.control, -1);
        EXPECT_GT(box.verticalScrollBar()->value(), 0);
        EXPECT_EQ(c.value(), before);
        EXPECT_TRUE(other->hasFocus());
        c.control->setFocus();
        const int scrolled = box.verticalScrollBar()->value();
        TurnWheel(c.control, -1);
        if (c.takesWhenFocused) {
            EXPECT_EQ(box.verticalScrollBar()->value(), scrolled);
            EXPECT_NE(c.value(), before);
        } else {
            EXPECT_GT(box.verticalScrollBar()->value(), scrolled);
            EXPECT_EQ(c.value(), before);
            EXPECT_TRUE(c.control->hasFocus());
        }
    }
}

// A column of chained number fields in a page taller than its scroll box:
// each field Up, Down and Enter give the focus to shows whole in the box.
TEST(FocusChain, ArrowsAndEnterBringTheFocusedFieldIntoView)
{
    QScrollArea page;
    page.resize(220, 90);
    auto* content = new QWidget;
    content->resize(200, 700);
    std::vector<TNumericEdit*> edits;
    for (int i = 0; i < 8; ++i) {
        auto* e = new TNumericEdit(content);
        e->setGeometry(10, 10 + 85 * i, 100, 24);
        if (!edits.empty()) {
            edits.back()->SetNextControl(e);
            e->SetPrevControl(edits.back());
        }
        edits.push_back(e);
    }
    page.setWidget(content);
    page.show();
    QApplication::setActiveWindow(&page);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    const auto shown = [&](int i) {
        QWidget* view = page.viewport();
        return edits[size_t(i)]->hasFocus()
               && view->rect().contains(QRect(edits[size_t(i)]->mapTo(view, QPoint()), edits[size_t(i)]->size()));
    };
    edits[0]->setFocus();
    for (int i = 1; i < 8; ++i) {
        QTest::keyClick(edits[size_t(i - 1)], i % 2 ? Qt::Key_Down : Qt::Key_Return);
        EXPECT_TRUE(shown(i)) << i;
    }
    for (int i = 6; i >= 0; --i) {
        QTest::keyClick(edits[size_t(i + 1)], Qt::Key_Up);
        EXPECT_TRUE(shown(i)) << i;
    }
}

// Each kind of control a page's scroll box holds shows whole in the box
// however it gets the focus: Tab from a control outside the box, the
// program's own move, a shortcut, and a click on what shows of it (once the
// click is over, so the click stays the control's).
TEST(FocusChain, EveryKindOfControlShowsInItsScrollBoxHoweverItGetsTheFocus)
{
    QWidget window;
    window.resize(260, 160);
    auto* outside = new QPushButton(QStringLiteral("Outside"), &window);
    outside->setGeometry(0, 0, 260, 30);
    auto* content = new QWidget;
    QScrollArea* box = MakePageScrollBox(content);
    box->setParent(&window);
    box->setGeometry(0, 30, 260, 130);
    auto* tabs = new QTabBar(content);
    tabs->addTab(QStringLiteral("One"));
    tabs->addTab(QStringLiteral("Two"));
    auto* list = new QListWidget(content);
    list->addItems({QStringLiteral("A"), QStringLiteral("B")});
    auto* combo = new QComboBox(content);
    combo->addItems({QStringLiteral("A"), QStringLiteral("B")});
    QWidget* controls[] = {tabs, new QCheckBox(QStringLiteral("Box"), content), new QPushButton(QStringLiteral("Button"), content),
                           new QRadioButton(QStringLiteral("Radio"), content), list, combo,
                           new QSlider(Qt::Horizontal, content), new QLineEdit(content)};
    int y = 500;
    for (QWidget* control : controls) {
        control->setGeometry(20, y, 200, qMin(60, control->sizeHint().height() + 20));
        control->setFocusPolicy(Qt::StrongFocus);
        y += 110;
    }
    KeepRoomForChildren(content, 500);
    ShowActive(window);
    const auto whole = [box](QWidget* control) {
        return box->viewport()->rect().contains(QRect(control->mapTo(box->viewport(), QPoint()), control->size()));
    };
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->metaObject()->className());
        for (const bool end : {false, true}) {
            const auto away = [&] {
                outside->setFocus(Qt::OtherFocusReason);
                box->verticalScrollBar()->setValue(end ? box->verticalScrollBar()->maximum() : 0);
                ASSERT_FALSE(whole(control));
            };
            for (const Qt::FocusReason reason : {Qt::OtherFocusReason, Qt::ShortcutFocusReason, Qt::TabFocusReason}) {
                away();
                control->setFocus(reason);
                EXPECT_TRUE(whole(control)) << reason;
            }
            // A real Tab from the control outside the box, the first stop in it.
            away();
            QWidget::setTabOrder(outside, control);
            QTest::keyClick(outside, Qt::Key_Tab);
            ASSERT_TRUE(control->hasFocus());
            EXPECT_TRUE(whole(control)) << "Tab";
        }
        // The click on the few pixels that show at the bottom edge.
        outside->setFocus(Qt::OtherFocusReason);
        const int top = control->mapTo(content, QPoint()).y();
        box->verticalScrollBar()->setValue(top + 4 - box->viewport()->height());
        QPoint at(control->width() / 2, 2);
        if (auto* radio = qobject_cast<QRadioButton*>(control))
            at.setX(8);
        QTest::mousePress(control, Qt::LeftButton, {}, at);
        EXPECT_FALSE(whole(control)) << "while the button is down";
        QTest::mouseRelease(control, Qt::LeftButton, {}, at);
        // A list's click opens it: Escape closes it, the focus back on the list.
        if (QWidget* popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
        QApplication::processEvents();
        ShowActive(window);
        QApplication::processEvents();
        EXPECT_TRUE(control->hasFocus());
        EXPECT_TRUE(whole(control)) << "after the click";
    }
}

// A scroll box of any window (a page's, a dialog's) with every kind of
// control, each alone on a view's height: a key for the focused control that
// the wheel carried out of view shows it and acts on nothing, the next key
// acts; Page Down and Page Up, which a check box, a button, a radio button, a
// tab row and a field leave to the box, scroll it no further than keeps the
// control whole in view.
TEST(FocusChain, AKeyForAFocusedControlTheWheelCarriedAwayShowsItFirst)
{
    QWidget window;
    window.resize(260, 160);
    auto* content = new QWidget;
    QScrollArea* box = MakePageScrollBox(content);
    box->setParent(&window);
    box->setGeometry(0, 0, 260, 160);
    auto* tabs = new QTabBar(content);
    tabs->addTab(QStringLiteral("One"));
    tabs->addTab(QStringLiteral("Two"));
    auto* check = new TZorCheckBox(content);
    check->setText(QStringLiteral("Bound box"));
    auto* button = new QPushButton(QStringLiteral("Button"), content);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    auto* list = new QListWidget(content);
    list->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    list->setCurrentRow(0);
    WheelNeverTaken(list);
    auto* combo = new QComboBox(content);
    combo->addItems({QStringLiteral("A"), QStringLiteral("B")});
    WheelNeverTaken(combo);
    auto* slider = new QSlider(Qt::Horizontal, content);
    WheelOnlyWhenFocused(slider);
    auto* edit = new QLineEdit(content);
    // The state a key acting on the control changes, and the key.
    struct Case {
        QWidget* Control;
        Qt::Key Key;
        std::function<int()> State;
        bool PagesToTheBox;
    };
    const Case cases[] = {
        {tabs, Qt::Key_Right, [tabs] { return tabs->currentIndex(); }, true},
        {check, Qt::Key_Space, [check] { return int(check->isChecked()); }, true},
        {button, Qt::Key_Space, [&clicks] { return clicks; }, true},
        {list, Qt::Key_Down, [list] { return list->currentRow(); }, false},
        {combo, Qt::Key_Down, [combo] { return combo->currentIndex(); }, false},
        {slider, Qt::Key_End, [slider] { return slider->value(); }, false},
        {edit, Qt::Key_X, [edit] { return int(edit->text().size()); }, true},
    };
    int y = 200;
    for (const Case& c : cases) {
        c.Control->setGeometry(20, y, 200, qMin(60, c.Control->sizeHint().height() + 20));
        c.Control->setFocusPolicy(Qt::StrongFocus);
        y += 200;
    }
    KeepRoomForChildren(content, 200);
    ShowActive(window);
    const auto whole = [box](QWidget* control) {
        return box->viewport()->rect().contains(QRect(control->mapTo(box->viewport(), QPoint()), control->size()));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Control->metaObject()->className());
        c.Control->clearFocus();
        c.Control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(whole(c.Control));
        // Two notches away from it over the box, down or else up.
        TurnWheel(box->viewport(), -2);
        if (whole(c.Control))
            TurnWheel(box->viewport(), 4);
        ASSERT_FALSE(whole(c.Control));
        ASSERT_TRUE(c.Control->hasFocus());
        const int before = c.State();
        QTest::keyClick(c.Control, c.Key);
        EXPECT_EQ(c.State(), before) << "the key acted out of view";
        EXPECT_TRUE(whole(c.Control)) << "not shown";
        QTest::keyClick(c.Control, c.Key);
        EXPECT_NE(c.State(), before) << "the key does not act in view";
        if (!c.PagesToTheBox)
            continue;
        for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_PageUp}) {
            QTest::keyClick(c.Control, key);
            EXPECT_TRUE(c.Control->hasFocus());
            EXPECT_TRUE(whole(c.Control)) << QKeySequence(key).toString().toStdString();
        }
    }
}
