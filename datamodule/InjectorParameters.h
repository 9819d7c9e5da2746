#pragma once
// An injector's parameters from the injector database written into the
// variables that take them, by name: the data module's when the installer
// picks an injector, the catalogue's when the default configurations are made.
#include <QStringView>

#include <functional>

struct InjectorData;
class TZorNumber;

using TNumberByName = std::function<TZorNumber*(QStringView)>;

// The scale of the recirculation time that DemagMode chooses (bit 0 set:
// the short one).
void ApplyRecirculationScale(TZorNumber* recirculation, TZorNumber* demag);

// Every parameter up to the switching frequency, DemagMode's scale applied
// before the recirculation time: all but the minimum opening time and the
// gas offset.
void WriteInjectorElectricalParameters(const InjectorData& e, const TNumberByName& number);
// The minimum opening time and the gas offset.
void WriteInjectorOpeningParameters(const InjectorData& e, const TNumberByName& number);
// The first variable whose parameter of the entry does not fit it: held to
// its range as a typed value is, it does not convert or converts beyond the
// cell; none when every one fits.
TZorNumber* InjectorParameterMisfit(const InjectorData& e, const TNumberByName& number);
