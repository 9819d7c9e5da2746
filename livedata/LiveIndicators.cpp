/*
 * Turns decoded variables of the data module into picture numbers and texts, and puts those on the
 * controls of a window. FuelSwitchPictures, KeyPictureNumber and ObdConnectionView only work out
 * what to show; the matching Show functions apply it. TFuelSwitchView links itself to two packets
 * and repeats the showing when a change message brings a value other than the one last shown. The
 * key and OBD pictures keep what they last showed in their Tag instead, so repeated calls with the
 * same state stop early.
 */
#include "livedata/LiveIndicators.h"

#include "datamodule/iodata.h"
#include "livedata/LiveImage.h"
#include "platform/Win1252.h"

#include <QLabel>
#include "ecu/ZorNumber.h"
#include "ecu/ZorPacketData.h"
#include "program/Translator.h"
#include "program/ZorSkin.h"

int PacketInt(TSerialDataModule& dm, const char16_t* name)
{
    TZorPacketData* v = dm.Packet(name);
    return v ? v->GetIntValue() : 0;
}

int NumberInt(TSerialDataModule& dm, const char16_t* name)
{
    TZorNumber* v = dm.Number(name);
    return v ? v->GetIntValue() : 0;
}

TFuelSwitchPictures FuelSwitchPictures(TSerialDataModule& dm)
{
    TFuelSwitchPictures out;
    const bool petrol = PacketInt(dm, u"Benzina") != 0;
    out.Switch = petrol ? lpSwitchPetrol : lpSwitchGas;
    if (!petrol)
        return out;
    const int level = PacketInt(dm, u"Livello");
    TZorNumber* sensor = dm.Number(u"TipoSensoreLivelloGas");
    // Bit 7 is tested on the raw value; a module without this variable counts as not inverted.
    const bool inverted = sensor && (sensor->RawValue() & 0x80);
    const int thresholds[] = {NumberInt(dm, u"Riserva"), NumberInt(dm, u"Livello14"), NumberInt(dm, u"Livello24"),
                              NumberInt(dm, u"Livello34")};
    int reached = 4;  // none
    for (int i = 0; i < 4; ++i) {
        // The first threshold that holds wins, so the order from Riserva up to Livello34 matters.
        // With thresholds 50, 100, 150 and 200, not inverted, a level of 120 fails the first two
        // and stops at index 2, which lights two lights; 100 exactly stops at index 1 and lights
        // one.
        if (inverted ? level >= thresholds[i] : level <= thresholds[i]) {
            reached = i;
            break;
        }
    }
    // Reserve: light 1 in red; else one light more for each quarter passed.
    const int lit = reached == 0 ? 1 : reached == 4 ? 4 : reached;
    for (int i = 0; i < 4; ++i)
        out.Lights[size_t(i)] = i < lit ? lpLightOn : lpLightOff;
    if (reached == 0)
        out.Lights[0] = lpLightReserve;
    return out;
}

bool KeyShownForFamily(int familyCode)
{
    return familyCode == EcuFamilyAt || familyCode == EcuFamilyBackslash;
}

int KeyPictureNumber(TSerialDataModule& dm, const TZorSkin& skin, bool forceOff)
{
    if (forceOff)
        return lpKeyOff;
    // The key-on picture is numbered through the skin, while the off picture is a fixed brand
    // number.
    return PacketInt(dm, u"SottoChiaveHW") != 0 ? skin.SkinPictureNumber(KeyOnSkinPicture) : lpKeyOff;
}

TObdConnectionView ObdConnectionView(int8_t status, const TTranslator& translator)
{
    TObdConnectionView view;
    if (status < 0) {
        view.Text = translator.GetString(384);
        view.Picture = lpObdOff;
        view.ClearFuelSystemLabels = true;
    } else if (status == 0) {
        view.Text = translator.GetString(385);
        view.Picture = lpObdSearching;
    } else {
        int protocolText = 394;
        // Statuses without a case of their own, such as 4 and 5, keep text 394.
        switch (status) {
        case 1: protocolText = 387; break;
        case 2: protocolText = 388; break;
        case 3: protocolText = 389; break;
        case 6: protocolText = 390; break;
        case 7: protocolText = 391; break;
        case 8: protocolText = 392; break;
        case 9: protocolText = 393; break;
        default: break;
        }
        // Status 6 gives text 386, then "6: ", then text 390.
        view.Text = translator.GetString(386) + QString::number(status) + QStringLiteral(": ")
            + translator.GetString(protocolText);
        view.Picture = lpObdConnected;
    }
    return view;
}

QString FuelSystemStatusText(int status)
{
    // Whole values are matched, not single bits: 18 is 16 and 2 together and has its own case, but
    // 3 ends in the unknown text with its number.
    switch (status) {
    case 0: return QString();
    case 1: return QStringLiteral("Open loop (cold)");
    case 2: return QStringLiteral("Closed loop");
    case 4: return QStringLiteral("Transient open loop");
    case 8: return QStringLiteral("Open loop (fault)");
    case 16:
    case 18: return QStringLiteral("Closed loop (fault)");
    default: return QStringLiteral("Unknown Fuel System Status (%1)").arg(status);
    }
}

void ShowFuelSwitch(TSerialDataModule& dm, TLiveImage* fuelSwitch, const std::array<TLiveImage*, 4>& lights,
                    bool lightsOnly)
{
    const TFuelSwitchPictures pictures = FuelSwitchPictures(dm);
    if (!lightsOnly)
        fuelSwitch->ShowPicture(pictures.Switch);
    // Runs on each call, as ShowPicture returns at once for a number it already shows.
    for (size_t i = 0; i < lights.size(); ++i)
        lights[i]->ShowPicture(pictures.Lights[i]);
}

TFuelSwitchView::TFuelSwitchView(TSerialDataModule& dm, TLiveImage* fuelSwitch,
                                 const std::array<TLiveImage*, 4>& lights)
    : dm(dm)
    , fuelSwitch(fuelSwitch)
    , lights(lights)
{
    // Nothing is drawn here. Both shown values start at -1, so a change message finds a difference
    // as soon as either packet reads something else.
    fuelLink.SetData(dm.Packet(u"Benzina"));
    levelLink.SetData(dm.Packet(u"Livello"));
}

void TFuelSwitchView::Show(bool lightsOnly)
{
    // With lightsOnly the old shownFuel stays, so a fuel flag that has changed still differs at
    // the next message and the switch catches up then.
    const int fuel = PacketInt(dm, u"Benzina");
    ShowFuelSwitch(dm, fuelSwitch, lights, lightsOnly);
    // The switch not shown again keeps the fuel it shows.
    if (!lightsOnly)
        shownFuel = fuel;
    shownLevel = PacketInt(dm, u"Livello");
}

LRESULT TFuelSwitchView::HandleMessage(unsigned message, WPARAM, LPARAM)
{
    if (message != WM_SERIALDATA_CHANGED)
        return 0;
    // The cast relies on the constructor giving these links nothing but packets. A missing packet
    // reads 0 here as in PacketInt, so it does not look like a change after a showing.
    auto held = [](TSerialDataLink& link) {
        auto* v = static_cast<TZorPacketData*>(link.Data());
        return v ? v->GetIntValue() : 0;
    };
    if (held(fuelLink) != shownFuel || held(levelLink) != shownLevel)
        Show(false);
    return 0;
}

void ShowKey(TSerialDataModule& dm, TLiveImage* key, bool forceOff)
{
    const bool shown = KeyShownForFamily(dm.FamilyCode);
    // isVisibleTo the parent gives the key's own state even while the window is hidden, when
    // isVisible would be false throughout.
    if (key->isVisibleTo(key->parentWidget()) != shown)
        key->setVisible(shown);
    const int wanted = KeyPictureNumber(dm, *dm.Skin, forceOff);
    if (key->Tag == wanted)
        return;
    key->Tag = wanted;
    key->ShowPicture(wanted);
}

void ShowObdConnection(TSerialDataModule& dm, const TObdStateControls& c, int8_t status, bool eightBitText)
{
    const bool enabled = dm.IsObdEnabled();
    if (c.Panel->isVisibleTo(c.Panel->parentWidget()) != enabled)
        c.Panel->setVisible(enabled);
    // While OBD is off, Tag and the texts stay as they were; turned on again with the same status,
    // the panel reappears without a redraw.
    if (!enabled || c.Picture->Tag == status)
        return;
    c.Picture->Tag = status;
    const TObdConnectionView view = ObdConnectionView(status, *dm.Translator);
    if (view.ClearFuelSystemLabels) {
        c.FuelSystem1->clear();
        c.FuelSystem2->clear();
    }
    c.Text->setText(eightBitText ? FromWin1252(ToWin1252(view.Text)) : view.Text);
    c.Picture->ShowPicture(view.Picture);
}
