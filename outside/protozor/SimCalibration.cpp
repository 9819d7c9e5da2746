/*
 * Hands out a constant calibration table, filled in from an include.
 */
#include "SimCalibration.h"

namespace sim {
namespace {
constexpr CalibrationCell cells[] = {
#include "SimCalibration.inc"
};
}

std::span<const CalibrationCell> UnitCalibration()
{
    return cells;
}

}
