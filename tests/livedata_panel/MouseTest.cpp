// The live views' pictures under a real mouse: clicks and double clicks
// through the window at the picture's place, and the pictures the pointer
// meets for their hints.
#include "LiveFixture.h"

#include "controls/ZorShapes.h"
#include "livedata/LiveImage.h"
#include "livedata/RealTimeForm.h"
#include "support/RealClick.h"

#include <QTest>

namespace {
constexpr int DeletedErrorsCountCode = 158;
}

TEST_F(LiveFixture, AClickOnTheFuelSwitchOfEitherWindowAsksTheMainWindowForTheSwitch)
{
    Offline();
    mainForm->show();
    NoteWindowActivated(mainForm.get());
    RealClick(frame->CommutatoreImage);
    EXPECT_EQ(mainForm->Count(WM_DATAMODULE_ACTION, 1), 1) << "panel, docked";
    // The right button asks nothing; a double click asks once.
    RealClick(frame->CommutatoreImage, Qt::RightButton);
    EXPECT_EQ(mainForm->Count(WM_DATAMODULE_ACTION, 1), 1);
    RealDoubleClick(frame->CommutatoreImage);
    EXPECT_EQ(mainForm->Count(WM_DATAMODULE_ACTION, 1), 2);

    frame->UndockButtonClick();
    ASSERT_NE(RealTimeUndockedForm, nullptr);
    NoteWindowActivated(RealTimeUndockedForm);
    RealClick(frame->CommutatoreImage);
    EXPECT_EQ(mainForm->Count(WM_DATAMODULE_ACTION, 1), 3) << "panel, in its tool window";
    frame->UndockButtonClick();

    dashboard->show();
    RealClick(dashboard->CommutatoreImage);
    EXPECT_EQ(mainForm->Count(WM_DATAMODULE_ACTION, 1), 4) << "dashboard";
    dashboard->hide();
}

TEST_F(LiveFixture, ADoubleClickOnTheErasedErrorsIconResetsTheUnitsStatistics)
{
    TSerialDataModule& dm = ConnectedToPanel();
    Preset(DeletedErrorsCountCode, 0, 3);
    ASSERT_TRUE(dm.Number(u"OBDErrorsDeletedCount")->Refresh());
    frame->ShowObdPanel(true);
    frame->OBDErrorsDeleted->show();
    mainForm->show();
    RealClick(frame->OBDErrorsDeleted);
    EXPECT_EQ(Peek(DeletedErrorsCountCode), 3) << "a single click resets nothing";
    RealDoubleClick(frame->OBDErrorsDeleted);
    EXPECT_EQ(Peek(DeletedErrorsCountCode), 0);
}

// A picture that acts on the mouse or has a hint meets the pointer; one
// that does neither lets it through to what lies beneath.
TEST_F(LiveFixture, ThePointerMeetsThePicturesThatActOrHaveAHint)
{
    Offline();
    frame->ShowObdPanel(true);
    frame->OBDErrors->show();
    frame->OBDErrorsDeleted->show();
    mainForm->show();
    // A temperature drawn gives the dashboard's images and bars their hint.
    Set(u"TempGas", 50);
    Set(u"TempRid", 60);
    dashboard->show();
    dashboard->WMDataModuleStatus(0, dsLivePacket);
    ASSERT_FALSE(dashboard->TempGasIndicator->toolTip().isEmpty());
    struct TCase {
        QWidget* Picture;
        QPoint At;  // null: the middle
        bool Meets;
    } const cases[] = {
        {frame->CommutatoreImage, {}, true},  // click, hint
        {frame->OBDErrors, {}, true},         // hint
        {frame->OBDErrorsDeleted, {}, true},  // double click, hint
        {frame->CommutatoreLed[0], {}, false},
        {frame->Chiave, {}, false},
        {dashboard->CommutatoreImage, {}, true},
        {dashboard->TempGasImage, {20, 10}, true},
        {dashboard->TempGasIndicator, {}, true},
        {dashboard->TempRidImage, {20, 10}, true},
        {dashboard->CommutatoreLed[3], {}, false},
        {dashboard->ImageContainer1, {4, 4}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Picture->objectName().toStdString());
        EXPECT_EQ(WidgetUnderPointer(c.Picture, c.At) == c.Picture, c.Meets);
    }
    dashboard->hide();
}
