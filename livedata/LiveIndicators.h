#pragma once
// The rules that the live-data panel and the dashboard share: the fuel switch
// with its four gas-level lights, the ignition key, and the OBD connection
// and fuel-system texts.
#include "ecu/SerialData.h"
#include "quillon/MessageTarget.h"

#include <QString>

#include <array>
#include <cstdint>

class QLabel;
class QWidget;
class TLiveImage;
class TSerialDataModule;
class TTranslator;
class TZorSkin;

// Brand pictures of the live views.
enum TLivePicture : int {
    lpSwitchGas = 5000,      // switch on gas (Benzina reads 0)
    lpSwitchPetrol = 5001,
    lpLightReserve = 5002,   // also a diagnosis light with an error
    lpLightOn = 5003,
    lpLightOff = 5004,       // also a diagnosis light without error
    lpObdOff = 5005,
    lpObdSearching = 5006,
    lpObdConnected = 5007,
    lpKeyOff = 5008,
};
// Skin picture n of the key turned on.
constexpr int KeyOnSkinPicture = 65;

struct TFuelSwitchPictures {
    int Switch = lpSwitchGas;
    std::array<int, 4> Lights{lpLightOff, lpLightOff, lpLightOff, lpLightOff};
};
// The switch picture from Benzina; the lights from Livello against Riserva,
// Livello14, Livello24 and Livello34 (inclusive; the other way round when bit
// 7 of TipoSensoreLivelloGas is set), all off while Benzina reads non-zero.
TFuelSwitchPictures FuelSwitchPictures(TSerialDataModule& dm);

// The key picture: on while SottoChiaveHW reads non-zero, off with forceOff.
int KeyPictureNumber(TSerialDataModule& dm, const TZorSkin& skin, bool forceOff);
// The key is shown for the families 0x40 and 0x5C only.
bool KeyShownForFamily(int familyCode);

// The OBD connection state of a status byte: its text and picture; a
// negative status also empties the fuel-system labels.
struct TObdConnectionView {
    QString Text;
    int Picture = lpObdOff;
    bool ClearFuelSystemLabels = false;
};
TObdConnectionView ObdConnectionView(int8_t status, const TTranslator& translator);

// The fuel-system status of SAE J1979 (service 01, PID 03) as text.
QString FuelSystemStatusText(int status);
// Closed loop: bit 1 or bit 4 of the fuel-system status.
inline bool IsClosedLoop(int status)
{
    return status & 0x12;
}

// Reads a packet or number variable of the data module as an integer
// (packet values rounded half up); 0 when the module lacks it.
int PacketInt(TSerialDataModule& dm, const char16_t* name);
int NumberInt(TSerialDataModule& dm, const char16_t* name);

// ---- The same rules on the controls of either window

// The switch picture (unless lightsOnly) and the four level lights.
void ShowFuelSwitch(TSerialDataModule& dm, TLiveImage* fuelSwitch, const std::array<TLiveImage*, 4>& lights,
                    bool lightsOnly);

// The fuel switch and level lights of one window, bound to the unit's fuel
// flag and gas level as the value labels are bound to theirs: every decode
// of either, and their clearing when the link goes, shows them again. So each
// window shows what the unit reports, whichever window takes the data
// module's messages or asked for the switch. The thresholds are read only
// when the fuel flag or the level has changed since the last showing.
class TFuelSwitchView final : public MessageTarget {
public:
    TFuelSwitchView(TSerialDataModule& dm, TLiveImage* fuelSwitch, const std::array<TLiveImage*, 4>& lights);
    TFuelSwitchView(const TFuelSwitchView&) = delete;
    TFuelSwitchView& operator=(const TFuelSwitchView&) = delete;

    // ShowFuelSwitch for the values the data module holds.
    void Show(bool lightsOnly);
    // WM_SERIALDATA_CHANGED of the fuel flag or the level.
    LRESULT HandleMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;

private:
    TSerialDataModule& dm;
    TLiveImage* fuelSwitch;
    std::array<TLiveImage*, 4> lights;
    TSerialDataLink fuelLink{this};
    TSerialDataLink levelLink{this};
    int shownFuel = -1;
    int shownLevel = -1;
};
// The key shown for the own families; its picture number kept in its Tag and
// loaded only when it changes.
void ShowKey(TSerialDataModule& dm, TLiveImage* key, bool forceOff);

// The OBD state controls of a window.
struct TObdStateControls {
    QWidget* Panel;           // shown while OBD is on in the ECU
    TLiveImage* Picture;      // its Tag holds the status shown
    QLabel* Text;
    QLabel* FuelSystem1;
    QLabel* FuelSystem2;
};
// Shows a connection status (nothing is redrawn when it is shown already).
// eightBitText: the text as the system's 8-bit code page holds it.
void ShowObdConnection(TSerialDataModule& dm, const TObdStateControls& controls, int8_t status, bool eightBitText);
