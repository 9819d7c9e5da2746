#include "quillon/ResourceTable.h"

extern "C" QUILLON_EXPORT int TestAnswer()
{
    return 42;
}
