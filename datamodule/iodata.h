#pragma once
// TSerialDataModule: the one data module of the program. It owns the link to
// the ECU, the settings, every ECU variable of the catalogue, the live packet
// buffers, the timers of the live poll and the OBD watch, the translator, the
// skin and the running brand's injectors, and it reports to the user
// interface only through three window messages.
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

#include "ecu/TimeBase.h"
#include "ecu/VariableCatalogue.h"
#include "ecu/ZorConnection.h"
#include "platform/UserPrompt.h"
#include "quillon/MessageTarget.h"
#include "datamodule/ConfigurationRecords.h"
#include "storage/Injectors.h"
#include "storage/ZorRegistryData.h"

class TCustomIniFile;
class TTranslator;
class TZorMatrix;
class TZorNumber;
class TZorPacketData;
class TZorSerialData;
class TZorSkin;
class TZorVector;

// Messages to the notify window, sent synchronously.
constexpr unsigned WM_DATAMODULE_STATUS = 0x8190;    // WParam a value, LParam a TDataModuleStatus
constexpr unsigned WM_DATAMODULE_PROGRESS = 0x8191;  // WParam kind / percent / 0, LParam a TProgressPhase
constexpr unsigned WM_DATAMODULE_ACTION = 0x81C2;    // WParam 0, LParam a TDataModuleAction

enum TDataModuleStatus : int {
    dsConfigurationName = 4,
    dsSerialNumber = 5,
    dsFuelType = 7,
    dsBanks = 8,
    dsLevelSensorType = 9,
    dsCutoff = 10,
    dsAdaptivity = 11,
    dsFuel = 12,
    dsGasInjectorDiagnosis = 13,
    dsPetrolInjectorDiagnosis = 14,
    dsObdPacket8 = 15,
    dsObdPacket9 = 16,
    dsObdOff = 17,
    dsPetrolPressureSensor = 18,
    dsLevel = 19,
    dsLivePacket = 20,
    dsDiffPressureReferences = 21,
    dsFamily = 22,
    dsLambdaProbe = 23,
    dsEmulationDelay = 24,
    dsObdErrorCount = 25,
    dsEngineTempSensor = 26,
    dsObdErrorNumbers = 27,
    dsAbsPressureReferences = 28,
    dsExtraInjection = 29,
    dsLinkState = 30,
    dsObdDeletedErrors = 31,
    dsEmulationSlider = 32,
};

enum TDataModuleAction : int {
    daRebuildRealTime = 2,
    daRefreshConfigPages = 4,
    daCurrentMenus = 5,
};

// DownloadFirmware: the image went in, the unit could not be restored.
constexpr int FirmwareNotRestored = -1000;

// Results of TSerialDataModule::Connect.
enum TConnectResult : int {
    crConnected = 0,
    crProgramOlderThanWarning = 1,  // connected
    crIdentifyFailed = 2,
    crBootModeOrNotReady = 3,
    crUnsupportedFamily = 4,
    crProgramTooOld = 7,
    crNoProtocolLibrary = 8,
};
// A recording is stopped when it reaches this length.
constexpr int MaxRecordingMs = 1800000;

// LParam of WM_DATAMODULE_PROGRESS.
enum TProgressPhase : int { ppRunning = 0, ppStart = 2, ppEnd = 3 };
// WParam of WM_DATAMODULE_PROGRESS at the start.
enum TProgressKind : int {
    pkReadAll = 0,
    pkWriteAll = 1,
    pkLoadConfiguration = 2,
    pkSaveConfiguration = 3,
    pkFirmwareDownload = 4,
};

// The ECU families the program's own variables belong to.
constexpr int EcuFamilyAt = 0x40;         // '@'
constexpr int EcuFamilyBackslash = 0x5C;  // '\'

// The cylinder count at a position of the pages' cylinder list (3, 4, 5, 6,
// 8); a position outside it counts as the second, four cylinders.
int CylinderCountAt(int position);

// Start-up and the data module stop with this text when a library or file the
// program cannot run without is missing.
inline const QString StartupFilesMissingText = QStringLiteral(
    "It is not possible to start the program, very important files missing.\nReinstall the program and try again.");
inline const QString InjectorsNotLoadedText
    = QStringLiteral("It's not possible to load injectors, \nsystem files corrupted.");

// Construction failed; What() is the text start-up shows before it ends.
class EStartupFailure : public std::runtime_error {
public:
    explicit EStartupFailure(const QString& message)
        : std::runtime_error(message.toStdString())
        , Text(message)
    {
    }
    QString Text;
};

// The caption of the program's message boxes.
QString ApplicationTitle();

// An action of the data module; the recorder gives it its handler.
struct TDataModuleActionItem {
    QString Name;
    QString Caption;
    QString ShortCut;
    bool Enabled = true;
    std::function<void()> OnExecute;
    // The handler as a command without a sender runs it (the stop: no
    // question where to save); OnExecute when not given.
    std::function<void()> OnExecuteWithoutSender;

    // Runs the handler while enabled; true when it ran.
    bool Execute()
    {
        if (!Enabled || !OnExecute)
            return false;
        OnExecute();
        return true;
    }
    // Runs the handler as a menu command calls it, enabled or not.
    void Run(bool withSender)
    {
        const std::function<void()>& handler = !withSender && OnExecuteWithoutSender ? OnExecuteWithoutSender : OnExecute;
        if (handler)
            handler();
    }
};

// The chart window as the live poll feeds it.
class TScopeWindow {
public:
    virtual ~TScopeWindow() = default;
    virtual bool Running() const = 0;
    virtual void AddLiveSample() = 0;
};

// Last values the status-reporting handlers sent; they report changes only.
struct TLastReportedValues {
    // The window that heard the live values below. Another window taking the
    // messages (the dashboard while it shows, the main window after it) has
    // them forgotten, so that it hears the current state at the next decode.
    HWND Listener = nullptr;
    void HeardBy(HWND window)
    {
        if (window == Listener)
            return;
        Listener = window;
        Cutoff = Benzina = Parziale = DiagnosiIniettoriGas = DiagnosiIniettoriBenzina = Livello = -1;
        ExtraInjection = -1;
    }

    int Cutoff = -1;
    int Benzina = -1;
    int Parziale = -1;
    int DiagnosiIniettoriGas = -1;
    int DiagnosiIniettoriBenzina = -1;
    int Livello = -1;
    double ExtraInjection = -1;
    int ObdDeletedErrors = 0;
    int ObdErrorCount = -1;
    std::array<double, 10> ObdErrors;           // -1 at start
    std::array<double, 10> ObdPermanentErrors;  // -1 at start

    TLastReportedValues()
    {
        ObdErrors.fill(-1);
        ObdPermanentErrors.fill(-1);
    }
};

// The emulation tables, in the order of TSavedEmulationTables.
inline constexpr const char16_t* EmulationTableNames[] = {u"TabellaEmulazioneSwitch", u"TabellaEmulazioneTime",
                                                          u"TabellaEmulazioneCurrent"};
// Variables the pages show only once the unit has answered for them (Tag 1).
inline constexpr const char16_t* OptionalVariableNames[] = {
    u"TMotorePerCambio",           u"GiriPerValidita",
    u"KMappa",                     u"BassiCarichiABenzinaRifMap",
    u"BassiCarichiABenzinaRitardo", u"RitardoIngressoMappaBenz",
};

// The emulation tables kept across a firmware download.
struct TSavedEmulationTables {
    std::vector<double> Switch;
    std::vector<double> Time;
    std::vector<double> Current;
};

// Translator texts of the configuration-file code, the commit and the
// firmware download, taken once at construction.
constexpr int MessageTextNumbers[] = {27, 28, 29, 30, 35, 31, 32, 33, 34};
constexpr int MessageTextCount = int(std::size(MessageTextNumbers));

class TSerialDataModule;
// The one data module, from the start of its construction to its destruction.
extern TSerialDataModule* SerialDataModule;

class TSerialDataModule : public QObject {
public:
    // The construction steps run in order; a missing language library ends
    // construction with EStartupFailure(StartupFilesMissingText). Start-up
    // fixes the data folders, the brand library and the default libraries
    // before.
    explicit TSerialDataModule(QObject* owner = nullptr);
    ~TSerialDataModule() override;
    Q_DISABLE_COPY_MOVE(TSerialDataModule)

    // ---- Components (declared first: the variables refer to the link)
    TZorConnection ZorConnection;
    TZorRegistryData ZorRegistryData;
    QTimer TimerRefresh;  // 25 ms, off: the live poll
    QTimer TimerOBD;      // 500 ms, on: the OBD watch
    QTimer RecordTimer;   // 125 ms, off: the recorder's
    TDataModuleActionItem ActionStartAcquisizione;
    TDataModuleActionItem ActionStopAcquisizione;
    TDataModuleActionItem ActionGrafico;
    TDataModuleActionItem ActionSaveXLM;
    FileDialogRequest SaveAcquisitionDialog;
    FileDialogRequest FileOpenDialog;

    // ---- ECU variables, found by their component names
    // Every ECU variable in component order: the catalogue in declaration
    // order, then those added later.
    const std::vector<TZorSerialData*>& Variables() const { return variables; }
    // Null when no variable has the name (or it is of another kind).
    TZorSerialData* FindVariable(QStringView name) const;
    TZorNumber* Number(QStringView name) const;
    TZorVector* Vector(QStringView name) const;
    TZorMatrix* Matrix(QStringView name) const;
    TZorPacketData* Packet(QStringView name) const;
    // Appends a variable to the components (the configuration loader's
    // variables for unknown keys); false, dropping it, when its name is taken.
    bool AddVariable(std::unique_ptr<TZorSerialData> variable);
    // The event of a catalogue handler, for rewiring a variable at run time.
    std::function<void(TZorSerialData*)> HandlerEvent(TCatalogueHandler handler);

    // ---- Public state
    HWND NotifyWindow = nullptr;  // none: the active form
    int BrandIndex = 0;
    int FamilyCode = EcuFamilyAt;
    int SubFamily = 0;
    QString ConfigurationName;
    QString SerialNumberText;
    QString FirmwareText;
    QString EngineName;
    std::array<QString, MessageTextCount> MessageTexts;
    bool BulkTransfer = false;
    // While the write-all gives the unit back the values held: handlers leave
    // the values of other variables as held (no sensor defaults, no re-reads).
    bool WriteAllActive = false;
    bool ObdPageActive = false;
    bool FileOperationActive = false;
    bool DefaultTimeBase = true;
    bool CommitRequested = false;
    TInjectorList InjectorList;
    TScopeWindow* ScopeWindow = nullptr;
    bool Recording = false;
    // Called by the recorder once a recording started or ended (also at the
    // time limit, inside the poll's tick): the main window's menu follows.
    std::function<void()> OnRecordingChanged;
    // Asked by the main window before it closes (the recorder answers): a
    // running recording ends and its file is asked for, an unsaved one is
    // offered for saving. False when the user keeps the recording: the
    // program stays open.
    std::function<bool()> OnCloseQuery;
    // The caption under which the installer knows a variable (the label of
    // the page control that shows it), given by the window that shows it;
    // empty for none. Loads name the settings they could not write by it.
    std::function<QString(const TZorSerialData*)> OnVariableCaption;
    // The text under which that control shows a user value of the variable
    // (a list's item); empty when it shows the number.
    std::function<QString(const TZorSerialData*, double)> OnVariableValueText;
    bool MarkerRequested = false;
    QDateTime AcquisitionStartTime;
    std::unique_ptr<TZorSkin> Skin;
    TTranslator* Translator = nullptr;  // owned as a child
    int DrtSeriesMask = 0x7FFFFFFF;
    int SavedChangeoverEngineTemp = 65;
    bool PeakCurrentMissing = false;
    bool PollExtraPackets = false;
    int SavedCylinderCount = 0;
    TSavedEmulationTables SavedEmulationTables;
    TLastReportedValues LastReportedValues;

    // Capabilities of the connected ECU (false until the first identification).
    bool ExtraInjectionAsQuantity = false;
    bool SupportsExtraInjections = false;
    bool SupportsGasInjectionMerge = false;
    bool SupportsPetrolInjectorCurrent = false;
    bool SupportsExtraInjectionMap = false;
    bool SupportsPerCylinderPacket = false;
    bool SupportsTimingVariatorWire = false;
    bool SupportsRelayInPetrolTransients = false;
    bool SupportsSeparateGasInjections = false;
    bool SupportsPhonicWheel = false;
    bool SupportsRpmEdgeSelect = false;
    bool SupportsPressureLimit = false;
    bool SupportsPressureRegulation = false;
    bool SupportsSameCylinderPetrolTime = false;
    bool ExtendedEmulationTables = false;
    int TimeUnit = 0;

    // ---- Live packets, in buffer order 1, 3, 8, 9, 11, 12
    std::array<PacketBuffer, PacketBufferCount> PacketBuffers;
    std::array<std::vector<TZorPacketData*>, PacketBufferCount> PacketLists;
    // Reads packet 1, 3, 8, 9, 11 or 12 into its buffer (the length word
    // reset to the buffer's capacity first) and, on success, decodes its
    // variables in list order. The caller holds the link lock; false
    // without a protocol object, for another number or a failed read.
    bool ReadPacket(int packet);
    // The read of ReadPacket into a buffer of the caller's, decoding nothing.
    bool ReadPacketInto(int packet, PacketBuffer& buffer);
    // What a packet variable decodes from: the length word, then the data.
    static std::span<const uint8_t> PacketBytes(const PacketBuffer& buffer);
    // Decodes the buffer of a packet into its variables.
    void DecodePacket(int packet);

    // ---- Messages. Sent only while a form is active: to NotifyWindow when
    // it is set, else to the active form.
    HWND MessageWindow() const;
    void SendStatus(int code, int value);
    void SendProgress(int wparam, int phase);
    void SendAction(int code);

    // ---- Family and bulk helpers
    void SetEcuFamily(int code);
    void SetSubFamily(int code);  // only while not connected
    // The cut-off wire pairs, and the gas injectors, the injector association
    // offers each cylinder: 4 on a family-0x40 unit and on the four-cylinder
    // kinds of 0x5C, else 8.
    int AssociationChoices() const;
    // True for a variable while FamilyCode is 0x40 or 0x5C.
    bool IsFamilyVariable(const TZorSerialData* component) const;
    // Every control shows the value it is bound to; without a link the
    // packet values are cleared first.
    void NotifyAllVariables();
    void ApplyAllDefaults();
    // Each packet value raw 0, told to its controls as 0 whatever its scaling.
    void ClearPacketValues();
    static void ClearPacketValue(TZorPacketData& p);
    void ActivateAllPackets();

    // ---- Link
    bool IsConnected() const;
    // A read-all, write-all, configuration load or firmware download runs:
    // the live poll and the OBD watch leave the unit alone.
    bool UnitBusy() const { return BulkTransfer || FileOperationActive; }
    void SetPolling(bool on);
    // Stops the poll, closes the link (unloading the protocol library unless
    // keepLibrary), clears the live values and reports the link state.
    void Disconnect(bool keepLibrary);
    // The live values cleared as no link gives them, and the link state
    // reported (dsLinkState): at a disconnect, and when the unit loses the link.
    void ClearLiveValues();

    // ---- The zoom setting: 1 scales the windows to the screen.
    int GetZoomFactor() const { return ZorRegistryData.GetIntegerValue(QStringLiteral("ZoomFactor")); }
    void SetZoomFactor(int value) { ZorRegistryData.SetIntegerValue(QStringLiteral("ZoomFactor"), value); }

    // ---- Versions
    // The "FileVersion" of a library's version resource ("1.0.0.1"); the
    // program's own for an empty name; empty when there is none.
    static QString GetFileVersionText(const QString& fileName);
    // The program's version as major x 256 + minor.
    static int ProgramVersionNumber();
    // major x 256 + minor of a dotted version text; 0 without a point.
    static int VersionNumberOf(const QString& versionText);

    // ---- Services the construction uses
    // The level-sensor conversion of TipoSensoreLivelloGas for the family.
    void ApplyLevelSensorTable();
    // SequenzaGas gets n elements with their defaults, written when write.
    void SetGasSequenceLength(bool write, int n);
    // CodiceIniettore of InjectorList entry index; -1 outside the list.
    int GetInjectorTypeCode(int index) const;
    // Loads a configuration file (or, with an empty path, the default
    // configuration resource n) into the variables.
    bool LoadConfiguration(const QString& path, int resourceNumber);

    // ---- Configuration files, default configurations, vehicle resources
    // and the vehicle identity (storage/ConfigurationFile.cpp,
    // ConfigurationLoad.cpp, DefaultResources.cpp, VehicleIdentity.cpp).
    // Each reports its own errors with MessageTexts.
    double TimeBaseA = 0;  // bases of the last identified ECU
    double TimeBaseB = 0;
    // The held time values are in the standard bases (loaded while no ECU
    // was connected); a save then writes them as they are.
    bool TimeValuesInStandardBase = false;
    // Every ECU variable's record and the ECU family, enciphered into path
    // at once (an old file stays whole when the save fails). True when every
    // record was written and the file was replaced; fileWritten, when
    // given, tells whether the file was replaced at all.
    bool SaveConfiguration(const QString& path, bool* fileWritten = nullptr);
    // The header of a file without loading it; false when the file cannot
    // be deciphered or a field cannot be read.
    bool ReadConfigurationHeader(const QString& path, TConfigurationHeader& header);
    // Loads only the chosen subsets of default configuration n.
    bool LoadDefaultSubset(int resourceNumber, bool injectorElectrical, bool corrections, bool gasMaps);
    // 0 usable; -1 missing or empty; -2 undecipherable; -3 needs a petrol
    // pressure sensor the ECU lacks.
    int CheckVehicleResource(int resourceID);
    bool ApplyVehicleResource(int resourceID);
    bool IsVehicleParameter(const TZorSerialData* component) const;
    // Records of time variables between the ECU's bases and the standard ones.
    bool IsTimeBaseAVariable(const TZorSerialData* component) const;
    bool IsTimeBaseBVariable(const TZorSerialData* component) const;
    void RescaleTimeValue(TZorSerialData* component, TCustomIniFile& ini, TRescaleMode mode);
    // Field k of a blank-separated record of hexadecimal fields.
    static bool ParseHexField(int k, const QString& text, int& out);
    // Frees the variables an earlier load made for unknown keys.
    void FreeConfigLoadedVariables();
    // The readable name of a vehicle identity from BinFolder's Vehicles.fdn.
    QString VehicleName(int vehicleID, int resourceID);
    // With apply, checks, applies and stores a chosen vehicle; without,
    // names the stored identity. The new EngineName, empty when refused.
    QString SetVehicle(bool apply, int resourceID, int vehicleID, int version);
    QString ClearVehicle();
    // True while no ECU is connected, for family 0x5C, and for family 0x40
    // with bit 0 of FeaturesHardware (and FeaturesHardware not 255).
    bool PetrolPressureAvailable();
    // VehicleParameterNote as text, characters 32 to 126 only.
    QString GetVehicleNoteText();

    // ---- Timers and the recorder
    void TimerRefreshTimer();
    void TimerOBDTimer();
    void RecordTimerTimer();
    // Appends one sample of the recorded channels.
    void RecordSample(int elapsedMs);
    // The absolute difference of two times in milliseconds (midnight
    // included), at most INT_MAX.
    static int ElapsedMs(const QDateTime& a, const QDateTime& b);

    // ==== Connecting, live poll, commit and bulk transfers
    // (iodata_connect.cpp, iodata_poll.cpp, iodata_bulk.cpp)

    // Opens the link and identifies the unit. flags bit 0: protocol mode B
    // (else A); bit 2: keep the protocol library when the unit answers in
    // boot mode or does not become ready. port -1 keeps the object's port.
    // The result is a TConnectResult; nothing is shown.
    int Connect(int port, int linkMode, HWND mainForm, int flags);
    // The capability flags, TimeUnit and the sizes of the variables that
    // depend on them, from the unit's DescrizioneHwFw.
    void ApplyEcuCapabilities();
    // The time bases of the identified unit: DefaultTimeBase, TimeBaseA,
    // TimeBaseB and the coefficients of the time-valued variables.
    void ReadTimeBases();
    // OBD packets: bit 7 (on) and bit 6 (VAG mode) of OBDDescriptor, for
    // the families 0x40 and 0x5C only.
    bool IsObdEnabled();
    bool IsObdVagMode();
    // Command 18, then 2000 ms for the unit to settle (also while the link
    // is closed). A refused command shows MessageTexts text 35; false.
    bool CommitToEcu();
    // The commit and the unit's WaitReady under the link lock; nothing while
    // the link is closed or during a bulk transfer.
    void CommitAndResync();
    // Every family variable from the unit, with progress messages; false
    // after a transfer error other than "not available". Writes nothing.
    bool ReadAllFromEcu();
    // Every writable family variable's held value to the unit; likewise.
    bool WriteAllToEcu();
    // MonotonicMs() when the recording started; the recorder sets it with
    // AcquisitionStartTime. The live poll times the recording by it.
    int64_t AcquisitionStartMs = 0;
    // The recorder's sample: RecordSample hands each one to this hook.
    std::function<void(int elapsedMs)> OnRecordSample;

    // ==== Firmware download (iodata_firmware.cpp)

    // The three emulation tables' user values (read from the unit while
    // connected) into SavedEmulationTables.
    void SaveEmulationTables();
    // Downloads a firmware image (a 32-bit text length, then the S-record
    // text) through the protocol object, waits for the unit, gives it back
    // its serial number (a generated one when it had none), writes the held
    // parameters and the saved emulation tables back, commits and restarts
    // the live poll. A unit that answered in boot mode (bootMode) gets
    // nothing of the unit held before: a generated serial number, and its
    // own parameters are read instead of written. 0 when all of that
    // worked; the protocol object's last error code when every attempt
    // failed; FirmwareNotRestored when the image went in but a later step
    // failed. The link is closed after any failure.
    int DownloadFirmware(QByteArrayView image, bool bootMode = false);

    // ---- Variable event handlers (wired from the catalogue)
    void AdattativitaGetData(TZorSerialData* sender);
    void AdattativitaSetData(TZorSerialData* sender);
    void BenzinaGetData(TZorSerialData* sender);
    void CompensazioniTipo1SetData(TZorSerialData* sender);
    void ConfigurazioneGetData(TZorSerialData* sender);
    void CutoffGetData(TZorSerialData* sender);
    void DatoSensoreLivelloGetData(TZorSerialData* sender);
    void DiagnosiIniettoriBenzinaGetData(TZorSerialData* sender);
    void DiagnosiIniettoriGasGetData(TZorSerialData* sender);
    void DummyPressGetData(TZorSerialData* sender);
    void FirmwareGetData(TZorSerialData* sender);
    void LivelloGetData(TZorSerialData* sender);
    void MappaDoppieIniettateGetData(TZorSerialData* sender);
    void MappaDoppieIniettateSetData(TZorSerialData* sender);
    void MappaGasGetData(TZorSerialData* sender);
    void MappaGasSetData(TZorSerialData* sender);
    void NAcquisizioniSetData(TZorSerialData* sender);
    void NumeroBancateDataChange(TZorSerialData* sender);
    void NumeroCilindriSetData(TZorSerialData* sender);
    void NumeroSerialeGetData(TZorSerialData* sender);
    void OBDAlgorithmTypeSetData(TZorSerialData* sender);
    void Packet8_OBDPermanentErrorNumGetData(TZorSerialData* sender);
    void Packet9_OBDErrorNumGetData(TZorSerialData* sender);
    void QuantitaExtraInjBenzGetData(TZorSerialData* sender);
    void RiferimentiGiriMappaBeforeSetData(TZorSerialData* sender, double& newValue, double prevValue, int rowIndex,
                                           int colIndex, bool& abort);
    void RiferimentiPressioneAssChange(TZorSerialData* sender);
    void RiferimentiPressioneDiffChange(TZorSerialData* sender);
    void RiferimentiTempiMappaBeforeSetData(TZorSerialData* sender, double& newValue, double prevValue, int rowIndex,
                                            int colIndex, bool& abort);
    void RitardoAttivazioneEmulazioneChange(TZorSerialData* sender);
    void SensoreLivelloSetData(TZorSerialData* sender);
    void SensorePressioneBenzinaChange(TZorSerialData* sender);
    void SliderEmulazioneGetData(TZorSerialData* sender);
    void SliderEmulazioneSetData(TZorSerialData* sender);
    void SondaLambdaDataChange(TZorSerialData* sender);
    void TempoExtraInjBenzGetData(TZorSerialData* sender);
    void TipoAccensioneSetData(TZorSerialData* sender);
    void TipoCarburanteSetData(TZorSerialData* sender);
    void TipoIniettoreSoftwareSetData(TZorSerialData* sender);
    void TipoSegnaleGiriSetData(TZorSerialData* sender);
    void TipoSensoreLivelloGasSetData(TZorSerialData* sender);
    void TipoSensoreTemperaturaGasSetData(TZorSerialData* sender);
    void TipoSondaLambdaAnterioreGetData(TZorSerialData* sender);
    void TipoSondaLambdaAnterioreSetData(TZorSerialData* sender);
    void UtilizzaSensoreTempMotoreGetData(TZorSerialData* sender);
    void UtilizzaSensoreTempMotoreSetData(TZorSerialData* sender);
    // The settings' missing-value events: the default stays.
    void ZorRegistryDataMissingIntegerValue(TZorRegistryData* sender, const QString& valueName, int& defaultValue);
    void ZorRegistryDataMissingStringValue(TZorRegistryData* sender, const QString& valueName, QString& defaultValue);

    // ==== Services of the variables, diagnostic outputs, sensors and injectors
    // (iodata_handlers.cpp, iodata_diagnostics.cpp, iodata_sensors.cpp)

    // Row 0 of NomeConfigurazione: two zeros, then at most 28 characters in
    // Windows-1252. On success ConfigurationName holds the whole text and
    // dsConfigurationName is sent.
    bool SetConfigurationName(const QString& text);
    // The name's row as the unit holds it, and the name: a save that wrote
    // no file gives them back with RestoreConfigurationName, which writes the
    // row when it changed and names it again in the status bar.
    struct TConfigurationNameState {
        std::vector<double> Row;
        QString Name;
    };
    TConfigurationNameState KeepConfigurationName();
    void RestoreConfigurationName(const TConfigurationNameState& state);
    // NumeroSeriale from at most 20 characters, written although the
    // variable is read-only. On success SerialNumberText and dsSerialNumber.
    bool SetSerialNumber(const QString& text);
    // Tag 1 on the six optional variables that hold a value read from the
    // unit (refreshed first when refresh), else 0.
    void UpdateOptionalVariableTags(bool refresh);
    // For a table without transformation: CoeffA := its largest and
    // CoeffC := its smallest user value (the range of the map colouring).
    void UpdateMapValueRange(TZorMatrix* table);
    // Not offered: always false.
    bool ExportVehicleSettings(const QString& path);
    // The dashboard's consumption counters; 0 (false) while the link is closed.
    double GetConsumptionPercent(double offset);
    double GetInjectionTimeSum();
    bool ResetConsumption();
    // True while a variable holds a value read from the unit.
    static bool HoldsEcuValue(const TZorSerialData* variable);
    // The commit rule of the key set-up handlers: CommitAndResync once when
    // the pages asked for it (CommitRequested), which is then cleared. Only
    // in the OnSetData event of sender: a read that a write makes first (to
    // merge the bits of a shared value) would otherwise commit before the
    // new value is there.
    void CommitIfRequested(TZorSerialData* sender);

    // Diagnostic outputs: command 35 without the link lock; false while the
    // link is closed, else the command's result.
    bool SetConnectionCheck(bool on, int kind);  // kind 0, 2, 4 or 8
    bool SetInjectorCurrentAcquisition(uint8_t value);
    bool SetActiveInjectors(uint8_t mask);
    // The firing order: buffer holds the answer and count its length.
    bool ReadInjectorOrder(std::array<uint8_t, 8>& buffer, int& count);
    // The gas/petrol switch from the PC under the link lock; false while the
    // link is closed or when the unit does not take the request.
    bool SwitchFuelFromPc();
    int GetObdProtocolIndex();
    void ResetObdErrorStatistics();
    // Bit i (errors) or i + 10 (permanent) where an OBD code changed.
    int CompareObdErrors(bool permanent, int count);

    // Riserva, Livello14, Livello24 and Livello34 as 255 - raw when inverted.
    void SetLevelThresholdScale(bool inverted);
    // The standard thermistor or the installer's curve of
    // CarattSensTempMotore on the reducer temperatures; false, keeping the
    // previous characteristic, for a curve that cannot convert.
    bool ApplyReducerTemperatureSensor(bool custom);
    // UtilizzaSensoreTempMotore's value while the installer's curve is in use.
    static constexpr int CustomReducerCurveFlag = 32;
    // The reducer characteristic UtilizzaSensoreTempMotore chooses, then the
    // two reducer temperatures read again in it.
    void ApplyChosenReducerSensor();
    // The characteristic of the unit's gas temperature sensor type; with
    // keepValues the same temperatures are written back in the new scale.
    void ApplyGasTemperatureSensor(bool keepValues);
    // DurataRicircolo's range follows bit 0 of DemagMode: 500 or 10000.
    void ApplyRecirculationScale();
    // Copies the parameters of InjectorList entry index into the unit.
    bool ApplyInjectorParameters(int index);

private:
    void CreateVariables();
    void WireVariableEvents(TZorSerialData* variable, const TCatalogueVariable& row);
    void SetUpPacketBuffers();
    void LoadSettings();
    void LoadTranslator();
    void ChooseBrand();
    void ApplyBrandGasTemperatureTable();
    void LoadBrandDefaults();
    void LoadInjectors();
    void Send(unsigned message, WPARAM wParam, LPARAM lParam);

    std::vector<std::unique_ptr<TZorSerialData>> ownedVariables;
    std::vector<TZorSerialData*> variables;
    QHash<QString, TZorSerialData*> byName;

    // ==== Handlers' own state
    // The OnSetData event of a catalogue handler: while it runs, its sender
    // is known to have just been written (not read).
    std::function<void(TZorSerialData*)> SetDataEvent(TCatalogueHandler handler);
    TZorSerialData* writtenVariable = nullptr;
};
