#pragma once
// Lists of variable names the configuration code works by: what a vehicle
// resource may overwrite and the subsets of a default configuration.
#include <QString>
#include <QStringView>

#include <span>

// The names a vehicle-parameter resource may overwrite, in list order;
// disabled entries carry two leading hyphens and never match.
std::span<const char* const> VehicleParameterNames();
bool IsVehicleParameterName(QStringView name);

// The subsets a default configuration can be loaded by.
enum TDefaultSubset : unsigned {
    dsubInjectorElectrical = 1,
    dsubCorrections = 2,
    dsubGasMaps = 4,
};
std::span<const char* const> DefaultSubsetNames(TDefaultSubset subset);
// True when the name belongs to one of the subsets in the mask.
bool IsInDefaultSubset(QStringView name, unsigned subsets);
