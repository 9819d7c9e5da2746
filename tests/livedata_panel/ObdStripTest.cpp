// The OBD strip: binding to packet 8 or 9, accumulated availability, bank
// colours, front probes, connection and fuel-system texts, the data-missing
// warning and its blinking.
#include "LiveFixture.h"

#include "controls/ChildLabel.h"
#include "controls/PanelImage.h"
#include "controls/ZorLabel.h"
#include "livedata/LiveImage.h"
#include "livedata/LiveIndicators.h"
#include "livedata/LiveWidgets.h"
#include "livedata/RealTimeForm.h"
#include "program/Translator.h"
#include "program/ZorSkin.h"

#include <QLabel>
#include <QTest>

// Drives the strip without polling: a test writes packet values straight into the offline module,
// then hands the panel the status code that a poll would have sent. What a test sees therefore
// depends only on its own calls and their order, because the panel carries state (availability,
// bound packet, warning count) from one refresh to the next.
class ObdStripFixture : public LiveFixture {
protected:
    // The default descriptor 0x84 has OBD on. 0xC4 adds bit 0x40, which the tests pair with packet
    // 9, and 0x04 lacks bit 0x80, which means OBD off in the ECU.
    TSerialDataModule& Strip(int descriptor = 0x84)
    {
        TSerialDataModule& dm = Offline();
        SetNumber(u"OBDDescriptor", descriptor);
        frame->SetEcuFamily(0x40);
        return dm;
    }
    // One refresh of a packet with its availability words and connection state.
    void Refresh(bool packet9, int available1, int available2, int flags, int status = 1, int fuel1 = 2,
                 int fuel2 = 2)
    {
        const QString p = packet9 ? QStringLiteral("Packet9_") : QStringLiteral("Packet8_");
        // Each name must exist under both prefixes, as the packet found is used at once.
        auto set = [&](const char* name, double v) { module->Packet(p + QLatin1String(name))->SetUserValueLocal(v); };
        set("AvailableData1", available1);
        set("AvailableData2", available2);
        set("AvailableDataFlags", flags);
        set("StatusConn", status);
        set("FuelSystemStatus1", fuel1);
        set("FuelSystemStatus2", fuel2);
        // The values must be in place before this call, since the panel reads them while it
        // handles the code.
        frame->StatusChanged(packet9 ? dsObdPacket9 : dsObdPacket8);
    }
    // Visibility is asked relative to the frame, so the answer holds even where the main window
    // was never shown; isVisible() would be false there.
    bool Shown(QWidget* w) { return w->isVisibleTo(frame.get()); }
};

TEST_F(ObdStripFixture, FirstRefreshShowsTheStripAndGrowsFrameAndHost)
{
    Strip();
    const int frameHeight = frame->height();
    const int hostHeight = host->height();
    EXPECT_FALSE(Shown(frame->PanelOBD));
    // The fixture fixes the host at 200, so this shows that hiding the strip at start-up has
    // already taken its height off the host.
    EXPECT_EQ(hostHeight, 200 - frame->ObdPanelHeight);
    Refresh(false, 0x07, 0, 0);
    EXPECT_TRUE(frame->ObdPanelShown);
    EXPECT_TRUE(Shown(frame->PanelOBD));
    EXPECT_EQ(host->height(), hostHeight + frame->ObdPanelHeight);
    EXPECT_EQ(frame->height(), frameHeight + frame->ObdPanelHeight);
    // OBD off (code 17) hides it again.
    frame->StatusChanged(dsObdOff);
    EXPECT_FALSE(Shown(frame->PanelOBD));
    EXPECT_EQ(host->height(), hostHeight);
}

// Undocked, the tool window grows by the strip and shrinks by it again: the
// strip's layout does not grow it first.
TEST_F(ObdStripFixture, TheUndockedWindowGrowsAndShrinksWithTheStrip)
{
    Strip();
    mainForm->show();
    frame->UndockButtonClick();
    TRealTimeUndockedForm* tool = RealTimeUndockedForm;
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tool));
    // Pending layout and resize events have to be delivered before a height is read; the same goes
    // for the later calls in this test.
    QApplication::processEvents();
    // The data strip and the status bar.
    EXPECT_EQ(tool->height(), 125);
    Refresh(false, 0x07, 0, 0);
    QApplication::processEvents();
    EXPECT_EQ(tool->height(), 200);
    EXPECT_EQ(frame->height(), 200);
    frame->StatusChanged(dsObdOff);
    QApplication::processEvents();
    EXPECT_EQ(tool->height(), 125);
    EXPECT_EQ(frame->height(), 125);
    tool->close();
    QApplication::processEvents();
}

TEST_F(ObdStripFixture, WithTheDataStripHiddenARefreshShowsNoStrip)
{
    Strip();
    // Showing and then hiding the data strip leaves it explicitly hidden, the state in which a
    // refresh must not open the OBD strip.
    frame->ShowDataPanel(true);
    frame->ShowDataPanel(false);
    Refresh(false, 0x07, 0, 0);
    EXPECT_FALSE(frame->ObdPanelShown);
    EXPECT_FALSE(Shown(frame->PanelOBD));
}

TEST_F(ObdStripFixture, AvailabilityOnceSeenStaysUntilReset)
{
    Strip();
    Refresh(false, 0x04, 0, 0);
    EXPECT_TRUE(Shown(frame->OBDFuelTrimLong1));
    EXPECT_FALSE(Shown(frame->OBDFuelTrimShort1));
    // The word is now empty, but the panel merges it with what it has seen: 0x04 | 0x00 is still
    // 0x04, so the long trim stays.
    Refresh(false, 0x00, 0, 0);
    EXPECT_TRUE(Shown(frame->OBDFuelTrimLong1));
    frame->StatusChanged(dsLinkState);
    EXPECT_EQ(frame->ObdAvailable1, 0);
    Refresh(false, 0x00, 0, 0);
    EXPECT_FALSE(Shown(frame->OBDFuelTrimLong1));
}

TEST_F(ObdStripFixture, SwitchingPacketFormsRebindsEveryLabelAndForgetsAvailability)
{
    Strip(0xC4);
    Refresh(true, 0x0F, 0, 0x0E);
    EXPECT_TRUE(frame->ObdBoundToPacket9);
    EXPECT_EQ(frame->OBDFuelTrimLong1->Value()->Name, QStringLiteral("Packet9_FuelTrimBankLong1"));
    EXPECT_EQ(frame->OBDTMotore->Value()->Name, QStringLiteral("Packet9_TMotore"));
    EXPECT_EQ(frame->ObdAvailable1, 0x0F);
    // Had the old bits survived the change of packet, the merged word would be 0x0F | 0x02 = 0x0F.
    // The 0x02 expected below shows that the word was cleared first.
    Refresh(false, 0x02, 0, 0);
    EXPECT_FALSE(frame->ObdBoundToPacket9);
    for (TZorLabel* l : {frame->OBDFuelTrimLong1, frame->OBDFuelTrimShort1, frame->OBDFuelTrimLong2,
                         frame->OBDFuelTrimShort2, frame->OBDTensioneSondaPosteriore1,
                         frame->OBDTensioneSondaPosteriore2, frame->OBDPressTarget, frame->OBDPressEmul,
                         frame->OBDTMotore})
        EXPECT_TRUE(l->Value()->Name.startsWith(QStringLiteral("Packet8_"))) << l->objectName().toStdString();
    EXPECT_EQ(frame->ObdAvailable1, 0x02);
    EXPECT_EQ(frame->ObdAvailableFlags, 0);
}

TEST_F(ObdStripFixture, FrontProbeOfPacket8IsAVoltageOrARatio)
{
    Strip();
    TZorPacketData* probe = P(u"Packet8_LambdaAnt_1");
    Refresh(false, 0x37, 0, 0);  // bits 4 and 5: the voltage wins
    EXPECT_TRUE(Shown(frame->OBDTensioneSondaAnteriore1));
    EXPECT_EQ(probe->CoeffD, 200);
    EXPECT_EQ(frame->OBDTensioneSondaAnteriore1->DataFormat(), QStringLiteral("#0.00V"));
    // Only bit 5 is left (0x27 = 10 0111), so the same packet value is switched to the ratio's
    // scale and format. Bit 4 was seen in the previous refresh, so the choice rests on the current
    // word, not on the accumulated one.
    Refresh(false, 0x27, 0, 0);
    EXPECT_EQ(probe->CoeffD, 128);
    EXPECT_EQ(frame->OBDTensioneSondaAnteriore1->DataFormat(), QStringLiteral("#0.00"));
    Refresh(false, 0x07, 0, 0);
    EXPECT_FALSE(Shown(frame->OBDTensioneSondaAnteriore1));
    EXPECT_FALSE(frame->OBDTensioneSondaAnteriore1->ChildLabel()->isVisibleTo(frame.get()));
}

TEST_F(ObdStripFixture, BankColoursFollowAvailabilityAndClosedLoop)
{
    TSerialDataModule& dm = Strip();
    // A value of 1 here means two banks, which is why both status texts below carry a bank prefix.
    SetNumber(u"NumeroBancate", 1);
    const TZorSkin& skin = *dm.Skin;
    Refresh(false, 0x0F, 0x0F, 0, 1, 2, 1);  // bank 1 closed loop, bank 2 open loop
    EXPECT_EQ(TextColor(frame->OBDFuelTrimLong1), ToQColor(skin.BlackColor));
    EXPECT_EQ(TextColor(frame->LabelFuelSystemStatus1), ToQColor(skin.SecondColor));
    EXPECT_EQ(TextColor(frame->OBDFuelTrimLong2), ToQColor(skin.MainColor));
    EXPECT_EQ(TextColor(frame->LabelFuelSystemStatus2), ToQColor(skin.MainColor));
    EXPECT_EQ(frame->LabelFuelSystemStatus1->text(), QStringLiteral("Bank 1: Closed loop"));
    EXPECT_EQ(frame->LabelFuelSystemStatus2->text(), QStringLiteral("Bank 2: Open loop (cold)"));
    // Bank 2 without valid data: grey on the face colour.
    Refresh(false, 0x0F, 0x0E, 0, 1, 2, 1);
    // Bit 0 of the second word went from set (0x0F) to clear (0x0E). The accumulated word would
    // still hold it, so the grey follows the latest refresh.
    EXPECT_EQ(TextColor(frame->OBDFuelTrimLong2), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(frame->OBDFuelTrimLong2->palette().color(QPalette::Window), BtnFaceColor());
}

TEST_F(ObdStripFixture, ConnectionTextsAndPicturesByStatus)
{
    TSerialDataModule& dm = Strip();
    const TTranslator& t = *dm.Translator;
    // A leftover text, so that the check for an empty label after the loop proves it was cleared.
    frame->LabelFuelSystemStatus1->setText(QStringLiteral("x"));
    struct {
        int Status;
        QString Text;
        int Picture;
    } cases[] = {
        {3, t.GetString(386) + QStringLiteral("3: ") + t.GetString(389), lpObdConnected},
        {5, t.GetString(386) + QStringLiteral("5: ") + t.GetString(394), lpObdConnected},
        {0, t.GetString(385), lpObdSearching},
        {-1, t.GetString(384), lpObdOff},
    };
    for (const auto& c : cases) {
        // The status is a signed byte, which keeps -1 distinct from the positive connection
        // states.
        frame->ShowConnectionStatus(int8_t(c.Status));
        EXPECT_EQ(frame->ConnectionType->text(), c.Text);
        EXPECT_EQ(frame->OBDImage2->PictureNumber(), c.Picture);
        EXPECT_EQ(frame->OBDImage2->Tag, c.Status);
    }
    EXPECT_TRUE(frame->LabelFuelSystemStatus1->text().isEmpty());
    // OBD off in the ECU: the state panel is hidden.
    SetNumber(u"OBDDescriptor", 0x04);
    frame->ShowConnectionStatus(2);
    // Asked relative to the strip itself, so the result does not depend on whether the strip is
    // shown; no refresh has opened it in this test.
    EXPECT_FALSE(frame->OBDPanel->isVisibleTo(frame->PanelOBD));
}

TEST(FuelSystemStatus, TextsOfTheStatusValues)
{
    EXPECT_EQ(FuelSystemStatusText(0), QString());
    EXPECT_EQ(FuelSystemStatusText(2), QStringLiteral("Closed loop"));
    EXPECT_EQ(FuelSystemStatusText(18), QStringLiteral("Closed loop (fault)"));
    // A value with no text of its own is reported with its number, while 0 gives an empty text.
    EXPECT_EQ(FuelSystemStatusText(3), QStringLiteral("Unknown Fuel System Status (3)"));
}

TEST_F(ObdStripFixture, EmptyFuelSystemTextLeavesTheBankLabelOfTwoBanks)
{
    Strip();
    SetNumber(u"NumeroBancate", 1);
    Refresh(false, 0x0F, 0x0F, 0, 1, 2, 2);
    // Status 0 has an empty text, and the label then keeps what the refresh before wrote.
    Refresh(false, 0x0F, 0x0F, 0, 1, 0, 2);
    EXPECT_EQ(frame->LabelFuelSystemStatus1->text(), QStringLiteral("Bank 1: Closed loop"));
}

TEST_F(ObdStripFixture, DataMissingWarningFromTheTenthRefreshAndBlinkingSlowly)
{
    Strip(0xC4);  // OBD on, VAG mode: packet 9
    auto refresh = [&] {
        Refresh(true, 0x0F, 0, 0x02);  // emulated pressure never arrives
        // The test clock moves only here, one poll interval per refresh, so the blinking is timed
        // without real waiting.
        clock.Now += 25;
    };
    for (int i = 0; i < 9; ++i) {
        refresh();
        EXPECT_FALSE(Shown(frame->VagDataMissingPanel)) << i;
    }
    refresh();
    // Nine refreshes passed without the warning; this is the tenth.
    EXPECT_TRUE(Shown(frame->VagDataMissingPanel));
    // Two seconds at the 25 ms poll: no more than 3 flashes a second.
    int changes = 0;
    bool last = Shown(frame->ImageVagDataMissing);
    for (int i = 0; i < 80; ++i) {
        refresh();
        const bool now = Shown(frame->ImageVagDataMissing);
        changes += now != last;
        last = now;
    }
    EXPECT_GT(changes, 0);
    // Each flash is two changes, on and off: 2 seconds x 3 flashes x 2 changes = 12 at most. The
    // check above rules out a picture that never blinks.
    EXPECT_LE(changes, 2 * 2 * 3);
    // Both pressures seen: no warning.
    Refresh(true, 0x0F, 0, 0x06);
    EXPECT_FALSE(Shown(frame->VagDataMissingPanel));
}

TEST_F(ObdStripFixture, TemperatureIsGreyWhenItsBitIsClearNow)
{
    Strip();
    Refresh(false, 0x0F, 0, 0x0E);
    ASSERT_TRUE(Shown(frame->OBDTMotore));
    EXPECT_EQ(TextColor(frame->OBDTMotore), QColor(Qt::black));
    // Bit 3 is set in 0x0E and clear in 0x06. Having been seen once, it keeps the label shown, and
    // its absence now only turns the text grey.
    Refresh(false, 0x0F, 0, 0x06);
    EXPECT_TRUE(Shown(frame->OBDTMotore));
    EXPECT_EQ(TextColor(frame->OBDTMotore), QColor(0x80, 0x80, 0x80));
    // No connection: pressures and temperature hidden.
    Refresh(false, 0x0F, 0, 0x0E, 0);
    // The temperature's bit is set again in this refresh, so it is the connection status 0 alone
    // that hides the label.
    EXPECT_FALSE(Shown(frame->OBDTMotore));
}
