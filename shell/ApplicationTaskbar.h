#pragma once
// The progress of a long operation on the program's dock entry: the
// launcher-entry signal of the session bus that Linux docks and task bars
// read. Without a session bus nothing is available and every call does
// nothing.
#include <QDBusConnection>
#include <QString>

#include <cstdint>

class QWidget;

// The states of SetState; any other number shows no progress.
enum : uint32_t { tbNoProgress = 0, tbIndeterminate = 1, tbNormal = 2, tbPaused = 3, tbError = 4 };

class TW6TaskBar {
public:
    // The entry of the program's desktop file, for the window given.
    explicit TW6TaskBar(QWidget* window, QDBusConnection bus = QDBusConnection::sessionBus());
    ~TW6TaskBar();
    TW6TaskBar(const TW6TaskBar&) = delete;
    TW6TaskBar& operator=(const TW6TaskBar&) = delete;

    // Nothing when not available or when the state is the stored one; else
    // a full bar (100 of 100) in the new state.
    void SetState(uint32_t state);
    // 0 to 100 (read as unsigned); other values are ignored.
    void SetProgress(int16_t value);

    bool Available() const { return available; }
    uint32_t State() const { return state; }

    // The application URI the entry is sent for ("application://QuillonDesk.desktop").
    static QString ApplicationUri();
    // The object path the signal is sent from.
    static QString ObjectPath();

private:
    // One launcher-entry update: the value (0 to 100) and the state.
    void Update(int value, uint32_t shownState);

    QDBusConnection bus;
    uint32_t state = 0;
    QWidget* window = nullptr;
    bool available = false;
    int value = 100;
};
