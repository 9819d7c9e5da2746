#pragma once
// TFrameConfigA: the configuration page set. One frame with a page control
// whose tab sheets hold every page on which an ECU parameter is edited; the
// main window hosts it and drives it through the page-set interface.
#include "controls/PageSet.h"

#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QTabWidget;
class TButtonImage;
class TEditEx;
class TNumericEditEx;
class TPageColumn;
class TSerialDataModule;
class TValueEditEx;
class TZorCheckBox;
class TZorComboBox;
class TZorGrid;
class TZorGroupBox;
class TZorLabel;
class TZorNumber;
class TZorSerialData;
class TConfigTabBar;
class TFrameExtraIniettate;
class TPageMappe;
class TPageIniettori;
class TPageEmulazione;
class TPagePressioneBenzina;
class TPageAcquisizioneCorrente;

// Text of the message that refuses a reducer pressure whose axes would leave
// the limits of the ECU's variables.
constexpr int PressureAxisRefusedText = 919;

class TFrameConfigA : public TPageSet {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrameConfigA)

public:
    explicit TFrameConfigA(QWidget* owner);
    ~TFrameConfigA() override;

    // ---- Page-set interface
    void SetEcuFamily(int code) override;
    void ApplySkin() override;
    void ApplyTexts() override;
    void ShowExitButton(bool show) override;
    void ApplyZoom() override;
    // Status codes 0, 4, 9, 21, 22, 23, 24 and 28 of the data module.
    void StatusChanged(int code) override;
    void StopActivity() override {}
    QWidget* TabRow() const override;
    QString ValueCaption(const QString& variable) const override;

    // What the main window adjusts right after creating the frame.
    void ApplyMainWindowAdjustments();
    // Puts a page's content into a tab sheet (filling it).
    void SetTabContent(QWidget* tabSheet, QWidget* content);
    // The content put into tabSheet that takes the set's operations, if any.
    TPageContent* TabContent(const QWidget* tabSheet) const;
    // The visible page the function key F(n) selects, or null.
    QWidget* PageForFunctionKey(int n) const;
    // The function-key number of a tab sheet's label minus one; -1 when hidden.
    int TabTag(QWidget* tabSheet) const;
    bool IsTabVisible(QWidget* tabSheet) const;
    // Shows or hides a tab sheet of this page control or of an inner one.
    void SetSheetVisible(QWidget* sheet, bool visible);
    // Makes a sheet of this page control or of an inner one the current one.
    void SetCurrentSheet(QWidget* sheet);
    void SetTabVisible(QWidget* tabSheet, bool visible);
    // The per-page refresh of the newly active page.
    void PageConfigChange();
    // What leaving a page stops.
    void PageConfigChanging(QWidget* leaving);

    // ---- Operations of the pages
    void FillLevelSensorList(bool selectFirst);
    void TabParametriVeicoloShow(bool refresh);
    void NumeroCilindriChange();
    void TabCambioShow();
    void TabLivelloShow();
    void TabEmissioniShow();
    void TabTemperaturaShow();
    void ShowTemperatureAxis();
    // False when the engine sensor's curve was refused (nothing changed).
    bool ApplyTemperatureCharacteristic(bool useEngineSensor);
    void ZorCheckBoxUpdateStatus(QObject* sender);
    void TGasDaTBenzStessoCilClick();
    void BuildPressDiffReferences(bool rebuild);
    void BuildPressAssReferences(bool rebuild);
    // Rebuilds both pressure axes for a reducer pressure; false (nothing
    // written, a message shown) when an axis or correction would leave its
    // variable's limits.
    bool ApplyReducerPressure(double pressure);
    void UpdateEmissionsTab();
    void UpdatePetrolPressureControls(bool sensorOn);
    // The buttons of the temperature page.
    void ButtonSensoreMotoreClick();
    void ButtonStartAutoTaraturaClick();
    void ButtonResetValoriClick();
    // A key of the characteristic grid during the auto-calibration.
    void CaratteristicaSensoreMotoreKey(QChar key);
    void CaricaButtonClick();
    void ButtonSalvaParametriVeicoloClick();
    // The export file path of the vehicle parameters.
    QString VehicleExportPath();

    // Chooses a vehicle for a cylinder count: the resource id (0 for none)
    // and the vehicle id. Without it the load button does nothing.
    std::function<int(int cylinders, int& vehicleId)> OnChooseVehicle;

    // ---- Maps, injector, petrol-pressure and emulation pages
    TPageMappe* PageMappe = nullptr;
    TPageIniettori* PageIniettori = nullptr;
    TPageEmulazione* PageEmulazione = nullptr;
    TPagePressioneBenzina* PagePressioneBenzina = nullptr;
    TFrameExtraIniettate* FrameExtraIniettate = nullptr;
    // The petrol-injector current acquisition and its chart.
    TPageAcquisizioneCorrente* PageCorrente = nullptr;
    // Starts an acquisition when the unit has the feature.
    void StartCurrentAcquisition();
    void PlotCurrentSamples();
    void ResetAcquisitionPanel();
    void SetMapColor(bool on);
    void SetExtraInjectionMap(bool on);

    // ---- Published controls
    QTabWidget* PageConfig = nullptr;
    QWidget* TabParametriVeicolo = nullptr;
    QWidget* TabCambio = nullptr;
    QWidget* TabLivello = nullptr;
    QWidget* TabMappe = nullptr;
    QWidget* TabOBD = nullptr;
    QWidget* TabPressioneBenzina = nullptr;
    QWidget* TabStrategieIniezione = nullptr;
    QWidget* TabTemperatura = nullptr;
    QWidget* TabCorrezioni = nullptr;
    QWidget* TabIniettori = nullptr;
    QWidget* TabEmulazioneInjBenz = nullptr;
    QWidget* TabTest = nullptr;
    QWidget* TabAcquisizioneCorrente = nullptr;
    QWidget* TabEmissioni = nullptr;
    QWidget* TabAcquisizioneCorrenteSimplified = nullptr;
    QWidget* TabEsci = nullptr;
    TButtonImage* ButtonEsci = nullptr;
    QLabel* LabelLimite = nullptr;

    // Vehicle page
    TZorGroupBox* GroupBoxDatiVeicolo = nullptr;
    TZorGroupBox* GroupBoxTipoImpianto = nullptr;
    TZorGroupBox* GroupBoxRPM = nullptr;
    TZorComboBox* NumeroCilindri = nullptr;
    QLabel* LabelTipoConfigurazione = nullptr;
    QLabel* StaticTextParametriVeicolo = nullptr;
    QPushButton* CaricaButton = nullptr;
    TZorComboBox* TipoIniettore = nullptr;
    QLabel* ImageInjNotOK = nullptr;
    TZorComboBox* Carburante = nullptr;
    TZorComboBox* Accensione = nullptr;
    TZorComboBox* SegnaleGiri = nullptr;
    TZorCheckBox* RPMRuotaFonica = nullptr;
    TZorCheckBox* SegnaleDiFase = nullptr;
    TZorCheckBox* FronteSegnaleGiri = nullptr;
    TValueEditEx* NumeroDentiRuotaFonica = nullptr;
    TNumericEditEx* NumericEditExPressioneRiduttore = nullptr;
    // On the emulation page.
    QWidget* PanelParametriVeicolo = nullptr;
    TEditEx* VehsetNoteEdit = nullptr;
    TValueEditEx* VehsetResIDEdit = nullptr;
    TValueEditEx* VehsetVehicleIDEdit = nullptr;
    QPushButton* ButtonSalvaParametriVeicolo = nullptr;

    // Changeover page
    TZorGroupBox* GroupBoxCambio = nullptr;
    TZorComboBox* Cambio = nullptr;
    TValueEditEx* SogliaGiri = nullptr;
    TValueEditEx* TempRidCambio = nullptr;
    TValueEditEx* RitardoPassaggio = nullptr;
    TZorCheckBox* ZorCheckBoxStartStopFunction = nullptr;
    TZorCheckBox* CheckBoxTMotore = nullptr;
    TValueEditEx* TempMotoreCambio = nullptr;
    TZorCheckBox* CheckBoxEV2xVariatore = nullptr;
    QLabel* LabelNotaCambio = nullptr;

    // Sensors page
    TZorGroupBox* GroupBoxPressioneGas = nullptr;
    TZorGroupBox* GroupBoxLivelloGas = nullptr;
    TZorGroupBox* GroupBoxLambda = nullptr;
    TValueEditEx* OffsetSensoreGas = nullptr;
    TValueEditEx* PendenzaSensoreGas = nullptr;
    TValueEditEx* OffsetSensoreMap = nullptr;
    TValueEditEx* PendenzaSensoreMap = nullptr;
    TZorComboBox* SensoreLivello = nullptr;
    QWidget* PanelTipoSensoreLivello = nullptr;
    TZorLabel* LivelloGas = nullptr;
    std::array<TValueEditEx*, 4> Livello{};
    TZorComboBox* Lambda1 = nullptr;
    TZorComboBox* Lambda2 = nullptr;

    // Emissions page
    TZorCheckBox* CheckBoxAttivaEmulazioneLambda = nullptr;
    QWidget* PanelEmissioni = nullptr;
    TZorGroupBox* GroupBoxSondaAnteriore = nullptr;
    TZorGrid* MappaEmissioni = nullptr;
    TZorComboBox* TipoSondaLambda = nullptr;
    QWidget* PanelAnterioreEPosteriore = nullptr;
    QLabel* LabelLambdaAnteriore = nullptr;
    QLabel* LabelLambdaPosteriore = nullptr;
    TValueEditEx* LivelloAltoEmul = nullptr;
    TValueEditEx* LivelloBassoEmul = nullptr;
    TValueEditEx* LivelloAltoPost = nullptr;
    TValueEditEx* LivelloBassoPost = nullptr;
    TValueEditEx* RitardoAttivazioneEmul = nullptr;

    // Temperature page
    QScrollArea* ScrollBoxTemperatura = nullptr;
    TZorComboBox* SensoreTemperatura = nullptr;
    TZorCheckBox* SensoreTemperaturaMotore = nullptr;
    TValueEditEx* ResistenzaPullUp = nullptr;
    TValueEditEx* Tmin = nullptr;
    TValueEditEx* Tmax = nullptr;
    TValueEditEx* DeltaT = nullptr;
    TZorGrid* CaratteristicaSensoreMotore = nullptr;
    QPushButton* ButtonSensoreMotore = nullptr;
    QPushButton* ButtonStartAutoTaratura = nullptr;
    QPushButton* ButtonResetValori = nullptr;
    QLabel* LabelTastoAcquisizione = nullptr;
    QLabel* LabelNotaTemperatura = nullptr;
    std::array<QLabel*, 30> TemperatureMarkers{};

    // Strategies page (petrol strategy options), its sub-pages and the
    // research sub-page's show handler.
    QTabWidget* PageControlStratInj = nullptr;
    QWidget* TabStratInj0 = nullptr;
    QWidget* TabStratInj1 = nullptr;
    QWidget* TabStrategie = nullptr;
    void TabStrategieShow();
    TZorGroupBox* GroupBoxStrategieBenzina = nullptr;
    TZorCheckBox* FunzMinimoBenzina = nullptr;
    TZorCheckBox* RientroMinimoBenzina = nullptr;
    TValueEditEx* GiriDiMinimo = nullptr;
    TZorCheckBox* ZorCheckBoxBasCar = nullptr;
    TValueEditEx* TempoIniezBenzina = nullptr;
    TValueEditEx* GiriPerValidita = nullptr;
    TValueEditEx* BassiCarichiABenzRitardo = nullptr;
    TValueEditEx* BassiCarichiABenzRifMap = nullptr;
    TZorCheckBox* ZorCheckBoxArricchimenti = nullptr;
    TValueEditEx* DeltaMAP = nullptr;
    TZorCheckBox* ZorCheckBoxCompensaCarbConPrecarica = nullptr;
    TValueEditEx* TempoDiPrecarica = nullptr;
    TZorCheckBox* ZorCheckBoxPeriodicoBenz = nullptr;
    TZorCheckBox* ZorCheckBoxPersistiBenz = nullptr;
    // Built by the pages of other parts; null until they are.
    QPointer<TZorCheckBox> ZorCheckBoxEmulPressBenzPressRealeFissa;
    QPointer<TValueEditEx> ValueEditEmulPressBenzPressRealeFissa;
    QPointer<TZorCheckBox> TGasDaTBenzStessoCil;
    QPointer<TValueEditEx> VariazioneMaxTBenzPerStazionario;
    QPointer<TValueEditEx> NumInjMinInTransitorio;
    QPointer<TZorCheckBox> GUISensorePressioneBenzina;

    // Corrections page
    TZorGrid* CorrezioniTempRid = nullptr;
    TZorGrid* CorrezioniTempGas = nullptr;
    TZorGrid* CorrezioniPressione = nullptr;
    TZorGrid* CorrezioniPressioneAssoluta = nullptr;

    // Frame state
    int LayoutFamily = -1;
    bool ExitButtonShown = false;
    bool ZoomApplied = false;
    bool MapColouring = false;
    bool AutoCalibrating = false;
    std::array<double, 30> SavedCharacteristic{};
    std::array<int, 4> LevelThresholds{};
    int SavedIdleSpeed = 0;

    // Remembered selections of the commit-request controls (-1 at start).
    int RememberedIndex(const QObject* control) const;
    void SetRememberedIndex(const QObject* control, int index) { remembered[control] = index; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TConfigTabBar;

    // A tab sheet of the page set, or of an inner page control.
    QWidget* AddTab(const char* name, const QString& caption, QTabWidget* tabs = nullptr);
    // The scrolled content area of a tab sheet.
    QWidget* PageArea(QWidget* tabSheet, const char* scrollName = nullptr);
    void BuildVehiclePage();
    void BuildVehicleNote();
    void BuildChangeoverPage();
    void BuildSensorsPage();
    void BuildEmissionsPage();
    void BuildTemperaturePage();
    void BuildStrategiesPage();
    void BuildResearchPage();
    void BuildCorrectionsPage();
    // The maps, injector, petrol-pressure and emulation pages, and their refresh.
    void BuildPagesII();
    void PagesIIChange(QWidget* page);
    void WireRangeHint(QWidget* root);
    // The commit requests of the set-up controls that content under root carries.
    void WireCommitRequests(QWidget* root);
    void NotifyBoundVariables();

    // A change of a commit-request control: a different selection (or any
    // change, with always) is remembered and requests a commit.
    void RequestCommitOnChange(const QObject* control, int index, bool always = false);
    void CarburanteChange();
    void TipoIniettoreChange();
    void SegnaleGiriChange();
    void RPMRuotaFonicaClick();
    void SensoreLivelloChange();
    void LevelThresholdExit(int k);
    void CheckBoxTMotoreClick(bool byUser);
    void SensoreTemperaturaMotoreClick();
    void IdleBoxClick(TZorCheckBox* self, TZorCheckBox* other);
    void ShowRangeHint(TValueEditEx* edit);
    void HideRangeHint(TValueEditEx* edit);
    void SetLevelPanelColours(bool enabled);
    void PlaceExitButton();
    void ScaleFrame(int m, int d);
    void ResetScrollBoxes();
    void NoteEditKeyPress(QChar& key);
    void NoteEditTextChange(QString& text, bool& abort);
    int LevelSensorBrandCount() const;
    int VisibleTabCount() const;

    TSerialDataModule* dm = nullptr;
    TConfigTabBar* tabBar = nullptr;
    std::map<const QObject*, int> remembered;
    std::vector<std::pair<QWidget*, TPageContent*>> contents;  // tab sheet, its content
    std::vector<TZorSerialData*> boundVariables;
    int previousPage = -1;
    bool updatingTmotore = false;
};

// The one configuration page set, while it exists.
extern TFrameConfigA* FrameConfigA;
