// The first page of the diagnosis page set: construction, the component
// states from the live packet, the enable boxes, the actions, the reset of
// the error memory, select all and the exit tab.
#include "DiagnosisFixture.h"

#include "controls/ButtonImage.h"
#include "controls/PageControl.h"
#include "controls/PanelImage.h"
#include "datamodule/iodata.h"
#include "program/ZorSkin.h"

#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>

namespace {
// Checks the page set against the simulated unit from both ends. Frame() builds the pages and
// ConnectUnit() gives them a unit. After that a test either feeds values in with Preset or
// PollPacket1 and looks at the widgets, or works a widget and reads the unit back with Peek or the
// call log. Rows are looked up by the object name of their state label, and the two name tables
// divide them into shown and hidden ones.
class DiagnosisPage : public DiagnosisFixture {};

// The row comes back by value, with its widget pointers still belonging to the page set. Callers
// use those pointers at once, so the name must be one that Rows holds.
TDiagnosisRow RowOf(TFrameDiagnA& f, const char* stateName)
{
    for (const TDiagnosisRow& row : f.Rows)
        if (row.State->objectName() == QLatin1String(stateName))
            return row;
    // ADD_FAILURE marks the test as failed without leaving the function, which a function with a
    // return value needs: the ASSERT macros work in void functions.
    ADD_FAILURE() << stateName;
    return {};
}

// The ten rows that construction leaves visible. The fault table further down has a case for each
// of them, so a row added here needs its byte and bits there too.
const char* const ShownStates[] = {
    "DiagnosiIniettoriGas", "DiagnosiCommutatore", "DiagnosiTemperaturaGas", "DiagnosiTemperaturaRiduttore",
    "DiagnosiMap", "DiagnosiPressioneGas", "DiagnosiElettrovalvolaRiduttore", "DiagnosiElettrovalvolaSerbatoio",
    "DiagnosiOBD", "DiagnosiSensorePressione",
};
const char* const HiddenStates[] = {
    "DiagnosiBatteria", "DiagnosiUscitaEmulata", "DiagnosiParametrizzazioneSensore", "DiagnosiIniettoriBenzina",
    "CalcoloFasiEmulazione", "DiagnosiCorrenteInjBenz",
};
} // namespace

TEST_F(DiagnosisPage, ConstructionShowsTheOfferedRowsAndTabs)
{
    TFrameDiagnA& f = Frame();
    TPageControl* pages = f.PageControlDiagnosi;
    EXPECT_EQ(pages->currentWidget(), f.TabSheetDiagnosi);
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(f.TabSheetDiagnosi)));
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(f.TabSheetCheck)));
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(f.TabEsci)));
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(f.TabSheetAnalogici)));
    for (const char* name : ShownStates) {
        const TDiagnosisRow row = RowOf(f, name);
        // The page set is not shown in this test, so isVisible() would be false throughout.
        // isVisibleTo() asks whether the widget would appear once the panel does.
        EXPECT_TRUE(row.Enable->isVisibleTo(f.PanelImageTop)) << name;
        EXPECT_TRUE(row.State->isVisibleTo(f.PanelImageTop)) << name;
    }
    for (const char* name : HiddenStates) {
        const TDiagnosisRow row = RowOf(f, name);
        for (QWidget* w : {static_cast<QWidget*>(row.Enable), static_cast<QWidget*>(row.State),
                           static_cast<QWidget*>(row.Action), static_cast<QWidget*>(row.Bevel)}) {
            EXPECT_FALSE(w->isVisibleTo(f.PanelImageTop)) << name;
            // Hiding is not enough: all four widgets of the row must also have been moved far off
            // the panel.
            EXPECT_EQ(w->x(), -20000) << name;
        }
    }
    // The buttons are measured from the pressure sensor row, the last name of the shown table, so
    // the check follows the layout instead of fixed coordinates.
    const int pressureTop = RowOf(f, "DiagnosiSensorePressione").Enable->y();
    EXPECT_EQ(f.ButtonSelezionaTutto->y(), pressureTop + 40);
    EXPECT_EQ(f.ButtonAzzera->y(), pressureTop + 40);
    EXPECT_EQ(f.ButtonSelezionaTutto->text(), Text(423));
    EXPECT_EQ(f.ActionCombo(9)->objectName(), QLatin1String("AzioneOBD"));
    EXPECT_EQ(f.ActionCombo(16), nullptr);
    // The captions of the language: component names, states and actions.
    EXPECT_EQ(RowOf(f, "DiagnosiOBD").State->ChildLabel()->text(), Text(541));
    // 58 is the text of a row without a fault. It stands here although no packet has been read
    // yet.
    EXPECT_EQ(RowOf(f, "DiagnosiOBD").State->text(), Text(58));
    EXPECT_EQ(f.ActionCombo(0)->itemText(1), Text(75));
    EXPECT_EQ(pages->tabText(pages->indexOf(f.TabSheetCheck)), Text(767));
}

TEST_F(DiagnosisPage, EveryRowShowsTheStateTheUnitReports)
{
    TFrameDiagnA& f = Frame();
    ConnectUnit();
    // The status byte and bit of each shown row in packet 1.
    struct Case {
        const char* state;
        // The gas injector row watches two bits, 0x05 being 0x01 and 0x04; each other row watches
        // one.
        int byte, bits;
    } cases[] = {
        {"DiagnosiIniettoriGas", 26, 0x05}, {"DiagnosiCommutatore", 28, 0x40},
        {"DiagnosiTemperaturaGas", 28, 0x10}, {"DiagnosiTemperaturaRiduttore", 28, 0x20},
        {"DiagnosiMap", 28, 0x08}, {"DiagnosiPressioneGas", 28, 0x04},
        {"DiagnosiElettrovalvolaRiduttore", 28, 0x02}, {"DiagnosiElettrovalvolaSerbatoio", 28, 0x01},
        {"DiagnosiOBD", 28, 0x80}, {"DiagnosiSensorePressione", 29, 0x01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // Each poll sends zeros outside the named byte, so the fault of the case before must
        // disappear again. With byte 28 at 0x08 only DiagnosiMap may read as faulty, and the other
        // nine rows must be back to normal.
        PollPacket1({{c.byte, c.bits}});
        for (const char* name : ShownStates) {
            const bool fault = qstrcmp(name, c.state) == 0;
            TZorLabel* state = RowOf(f, name).State;
            EXPECT_EQ(state->text(), Text(fault ? 57 : 58)) << name;
            // Compared for equality with the fault flag, so a label that stays red after its fault
            // has gone fails as well.
            EXPECT_EQ(state->palette().color(QPalette::WindowText) == QColor(Qt::red), fault) << name;
        }
    }
    // Other bits of the shared bytes (those of the hidden rows) show no fault.
    PollPacket1({{27, 0xFF}, {29, 0xFE}});
    // 0xFE in byte 29 sets everything except 0x01, the bit of the pressure sensor row.
    for (const char* name : ShownStates)
        EXPECT_EQ(RowOf(f, name).State->text(), Text(58)) << name;
}

TEST_F(DiagnosisPage, EnableBoxesWriteTheirBitOrTheWholeByte)
{
    TFrameDiagnA& f = Frame();
    ConnectUnit();
    Preset(74, 0, 0x21);
    // The module has to hold 0x21 before the click, because the box changes one bit of that byte:
    // 0x21 with 0x08 added gives 0x29, and the bits already set survive.
    ASSERT_TRUE(dm().Number(u"AbilitaDiagnosiMap")->Refresh());
    RowOf(f, "DiagnosiMap").Enable->click();
    EXPECT_EQ(Peek(74), 0x29);
    // This box owns the whole of byte 72, so it writes 255 for on and 0 for off.
    RowOf(f, "DiagnosiIniettoriGas").Enable->click();
    EXPECT_EQ(Peek(72), 255);
    RowOf(f, "DiagnosiIniettoriGas").Enable->click();
    EXPECT_EQ(Peek(72), 0);
}

TEST_F(DiagnosisPage, ChosenActionIsWrittenToItsVariable)
{
    TFrameDiagnA& f = Frame();
    ConnectUnit();
    TZorComboBox* obd = f.ActionCombo(9);
    // Qt emits activated() for a choice by the user, not for setCurrentIndex(), so the helper
    // emits it to stand for the user.
    const auto choose = [](TZorComboBox* combo, int index) {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    };
    choose(obd, 1);
    EXPECT_EQ(dm().Number(u"AzioneOBD")->GetIntValue(), 1);
    EXPECT_EQ(Peek(84) & 0x80, 0x80);
    choose(obd, 0);
    EXPECT_EQ(dm().Number(u"AzioneOBD")->GetIntValue(), 0);
    EXPECT_EQ(Peek(84) & 0x80, 0);
    // An index set by code writes nothing; showing the actions takes the variables'.
    ClearLog();
    obd->setCurrentIndex(1);
    EXPECT_TRUE(Writes(84).empty());
    f.ShowActions();
    EXPECT_EQ(obd->currentIndex(), 0);
    // A combo whose Tag is no action writes nothing.
    obd->setProperty("Tag", 16);
    choose(obd, 1);
    // The log was last cleared before the index was set by code, so this also shows that
    // ShowActions() wrote nothing.
    EXPECT_TRUE(Writes(84).empty());
}

TEST_F(DiagnosisPage, ResetWritesTheErrorMemoryOnlyWhenConfirmed)
{
    TFrameDiagnA& f = Frame();
    ConnectUnit();
    prompt.Answers = {IDNO};
    f.ButtonAzzera->click();
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_EQ(prompt.Boxes[0].Text, Text(76));
    // MB_DEFBUTTON2 puts the default on No, so a hasty Enter does not erase the error memory.
    EXPECT_EQ(prompt.Boxes[0].Flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    EXPECT_TRUE(Log(SimOpWriteValue).empty());

    for (int code : {77, 78, 79, 80})
        Preset(code, 0, 0xFF);
    prompt.Answers = {IDNO, IDYES};
    f.ButtonAzzera->click();
    std::vector<int> codes;
    // The filter takes a range of operations and so relies on the order of the SimOp values. The
    // low byte of the descriptor is the code, and comparing the whole list fixes both the order
    // and one write for each code.
    for (const SimCallRecord& r : Log())
        if (r.Op >= SimOpWriteArray && r.Op <= SimOpWriteAtAddress)
            codes.push_back(int(r.Descriptor & 0xFF));
    EXPECT_EQ(codes, std::vector<int>({77, 78, 79, 80}));
    for (int code : {77, 78, 79, 80})
        EXPECT_EQ(Peek(code), 0) << code;
}

TEST_F(DiagnosisPage, SelectAllAndDeselectAllTouchOnlyTheShownRows)
{
    TFrameDiagnA& f = Frame();
    ConnectUnit();
    // The unit has the battery diagnosis on (a hidden row).
    Preset(75, 0, 0x02);
    ASSERT_TRUE(dm().Number(u"AbilitaDiagnosiBatteria")->Refresh());
    ASSERT_TRUE(RowOf(f, "DiagnosiBatteria").Enable->isChecked());

    f.ButtonSelezionaTutto->click();
    for (const char* name : ShownStates)
        EXPECT_TRUE(RowOf(f, name).Enable->isChecked()) << name;
    EXPECT_EQ(Peek(72), 255);
    EXPECT_EQ(Peek(74), 0xFF);
    // The battery's 0x02 was there before, and the pressure sensor adds 0x01, which makes 0x03.
    // Deselecting takes away 0x01 alone and leaves 0x02.
    EXPECT_EQ(Peek(75), 0x03);
    for (TZorCheckBox* box : f.ZorCheckBoxInj)  // the injector test is no enable box
        EXPECT_EQ(box->isChecked(), box->property("Tag").toInt() < 4);
    EXPECT_EQ(f.ButtonSelezionaTutto->text(), Text(424));

    f.ButtonSelezionaTutto->click();
    for (const char* name : ShownStates)
        EXPECT_FALSE(RowOf(f, name).Enable->isChecked()) << name;
    EXPECT_EQ(Peek(72), 0);
    EXPECT_EQ(Peek(74), 0);
    // The hidden battery row keeps what the unit holds.
    EXPECT_EQ(Peek(75), 0x02);
    EXPECT_TRUE(RowOf(f, "DiagnosiBatteria").Enable->isChecked());
    EXPECT_EQ(f.ButtonSelezionaTutto->text(), Text(423));
}

TEST_F(DiagnosisPage, ExitTabReturnsToTheMenuAndKeepsTheFirstPage)
{
    TFrameDiagnA& f = Frame();
    QSignalSpy exits(&f, &TPageSet::ExitRequested);
    f.PageControlDiagnosi->setCurrentWidget(f.TabEsci);
    EXPECT_EQ(f.PageControlDiagnosi->currentWidget(), f.TabSheetDiagnosi);
    // Going back to the first page changes the tab a second time, and that change must not ask for
    // the exit again.
    EXPECT_EQ(exits.count(), 1);
    f.ShowExitButton(false);
    EXPECT_FALSE(f.ButtonEsci->isVisibleTo(&f));
    EXPECT_EQ(f.ButtonEsci->x(), f.width() - f.ButtonEsci->width() - 10);
}

TEST_F(DiagnosisPage, LeavingTheAnaloguePageStopsItsPackets)
{
    TFrameDiagnA& f = Frame();
    f.PageControlDiagnosi->setCurrentWidget(f.TabSheetAnalogici);
    // Set by hand after entering the page, so the false below can come only from leaving it.
    dm().PollExtraPackets = true;
    f.PageControlDiagnosi->setCurrentWidget(f.TabSheetDiagnosi);
    EXPECT_FALSE(dm().PollExtraPackets);
}

TEST_F(DiagnosisPage, TabsAreDrawnInTheSkinsColours)
{
    TFrameDiagnA& f = Frame();
    const TZorSkin& skin = *dm().Skin;
    const auto draw = [&](QWidget* page, bool active) {
        QImage image(120, 24, QImage::Format_RGB32);
        // A new QImage holds undefined pixels; after the fill, a spot the drawing misses reads as
        // black.
        image.fill(Qt::black);
        QPainter painter(&image);
        f.PageControlDiagnosiDrawTab(painter, f.PageControlDiagnosi->indexOf(page), active, image.rect());
        return image;
    };
    const QImage exitTab = draw(f.TabEsci, false);
    EXPECT_EQ(exitTab.pixelColor(0, 0), ToQColor(skin.MainColor));     // the frame
    EXPECT_EQ(exitTab.pixelColor(3, 3), ToQColor(skin.WhiteColor));    // the fill
    EXPECT_EQ(draw(f.TabSheetCheck, false).pixelColor(3, 3), ToQColor(skin.GreyColor));
    EXPECT_EQ(draw(f.TabSheetDiagnosi, true).pixelColor(3, 3), ToQColor(skin.MainColor));
}
