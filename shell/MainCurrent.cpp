// The petrol-injector current commands of the acquisition menu: start an
// acquisition on the configuration pages' chart page, and switch the unit's
// current check on or off.
#include "shell/Main.h"

#include <QAction>
#include <QMenu>

#include "controls/MenuPicture.h"
#include "datamodule/iodata.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorPacketData.h"
#include "pages/ConfigA.h"
#include "platform/UserPrompt.h"
#include "shell/MainControls.h"

namespace {
constexpr int SwitchToGasText = 866;
constexpr int CurrentCheckBit = 0x20;
}

void TFormMain::ConnectCurrentCommands()
{
    connect(MenuAcqCurrInjBenz, &QAction::triggered, this, [this] { MenuAcqCurrInjBenzClick(MenuAcqCurrInjBenz); });
    MenuCheckCurrInjBenz->setCheckable(true);
    connect(MenuCheckCurrInjBenz, &QAction::triggered, this,
            [this] { MenuCheckCurrInjBenzClick(MenuCheckCurrInjBenz); });
}

void TFormMain::MenuAcqCurrInjBenzClick(QObject*)
{
    if (!dm.IsConnected() || Busy)
        return;
    // The petrol injectors' current is taken while the engine is not on petrol.
    if (TZorPacketData* petrol = dm.Packet(u"Benzina"); petrol && petrol->GetIntValue() != 0) {
        ShowMessage(TranslatorText(dm.Translator, SwitchToGasText), windowTitle(), MB_OK | MB_ICONERROR);
        return;
    }
    auto* config = qobject_cast<TFrameConfigA*>(FrameConfigA);
    if (!config)
        return;
    SetMenuPicture(MenuAcqCurrInjBenz, mpNeutral);
    CurrentAcquisitionActive = true;
    BtnConfigClick(MenuAcqCurrInjBenz);
    // The chart page has no tab of its own until it is asked for.
    config->SetTabVisible(config->TabAcquisizioneCorrenteSimplified, true);
    config->PageConfig->setCurrentWidget(config->TabAcquisizioneCorrenteSimplified);
    config->StartCurrentAcquisition();
}

void TFormMain::MenuCheckCurrInjBenzClick(QObject*)
{
    // The triggered action has already toggled its check mark.
    TZorNumber* mode = dm.Number(u"ModalitaEmulazioneBis");
    if (!mode)
        return;
    const int value = mode->GetIntValue();
    mode->SetIntValue(MenuCheckCurrInjBenz->isChecked() ? value | CurrentCheckBit : value & ~CurrentCheckBit);
}
