#pragma once
// Waits for a value that arrives through the event loop (a timer, a queued
// signal, the X server). A failure reports the last value, unlike Qt's own
// QTRY macros, which only return under GoogleTest.
#include <QDebug>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

template <typename F, typename T>
testing::AssertionResult Becomes(F value, const T& expected, int timeoutMs = 3000)
{
    if (QTest::qWaitFor([&] { return value() == expected; }, timeoutMs))
        return testing::AssertionSuccess();
    QString text;
    QDebug(&text) << value() << "not" << expected;
    return testing::AssertionFailure() << text.toStdString();
}
