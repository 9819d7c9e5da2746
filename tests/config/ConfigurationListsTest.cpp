#include "ecu/VariableCatalogue.h"
#include "storage/ConfigurationLists.h"
#include "storage/TimeBaseRescale.h"

#include <gtest/gtest.h>

#include <map>

namespace {
std::map<TCatalogueKind, int> KindsOf(std::span<const char* const> names)
{
    std::map<TCatalogueKind, int> kinds;
    for (const char* name : names) {
        const auto entry = FindCatalogueVariable(name);
        EXPECT_TRUE(entry) << name;
        if (entry)
            ++kinds[entry->Kind];
    }
    return kinds;
}
}  // namespace

TEST(ConfigurationLists, VehicleParametersNameCatalogueVariablesAndDisabledOnesNeverMatch)
{
    int disabled = 0;
    for (const char* name : VehicleParameterNames()) {
        const QLatin1StringView text(name);
        if (text.startsWith(QLatin1StringView("--"))) {
            ++disabled;
            EXPECT_FALSE(IsVehicleParameterName(QString(text.sliced(2)))) << name;
        } else if (text != QLatin1StringView("VehicleParameterVersion")) {
            EXPECT_TRUE(IsVehicleParameterName(QString(text))) << name;
            EXPECT_TRUE(FindCatalogueVariable(name)) << name;
        }
    }
    EXPECT_EQ(VehicleParameterNames().size(), 88u);
    EXPECT_EQ(disabled, 12);
    EXPECT_FALSE(IsVehicleParameterName(u"GiriDiMinimo"));
    EXPECT_FALSE(IsVehicleParameterName(u"MappaBenzin"));
    EXPECT_FALSE(IsVehicleParameterName(u""));
}

TEST(ConfigurationLists, SubsetsAndTimeBasesNameCatalogueVariablesOfTheirKinds)
{
    EXPECT_EQ(KindsOf(DefaultSubsetNames(dsubInjectorElectrical)).size(), 1u);
    EXPECT_EQ(DefaultSubsetNames(dsubCorrections).size(), 6u);
    KindsOf(DefaultSubsetNames(dsubCorrections));
    EXPECT_TRUE(IsInDefaultSubset(u"MappaGas", dsubGasMaps));
    EXPECT_FALSE(IsInDefaultSubset(u"MappaGas", dsubCorrections | dsubInjectorElectrical));
    EXPECT_TRUE(IsInDefaultSubset(u"CorrezionePressAss", dsubCorrections | dsubGasMaps));

    const auto kinds = KindsOf(TimeBaseANames());
    EXPECT_EQ(kinds.at(TCatalogueKind::Number), 37);
    EXPECT_EQ(kinds.at(TCatalogueKind::Vector), 4);
    EXPECT_EQ(kinds.at(TCatalogueKind::Matrix), 2);
    EXPECT_EQ(kinds.at(TCatalogueKind::Packet), 35);
    EXPECT_EQ(KindsOf(TimeBaseBNames()).at(TCatalogueKind::Number), 2);
    EXPECT_TRUE(IsTimeBaseAName(u"Packet3_TempoExtraInjGas5"));
    EXPECT_FALSE(IsTimeBaseAName(u"TempoBassaPressioneRitorno"));
    EXPECT_TRUE(IsTimeBaseBName(u"TempoBassaPressioneRitorno"));
}

TEST(TimeBaseRescale, CountsConvertToTheStandardBaseAndBackToTheNearestCount)
{
    const struct {
        double A, B;
        TTimeBase Base;
        TRescaleMode Mode;
        int In, Out;
    } rows[] = {
        {5.12, 20, TTimeBase::A, TRescaleMode::Saving, 100, 200},
        {5.12, 20, TTimeBase::A, TRescaleMode::Loading, 200, 100},
        {2.56, 10, TTimeBase::B, TRescaleMode::Saving, 7, 4},
        {2.56, 10, TTimeBase::B, TRescaleMode::Loading, 4, 8},
        {2.56, 20, TTimeBase::A, TRescaleMode::Loading, 12345, 12345},  // no count lost to truncation
        {3.0, 20, TTimeBase::A, TRescaleMode::Loading, 100, 85},        // 85.33
        {3.0, 20, TTimeBase::A, TRescaleMode::Saving, 85, 100},         // 99.61
    };
    for (const auto& row : rows)
        EXPECT_EQ(RescaleTimeCount(row.In, row.Base, row.Mode, {row.A, row.B}), row.Out) << row.A << " " << row.In;

    EXPECT_FALSE(RescaleTimeCount(1, TTimeBase::A, TRescaleMode::Loading, {0, 20}));
    EXPECT_FALSE(RescaleTimeCount(1, TTimeBase::B, TRescaleMode::Saving, {2.56, std::nan("")}));
    EXPECT_FALSE(RescaleTimeCount(0x7FFFFFFF, TTimeBase::A, TRescaleMode::Saving, {10.24, 20}));
}

TEST(TimeBaseRescale, ASavedCountLoadsBackWhereTheEcuBaseIsNotFiner)
{
    for (double a : {2.56, 3.0, 5.12, 7.77, 10.24}) {
        for (int v = 0; v <= 0xFFFF; ++v) {
            const auto saved = RescaleTimeCount(v, TTimeBase::A, TRescaleMode::Saving, {a, 20});
            ASSERT_TRUE(saved);
            ASSERT_EQ(RescaleTimeCount(*saved, TTimeBase::A, TRescaleMode::Loading, {a, 20}), v) << a << " " << v;
        }
    }
}

TEST(TimeBaseRescale, RecordsKeepTheirHeadAndConvertEveryValue)
{
    EXPECT_EQ(RescaleTimeRecord(QStringLiteral("F3 C31E FFFF C 1 C3 125"), TTimeBase::A, TRescaleMode::Saving,
                                {5.12, 20}),
              QStringLiteral("F3 C31E FFFF C 1 186 24A"));
    EXPECT_EQ(RescaleTimeRecord(QStringLiteral("F0 2A3 FFFF 1 1 4"), TTimeBase::B, TRescaleMode::Loading, {2.56, 10}),
              QStringLiteral("F0 2A3 FFFF 1 1 8"));
    EXPECT_FALSE(RescaleTimeRecord(QStringLiteral("F0 2A3 FFFF 1 1"), TTimeBase::A, TRescaleMode::Saving, {5.12, 20}));
    EXPECT_FALSE(RescaleTimeRecord(QStringLiteral("F0 2A3 FFFF 1 1 Z"), TTimeBase::A, TRescaleMode::Saving, {5.12, 20}));
}
