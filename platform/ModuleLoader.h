#pragma once
// Loads shared libraries by their system names ("ProtoZor.dll",
// "<folder>/Vehset.dll") and finds the resources they carry.
#include <QByteArray>
#include <QString>

#include "quillon/ResourceTable.h"

struct ZorModule;
using HMODULE = ZorModule*;

// The folder of the running program; a bare library name loads from here.
QString ProgramFolder();
void SetProgramFolder(const QString& folder);  // tests

// "ProtoZor.dll" -> "<program folder>/libProtoZor.so"; a name with a folder
// keeps it ("/x/bin\Vehset.dll" and "/x/bin/Vehset.dll" -> "/x/bin/libVehset.so").
// Never the current directory or a search path.
QString ModuleFilePath(const QString& systemName);

// Null when the file is missing or does not load; the reason is in LastModuleError().
HMODULE LoadModule(const QString& systemName);
void* ModuleSymbol(HMODULE module, const char* name);
void FreeModule(HMODULE module);
QString ModuleFileName(HMODULE module);
QString LastModuleError();

// Null when the module has no such resource (or no resource table).
const ZorResourceEntry* FindResource(HMODULE module, uint32_t type, uint32_t id);
// The resource's bytes, empty when absent (the data is copied).
QByteArray LoadResourceBytes(HMODULE module, uint32_t type, uint32_t id);
