// The undocked panel's tool window keeps its place across runs (under a real
// X server, whose screen holds the window wherever it is put).
#include "LiveFixture.h"

#include "livedata/RealTimeForm.h"

#include <QTest>

TEST_F(LiveFixture, UndockedPanelKeepsItsPlaceAcrossRuns)
{
    TSerialDataModule& dm = Offline();
    mainForm->show();
    frame->UndockButtonClick();
    ASSERT_NE(RealTimeUndockedForm, nullptr);
    TRealTimeUndockedForm* tool = RealTimeUndockedForm;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tool));
    tool->move(150, 300);
    QTRY_COMPARE(tool->pos(), QPoint(150, 300));
    ASSERT_TRUE(tool->close());
    QApplication::processEvents();
    EXPECT_EQ(dm.ZorRegistryData.GetIntegerValue(QStringLiteral("RealTimeX")), 150);
    EXPECT_EQ(dm.ZorRegistryData.GetIntegerValue(QStringLiteral("RealTimeY")), 300);

    // The next run: the settings written, a new panel undocks to the same place.
    dm.ZorRegistryData.Save();
    EXPECT_EQ(StoredSetting(QStringLiteral("RealTimeX")).toInt(), 150);
    dashboard.reset();
    frame.reset();
    host.reset();
    mainForm.reset();
    module.reset();
    Build();
    MakeViews();
    frame->UndockButtonClick();
    ASSERT_NE(RealTimeUndockedForm, nullptr);
    EXPECT_EQ(RealTimeUndockedForm->pos(), QPoint(150, 300));
    // Snapped to the screen's left edge within 20 pixels.
    RealTimeUndockedForm->move(12, 300);
    QTRY_COMPARE(RealTimeUndockedForm->frameGeometry().left(), 0);

    // The program closed with the panel undocked (the main window frees it)
    // keeps its place too.
    RealTimeUndockedForm->move(200, 250);
    QTRY_COMPARE(RealTimeUndockedForm->pos(), QPoint(200, 250));
    frame.reset();
    EXPECT_EQ(RealTimeUndockedForm, nullptr);
    EXPECT_EQ(module->ZorRegistryData.GetIntegerValue(QStringLiteral("RealTimeX")), 200);
    EXPECT_EQ(module->ZorRegistryData.GetIntegerValue(QStringLiteral("RealTimeY")), 250);
}
