#include "platform/ModuleLoader.h"

#include <QFileInfo>

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

struct ZorModule {
    void* handle = nullptr;
    QString path;
};

namespace {
QString programFolder;
QString lastError;

QString ExecutableFolder()
{
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return QString();
    buf[n] = '\0';
    return QFileInfo(QString::fromLocal8Bit(buf)).absolutePath();
}
}

QString ProgramFolder()
{
    if (programFolder.isEmpty())
        programFolder = ExecutableFolder();
    return programFolder;
}

void SetProgramFolder(const QString& folder)
{
    programFolder = folder;
}

QString ModuleFilePath(const QString& systemName)
{
    QString name = systemName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    QString folder = slash >= 0 ? name.left(slash) : ProgramFolder();
    QString file = slash >= 0 ? name.mid(slash + 1) : name;
    if (slash == 0)
        folder = QStringLiteral("/");
    if (file.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        file = QStringLiteral("lib") + file.left(file.size() - 4) + QStringLiteral(".so");
    if (folder.isEmpty())
        folder = ProgramFolder();
    return folder.endsWith(QLatin1Char('/')) ? folder + file : folder + QLatin1Char('/') + file;
}

HMODULE LoadModule(const QString& systemName)
{
    lastError.clear();
    if (systemName.isEmpty()) {
        lastError = QStringLiteral("empty library name");
        return nullptr;
    }
    const QString path = ModuleFilePath(systemName);
    if (!QFileInfo(path).isFile()) {
        lastError = path + QStringLiteral(": no such file");
        return nullptr;
    }
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* err = dlerror();
        lastError = err ? QString::fromLocal8Bit(err) : path;
        return nullptr;
    }
    return new ZorModule{handle, path};
}

void* ModuleSymbol(HMODULE module, const char* name)
{
    if (!module || !name)
        return nullptr;
    return dlsym(module->handle, name);
}

void FreeModule(HMODULE module)
{
    if (!module)
        return;
    dlclose(module->handle);
    delete module;
}

QString ModuleFileName(HMODULE module)
{
    return module ? module->path : QString();
}

QString LastModuleError()
{
    return lastError;
}

const ZorResourceEntry* FindResource(HMODULE module, uint32_t type, uint32_t id)
{
    const auto* table = static_cast<const ZorResourceEntry*>(ModuleSymbol(module, ZOR_RESOURCE_TABLE_SYMBOL));
    if (!table || type == 0)
        return nullptr;
    for (const ZorResourceEntry* e = table; e->Type != 0; ++e) {
        if (e->Type == type && e->Id == id)
            return e;
    }
    return nullptr;
}

QByteArray LoadResourceBytes(HMODULE module, uint32_t type, uint32_t id)
{
    const ZorResourceEntry* e = FindResource(module, type, id);
    if (!e || !e->Data)
        return QByteArray();
    return QByteArray(static_cast<const char*>(e->Data), qsizetype(e->Size));
}
