/*
 * Holds the name lists of the data module against the variable catalogue, so that an entry the
 * catalogue does not know fails by name.
 */
#include "ecu/VariableCatalogue.h"
#include "datamodule/ConfigurationLists.h"

#include <gtest/gtest.h>

#include <map>

namespace {
// Counts the names by catalogue kind. An unknown name fails the test and stays out of the counts,
// so a call whose result is dropped still checks the names.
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
        // An entry that begins with two dashes is disabled, and the lookup must reject even the
        // bare name behind them.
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

TEST(ConfigurationLists, SubsetsNameCatalogueVariables)
{
    EXPECT_EQ(KindsOf(DefaultSubsetNames(dsubInjectorElectrical)).size(), 1u);
    EXPECT_EQ(DefaultSubsetNames(dsubCorrections).size(), 6u);
    KindsOf(DefaultSubsetNames(dsubCorrections));
    // The second argument combines flags: a name matches when one of the given subsets holds it.
    EXPECT_TRUE(IsInDefaultSubset(u"MappaGas", dsubGasMaps));
    EXPECT_FALSE(IsInDefaultSubset(u"MappaGas", dsubCorrections | dsubInjectorElectrical));
    EXPECT_TRUE(IsInDefaultSubset(u"CorrezionePressAss", dsubCorrections | dsubGasMaps));
}
