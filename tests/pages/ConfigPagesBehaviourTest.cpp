// The pages' own logic: temperature characteristic, pressure axes, vehicle
// note and export name, idle strategy, changeover condition, level sensors,
// lambda emulation and the range hint.
#include "ConfigPagesFixture.h"

#include "controls/EditEx.h"
#include "controls/NumericEditEx.h"
#include "controls/ZorGrid.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

// Drives the configuration frame the way a user would and checks the result on three sides: the
// controls, the data module's variables and the raw values in the unit. Each test takes the frame
// from Frame(), brings variables or controls to a known state, acts through typing, clicks or a
// direct handler call, then reads back with Refresh() or Peek(). ClearLog() and Writes() frame the
// steps that must not write, and prompt.Boxes collects the messages raised. Order matters:
// starting values are set before the page is shown, because entering a page loads its boxes from
// them.
class ConfigBehaviourTest : public ConfigPagesFixture {
protected:
    // A falling engine-sensor curve (volts), 30 distinct points.
    void SetFallingCurve()
    {
        // The ASSERT in the loop returns from this helper only, and GoogleTest allows it only in a
        // function returning void.
        TZorMatrix* curve = Dm().Matrix(u"CarattSensTempMotore");
        // Point i gets 4.6 - 0.15 * i volts, so the curve runs from 4.6 at point 0 to 0.25 at
        // point 29. No two neighbours are equal, which the conversion needs.
        for (int i = 0; i < 30; ++i)
            ASSERT_TRUE(curve->SetUserValueAt(4.6 - i * 0.15, 0, i));
    }
};

// The axis text for column i is Tmin + i * DeltaT. With -40 and 5 the last of the 30 columns reads
// -40 + 29 * 5 = 105.
TEST_F(ConfigBehaviourTest, TemperatureAxisFollowsTminAndDeltaT)
{
    TFrameConfigA& f = Frame();
    ASSERT_TRUE(Type(f.Tmin, QStringLiteral("-40")));
    ASSERT_TRUE(Type(f.DeltaT, QStringLiteral("5")));
    f.ShowTemperatureAxis();
    const TGridReference* axis = f.CaratteristicaSensoreMotore->ColReferences();
    EXPECT_EQ(axis->Text(0), QStringLiteral("-40"));
    EXPECT_EQ(axis->Text(1), QStringLiteral("-35"));
    EXPECT_EQ(axis->Text(29), QStringLiteral("105"));
}

// A zero DeltaT or equal neighbouring volts would divide by zero in the
// conversion: the curve is refused before anything is written.
TEST_F(ConfigBehaviourTest, UnusableEngineCurveIsRefusedBeforeAnyWrite)
{
    TFrameConfigA& f = Frame();
    SetFallingCurve();
    ASSERT_TRUE(Type(f.Tmin, QStringLiteral("-40")));
    // The zero step runs first, while the curve is still good, so DeltaT alone causes that
    // refusal. The second pass restores DeltaT to 5 and spoils the curve instead.
    for (const bool zeroStep : {true, false}) {
        SCOPED_TRACE(zeroStep ? "zero DeltaT" : "equal neighbours");
        if (zeroStep) {
            ASSERT_TRUE(Type(f.DeltaT, QStringLiteral("0")));
        } else {
            ASSERT_TRUE(Type(f.DeltaT, QStringLiteral("5")));
            // Point 1 already holds 4.6 - 0.15 = 4.45, so writing 4.45 to point 2 makes two
            // neighbours equal.
            ASSERT_TRUE(Dm().Matrix(u"CarattSensTempMotore")->SetUserValueAt(4.45, 0, 2));
        }
        // The changeover raw value is taken after the setup and just before the call. Comparing it
        // afterwards shows that a refused curve leaves the changeover temperature unconverted too.
        const int changeoverRaw = Peek(7);
        // The setup itself may write, so the log is emptied here and the empty-log check below
        // covers the apply call alone.
        ClearLog();
        prompt.Boxes.clear();
        EXPECT_FALSE(f.ApplyTemperatureCharacteristic(true));
        ASSERT_EQ(prompt.Boxes.size(), 1u);
        EXPECT_EQ(prompt.Boxes[0].Text, QStringLiteral("Invalid data vector, verify and retry."));
        EXPECT_TRUE(Writes().empty());
        EXPECT_EQ(Peek(7), changeoverRaw);
    }
}

// The same temperature has a different raw value under each curve. Switching must therefore
// convert the stored changeover value: the degrees stay near 30 while the raw value has to change.
TEST_F(ConfigBehaviourTest, SwitchingToTheEngineCurveKeepsTheChangeoverDegrees)
{
    TFrameConfigA& f = Frame();
    SetFallingCurve();
    ASSERT_TRUE(Type(f.Tmin, QStringLiteral("-40")));
    ASSERT_TRUE(Type(f.DeltaT, QStringLiteral("5")));
    ASSERT_TRUE(Type(f.TempRidCambio, QStringLiteral("30")));
    const int before = Peek(7);
    ASSERT_TRUE(f.ApplyTemperatureCharacteristic(true));
    TZorNumber* changeover = Num("TemperaturaRiduttorePerCambio");
    // The conversion happens in the unit's data, so the variable is read again before its degrees
    // are compared. One degree of tolerance leaves room for rounding in the conversion.
    ASSERT_TRUE(changeover->Refresh());
    EXPECT_NEAR(changeover->GetValue(), 30, 1.0);
    EXPECT_NE(Peek(7), before);
}

// One button both starts and ends the calibration. Ending it checks the order of the curve first,
// and a refusal leaves AutoCalibrating set, so the user can correct or reset the points and click
// again.
TEST_F(ConfigBehaviourTest, CalibrationStoresReadingsAndRestoresTheOldValues)
{
    TFrameConfigA& f = Frame();
    SetFallingCurve();
    f.ButtonStartAutoTaraturaClick();
    EXPECT_TRUE(f.AutoCalibrating);
    TZorMatrix* curve = Dm().Matrix(u"CarattSensTempMotore");
    // Taken after the calibration has started and before any reading is stored, this is the value
    // that the restore key must bring back.
    const double saved = curve->GetValueAt(0, 3);
    // The grid's column 0 is its heading, so grid column 4 is data column 3, the one compared with
    // the saved value.
    f.CaratteristicaSensoreMotore->SetSelection({4, 1, 4, 1});  // data column 3
    // The 's' key stores a reading in the selected column and 'R' puts the old value back. One is
    // sent in lower case and the other in upper case.
    f.CaratteristicaSensoreMotoreKey(u's');
    EXPECT_TRUE(f.ButtonSensoreMotore->font().bold());
    f.CaratteristicaSensoreMotoreKey(u'R');
    ASSERT_TRUE(curve->Refresh());
    EXPECT_NEAR(curve->GetValueAt(0, 3), saved, 0.01);
    // A curve that falls and then rises is refused and the calibration goes on.
    ASSERT_TRUE(curve->SetUserValueAt(4.9, 0, 20));
    // Point 20 now holds 4.9 instead of 1.6, after 1.75 at point 19, so the curve is no longer
    // ordered and this click must not end the calibration.
    f.ButtonStartAutoTaraturaClick();
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_EQ(prompt.Boxes[0].Text, QStringLiteral("Invalid data vector, vector must be ordered."));
    EXPECT_TRUE(f.AutoCalibrating);
    // The reset brings back an ordered curve, without which the next click would be refused again.
    f.ButtonResetValoriClick();
    f.ButtonStartAutoTaraturaClick();
    EXPECT_FALSE(f.AutoCalibrating);
}

// Setting the reducer pressure computes the absolute and the differential references, together
// with the correction that belongs to each point.
TEST_F(ConfigBehaviourTest, ReducerPressureBuildsBothPressureAxes)
{
    TFrameConfigA& f = Frame();
    ASSERT_TRUE(f.ApplyReducerPressure(1.0));
    TZorVector* absolute = Dm().Vector(u"RiferimentiPressioneAss");
    TZorMatrix* absCorrections = Dm().Matrix(u"CorrezionePressAss");
    ASSERT_TRUE(absolute->Refresh());
    ASSERT_TRUE(absCorrections->Refresh());
    // For 1.0 bar the axis climbs from 1.0 to 1.5 in six steps of about 0.083, then to 3.7 in
    // eight steps of 0.275. The finer steps lie below the point of zero correction.
    const double axis[] = {1.0, 1.083, 1.167, 1.25, 1.333, 1.417, 1.5, 1.775, 2.05, 2.325, 2.6, 2.875, 3.15, 3.425, 3.7};
    // Each correction is (1.5 / reference - 1) * 100, with 1.5 being the reference at index 6. At
    // 1.0 this gives 50, at 2.05 it gives -26.8 and at 3.7 it gives -59.5.
    const double corrections[] = {50, 38.5, 28.6, 20, 12.5, 5.9, 0, -15.5, -26.8, -35.5, -42.3, -47.8, -52.4, -56.2, -59.5};
    for (int i = 0; i < 15; ++i) {
        double r = 0;
        absolute->GetUserValueAt(&r, i);
        // The expected figures are rounded to three decimals, so the tolerance has to cover that
        // rounding as well as the resolution of the stored value.
        EXPECT_NEAR(r, axis[i], 0.006) << i;
        EXPECT_NEAR(absCorrections->GetValueAt(0, i), corrections[i], 0.06) << i;
    }
    TZorVector* differential = Dm().Vector(u"RiferimentiPressioneDiff");
    ASSERT_TRUE(differential->Refresh());
    double p10 = 0;
    // On the differential axis index 10 is the set pressure itself, so it reads 1.0 and its
    // correction is zero.
    differential->GetUserValueAt(&p10, 10);
    EXPECT_NEAR(p10, 1.0, 0.001);
    EXPECT_NEAR(Dm().Matrix(u"CorrezionePressDiff")->GetValueAt(0, 10), 0, 0.01);
    // 3.0 bar puts the last absolute reference at 4.0, the variable's limit.
    ASSERT_TRUE(f.ApplyReducerPressure(3.0));
    double last = 0;
    absolute->GetUserValueAt(&last, 14);
    EXPECT_NEAR(last, 4.0, 0.001);
}

// Above 3 bar the absolute axis would end past the variable's limit: the
// pressure is refused with a message and nothing is written clamped.
TEST_F(ConfigBehaviourTest, PressureWhoseAxisLeavesTheLimitsIsRefused)
{
    TFrameConfigA& f = Frame();
    f.NumericEditExPressioneRiduttore->setText(QStringLiteral("2"));
    // A valid 2 bar is committed first, so there is a known value for the field to fall back to
    // when 3.5 is refused.
    ASSERT_TRUE(f.NumericEditExPressioneRiduttore->CommitText());
    ClearLog();
    prompt.Boxes.clear();
    f.NumericEditExPressioneRiduttore->setText(QStringLiteral("3.5"));
    EXPECT_FALSE(f.NumericEditExPressioneRiduttore->CommitText());
    EXPECT_TRUE(Writes().empty());
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    // The message may format the number with a decimal point or a comma, depending on the locale,
    // so both spellings are accepted.
    EXPECT_TRUE(prompt.Boxes[0].Text.contains(QStringLiteral("3.5")) ||
                prompt.Boxes[0].Text.contains(QStringLiteral("3,5")));
    EXPECT_NEAR(f.NumericEditExPressioneRiduttore->Value(), 2.0, 0.001);
}

// Two handlers guard the note. OnKeyPress refuses a single key by setting it to null, while
// OnTextChange judges the whole text: it sets abort, or shortens the text through its reference
// argument.
TEST_F(ConfigBehaviourTest, VehicleNoteTakesOnlyCharactersTheUnitCanHold)
{
    TFrameConfigA& f = Frame();
    TZorVector* note = Dm().Vector(u"VehicleParameterNote");
    // The limit comes from the variable's own dimension, so the test follows the unit's definition
    // instead of a fixed length.
    const int length = note->ArrayDimension();
    QString typed(length, u'A');
    QString accepted = typed;
    bool abort = false;
    // One place is left free, so the next key must pass unchanged. With the field full, the
    // following key is nulled.
    f.VehsetNoteEdit->setText(QString(length - 1, u'A'));
    QChar key = u'B';
    f.VehsetNoteEdit->OnKeyPress(f.VehsetNoteEdit, key);
    EXPECT_EQ(key, QChar(u'B'));
    f.VehsetNoteEdit->setText(typed);
    key = u'C';
    f.VehsetNoteEdit->OnKeyPress(f.VehsetNoteEdit, key);
    EXPECT_TRUE(key.isNull());
    key = QChar(0xE0);  // à: no 8-bit code of the note
    // The field is emptied first, so that a full note cannot be the reason for refusing this key.
    f.VehsetNoteEdit->setText(QString());
    f.VehsetNoteEdit->OnKeyPress(f.VehsetNoteEdit, key);
    EXPECT_TRUE(key.isNull());
    // A pasted text with such a character is refused whole; nothing is written.
    ClearLog();
    QString pasted = QStringLiteral("Città");
    f.VehsetNoteEdit->OnTextChange(f.VehsetNoteEdit, pasted, QString(), abort);
    EXPECT_TRUE(abort);
    EXPECT_TRUE(Writes().empty());
    // A longer text is cut; the rest of the elements hold 255.
    abort = false;
    QString longText = QStringLiteral("Panda 1.2 8v Fire");
    f.VehsetNoteEdit->OnTextChange(f.VehsetNoteEdit, longText, QString(), abort);
    EXPECT_FALSE(abort);
    // The handler cuts the caller's string itself, so the field shows exactly what was stored.
    EXPECT_EQ(longText.size(), length);
    EXPECT_EQ(Peek(136, 0), 'P');
    abort = false;
    QString empty;
    f.VehsetNoteEdit->OnTextChange(f.VehsetNoteEdit, empty, QString(), abort);
    // An empty note fills the whole vector with 255, so no letter of the earlier "Panda" text is
    // left behind.
    for (int i = 0; i < length; ++i)
        EXPECT_EQ(Peek(136, i), 255) << i;
}

// Characters that a file name cannot hold are replaced one for one by an underscore, so
// "A/B\C:D*E?" becomes "A_B_C_D_E_" and keeps its length.
TEST_F(ConfigBehaviourTest, ExportFileNameHasNoSeparatorsFromTheNote)
{
    TFrameConfigA& f = Frame();
    bool abort = false;
    QString text = QStringLiteral("A/B\\C:D*E?");
    f.VehsetNoteEdit->OnTextChange(f.VehsetNoteEdit, text, QString(), abort);
    const QString path = f.VehicleExportPath();
    const QString name = QFileInfo(path).fileName();
    // The "/x" is a dummy file name: absolutePath() drops the last part, which leaves the folder
    // in the same normalised form on both sides.
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(ConfigurationsFolder + QStringLiteral("/x")).absolutePath());
    for (QChar c : QStringLiteral("/\\:*?\"<>|"))
        EXPECT_FALSE(name.contains(c)) << name.toStdString();
    EXPECT_TRUE(name.startsWith(QStringLiteral("ResID"))) << name.toStdString();
    EXPECT_TRUE(name.contains(QStringLiteral("(A_B_C_D_E_)"))) << name.toStdString();
}

// Both boxes share one speed variable and exclude each other. With neither checked the variable
// rests at its minimum, and SavedIdleSpeed keeps the last real speed for the next time a box is
// checked.
TEST_F(ConfigBehaviourTest, IdleOnPetrolAndReturnToIdleShareTheIdleSpeed)
{
    TFrameConfigA& f = Frame();
    TZorNumber* idle = Num("GiriDiMinimo");
    const double minimum = idle->ValueMin();
    ASSERT_TRUE(idle->SetUserValue(900));
    ASSERT_TRUE(Num("CheckRientroGiriDiMinimo")->SetUserValue(1));
    // The page is shown after the variables are set, because the boxes take their state from them
    // on entry: a return flag of 1 checks the return box.
    ShowPage(f.TabStrategieIniezione);
    EXPECT_TRUE(f.RientroMinimoBenzina->isChecked());
    EXPECT_FALSE(f.FunzMinimoBenzina->isChecked());
    EXPECT_TRUE(f.GiriDiMinimo->isEnabled());
    // Checking idle on petrol keeps 900 and switches the return off.
    Click(f.FunzMinimoBenzina);
    EXPECT_EQ(f.SavedIdleSpeed, 900);
    EXPECT_FALSE(f.RientroMinimoBenzina->isChecked());
    ASSERT_TRUE(idle->Refresh());
    EXPECT_EQ(idle->GetIntValue(), 900);
    EXPECT_TRUE(f.GiriDiMinimo->isEnabled());
    // Switching the only box off parks the speed at the minimum and remembers it.
    Click(f.FunzMinimoBenzina);
    ASSERT_TRUE(idle->Refresh());
    EXPECT_EQ(idle->GetValue(), minimum);
    EXPECT_EQ(f.SavedIdleSpeed, 900);
    EXPECT_FALSE(f.GiriDiMinimo->isEnabled());
    // Back on: the remembered speed returns.
    Click(f.RientroMinimoBenzina);
    ASSERT_TRUE(idle->Refresh());
    EXPECT_EQ(idle->GetIntValue(), 900);
}

// Each box governs one edit field, which must be enabled exactly while its box is checked.
// Comparing with the state after the click makes the starting state irrelevant.
TEST_F(ConfigBehaviourTest, StrategyBoxesEnableTheirValues)
{
    TFrameConfigA& f = Frame();
    ShowPage(f.TabStrategieIniezione);
    for (TZorCheckBox* box : {f.ZorCheckBoxBasCar, f.ZorCheckBoxArricchimenti, f.ZorCheckBoxCompensaCarbConPrecarica}) {
        Click(box);
        const bool on = box->isChecked();
        for (TValueEditEx* edit : {f.TempoIniezBenzina, f.DeltaMAP, f.TempoDiPrecarica}) {
            // Only the three matching pairs are compared; the other combinations say nothing about
            // each other.
            if ((box == f.ZorCheckBoxBasCar && edit == f.TempoIniezBenzina) ||
                (box == f.ZorCheckBoxArricchimenti && edit == f.DeltaMAP) ||
                (box == f.ZorCheckBoxCompensaCarbConPrecarica && edit == f.TempoDiPrecarica)) {
                EXPECT_EQ(edit->isEnabled(), on) << edit->objectName().toStdString();
            }
        }
    }
}

TEST_F(ConfigBehaviourTest, StrategySubPagesAndTheHiddenResearchPage)
{
    TFrameConfigA& f = Frame();
    QTabWidget* tabs = f.PageControlStratInj;
    ShowPage(f.TabStrategieIniezione);
    EXPECT_EQ(tabs->currentWidget(), f.TabStratInj0);
    EXPECT_TRUE(f.GroupBoxStrategieBenzina->isVisible());
    EXPECT_TRUE(f.TabStratInj1->isAncestorOf(reinterpret_cast<QWidget*>(f.FrameExtraIniettate)));
    // The main window hides the research page; the others keep their translated captions.
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(f.TabStrategie)));
    EXPECT_EQ(tabs->tabText(tabs->indexOf(f.TabStratInj1)), Dm().Translator->GetString(765));
    // Its controls are bound: the transient tables show the unit's values.
    auto* minimum = f.findChild<TZorGrid*>(QStringLiteral("ZorGridIniettateMinime2"));
    ASSERT_NE(minimum, nullptr);
    // The grid must point at the data module's own matrix object. A copy with equal numbers would
    // fail, since it would not follow later changes.
    EXPECT_EQ(minimum->Data(), Dm().Matrix(u"IniettateMinime"));
    EXPECT_EQ(minimum->RowReferences()->Text(3), Dm().Translator->GetString(658));
    auto* petrolTime = f.findChild<TZorGrid*>(QStringLiteral("ZorGridDeltaTBenz2"));
    ASSERT_NE(petrolTime, nullptr);
    EXPECT_EQ(petrolTime->Data(), Dm().Matrix(u"DeltaTBenz"));
}

// Showing the research page refreshes the strategy boxes from the unit, as
// entering the strategies page does; a value that changed meanwhile is
// taken over without writing anything.
TEST_F(ConfigBehaviourTest, ResearchPageShowRefreshesTheStrategyBoxes)
{
    TFrameConfigA& f = Frame();
    ASSERT_TRUE(Num("GiriDiMinimo")->SetUserValue(900));
    ASSERT_TRUE(Num("CheckRientroGiriDiMinimo")->SetUserValue(0));
    // Idle at 900 with the return flag at 0 means idle on petrol, and 0 here leaves the low-load
    // box and its field off. The changes further down reverse both.
    ASSERT_TRUE(Num("BassiCarichiABenzina")->SetUserValue(0));
    // The research page is hidden by default and has to be made visible before it can be selected.
    f.SetSheetVisible(f.TabStrategie, true);
    ShowPage(f.TabStrategieIniezione);
    ASSERT_TRUE(f.FunzMinimoBenzina->isChecked());
    ASSERT_FALSE(f.TempoIniezBenzina->isEnabled());
    // The unit changes behind the page: the boxes follow their variables,
    // the values they govern and the unbound idle box wait for a refresh.
    ASSERT_TRUE(Num("CheckRientroGiriDiMinimo")->SetUserValue(1));
    ASSERT_TRUE(Num("BassiCarichiABenzina")->SetUserValue(16));
    ASSERT_TRUE(f.ZorCheckBoxBasCar->isChecked());
    EXPECT_TRUE(f.FunzMinimoBenzina->isChecked());
    EXPECT_FALSE(f.TempoIniezBenzina->isEnabled());
    // The variable changes above are writes of the test itself. From here on, loading the boxes
    // must not trigger the handlers that write when a user clicks them.
    ClearLog();
    f.PageControlStratInj->setCurrentWidget(f.TabStrategie);
    EXPECT_FALSE(f.FunzMinimoBenzina->isChecked());
    EXPECT_TRUE(f.RientroMinimoBenzina->isChecked());
    EXPECT_TRUE(f.GiriDiMinimo->isEnabled());
    EXPECT_TRUE(f.TempoIniezBenzina->isEnabled());
    EXPECT_TRUE(Writes().empty());
}

// The condition has no flag of its own: raw 0, which is -40 degrees, means off. Unchecking the box
// writes 0 and keeps the typed temperature in the data module, so checking it again can bring it
// back.
TEST_F(ConfigBehaviourTest, EngineTemperatureConditionSwitchesOnAndOff)
{
    // The profile and the raw value are set before Frame() is called, so the frame starts from
    // them.
    SetProfile(0x40, 1);
    Preset(163, 0, 0);  // -40 degrees: condition off
    TFrameConfigA& f = Frame();
    ASSERT_EQ(Num("TMotorePerCambio")->Tag, 1);
    ShowPage(f.TabCambio);
    EXPECT_TRUE(f.CheckBoxTMotore->isVisible());
    EXPECT_FALSE(f.CheckBoxTMotore->isChecked());
    EXPECT_FALSE(f.TempMotoreCambio->isVisible());
    // A mouse click (the box takes no focus from it) writes the saved temperature.
    QTest::mouseClick(f.CheckBoxTMotore, Qt::LeftButton, {}, QPoint(6, f.CheckBoxTMotore->height() / 2));
    EXPECT_TRUE(f.CheckBoxTMotore->isChecked());
    EXPECT_FALSE(f.CheckBoxTMotore->hasFocus());
    EXPECT_TRUE(f.TempMotoreCambio->isVisible());
    // The raw value is the temperature plus 40, so the saved 65 degrees are stored as 105.
    EXPECT_EQ(Peek(163), 65 + 40);
    ASSERT_TRUE(Type(f.TempMotoreCambio, QStringLiteral("80")));
    Click(f.CheckBoxTMotore);
    EXPECT_EQ(Peek(163), 0);
    EXPECT_EQ(Dm().SavedChangeoverEngineTemp, 80);
    EXPECT_FALSE(f.TempMotoreCambio->isVisible());
}

TEST_F(ConfigBehaviourTest, StartAndStopWarnsWhenSwitchedOn)
{
    TFrameConfigA& f = Frame();
    ShowPage(f.TabCambio);
    // The function may already be on. It is switched off first so that the next click really
    // switches it on, and boxes raised on the way are cleared.
    if (f.ZorCheckBoxStartStopFunction->isChecked())
        Click(f.ZorCheckBoxStartStopFunction);
    prompt.Boxes.clear();
    Click(f.ZorCheckBoxStartStopFunction);
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_EQ(prompt.Boxes[0].Text, Dm().Translator->GetString(608));
    Click(f.ZorCheckBoxStartStopFunction);
    // The count is still one: switching the function off raises no further message.
    EXPECT_EQ(prompt.Boxes.size(), 1u);
}

TEST_F(ConfigBehaviourTest, GenericLevelSensorsUnlockTheThresholds)
{
    TFrameConfigA& f = Frame();
    // The last two entries, n and n + 1, are the generic sensors; those before them belong to the
    // brand. With n at 0 there is no brand sensor, and that part is skipped.
    const int n = f.SensoreLivello->count() - 2;
    ShowPage(f.TabLivello);
    // The data module reports the new sensor type (status 9), which the main window passes on.
    auto choose = [&](int item) {
        Choose(f.SensoreLivello, item);
        f.StatusChanged(dsLevelSensorType);
    };
    choose(n);
    ASSERT_TRUE(f.PanelTipoSensoreLivello->isEnabled());
    // The thresholds as the generic sensor shows them, taken as committed.
    for (size_t k = 0; k < 4; ++k)
        f.LevelThresholds[k] = f.Livello[k]->Value()->GetIntValue();
    // Leaving a threshold commits once when its value changed.
    const size_t before = Commits();
    f.Livello[0]->setFocus();
    f.Livello[1]->setFocus();
    EXPECT_EQ(Commits(), before);
    f.Livello[0]->setFocus();
    // Adding 3 makes the field differ from its committed value, so leaving it must give exactly
    // one more commit.
    ASSERT_TRUE(Type(f.Livello[0], QString::number(f.LevelThresholds[0] + 3)));
    f.Livello[1]->setFocus();
    EXPECT_EQ(Commits(), before + 1);
    // A sensor of the brand's list greys the thresholds.
    if (n > 0) {
        choose(0);
        EXPECT_FALSE(f.PanelTipoSensoreLivello->isEnabled());
        choose(n + 1);
        EXPECT_TRUE(f.PanelTipoSensoreLivello->isEnabled());
    }
}

// The page is offered only once a probe is set, and its box is simply whether variable 18 is other
// than zero. Switching off writes 0; switching on again writes 150, not the 100 it held before.
TEST_F(ConfigBehaviourTest, LambdaEmulationPageFollowsTheProbes)
{
    SetProfile(0x40, 1);
    Preset(12, 0, 0);
    Preset(18, 0, 100);
    TFrameConfigA& f = Frame();
    EXPECT_FALSE(f.IsTabVisible(f.TabEmissioni));
    Choose(f.Lambda2, 2);
    // The fixture stands in for the main window here: the tab follows the new probe setting when
    // the status is passed on.
    f.StatusChanged(23);
    EXPECT_TRUE(f.IsTabVisible(f.TabEmissioni));
    // The page is not on screen yet, so isVisible() would be false for any control on it.
    // isVisibleTo() asks whether the group would show once its panel does.
    EXPECT_FALSE(f.GroupBoxSondaAnteriore->isVisibleTo(f.PanelEmissioni));
    EXPECT_TRUE(f.LivelloAltoEmul->isReadOnly());
    EXPECT_FALSE(f.LivelloAltoPost->isReadOnly());
    ClearLog();
    ShowPage(f.TabEmissioni);
    EXPECT_TRUE(f.CheckBoxAttivaEmulazioneLambda->isChecked());
    EXPECT_EQ(Peek(18), 100);
    // Entering the page checks the box from the stored 100, and that must not count as a click,
    // which would overwrite the value.
    EXPECT_TRUE(Writes().empty());
    Click(f.CheckBoxAttivaEmulazioneLambda);
    EXPECT_EQ(Peek(18), 0);
    EXPECT_FALSE(f.PanelEmissioni->isVisible());
    Click(f.CheckBoxAttivaEmulazioneLambda);
    EXPECT_EQ(Peek(18), 150);
}

TEST_F(ConfigBehaviourTest, RangeHintShowsTheLimitsOfAnEditableField)
{
    TFrameConfigA& f = Frame();
    ShowPage(f.TabCambio);
    f.SogliaGiri->setFocus();
    EXPECT_TRUE(f.LabelLimite->isVisible());
    EXPECT_EQ(f.LabelLimite->text(), QStringLiteral("[0 - 3000]"));
    // A read-only field cannot take a new value, so focusing it must also remove the hint left by
    // the field before.
    f.RitardoPassaggio->setReadOnly(true);
    f.RitardoPassaggio->setFocus();
    EXPECT_FALSE(f.LabelLimite->isVisible());
}

// The hint stands beside its field on the field's parent and covers neither
// the field's caption, its unit nor any other control there, on every page
// in both languages.
TEST_F(ConfigBehaviourTest, RangeHintLeavesTheCaptionsReadable)
{
    SetProfile(0x40, 1);
    Preset(12, 0, 0x31);  // both probes: the emissions page shows
    TFrameConfigA& f = Frame();
    int checked = 0;
    for (int language : {0, 1}) {
        Dm().Translator->SetLanguage(language);
        // Captions differ in length between the languages, so the texts are applied again before
        // the positions are measured.
        f.ApplyTexts();
        for (int i = 0; i < f.PageConfig->count(); ++i) {
            QWidget* sheet = f.PageConfig->widget(i);
            if (!f.PageConfig->isTabVisible(i) || sheet == f.TabEsci)
                continue;
            ShowPage(sheet);
            // Pending show and layout events are handled first, so that the geometry read below is
            // final.
            QApplication::processEvents();
            for (TValueEditEx* edit : sheet->findChildren<TValueEditEx*>()) {
                // The hint is expected only for a field that can be edited and is bound to a
                // variable. The others are passed over, as the visibility check below would fail
                // for them.
                if (!edit->isVisible() || !edit->isEnabled() || edit->isReadOnly() || !edit->Value())
                    continue;
                SCOPED_TRACE(edit->objectName().toStdString() + (language ? " it" : " en"));
                edit->setFocus();
                ASSERT_TRUE(f.LabelLimite->isVisible());
                QWidget* parent = edit->parentWidget();
                ASSERT_EQ(f.LabelLimite->parentWidget(), parent);
                // The geometry is read after the focus change, because the one label is moved to
                // whichever field has the focus.
                const QRect hint = f.LabelLimite->geometry();
                EXPECT_TRUE(parent->rect().contains(hint));
                // Only direct children are compared: their geometry is in the same parent's
                // coordinates as the hint, while deeper widgets use those of their own parent.
                for (const QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                    const QString kind = QLatin1String(other->metaObject()->className());
                    if (other == f.LabelLimite || !other->isVisible() || kind == u"TZorShape" || kind == u"TZorImage")
                        continue;
                    EXPECT_FALSE(hint.intersects(other->geometry()))
                        << "covers " << kind.toStdString() << " " << other->objectName().toStdString() << " ("
                        << (qobject_cast<const QLabel*>(other) ? qobject_cast<const QLabel*>(other)->text().toStdString()
                                                               : std::string()) << ")";
                }
                ++checked;
            }
        }
    }
    // Without a minimum count the test would pass even if the filters above skipped every field. A
    // field counts once for each language.
    EXPECT_GE(checked, 20);
    Dm().Translator->SetLanguage(0);
}

// These controls must not be created at all, rather than just hidden. The two calls at the end
// have no check of their own; they must simply run through with the controls absent.
TEST_F(ConfigBehaviourTest, ControlsTheSetDoesNotOfferAreNotThere)
{
    TFrameConfigA& f = Frame();
    for (const char* name : {"RitornoAutomaticoBenzina", "TempoBassaPressione", "OffestIniettoreBenz",
                             "OffestIniettoreBenzExtra", "PressioneBenzinaNominale", "PressioneBenzinaMax"})
        EXPECT_EQ(f.findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    // The family layout and the texts run without them.
    f.SetEcuFamily(0x5C);
    f.ApplyTexts();
}

TEST_F(ConfigBehaviourTest, ChosenVehicleIsAppliedAndNamedOnThePage)
{
    TFrameConfigA& f = Frame();
    int asked = 0;
    // The callback receives the cylinder count, returns the chosen vehicle through its reference
    // argument and answers 1 for a choice or 0 for none. It captures a local of this test and is
    // replaced further down.
    f.OnChooseVehicle = [&](int cylinders, int& vehicleId) {
        asked = cylinders;
        vehicleId = 101;
        return 1;
    };
    f.CaricaButton->click();
    EXPECT_EQ(asked, Num("NumeroCilindri")->RawValue());
    EXPECT_FALSE(f.StaticTextParametriVeicolo->text().isEmpty());
    EXPECT_EQ(f.StaticTextParametriVeicolo->text(), Dm().EngineName);
    EXPECT_EQ(Num("VehicleParameterResourceID")->GetIntValue(), 1);
    // Nothing chosen: nothing applied.
    f.OnChooseVehicle = [](int, int&) { return 0; };
    // The first choice has written its parameters, so the log is emptied before the click that
    // must leave the unit untouched.
    ClearLog();
    f.CaricaButton->click();
    EXPECT_TRUE(Writes().empty());
}
