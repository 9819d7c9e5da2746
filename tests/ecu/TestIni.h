#pragma once
// An INI file in memory for the tests: the program's own in-memory INI,
// handed to the variables as an abstract INI file through its adapter.
#include "storage/MemIniAdapter.h"

class TTestIni : public TMemIniData {
public:
    operator TCustomIniFile&() { return adapter; }

private:
    TMemIniAdapter adapter{*this};
};
