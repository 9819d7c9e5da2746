// The data module's construction, destruction, messages, family and bulk
// helpers and version texts.
#include "datamodule/iodata.h"

#include <QCoreApplication>

#include <climits>
#include <cstring>
#include <cstdlib>

#include "platform/ReadFile.h"
#include "program/ProgramGlobals.h"
#include "program/SaveNotice.h"
#include "program/Translator.h"
#include "program/ZorSkin.h"
#include "datamodule/BrandChoice.h"
#include "datamodule/SensorCharacteristics.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorPacketData.h"
#include "ecu/ZorVector.h"
#include "platform/Messages.h"
#include "platform/ModuleLoader.h"

TSerialDataModule* SerialDataModule = nullptr;

namespace {

const QString LanguageLibraryName = QStringLiteral("Languages.dll");
const QString ProtocolLibraryName = QStringLiteral("ProtoZor.dll");
const QString InjectorDatabaseName = QStringLiteral("/Injectors.fdn");
const QString VersionResourceName = QStringLiteral("FileVersion");

// Clears SerialDataModule when construction does not finish.
class TGlobalPointerGuard {
public:
    // The pointer is set at the start of construction, so code called by the construction steps
    // can already reach the module through the global.
    explicit TGlobalPointerGuard(TSerialDataModule* module) { SerialDataModule = module; }
    // A constructor that throws never reaches the module's own destructor, so this one has to take
    // the pointer back.
    ~TGlobalPointerGuard()
    {
        if (!done)
            SerialDataModule = nullptr;
    }
    TGlobalPointerGuard(const TGlobalPointerGuard&) = delete;
    TGlobalPointerGuard& operator=(const TGlobalPointerGuard&) = delete;
    void Done() { done = true; }

private:
    bool done = false;
};

} // namespace

QString ApplicationTitle()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("QuillonDesk") : name;
}

TSerialDataModule::TSerialDataModule(QObject* owner)
    : QObject(owner)
{
    // Must stay the first statement and live to the end of the constructor: LoadTranslator can
    // throw EStartupFailure, and the global would then point to a destroyed object.
    TGlobalPointerGuard global(this);

    // 1. The components and every ECU variable, each with its default value.
    TimerRefresh.setInterval(25);
    TimerOBD.setInterval(500);
    RecordTimer.setInterval(125);
    TimerOBD.start();
    connect(&TimerRefresh, &QTimer::timeout, this, &TSerialDataModule::TimerRefreshTimer);
    connect(&TimerOBD, &QTimer::timeout, this, &TSerialDataModule::TimerOBDTimer);
    connect(&RecordTimer, &QTimer::timeout, this, &TSerialDataModule::RecordTimerTimer);
    ActionStartAcquisizione = {QStringLiteral("ActionStartAcquisizione"), QString(), QStringLiteral("Ctrl+R"), false, {}, {}};
    ActionStopAcquisizione = {QStringLiteral("ActionStopAcquisizione"), QString(), QStringLiteral("Ctrl+S"), false, {}, {}};
    ActionGrafico = {QStringLiteral("ActionGrafico"), QStringLiteral("Grafico"), QString(), true, {}, {}};
    ActionSaveXLM = {QStringLiteral("ActionSaveXLM"), QString(), QString(), true, {}, {}};
    SaveAcquisitionDialog.DefaultExt = QStringLiteral("TXT");
    SaveAcquisitionDialog.Filter = QStringLiteral("*.TXT");
    FileOpenDialog.DefaultExt = QStringLiteral("TXT");
    FileOpenDialog.Filter = QStringLiteral("TXT|*.TXT");
    ZorRegistryData.SetStringDataList(DefaultStringDataList());
    ZorRegistryData.SetIntegerDataList(DefaultIntegerDataList());
    // Both missing-value handlers must be in place before LoadSettings, which loads the settings
    // and reads the first value. They capture this, which is sound because ZorRegistryData is a
    // member of the same object.
    ZorRegistryData.OnMissingIntegerValue = [this](TZorRegistryData* sender, const QString& name, int& value) {
        ZorRegistryDataMissingIntegerValue(sender, name, value);
    };
    ZorRegistryData.OnMissingStringValue = [this](TZorRegistryData* sender, const QString& name, QString& value) {
        ZorRegistryDataMissingStringValue(sender, name, value);
    };
    // Every later step that looks up a variable by name depends on this one; before it, Number and
    // the other lookups return null.
    CreateVariables();

    // 2. Fields.
    NotifyWindow = nullptr;
    DefaultTimeBase = true;
    DrtSeriesMask = 0x7FFFFFFF;
    LastReportedValues.ObdDeletedErrors = 0;
    CommitRequested = false;
    SavedChangeoverEngineTemp = 65;
    Recording = false;
    PollExtraPackets = false;
    SaveAcquisitionDialog.Folder = AcquisitionsFolder;

    // 3. The protocol library; without it the program runs with no link.
    ZorConnection.SetDllName(ProtocolLibraryName);
    ZorConnection.EnsureProtocolLoaded();

    // 4. Texts and the status handlers' last values.
    ConfigurationName = QStringLiteral("Standard");
    SerialNumberText = QStringLiteral("SerialNumberNotInEcu");
    EngineName = QStringLiteral("(No Engine)");
    FirmwareText = QStringLiteral("0.0");
    // The fresh record holds -1 in most fields, a value that differs from a normal reading, so the
    // first one decoded counts as a change and is reported.
    LastReportedValues = TLastReportedValues();
    ObdPageActive = false;

    // 5, 6. Settings.
    LoadSettings();
    // 7. Translator.
    LoadTranslator();
    // A refusal met while loading the settings is shown only now, because its text needs the
    // translator.
    if (ZorRegistryData.Refusal.Reason != TReadResult::Read)
        ShowMessage(ReadFailureText(QString(), ZorRegistryData.Refusal.Reason, ZorRegistryData.Refusal.File, Translator),
                    ApplicationTitle(), MB_OK | MB_ICONWARNING);
    // 8, 9. Brand.
    ChooseBrand();
    // 10. Skin.
    Skin = std::make_unique<TZorSkin>(
        int8_t(BrandLibraryEntryPoints._GetPersSkinIndex ? BrandLibraryEntryPoints._GetPersSkinIndex(BrandIndex) : 0));
    // 11.
    SetEcuFamily(EcuFamilyAt);
    // 12.
    if (BrandIndex == OwnGasSensorBrandRow)
        ApplyBrandGasTemperatureTable();
    // 13. Defaults.
    if (TZorNumber* bis = Number(u"InjBenzFlagsbis"))
        if (TZorNumber* flags = Number(u"InjBenzFlags"))
            bis->DefaultValue = flags->DefaultValue;
    // Comes after the default of InjBenzFlags is copied to InjBenzFlagsbis, so that both start
    // equal, and before LoadBrandDefaults, whose configuration is laid over these values.
    ApplyAllDefaults();
    // 14.
    LoadBrandDefaults();
    // 15.
    for (int i = 0; i < MessageTextCount; ++i)
        MessageTexts[size_t(i)] = Translator->GetString(MessageTextNumbers[i]);
    // 16.
    SetUpPacketBuffers();
    // 17.
    LoadInjectors();
    // 18.
    MarkerRequested = false;
    // Gives the gas sequence four elements with their defaults and writes nothing to a unit.
    SetGasSequenceLength(false, 4);

    // Must remain the last step: whatever throws before it still resets the global pointer.
    global.Done();
}

TSerialDataModule::~TSerialDataModule()
{
    // The window the protocol library reports to may be gone already.
    if (ZorConnection.IsLoaded())
        ZorConnection.Protocol()->SetNotifyWindow(nullptr);
    // Follows the reset of the notify window, so that closing the link cannot make the library
    // report to a window that is gone. The argument false also unloads the library.
    Disconnect(false);
    // These lists hold plain pointers to the variables and do not own them, so they are emptied
    // before the variables are destroyed.
    for (auto& list : PacketLists)
        list.clear();
    InjectorList.clear();
    Skin.reset();
    if (SerialDataModule == this)
        SerialDataModule = nullptr;
    // The variables go before the link they refer to, the settings save
    // themselves, the link unloads the protocol library.
    byName.clear();
    // The plain pointers go first; clearing ownedVariables next is what destroys the objects.
    // ZorConnection is declared before the other members and is therefore destroyed after them.
    variables.clear();
    ownedVariables.clear();
}

// ---- Construction steps

void TSerialDataModule::CreateVariables()
{
    // Works in two passes over the catalogue: the first creates and wires the variables, the
    // second links external coefficients. The index of an entry counts within the array of its own
    // kind, so it means nothing without Kind.
    for (const TCatalogueEntry& entry : CatalogueDeclarationOrder()) {
        const auto index = size_t(entry.Index);
        std::unique_ptr<TZorSerialData> variable;
        switch (entry.Kind) {
        case TCatalogueKind::Number:
            variable = std::make_unique<TZorNumber>(CatalogueNumbers()[index], &ZorConnection);
            break;
        case TCatalogueKind::Vector:
            variable = std::make_unique<TZorVector>(CatalogueVectors()[index], &ZorConnection);
            break;
        case TCatalogueKind::Matrix:
            variable = std::make_unique<TZorMatrix>(CatalogueMatrices()[index], &ZorConnection);
            break;
        case TCatalogueKind::Packet:
            variable = std::make_unique<TZorPacketData>(CataloguePacketValues()[index], &ZorConnection);
            break;
        }
        // Taken before the move, as the unique pointer is empty afterwards. When AddVariable
        // returns false the object has been destroyed and v must not be used, hence the wiring
        // only on success.
        TZorSerialData* v = variable.get();
        if (AddVariable(std::move(variable)))
            WireVariableEvents(v, *entry.Base);
    }
    // External coefficients name other variables, so they follow once all exist.
    for (const TCatalogueEntry& entry : CatalogueDeclarationOrder()) {
        // A null name means that this coefficient is not taken from another variable. Positions 0
        // to 3 here correspond to the letters 1 to 4 that SetExtCoeff expects, for A to D.
        const char* names[] = {entry.Base->ExtCoeffA, entry.Base->ExtCoeffB, entry.Base->ExtCoeffC,
                               entry.Base->ExtCoeffD};
        for (int letter = 1; letter <= 4; ++letter) {
            if (const char* name = names[letter - 1])
                FindVariable(QString::fromLatin1(entry.Base->Name))
                    ->SetExtCoeff(letter, FindVariable(QString::fromLatin1(name)));
        }
    }
}

void TSerialDataModule::LoadSettings()
{
    // The key has to be named before Load, which reads from it.
    ZorRegistryData.KeyName = SettingsRegistryKey;
    ZorRegistryData.Load();
    const QString installDirName = QStringLiteral("InstallDir");
    // Fills in the program's folder only when no folder is stored; an existing entry is left as it
    // is.
    if (ZorRegistryData.GetStringValue(installDirName).isEmpty())
        ZorRegistryData.SetStringValue(installDirName, ProgramFolder() + QLatin1Char('/'));
}

void TSerialDataModule::LoadTranslator()
{
    // The module is the parent, so the QObject base deletes the translator even when the throw
    // below ends construction early.
    Translator = new TTranslator(this);
    Translator->SetDllName(LanguageLibraryName);
    Translator->SetIsUnicode(true);
    if (!Translator->LoadLanguageLibrary())
        throw EStartupFailure(StartupFilesMissingText);
    // A stored language outside the library, or one whose texts 0 and 1 are
    // no numbers, gives way to the first.
    const int stored = ZorRegistryData.GetIntegerValue(QStringLiteral("Language"));
    // The language must be chosen before the texts 0 and 1 are read, since they supply its
    // character set and code page.
    Translator->SetLanguage(Translator->UsableLanguage(stored));
    int value = 0;
    // A text that is no decimal number leaves the code page untouched; the character set below
    // follows the same rule.
    if (TTranslator::TryDecimal(Translator->GetString(1), value))
        Translator->SetCodePage(value);
    if (TTranslator::TryDecimal(Translator->GetString(0), value))
        Translator->SetCharset(value);
    InstallQtTranslations(Translator->LanguageIndex);
}

void TSerialDataModule::ChooseBrand()
{
    const QString persDataName = QStringLiteral("PersData");
    TReadResult read = TReadResult::Read;
    const std::optional<QString> line = ReadAutorunLastLine(ProgramFolder(), &read);
    // Only a path that is not a regular file is announced. Other read failures pass without a
    // message and the stored PersData is used.
    if (read == TReadResult::NotRegular)
        ShowMessage(ReadFailureText(QString(), read, ProgramFolder() + u'/' + AutorunFileName, Translator),
                    ApplicationTitle(), MB_OK | MB_ICONWARNING);
    if (line) {
        const QString persData = PersDataOfAutorunLine(*line);
        // A value of the wrong length is ignored, so it cannot overwrite the PersData kept from an
        // earlier start.
        if (persData.size() == PersDataLength)
            ZorRegistryData.SetStringValue(persDataName, persData);
    }
    const TBrandLibraryEntryPoints& brand = BrandLibraryEntryPoints;
    // Without a brand library the group counts as 0. The third argument may be null too, so
    // ChooseBrandIndex has to accept that.
    BrandIndex = ChooseBrandIndex(brand._GetPersGroup ? brand._GetPersGroup() : 0,
                                  ZorRegistryData.GetStringValue(persDataName), brand._GetPersFromGuid);
}

void TSerialDataModule::ApplyBrandGasTemperatureTable()
{
    // Gives the three gas temperatures the same characteristic, so that the live value and the
    // settings compared with it share one scale. A name that is not found is skipped.
    const TSensorCharacteristic sensor = OwnBrandGasSensorCharacteristic();
    for (const char16_t* name : {u"TempGas", u"TemperaturaGasPerCambio", u"RiferimentiTemperaturaGas"})
        if (TZorSerialData* v = FindVariable(QStringView(name)))
            ApplyCharacteristic(*v, sensor);
}

void TSerialDataModule::LoadBrandDefaults()
{
    // Without this entry point the plain catalogue defaults from ApplyAllDefaults stay in force.
    if (!BasesetF01)
        return;
    const auto clientCode = BrandLibraryEntryPoints._GetPersClientCode;
    // The client code of the brand, or 0 without one, selects the number of a default
    // configuration; the empty path below makes LoadConfiguration take that resource instead of a
    // file.
    const int n = BasesetF01(0, 0, clientCode ? clientCode(BrandIndex) : 0);
    LoadConfiguration(QString(), n);
}

void TSerialDataModule::LoadInjectors()
{
    InjectorList.clear();
    // A device, a pipe or a folder, or a file too large, is named as such.
    const QString path = BinFolder + InjectorDatabaseName;
    TReadResult read = TReadResult::Read;
    // A failure is shown but does not end construction; the program goes on without a usable
    // injector list.
    if (!LoadInjectorDatabase(BrandIndex, path, InjectorList, &read))
        ShowMessage(ReadFailureText(InjectorsNotLoadedText, read, path, Translator), ApplicationTitle(), MB_ICONWARNING);
}

// ---- Variables by name

bool TSerialDataModule::AddVariable(std::unique_ptr<TZorSerialData> variable)
{
    // The first variable of a name wins. A rejected one is destroyed on return, because the
    // parameter owns it.
    if (!variable || byName.contains(variable->Name))
        return false;
    // The three containers must be filled together: byName serves lookups, variables keeps the
    // component order and ownedVariables owns. The plain pointers stay valid when the vectors
    // grow, since only the owning pointers move and not the objects.
    byName.insert(variable->Name, variable.get());
    variables.push_back(variable.get());
    ownedVariables.push_back(std::move(variable));
    return true;
}

// The name must match exactly, including upper and lower case; an unknown name gives null.
TZorSerialData* TSerialDataModule::FindVariable(QStringView name) const
{
    // A key over the caller's characters: no copy for a lookup.
    return byName.value(QString::fromRawData(name.data(), name.size()), nullptr);
}

// The kind is tested before the cast, so a variable of another kind gives null just like a missing
// one. Callers have to check the result; Vector, Matrix and Packet work the same way.
TZorNumber* TSerialDataModule::Number(QStringView name) const
{
    TZorSerialData* v = FindVariable(name);
    return v && v->Kind() == skNumber ? static_cast<TZorNumber*>(v) : nullptr;
}

TZorVector* TSerialDataModule::Vector(QStringView name) const
{
    TZorSerialData* v = FindVariable(name);
    return v && v->Kind() == skVector ? static_cast<TZorVector*>(v) : nullptr;
}

TZorMatrix* TSerialDataModule::Matrix(QStringView name) const
{
    TZorSerialData* v = FindVariable(name);
    return v && v->Kind() == skMatrix ? static_cast<TZorMatrix*>(v) : nullptr;
}

TZorPacketData* TSerialDataModule::Packet(QStringView name) const
{
    TZorSerialData* v = FindVariable(name);
    return v && v->Kind() == skPacket ? static_cast<TZorPacketData*>(v) : nullptr;
}

// ---- Messages

HWND TSerialDataModule::MessageWindow() const
{
    // An active window is required even when NotifyWindow is set. With none, the message is
    // dropped and not kept for later, so a receiver cannot rely on hearing every change.
    HWND active = ActiveWindow();
    if (!active)
        return nullptr;
    return NotifyWindow ? NotifyWindow : active;
}

void TSerialDataModule::Send(unsigned message, WPARAM wParam, LPARAM lParam)
{
    // SendMessage returns only after the receiver has handled the message, so state that the
    // receiver reads must be up to date before the call.
    if (HWND window = MessageWindow())
        SendMessage(window, message, wParam, lParam);
}

void TSerialDataModule::SendStatus(int code, int value)
{
    // The value travels in WParam and the code in LParam. Going through intptr_t keeps the sign,
    // so -1 is still -1 when the receiver converts it back.
    Send(WM_DATAMODULE_STATUS, WPARAM(intptr_t(value)), LPARAM(code));
}

void TSerialDataModule::SendProgress(int wparam, int phase)
{
    Send(WM_DATAMODULE_PROGRESS, WPARAM(intptr_t(wparam)), LPARAM(phase));
}

void TSerialDataModule::SendAction(int code)
{
    Send(WM_DATAMODULE_ACTION, 0, LPARAM(code));
}

// ---- Family and bulk helpers

void TSerialDataModule::SetEcuFamily(int code)
{
    // Set first, because the level-sensor table applied next depends on the family, and the
    // receiver of the status message may read the new code.
    FamilyCode = code;
    ApplyLevelSensorTable();
    SendStatus(dsFamily, 0);
}

void TSerialDataModule::SetSubFamily(int code)
{
    // A request while connected is ignored without any sign to the caller.
    if (!IsConnected())
        SubFamily = code;
}

bool TSerialDataModule::IsFamilyVariable(const TZorSerialData* component) const
{
    // The component is only tested for null; the answer depends on the family alone and is the
    // same for all variables.
    return component && (FamilyCode == EcuFamilyAt || FamilyCode == EcuFamilyBackslash);
}

void TSerialDataModule::NotifyAllVariables()
{
    // Without a link no live value has arrived: the packet values show
    // cleared, as after a disconnect, not their scaling of a raw 0.
    const bool linked = IsConnected();
    for (TZorSerialData* v : variables) {
        if (v->Kind() == skPacket && !linked)
            ClearPacketValue(*static_cast<TZorPacketData*>(v));
        else
            v->NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(v), 0);
    }
}

void TSerialDataModule::ApplyAllDefaults()
{
    for (TZorSerialData* v : variables)
        v->ApplyDefaultValue(false);
}

// ---- Versions

QString TSerialDataModule::GetFileVersionText(const QString& fileName)
{
    if (fileName.isEmpty())
        return QStringLiteral("%1.%2.%3.0")
            .arg(QUILLON_VERSION_MAJOR)
            .arg(QUILLON_VERSION_MINOR)
            .arg(QUILLON_VERSION_PATCH);
    HMODULE module = LoadModule(fileName);
    QString text;
    if (const ZorResourceEntry* r = FindResource(module, RT_VERSION_, 1);
        r && r->Data && r->Size >= sizeof(ZorVersionResource)) {
        // Copied into a local structure, so the resource data needs no particular alignment; the
        // size test above keeps the copy within the resource.
        ZorVersionResource v;
        std::memcpy(&v, r->Data, sizeof v);
        text = QStringLiteral("%1.%2.%3.%4").arg(v.Major).arg(v.Minor).arg(v.Release).arg(v.Build);
    }
    // Comes after the text is built, because the resource entry must not be read once its module
    // is released.
    FreeModule(module);
    return text;
}

int TSerialDataModule::VersionNumberOf(const QString& versionText)
{
    const QStringList parts = versionText.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return 0;
    return parts[0].toInt() * 256 + parts[1].toInt();
}

int TSerialDataModule::ProgramVersionNumber()
{
    return VersionNumberOf(GetFileVersionText(QString()));
}

// ---- The recorder's timing

int TSerialDataModule::ElapsedMs(const QDateTime& a, const QDateTime& b)
{
    // msecsTo is negative when b is the earlier time, so the order of the arguments does not
    // matter. The limit below applies to spans beyond about 24.8 days, which an int cannot hold.
    const qint64 ms = std::llabs(a.msecsTo(b));
    return ms > INT_MAX ? INT_MAX : int(ms);
}
