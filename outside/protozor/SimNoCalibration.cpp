// The unit the build writes the default configuration into to take the
// calibration from: it holds none of its own.
#include "SimCalibration.h"

namespace sim {

std::span<const CalibrationCell> UnitCalibration()
{
    return {};
}

}
