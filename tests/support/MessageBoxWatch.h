#pragma once
// Waits, while a command runs, for the message box it shows: once the box
// is on screen it is handed to a step (to read or picture it) and accepted.
// A failure when no box shows within about ten seconds.
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

class TMessageBoxWatch {
public:
    explicit TMessageBoxWatch(std::function<void(QMessageBox&)> step)
        : m_step(std::move(step))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { Poll(); });
        m_poll.start(100);
    }
    TMessageBoxWatch(const TMessageBoxWatch&) = delete;
    TMessageBoxWatch& operator=(const TMessageBoxWatch&) = delete;

private:
    void Poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box && ++m_tries < 100)
            return;
        m_poll.stop();
        if (!box || !QTest::qWaitForWindowExposed(box)) {
            ADD_FAILURE() << "no message box";
            return;
        }
        m_step(*box);
        box->accept();
    }

    std::function<void(QMessageBox&)> m_step;
    QTimer m_poll;
    int m_tries = 0;
};
