#pragma once
// Binding of the default-configuration library ("Baseset.dll", by its bare
// name from the program's folder, exports F01 and F02) and the vehicle-
// parameter library (BinFolder + "\Vehset.dll", export F01). Start-up calls
// LoadDefaultLibraries after BinFolder is fixed and stops when it fails; it
// fills BasesetLibraryHandle, BasesetF01 and VehsetLibraryHandle.
#include <QString>

inline const QString BasesetLibraryName = QStringLiteral("Baseset.dll");
inline const QString VehsetLibraryName = QStringLiteral("\\Vehset.dll");

// Both libraries with their exports, or false with nothing loaded;
// vehsetMissing then tells whether Baseset was whole and Vehset was not.
bool LoadDefaultLibraries(bool* vehsetMissing = nullptr);
// Frees both libraries and clears the handles.
void FreeDefaultLibraries();
