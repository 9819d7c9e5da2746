// The live-data panel: fuel switch and level lights, key, injection-time
// views, gas pressure, the data strip, the fuel-switch request and undocking.
#include "LiveFixture.h"

#include "controls/PanelImage.h"
#include "controls/ZorLabel.h"
#include "livedata/ConnectPanel.h"
#include "livedata/LiveImage.h"
#include "livedata/LiveIndicators.h"
#include "livedata/LiveWidgets.h"
#include "livedata/RealTimeForm.h"
#include "program/Translator.h"
#include "program/ZorSkin.h"
#include "controls/ChildLabel.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
// One row feeds both windows: the first four fields are set in the data module and Lights is what
// must then show. Thresholds and Lights are read by index against the variable names and
// CommutatoreLed, so their order matters.
struct TLevelCase {
    int Benzina;
    // With an inverted sensor a falling reading means more gas, so the thresholds run downwards.
    // With {180, 120, 60, 20} a level of 10 lights all four, while 180 is still on reserve.
    bool Inverted;
    std::array<int, 4> Thresholds;  // Riserva, Livello14, Livello24, Livello34
    int Level;
    std::array<int, 4> Lights;
};
// A light comes on once the level has gone past its threshold, not when it meets it. At 60 the
// level is past 20 but just on the second threshold, so one light is on; at 100 it is past 20 and
// 60 but short of 120, which gives two.
const TLevelCase LevelCases[] = {
    // Benzina 0 (on gas): all off whatever the level.
    {0, false, {20, 60, 120, 180}, 10, {lpLightOff, lpLightOff, lpLightOff, lpLightOff}},
    // The reserve threshold itself reaches it (inclusive), both ways.
    {1, false, {20, 60, 120, 180}, 20, {lpLightReserve, lpLightOff, lpLightOff, lpLightOff}},
    {1, true, {180, 120, 60, 20}, 180, {lpLightReserve, lpLightOff, lpLightOff, lpLightOff}},
    {1, false, {20, 60, 120, 180}, 60, {lpLightOn, lpLightOff, lpLightOff, lpLightOff}},
    {1, false, {20, 60, 120, 180}, 100, {lpLightOn, lpLightOn, lpLightOff, lpLightOff}},
    {1, false, {20, 60, 120, 180}, 150, {lpLightOn, lpLightOn, lpLightOn, lpLightOff}},
    {1, false, {20, 60, 120, 180}, 200, {lpLightOn, lpLightOn, lpLightOn, lpLightOn}},
    {1, true, {180, 120, 60, 20}, 100, {lpLightOn, lpLightOn, lpLightOff, lpLightOff}},
    {1, true, {180, 120, 60, 20}, 10, {lpLightOn, lpLightOn, lpLightOn, lpLightOn}},
};
}

// Each row is written into the data module, then both windows are refreshed through their own
// entry points and compared with the same expected pictures, so a difference between panel and
// dashboard shows up as well.
TEST_F(LiveFixture, FuelSwitchAndLevelLightsFollowTheLevelOnPanelAndDashboard)
{
    Offline();
    for (const TLevelCase& c : LevelCases) {
        SetFlag(u"Benzina", c.Benzina);
        Set(u"Livello", c.Level);
        // The two sensor types differ in the top bit alone (0x80), which is what turns the
        // comparison with the thresholds round.
        SetNumber(u"TipoSensoreLivelloGas", c.Inverted ? 0x81 : 0x01);
        const char16_t* names[] = {u"Riserva", u"Livello14", u"Livello24", u"Livello34"};
        for (size_t i = 0; i < 4; ++i) {
            SetNumberUser(names[i], c.Thresholds[i]);
            // Reading the threshold back makes sure the setting really took the value; otherwise a
            // wrong light could come from a setting that was refused or changed on the way.
            ASSERT_EQ(module->Number(names[i])->GetIntValue(), c.Thresholds[i]);
        }
        frame->StatusChanged(dsFuel);
        dashboard->UpdateFuelSwitch(false);
        // The expected switch picture depends on the fuel flag alone, not on the level, so the
        // rows with different levels also show that the level leaves it as it is.
        const int sw = c.Benzina ? lpSwitchPetrol : lpSwitchGas;
        EXPECT_EQ(frame->CommutatoreImage->PictureNumber(), sw);
        EXPECT_EQ(dashboard->CommutatoreImage->PictureNumber(), sw);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(frame->CommutatoreLed[i]->PictureNumber(), c.Lights[i]) << "level " << c.Level << " light " << i;
            EXPECT_EQ(dashboard->CommutatoreLed[i]->PictureNumber(), c.Lights[i]);
        }
    }
    // The switch follows the fuel flag as it is decoded; the level code
    // changes only the lights.
    SetFlag(u"Benzina", false);
    // Neither view is refreshed by hand after the flag is set, so both pictures must have changed
    // through the decoding of the value itself.
    EXPECT_EQ(frame->CommutatoreImage->PictureNumber(), lpSwitchGas);
    EXPECT_EQ(dashboard->CommutatoreImage->PictureNumber(), lpSwitchGas);
    // The petrol picture is put up on purpose while the flag says gas. If the level code also
    // redrew the switch, it would go back to gas and the check below would fail.
    frame->CommutatoreImage->ShowPicture(lpSwitchPetrol);
    frame->StatusChanged(dsLevel);
    EXPECT_EQ(frame->CommutatoreImage->PictureNumber(), lpSwitchPetrol);
    EXPECT_EQ(frame->CommutatoreLed[0]->PictureNumber(), lpLightOff);
}

TEST_F(LiveFixture, KeyFollowsTheKeyBitAndIsShownForTheOwnFamiliesOnly)
{
    TSerialDataModule& dm = Offline();
    // The key-on picture is looked up in the skin, so the test does not depend on a fixed number;
    // the key-off picture is a constant.
    const int keyOn = dm.Skin->SkinPictureNumber(KeyOnSkinPicture);
    SetFlag(u"SottoChiaveHW", true);
    frame->StatusChanged(dsLivePacket);
    EXPECT_EQ(frame->Chiave->Tag, keyOn);
    EXPECT_EQ(frame->Chiave->PictureNumber(), keyOn);
    // SottoChiaveHW is still true here, so the key-off picture must come from the status code 0
    // and not from the key bit.
    frame->StatusChanged(0);
    EXPECT_EQ(frame->Chiave->PictureNumber(), lpKeyOff);
    SetFlag(u"SottoChiaveHW", false);
    frame->UpdateKeyImage(false);
    EXPECT_EQ(frame->Chiave->PictureNumber(), lpKeyOff);
    // isVisibleTo tells whether the key would show if PanelBenzina did, so the check looks at the
    // key's own hidden state and needs no window on the screen.
    EXPECT_TRUE(frame->Chiave->isVisibleTo(frame->PanelBenzina));
    // Changing the family code alone is not expected to hide the key; UpdateKeyImage is called
    // after it to work out the visibility anew.
    dm.FamilyCode = 0x3F;
    frame->UpdateKeyImage(false);
    EXPECT_FALSE(frame->Chiave->isVisibleTo(frame->PanelBenzina));
}

namespace {
// The first four fields are the input and the rest is the expected view. Gas and Petrol must have
// the same length, because the length of Gas decides how many columns of both rows are checked.
struct TViewCase {
    int Family;
    bool PerCylinder;
    int Cylinders;
    bool Extra;
    // True when the view with eight columns is expected. Gas and Petrol stay empty in such rows,
    // as the variable names there follow from the column number.
    bool EightColumns;
    std::vector<QString> Gas;     // bound variables of the shown gas columns
    std::vector<QString> Petrol;  // and of the petrol columns
};
}

// The cases run one after another on the same panel, so they also check that nothing of the view
// before is left over, for instance four columns returning after a row that showed two.
TEST_F(LiveFixture, InjectionTimeViewsFollowFamilyPacketCylindersAndExtraView)
{
    TSerialDataModule& dm = Offline();
    const TViewCase cases[] = {
        {0x40, false, 4, false, false, {"TinjGas", "TinjGas2", "TinjGas3", "TinjGas4"},
         {"TinjBenz", "TinjBenz2", "TinjBenz3", "TinjBenz4"}},
        {0x40, false, 3, false, false, {"TinjGas", "TinjGas2", "TinjGas3"}, {"TinjBenz", "TinjBenz2", "TinjBenz3"}},
        {0x40, false, 4, true, false, {"TinjGas", "TempoExtraInjGas"}, {"TinjBenz", "TempoExtraInjBenz"}},
        {0x5C, true, 4, true, false,
         {"Packet3_TinjGas", "Packet3_TempoExtraInjGas", "Packet3_TinjGas3", "Packet3_TempoExtraInjGas3"},
         {"Packet3_TinjBenz", "Packet3_TempoExtraInjBenz", "Packet3_TinjBenz3", "Packet3_TempoExtraInjBenz3"}},
        {0x5C, true, 4, false, false,
         {"Packet3_TinjGas", "Packet3_TinjGas2", "Packet3_TinjGas3", "Packet3_TinjGas4"},
         {"Packet3_TinjBenz", "Packet3_TinjBenz2", "Packet3_TinjBenz3", "Packet3_TinjBenz4"}},
        {0x40, true, 6, false, false,
         {"Packet3_TinjGas", "Packet3_TinjGas2", "Packet3_TinjGas3", "Packet3_TinjGas4"},
         {"Packet3_TinjBenz", "Packet3_TinjBenz2", "Packet3_TinjBenz3", "Packet3_TinjBenz4"}},
        {0x5C, true, 6, false, true, {}, {}},
        {0x5C, true, 8, false, true, {}, {}},
    };
    // Six cylinders alone do not bring the eight columns: family 0x40 with the per-cylinder packet
    // stays on four columns bound to Packet3 variables, while 0x5C with the same packet and count
    // changes over.
    for (const TViewCase& c : cases) {
        dm.FamilyCode = c.Family;
        dm.SupportsPerCylinderPacket = c.PerCylinder;
        SetNumber(u"NumeroCilindri", c.Cylinders);
        // Both calls come before the checks: the first chooses the extra view, the second applies
        // the family. The data module's family, packet support and cylinder count must already be
        // set by then.
        frame->ShowInjectionTimes(c.Extra);
        frame->SetEcuFamily(c.Family);
        EXPECT_EQ(frame->ExtraInjectionView, c.Extra);
        const QWidget* strip = frame->PanelRealTime;
        // The two panels exclude each other: exactly one of them may be visible in the strip.
        EXPECT_EQ(frame->PanelTempi8Cil->isVisibleTo(strip), c.EightColumns);
        EXPECT_EQ(frame->PanelTempi->isVisibleTo(strip), !c.EightColumns);
        if (c.EightColumns) {
            for (int i = 0; i < 8; ++i) {
                // With 6 cylinders columns 0 to 5 show and 6 and 7 are hidden.
                const bool shown = i < c.Cylinders;
                EXPECT_EQ(frame->TInjGas8Cil[size_t(i)]->isVisibleTo(frame->PanelTempi8Cil), shown) << i;
                EXPECT_EQ(frame->TInjBenz8Cil[size_t(i)]->isVisibleTo(frame->PanelTempi8Cil), shown) << i;
                // The binding is checked for hidden columns too. The first variable has no number
                // and the others count from 2, so column 5 is bound to Packet3_TinjGas6.
                EXPECT_EQ(frame->TInjGas8Cil[size_t(i)]->Value()->Name,
                          i ? QStringLiteral("Packet3_TinjGas%1").arg(i + 1) : QStringLiteral("Packet3_TinjGas"));
            }
            // The part below would take the empty lists as a demand that all four columns be
            // hidden, which does not apply to this view.
            continue;
        }
        for (size_t i = 0; i < 4; ++i) {
            const bool shown = i < c.Gas.size();
            EXPECT_EQ(frame->TInjGas[i]->isVisibleTo(frame->PanelTempi), shown) << c.Cylinders << " col " << i;
            EXPECT_EQ(frame->TInjBenz[i]->isVisibleTo(frame->PanelTempi), shown) << c.Cylinders << " col " << i;
            if (shown) {
                EXPECT_EQ(frame->TInjGas[i]->Value()->Name, c.Gas[i]);
                EXPECT_EQ(frame->TInjBenz[i]->Value()->Name, c.Petrol[i]);
            }
        }
    }
}

// 65535 has to arrive as raw packet bytes, since it is the undecoded count that stands for no
// injection. An ordinary value afterwards must replace the dashes, with two decimals and a decimal
// comma.
TEST_F(LiveFixture, GasTimeOfNoInjectionShowsDashes)
{
    Offline();
    P(u"TinjGas")->SetUserValueLocal(0);
    P(u"TinjGas")->SetFromBuffer(PacketBytes(*P(u"TinjGas"), 65535));
    EXPECT_EQ(frame->TInjGas[0]->text(), QStringLiteral("----"));
    Set(u"TinjGas", 3.5);
    EXPECT_EQ(frame->TInjGas[0]->text(), QStringLiteral("3,50"));
}

TEST_F(LiveFixture, GasPressureIsTheSumOfBothPressuresInTheLocaleOfTheUser)
{
    Offline();
    Set(u"PressDiff", 0.25);
    Set(u"PressColl", 1.0);
    // The sum is read after the live-packet status: 0.25 + 1.0 = 1.25, written with a comma.
    frame->StatusChanged(dsLivePacket);
    EXPECT_EQ(frame->ValuePgas->text(), QStringLiteral("1,25"));
}

TEST_F(LiveFixture, InjectorErrorIconFollowsTheFourDiagnosisValues)
{
    Offline();
    frame->UpdateGasErrorIcon();
    EXPECT_FALSE(frame->GasErrors->isVisibleTo(frame->PanelBenzina));
    // One raised value out of the four is enough to show the icon.
    SetFlag(u"DiagnosiOffset29", true);
    frame->UpdateGasErrorIcon();
    EXPECT_TRUE(frame->GasErrors->isVisibleTo(frame->PanelBenzina));
}

TEST_F(LiveFixture, DataStripHidesOnlyAfterItWasShown)
{
    Offline();
    // Hiding a strip that was not shown through ShowDataPanel before has no effect, so the first
    // call leaves it visible and the same call after a true one hides it.
    frame->ShowDataPanel(false);
    EXPECT_TRUE(frame->PanelRealTime->isVisibleTo(frame.get()));
    frame->ShowDataPanel(true);
    frame->ShowDataPanel(false);
    EXPECT_FALSE(frame->PanelRealTime->isVisibleTo(frame.get()));
    EXPECT_FALSE(frame->UndockButton->isVisibleTo(frame->PanelRealTime));
}

// The data strip hidden while the panel took its width (the menu window's
// mode at start): shown again, its undock button sits in its top right corner.
TEST_F(LiveFixture, TheUndockButtonFollowsTheDataStripsRightEdge)
{
    Offline();
    frame->ShowDataPanel(true);
    frame->ShowDataPanel(false);
    // The window gets its size while the strip is hidden, so the button's place cannot simply be
    // left from an earlier layout. The events handled after the strip returns let its new width
    // reach the button.
    mainForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainForm.get()));
    frame->ShowDataPanel(true);
    QApplication::processEvents();
    // QRect::right() is the last column inside the rectangle, so width - 5 leaves 4 free pixels,
    // the same as above the button.
    EXPECT_EQ(frame->UndockButton->geometry().right(), frame->PanelRealTime->width() - 5);
    EXPECT_EQ(frame->UndockButton->y(), 4);
}

// The connection panel paints its text, then the signal bar: of the pixels
// of its background, those on the odd columns from 3 up to the bar's length
// (never past width - 11) and on the rows from 3 to height - 4 take the bar
// colour; text and border stay.
TEST_F(LiveFixture, TheConnectionPanelStripesItsBackgroundUpToTheBar)
{
    Offline();
    TConnectPanel* panel = frame->PanelConnect;
    panel->setText(QStringLiteral("(FW:Type B; HW:TernB)"));
    panel->resize(267, 23);
    const QColor red(0xE1, 0x1F, 0x26);
    // The picture without a bar is taken first and serves as the reference for text, border and
    // background in every later comparison.
    const QImage plain = panel->PanelImage();
    const QRgb background = panel->palette().color(panel->backgroundRole()).rgb();
    // At a width of 267 the bar ends before column 257: length 138 paints odd columns up to 137,
    // 400 is cut off at 255, and 0 after that must take the stripes away again.
    for (int length : {138, 400, 0}) {
        panel->SetSignalBar(length, Qt::white, red);
        const QImage barred = panel->PanelImage();
        ASSERT_EQ(barred.size(), plain.size());
        int kept = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) {
                const bool inBar = x >= 3 && x % 2 == 1 && x < std::min(length, plain.width() - 10) && y >= 3
                    && y < plain.height() - 3;
                // Only pixels of exactly the background colour are striped, so blended pixels at
                // the edges of the letters count as text and stay.
                const bool stripe = inBar && plain.pixel(x, y) == background;
                EXPECT_EQ(barred.pixel(x, y), stripe ? red.rgb() : plain.pixel(x, y)) << length << ": " << x << ", " << y;
                // Counts the pixels inside the bar that are not background. Without any, the test
                // would not have shown that text survives; with length 0 no pixel is in the bar
                // and the count must stay 0.
                kept += inBar && !stripe;
            }
        // The text crosses the bar and stays.
        EXPECT_EQ(kept > 0, length > 0) << length;
        // The panel's paint draws this picture.
        EXPECT_EQ(panel->grab().toImage().convertToFormat(QImage::Format_RGB32), barred) << length;
    }
}

TEST_F(LiveFixture, FuelSwitchClickAsksTheActiveFormAndNobodyWithoutOne)
{
    Offline();
    // Messages from the setup are dropped so that just those of the click are counted.
    form.Messages.clear();
    frame->CommutatoreImageClick();
    ASSERT_EQ(form.Of(WM_DATAMODULE_ACTION).size(), 1u);
    EXPECT_EQ(form.Of(WM_DATAMODULE_ACTION)[0].L, 1);
    EXPECT_EQ(form.Of(WM_DATAMODULE_ACTION)[0].W, 0u);
    // The form is only reported as gone and still exists, so its message list can be read to see
    // that the click sent nothing.
    NoteWindowDestroyed(&form);
    form.Messages.clear();
    frame->CommutatoreImageClick();
    EXPECT_TRUE(form.Messages.empty());
}

TEST_F(LiveFixture, UndockedPanelLivesInAToolWindowAndGoesBackWhenItCloses)
{
    Offline();
    mainForm->show();
    const int hostHeight = host->height();
    frame->UndockButtonClick();
    ASSERT_NE(RealTimeUndockedForm, nullptr);
    // A pointer of its own is kept because the global one becomes null when the window closes.
    TRealTimeUndockedForm* tool = RealTimeUndockedForm;
    EXPECT_EQ(frame->parentWidget(), tool);
    EXPECT_TRUE(frame->Undocked);
    EXPECT_TRUE(tool->windowFlags() & Qt::Tool);
    EXPECT_EQ(tool->windowTitle(), QStringLiteral("Real time data"));
    EXPECT_FALSE(host->isVisible());
    EXPECT_FALSE(frame->UndockButton->isVisibleTo(frame->PanelRealTime));
    // A second undock while undocked changes nothing.
    frame->UndockButtonClick();
    // The fuel switch clicked in the tool window reaches the main window.
    NoteWindowActivated(tool);
    frame->CommutatoreImageClick();
    EXPECT_EQ(mainForm->Count(WM_DATAMODULE_ACTION, 1), 1);

    ASSERT_TRUE(tool->close());
    // The closing is judged after pending events have run; then the panel must be back in its
    // host, which is visible at its former height.
    QApplication::processEvents();
    EXPECT_EQ(RealTimeUndockedForm, nullptr);
    EXPECT_EQ(frame->parentWidget(), host.get());
    EXPECT_FALSE(frame->Undocked);
    EXPECT_TRUE(host->isVisible());
    EXPECT_EQ(host->height(), hostHeight);
    EXPECT_TRUE(frame->UndockButton->isVisibleTo(frame->PanelRealTime));
    frame->UndockButtonClick();
    ASSERT_NE(RealTimeUndockedForm, nullptr);
    // Freed while undocked: the tool window goes with the panel.
    frame.reset();
    // No events are handled between freeing the panel and this check, so the tool window must be
    // gone by the time the panel's destruction ends.
    EXPECT_EQ(RealTimeUndockedForm, nullptr);
}

TEST_F(LiveFixture, TextsOfThePanelComeFromTheTranslator)
{
    TSerialDataModule& dm = Offline();
    const TTranslator& t = *dm.Translator;
    EXPECT_EQ(frame->Giri->ChildLabel()->text(), t.GetString(43));
    EXPECT_EQ(frame->TInjBenz[0]->ChildLabel()->text(), t.GetString(44));
    EXPECT_EQ(frame->TInjGas[1]->ChildLabel(), nullptr);  // columns 2 to 4 have no caption of their own
    EXPECT_EQ(frame->LabelPgas->text(), t.GetString(697));
    EXPECT_EQ(frame->OBDTMotore->ChildLabel()->text(), QStringLiteral("T.Motore"));
    EXPECT_FALSE(frame->CommutatoreImage->toolTip().isEmpty());
    // The tool tip must not show the ampersand that marks a shortcut letter in menu and button
    // texts.
    EXPECT_FALSE(frame->CommutatoreImage->toolTip().contains(QLatin1Char('&')));
    EXPECT_FALSE(frame->Batteria->isVisibleTo(frame->PanelTemp));
    // The label beside the temperatures shows the effective petrol time, in ms.
    EXPECT_EQ(frame->TempBenz->DataFormat(), QStringLiteral("#0.00 ms"));
    for (int language : {0, 1}) {
        dm.Translator->SetLanguage(language);
        // A change of language reaches the captions through ApplyTexts, so it is called after each
        // SetLanguage.
        frame->ApplyTexts();
        const QString caption = frame->TempBenz->ChildLabel()->text().toLower();
        EXPECT_TRUE(caption.contains(language == 0 ? u"time" : u"tempo")) << caption.toStdString();
        // Beside the temperatures, "temp." would be read as a temperature although the value is a
        // time.
        EXPECT_FALSE(caption.contains(u"temp.")) << caption.toStdString();
        // The petrol pressure has a caption of its own, not the variable's name.
        EXPECT_EQ(frame->PressioneBenzina->ChildLabel()->text(),
                  language == 0 ? QStringLiteral("Petrol pressure") : QStringLiteral("Pressione benzina"));
    }
}

// A new tool window goes to the stored place, else to the cursor, and then
// just onto the available area of the screen under it (or the nearest one).
TEST(UndockedPlace, CornerAtTheCursorOrStoredPlaceMovedJustOntoTheScreen)
{
    const TScreenArea wide{QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 768)};
    // A task bar 40 pixels high along the bottom.
    const TScreenArea tall{QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 984)};
    const TScreenArea small{QRect(0, 0, 800, 600), QRect(0, 0, 800, 600)};
    const TScreenArea second{QRect(1366, 0, 1280, 1024), QRect(1366, 0, 1280, 1024)};
    const QSize withObd(1016, 200);
    const QSize withoutObd(1016, 125);
    struct TCase {
        const char* What;
        std::vector<TScreenArea> Screens;
        QPoint Cursor;
        // An empty point, which is (0, 0), stands for no stored place, and the cursor decides.
        QPoint Stored;
        QSize Frame;
        QPoint Expected;
    };
    // A place that sticks out is moved back by as much as needed: 1366 - 1016 = 350 and 768 - 200
    // = 568. Above the task bar the available height counts, 984 - 125 = 859, and on the second
    // screen its offset is added, 1366 + 1280 - 1016 = 1630. Where the window is wider than the
    // screen, the left edge wins.
    const TCase cases[] = {
        {"button at the right edge, 1366 x 768", {wide}, {1179, 570}, {}, withObd, {350, 568}},
        {"button at the right edge, 1280 x 1024", {tall}, {1136, 698}, {}, withObd, {264, 698}},
        {"above the task bar", {tall}, {1136, 900}, {}, withoutObd, {264, 859}},
        {"room at the cursor: the corner stays", {wide}, {100, 200}, {}, withObd, {100, 200}},
        {"a stored place that fits wins over the cursor", {wide}, {1179, 570}, {150, 300}, withObd, {150, 300}},
        {"stored on a larger screen, partly off this one", {wide}, {10, 10}, {800, 500}, withObd, {350, 500}},
        {"stored on a larger screen, wholly off this one", {wide}, {10, 10}, {1700, 900}, withObd, {350, 568}},
        {"stored left of and above the screen", {wide}, {10, 10}, {-300, -50}, withObd, {0, 0}},
        {"on the second screen under the cursor", {wide, second}, {2500, 1000}, {}, withObd, {1630, 824}},
        {"stored on a second screen that is gone", {wide}, {10, 10}, {2000, 300}, withObd, {350, 300}},
        {"a screen narrower than the window: the left edge shows", {small}, {500, 500}, {}, withObd, {0, 400}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TFrameRealTime::UndockedPlace(c.Cursor, c.Stored, c.Frame, c.Screens), c.Expected) << c.What;
}

// The fuel switch and level lights of both windows follow the unit, whichever
// window takes the data module's messages and asked for the switch, and clear
// with the other readings when the link goes.
TEST_F(LiveFixture, EveryViewOfTheFuelSwitchFollowsTheUnit)
{
    TSerialDataModule& dm = ConnectedToPanel();
    const auto tick = [&] { dm.TimerRefreshTimer(); };
    // What the unit reports, on both windows.
    const auto showTheUnit = [&](const char* when) {
        SCOPED_TRACE(when);
        // The expected pictures are worked out afresh from the data module at each step, and both
        // windows are held against the same result.
        const TFuelSwitchPictures unit = FuelSwitchPictures(dm);
        for (TLiveImage* shown : {frame->CommutatoreImage, dashboard->CommutatoreImage})
            EXPECT_EQ(shown->PictureNumber(), unit.Switch) << shown->window()->metaObject()->className();
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(frame->CommutatoreLed[i]->PictureNumber(), unit.Lights[i]) << "light " << i;
            EXPECT_EQ(dashboard->CommutatoreLed[i]->PictureNumber(), unit.Lights[i]) << "light " << i;
        }
    };
    tick();
    const int first = P(u"Benzina")->GetIntValue();
    showTheUnit("connected");

    // The dashboard shows and takes the messages; the switch asked there.
    dashboard->show();
    // From here the data module's messages go to the dashboard, so the panel must follow the unit
    // without them.
    dm.NotifyWindow = dashboard.get();
    ASSERT_TRUE(dm.SwitchFuelFromPc());
    tick();
    // Makes sure the fuel really changed; otherwise views that stood still would pass the
    // comparison below.
    ASSERT_NE(P(u"Benzina")->GetIntValue(), first);
    showTheUnit("switched while the dashboard takes the messages");
    dashboard->hide();
    dm.NotifyWindow = mainForm.get();
    tick();
    showTheUnit("the dashboard closed");
    ASSERT_TRUE(dm.SwitchFuelFromPc());
    tick();
    ASSERT_EQ(P(u"Benzina")->GetIntValue(), first);
    showTheUnit("switched back from the main window");

    // The link goes: cleared, as before the first reading.
    dm.Disconnect(true);
    for (TFuelSwitchImages shown : {TFuelSwitchImages{frame->CommutatoreImage, frame->CommutatoreLed, nullptr},
                                    TFuelSwitchImages{dashboard->CommutatoreImage, dashboard->CommutatoreLed, nullptr}}) {
        // After the link is gone the expected pictures are written out as constants instead of
        // being derived from the data module, so stale values in it cannot make the check pass.
        EXPECT_EQ(shown.Switch->PictureNumber(), lpSwitchGas);
        for (TLiveImage* light : shown.Lights)
            EXPECT_EQ(light->PictureNumber(), lpLightOff);
    }
    // Connected again: the unit's fuel at the first reading.
    ASSERT_EQ(ConnectAsCommand(dm), crConnected);
    // Polling is switched on before the tick that is to bring the first reading of the new
    // connection.
    dm.SetPolling(true);
    tick();
    showTheUnit("connected again");
}
