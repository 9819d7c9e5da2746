#pragma once
// The petrol-pressure page: the rail pressure sensor, its offset and slope,
// the petrol pressure map by rpm and manifold pressure and the emulation of
// the sensor towards the petrol ECU.
#include <QWidget>

class QLabel;
class QScrollArea;
class QTabWidget;
class QTimer;
class TFrameConfigA;
class TSerialDataModule;
class TValueEditEx;
class TZorCheckBox;
class TZorGrid;
class TZorGroupBox;

class TPagePressioneBenzina : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPagePressioneBenzina)

public:
    TPagePressioneBenzina(TFrameConfigA* frame, TSerialDataModule* dm, QWidget* parent);

    void TabPressioneBenzinaShow();
    void UpdatePetrolPressureControls(bool sensor);
    void PageControlPressBenzinaChange();
    void AbilitaRegolazioneDiPressioneClick();
    // Every 500 ms while the page is shown: the map read again from the unit
    // and its working point blinking.
    void RefreshTimerTimer();
    // Whether the unit has the emulation flags (the sub-pages are shown).
    bool HasEmulationFlags() const;

    QScrollArea* ScrollBoxPressioneBenzina = nullptr;
    QTabWidget* PageControlPressBenzina = nullptr;
    QWidget* TabPressBenz = nullptr;
    QWidget* ParametriEmuPressBenzina = nullptr;
    QWidget* TabLimitaPressione = nullptr;
    QWidget* TabRegolazionePressione = nullptr;
    TZorCheckBox* GUISensorePressioneBenzina = nullptr;
    QWidget* PanelOffsetPendenzaSensBenzina = nullptr;
    QWidget* PanelPressioneBenzina = nullptr;
    QWidget* PanelAbilitaEmuSensPressBenz = nullptr;
    TZorGrid* MappaBenzinaGiriMap = nullptr;
    QLabel* LabelMappaBenzinaGiriMap = nullptr;
    TZorCheckBox* CheckBoxAbilitaEmuPressione = nullptr;
    TZorCheckBox* CheckBoxMappaComeTargetPressFissa = nullptr;
    TZorCheckBox* CheckBoxEmuPressModo2 = nullptr;
    TZorCheckBox* ZorCheckBoxEmulPressBenzPressRealeFissa = nullptr;
    TValueEditEx* ValueEditEmulPressBenzPressRealeFissa = nullptr;
    TZorCheckBox* AbilitaRegolazioneDiPressione = nullptr;
    QWidget* PanelRegolazionePressione = nullptr;
    TZorGroupBox* GroupRegPressTarget = nullptr;
    TValueEditEx* RiferimentoPressioneEmulata = nullptr;
    QTimer* RefreshTimer = nullptr;

private:
    void BuildPressurePanels(QWidget* area);
    void BuildEmulationSheet();
    void BuildRegulationSheet();
    // The sensor box and its two panels, on the sub-page or on the page itself.
    void PlacePanels(bool onSheet);

    TFrameConfigA* frame;
    TSerialDataModule* dm;
    QWidget* area = nullptr;
};
