#pragma once
// TDenyForm: a short-lived notice: a large picture, optionally a line of big
// text under it, shown over the program for some seconds without a button.
// The data module's and the power messages that reach it go on to its owner.
#include <QDialog>
#include <QTimer>

#include <array>

#include "quillon/MessageTarget.h"

class QLabel;

// The notice pictures.
enum : int {
    NoticeNoSensor = 0,
    NoticeFuelChange = 1,
    NoticeConnection = 2,
    NoticeUnused = 3,
    Notice3DMapHelp = 4,
    NoticeTextChartHelp = 5,
    NoticePictureCount = 6,
};

class TDenyForm : public QDialog, public MessageTarget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDenyForm)

public:
    // The notice for imageIndex with text (none when empty), closing itself
    // after seconds. ShowModal shows it.
    TDenyForm(QWidget* owner, int imageIndex, const QString& text, int seconds);
    ~TDenyForm() override;

    // Shows the notice and returns when it has closed itself.
    int ShowModal();
    int DurationMs() const { return duration; }

    LRESULT HandleMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;

    QLabel* MainImage = nullptr;
    QLabel* Message = nullptr;
    QTimer CloseTimer;

    // The six pictures, 200 x 200.
    static const std::array<QImage, NoticePictureCount>& ImageList();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CloseTimerTimer();

    int duration = 0;
};

// The notice as the commands show it: created, shown until it closes, deleted.
void ShowNotice(QWidget* owner, int imageIndex, const QString& text, int seconds);
