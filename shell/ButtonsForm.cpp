#include "shell/ButtonsForm.h"

#include <QCloseEvent>
#include <QTimer>

#include "controls/ScreenScaler.h"
#include "program/ZorSkin.h"
#include "shell/Main.h"

TButtonsUndockedForm* ButtonsUndockedForm = nullptr;

TButtonsUndockedForm::TButtonsUndockedForm(QWidget* owner, int zoomFactor)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ButtonsUndockedForm"));
    setWindowTitle(QStringLiteral("Buttons"));
    ScaleToScreen(this, zoomFactor);
    setAutoFillBackground(true);
}

TButtonsUndockedForm::~TButtonsUndockedForm()
{
    if (ButtonsUndockedForm == this)
        ButtonsUndockedForm = nullptr;
}

void TButtonsUndockedForm::closeEvent(QCloseEvent* event)
{
    // The main window docks the column back and deletes this window; that
    // happens once the close has finished.
    event->ignore();
    if (TFormMain* main = MainForm)
        QTimer::singleShot(0, main, [main] { main->SetToolbarMode(1); });
}
