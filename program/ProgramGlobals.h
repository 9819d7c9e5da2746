#pragma once
// Program-wide values that start-up fixes once and every other part reads:
// the data folders, the brand library with its entry points, and the
// default-configuration and vehicle-parameter libraries.
#include <QString>

#include <cstdint>

#include "platform/ModuleLoader.h"
#include "quillon/BrandLibrary.h"

// "<Documents>/Quillon/Firmware" and so on, without a trailing slash.
extern QString FirmwareFolder;
extern QString ConfigurationsFolder;
extern QString BinFolder;
extern QString AcquisitionsFolder;

// QuillonBrand, loaded from BinFolder; every brand picture comes from it.
extern HMODULE BrandLibraryHandle;

// One pointer per export of the brand library, named like the export.
struct TBrandLibraryEntryPoints {
#define QUILLON_BRAND_ENTRY_POINT(name, result, params) result(*name) params = nullptr;
    QUILLON_BRAND_EXPORTS(QUILLON_BRAND_ENTRY_POINT)
#undef QUILLON_BRAND_ENTRY_POINT
};
extern TBrandLibraryEntryPoints BrandLibraryEntryPoints;

// Baseset: default configurations (resources of type 256); F01 gives the
// resource number for (fuel, injector type, client code).
using TBasesetF01 = int32_t (*)(int32_t fuel, int32_t injectorType, int32_t clientCode);
extern HMODULE BasesetLibraryHandle;
extern TBasesetF01 BasesetF01;

// Vehset: vehicle parameters (resources of type 257), loaded from BinFolder.
extern HMODULE VehsetLibraryHandle;

// The user's Documents folder, without a trailing slash (empty when unknown).
// The folder names of user-dirs.dirs are read only from a regular file of
// at most MaxUserDirsBytes; else it is the home folder's "Documents".
QString DocumentsFolder();
constexpr qint64 MaxUserDirsBytes = 1024 * 1024;

// Sets the four data folders under Documents + "/Quillon" and creates those
// that are missing. Without a Documents folder they lie under the home
// folder's "Documents", never relative to the current directory.
void FixDataFolders();

// Resolves every export of the brand library by name; false (and the table
// left empty) when one is missing.
bool ResolveBrandEntryPoints(HMODULE module, TBrandLibraryEntryPoints& entryPoints);

// Loads BinFolder + "/QuillonBrand.dll" into BrandLibraryHandle and resolves
// BrandLibraryEntryPoints. False when the library or an export is missing;
// nothing stays loaded then.
bool LoadBrandLibrary();
// Frees the brand library after its last use and clears the entry points.
void FreeBrandLibrary();
