// The main window's commands that open its tool windows (the chart window
// and the dashboard) and its view switches (extra injections, the gas map's
// 3-D view, map colours).
#include "shell/Main.h"

#include <QAction>
#include <QApplication>
#include <QDialog>

#include <atomic>

#include "controls/ButtonImage.h"
#include "controls/PageSet.h"
#include "datamodule/iodata.h"
#include "platform/Messages.h"
#include "program/ProgramGlobals.h"
#include "shell/PageSetCalls.h"

namespace {
// Set by the first use of the chart command in this run and never cleared:
// from then on a chart window that was not closed is brought forward
// instead of made anew.
std::atomic<bool> ScopeCommandUsed{false};

void BringForward(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

// The notify window given back when the dashboard closes, however it
// closes.
class TNotifyHandOver {
public:
    TNotifyHandOver(TSerialDataModule& dm, HWND shown, HWND after)
        : dm(dm)
        , after(after)
    {
        dm.NotifyWindow = shown;
    }
    ~TNotifyHandOver() { dm.NotifyWindow = after; }
    TNotifyHandOver(const TNotifyHandOver&) = delete;
    TNotifyHandOver& operator=(const TNotifyHandOver&) = delete;

private:
    TSerialDataModule& dm;
    HWND after;
};
}

// ---- Chart window

void TFormMain::MenuGraficoClick(QObject*)
{
    ShowScopeWindow(false);
}

void TFormMain::ShowScopeWindow(bool toggle)
{
    const bool used = ScopeCommandUsed.exchange(true);
    if (used && !ScopeClosed && ScopeWindow) {
        if (toggle && QApplication::activeWindow() == ScopeWindow)
            BringForward(this);
        else
            BringForward(ScopeWindow);
        return;
    }
    ScopeClosed = false;
    // The closed one only hid itself.
    delete std::exchange(ScopeWindow, nullptr);
    QWidget* scope = CreateScopeWindow(this, dm, AcquisitionsFolder);
    ScopeWindow = scope;
    dm.ScopeWindow = dynamic_cast<TScopeWindow*>(scope);
    scope->show();
}

void TFormMain::EndLiveWindows()
{
    if (auto* dashboard = dynamic_cast<MessageTarget*>(Dashboard)) {
        if (Dashboard->isVisible())
            SendMessage(dashboard, WM_DATAMODULE_STATUS, 0, 0);
        // The live values cleared next reach the live-data panel behind it.
        if (dm.NotifyWindow == dashboard)
            dm.NotifyWindow = this;
    }
    StopScopeLiveRun(ScopeWindow);
}

// ---- Dashboard

void TFormMain::MenuWindowVisualizzaClick(QObject* sender)
{
    if (Busy || !Dashboard)
        return;
    dm.PollExtraPackets = false;
    StopConfigAcquisitionTimer(FrameConfigA);
    QString caption;
    if (auto* button = qobject_cast<TButtonImage*>(sender))
        caption = button->Caption();
    else if (auto* item = qobject_cast<QAction*>(sender))
        caption = item->text();
    else
        caption = MenuWindowVisualizza->Caption();
    Dashboard->setWindowTitle(caption);
    PrepareDashboard(Dashboard);
    // While it shows, the dashboard takes the data module's messages.
    TNotifyHandOver handOver(dm, dynamic_cast<MessageTarget*>(Dashboard), this);
    Dashboard->exec();
}

// ---- View switches

void TFormMain::MenuShowExtraInjClick(QObject*)
{
    if (RealTimeFrame)
        ShowRealTimeInjectionTimes(RealTimeFrame, MenuShowExtraInj->isChecked());
}

void TFormMain::Mappa3DClick(QObject*)
{
    const bool shown = SwitchConfigMap3D(FrameConfigA);
    if (Mappa3D)
        Mappa3D->setChecked(shown);
}

void TFormMain::MenuAbilitaColoriMappaClick(QObject*)
{
    SetConfigMapColour(FrameConfigA, MenuAbilitaColoriMappa->isChecked());
}
