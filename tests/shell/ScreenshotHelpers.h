#pragma once
// Where the screenshot tests put their pictures, and what the screen shows.
#include "support/TestEnvironment.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

// <bin>/screenshots/<name>.png
inline QString ShotPath(const QString& name)
{
    const QString folder = BuildBinFolder() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name + QStringLiteral(".png");
}

// What the screen shows of the rectangle (several windows together).
inline QImage ScreenArea(const QRect& area)
{
    QTest::qWait(100);
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}
