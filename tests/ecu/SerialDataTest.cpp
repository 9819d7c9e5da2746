// Conversions, properties and subscribers of the variables, without an ECU.
#include "ecu/VariableCatalogue.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "EventLog.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
std::unique_ptr<TZorNumber> Number(TransformationType t, TCoefficients k = {}, double precision = 0)
{
    auto v = std::make_unique<TZorNumber>();
    v->SetDataLength(2);
    v->SetTransformation(t);
    v->CoeffA = k.A;
    v->CoeffB = k.B;
    v->CoeffC = k.C;
    v->CoeffD = k.D;
    v->SetPrecision(precision);
    return v;
}

void SetTable(TZorSerialData& v, std::vector<double> ecu, std::vector<double> user)
{
    v.SetConversionTable(ecu.data(), user.data(), int(ecu.size()));
}
}

TEST(SerialData, ConvertsBothWaysByTransformation)
{
    struct Case {
        TransformationType t;
        TCoefficients k;
        double precision;
        int raw;
        double user;
    };
    const Case toUser[] = {
        {ttFormula, {1, 0, 0, 1000}, 0.01, 1234, 1.23},
        {ttFormula, {5, 0, 0, 255}, 0, 51, 1.0},
        {ttFormula, {4700, 0, -4700, 1198500}, 0, 255, ConversionErrorFormula},
        {ttNone, {}, 0.5, 5, 5.0},
        {ttNone, {}, 0, -7, 0xFFF9},  // unsigned: the masked bits
    };
    for (const Case& c : toUser)
        EXPECT_NEAR(Number(c.t, c.k, c.precision)->ConvertToUser(c.raw), c.user, 1e-9) << c.raw;

    const Case toEcu[] = {
        {ttFormula, {1, 0, 0, 4}, 0, 3, 0.625},
        {ttFormula, {1, 0, 0, 4}, 0, -3, -0.625},
        {ttFormula, {5, 0, 0, 255}, 0, 51, 1.0},
        {ttFormula, {0, 0, 0, 1}, 0, ConversionErrorFormula, 0},
        {ttNone, {}, 0, 2, 2.7},
        {ttNone, {}, 0, -2, -2.7},
        {ttNone, {}, 0, ConversionErrorFormula, 1e12},
    };
    for (const Case& c : toEcu)
        EXPECT_EQ(Number(c.t, c.k)->ConvertToEcu(c.user), c.raw) << c.user;
}

TEST(SerialData, ExactTableConvertsAndReportsMissingRows)
{
    auto v = Number(ttTabled);
    EXPECT_EQ(v->ConvertToUser(49), ConversionErrorTable);  // no table yet
    SetTable(*v, {49, 0}, {1, 0});
    EXPECT_EQ(v->ConvertToUser(49), 1);
    EXPECT_EQ(v->ConvertToUser(7), ConversionErrorTable);
    EXPECT_EQ(v->ConvertToEcu(1), 49);
    EXPECT_EQ(v->ConvertToEcu(0.5), ConversionErrorTable);
    v->ClearConversionTable();
    EXPECT_EQ(v->ConvertToEcu(1), ConversionErrorTable);
}

TEST(SerialData, NonLinearTableUsesTheThermistorCharacteristic)
{
    const TCatalogueNumber* row = FindCatalogueNumber("TemperaturaRiduttorePerCambio");
    ASSERT_NE(row, nullptr);
    TZorNumber v(*row, nullptr);
    // x / (255 - x) = 1 at x = 127.5: 25 degrees lies between raw 127 and 128.
    EXPECT_EQ(v.ConvertToUser(128), 25);
    EXPECT_EQ(v.ConvertToEcu(25), 128);
    EXPECT_EQ(v.ConvertToUser(255), ConversionErrorFormula);  // zero denominator
    const double one[] = {1.0};
    v.SetConversionTable(one, one, 1);
    EXPECT_EQ(v.ConvertToUser(128), ConversionErrorTable);  // a table of one row cannot interpolate
    EXPECT_EQ(v.ConvertToEcu(25), ConversionErrorTable);
}

TEST(SerialData, LimitsClampUnlessDisabledOrBothZero)
{
    auto v = Number(ttNone);
    EXPECT_EQ(v->ConvertToEcu(300), 300);  // both limits 0
    v->SetValueMax(250);
    v->SetValueMin(10);
    EXPECT_EQ(v->ConvertToEcu(300), 250);
    EXPECT_EQ(v->ConvertToEcu(-4), 10);
    v->DisableLimits = true;
    EXPECT_EQ(v->ConvertToEcu(300), 300);
    // Limits never cross outside a catalogue row.
    v->SetValueMin(400);
    EXPECT_EQ(v->ValueMin(), 10);
    v->SetValueMax(5);
    EXPECT_EQ(v->ValueMax(), 250);
}

TEST(SerialData, MaskSignAndWidth)
{
    TZorNumber v;
    v.SetDataMask(0xF0);
    EXPECT_EQ(v.ConvertToUser(0x5C), 0x50);
    v.SetDataMask(0xFF);
    v.SetSigned(true);
    EXPECT_EQ(v.ConvertToUser(0xFE), -2);
    v.SetDataLength(2);
    EXPECT_EQ(v.DataMask(), 0xFFFF);
    EXPECT_EQ(v.ConvertToUser(0xFF34), -204);
    v.SetDataMask(0x0F0F);  // two runs of 1-bits: ignored
    EXPECT_EQ(v.DataMask(), 0xFFFF);
    v.SetDataMask(0x0FF0);
    EXPECT_EQ(v.DataMask(), 0x0FF0);
    v.SetDataMask(0x1FFFF0);  // cut to the width first
    EXPECT_EQ(v.DataMask(), 0xFFF0);
    v.SetDataLength(3);
    EXPECT_EQ(v.DataLength(), 2);
    v.SetSerialCode(0);
    EXPECT_EQ(v.SerialCode(), 0);
    v.SetPrecision(-1);
    EXPECT_EQ(v.Precision(), 0);
}

TEST(SerialData, CustomConversionsGetTheElementBeingConverted)
{
    TZorVector v;
    v.SetArrayDimension(3);
    v.SetTransformation(ttCustom);
    std::vector<int> seen;
    v.OnConvertToUserIndex = [&](TZorSerialData*, int raw, double& out, int index) {
        seen.push_back(v.ConvertIndex());
        out = raw * 10 + index;
    };
    v.OnConvertToEcuIndex = [&](TZorSerialData*, double x, int& out, int index) { out = int(x) + index; };
    EXPECT_EQ(v.ConvertToUserAt(4, 2), 42);
    int held = 9;
    EXPECT_EQ(v.ConvertToEcuAt(5, 1, &held), 6);
    v.OnConvertToEcuIndex = nullptr;
    EXPECT_EQ(v.ConvertToEcuAt(5, 1, &held), 9);  // without a handler: the held element
    double out[3];
    v.GetUserValues(out);
    EXPECT_EQ(seen, (std::vector<int>{-1, 0, 1, 2}));
    EXPECT_EQ(v.ConvertIndex(), -1);
}

TEST(SerialData, ExternalCoefficientReplacesTheCoefficientAndForwardsChanges)
{
    TZorNumber coefficient;
    int raw = 2;
    coefficient.SetEcuValueLocal(&raw);
    auto v = Number(ttFormula, {1, 0, 0, 1});
    EXPECT_TRUE(v->SetExtCoeff(1, &coefficient));
    EXPECT_EQ(v->ConvertToUser(7), 14);

    TRecordingControl control;
    v->AddSubscriber(&control);
    coefficient.NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(&coefficient), 0);
    ASSERT_EQ(control.Messages.size(), 1u);
    EXPECT_EQ(control.Messages[0].W, WPARAM(&coefficient));  // names where the change began

    EXPECT_TRUE(v->SetExtCoeff(1, nullptr));
    coefficient.NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(&coefficient), 0);
    EXPECT_EQ(control.Messages.size(), 1u);
    EXPECT_EQ(v->ConvertToUser(7), 7);
}

TEST(SerialData, ExternalCoefficientCycleIsRefused)
{
    TZorNumber a, b, c;
    TZorVector notANumber;
    EXPECT_FALSE(a.SetExtCoeff(1, &a));
    EXPECT_FALSE(a.SetExtCoeff(1, &notANumber));
    EXPECT_TRUE(a.SetExtCoeff(1, &b));
    EXPECT_TRUE(b.SetExtCoeff(3, &c));
    EXPECT_FALSE(c.SetExtCoeff(2, &a));  // c -> a -> b -> c
    EXPECT_EQ(c.ExtCoeff(2), nullptr);
    // A message from c still ends, at a's subscribers.
    TRecordingControl control;
    a.AddSubscriber(&control);
    c.NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(&c), 0);
    EXPECT_EQ(control.Messages.size(), 1u);
}

TEST(SerialData, CoefficientVariableDestroyedFirstIsForgotten)
{
    TZorNumber user;
    user.SetTransformation(ttFormula);
    {
        TZorNumber coefficient;
        user.SetExtCoeff(2, &coefficient);
        EXPECT_EQ(user.ExtCoeff(2), &coefficient);
    }
    EXPECT_EQ(user.ExtCoeff(2), nullptr);
    EXPECT_EQ(user.ConvertToUser(3), 3);
}

TEST(SerialData, MatrixDimensionsAndDescriptorCount)
{
    TZorMatrix m;
    TRecordingControl control;
    m.AddSubscriber(&control);
    m.SetColCount(12);
    m.SetRowCount(4);
    control.Messages.clear();
    m.SetRowCount(4);  // unchanged: nothing
    EXPECT_TRUE(control.Messages.empty());
    m.SetRowCount(6);
    ASSERT_EQ(control.Messages.size(), 1u);
    EXPECT_EQ(control.Messages[0].Message, WM_SERIALDATA_DIMENSION);
    EXPECT_EQ(control.Messages[0].W, 12u);
    EXPECT_EQ(control.Messages[0].L, 6);
    m.BuildDescriptor();
    EXPECT_EQ((m.Descriptor() & Descriptor::CountMask) >> Descriptor::CountShift, 12u);
    m.SetColCount(1);
    m.SetRowCount(8);
    m.BuildDescriptor();
    EXPECT_EQ((m.Descriptor() & Descriptor::CountMask) >> Descriptor::CountShift, 8u);
    EXPECT_EQ(m.Type(), mtVector);
    m.SetType(mtMatrix);
    EXPECT_EQ(m.ColCount(), 5);
    EXPECT_EQ(m.RowCount(), 8);
    m.SetType(mtVector);
    EXPECT_EQ(m.ColCount(), 5);
    EXPECT_EQ(m.RowCount(), 1);
    m.SetColCount(0);
    EXPECT_EQ(m.ColCount(), 5);
    double out = 7;
    EXPECT_EQ(m.GetValueAt(-1, 0), 0);
    EXPECT_FALSE(m.GetUserValueAt(&out, 1, 0));
    EXPECT_EQ(out, 7);
}

TEST(SerialData, NumberAndVectorShapes)
{
    TZorNumber n;
    n.SetColIndex(5);  // no row yet: ignored
    EXPECT_EQ(n.ColIndex(), -1);
    n.SetRowIndex(3);
    EXPECT_EQ(n.Type(), ntVectorElement);
    n.SetColIndex(2);
    EXPECT_EQ(n.Type(), ntMatrixElement);
    n.SetRowIndex(-1);
    EXPECT_EQ(n.Type(), ntSingle);
    EXPECT_EQ(n.ColIndex(), -1);

    TZorVector v;
    v.SetArrayDimension(0);
    EXPECT_EQ(v.ArrayDimension(), 1);
    v.SetArrayDimension(12);
    EXPECT_EQ(v.ArrayDimension(), 12);
    v.SetRowIndex(2);  // not a row
    EXPECT_EQ(v.Type(), vtSingle);
    v.SetType(vtMatrixCol);
    v.SetColIndex(4);
    EXPECT_EQ(v.Type(), vtMatrixCol);
    EXPECT_EQ(v.ColIndex(), 4);
    double out = 5;
    EXPECT_FALSE(v.GetUserValueAt(&out, 12));
    EXPECT_EQ(out, 0);
}

TEST(SerialData, CatalogueRowsBecomeVariablesWithTheirDefaults)
{
    const TCatalogueVector* refs = FindCatalogueVector("RiferimentiMapEmissioni");
    ASSERT_NE(refs, nullptr);
    TZorVector v(*refs, nullptr);
    EXPECT_EQ(v.Name, QStringLiteral("RiferimentiMapEmissioni"));
    EXPECT_EQ(v.ArrayDimension(), 4);
    double out[4];
    EXPECT_FALSE(v.GetUserValues(out));  // no connection: the held defaults
    EXPECT_NEAR(out[0], 0.5, 1e-9);
    EXPECT_NEAR(out[3], 1.0, 1e-9);
    EXPECT_EQ(v.RawValues()[2], 800);

    const TCatalogueMatrix* map = FindCatalogueMatrix("MappaBenzinaGiriMap");
    ASSERT_NE(map, nullptr);
    TZorMatrix m(*map, nullptr);
    EXPECT_EQ(m.RowCount(), 10);
    EXPECT_EQ(m.ColCount(), 12);
    EXPECT_EQ(m.RawAt(0, 2), 50);
    EXPECT_EQ(m.RawAt(9, 11), 150);

    const TCatalogueNumber* lambda2 = FindCatalogueNumber("SondaLambda2");
    ASSERT_NE(lambda2, nullptr);
    TZorNumber n(*lambda2, nullptr);
    EXPECT_EQ(n.DataMask(), 0xF0);
    EXPECT_EQ(n.Tag, 2);
    EXPECT_EQ(n.FileSection, QLatin1String(ConfigSection));

    // An empty table that is filled later: the default cannot convert and
    // no error value becomes the held value.
    const TCatalogueNumber* injector = FindCatalogueNumber("TipoIniettoreSoftware");
    ASSERT_NE(injector, nullptr);
    TZorNumber t(*injector, nullptr);
    EXPECT_EQ(t.RawValue(), 0);
}
