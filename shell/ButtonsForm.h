#pragma once
// TButtonsUndockedForm: the floating tool window that holds the main
// window's button column in toolbar mode 2. Closing it docks the column back.
#include <QPointer>
#include <QWidget>

class TFormMain;

class TButtonsUndockedForm : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TButtonsUndockedForm)

public:
    TButtonsUndockedForm(QWidget* owner, int zoomFactor);
    ~TButtonsUndockedForm() override;

    // The parent the column had before it moved in, and the main window.
    QPointer<QWidget> OldParent;
    TFormMain* MainForm = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
};

// The one tool window while it exists.
extern TButtonsUndockedForm* ButtonsUndockedForm;
