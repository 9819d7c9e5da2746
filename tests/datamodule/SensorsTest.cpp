// Level, reducer and gas temperature sensors and the injector parameters
// against the simulated ECU. The brand of row 0 offers two level sensors:
// "Zor" (type 129, inverted; thresholds 216, 162, 115, 56) and "0-90 OHM" (type 2).
#include "HandlerFixture.h"

#include "program/Translator.h"
#include "datamodule/SensorCharacteristics.h"

#include <memory>

namespace {

using Status = std::pair<int, int>;
using TStatuses = std::vector<Status>;

// Descriptor of the level sensor type in the unit. It holds the ECU value, such as 129, and not
// the list position that SetIntValue takes.
constexpr int LevelSensorCode = 23;
// Descriptor of the four level thresholds, at indexes 0 to 3.
constexpr int ThresholdsCode = 24;

class Sensors : public HandlerFixture {
protected:
    // Only A and B are returned, which is enough to tell the normal scale from the inverted one.
    std::vector<double> Scale(const char16_t* name)
    {
        const TZorNumber* v = dm().Number(name);
        return {v->CoeffA, v->CoeffB};
    }
    // Preset changes only the unit, so the module must read the points, Tmin and DeltaT again
    // before a curve is built from them. A failed ASSERT leaves just this helper; the calling test
    // carries on.
    void RefreshReducerCurve()
    {
        ASSERT_TRUE(dm().Matrix(u"CarattSensTempMotore")->Refresh());
        ASSERT_TRUE(dm().Number(u"Tmin")->Refresh());
        ASSERT_TRUE(dm().Number(u"DeltaT")->Refresh());
    }
    // Takes the raw bytes from the unit, so the result does not depend on the scale the module
    // currently applies.
    std::vector<int> Thresholds()
    {
        std::vector<int> out;
        for (int i = 0; i < 4; ++i)
            out.push_back(Peek(ThresholdsCode, i));
        return out;
    }
};

// User value = 255 - raw, so a raw 40 shows as 215. The same formula serves both directions.
const std::vector<double> Inverted = {-1, 255};
const std::vector<double> Normal = {1, 0};

} // namespace

// List positions follow the brand's sensors first, 129 and 2, and then the fixed values 4 and 131.
// The tests below select by position: 0 writes 129 and 3 writes 131.
TEST_F(Sensors, LevelSensorTableEndsWithTheTwoFixedSensors)
{
    const TConversionTable& t = dm().Number(u"TipoSensoreLivelloGas")->ConversionTable();
    EXPECT_EQ(t.Ecu, std::vector<double>({129, 2, 4, 131}));
    EXPECT_EQ(t.User, std::vector<double>({0, 1, 2, 3}));
}

TEST_F(Sensors, BrandSensorWithAnInvertingTypeWritesItsThresholdsInTheInvertedScale)
{
    ConnectUnit();
    ASSERT_TRUE(dm().Number(u"TipoSensoreLivelloGas")->SetIntValue(0));
    EXPECT_EQ(Peek(LevelSensorCode), 129);
    EXPECT_EQ(Scale(u"Riserva"), Inverted);
    EXPECT_EQ(Scale(u"Livello34"), Inverted);
    // In the inverted scale the unit must receive 39, 93, 140 and 199 for the user values to stay
    // 216, 162, 115 and 56.
    EXPECT_EQ(Thresholds(), std::vector<int>({255 - 216, 255 - 162, 255 - 115, 255 - 56}));
    // The second threshold still reads as 162, so scale and raw value changed together. Changing
    // only one of them would show 93.
    EXPECT_EQ(dm().Number(u"Livello14")->GetIntValue(), 162);
    EXPECT_EQ(ReportsOf(dsLevelSensorType), TStatuses({{dsLevelSensorType, 0}}));

    ASSERT_TRUE(dm().Number(u"TipoSensoreLivelloGas")->SetIntValue(1));
    EXPECT_EQ(Scale(u"Riserva"), Normal);
    // The normal scale stores the second sensor's thresholds as they are.
    EXPECT_EQ(Thresholds(), std::vector<int>({17, 44, 77, 100}));
}

// Fixed sensors come without a brand record and so without thresholds: only the type and the scale
// change, and the type status carries 1 where a brand sensor gives 0.
TEST_F(Sensors, FixedSensorsSetTheScaleWithoutWritingThresholds)
{
    ConnectUnit();
    ASSERT_TRUE(dm().Number(u"TipoSensoreLivelloGas")->SetIntValue(3));  // ECU value 131
    EXPECT_EQ(Peek(LevelSensorCode), 131);
    EXPECT_EQ(Scale(u"Livello24"), Inverted);
    EXPECT_TRUE(Writes(ThresholdsCode).empty());
    EXPECT_EQ(ReportsOf(dsLevelSensorType), TStatuses({{dsLevelSensorType, 1}}));
    EXPECT_EQ(ReportsOf(dsLevel), TStatuses({{dsLevel, 0}}));

    ASSERT_TRUE(dm().Number(u"TipoSensoreLivelloGas")->SetIntValue(2));  // ECU value 4
    EXPECT_EQ(Peek(LevelSensorCode), 4);
    EXPECT_EQ(Scale(u"Livello24"), Normal);
    // The log has not been cleared since connecting, so this covers both fixed sensors.
    EXPECT_TRUE(Writes(ThresholdsCode).empty());
}

TEST_F(Sensors, AnUnknownSensorCodeWritesNoOtherSensorsThresholds)
{
    ConnectUnit();
    // Taken before the write, because the expected result is that the scale stays whatever it was.
    const std::vector<double> scale = Scale(u"Riserva");
    // A raw value no list position stands for (as a configuration file may carry).
    ASSERT_TRUE(dm().Number(u"TipoSensoreLivelloGas")->WriteMasked(77));
    EXPECT_EQ(Peek(LevelSensorCode), 77);
    EXPECT_TRUE(Writes(ThresholdsCode).empty());
    EXPECT_EQ(Scale(u"Riserva"), scale);
    EXPECT_EQ(ReportsOf(dsLevelSensorType), TStatuses({{dsLevelSensorType, 0}}));
}

TEST_F(Sensors, ThresholdReadTakesTheScaleFromTheUnitsSensorType)
{
    ConnectUnit();
    // Changed behind the module's back: refreshing a threshold has to ask the unit for its sensor
    // type, or raw 40 would be shown in an outdated scale.
    Preset(LevelSensorCode, 0, 131);
    Preset(ThresholdsCode, 0, 40);
    ASSERT_TRUE(dm().Number(u"Riserva")->Refresh());
    EXPECT_EQ(Scale(u"Riserva"), Inverted);
    EXPECT_EQ(dm().Number(u"Riserva")->GetIntValue(), 215);
    Preset(LevelSensorCode, 0, 2);
    // Refreshing one threshold also resets the scale of another; they share the sensor type and
    // must not drift apart.
    ASSERT_TRUE(dm().Number(u"Livello14")->Refresh());
    EXPECT_EQ(Scale(u"Riserva"), Normal);
}

// The same 30 degrees needs another raw value under another sensor curve. A sensor change
// therefore has to convert the stored temperatures and write them back, or the unit would change
// over at a different temperature.
TEST_F(Sensors, GasSensorChangeKeepsTheTemperaturesInTheNewScale)
{
    ConnectUnit();
    TZorNumber* changeover = dm().Number(u"TemperaturaGasPerCambio");
    ASSERT_TRUE(changeover->SetUserValue(30));
    // Raw form of 30 degrees under the old characteristic, kept to show that the stored byte
    // really changes.
    const int standardRaw = Peek(6);
    ClearLog();
    ASSERT_TRUE(dm().Number(u"TipoSensoreTemperaturaGas")->SetIntValue(1));
    EXPECT_EQ(changeover->CoeffA, 2200);
    EXPECT_EQ(dm().Packet(u"TempGas")->CoeffD, 255);
    EXPECT_EQ(changeover->GetValue(), 30);
    EXPECT_NE(Peek(6), standardRaw);
    EXPECT_EQ(Writes(6).size(), 1u);
    EXPECT_EQ(Writes(35).size(), 9u);
    // Read back from the unit, so the 30 is now converted from the new raw value and is not just
    // the module's held one.
    ASSERT_TRUE(changeover->Refresh());
    EXPECT_EQ(changeover->GetValue(), 30);

    // An unknown type keeps the characteristic.
    Preset(26, 0, 3);
    // Type 3 has no characteristic, so the coefficients of type 1 must survive.
    dm().ApplyGasTemperatureSensor(false);
    EXPECT_EQ(changeover->CoeffA, 2200);
}

TEST_F(Sensors, ReducerCurveFromTheInstallersPoints)
{
    ConnectUnit();
    for (int i = 0; i < 30; ++i)
        Preset(28, i, 5 + 8 * i);  // rising volts
    Preset(27, 1, 5);              // DeltaT
    // Stored as the byte 226 and taken as signed when read; the first temperature of the table
    // confirms -30.
    Preset(27, 2, uint8_t(-30));   // Tmin
    RefreshReducerCurve();
    ASSERT_TRUE(dm().ApplyReducerTemperatureSensor(true));
    const TZorSerialData* reducer = dm().Packet(u"TempRid");
    EXPECT_EQ(reducer->CoeffA, 1);
    EXPECT_EQ(reducer->CoeffC, 0);
    ASSERT_EQ(reducer->ConversionTable().Count(), 30);
    // 13 counts are 13 / 51 = 0.255 V. The tolerance leaves room for the rounding of the volts
    // held by the module.
    EXPECT_NEAR(reducer->ConversionTable().Ecu[1], 13, 0.3);  // 13 counts, as 0.25 V x 51
    EXPECT_EQ(reducer->ConversionTable().User[0], -30);
    // The last point is -30 + 145 = 115 degrees.
    EXPECT_EQ(reducer->ConversionTable().User[29], -30 + 29 * 5);
    EXPECT_EQ(dm().Vector(u"RiferimentiTemperaturaRiduttore")->ConversionTable().Count(), 30);
}

TEST_F(Sensors, ReducerCurveThatWouldDivideByZeroIsRefused)
{
    ConnectUnit();
    TZorSerialData* reducer = dm().Number(u"TemperaturaRiduttorePerCambio");
    // What the default configuration's curve gave at start stays.
    const int points = reducer->ConversionTable().Count();
    const double coeffA = reducer->CoeffA;
    for (int i = 0; i < 30; ++i)
        Preset(28, i, 5 + 8 * i);
    Preset(27, 1, 0);  // DeltaT 0: every point the same temperature
    RefreshReducerCurve();
    EXPECT_FALSE(dm().ApplyReducerTemperatureSensor(true));
    EXPECT_EQ(reducer->ConversionTable().Count(), points);
    EXPECT_EQ(reducer->CoeffA, coeffA);

    Preset(27, 1, 5);
    // Point 7 would be 61; it gets 53, the value of point 6, so the curve is flat between them.
    // DeltaT is valid again by now, so this is the only reason left to refuse.
    Preset(28, 7, 5 + 8 * 6);  // two equal neighbours
    RefreshReducerCurve();
    EXPECT_FALSE(dm().ApplyReducerTemperatureSensor(true));
    EXPECT_EQ(reducer->ConversionTable().Count(), points);
    // The same bad points do no harm when the custom curve is not asked for.
    EXPECT_TRUE(dm().ApplyReducerTemperatureSensor(false));
}

namespace {
// The two arguments are what the tests vary: demag selects the recirculation range and peak
// decides whether a unit that checks the current accepts the injector. The other fields stay fixed
// so that expected values can be traced to them.
std::unique_ptr<InjectorData> Injector(bool demag, double peak)
{
    auto e = std::make_unique<InjectorData>();
    e->Name = QStringLiteral("Test");
    e->CodiceIniettore = 9;
    e->TempoMassimaCorrente = 1.5;
    e->TempoInterspegnimento = 0.5;
    e->UsaInterspegnimentoComeRicircolo = true;
    e->CorrenteDiPicco = peak;
    e->DemagMode = demag;
    e->DutaraFaseDiDemag = 2000;
    e->TempoAperturaMinGas = 2;
    e->OffsetGas = 0.3;
    return e;
}
}

TEST_F(Sensors, InjectorParametersAndTheirRecirculationRange)
{
    ConnectUnit();
    dm().InjectorList.clear();
    dm().InjectorList.push_back(Injector(false, 4.27));
    // With one injector in the list, 0 is the only valid index. The refusal must come before any
    // traffic, as the empty log shows.
    EXPECT_FALSE(dm().ApplyInjectorParameters(1));  // index equal to the count
    EXPECT_TRUE(Log().empty());

    ASSERT_TRUE(dm().ApplyInjectorParameters(0));
    TZorNumber* recirculation = dm().Number(u"DurataRicircolo");
    EXPECT_EQ(recirculation->CoeffA, 10000);
    EXPECT_EQ(recirculation->ValueMin(), 0);
    EXPECT_EQ(recirculation->ValueMax(), 10000);
    // The duration is held in one byte over 0 to 10000, so a step is about 39.2 and the result may
    // be off by that much from the 2000 given in the injector.
    EXPECT_NEAR(recirculation->GetValue(), 2000, 10000.0 / 255);
    EXPECT_EQ(dm().Number(u"TempoInterspegnimento")->Tag, 1);
    EXPECT_FALSE(dm().PeakCurrentMissing);
    EXPECT_EQ(Writes(dm().Number(u"OffsetGas")->SerialCode()).size(), 1u);
}

// A peak current of 0 counts as missing, but only for a unit that supports the petrol injector
// current. The same injector is applied twice with nothing but that flag changed.
TEST_F(Sensors, InjectorWithoutPeakCurrentIsRefusedWhereTheUnitChecksIt)
{
    ConnectUnit();
    dm().InjectorList.clear();
    dm().InjectorList.push_back(Injector(true, 0));
    dm().SupportsPetrolInjectorCurrent = true;
    const int minOpening = dm().Number(u"TempoAperturaMinGas")->SerialCode();
    EXPECT_FALSE(dm().ApplyInjectorParameters(0));
    EXPECT_TRUE(dm().PeakCurrentMissing);
    // The demag range, 500 in place of 10000, is already set although the injector is refused, so
    // a refusal does not undo everything.
    EXPECT_EQ(dm().Number(u"DurataRicircolo")->ValueMax(), 500);
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_EQ(prompt.Boxes[0].Text, dm().Translator->GetString(736, 0));
    EXPECT_EQ(prompt.Boxes[0].Flags, MB_OK | MB_ICONERROR);
    // The refusal comes before the minimum opening time is written, so the unit keeps its old one.
    EXPECT_TRUE(Writes(minOpening).empty());

    dm().SupportsPetrolInjectorCurrent = false;
    EXPECT_TRUE(dm().ApplyInjectorParameters(0));
    EXPECT_FALSE(Writes(minOpening).empty());
}

TEST_F(Sensors, LoadedConfigurationChoosesTheReducerCurve)
{
    std::vector<double> volts;
    for (int i = 0; i < 30; ++i)
        volts.push_back(0.1 + 0.15 * i);
    // Builds a valid custom curve and saves it together with the setting that selects it, so the
    // file alone can bring both back.
    ASSERT_TRUE(dm().Matrix(u"CarattSensTempMotore")->SetUserRow(volts, 0));
    ASSERT_TRUE(dm().Number(u"DeltaT")->SetUserValue(5));
    ASSERT_TRUE(dm().Number(u"UtilizzaSensoreTempMotore")->SetUserValue(32));
    const QString path = TestHome() + QStringLiteral("/curve.fdn");
    ASSERT_TRUE(dm().SaveConfiguration(path));

    // Moves the module off the custom curve before loading; otherwise the checks below could pass
    // on what was left from before the save.
    ASSERT_TRUE(dm().Number(u"UtilizzaSensoreTempMotore")->SetUserValue(0));
    ASSERT_TRUE(dm().ApplyReducerTemperatureSensor(false));
    ASSERT_TRUE(dm().LoadConfiguration(path, 0));
    // Loading has to apply the reducer characteristic as well as restore the variables: both the
    // live packet value and the changeover threshold must use the loaded curve.
    EXPECT_EQ(dm().Packet(u"TempRid")->ConversionTable().Count(), 30);
    EXPECT_EQ(dm().Number(u"TemperaturaRiduttorePerCambio")->CoeffA, 1);
}
