#pragma once
// TFrameRealTime: the live-data panel along the bottom of the main window.
// Engine speed, injection times (4 or 8 columns), temperatures, pressures,
// the fuel switch with its gas-level lights, the ignition key, the OBD strip
// and the status bar. Its value labels are bound to packet variables and
// repaint by themselves on the live poll; the main window passes the status
// codes that the panel needs to StatusChanged (or calls the operations). The
// panel can be torn off into a tool window of its own and put back.
#include "controls/PageSet.h"
#include "platform/ScreenPlace.h"

#include <QPointer>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class TConnectPanel;
class TFuelSwitchView;
class TLiveImage;
class TPanelImage;
class TRealTimeUndockedForm;
class TSerialDataModule;
class TZorLabel;
class TZorPacketData;

class TFrameRealTime : public TPageSet {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrameRealTime)

public:
    // Works on the program's data module (SerialDataModule), which must exist.
    explicit TFrameRealTime(QWidget* owner);
    ~TFrameRealTime() override;

    // The main window's lower panel that holds the docked frame, and its
    // upper panel (kept, not used). The host shrinks with the OBD strip.
    void SetHostPanels(QWidget* hostPanel, QWidget* secondPanel);

    // ---- Page-set operations
    void ApplySkin() override;
    // Captions of the panel's labels and the switch's hint; hides Batteria.
    void ApplyTexts() override;
    // Stores the family and lays out the injection times again.
    void SetEcuFamily(int familyCode) override;
    // The status codes the main window relays: 0, 12, 15, 16, 17, 19, 20, 30.
    void StatusChanged(int code) override;

    // ---- Operations of the main window
    void ShowInjectionTimes(bool extraView);
    void ShowDataPanel(bool show);
    void UpdateFuelSwitch(bool lightsOnly);
    void UpdateKeyImage(bool forceOff);
    void ShowGasPressure();
    void UpdateGasErrorIcon();

    // ---- OBD strip
    void ShowObdPacket8();
    void ShowObdPacket9();
    void ClearObdLabels(bool withStatus);
    void ResetObdValues();
    void ShowObdPanel(bool show);
    void BindObdLabels();
    void ShowConnectionStatus(int8_t status);
    void ShowFuelSystemStatus(bool packet8);

    // ---- Handlers
    void CommutatoreImageClick();
    void UndockButtonClick();
    // The top-left corner of a new tool window whose frame is of the given
    // size: at stored unless that is (0, 0), the value never stored, else at
    // the cursor; then moved just enough that all of it lies on the
    // available area of the screen under that corner (or the nearest one).
    static QPoint UndockedPlace(QPoint cursor, QPoint stored, QSize frame, const std::vector<TScreenArea>& screens);
    // Puts the frame back from the tool window into its dock parent (the
    // tool window stays; its owner releases it).
    void DockBack();
    void OBDErrorsDeletedDblClick();

    // ---- State
    QPointer<QWidget> HostPanel;
    QPointer<QWidget> SecondPanel;
    int FamilyCode = 0;
    bool ExtraInjectionView = false;
    bool DataPanelShown = false;
    bool Undocked = false;
    int ObdPanelHeight = 0;
    bool ObdPanelShown = false;
    bool ObdBoundToPacket9 = false;
    int ObdRefreshCount = 0;
    int ObdAvailable1 = 0;
    int ObdAvailable2 = 0;
    int ObdAvailableFlags = 0;

    // ---- Controls
    QWidget* PanelRealTime;
    TPanelImage* PanelBenzina;
    TLiveImage* CommutatoreImage;
    std::array<TLiveImage*, 4> CommutatoreLed;  // CommutatoreLed1 .. CommutatoreLed4
    TLiveImage* Chiave;
    TLiveImage* GasErrors;
    TPanelImage* PanelGiri;
    TZorLabel* Giri;
    TZorLabel* Lambda1;
    TZorLabel* Lambda2;
    TZorLabel* Cutoff;
    TPanelImage* PanelTempi;
    std::array<TZorLabel*, 4> TInjGas;   // TInjGas, TInjGas2, TInjGas3, TInjGas4
    std::array<TZorLabel*, 4> TInjBenz;  // TInjBenz .. TInjBenz4
    QLabel* AdaptiveTrim;
    TPanelImage* PanelTempi8Cil;
    std::array<TZorLabel*, 8> TInjGas8Cil;   // TInjGas_8Cil .. TInjGas8_8Cil
    std::array<TZorLabel*, 8> TInjBenz8Cil;  // TInjBenz_8Cil .. TInjBenz8_8Cil
    QLabel* AdaptiveTrim8Cil;
    TPanelImage* PanelTemp;
    TZorLabel* TempGas;
    TZorLabel* TempRid;
    TZorLabel* TempBenz;
    TZorLabel* Batteria;
    TPanelImage* PanelPressione;
    QLabel* LabelPgas;
    QLabel* ValuePgas;
    QLabel* LabelBar;
    TZorLabel* PressColl;
    TZorLabel* PressDiff;
    TZorLabel* PressioneBenzina;
    QPushButton* UndockButton;
    QWidget* StatusBar;
    TConnectPanel* PanelConnect;
    QLabel* PanelCarburante;
    QLabel* PanelConfigurazione;
    QLabel* PanelFirmware;
    QProgressBar* ProgressBar;
    QLabel* PanelData;

    // OBD strip
    QWidget* PanelOBD;
    TPanelImage* OBDPanel;
    TLiveImage* OBDImage2;
    QLabel* ConnectionType;
    TLiveImage* OBDErrors;
    TLiveImage* OBDErrorsDeleted;
    TPanelImage* TrimPanel;
    TZorLabel* OBDFuelTrimLong1;
    TZorLabel* OBDFuelTrimShort1;
    TZorLabel* OBDFuelTrimLong2;
    TZorLabel* OBDFuelTrimShort2;
    TZorLabel* OBDTensioneSondaPosteriore1;
    TZorLabel* OBDTensioneSondaPosteriore2;
    TZorLabel* OBDTensioneSondaAnteriore1;
    TZorLabel* OBDTensioneSondaAnteriore2;
    QLabel* LabelFuelSystemStatus1;
    QLabel* LabelFuelSystemStatus2;
    TPanelImage* PanelOBDPress;
    TZorLabel* OBDPressTarget;
    TZorLabel* OBDPressEmul;
    TZorLabel* OBDTMotore;
    QWidget* VagDataMissingPanel;
    TLiveImage* ImageVagDataMissing;
    QLabel* DataMissingLabel;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The undock button follows the data strip's right edge.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TRealTimeUndockedForm;
    void BuildDataStrip();
    void BuildObdStrip();
    void BuildStatusBar();
    void ShowBankLabels();
    // The 8-column times for the frame's width and the undock button.
    void FrameResize();
    // Each shown strip's box as high as its strip, plus its scroll bar while
    // the frame is narrower than the strip's panels; gives the height of the
    // shown boxes and the status bar.
    int FitStrips();
    // The frame's heights for its width and what it shows (the one layout
    // of a resize, of a strip shown or hidden and of docking back): docked,
    // the frame and its host panel as high as FitStrips; undocked, the tool
    // window (toolHeight high before the change) changes by as much.
    void FitHeight(int toolHeight);
    // FitHeight once the resize under way has been handled.
    void FitHeightLater();
    bool EightColumnView() const;
    void ShowObdPacket(bool packet9);
    void ColourBank(int bank, bool packet9, int statusConn, int available, int fuelSystemStatus);
    void ShowFrontProbes();
    // The tool window's height while the frame lives in it, else 0.
    int ToolWindowHeight() const;
    // Places a new tool window (its frame the given size): at the stored
    // place when there is one, else at the cursor; moved just onto the
    // available area of the screen under it.
    QPoint UndockedPosition(QPoint cursor, QSize frame) const;
    void StoreUndockedPosition(QPoint topLeft);

    TSerialDataModule& dm;
    // Variables read on every tick, found once.
    struct TTickVariables {
        TZorPacketData* PressDiff = nullptr;
        TZorPacketData* PressColl = nullptr;
        std::array<TZorPacketData*, 4> Diagnosis{};
    } tick;
    QPointer<TRealTimeUndockedForm> undockedForm;
    // The switch and level lights follow the unit by themselves.
    std::unique_ptr<TFuelSwitchView> fuelView;
    // The caption label of the bank-1 front probe.
    QLabel* frontProbeCaption = nullptr;
    // The data and OBD strips scroll sideways in these when the frame is
    // narrower than their panels; a box grows by its scroll bar's height then.
    QScrollArea* dataStripBox = nullptr;
    QScrollArea* obdStripBox = nullptr;
    // The height FitStrips gave last, and a FitHeight asked for.
    int fittedHeight = 0;
    bool fitPending = false;
};

// The panel's tool window while the panel is undocked; null otherwise.
extern TRealTimeUndockedForm* RealTimeUndockedForm;
