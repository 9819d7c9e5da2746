/*
 * Checks what stands around a control, namely its caption, its unit label and the shape or image
 * behind it, and then the rules for passing on the focus. TTestEdit puts a plain edit into the
 * host that carries these companions, and Form shows it at a fixed place, so expected positions
 * follow by arithmetic from 200, 100 and a size of 100 by 20. The tests move, resize, hide,
 * reparent or scale the edit alone and expect the companions to follow.
 */
#include "controls/Companions.h"
#include "controls/FocusChain.h"
#include "ControlsTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include "support/RealClick.h"

namespace {
// A plain edit carrying every companion.
class TTestEdit : public TSkinnedHost<QLineEdit> {
public:
    explicit TTestEdit(QWidget* parent)
        : TSkinnedHost<QLineEdit>(parent, true)
    {
        // Set before the caption label is made, because the label takes the object name as its
        // first text.
        setObjectName(QStringLiteral("TestEdit"));
        m_companions.CreateCaptionLabel();
    }
    TChildLabel* Label() const { return m_companions.CaptionLabel(); }
};

// window must stay declared ahead of edit: members are initialised in order and the edit needs its
// parent. The window also deletes the edit.
struct Form {
    QWidget window;
    TTestEdit* edit = new TTestEdit(&window);
    Form()
    {
        window.resize(600, 400);
        edit->setGeometry(200, 100, 100, 20);
        ShowActive(window);
    }
};
}

TEST(ChildLabel, DefaultStandsEightyPixelsLeftAndCentred)
{
    Form f;
    TChildLabel* label = f.edit->Label();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->parentWidget(), &f.window);
    EXPECT_EQ(label->text(), QStringLiteral("TestEdit"));
    // 200 - 80 = 120; after the move to 250 it is 170, without a call to the label.
    EXPECT_EQ(label->x(), 120);
    EXPECT_EQ(label->y(), 100 + (20 - label->height()) / 2);
    // It follows the control.
    f.edit->move(250, 150);
    EXPECT_EQ(label->x(), 170);
}

TEST(ChildLabel, PositionsAndAlignments)
{
    Form f;
    TChildLabel* label = f.edit->Label();
    // Set before w and h are read, since the label's size depends on its text.
    label->SetCaption(QStringLiteral("Caption"));
    const int w = label->width();
    const int h = label->height();
    struct Case {
        TLabelPosition position;
        TAlignment alignment;
        int spacing;
        QPoint expected;
    };
    // Beside the edit the spacing gives a point that the alignment refers to: on the right it is
    // 300 + 6 = 306, where a left-justified label starts and a right-justified one ends. On the
    // left 200 - 30 = 170 is the middle of a centred label. Below, the top is 100 + 20 + 2 = 122.
    const Case cases[] = {
        {lpAbove, taCenter, 4, {200 + (100 - w) / 2, 100 - h - 4}},
        {lpAbove, taLeftJustify, 4, {200, 100 - h - 4}},
        {lpBelow, taRightJustify, 2, {200 + 100 - w, 122}},
        {lpRight, taRightJustify, 6, {300 + 6 - w, 100 + (20 - h) / 2}},
        {lpRight, taLeftJustify, 6, {306, 100 + (20 - h) / 2}},
        {lpLeft, taCenter, 30, {200 - 30 - w / 2, 100 + (20 - h) / 2}},
    };
    for (const Case& c : cases) {
        label->SetLabelSpacing(c.spacing);
        label->SetAlignment(c.alignment);
        label->SetLabelPosition(c.position);
        EXPECT_EQ(label->pos(), c.expected) << c.position << " " << c.alignment;
    }
}

TEST(ChildLabel, BoundPlacementKeepsTheLabelOutside)
{
    QWidget window;
    window.resize(400, 200);
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(200, 100, 100, 21);
    auto* label = new TChildLabel(edit, TChildLabel::plBound);
    label->SetCaption(QStringLiteral("Errors deleted count:"));
    // Bound placement starts above the edit, flush with its left side and 3 pixels clear of it.
    EXPECT_EQ(label->pos(), QPoint(200, 100 - label->height() - 3));
    label->SetLabelSpacing(20);
    label->SetLabelPosition(lpLeft);
    // The right edge is what stays put, at 200 - 20 = 180, so a longer caption grows away from the
    // edit instead of over it.
    EXPECT_EQ(label->x() + label->width(), 180);
}

TEST(ChildLabel, ClickFocusesItsControl)
{
    Form f;
    auto* other = new QLineEdit(&f.window);
    other->setFocus();
    int clicks = 0;
    f.edit->Label()->OnClick = [&](QObject*) { ++clicks; };
    // The label acts on the release, so this single event is enough for a click.
    QMouseEvent press(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(f.edit->Label(), &press);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(f.edit->hasFocus());
    // The same with the mouse.
    other->setFocus();
    // A mouse click lands on whatever is visible under the pointer, whereas sendEvent reaches the
    // label in any case.
    f.edit->Label()->show();
    RealClick(f.edit->Label());
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(f.edit->hasFocus());
}

TEST(SkinCompanions, BackShapeMarginsFollowSpacingAndPen)
{
    Form f;
    f.edit->SetSkinStyle(asShape);
    TZorShape* shape = f.edit->BackShape();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->objectName(), QStringLiteral("BackShape"));
    EXPECT_EQ(shape->BrushColor(), QColor(225, 31, 38));
    // ShapeLeftSpacing 0 uses the pen width on every side.
    EXPECT_EQ(shape->geometry(), QRect(198, 98, 2 + 100 + 2, 24));
    f.edit->SetShapeLeftSpacing(10);
    // The spacing replaces the pen width on the left only; the other three sides still use 2.
    EXPECT_EQ(shape->geometry(), QRect(190, 98, 10 + 100 + 2, 24));
    f.edit->SetShapeLeftSpacing(0);
    f.edit->SetShapePenWidth(4);
    EXPECT_EQ(f.edit->ShapePenWidth(), 4);
    EXPECT_EQ(shape->PenWidth(), 4);
    EXPECT_EQ(shape->geometry(), QRect(196, 96, 108, 28));
    // The shape is behind the control.
    const auto kids = f.window.children();
    // Qt keeps siblings in stacking order in the list of children, so a lower index lies further
    // back.
    EXPECT_LT(kids.indexOf(shape), kids.indexOf(f.edit));
}

TEST(SkinCompanions, UnitLabelWidensTheShapeAndStaysOnTop)
{
    Form f;
    f.edit->SetSkinStyle(asShape);
    f.edit->SetUseUnitLabel(true);
    QLabel* unit = f.edit->UnitLabel();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->text(), QStringLiteral("UnitLabel"));
    f.edit->SetUnitText(QStringLiteral("bar"));
    f.edit->SetUseUnitLabel(true);  // as the skin code does: re-fit with the new text
    // The label stands 10 pixels right of the edit, at 300 + 10, and the shape reaches past it,
    // hence the 24 in the width below.
    EXPECT_EQ(unit->x(), 310);
    EXPECT_EQ(f.edit->BackShape()->width(), 2 + 100 + unit->width() + 24);
    const auto kids = f.window.children();
    EXPECT_GT(kids.indexOf(unit), kids.indexOf(f.edit->BackShape()));
    // Widening the control widens the shape by as much.
    const int before = f.edit->BackShape()->width();
    f.edit->resize(130, 20);
    EXPECT_EQ(f.edit->BackShape()->width(), before + 30);
    EXPECT_EQ(unit->x(), 340);
}

TEST(SkinCompanions, FixedShapeStaysButLosingTheUnitLabelRefits)
{
    Form f;
    f.edit->SetSkinStyle(asShape);
    f.edit->SetUseUnitLabel(true);
    f.edit->SetFixedShape(true);
    const QRect fixed = f.edit->BackShape()->geometry();
    f.edit->move(50, 50);
    EXPECT_EQ(f.edit->BackShape()->geometry(), fixed);
    f.edit->SetUseUnitLabel(false);
    EXPECT_EQ(f.edit->UnitLabel(), nullptr);
    // Dropping the unit label refits even a fixed shape, now around the moved edit: 50 - 2 = 48
    // and 100 + 4 = 104 wide.
    EXPECT_EQ(f.edit->BackShape()->geometry(), QRect(48, 48, 104, 24));
}

TEST(SkinCompanions, StylesFreeEachOther)
{
    Form f;
    f.edit->SetSkinStyle(asShape);
    // A QPointer turns null when its object is deleted, so the check below can tell without
    // touching freed memory.
    QPointer<TZorShape> shape = f.edit->BackShape();
    f.edit->SetSkinStyle(asImage);
    EXPECT_TRUE(shape.isNull());
    ASSERT_NE(f.edit->BackImage(), nullptr);
    // The image covers the same area as the shape did, edge of 2 included.
    EXPECT_EQ(f.edit->BackImage()->geometry(), QRect(198, 98, 104, 24));
    QPointer<TZorImage> image = f.edit->BackImage();
    f.edit->SetSkinStyle(asNone);
    EXPECT_TRUE(image.isNull());
    EXPECT_EQ(f.edit->BackShape(), nullptr);
}

TEST(SkinCompanions, HidingHidesAllAndReparentingShowsTheCaption)
{
    Form f;
    f.edit->SetSkinStyle(asShape);
    f.edit->SetUseUnitLabel(true);
    f.edit->hide();
    EXPECT_FALSE(f.edit->Label()->isVisible());
    EXPECT_FALSE(f.edit->BackShape()->isVisible());
    EXPECT_FALSE(f.edit->UnitLabel()->isVisible());
    f.edit->show();
    EXPECT_TRUE(f.edit->UnitLabel()->isVisible());

    // Declared after f and therefore destroyed first, which would take the edit along if it were
    // still a child.
    QWidget panel(&f.window);
    panel.setGeometry(0, 0, 500, 300);
    panel.show();
    f.edit->setParent(&panel);
    // setParent hides a widget in Qt, so it has to be shown again.
    f.edit->show();
    EXPECT_EQ(f.edit->Label()->parentWidget(), &panel);
    EXPECT_EQ(f.edit->BackShape()->parentWidget(), &panel);
    EXPECT_TRUE(f.edit->Label()->isVisible());
    f.edit->setParent(&f.window);  // before the panel goes
}

TEST(SkinCompanions, ScalingKeepsTheCompanionsInPlace)
{
    Form f;
    f.edit->SetSkinStyle(asShape);
    f.edit->SetUseUnitLabel(true);
    // A factor of 3/2 applies to the edit's geometry and the label spacing, 80 becoming 120. The
    // pen of 2 and the gap of 10 stay as they are: 300 - 2 = 298 and 300 + 150 + 10 = 460.
    f.edit->ChangeScale(3, 2);
    EXPECT_EQ(f.edit->geometry(), QRect(300, 150, 150, 30));
    EXPECT_EQ(f.edit->Label()->LabelSpacing(), 120);
    EXPECT_EQ(f.edit->Label()->x(), 300 - 120);
    EXPECT_EQ(f.edit->UnitLabel()->x(), 460);
    EXPECT_EQ(f.edit->BackShape()->geometry().left(), 298);
    EXPECT_EQ(f.edit->BackShape()->width(), 2 + 150 + f.edit->UnitLabel()->width() + 24);
}

TEST(FocusChain, ArrowRuleFallsBackToTabOrder)
{
    QWidget window;
    auto* a = new QLineEdit(&window);
    auto* b = new QLineEdit(&window);
    auto* c = new QLineEdit(&window);
    ShowActive(window);
    TFocusLinks links;
    links.Next = c;
    a->setFocus();
    FocusLinkOrTabOrder(a, links, true);
    EXPECT_EQ(QApplication::focusWidget(), c);
    c->setEnabled(false);
    a->setFocus();
    // The linked c is disabled now, so the focus goes to b, the next one in tab order.
    FocusLinkOrTabOrder(a, links, true);
    EXPECT_EQ(QApplication::focusWidget(), b);
    // mfSelected without a link moves nothing.
    b->setFocus();
    FocusByMode(b, TFocusLinks{}, mfSelected, true);
    EXPECT_EQ(QApplication::focusWidget(), b);
    // The last argument gives the direction; false goes backwards, from b to a.
    FocusByMode(b, TFocusLinks{}, mfTabOrder, false);
    EXPECT_EQ(QApplication::focusWidget(), a);
    delete c;
    // The link is cleared along with its control, so it does not point to a deleted one.
    EXPECT_EQ(links.Next, nullptr);
}
