#include "controls/ButtonImage.h"
#include "controls/Gauge.h"
#include "controls/PageControl.h"
#include "controls/PanelImage.h"
#include "controls/ZorGroupBox.h"
#include "controls/ZorRadioGroup.h"
#include "support/RealClick.h"
#include "support/WheelTurn.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QStyle>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>

namespace {
QImage Solid(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

TZORGauge* EngineSpeedGauge(QWidget* parent)
{
    auto* g = new TZORGauge(parent);
    g->SetDialImage(Solid(318, 318, Qt::white));
    g->SetStartAngle(23);
    g->SetEndAngle(337);
    g->SetMaxValue(7000);
    g->SetAngoloWidthLancetta(45);
    return g;
}

using Triangle = std::array<QPoint, 3>;
}

TEST(Gauge, NeedlePointsOfTheEngineSpeedDial)
{
    QWidget form;
    TZORGauge* g = EngineSpeedGauge(&form);
    EXPECT_EQ(g->Raggio(), 40);
    EXPECT_EQ(g->RaggioPallino(), 10);
    EXPECT_EQ(QPoint(g->CentroX(), g->CentroY()), QPoint(159, 159));
    g->SetValue(3500);
    EXPECT_EQ(g->NeedleTriangle(), (Triangle{QPoint(167, 150), QPoint(159, 31), QPoint(150, 150)}));
    EXPECT_EQ(g->HubRect().topLeft(), QPoint(146, 146));
    EXPECT_EQ(g->HubRect().bottomRight(), QPoint(171, 171));
    g->SetValue(0);
    EXPECT_EQ(g->NeedleTriangle(), (Triangle{QPoint(147, 163), QPoint(109, 276), QPoint(163, 170)}));
    // The needle is drawn on the dial in its colour.
    g->SetValue(3500);
    EXPECT_EQ(g->Picture().pixelColor(159, 60), QColor(Qt::red));
}

namespace {
// The largest difference of one colour channel between two pictures of one size.
int LargestDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}
}

TEST(Gauge, ShownGaugeIsItsPicture)
{
    QWidget form;
    TZORGauge* g = EngineSpeedGauge(&form);
    g->SetColoreCerchioLancetta(Qt::darkBlue);
    for (const bool middle : {false, true}) {
        g->SetNeedleMiddle(middle);
        for (const int value : {0, 1234, 3500, 6999}) {
            g->SetValue(value);
            const QImage shown = g->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QImage picture = g->Picture().convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(shown.size(), picture.size());
            // The hub is laid on the needle from a picture of its own: its
            // edge may round one step apart.
            EXPECT_LE(LargestDifference(shown, picture), 1) << value;
        }
    }
}

TEST(Gauge, ValueClampsAndRedrawsOnlyOnChange)
{
    QWidget form;
    TZORGauge* g = EngineSpeedGauge(&form);
    const int draws = g->DrawCount();
    g->SetValue(0);  // the first write draws even when equal
    EXPECT_EQ(g->DrawCount(), draws + 1);
    g->SetValue(0);
    EXPECT_EQ(g->DrawCount(), draws + 1);
    g->SetValue(9000);
    EXPECT_EQ(g->Value(), 7000);
    const QPoint atMax = g->NeedleTip();
    g->SetValue(-5);
    EXPECT_EQ(g->Value(), 0);
    g->SetValue(7000);
    EXPECT_EQ(g->NeedleTip(), atMax);
    // Start after end turns the needle the other way.
    g->SetStartAngle(337);
    g->SetEndAngle(23);
    g->SetValue(1000);
    EXPECT_GT(g->NeedleTip().x(), 159);
}

TEST(Gauge, WriteRulesAndAZeroMaximum)
{
    QWidget form;
    auto* g = new TZORGauge(&form);
    g->SetAngoloWidthLancetta(120);
    EXPECT_EQ(g->AngoloWidthLancetta(), 90);
    g->SetAngoloWidthLancetta(0);
    g->SetAngoloWidthLancetta(-5);
    EXPECT_EQ(g->AngoloWidthLancetta(), 90);
    g->SetRaggioPallino(0);
    EXPECT_EQ(g->RaggioPallino(), 1);
    g->SetRaggio(0);
    EXPECT_EQ(g->Raggio(), 0);
    g->SetDialImage(Solid(164, 82, Qt::white));
    g->SetCentroX(500);
    EXPECT_EQ(g->CentroX(), 164);
    g->SetMaxValue(-3);
    EXPECT_EQ(g->MaxValue(), 0);
    // A maximum of 0 leaves the needle at the start angle (straight down at 0).
    g->SetStartAngle(0);
    g->SetCentroX(82);
    g->SetValue(10);
    EXPECT_EQ(g->Value(), 0);
    EXPECT_EQ(g->NeedleTip().x(), 82);
    EXPECT_GT(g->NeedleTip().y(), g->CentroY());
    // A dial loaded into the returned picture shows at the next redraw.
    g->DialImage() = Solid(164, 82, Qt::blue);
    g->SetValue(0);
    EXPECT_EQ(g->Picture().pixelColor(2, 2), QColor(Qt::blue));
}

TEST(RadioGroup, ButtonsOneStepApartAndBandsCheck)
{
    QWidget form;
    auto* r = new TZorRadioGroup(&form);
    r->resize(200, 120);
    r->SetColumns(2);
    r->SetItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    for (int i = 0; i < 3; ++i) {
        QRadioButton* button = r->Button(i);
        EXPECT_EQ(button->y(), 30 * (i + 1));
        EXPECT_GE(button->width(), 12);
        EXPECT_GE(button->height(), 12);
        // The whole ring the style draws lies inside the button.
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect ring = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
        EXPECT_TRUE(button->rect().contains(ring)) << ring.x() << ',' << ring.y() << ' ' << ring.width() << 'x'
                                                   << ring.height();
        EXPECT_TRUE(button->isVisibleTo(r));
    }
    auto click = [r](int x, int y) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(x, y), r->mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(r, &e);
    };
    click(190, 50);  // between the bands of A and B
    EXPECT_EQ(r->ItemIndex(), -1);
    click(190, 64);  // far right, in B's band
    EXPECT_EQ(r->ItemIndex(), 1);
    // Pictures hide the buttons.
    r->SetPictureChecked(QImage(10, 10, QImage::Format_RGB32));
    r->SetPictureNotChecked(QImage(10, 10, QImage::Format_RGB32));
    EXPECT_FALSE(r->Button(0)->isVisibleTo(r));
    // A click of the mouse in C's band, through the window.
    form.show();
    RealClick(r, Qt::LeftButton, QPoint(190, 94));
    EXPECT_EQ(r->ItemIndex(), 2);
}

TEST(GroupBox, TransparentIsStoredAndPaints)
{
    QWidget form;
    auto* g = new TZorGroupBox(&form);
    g->setTitle(QStringLiteral("Checks"));
    g->resize(100, 60);
    const QImage plain = g->grab().toImage();
    g->SetTransparent(true);
    EXPECT_TRUE(g->Transparent());
    g->SetTransparent(false);
    EXPECT_EQ(g->grab().toImage(), plain);
}

TEST(ButtonImage, PictureChoice)
{
    QWidget form;
    auto* b = new TButtonImage(&form);
    b->resize(40, 20);
    EXPECT_EQ(b->ShownPicture(), TButtonImage::spNone);  // flat frame
    b->SetPictureNotSelected(Solid(4, 4, Qt::green));
    b->SetSelected(true);
    EXPECT_EQ(b->ShownPicture(), TButtonImage::spNotSelected);  // fallback
    b->SetPictureSelected(Solid(4, 4, Qt::red));
    b->SetPictureFocused(Solid(4, 4, Qt::blue));
    EXPECT_EQ(b->ShownPicture(), TButtonImage::spSelected);
    EXPECT_EQ(b->grab().toImage().pixelColor(20, 10), QColor(Qt::red));
    b->setEnabled(false);
    EXPECT_EQ(b->ShownPicture(), TButtonImage::spNotSelected);
    b->setEnabled(true);
    b->SetSelected(false);
    b->setAttribute(Qt::WA_UnderMouse, true);
    EXPECT_EQ(b->ShownPicture(), TButtonImage::spFocused);
    b->setAttribute(Qt::WA_UnderMouse, false);
    EXPECT_EQ(b->ShownPicture(), TButtonImage::spNotSelected);
}

TEST(ButtonImage, CaptionIsDrawnFromItsCorner)
{
    QWidget form;
    auto* b = new TButtonImage(&form);
    b->resize(120, 60);
    b->SetPictureNotSelected(Solid(4, 4, Qt::white));
    b->SetCaptionTop(20);
    b->SetCaptionCenter(true);
    b->SetCaption(QStringLiteral("WWWW"));
    const QImage image = b->grab().toImage();
    int top = -1;
    int left = image.width();
    for (int y = 0; y < image.height() && top < 0; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white)) {
                top = y;
                break;
            }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white))
                left = qMin(left, x);
    EXPECT_GE(top, 20);
    EXPECT_LT(top, 30);
    EXPECT_GT(left, 20);  // centred across the whole width
}

TEST(PanelImage, PieceRectanglesAndPainting)
{
    QWidget form;
    auto* p = new TPanelImage(&form);
    EXPECT_EQ(p->size(), QSize(80, 80));
    p->resize(200, 100);
    p->SetColor(Qt::yellow);
    const QColor corner(Qt::red), edge(Qt::blue);
    p->SetPictureTopLeft(Solid(10, 10, corner));
    p->SetPictureTopRight(Solid(10, 10, corner));
    p->SetPictureBottomLeft(Solid(10, 10, corner));
    p->SetPictureBottomRight(Solid(10, 10, corner));
    p->SetPictureTopCenter(Solid(3, 10, edge));
    p->SetPictureBottomCenter(Solid(3, 10, edge));
    p->SetPictureCenterLeft(Solid(10, 3, edge));
    p->SetPictureCenterRight(Solid(10, 3, edge));
    EXPECT_EQ(p->PieceRect(TPanelImage::pTopCenter), QRect(QPoint(10, 0), QPoint(189, 9)));
    EXPECT_EQ(p->PieceRect(TPanelImage::pCenterLeft), QRect(QPoint(0, 10), QPoint(9, 89)));
    QImage image = p->grab().toImage();
    EXPECT_EQ(image.pixelColor(100, 5), edge);
    EXPECT_EQ(image.pixelColor(5, 50), edge);
    EXPECT_EQ(image.pixelColor(195, 95), corner);
    EXPECT_EQ(image.pixelColor(100, 50), QColor(Qt::yellow));
    // SingleImage only counts with AlphaBlend.
    p->SetSingleImage(true);
    EXPECT_EQ(p->grab().toImage().pixelColor(5, 5), corner);
    p->SetAlphaBlend(true);
    EXPECT_EQ(p->grab().toImage().pixelColor(5, 5), edge);
    EXPECT_EQ(p->grab().toImage().pixelColor(100, 50), edge);
    p->SetAlphaValue(300);
    EXPECT_EQ(p->AlphaValue(), 255);
    p->SetAlphaValue(-1);
    EXPECT_EQ(p->AlphaValue(), 255);
    // An empty piece counts 0 by 0.
    p->SetPictureTopLeft(QImage());
    EXPECT_EQ(p->PieceRect(TPanelImage::pTopCenter).left(), 0);
}

// Each kind of page control gives every shown tab its caption's width: after
// captions changed while it was hidden (a language change on another page),
// even when a tab's visibility was set again to what it was before it was
// shown, and when a tab of the bar is shown later.
TEST(PageControl, TabsHoldTheirCaptions)
{
    const std::pair<const char*, std::function<QTabWidget*(QWidget*)>> kinds[] = {
        {"drawn by the style", [](QWidget* parent) { return new TStylePageControl(parent); }},
        {"drawn by the form", [](QWidget* parent) { return new TPageControl(parent); }},
    };
    for (const auto& [kind, make] : kinds) {
        QWidget form;
        form.resize(640, 300);
        auto* page = new QWidget(&form);
        page->resize(640, 300);
        QTabWidget* tabs = make(page);
        tabs->setGeometry(0, 0, 620, 200);
        for (const char* caption : {"Petrol pressure", "Emulation parameters", "Limit"})
            tabs->addTab(new QWidget, QString::fromLatin1(caption));
        tabs->setTabVisible(2, false);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QTabBar* bar = tabs->tabBar();
        auto fits = [bar] {
            for (int i = 0; i < bar->count(); ++i)
                if (bar->isTabVisible(i) && bar->tabRect(i).intersected(bar->rect()).width() <
                                                bar->fontMetrics().horizontalAdvance(bar->tabText(i)))
                    return false;
            return true;
        };
        ASSERT_TRUE(fits()) << kind;

        page->hide();
        tabs->setTabText(0, QStringLiteral("Pressione benzina (sensore sul rail)"));
        tabs->setTabText(1, QStringLiteral("Parametri emulazione"));
        tabs->setTabVisible(1, true);
        page->show();
        EXPECT_TRUE(QTest::qWaitFor(fits, 500)) << kind;

        bar->setTabVisible(2, true);
        bar->update();
        EXPECT_TRUE(QTest::qWaitFor(fits, 500)) << kind;
    }
}

// The tab row of each kind of page control, focused or not, leaves a wheel
// turn to the box around it, which scrolls; the page stays. Neither the
// arrow keys on the row nor Ctrl+Tab on the pages step onto a hidden tab's
// page, in either direction; a tab shown again is reached again.
TEST(PageControl, TabRowsLeaveTheWheelAndHiddenPagesAlone)
{
    const std::pair<const char*, std::function<QTabWidget*(QWidget*)>> kinds[] = {
        {"drawn by the style", [](QWidget* parent) { return new TStylePageControl(parent); }},
        {"drawn by the form", [](QWidget* parent) { return new TPageControl(parent); }},
    };
    for (const auto& [kind, make] : kinds) {
        SCOPED_TRACE(kind);
        QScrollArea box;
        auto* inside = new QWidget;
        inside->resize(600, 1000);
        QTabWidget* tabs = make(inside);
        tabs->setGeometry(0, 0, 580, 200);
        for (const char* caption : {"Gas", "Hidden 1", "Petrol", "Hidden 2", "Extra"})
            tabs->addTab(new QLineEdit, QString::fromLatin1(caption));
        tabs->setTabVisible(1, false);
        tabs->setTabVisible(3, false);
        box.setWidget(inside);
        box.resize(620, 300);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        box.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        QTabBar* bar = tabs->tabBar();

        for (const bool focused : {false, true}) {
            SCOPED_TRACE(focused ? "focused" : "not focused");
            if (focused)
                bar->setFocus();
            else
                tabs->widget(0)->setFocus();
            tabs->setCurrentIndex(0);
            box.verticalScrollBar()->setValue(0);
            for (int turn = 0; turn < 3; ++turn)
                TurnWheel(bar, -1);
            EXPECT_EQ(tabs->currentIndex(), 0);
            EXPECT_GT(box.verticalScrollBar()->value(), 0);
            TurnWheel(bar, 1);
            EXPECT_EQ(tabs->currentIndex(), 0);
        }

        // Every road by key, from every shown tab: the pages it reaches.
        std::set<int> shown = {0, 2, 4};
        const auto visited = [&](const std::function<void()>& press) {
            std::set<int> pages;
            for (int start : shown) {
                tabs->setCurrentIndex(start);
                for (int step = 0; step < 6; ++step) {
                    press();
                    pages.insert(tabs->currentIndex());
                }
            }
            return pages;
        };
        const auto onRow = [&](Qt::Key key) {
            return [&, key] {
                bar->setFocus();
                QTest::keyClick(bar, key);
            };
        };
        const auto onPage = [&](Qt::KeyboardModifiers modifiers) {
            return [&, modifiers] {
                tabs->currentWidget()->setFocus();
                QTest::keyClick(tabs->currentWidget(), Qt::Key_Tab, modifiers);
            };
        };
        const auto onlyShown = [&](const std::set<int>& pages) {
            return std::includes(shown.begin(), shown.end(), pages.begin(), pages.end()) && pages.size() > 1;
        };
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left})
            EXPECT_TRUE(onlyShown(visited(onRow(key)))) << key;
        EXPECT_EQ(visited(onPage(Qt::ControlModifier)), shown);
        EXPECT_EQ(visited(onPage(Qt::ControlModifier | Qt::ShiftModifier)), shown);

        // A page hidden while it is shown gives way once; shown again, it is reached.
        tabs->setCurrentIndex(2);
        tabs->setTabVisible(2, false);
        EXPECT_TRUE(tabs->currentIndex() == 0 || tabs->currentIndex() == 4) << tabs->currentIndex();
        shown = {0, 4};
        EXPECT_EQ(visited(onPage(Qt::ControlModifier)), shown);
        tabs->setTabVisible(3, true);
        shown = {0, 3, 4};
        const std::set<int> right = visited(onRow(Qt::Key_Right));
        EXPECT_TRUE(onlyShown(right));
        EXPECT_EQ(right.count(3), 1u);
    }
}

// A page changed by the program (by index, by hiding the page shown) takes
// the focus off the page left and puts it on the tab row, never on a
// control of the page shown; a focus elsewhere stays. The user's own change
// (a click on a tab, Ctrl+Tab on the page, a change the program makes for
// him) moves the focus into the page shown, as Qt does.
TEST(PageControl, AChangeByTheProgramPutsTheFocusOnTheTabRow)
{
    const std::pair<const char*, std::function<QTabWidget*(QWidget*)>> kinds[] = {
        {"drawn by the style", [](QWidget* parent) { return new TStylePageControl(parent); }},
        {"drawn by the form", [](QWidget* parent) { return new TPageControl(parent); }},
    };
    struct Change {
        const char* What;
        std::function<void(QTabWidget*)> Make;
        bool ByUser;
    };
    const Change changes[] = {
        {"index", [](QTabWidget* tabs) { tabs->setCurrentIndex(1); }, false},
        {"page", [](QTabWidget* tabs) { tabs->setCurrentWidget(tabs->widget(1)); }, false},
        {"page shown hidden", [](QTabWidget* tabs) { tabs->setTabVisible(0, false); }, false},
        {"click on a tab",
         [](QTabWidget* tabs) {
             QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
         },
         true},
        {"Ctrl+Tab", [](QTabWidget* tabs) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier); },
         true},
        {"chosen for the user",
         [](QTabWidget* tabs) {
             const TUserPageChoice choice;
             tabs->setCurrentIndex(1);
         },
         true},
    };
    for (const auto& [kind, make] : kinds)
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(kind) + ", " + change.What);
            QWidget form;
            form.resize(400, 300);
            QTabWidget* tabs = make(&form);
            tabs->setGeometry(0, 0, 380, 200);
            std::vector<QCheckBox*> boxes;
            for (const char* caption : {"Checks", "Components"}) {
                auto* page = new QWidget;
                boxes.push_back(new QCheckBox(QStringLiteral("Gas injectors"), page));
                tabs->addTab(page, QString::fromLatin1(caption));
            }
            auto* outside = new QLineEdit(&form);
            outside->setGeometry(0, 220, 100, 24);
            form.show();
            form.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

            boxes[0]->setFocus(Qt::TabFocusReason);
            change.Make(tabs);
            ASSERT_EQ(tabs->currentIndex(), 1);
            if (change.ByUser)
                EXPECT_EQ(QApplication::focusWidget(), boxes[1]);
            else
                EXPECT_EQ(QApplication::focusWidget(), tabs->tabBar());

            // The focus outside the page control stays where it is.
            tabs->setTabVisible(0, true);
            tabs->setCurrentIndex(0);
            outside->setFocus(Qt::TabFocusReason);
            if (std::string(change.What) != "Ctrl+Tab")
                change.Make(tabs);
            EXPECT_EQ(QApplication::focusWidget(), outside);
        }
}
