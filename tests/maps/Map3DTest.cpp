// The 3-D map view on the simulated ECU, with an OpenGL context under Xvfb;
// also the screenshot of a 12 x 12 map in the grid and in 3-D.
#include "MapFixture.h"

#include "controls/NumericEdit.h"
#include "controls/Zor3DMap.h"
#include "support/TestEnvironment.h"

#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QRadioButton>
#include <QTest>

#include <cmath>

#include <dlfcn.h>

namespace {
// Keeps the software GL driver loaded to the end, so that the leak check can
// name (and suppress) what the driver keeps until exit.
const bool DriverPinned = [] {
    return dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE) != nullptr;
}();
}  // namespace

class Map3DTest : public MapFixture {
protected:
    void SetUp() override
    {
        // The offscreen platform has no usable OpenGL: these need an X server.
        if (QGuiApplication::platformName() != u"xcb")
            GTEST_SKIP() << "needs an X server (run under xvfb-run)";
        MapFixture::SetUp();
        view = new TZor3DMap(form.get());
        view->setGeometry(10, 10, 640, 400);
        view->SetData(map.get());
        view->SetColRef(rpm.get());
        view->SetRowRef(times.get());
        form->show();
        QApplication::setActiveWindow(form.get());
        view->setFocus();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(view, key, modifiers);
    }
    TZor3DMap* view = nullptr;
};

TEST_F(Map3DTest, ContextIsReadyAndTheSceneFollowsTheMatrix)
{
    view->grabFramebuffer();
    EXPECT_TRUE(view->Ready());
    PresetMap([](int r, int c) { return r + c; });
    ASSERT_EQ(view->Points().size(), 144u);
    // Column by column: the second point is row 2 of column 1.
    EXPECT_EQ(view->Points()[1].Row, 2);
    EXPECT_EQ(view->Points()[1].Col, 1);
    EXPECT_DOUBLE_EQ(view->Points()[12 * 3 + 2].Height, 0.5);
    EXPECT_EQ(view->Greatest(), 22);
    EXPECT_EQ(view->Least(), 0);
}

TEST_F(Map3DTest, LetterKeysMoveTheCameraByTheConfiguredKeys)
{
    Key(Qt::Key_A);
    EXPECT_DOUBLE_EQ(view->View().Angle, 3);
    // The page's letters, given in the order of their meaning.
    view->SetNavigationKeys("rlfbudptx");
    EXPECT_EQ(view->NavigationKeys(), QString("rlfbudptx"));
    Key(Qt::Key_R);
    EXPECT_DOUBLE_EQ(view->View().Angle, 0);
    Key(Qt::Key_U);
    EXPECT_FLOAT_EQ(view->View().EyeY, 3.0f);
    QTest::keyClicks(view, "R");  // case matters
    EXPECT_DOUBLE_EQ(view->View().Angle, 0);
    Key(Qt::Key_X);
    EXPECT_EQ(view->View(), T3DViewState{});
    view->SetSphereRadius(0.5);
    EXPECT_DOUBLE_EQ(view->SphereRadius(), 0.25);
    view->SetSphereRadius(0.01);
    EXPECT_DOUBLE_EQ(view->SphereRadius(), 0.05);
}

namespace {
// The keys that reach a widget, its own or passed on from a child.
struct TKeySpy : QObject {
    std::vector<int> Keys;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            Keys.push_back(static_cast<QKeyEvent*>(event)->key());
        return false;
    }
};
}  // namespace

TEST_F(Map3DTest, OnlyKeysTheViewDoesNotUseReachTheKeyEventsAndThenTheParent)
{
    std::vector<int> down;
    QString typed;
    view->OnKeyDown = [&down](QObject*, int& key, Qt::KeyboardModifiers) { down.push_back(key); };
    view->OnKeyPress = [&typed](QObject*, QChar& key) {
        typed += key;
        if (key == QChar('q'))
            key = QChar();  // dropped: the parent does not get it
    };
    TKeySpy parent;
    form->installEventFilter(&parent);
    // One press each, without the separate presses of the modifier keys.
    const auto press = [this](int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(view, &event);
    };
    press(Qt::Key_A, Qt::NoModifier, "a");
    press(Qt::Key_Right, Qt::NoModifier);
    press(Qt::Key_Up, Qt::ControlModifier);
    press(Qt::Key_Left, Qt::ControlModifier);  // nothing, but the view's own
    press(Qt::Key_Return, Qt::NoModifier, "\r");
    press(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_DOUBLE_EQ(view->View().Angle, 3);
    EXPECT_TRUE(down.empty());
    EXPECT_TRUE(typed.isEmpty());
    EXPECT_TRUE(parent.Keys.empty());

    press(Qt::Key_K, Qt::NoModifier, "k");
    press(Qt::Key_Q, Qt::NoModifier, "q");
    press(Qt::Key_F5, Qt::NoModifier);
    press(Qt::Key_D, Qt::ControlModifier, "\x04");  // a navigation letter with Ctrl is no navigation
    EXPECT_EQ(down, (std::vector<int>{Qt::Key_K, Qt::Key_Q, Qt::Key_F5, Qt::Key_D}));
    EXPECT_EQ(typed, QString("kq"));
    EXPECT_EQ(parent.Keys, (std::vector<int>{Qt::Key_K, Qt::Key_F5, Qt::Key_D}));
    EXPECT_DOUBLE_EQ(view->View().Angle, 3);
    form->removeEventFilter(&parent);
}

TEST_F(Map3DTest, ArrowsSelectAndFollowTheTurnedView)
{
    Key(Qt::Key_Left);
    Key(Qt::Key_Up);
    EXPECT_EQ(view->Selection(), (TMapSelection{1, 1, 1, 1}));
    for (int i = 0; i < 3; ++i)
        Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(view->Selection(), (TMapSelection{1, 1, 4, 1}));
    EXPECT_TRUE(view->Points()[12 * 3].Selected);
    EXPECT_FALSE(view->Points()[12 * 4].Selected);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    EXPECT_EQ(view->Selection(), (TMapSelection{3, 1, 3, 1}));
    for (int i = 0; i < 14; ++i)
        Key(Qt::Key_D);
    ASSERT_TRUE(view->Rotated());
    Key(Qt::Key_Up);  // turned: Up acts as Left
    EXPECT_EQ(view->Selection(), (TMapSelection{2, 1, 2, 1}));
}

TEST_F(Map3DTest, CtrlUpInSmoothModeRaisesAHillOnTheEcu)
{
    PresetMap([](int r, int c) { return r == 5 && c == 5 ? 9 : r == 4 && c == 6 ? 8 : 5; });
    view->SetEditMode(emMultiple);
    for (int i = 0; i < 5; ++i) {
        Key(Qt::Key_Right);
        Key(Qt::Key_Down);
    }
    ASSERT_EQ(view->Selection(), (TMapSelection{6, 6, 6, 6}));
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Cell(5, 5), 10);
    EXPECT_EQ(Cell(4, 4), 6);  // block neighbour of 5
    EXPECT_EQ(Cell(4, 6), 8);  // block neighbour of 8 stays
    EXPECT_EQ(Cell(3, 5), 5);  // cross
    EXPECT_EQ(Cell(0, 0), 5);
    // The view follows the matrix.
    EXPECT_DOUBLE_EQ(view->Points()[12 * 5 + 5].Height, 1.0);

    view->SetEditMode(emSingle);
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Cell(5, 5), 9);
}

TEST_F(Map3DTest, CustomModeHandsTheSelectionToTheHost)
{
    PresetMap([](int, int) { return 20; });
    view->SetEditMode(emCustom);
    ClearLog();
    Key(Qt::Key_Up, Qt::ControlModifier);  // no handler: nothing
    EXPECT_TRUE(Log(SimOpWriteAtRowCol).empty());
    QRect seen;
    view->OnCustumUnrise = [&](TZor3DMap* sender, TZorMatrix* matrix, const QRect& selection) {
        EXPECT_EQ(sender, view);
        EXPECT_EQ(matrix, map.get());
        seen = selection;
    };
    Key(Qt::Key_Right);
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(seen, QRect(QPoint(2, 1), QPoint(2, 1)));
    EXPECT_EQ(Cell(0, 1), 20);
}

TEST_F(Map3DTest, ModifyPanelSetsShiftsAndScalesTheSelection)
{
    PresetMap([](int, int) { return 50; });
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Return);
    ASSERT_TRUE(view->ModifyPanel()->isVisible());
    view->SetPanelMode(2);
    view->PanelEdit()->setText("10");
    view->ApplyPanel();
    EXPECT_FALSE(view->ModifyPanel()->isVisible());
    EXPECT_EQ(Cell(0, 0), 55);
    EXPECT_EQ(Cell(0, 1), 55);
    EXPECT_EQ(Cell(0, 2), 50);

    Key(Qt::Key_Return);
    view->SetPanelMode(1);
    view->PanelEdit()->setText("2.6");
    QTest::keyClick(view->PanelEdit(), Qt::Key_Return);
    EXPECT_EQ(Cell(0, 0), 58);
    EXPECT_FALSE(view->ModifyPanel()->isVisible());

    view->EnableModPanel = false;
    Key(Qt::Key_Return);
    EXPECT_FALSE(view->ModifyPanel()->isVisible());
}

// Shift+Tab from the panel's number field into its three operations lands
// on the checked one, whichever it is.
TEST_F(Map3DTest, ShiftTabIntoTheModifyPanelsOperationsLandsOnTheCheckedOne)
{
    Key(Qt::Key_Return);
    ASSERT_TRUE(view->ModifyPanel()->isVisible());
    const QList<QRadioButton*> operations = view->ModifyPanel()->findChildren<QRadioButton*>();
    ASSERT_EQ(operations.size(), 3);
    for (const int mode : {0, 2, 1}) {
        SCOPED_TRACE(mode);
        view->SetPanelMode(mode);
        view->PanelEdit()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(view->PanelEdit(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), operations[mode]);
    }
}

TEST_F(Map3DTest, ScreenshotOfTheMapInTheGridAndIn3D)
{
    for (int i = 0; i < 12; ++i) {
        Preset(RpmCode, i, 800 + 500 * i);
        Preset(TimeCode, i, int(std::lround((1.5 + i) * 1000 / 2.56)));
    }
    ASSERT_TRUE(rpm->ReadFromEcu());
    ASSERT_TRUE(times->ReadFromEcu());
    PresetMap([](int r, int c) { return 90 + 8 * c + 5 * r - (r - 6) * (r - 6); });
    form->resize(680, 860);
    grid->setGeometry(10, 10, 650, 400);
    view->setGeometry(10, 420, 650, 420);
    view->SetBackGroundColor(0xFFFFFF);
    view->SetSphereColor(0x0000FF);
    view->SetDefaultDistance(true);
    grid->WorkingPoint()->SetVisible(true);
    grid->WorkingPoint()->SetEnabled(true);
    grid->WorkingPoint()->SetHorizontalPosition(giri.get());
    grid->WorkingPoint()->SetVerticalPosition(tinj.get());
    grid->WorkingPoint()->SetShowActiveRef(true);
    grid->SetGridStyle(gsThermography);
    giri->SetUserValueLocal(2600);
    tinj->SetUserValueLocal(6.2);
    // The installer looks from above and further back.
    QTest::keyClicks(view, "cccccccssssssssssssssssssssssssssssss");
    view->Redraw();
    QApplication::processEvents();

    const QImage scene = view->grabFramebuffer();
    int drawn = 0;
    for (int y = 0; y < scene.height(); y += 4)
        for (int x = 0; x < scene.width(); x += 4)
            drawn += scene.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_GT(drawn, scene.width() * scene.height() / 16 / 10) << "the surface covers a tenth of the view";

    // The grid and the scene side by side as the form shows them.
    QImage shot(form->size(), QImage::Format_RGB32);
    shot.fill(form->palette().color(QPalette::Window));
    {
        QPainter painter(&shot);
        painter.drawImage(grid->geometry().topLeft(), grid->grab().toImage());
        painter.drawImage(view->geometry().topLeft(), scene);
    }
    const QString path = BuildBinFolder() + "/maps-12x12.png";
    EXPECT_TRUE(shot.save(path));
}
