// The undocked panel's tool window keeps its place across runs and lies
// wholly on the screen (under a real X server, whose screen holds the window
// wherever it is put).
#include "LiveFixture.h"
#include "support/WaitFor.h"

#include "livedata/RealTimeForm.h"

#include <QCursor>
#include <QDebug>
#include <QScreen>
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
    EXPECT_TRUE(Becomes([&] { return tool->pos(); }, QPoint(150, 300)));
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
    EXPECT_TRUE(Becomes([&] { return RealTimeUndockedForm->frameGeometry().left(); }, 0));

    // The program closed with the panel undocked (the main window frees it)
    // keeps its place too.
    RealTimeUndockedForm->move(200, 250);
    EXPECT_TRUE(Becomes([&] { return RealTimeUndockedForm->pos(); }, QPoint(200, 250)));
    frame.reset();
    EXPECT_EQ(RealTimeUndockedForm, nullptr);
    EXPECT_EQ(module->ZorRegistryData.GetIntegerValue(QStringLiteral("RealTimeX")), 200);
    EXPECT_EQ(module->ZorRegistryData.GetIntegerValue(QStringLiteral("RealTimeY")), 250);
}

// Undocked through a click at the screen's bottom-right corner, the window
// keeps its corner at the cursor only as far as the screen has room; grown
// by the OBD strip it stays on the screen, and a place stored on a larger
// screen brings it back onto this one.
TEST_F(LiveFixture, UndockedPanelLiesWhollyOnTheScreen)
{
    TSerialDataModule& dm = Offline();
    SetNumber(u"OBDDescriptor", 0x84);
    frame->SetEcuFamily(0x40);
    mainForm->show();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint cursor = area.bottomRight() - QPoint(40, 40);
    QCursor::setPos(cursor);
    ASSERT_TRUE(Becomes([&] { return QCursor::pos(); }, cursor));

    frame->UndockButtonClick();
    ASSERT_NE(RealTimeUndockedForm, nullptr);
    TRealTimeUndockedForm* tool = RealTimeUndockedForm;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tool));
    EXPECT_EQ(tool->height(), 125);
    EXPECT_TRUE(Becomes([&] { return tool->frameGeometry().bottomRight(); }, area.bottomRight()));

    // The OBD strip shows: the window grows by it, upwards at the bottom.
    module->Packet(u"Packet8_AvailableData1")->SetUserValueLocal(0x07);
    module->Packet(u"Packet8_StatusConn")->SetUserValueLocal(1);
    frame->StatusChanged(dsObdPacket8);
    EXPECT_TRUE(Becomes([&] { return tool->height(); }, 200));
    EXPECT_TRUE(Becomes([&] { return tool->frameGeometry().bottomRight(); }, area.bottomRight()));
    ASSERT_TRUE(tool->close());
    QApplication::processEvents();

    // A place stored on a larger screen.
    dm.ZorRegistryData.SetIntegerValue(QStringLiteral("RealTimeX"), area.right() + 400);
    dm.ZorRegistryData.SetIntegerValue(QStringLiteral("RealTimeY"), area.bottom() + 300);
    frame->UndockButtonClick();
    ASSERT_NE(RealTimeUndockedForm, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(RealTimeUndockedForm));
    EXPECT_EQ(RealTimeUndockedForm->height(), 200);
    EXPECT_TRUE(Becomes([&] { return RealTimeUndockedForm->frameGeometry().bottomRight(); }, area.bottomRight()));
    ASSERT_TRUE(RealTimeUndockedForm->close());
    QApplication::processEvents();
}
