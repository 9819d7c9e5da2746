// The checks page: the connection check, the injector test, the operating
// times and the injection order against the simulated ECU, and what the
// page drives stopped and restored when the page, the set or the link goes.
#include "DiagnosisFixture.h"

#include "controls/ButtonImage.h"
#include "controls/PageControl.h"
#include "controls/ZorRadioGroup.h"
#include "ecu/ZorVector.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include "support/WaitFor.h"

namespace {

using Bytes = std::vector<std::pair<int, int>>;

class DiagnosisChecks : public DiagnosisFixture {
protected:
    void EnterChecks(TFrameDiagnA& f) { f.PageControlDiagnosi->setCurrentWidget(f.TabSheetCheck); }

    // The checks page of a connected four-cylinder unit.
    TFrameDiagnA& CheckingFourCylinders()
    {
        TFrameDiagnA& f = Frame();
        ConnectUnit();
        SetCylinders(4);
        EnterChecks(f);
        return f;
    }

    // The checks page of a connected unit of family 0x5C, sub-family 1,
    // with six cylinders.
    TFrameDiagnA& CheckingSixCylinders()
    {
        TFrameDiagnA& f = Frame();
        ConnectUnit();
        dm().FamilyCode = 0x5C;
        dm().SubFamily = 1;
        SetCylinders(6);
        EnterChecks(f);
        return f;
    }

    void SetOrderAnswer(std::vector<uint8_t> bytes)
    {
        ASSERT_EQ(Sim(SimSetInjectorOrder, intptr_t(bytes.size()), 0, bytes.data()), 0);
    }


    // Shown once its page is: the page set need not be on screen.
    static bool Shown(const QWidget* w) { return !w->isHidden(); }

    static std::vector<bool> Ticks(const TFrameDiagnA& f)
    {
        std::vector<bool> out;
        for (TZorCheckBox* box : f.ZorCheckBoxInj)
            out.push_back(box->isChecked());
        return out;
    }

    // Drops the link as a broken cable does: the next call finds it gone.
    void DropLink()
    {
        ASSERT_EQ(Sim(SimDropLink, 0), 0);
        dm().Number(u"NumeroCilindri")->Refresh();
        ASSERT_FALSE(dm().IsConnected());
    }
};

} // namespace

TEST_F(DiagnosisChecks, ConnectionCheckStartsAndStopsWithTheChosenOutput)
{
    TFrameDiagnA& f = Frame();
    ConnectUnit();
    EnterChecks(f);
    const struct {
        int item, byte;
    } cases[] = {{0, 9}, {1, 5}, {2, 3}, {-1, 1}};  // no item chosen: kind 0
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        ClearLog();
        f.RadioGroupDiagnosiConnessioni->SetItemIndex(c.item);
        EXPECT_EQ(f.RadioGroupDiagnosiConnessioni->ItemIndex(), c.item);
        f.ButtonImagePlay->click();
        EXPECT_TRUE(Shown(f.ButtonImageStop));
        EXPECT_FALSE(Shown(f.ButtonImagePlay));
        EXPECT_TRUE(f.ButtonImageStop->Selected());
        // Another item while the check runs sends nothing.
        f.RadioGroupDiagnosiConnessioni->SetItemIndex((c.item + 1) % 3);
        f.ButtonImageStop->click();
        EXPECT_EQ(OutputBytes(), (Bytes{{c.byte, -1}, {0, -1}}));
        EXPECT_TRUE(Shown(f.ButtonImagePlay));
        EXPECT_FALSE(f.ButtonImagePlay->Selected());
    }
    // A refused start changes nothing.
    Fail(SimOpSendCommand, SimStatusFault);
    f.ButtonImagePlay->click();
    EXPECT_TRUE(Shown(f.ButtonImagePlay));
    EXPECT_FALSE(Shown(f.ButtonImageStop));
}

TEST_F(DiagnosisChecks, TheCheckedOutputStaysChosenWhileTheCheckRuns)
{
    TFrameDiagnA& f = Frame();
    ConnectUnit();
    EnterChecks(f);
    f.resize(900, 560);
    f.show();
    TZorRadioGroup* outputs = f.RadioGroupDiagnosiConnessioni;
    const auto clickItem = [outputs](int i) {
        const QRadioButton* b = outputs->Button(i);
        QTest::mouseClick(outputs, Qt::LeftButton, {}, QPoint(b->x() + 40, b->y() + b->height() / 2));
    };
    f.ButtonImagePlay->click();  // the changeover switch
    ClearLog();
    clickItem(1);
    EXPECT_EQ(outputs->ItemIndex(), 0);
    EXPECT_TRUE(OutputCommands().empty());
    // A stop the unit refuses leaves the check, and its output, as they were.
    Fail(SimOpSendCommand, SimStatusFault);
    f.ButtonImageStop->click();
    clickItem(2);
    EXPECT_EQ(outputs->ItemIndex(), 0);
    f.ButtonImageStop->click();
    EXPECT_EQ(OutputBytes().back(), (std::pair{0, -1}));
    clickItem(1);
    EXPECT_EQ(outputs->ItemIndex(), 1);
    f.ButtonImagePlay->click();
    EXPECT_EQ(OutputBytes().back(), (std::pair{5, -1}));
}

// By keyboard the stop button takes the play button's place and back: the
// focus stays on the one shown, so Space starts and stops the check again
// and again and never reaches an injector box.
TEST_F(DiagnosisChecks, SpaceStartsAndStopsTheCheckAgainAndAgain)
{
    TFrameDiagnA& f = CheckingSixCylinders();
    f.resize(900, 560);
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.ButtonImagePlay->setFocus(Qt::TabFocusReason);
    ClearLog();
    for (int press = 0; press < 4; ++press) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_EQ(focus, press % 2 ? f.ButtonImageStop : f.ButtonImagePlay) << press;
        QTest::keyClick(focus, Qt::Key_Space);
    }
    EXPECT_EQ(QApplication::focusWidget(), f.ButtonImagePlay);
    EXPECT_EQ(OutputBytes(), (Bytes{{9, -1}, {0, -1}, {9, -1}, {0, -1}}));
    EXPECT_EQ(Ticks(f), std::vector<bool>({true, true, true, true, true, true, false, false}));
}

TEST_F(DiagnosisChecks, NothingIsSentWithoutALink)
{
    TFrameDiagnA& f = Frame();
    EnterChecks(f);
    f.ButtonImagePlay->click();
    EXPECT_TRUE(Shown(f.ButtonImagePlay));
    f.ZorCheckBoxInj[1]->click();
    EXPECT_FALSE(f.ZorCheckBoxInj[1]->isChecked());
    EXPECT_TRUE(f.InjectorTestChanged);
    f.ButtonOrdineInj->click();
    EXPECT_TRUE(prompt.Boxes.empty());
    EXPECT_TRUE(Log(SimOpSendCommand).empty());
}

TEST_F(DiagnosisChecks, InjectorTestSendsTheTickedInjectors)
{
    TFrameDiagnA& f = CheckingFourCylinders();
    EXPECT_TRUE(OutputCommands().empty());  // the boxes already matched four cylinders
    f.ZorCheckBoxInj[1]->click();
    EXPECT_TRUE(f.InjectorTestChanged);
    // With four cylinders I6 cannot be ticked; family 0x40 sends only I1 to I4.
    f.ZorCheckBoxInj[5]->click();
    EXPECT_FALSE(f.ZorCheckBoxInj[5]->isChecked());
    f.ZorCheckBoxInj[4]->click();
    EXPECT_EQ(OutputBytes(), (Bytes{{128, 0x0D}, {128, 0x0D}, {128, 0x0D}}));
}

TEST_F(DiagnosisChecks, EnteringThePageTicksTheBoxesOfTheCylinders)
{
    TFrameDiagnA& f = CheckingSixCylinders();
    EXPECT_EQ(Ticks(f), std::vector<bool>({true, true, true, true, true, true, false, false}));
    // I5 and I6 became ticked, each sending the boxes' mask.
    EXPECT_EQ(OutputBytes(), (Bytes{{128, 0x1F}, {128, 0x3F}}));
    f.ZorCheckBoxInj[6]->click();
    EXPECT_FALSE(f.ZorCheckBoxInj[6]->isChecked());
}

TEST_F(DiagnosisChecks, OperatingTimesFromTheUnit)
{
    TFrameDiagnA& f = Frame();
    ConnectUnit();
    Preset(113, 0, 6);
    Preset(128, 0, 300);
    Preset(114, 0, 3);
    Preset(129, 0, 59);
    f.ButtonTimeRefreshClick();
    EXPECT_EQ(f.LabelTempoGas->text(), QLatin1String("2:05"));
    EXPECT_EQ(f.LabelTempoBenzina->text(), QLatin1String("1:00"));
    // Counters that cannot be read keep their last values.
    Fail(SimOpAll, SimStatusFault, 1, 0);
    f.ButtonTimeRefreshClick();
    EXPECT_EQ(f.LabelTempoGas->text(), QLatin1String("2:05"));
}

// No command resets the operating times: the button that would is greyed,
// connected or not, so that a click cannot seem to do it.
TEST_F(DiagnosisChecks, ResetTimesIsGreyedForItHasNoCommand)
{
    TFrameDiagnA& f = Frame();
    EXPECT_FALSE(f.ButtonAzzeraTempi->isEnabled());
    ConnectUnit();
    EnterChecks(f);
    f.ButtonTimeRefreshClick();
    EXPECT_FALSE(f.ButtonAzzeraTempi->isEnabled());
    EXPECT_FALSE(f.ButtonAzzeraTempi->isHidden());
}

TEST_F(DiagnosisChecks, InjectionOrderShowsEachInjectorsColour)
{
    TFrameDiagnA& f = Frame();
    ConnectUnit();
    SetGasSequence({0, 17, 34, 51});
    SetOrderAnswer({3, 1, 4, 2});
    f.ButtonOrdineInj->click();
    const char* captions[] = {"3 Green", "1 Blue", "4 Yellow", "2 Red"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f.OrderLabels[size_t(i)]->text(), QLatin1String(captions[i]));
        EXPECT_TRUE(Shown(f.OrderLabels[size_t(i)]));
        EXPECT_TRUE(Shown(f.OrderImages[size_t(i)]));
        EXPECT_EQ(f.OrderImages[size_t(i)]->pixmap().toImage(), f.GrayBall->pixmap().toImage());
        // Centred over its image.
        const QRect label = f.OrderLabels[size_t(i)]->geometry();
        const QRect image = f.OrderImages[size_t(i)]->geometry();
        EXPECT_LE(std::abs(label.center().x() - image.center().x()), 1);
    }
    EXPECT_FALSE(Shown(f.OrderLabels[4]));
    EXPECT_EQ(OutputBytes(), (Bytes{{133, -1}}));

    // Codes above 3 take the red ball; above 7 the name of code 0.
    SetGasSequence({0x15, 0x0C, 0, 0});
    SetOrderAnswer({1, 2});
    f.ButtonOrdineInj->click();
    EXPECT_EQ(f.OrderLabels[0]->text(), QLatin1String("1 Red"));
    EXPECT_EQ(f.OrderLabels[1]->text(), QLatin1String("2 Blue"));
    for (int i : {0, 1})
        EXPECT_EQ(f.OrderImages[size_t(i)]->pixmap().toImage(), f.RedBall->pixmap().toImage());
    // Positions beyond the answer keep what they showed; entering the page hides them.
    EXPECT_EQ(f.OrderLabels[2]->text(), QLatin1String("4 Yellow"));
    EnterChecks(f);
    for (QLabel* label : f.OrderLabels)
        EXPECT_FALSE(Shown(label));
}

TEST_F(DiagnosisChecks, InjectorOutsideTheGasSequenceIsUnknown)
{
    TFrameDiagnA& f = Frame();
    ConnectUnit();
    SetGasSequence({0x05, 17, 34, 51});
    SetOrderAnswer({1, 5, 0xFF, 0x80, 0, 2});
    f.ButtonOrdineInj->click();
    EXPECT_EQ(f.OrderLabels[0]->text(), QLatin1String("1 Red"));
    EXPECT_EQ(f.OrderLabels[1]->text(), QLatin1String("5 ?"));
    EXPECT_EQ(f.OrderLabels[2]->text(), QLatin1String("-1 ?"));
    EXPECT_EQ(f.OrderLabels[3]->text(), QLatin1String("-128 ?"));
    for (int i : {1, 2, 3}) {
        EXPECT_TRUE(Shown(f.OrderLabels[size_t(i)]));
        EXPECT_FALSE(Shown(f.OrderImages[size_t(i)]));
    }
    EXPECT_FALSE(Shown(f.OrderLabels[4]));  // byte 0: no injector
    EXPECT_EQ(f.OrderLabels[5]->text(), QLatin1String("2 Red"));
    EXPECT_TRUE(prompt.Boxes.empty());
}

TEST_F(DiagnosisChecks, NoInjectionOrderGivesTheMessage)
{
    TFrameDiagnA& f = Frame();
    ConnectUnit();
    SetOrderAnswer({0, 0, 0, 0, 0, 0, 0, 0});
    f.ButtonOrdineInj->click();
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_EQ(prompt.Boxes[0].Text, Text(876));
    EXPECT_EQ(prompt.Boxes[0].Flags, MB_OK | MB_ICONINFORMATION);
    for (QLabel* label : f.OrderLabels)
        EXPECT_FALSE(Shown(label));
    // A refused command shows nothing at all.
    Fail(SimOpSendCommand, SimStatusFault);
    f.ButtonOrdineInj->click();
    EXPECT_EQ(prompt.Boxes.size(), 1u);
}

TEST_F(DiagnosisChecks, LeavingThePageStopsTheCheckAndRestoresTheInjectors)
{
    TFrameDiagnA& f = CheckingFourCylinders();
    f.ButtonImagePlay->click();
    f.ZorCheckBoxInj[2]->click();
    ClearLog();
    f.PageControlDiagnosi->setCurrentWidget(f.TabSheetDiagnosi);
    EXPECT_EQ(OutputBytes(), (Bytes{{0, -1}, {128, 255}}));
    EXPECT_TRUE(Shown(f.ButtonImagePlay));
    EXPECT_EQ(Ticks(f), std::vector<bool>({true, true, true, true, false, false, false, false}));
    EXPECT_FALSE(f.InjectorTestChanged);
    // Nothing left to stop: the set being left sends nothing more.
    ClearLog();
    f.StopActivity();
    EXPECT_TRUE(OutputCommands().empty());
}

TEST_F(DiagnosisChecks, ClosingTheSetStopsWhatRuns)
{
    TFrameDiagnA& f = CheckingFourCylinders();
    f.ZorCheckBoxInj[0]->click();
    f.ButtonImagePlay->click();
    ClearLog();
    f.StopActivity();  // the main window leaves the set or closes
    EXPECT_EQ(OutputBytes(), (Bytes{{0, -1}, {128, 255}}));
    EXPECT_TRUE(f.ZorCheckBoxInj[0]->isChecked());
}

TEST_F(DiagnosisChecks, DroppedLinkDuringTheInjectorTestRestoresTheInjectorsOnceItIsBack)
{
    TFrameDiagnA& f = CheckingFourCylinders();
    f.ButtonImagePlay->click();
    f.ZorCheckBoxInj[3]->click();
    ASSERT_EQ(OutputBytes(), (Bytes{{9, -1}, {128, 0x07}}));
    DropLink();
    // The page notices by itself and shows the outputs stopped.
    EXPECT_TRUE(Becomes([&] { return Shown(f.ButtonImagePlay); }, true, 2000));
    EXPECT_FALSE(Shown(f.ButtonImageStop));
    EXPECT_EQ(Ticks(f), std::vector<bool>({true, true, true, true, false, false, false, false}));
    EXPECT_FALSE(f.InjectorTestChanged);
    // The link comes back: the unit is told to stop and to drive every injector.
    ClearLog();
    ConnectUnit();
    f.StatusChanged(dsLivePacket);
    EXPECT_EQ(OutputBytes(), (Bytes{{0, -1}, {128, 255}}));
    ClearLog();
    f.StatusChanged(dsLivePacket);
    EXPECT_TRUE(OutputCommands().empty());
}

TEST_F(DiagnosisChecks, ClosedLinkStatusStopsAtOnce)
{
    TFrameDiagnA& f = CheckingFourCylinders();
    f.ZorCheckBoxInj[0]->click();
    DropLink();
    f.StatusChanged(dsLinkState);
    EXPECT_TRUE(f.ZorCheckBoxInj[0]->isChecked());
    // Back through the data module's own connect, the poll's statuses restore.
    ClearLog();
    ConnectUnit();
    f.StatusChanged(dsLivePacket);
    EXPECT_EQ(OutputBytes(), (Bytes{{128, 255}}));
}

TEST_F(DiagnosisChecks, HidingTheSetLeavesItsPages)
{
    TFrameDiagnA& f = CheckingFourCylinders();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.ZorCheckBoxInj[1]->click();
    f.ButtonImagePlay->click();
    ClearLog();
    f.hide();  // the main window shows another set
    EXPECT_EQ(OutputBytes(), (Bytes{{0, -1}, {128, 255}}));
}
