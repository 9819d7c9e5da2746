// A library whose resources a test writes: rows of {type, id, data, size},
// the table ending at the first row of type 0.
#include "quillon/ResourceTable.h"

extern "C" {
QUILLON_EXPORT ZorResourceEntry ZorResourceTable[4] = {};
}
