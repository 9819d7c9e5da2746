/*
 * Turns raw values of the unit into texts and command bytes for the diagnosis pages. The functions
 * depend on nothing but their arguments and keep no state, so they can be called in any order.
 */
#include "pages/DiagnosisRules.h"

namespace {
constexpr int MinutesPerUnit = 20;
constexpr int FamilyBackslash = 0x5C;
constexpr int DrivenBoxesSmallUnit = 4;
}

QString OperatingTimeText(int twentyMinuteUnits, int seconds)
{
    // 16-bit counters: the sum cannot overflow an int.
    const int minutes = twentyMinuteUnits * MinutesPerUnit + seconds / 60;
    // 7 units and 630 seconds are 140 + 10 = 150 minutes, shown as "2:30"; odd seconds are
    // dropped.
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

int ConnectionCheckKind(int itemIndex)
{
    switch (itemIndex) {
    case 0:
        return 8;
    case 1:
        return 4;
    case 2:
        return 2;
    default:
        return 0;
    }
}

uint8_t InjectorTestMask(const std::array<bool, 8>& ticked, int familyCode, int subFamily)
{
    const bool allBoxes = familyCode == FamilyBackslash && subFamily != 3 && subFamily != 4;
    // Ticks beyond the limit are ignored: with boxes 1, 3 and 6 ticked, a four-box unit gets 1 + 4
    // = 5, an eight-box unit 37.
    const int boxes = allBoxes ? int(ticked.size()) : DrivenBoxesSmallUnit;
    uint8_t mask = 0;
    for (int k = 0; k < boxes; ++k)
        if (ticked[size_t(k)])
            mask |= uint8_t(1u << k);
    return mask;
}

QString InjectorColourName(int code)
{
    static const char* const names[] = {"Blue", "Red", "Green", "Yellow", "Blue", "Red", "Green", "Yellow"};
    return QLatin1String(names[code >= 0 && code <= 7 ? code : 0]);
}

QString OrderCaption(const TOrderPosition& position)
{
    const QString name = position.ColourCode ? InjectorColourName(*position.ColourCode) : QStringLiteral("?");
    return QString::number(position.Injector) + QLatin1Char(' ') + name;
}
