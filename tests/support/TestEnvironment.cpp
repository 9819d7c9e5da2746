#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {
std::unique_ptr<QTemporaryDir> home;
}

void InitTestEnvironment()
{
    home = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quillon-test-XXXXXX"));
    const QString root = home->path();
    QDir(root).mkpath(QStringLiteral("Documents"));
    QDir(root).mkpath(QStringLiteral(".config"));
    QDir(root).mkpath(QStringLiteral(".local/share"));
    QDir(root).mkpath(QStringLiteral("runtime"));
    setenv("HOME", QFile::encodeName(root).constData(), 1);
    setenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/.config")).constData(), 1);
    setenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/.local/share")).constData(), 1);
    setenv("XDG_DOCUMENTS_DIR", QFile::encodeName(root + QStringLiteral("/Documents")).constData(), 1);
    setenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/runtime")).constData(), 1);
    QFile::setPermissions(root + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void DoneTestEnvironment()
{
    home.reset();
}

QString TestHome()
{
    return home ? home->path() : QString();
}

QString BuildBinFolder()
{
    return QCoreApplication::applicationDirPath();
}
