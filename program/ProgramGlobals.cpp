#include "program/ProgramGlobals.h"

#include <QDir>
#include <QStandardPaths>

#include "platform/ReadFile.h"

QString FirmwareFolder;
QString ConfigurationsFolder;
QString BinFolder;
QString AcquisitionsFolder;

HMODULE BrandLibraryHandle = nullptr;
TBrandLibraryEntryPoints BrandLibraryEntryPoints;

HMODULE BasesetLibraryHandle = nullptr;
TBasesetF01 BasesetF01 = nullptr;
HMODULE VehsetLibraryHandle = nullptr;

namespace {
const QString DataFolderName = QStringLiteral("Quillon");
const QString BrandLibraryName = QStringLiteral("/QuillonBrand.dll");
}

QString DocumentsFolder()
{
    // Qt reads the user's folder names whole, line by line: a file that is no
    // regular file of at most a settings file's size is not read, and the
    // folder is the one Qt names without it.
    const QString names = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                          + QStringLiteral("/user-dirs.dirs");
    if (RefusedUnread(CheckRegularFile(names, MaxUserDirsBytes)))
        return QDir::homePath() + QStringLiteral("/Documents");
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

void FixDataFolders()
{
    // Never a folder relative to the current directory: without a Documents
    // folder the data lives in the home folder's "Documents".
    QString documents = DocumentsFolder();
    if (documents.isEmpty() || QDir::isRelativePath(documents))
        documents = QDir::homePath() + QStringLiteral("/Documents");
    const QString root = documents + QLatin1Char('/') + DataFolderName;
    FirmwareFolder = root + QStringLiteral("/Firmware");
    ConfigurationsFolder = root + QStringLiteral("/Configurations");
    BinFolder = root + QStringLiteral("/bin");
    AcquisitionsFolder = root + QStringLiteral("/Acquisitions");
    for (const QString* folder : {&FirmwareFolder, &ConfigurationsFolder, &BinFolder, &AcquisitionsFolder})
        QDir().mkpath(*folder);
}

bool ResolveBrandEntryPoints(HMODULE module, TBrandLibraryEntryPoints& entryPoints)
{
    TBrandLibraryEntryPoints found;
    bool complete = module != nullptr;
#define QUILLON_RESOLVE_ENTRY_POINT(name, result, params)                            \
    found.name = reinterpret_cast<result(*) params>(ModuleSymbol(module, #name)); \
    complete = complete && found.name != nullptr;
    QUILLON_BRAND_EXPORTS(QUILLON_RESOLVE_ENTRY_POINT)
#undef QUILLON_RESOLVE_ENTRY_POINT
    entryPoints = complete ? found : TBrandLibraryEntryPoints{};
    return complete;
}

bool LoadBrandLibrary()
{
    FreeBrandLibrary();
    HMODULE module = LoadModule(BinFolder + BrandLibraryName);
    if (!module)
        return false;
    if (!ResolveBrandEntryPoints(module, BrandLibraryEntryPoints)) {
        FreeModule(module);
        return false;
    }
    BrandLibraryHandle = module;
    return true;
}

void FreeBrandLibrary()
{
    BrandLibraryEntryPoints = TBrandLibraryEntryPoints{};
    FreeModule(BrandLibraryHandle);
    BrandLibraryHandle = nullptr;
}
