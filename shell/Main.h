#pragma once
// TFormMain: the application's main form. Its upper panel hosts one page set
// at a time (or, in toolbar mode 3, the menu window of big buttons), its
// lower panel the live-data frame; around them the command buttons, the main
// menu and the function keys. It is the data module's notify window.
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "controls/ScreenScaler.h"
#include "platform/UserPrompt.h"
#include "quillon/MessageTarget.h"

class QAction;
class QDialog;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;
class TAlignedPanel;
class TBalloonHint;
class TButtonImage;
class TPageSet;
class TPanelImage;
class TPowerMonitor;
class TReprogramCommand;
class TSerialDataModule;
class TW6TaskBar;
class TZorSerialData;

// Keeps one long command (or closing) from starting while another runs:
// false when the flag was already set; clears it again when it set it.
class TBusyScope {
public:
    explicit TBusyScope(bool& busy)
        : flag(busy)
        , owns(!busy)
    {
        flag = true;
    }
    ~TBusyScope()
    {
        if (owns)
            flag = false;
    }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;
    explicit operator bool() const { return owns; }

private:
    bool& flag;
    bool owns;
};

class TFormMain : public QMainWindow, public MessageTarget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormMain)

public:
    // Builds the window against the data module; showSplash false leaves the
    // splash out (tests that build many windows).
    explicit TFormMain(TSerialDataModule& dataModule, bool showSplash = true);
    ~TFormMain() override;

    // Dispatch: the power broadcast and the data module's three messages.
    LRESULT HandleMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;

    // ---- Toolbar modes and window geometry
    enum { ToolbarSide = 1, ToolbarUndocked = 2, ToolbarMenu = 3 };
    void SetToolbarMode(int mode);
    int ToolbarMode() const { return toolbarMode; }
    void RestoreWindowLayout();
    void SaveWindowLayout();
    void ApplySkin();

    // ---- Texts
    void ApplyLanguage(int& languageIndex);
    void ApplyEcuFamilyToFrames();
    void ShowDataPanelText();
    void ShowConfigurationText(const QString& text);
    // The firmware panel's text: the version the connected unit said, and
    // while none is connected the version a disconnect shows.
    QString FirmwarePanelText() const;
    // The configuration pages' captions that follow the unit's settings: the
    // temperature correction's sensor and the vehicle.
    void ShowTempCorrectionCaption();
    void ShowVehicleText();

    // ---- Commands (every one that may run long holds the busy guard)
    // Runs a long command under the busy guard; false (nothing run) while
    // another one runs.
    bool RunLongCommand(const std::function<void()>& command);
    void BtnConfigClick(QObject* sender);
    // The Configure command's work, without its busy test.
    void ShowConfigPages(QObject* sender);
    void BtnDiagnosiClick(QObject* sender);
    void BtnSaveConfigClick(QObject* sender);
    void BtnLoadConfigClick(QObject* sender);
    void BtnProgramClick(QObject* sender);
    void BtnResetClick(QObject* sender);
    void BtnConnectClick(QObject* sender);
    void BtnDisconnectClick(QObject* sender);
    void MenuEsciClick(QObject* sender);
    void MenuAboutClick(QObject* sender);
    void MenuWindowVisualizzaClick(QObject* sender);
    void MenuVisualizzaToolbarClick(QObject* sender) { SetToolbarMode(ToolbarSide); }
    void MenuVisualizzaUndockedClick(QObject* sender) { SetToolbarMode(ToolbarUndocked); }
    void MenuVisualizzaMenuPrincipaleClick(QObject* sender) { SetToolbarMode(ToolbarMenu); }
    void MenuVisualizzaZoomClick(QObject* sender);
    void UndockButtonClick(QObject* sender);
    void ShowLanguageSwitch();
    void MenuConfiguraConnessioneClick();
    void GuiTimerTimer();
    void MenuStartAcquisizioneClick(QObject* sender);
    void MenuStopAcquisizioneClick(QObject* sender);
    // The recording menu as the recorder stands: Stop while a recording
    // runs, Start while connected and none runs.
    void ShowRecordingState();
    // The chart window: made on the first use (and after it was closed),
    // else brought to the front; toggle (Ctrl+O) brings the main window to
    // the front when the chart window is the active one.
    void MenuGraficoClick(QObject* sender);
    void ShowScopeWindow(bool toggle);
    // The link has ended (status code 0, which the unit sends to this
    // window on every road): the dashboard closes as its own code 0 says and
    // hands the data module's messages back at once, and the chart window's
    // live run stops.
    void EndLiveWindows();
    // View switches: the item's check mark (set by its click) is passed on.
    void MenuShowExtraInjClick(QObject* sender);
    void Mappa3DClick(QObject* sender);
    void MenuAbilitaColoriMappaClick(QObject* sender);
    // The petrol-injector current commands (MainCurrent).
    void MenuAcqCurrInjBenzClick(QObject* sender);
    void MenuCheckCurrInjBenzClick(QObject* sender);
    void ConnectCurrentCommands();
    // True when the focused widget takes typed text (lists too when asked).
    static bool TextFieldFocused(bool listsToo);
    // True when the focused widget acts on Space itself (a text field, a
    // list, a button or box, a radio group): Space is then its, not the
    // fuel switch's.
    static bool SpaceActsOnFocus();

    // ---- Connecting
    void ConnectAndInitialise();

    // ---- Function keys, keys, offline family simulation
    void ActionFunctionKeysExecute(QAction* action);
    // The form's key preview: true when the key was taken.
    bool FormKeyPress(int key);
    void MenuZORTERNBClick(QAction* item);
    void SimulateEcuFamily(int model);
    QString EcuModelText(int family) const;
    QString EcuHardwareText() const;

    // ---- Configuration-file preview in the file dialogs
    void OpenDialogConfigSelectionChange(const QString& fileName);
    void DialogClose();
    // The label under which the configuration pages show a variable (a
    // control's label, a grid's label or else its tab, the page set's own
    // caption for a value no control is bound to), else the diagnosis page's
    // row and column; empty when none shows it.
    QString ConfigurationCaption(const TZorSerialData* variable) const;
    // The item under which a list of the configuration pages shows a user
    // value of a variable; empty when no list shows it or none has the item.
    QString ConfigurationValueText(const TZorSerialData* variable, double value) const;

    // ---- Message handlers
    LRESULT WMPowerBroadcast(WPARAM wParam, LPARAM lParam);
    LRESULT WMDataModuleStatus(WPARAM wParam, LPARAM lParam);
    // The live-data panel's row of lambda probe 1 or 2, shown while the
    // probe is set up.
    void ShowLambdaRow(int probe);
    LRESULT WMDataModuleProgress(WPARAM wParam, LPARAM lParam);
    LRESULT WMDataModuleAction(WPARAM wParam, LPARAM lParam);

    // Brings the window (and the dialog it shows) to the front: a second
    // start of the program asks for it.
    void BringToFront();

    // ---- Form objects
    TAlignedPanel* Client = nullptr;
    TAlignedPanel* PanelUp = nullptr;
    TPanelImage* PanelButton = nullptr;
    // Scrolls the docked column in a window too small for it.
    QScrollArea* PanelButtonBox = nullptr;
    TPanelImage* MenuWindow = nullptr;
    QLabel* LabelECU = nullptr;
    QWidget* MenuWindowPanelButton = nullptr;
    // Scrolls the buttons' panel in a menu window too small for it.
    QScrollArea* MenuWindowScrollBox = nullptr;
    TAlignedPanel* PanelDown = nullptr;

    QPushButton* BtnConfig = nullptr;
    QPushButton* BtnDiagnosi = nullptr;
    QPushButton* BtnSaveConfig = nullptr;
    QPushButton* BtnLoadConfig = nullptr;
    QPushButton* BtnProgram = nullptr;
    QPushButton* BtnReset = nullptr;
    QPushButton* BtnExit = nullptr;
    TButtonImage* SkinButtonConfig = nullptr;
    TButtonImage* SkinButtonDiagnosi = nullptr;
    TButtonImage* SkinButtonSaveConfig = nullptr;
    TButtonImage* SkinButtonLoadConfig = nullptr;
    TButtonImage* SkinButtonProgram = nullptr;
    TButtonImage* SkinButtonReset = nullptr;
    TButtonImage* SkinButtonExit = nullptr;
    TButtonImage* MenuWindowConfigura = nullptr;
    TButtonImage* MenuWindowSalva = nullptr;
    TButtonImage* MenuWindowVisualizza = nullptr;
    TButtonImage* MenuWindowCarica = nullptr;
    TButtonImage* MenuWindowDiagnosi = nullptr;
    TButtonImage* MenuWindowRiprogramma = nullptr;
    TButtonImage* MenuWindowAzzera = nullptr;
    TButtonImage* MenuWindowEsci = nullptr;
    QToolButton* UndockButton = nullptr;
    QPushButton* MainMenuButton = nullptr;

    QMenu* MenuFile = nullptr;
    QAction* MenuEsci = nullptr;
    QMenu* MenuEcu = nullptr;
    QAction* MenuConnect = nullptr;
    QAction* MenuDisconnect = nullptr;
    QMenu* MenuEcuOffline = nullptr;
    QAction* MenuZORTERNB = nullptr;
    QAction* MenuQuillonA = nullptr;
    QAction* MenuQuillonB = nullptr;
    QMenu* MenuWireless = nullptr;
    QAction* MenuConfiguraConnessione = nullptr;
    QAction* MenuLingua = nullptr;
    QMenu* MenuVisualizza = nullptr;
    QAction* MenuVisualizzaMenuPrincipale = nullptr;
    QAction* MenuVisualizzaToolbar = nullptr;
    QAction* MenuVisualizzaUndocked = nullptr;
    QMenu* MenuVisualizzaZoom = nullptr;
    QAction* MenuVisualizzaZoomFinestra = nullptr;
    QAction* MenuVisualizzaZoomSchermoIntero = nullptr;
    QAction* MenuShowExtraInj = nullptr;
    QAction* Mappa3D = nullptr;
    QAction* MenuAbilitaColoriMappa = nullptr;
    QMenu* MenuAcquisizione = nullptr;
    QAction* MenuStartAcquisizione = nullptr;
    QAction* MenuStopAcquisizione = nullptr;
    QAction* MenuGrafico = nullptr;
    QAction* N3 = nullptr;
    QAction* MenuAcqCurrInjBenz = nullptr;
    QAction* MenuCheckCurrInjBenz = nullptr;
    QAction* MenuAbout = nullptr;
    std::vector<QAction*> FunctionKeysActionList;

    FileDialogRequest OpenDialog;
    FileDialogRequest SaveDialog;
    FileDialogRequest OpenDialogProg;
    QTimer GuiTimer;
    // The load command's choice of a file (the configuration-file browser
    // unless set); empty when the user left without one.
    std::function<QString(int fuel)> OnChooseConfigurationFile;
    // The balloon hint of the file dialogs' preview.
    TBalloonHint* ProgramHint = nullptr;

    // ---- State
    TPageSet* RealTimeFrame = nullptr;
    TPageSet* DiagnosisPageSet = nullptr;
    TPageSet* FrameConfigA = nullptr;
    TPageSet* HostedPageSet = nullptr;
    QDialog* Dashboard = nullptr;
    // Forgotten when the window goes.
    QPointer<QWidget> ScopeWindow;
    std::unique_ptr<TW6TaskBar> TaskBar;
    bool Busy = false;
    bool Closing = false;
    bool ResetInProgress = false;
    bool CurrentAcquisitionActive = false;
    bool ExtraPointToggle = false;
    bool ScopeClosed = false;
    int SimulatedModel = 0;
    // The wireless signal bar: its length in pixels, the level last read
    // (dBm) and the colours it paints with.
    int SignalBarLength = 0;
    int SignalLevel = -94;
    bool SignalShown = false;
    unsigned SkinWhite = 0xFFFFFFFF;
    unsigned SkinMain = 0xFF000000;
    std::array<QString, 15> StatusTexts;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    void BuildMenu();
    void BuildButtonColumn();
    void BuildMenuWindow();
    void BuildFunctionKeys();
    void ShowSplash();
    void ApplyInjectorTypeTable();
    // False when the user keeps an unsaved recording: nothing is closed.
    bool FormClose();
    // Places the menu window's buttons: centred across, a third down.
    void CentreMenuButtons();
    // A focus left on a control no longer shown (the menu window gone) goes
    // to the tab row of the pages shown, where a key writes nothing.
    void KeepFocusInView();
    // Where a key writes nothing: the tab row of the pages shown, else the
    // command that shows the configuration pages.
    QWidget* FocusRefuge() const;
    // The docked column's box as wide as the column, plus its scroll bar
    // while the box is lower than the column.
    void FitButtonColumn();
    void RecreateTaskBar();
    // The window's size at the design client size, menu bar included.
    QSize DesignSize() const;
    // The side-column buttons with their kind: 1 glyph button, 2 picture button.
    std::vector<std::pair<QWidget*, int>> SideButtons() const;

    TSerialDataModule& dm;
    int toolbarMode = ToolbarSide;
    // The scaling the zoom applied, undone when it is switched off.
    TScaleRatio zoomRatio;
    // Wiring of the commands of the separate units, made by the constructor.
    void ConnectCommands();
    // The configuration file a load reads, chosen by the user; empty when
    // cancelled.
    QString ChooseConfigurationToLoad();
    std::unique_ptr<TReprogramCommand> reprogram;
    // The key filter of the form's key preview.
    QObject* keyPreview = nullptr;
    TPowerMonitor* powerMonitor = nullptr;
};

// The main window while it exists.
extern TFormMain* FormMain;
