// Time-base rescaling of configuration records and the time coefficients.
#include "ecu/TimeBase.h"

#include "ecu/VariableCatalogue.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorPacketData.h"
#include "ecu/ZorVector.h"
#include "../ecu/TestIni.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<TZorNumber> MakeNumber(const char* name)
{
    return std::make_unique<TZorNumber>(*FindCatalogueNumber(name), nullptr);
}

QString Record(TTestIni& ini, const TZorSerialData& v)
{
    return ini.ReadString(v.FileSection, v.FileKeyName, QString());
}

TEST(TimeBase, ListsByName)
{
    EXPECT_TRUE(IsTimeBaseAName(u"OffsetGas"));
    EXPECT_TRUE(IsTimeBaseAName(u"Packet3_TempoExtraInjBenz8"));
    EXPECT_TRUE(IsTimeBaseAName(u"Packet3_TinjGas5"));
    EXPECT_TRUE(IsTimeBaseBName(u"TempoBassaPressioneRitorno"));
    EXPECT_FALSE(IsTimeBaseAName(u"TempoBassaPressioneRitorno"));
    EXPECT_FALSE(IsTimeBaseAName(u"offsetgas"));  // names match exactly
    EXPECT_FALSE(IsTimeBaseAVariable(nullptr));
    EXPECT_FALSE(IsTimeBaseBVariable(nullptr));
    // Every listed name is a variable of the catalogue.
    int found = 0;
    for (const TCatalogueEntry& e : CatalogueDeclarationOrder())
        found += IsTimeBaseAName(QString::fromLatin1(e.Base->Name)) ? 1 : 0;
    EXPECT_EQ(found, 86);  // 78 listed once, plus the eight per-cylinder gas times
}

TEST(TimeBase, BasesFromDescription)
{
    struct Row {
        int e11, e12;
        bool standard;
        double a, b;
    } rows[] = {
        {2560, 20, true, 2.56, 20},
        {5120, 20, false, 5.12, 20},
        {2560, 10, false, 2.56, 10},
        {0, 20, false, 2.56, 20},  // not standard, yet the standard number
        {2560, 0, false, 2.56, 20},
    };
    for (const Row& r : rows) {
        const TTimeBases t = TimeBasesFromDescription(r.e11, r.e12);
        EXPECT_EQ(t.Default, r.standard) << r.e11 << " " << r.e12;
        EXPECT_DOUBLE_EQ(t.A, r.a);
        EXPECT_DOUBLE_EQ(t.B, r.b);
    }
}

TEST(TimeBase, RawConversions)
{
    using enum TRescaleMode;
    EXPECT_EQ(RescaleRaw(100, false, Saving, 5.12, 20), 200);
    EXPECT_EQ(RescaleRaw(200, false, Loading, 5.12, 20), 100);
    EXPECT_EQ(RescaleRaw(7, true, Saving, 2.56, 10), 4);  // 3.5, half up
    EXPECT_EQ(RescaleRaw(4, true, Loading, 2.56, 10), 8);
    EXPECT_EQ(RescaleRaw(100, false, Loading, 3.0, 20), 85);  // 85.33
    EXPECT_EQ(RescaleRaw(85, false, Saving, 3.0, 20), 100);   // 99.61
    EXPECT_EQ(RescaleRaw(-3, false, Saving, 2.56, 20), -3);
    // An ECU reporting a base of 0 converts with the standard number: no
    // count is lost to the floating-point product.
    const TTimeBases zero = TimeBasesFromDescription(0, 0);
    for (int v : {1, 100, 12345, 65535})
        EXPECT_EQ(RescaleRaw(v, false, Loading, zero.A, zero.B), v) << v;
    EXPECT_EQ(RescaleRaw(0x7FFFFFFF, false, Saving, 100, 20), 0x7FFFFFFF);  // cut to the range
    EXPECT_EQ(RescaleRaw(5, false, Loading, 0, 20), 0);
}

TEST(TimeBase, ASavedCountLoadsBackWhereTheEcuBaseIsNotFiner)
{
    for (double a : {2.56, 3.0, 5.12, 7.77, 10.24}) {
        for (int v = 0; v <= 0xFFFF; ++v) {
            const int saved = RescaleRaw(v, false, TRescaleMode::Saving, a, 20);
            ASSERT_EQ(RescaleRaw(saved, false, TRescaleMode::Loading, a, 20), v) << a << " " << v;
        }
    }
    for (double b : {20.0, 40.0, 100.0})
        for (int v = 0; v <= 0xFFFF; ++v)
            ASSERT_EQ(RescaleRaw(RescaleRaw(v, true, TRescaleMode::Saving, 2.56, b), true, TRescaleMode::Loading, 2.56, b), v);
}

TEST(TimeBase, CoefficientsFollowTheBases)
{
    auto gas = MakeNumber("OffsetGas");
    auto ret = MakeNumber("TempoBassaPressioneRitorno");
    auto other = MakeNumber("NumeroCilindri");
    TZorPacketData cyl(*FindCataloguePacketValue("Packet3_TinjGas3"), nullptr);
    TZorSerialData* all[] = {gas.get(), ret.get(), other.get(), &cyl};
    ApplyTimeBaseCoefficients(all, 5.12, 10);
    EXPECT_DOUBLE_EQ(gas->CoeffA, 5.12);
    EXPECT_DOUBLE_EQ(cyl.CoeffA, 5.12);
    EXPECT_DOUBLE_EQ(ret->CoeffA, 10);
    EXPECT_DOUBLE_EQ(other->CoeffA, 1);
}

TEST(TimeBase, SingleValueRecordRoundTrip)
{
    auto gas = MakeNumber("OffsetGas");  // element 1 of code 39
    TTestIni ini;
    ini.WriteString(gas->FileSection, gas->FileKeyName, QStringLiteral("F1 227 FFFF 1 1 64"));
    ASSERT_TRUE(RescaleTimeRecord(gas.get(), ini, TRescaleMode::Saving, 5.12, 20));
    // Only the value changes; the descriptor stays whole.
    EXPECT_EQ(Record(ini, *gas), QStringLiteral("F1 227 FFFF 1 1 C8"));
    ASSERT_TRUE(RescaleTimeRecord(gas.get(), ini, TRescaleMode::Loading, 5.12, 20));
    EXPECT_EQ(Record(ini, *gas), QStringLiteral("F1 227 FFFF 1 1 64"));
}

TEST(TimeBase, BaseBRecord)
{
    auto ret = MakeNumber("TempoBassaPressioneRitorno");
    TTestIni ini;
    ini.WriteString(ret->FileSection, ret->FileKeyName, QStringLiteral("F0 16 FF 1 1 7"));
    ASSERT_TRUE(RescaleTimeRecord(ret.get(), ini, TRescaleMode::Saving, 2.56, 10));
    EXPECT_EQ(Record(ini, *ret), QStringLiteral("F0 16 FF 1 1 4"));
    ASSERT_TRUE(RescaleTimeRecord(ret.get(), ini, TRescaleMode::Loading, 2.56, 10));
    EXPECT_EQ(Record(ini, *ret), QStringLiteral("F0 16 FF 1 1 8"));
}

TEST(TimeBase, VectorAndTableRecordsKeepTheirShape)
{
    TZorVector refs(*FindCatalogueVector("RiferimentiTempiMappa"), nullptr);
    TTestIni ini;
    QString text = QStringLiteral("F3 C31E FFFF C 1");
    for (int i = 0; i < refs.ArrayDimension(); ++i)
        text += QStringLiteral(" %1").arg(i * 10, 0, 16);
    ini.WriteString(refs.FileSection, refs.FileKeyName, text);
    ASSERT_TRUE(RescaleTimeRecord(&refs, ini, TRescaleMode::Loading, 1.28, 20));
    const QStringList f = Record(ini, refs).split(u' ');
    ASSERT_EQ(f.size(), 5 + refs.ArrayDimension());
    EXPECT_EQ(f.mid(0, 5).join(u' '), u"F3 C31E FFFF C 1");
    for (int i = 0; i < refs.ArrayDimension(); ++i)
        EXPECT_EQ(f[5 + i].toInt(nullptr, 16), i * 20) << i;

    // A table of 4 rows and 1 column: always base A.
    TZorMatrix delta(*FindCatalogueMatrix("DeltaTBenz"), nullptr);
    ini.WriteString(delta.FileSection, delta.FileKeyName, QStringLiteral("F7 0 FFFF 1 4 A 14 1E 28"));
    ASSERT_TRUE(RescaleTimeRecord(&delta, ini, TRescaleMode::Loading, 5.12, 10));
    EXPECT_EQ(Record(ini, delta), QStringLiteral("F7 0 FFFF 1 4 5 A F 14"));
}

TEST(TimeBase, RecordsThatDoNotReadAreLeftForTheirLoader)
{
    TZorMatrix delta(*FindCatalogueMatrix("DeltaTBenz"), nullptr);
    TTestIni ini;
    for (const char* text : {"F8 0 FFFF 2 2 A 14 G", "F8 0 FFFF 2 2", "F8  0 FFFF 1 1 2"}) {
        ini.WriteString(delta.FileSection, delta.FileKeyName, QString::fromLatin1(text));
        EXPECT_FALSE(RescaleTimeRecord(&delta, ini, TRescaleMode::Loading, 5.12, 20)) << text;
        EXPECT_EQ(Record(ini, delta), QString::fromLatin1(text));
    }
}

TEST(TimeBase, RecordsLeftAlone)
{
    TTestIni ini;
    auto gas = MakeNumber("OffsetGas");
    EXPECT_FALSE(RescaleTimeRecord(gas.get(), ini, TRescaleMode::Saving, 5.12, 20));  // no key
    EXPECT_FALSE(ini.ValueExists(gas->FileSection, gas->FileKeyName));
    auto other = MakeNumber("NumeroCilindri");
    ini.WriteString(other->FileSection, other->FileKeyName, QStringLiteral("F0 4 FF 1 1 4"));
    EXPECT_FALSE(RescaleTimeRecord(other.get(), ini, TRescaleMode::Saving, 5.12, 20));
    EXPECT_EQ(Record(ini, *other), QStringLiteral("F0 4 FF 1 1 4"));
    TZorPacketData tinj(*FindCataloguePacketValue("TinjGas"), nullptr);
    EXPECT_FALSE(RescaleTimeRecord(&tinj, ini, TRescaleMode::Saving, 5.12, 20));
}

}
