// Live values from the simulated ECU move on the panel, its OBD strip and
// the dashboard: the main window passes the poll's status codes on.
#include "LiveFixture.h"

#include "controls/CaptionLayer.h"
#include "controls/Gauge.h"
#include "controls/PanelImage.h"
#include "controls/ZorLabel.h"
#include "livedata/LiveImage.h"
#include "livedata/LiveIndicators.h"
#include "program/Translator.h"

#include <QLabel>
#include <QScreen>

TEST_F(LiveFixture, SimulatedEngineMovesPanelStripAndDashboard)
{
    TSerialDataModule& dm = ConnectedToPanel();
    QStringList rpmTexts;
    for (int i = 0; i < 200; ++i) {
        dm.TimerRefreshTimer();
        rpmTexts << frame->Giri->text();
    }
    rpmTexts.removeDuplicates();
    EXPECT_GT(rpmTexts.size(), 3) << "engine speed did not move";
    TZorPacketData* giri = dm.Packet(u"Giri");
    EXPECT_EQ(frame->Giri->text(), FloatToStr(giri->GetValue()));
    // The per-cylinder packet of the unit gives the injection times.
    ASSERT_EQ(frame->TInjBenz[0]->Value(), dm.FindVariable(u"Packet3_TinjBenz"));
    EXPECT_EQ(frame->TInjBenz[0]->text(),
              FormatFloat(QStringLiteral("#0.00"), dm.Packet(u"Packet3_TinjBenz")->GetValue()));
    EXPECT_EQ(frame->TempGas->text(), FormatFloat(QStringLiteral("##0 °C"), dm.Packet(u"TempGas")->GetValue()));
    // The OBD strip runs on packet 8 of the simulated car: connected, closed loop.
    EXPECT_TRUE(frame->PanelOBD->isVisibleTo(frame.get()));
    EXPECT_EQ(frame->OBDImage2->PictureNumber(), lpObdConnected);
    EXPECT_TRUE(frame->ConnectionType->text().startsWith(dm.Translator->GetString(386)));
    EXPECT_TRUE(frame->OBDFuelTrimLong1->isVisibleTo(frame->TrimPanel));
    EXPECT_EQ(frame->OBDFuelTrimLong1->text(),
              FormatFloat(QStringLiteral("##0.0 %"), dm.Packet(u"Packet8_FuelTrimBankLong1")->GetValue()));
    EXPECT_EQ(frame->LabelFuelSystemStatus1->text(), QStringLiteral("Closed loop"));

    // The dashboard as notify window while shown.
    dashboard->PrepareShow();
    dashboard->show();
    dm.NotifyWindow = dashboard.get();
    mainForm->Messages.clear();
    for (int i = 0; i < 40; ++i)
        dm.TimerRefreshTimer();
    EXPECT_TRUE(mainForm->Messages.empty());
    EXPECT_EQ(dashboard->ZORGaugeGiri->Value(), giri->GetIntValue());
    EXPECT_EQ(dashboard->LabelGiri->text(), FloatToStrF(giri->GetIntValue(), TFloatFormat::ffFixed, 4, 0));
    EXPECT_EQ(dashboard->ConnectionType->text(), frame->ConnectionType->text());
    EXPECT_EQ(dashboard->ZorLabelTInjGas[0]->Value(), dm.FindVariable(u"Packet3_TinjGas"));
    EXPECT_EQ(dashboard->ZorLabelTInjGas[0]->text(),
              FormatFloat(QStringLiteral("##0.00"), dm.Packet(u"Packet3_TinjGas")->GetValue()));
}

// The panel as the live repaints leave it on the screen is the panel painted
// afresh: the captions its parents paint in one pass stand where the labels
// would paint them.
TEST_F(LiveFixture, LiveRepaintsShowWhatAFreshPaintShows)
{
    TSerialDataModule& dm = ConnectedToPanel();
    dm.SetPolling(false);
    frame->ShowDataPanel(true);
    mainForm->show();
    QApplication::processEvents();
    int layered = 0;
    for (int i = 0; i < 80; ++i) {
        dm.TimerRefreshTimer();
        QApplication::processEvents();
    }
    for (TCaptionLayer* layer : frame->findChildren<TCaptionLayer*>())
        layered += layer->PaintedCount();
    EXPECT_GT(layered, 0);
    const QImage shown = mainForm->screen()->grabWindow(mainForm->winId()).toImage();
    const QImage painted = mainForm->grab().toImage();
    EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), painted.convertToFormat(QImage::Format_RGB32));
}
