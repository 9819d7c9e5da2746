#pragma once
// TRealTimeUndockedForm: the tool window that holds the live-data panel while
// it is torn off the main window. Closing it puts the panel back.
#include "quillon/MessageTarget.h"

#include <QPointer>
#include <QWidget>

class TRealTimeUndockedForm : public QWidget, public MessageTarget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TRealTimeUndockedForm)

public:
    // A tool window on top of the others; the frame that creates it owns it.
    explicit TRealTimeUndockedForm(QWidget* frame);
    ~TRealTimeUndockedForm() override;

    // The parent the frame had before it was undocked.
    QPointer<QWidget> DockParent;

    void SetColor(const QColor& color);
    // Makes the frame the window's content.
    void Adopt(QWidget* frame);
    // Hides the window and frees it once the event loop runs again.
    void Release();

    // A fuel-switch request clicked on the panel goes on to the main window.
    LRESULT HandleMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // The window snaps to the screen edges within this many pixels.
    static constexpr int SnapDistance = 20;
    bool m_snapping = false;
};
