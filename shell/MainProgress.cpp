// Progress of the data module's long operations in the live-data frame's
// status bar and on the taskbar button, and the user-interface actions the
// data module and the frames ask the main window for.
#include "shell/Main.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QProgressBar>
#include <QTabWidget>

#include "controls/MenuPicture.h"
#include "controls/PageSet.h"
#include "datamodule/iodata.h"
#include "ecu/ZorNumber.h"
#include "shell/ApplicationTaskbar.h"
#include "shell/Deny.h"
#include "shell/MainControls.h"
#include "shell/PageSetCalls.h"

LRESULT TFormMain::WMDataModuleProgress(WPARAM wParam, LPARAM lParam)
{
    const int value = int(intptr_t(wParam));
    QWidget* frame = RealTimeFrame;
    auto* bar = Control<QProgressBar>(frame, "ProgressBar");
    auto* connectPanel = Control<QLabel>(frame, "PanelConnect");
    auto* fuelPanel = Control<QLabel>(frame, "PanelCarburante");
    auto* firmwarePanel = Control<QLabel>(frame, "PanelFirmware");
    // Whether the step changed what the windows show: a bulk transfer sends
    // one step for each variable, and repainting every window for a step
    // that moves nothing costs more than the transfer.
    bool changed = true;
    const auto showPosition = [&](int position) {
        changed = !bar || bar->value() != position;
        if (bar)
            bar->setValue(position);
        if (firmwarePanel)
            firmwarePanel->setText(QString::number(position) + QStringLiteral("% ") + StatusTexts[7]);
        if (TaskBar)
            TaskBar->SetProgress(int16_t(position));
    };

    switch (int(lParam)) {
    case ppRunning:
        showPosition(std::clamp(value, 0, 100));
        break;
    case 1:
        showPosition(std::clamp((bar ? bar->value() : 0) + value, 0, 100));
        break;
    case ppStart:
        if (connectPanel)
            connectPanel->hide();
        if (fuelPanel)
            fuelPanel->hide();
        if (bar) {
            bar->setRange(0, 100);
            bar->setValue(0);
            // In the place of the two panels: their widths and the gap
            // between them, so the panels beside keep their places.
            if (connectPanel && fuelPanel) {
                const QLayout* row = bar->parentWidget() ? bar->parentWidget()->layout() : nullptr;
                bar->setFixedWidth(connectPanel->width() + fuelPanel->width() + (row ? row->spacing() : 0));
            }
            bar->show();
        }
        if (value >= pkReadAll && value <= pkFirmwareDownload)
            ShowConfigurationText(QStringLiteral("   ") + StatusTexts[size_t(10 + value)]);
        if (firmwarePanel)
            firmwarePanel->setText(QStringLiteral("0% ") + StatusTexts[7]);
        if (TaskBar)
            TaskBar->SetState(tbNormal);
        break;
    case ppEnd: {
        if (bar) {
            bar->hide();
            bar->setValue(0);
            if (fuelPanel)
                bar->setFixedWidth(fuelPanel->width());
        }
        if (connectPanel)
            connectPanel->show();
        if (fuelPanel) {
            TZorNumber* fuel = dm.Number(u"TipoCarburante");
            fuelPanel->setText(fuel && fuel->GetIntValue() != 0 ? StatusTexts[0] : StatusTexts[1]);
            fuelPanel->show();
        }
        ShowConfigurationText(StatusTexts[2] + QLatin1Char(' ') + dm.ConfigurationName);
        if (firmwarePanel)
            firmwarePanel->setText(FirmwarePanelText());
        if (TaskBar)
            TaskBar->SetState(dm.IsConnected() ? tbIndeterminate : tbNoProgress);
        break;
    }
    default:
        return 0;
    }
    // The operation holds the GUI thread: the windows are kept painted and
    // the events waiting are handled once.
    if (!changed) {
        QApplication::processEvents();
        return 0;
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->repaint();
    QApplication::processEvents();
    repaint();
    return 0;
}

LRESULT TFormMain::WMDataModuleAction(WPARAM, LPARAM lParam)
{
    switch (int(lParam)) {
    case 1: {
        QString notice;
        if (dm.IsConnected()) {
            auto* pages = Control<QTabWidget>(FrameConfigA, "PageConfig");
            if (pages && pages->currentWidget() && pages->currentWidget()->objectName() == u"TabEmulazioneInjBenz")
                return 0;
            dm.SwitchFuelFromPc();
            notice = TranslatorText(dm.Translator, 144);
            notice.remove(notice.indexOf(QLatin1Char('&')), notice.contains(QLatin1Char('&')) ? 1 : 0);
        } else {
            notice = TranslatorText(dm.Translator, 325);
        }
        ShowNotice(this, NoticeFuelChange, notice, 1);
        if (Dashboard && Dashboard->isVisible())
            UpdateDashboardFuelSwitch(Dashboard);
        break;
    }
    case daRebuildRealTime:
        RefreshRealTimeView(RealTimeFrame);
        break;
    case 3:
        if (dm.Recording)
            MenuStopAcquisizioneClick(nullptr);
        else
            MenuStartAcquisizioneClick(nullptr);
        break;
    case daRefreshConfigPages:
        RefreshConfigExtraInjectionMap(FrameConfigA);
        break;
    case daCurrentMenus: {
        if (CurrentAcquisitionActive) {
            SetMenuPicture(MenuAcquisizione, mpCurrent);
        } else {
            N3->setVisible(dm.SupportsPetrolInjectorCurrent);
            MenuAcqCurrInjBenz->setVisible(dm.SupportsPetrolInjectorCurrent);
            if (MenuPicture(MenuAcquisizione) != mpRecording)
                SetMenuPicture(MenuAcquisizione, mpNeutral);
        }
        if (dm.SupportsPetrolInjectorCurrent) {
            MenuCheckCurrInjBenz->setVisible(true);
            MenuCheckCurrInjBenz->setCheckable(true);
            TZorNumber* mode = dm.Number(u"ModalitaEmulazioneBis");
            MenuCheckCurrInjBenz->setChecked(mode && (mode->GetIntValue() & 0x20));
        }
        break;
    }
    case 6:
        if (ScopeWindow) {
            ScopeClosed = true;
            // The live poll feeds no closed window.
            if (dm.ScopeWindow == dynamic_cast<TScopeWindow*>(ScopeWindow.data()))
                dm.ScopeWindow = nullptr;
        }
        break;
    default:
        break;
    }
    return 0;
}
