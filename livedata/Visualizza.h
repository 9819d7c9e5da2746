#pragma once
// TFormVisualizza: the dashboard, a large modal window of instruments for the
// connected ECU: engine speed, lambda probes, manifold and gas pressure as
// dial gauges, gas and reducer temperatures as bars, injection times per
// cylinder, ten diagnosis lights, the fuel switch with the gas-level lights,
// the key and the OBD state. While shown it is the data module's notify
// window. Its menu starts and stops recordings, charts a recorded text file
// and sends one by e-mail.
#include "quillon/MessageTarget.h"

#include <QDialog>

#include <array>
#include <cstdint>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollArea;
class QTimer;
class TButtonImage;
class TLiveImage;
class TMailSender;
class TNumericEditEx;
class TPanelImage;
class TSerialDataModule;
class TZORGauge;
class TZorLabel;
class TZorShape;
class TZorImage;

class TFormVisualizza : public QDialog, public MessageTarget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormVisualizza)

public:
    // Works on the program's data module (SerialDataModule), which must exist.
    explicit TFormVisualizza(QWidget* owner);
    ~TFormVisualizza() override;

    void ApplySkin();
    void ApplyTexts();
    // Lambda gauges, cylinder labels, OBD panel and the start command for
    // the connected ECU; the main window calls it before showing.
    void PrepareShow();
    void UpdateFuelSwitch(bool lightsOnly);
    void UpdateKeyImage(bool forceOff);
    void ShowConnectionStatus(int8_t status);
    void ShowFuelSystemStatus(bool packet8);

    // WM_DATAMODULE_STATUS goes to WMDataModuleStatus; WM_POWERBROADCAST is
    // consumed; anything else answers 0.
    LRESULT HandleMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;
    void WMDataModuleStatus(WPARAM wParam, LPARAM code);

    // ---- Handlers
    void ButtonEsciClick();
    void CommutatoreImageClick();
    void MenuStartAcquisizioneClick();
    void Stopacquisizione1Click();
    void MenuGraficoClick();
    void ActionInviaExecute();
    void VisualizzazioneTimerTimer();
    void ButtonAzzeraClick();

    bool EscPressed = false;
    double LastGasTemperature = 0;
    double LastReducerTemperature = 0;
    // 1 while a recording runs, else 0 (the acquisition menu's picture).
    int MenuAcquisizionePicture = 0;

    // ---- Controls
    // CenterPanel lies centred across a room that fills the scroll box under
    // the menu; the room scrolls when the window is smaller than it.
    QScrollArea* CenterBox;
    QWidget* CenterRoom;
    QWidget* CenterPanel;
    TPanelImage* PanelImageGiri;
    TZORGauge* ZORGaugeGiri;
    QLabel* LabelGiri;
    struct TSmallGauge {
        TPanelImage* Panel = nullptr;
        TZORGauge* Gauge = nullptr;
        QLabel* Value = nullptr;
        QLabel* Title = nullptr;
        QLabel* Min = nullptr;
        QLabel* Max = nullptr;
    };
    TSmallGauge Lambda1;   // PanelImageLambda1, ZORGaugeLambda1, LabelLambda1, ...
    TSmallGauge Lambda2;
    TSmallGauge Map;       // PanelImageMap, ZORGaugeMap, LabelMap, ...
    TSmallGauge PressGas;  // PanelImagePressGas, ZORGaugePressGas, LabelPressGas, ...
    TPanelImage* PanelImageTemperature;
    TZorImage* TempGasImage;
    TZorImage* TempRidImage;
    TZorShape* TempGasIndicator;
    TZorShape* TempRidIndicator;
    QLabel* TempGasLabelValue;
    QLabel* TempRidLabelValue;
    QLabel* TempGasLabel;
    QLabel* TempRidLabel;
    TPanelImage* PanelImage3;
    TZorImage* ImageContainer1;
    TZorImage* ImageContainer2;
    std::array<TZorLabel*, 4> ZorLabelTInjBenz;
    std::array<TZorLabel*, 4> ZorLabelTInjGas;
    QLabel* LabelTInjBenzTitle;
    QLabel* LabelTInjGasTitle;
    QWidget* PanelConsumi;
    QLabel* LabelConsumi;
    QLabel* LabelSommaInj;
    QWidget* ButtonAzzera;
    TNumericEditEx* TmNumericEditEx;
    TPanelImage* PanelImageDiagnosi;
    QLabel* DiagnosiTitleLabel;
    std::array<QLabel*, 10> DiagnosiLabel;       // DiagnosiLabel1 .. DiagnosiLabel10
    std::array<TLiveImage*, 10> DiagnosiImage;   // DiagnosiImage1 .. DiagnosiImage10
    TPanelImage* PanelBenzina;
    QWidget* HiddenPanelBenz;
    TLiveImage* CommutatoreImage;
    TLiveImage* Chiave;
    std::array<TLiveImage*, 4> CommutatoreLed;
    QWidget* OBDPanel;
    TLiveImage* OBDImage2;
    QLabel* ConnectionType;
    QLabel* LabelFuelSystemStatus1;
    QLabel* LabelFuelSystemStatus2;
    TLiveImage* OBDErrors;
    TButtonImage* ButtonEsci;
    QLabel* RecordingLabel;
    QMenuBar* VisualizzaMenu;
    QMenu* MenuAcquisizione;
    QAction* MenuStartAcquisizione;
    QAction* Stopacquisizione1;
    QAction* MenuGrafico;
    QAction* MenuInvia;  // ActionInvia
    QTimer* VisualizzazioneTimer;
    TMailSender* MailSender;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The menu bar and the scroll box across the window, CenterPanel
    // centred across the room.
    void PlaceCenter();
    void BuildGauges();
    void BuildTemperatures();
    void BuildInjectionTimes();
    void BuildDiagnosis();
    void BuildFuelAndObd();
    void BuildMenu();
    // cleared: the readings of a closed link (all 0), not the packets'.
    void LiveRefresh(bool cleared = false);
    void SetTemperature(int t, QWidget* bar, QLabel* value, QWidget* image, double& last);
    void ShowDiagnosis(bool cleared);
    // The OBD state as before the first report: no picture of a link, no text.
    void ShowObdOff();
    // Keys go to the form first: space switches fuel, Esc leaves.
    bool FormKeyPress(int key);
    // The menu as the recorder's state says: a recording that ended on its
    // own (at its length limit) gives Start back.
    void ShowRecordingState(bool recording);
    void MailFinished(int exitCode);

    TSerialDataModule& dm;
    struct TDiagnosisLine {
        const char16_t* Variable;
        int Line;  // 0-based index of its label and light
    };
};
