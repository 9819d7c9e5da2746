#pragma once
// The calibration an initialised unit holds, as an installer leaves it: the
// brand's default configuration for LPG as the unit's memory holds it once
// written, taken at build time. A fresh unit holds none of it.
#include <span>

namespace sim {

struct CalibrationCell {
    int Code;
    int Index;
    int Value;
};

std::span<const CalibrationCell> UnitCalibration();

}
