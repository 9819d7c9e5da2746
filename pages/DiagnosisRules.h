#pragma once
// The arithmetic of the diagnosis pages, apart from their controls.
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// "h:mm" from the unit's counters: 20-minute units plus seconds.
QString OperatingTimeText(int twentyMinuteUnits, int seconds);

// The byte of the connection check for a radio item: 8, 4, 2, or 0 for any
// other item (none chosen included).
int ConnectionCheckKind(int itemIndex);

// The injectors the test lets the unit drive: bit k for a ticked box k.
// Boxes 5 to 8 count only for family 0x5C units other than sub-families 3
// and 4.
uint8_t InjectorTestMask(const std::array<bool, 8>& ticked, int familyCode, int subFamily);

// The colour of an injector's colour code (its low four bits): codes 0 to 7,
// any other code as code 0.
QString InjectorColourName(int code);

// One firing position of the injection order: the injector number and what
// the gas sequence gives for it.
struct TOrderPosition {
    int Injector = 0;              // the answer byte, signed
    std::optional<int> ColourCode;  // none: the injector is unknown
};
// "3 Green", or "9 ?" for an injector outside the gas sequence.
QString OrderCaption(const TOrderPosition& position);
// The red ball for colour codes above 3.
inline bool RedBallFor(int colourCode)
{
    return colourCode > 3;
}
