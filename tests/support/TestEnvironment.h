#pragma once
#include <QString>

// The temporary HOME of this test process (with Documents, XDG config and data).
QString TestHome();
// The folder of the test executables and the libraries built beside them.
QString BuildBinFolder();
