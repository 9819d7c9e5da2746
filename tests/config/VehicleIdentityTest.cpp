/*
 * Exercises SetVehicle and its helpers on a data module, with and without a connected unit. With
 * its first argument true it applies a resource and stores the identity; with false it only works
 * out the text from the ids and note already stored. A refusal shows in an empty result, a message
 * box and an identity left unwritten.
 */
#include "ConfigurationFixture.h"

#include "program/Translator.h"

namespace {

constexpr int FeaturesHardwareCode = 145;

// Stores one character code per array element; elements past the text become 0 and text past the
// array is dropped. It returns void because ASSERT_TRUE needs that.
void SetNote(TSerialDataModule& dm, const QString& text)
{
    TZorVector* note = dm.Vector(u"VehicleParameterNote");
    std::vector<double> codes(size_t(note->ArrayDimension()), 0);
    for (int i = 0; i < text.size() && i < note->ArrayDimension(); ++i)
        codes[size_t(i)] = text[i].unicode();
    ASSERT_TRUE(note->SetUserValues(codes));
}

}  // namespace

TEST_F(ConfigurationFixture, AVehicleChosenByIdAppliesItsParametersAndNamesTheEngine)
{
    TSerialDataModule& dm = Build();
    Connect(dm);
    // Emptied after connecting, so that WriteCalls counts the writes of SetVehicle alone.
    Sim(SimLogClear);
    const QString name = dm.SetVehicle(true, 1, 101, 1);
    EXPECT_EQ(name, u"Corvano Arietta 1.2 8V, Ver. 1") << BoxTexts().join(u'|').toStdString();
    EXPECT_EQ(dm.EngineName, name);
    EXPECT_EQ(dm.Number(u"VehicleParameterResourceID")->GetIntValue(), 1);
    EXPECT_EQ(dm.Number(u"VehicleParameterVehicleID")->GetIntValue(), 101);
    EXPECT_GT(WriteCalls(), 2);  // the parameters, then the identity
    EXPECT_FALSE(dm.BulkTransfer);

    // Named again from the stored identity.
    dm.EngineName.clear();
    // The zero ids are not used here: 1 and 101 come back from the variables written above.
    EXPECT_EQ(dm.SetVehicle(false, 0, 0, 0), name);
}

TEST_F(ConfigurationFixture, AResourceNeedingAPetrolPressureSensorTheUnitLacksIsRefused)
{
    Preset(FeaturesHardwareCode, 0, 0);
    TSerialDataModule& dm = Build();
    Connect(dm);
    // A marker text: finding it unchanged at the end shows that a refusal leaves the name alone.
    dm.EngineName = QStringLiteral("before");
    EXPECT_EQ(dm.CheckVehicleResource(2), -3);
    Sim(SimLogClear);
    prompt.Boxes.clear();
    EXPECT_EQ(dm.SetVehicle(true, 2, 102, 1), QString());
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_EQ(prompt.Boxes[0].Text, dm.Translator->GetString(494));
    EXPECT_EQ(prompt.Boxes[0].Caption, QString());
    EXPECT_EQ(prompt.Boxes[0].Flags & MB_ICONMASK, MB_ICONERROR);
    EXPECT_EQ(WriteCalls(), 0);
    EXPECT_EQ(dm.EngineName, u"before");

    // With the sensor, or without a unit, it is usable.
    Preset(FeaturesHardwareCode, 0, 1);
    // Preset changes the simulated unit only; the module goes by the value it last read until this
    // refresh.
    dm.Number(u"FeaturesHardware")->Refresh();
    EXPECT_EQ(dm.CheckVehicleResource(2), 0);
    dm.Disconnect(true);
    // The sensor is missing again, but without a connection that no longer counts.
    Preset(FeaturesHardwareCode, 0, 0);
    EXPECT_EQ(dm.CheckVehicleResource(2), 0);
}

TEST_F(ConfigurationFixture, AMissingResourceIsRefusedWithItsMessage)
{
    TSerialDataModule& dm = Build();
    prompt.Boxes.clear();
    EXPECT_EQ(dm.SetVehicle(true, 77, 101, 1), QString());
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("The selected resource can't be found. Please verify vehicle's DB.")});
    EXPECT_EQ(dm.EngineName, u"(No Engine)");
    EXPECT_EQ(dm.Number(u"VehicleParameterResourceID")->RawValue(), 0);
}

TEST_F(ConfigurationFixture, TheIdentityTextWithoutADatabase)
{
    QFile::remove(BinFolder + QStringLiteral("/Vehicles.fdn"));
    TSerialDataModule& dm = Build();
    // The literal is split because \x01BC would be read as a single escape. Code 1 is no printable
    // character and drops out of the note text, leaving ABC.
    SetNote(dm, QStringLiteral("A\x01" "BC"));
    dm.Number(u"VehicleParameterResourceID")->SetIntValue(12);
    dm.Number(u"VehicleParameterVehicleID")->SetIntValue(345);
    EXPECT_EQ(dm.GetVehicleNoteText(), u"ABC");
    EXPECT_EQ(dm.SetVehicle(false, 0, 0, 0), u"ResID=12,VehicleID=345(ABC)");
    // A resource id of 0 stands for no resource, so the ids leave the text and just the note
    // remains, although the vehicle id is still 345.
    dm.Number(u"VehicleParameterResourceID")->SetIntValue(0);
    EXPECT_EQ(dm.SetVehicle(false, 0, 0, 0), u"(ABC)");
    EXPECT_EQ(dm.ClearVehicle(), u"(No Engine)");
    EXPECT_EQ(dm.GetVehicleNoteText(), QString());
    EXPECT_EQ(dm.SetVehicle(false, 0, 0, 0), QString());
}

TEST_F(ConfigurationFixture, TheDatabaseNameLeavesTheNoteOut)
{
    TSerialDataModule& dm = Build();
    // The note is filled on purpose: without one, its absence from the name would prove nothing.
    SetNote(dm, QStringLiteral("XYZ"));
    dm.Number(u"VehicleParameterResourceID")->SetIntValue(8);
    dm.Number(u"VehicleParameterVehicleID")->SetIntValue(202);
    EXPECT_EQ(dm.SetVehicle(false, 0, 0, 0), QString::fromUtf8("Velmara Città 0.9 8V, Ver. 1"));
}
