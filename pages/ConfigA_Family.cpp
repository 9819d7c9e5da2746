// The layout of the configuration pages by ECU family and firmware.
#include "pages/ConfigA.h"

#include "controls/ZorGrid.h"
#include "controls/ZorLabel.h"
#include "datamodule/iodata.h"
#include "ecu/ZorPacketData.h"
#include "ecu/ZorVector.h"

#include <QTabBar>
#include <QTabWidget>

namespace {

// Firmware from 11.114 on reports the quantities of the maps.
bool NewQuantityFirmware(TSerialDataModule& dm)
{
    TZorVector* firmware = dm.Vector(u"Firmware");
    if (!firmware)
        return false;
    firmware->Refresh();
    double major = 0;
    double minor = 0;
    firmware->GetUserValueAt(&major, 0);
    firmware->GetUserValueAt(&minor, 1);
    // The minor number is compared as a whole number, not as a decimal fraction: 11.20 is older
    // than 11.114, and 12.0 is newer than both.
    return major > 11 || (major == 11 && minor >= 114);
}

} // namespace

// Works from the outside in: sheets and panels are shown or hidden first, then the current tab is
// chosen, then grids and labels are bound to variables. It can be repeated for the same family,
// and apart from the block guarded by LayoutFamily everything is evaluated again, so a changed
// capability of the unit takes effect.
void TFrameConfigA::SetEcuFamily(int code)
{
    TPageSet::SetEcuFamily(code);
    // Looks controls up by object name at any depth and gives null when there is none, hence the
    // tests at most uses. Renaming a control elsewhere silently drops it from this layout.
    auto child = [this](const char* name) { return findChild<QWidget*>(QLatin1String(name)); };

    // Petrol-pressure and injector-association pages by family.
    QWidget* pressure = child("ScrollBoxPressioneBenzina");
    if (pressure)
        for (QWidget* w : pressure->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            w->setEnabled(pressure->isEnabled());
    const bool known = code == EcuFamilyAt || code == EcuFamilyBackslash;
    // Runs only when the family differs from the last one laid out; LayoutFamily starts at -1.
    if (code != LayoutFamily) {
        if (pressure)
            pressure->setEnabled((code == EcuFamilyAt && dm && dm->PetrolPressureAvailable()) ||
                                 code == EcuFamilyBackslash);
        SetSheetVisible(child("AssociazioneIniettori"), known);
    }
    LayoutFamily = code;
    SetTabVisible(TabAcquisizioneCorrente, false);

    // Injector pages, when the unit describes itself.
    TZorSerialData* description = dm ? dm->FindVariable(u"DescrizioneHwFw") : nullptr;
    // Until the description has arrived the injector pages keep their present layout. A
    // description that was found also proves dm is not null, so the block uses it untested.
    if (description && description->DataAvailable()) {
        const bool current = dm->SupportsPetrolInjectorCurrent;
        QWidget* newDriver = child("InjectorForNewDriver");
        QWidget* readOnly = child("InjectorReadOnlyPanel");
        if (current) {
            if (newDriver && readOnly) {
                // The new-driver panel takes the place of the read-only one, so the swap happens
                // only when both exist.
                newDriver->move(readOnly->pos());
                newDriver->show();
                readOnly->hide();
            }
            SetSheetVisible(child("ParametriIniettoriGasVN14"), false);
        } else {
            SetTabVisible(TabIniettori, true);
            if (newDriver) {
                newDriver->hide();
                // Parked far above the visible area. The other branch brings it back, because it
                // takes over the complete position of the read-only panel.
                newDriver->move(newDriver->x(), -20000);
            }
            for (const char* sheet : {"ParametriIniettoriGasL99", "ParametriIniettoriBenzina1", "ParametriIniettoriBenzina"})
                SetSheetVisible(child(sheet), false);
            if (readOnly)
                readOnly->show();
            for (const char* panel : {"PanelInjBenzVersA", "PanelInjBenz"})
                if (QWidget* w = child(panel))
                    w->hide();
        }
        // Without a connection the box stays usable; with one it follows what the unit supports.
        if (QWidget* extraMap = child("CheckBoxMappaExtraInj"))
            extraMap->setEnabled(!dm->IsConnected() || dm->SupportsExtraInjectionMap);
    }

    TabParametriVeicoloShow(false);
    FillLevelSensorList(false);
    // Has to come after the tabs above were shown or hidden, so that the first one still visible
    // is selected.
    for (int i = 0; i < PageConfig->count(); ++i)
        if (PageConfig->isTabVisible(i)) {
            PageConfig->setCurrentIndex(i);
            break;
        }

    // Working points of the maps and the quantity labels.
    if (dm) {
        const bool quantity = dm->ExtraInjectionAsQuantity;
        // The firmware is read only for units that work with quantities, so newFirmware implies
        // quantity below.
        const bool newFirmware = quantity && NewQuantityFirmware(*dm);
        const bool perCylinder = dm->SupportsPerCylinderPacket;
        auto packet = [this, perCylinder](const char16_t* withPacket3, const char16_t* without) {
            return dm->Packet(perCylinder ? withPacket3 : without);
        };
        // When the grid or the variable is missing, the earlier working point stays in place.
        auto point = [this](const char* grid, TZorPacketData* variable) {
            if (auto* g = findChild<TZorGrid*>(QLatin1String(grid)); g && variable)
                g->WorkingPoint()->SetVerticalPosition(variable);
        };
        auto label = [this](const char* name, TZorPacketData* variable) {
            if (auto* l = findChild<TZorLabel*>(QLatin1String(name)); l && variable)
                l->SetValue(variable);
        };
        if (newFirmware) {
            point("MappaGas", packet(u"TinjGas2", u"QGas"));
            point("MappaBenzina", packet(u"TinjGas", u"QBenz"));
            point("MappaDoppieIniettate", packet(u"TinjBenz2", u"QuantitaExtraInjGas"));
            label("LabelQGas", packet(u"TinjGas2", u"QGas"));
            label("LabelQBenz", packet(u"TinjGas", u"QBenz"));
            label("QuantitaExtraInjBenz", packet(u"TinjBenz", u"QuantitaExtraInjBenz"));
            label("QuantitaExtraInjGas", packet(u"TinjBenz2", u"QuantitaExtraInjGas"));
        } else {
            // Both maps follow the same packet here, unlike the branch above: TinjBenz, or
            // Packet3_TinjBenz with per-cylinder packets. The quantity labels are not bound again.
            point("MappaGas", packet(u"Packet3_TinjBenz", u"TinjBenz"));
            point("MappaBenzina", packet(u"Packet3_TinjBenz", u"TinjBenz"));
            point("MappaDoppieIniettate", packet(u"Packet3_TempoExtraInjBenz", u"TempoExtraInjBenz"));
        }
        label("TempoExtraInjBenz", packet(u"Packet3_TempoExtraInjBenz", u"TempoExtraInjBenz"));
        label("TempoExtraInjGas", packet(u"Packet3_TempoExtraInjGas", u"TempoExtraInjGas"));
        // Units that do not work with quantities leave the visibility of these controls as it was.
        if (quantity)
            for (const char* name : {"PanelQ", "PanelQBenz", "QuantitaExtraInjBenz", "QuantitaExtraInjGas"})
                if (QWidget* w = child(name))
                    w->setVisible(newFirmware);
    }

    // Emulation options of the 0x5C sub-families.
    if (code == EcuFamilyBackslash && dm) {
        // The two groups are opposites: sub-family 3 or 4 disables the first option and enables
        // the four below, any other does the reverse.
        const bool small = dm->SubFamily == 3 || dm->SubFamily == 4;
        if (QWidget* w = child("LasciaPolarizzazioneTagliaInjBenz"))
            w->setEnabled(!small);
        for (const char* name : {"SogliaTaglioNegInjBenz", "SogliaLetturaNegInjBenz", "InjBenzPullUp12V10K",
                                 "CheckBoxEmuPressPullUp2K2"})
            if (QWidget* w = child(name))
                w->setEnabled(small);
    }
    PageConfig->tabBar()->update();
}
