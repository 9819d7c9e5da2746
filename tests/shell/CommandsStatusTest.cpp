#include "CommandsFixture.h"
