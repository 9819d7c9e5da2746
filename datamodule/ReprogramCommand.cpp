#include "datamodule/ReprogramCommand.h"

#include <QFileInfo>

#include "platform/ReadFile.h"
#include "program/ProgramGlobals.h"
#include "program/SaveNotice.h"
#include "program/Translator.h"
#include "datamodule/EcuTexts.h"
#include "datamodule/FirmwareHeader.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorPacketData.h"
#include "datamodule/iodata.h"
#include "platform/UserPrompt.h"
#include "platform/Win1252.h"
#include "storage/Mycrc32.h"

namespace {
// Connect as the command does: the object's port, link mode 7, protocol
// mode B, the library kept when the unit answers in boot mode.
constexpr int ConnectLinkMode = 7;
constexpr int ConnectFlags = 5;
constexpr int LivePacket = 1;
constexpr int MaxExtensionLength = 4;
constexpr int EcuAsksForInitialisation = 1;

constexpr int TextFilterAll = 469;
constexpr int TextFilterCurrent = 470;
constexpr int TextFilterOlder = 471;
constexpr int TextNeedsNewerProgram = 313;
constexpr int TextIdentifyFailed = 330;
constexpr int TextUnsupportedFamily = 331;
constexpr int TextFileUnreadable = 334;
constexpr int TextHeaderRejected = 335;
constexpr int TextFirmwareDamaged = 972;
constexpr int TextFirmwareNeedsNewerProgram = 973;
constexpr int TextFailed = 336;
constexpr int TextProgrammed = 602;
constexpr int TextOnPetrol = 615;
constexpr int TextEngineTurning = 643;

QString BrandText(const char* (*entryPoint)(int32_t), int brand)
{
    const char* text = entryPoint ? entryPoint(brand) : nullptr;
    return text ? FromWin1252(text) : QString();
}

// The refusal of a checked file: a damaged file and one this program is too
// old for have words of their own, every other code says the file is not
// for this unit.
QString HeaderRefusalText(const TTranslator& t, int check)
{
    const QString code = QString::number(check);
    switch (check) {
    case fcMalformedHeader:
    case fcDamagedImage:
        return t.GetFormattedString(TextFirmwareDamaged, code);
    case fcProgramTooOld:
        return t.GetFormattedString(TextFirmwareNeedsNewerProgram, code);
    default:
        return t.GetString(TextHeaderRejected) + code + QLatin1Char(')');
    }
}

// Packet 1 into a buffer of its own, only Benzina decoded from it.
void ReadPetrolFlag(TSerialDataModule& dm)
{
    PacketBuffer buffer;
    TZorPacketData* petrol = dm.Packet(u"Benzina");
    if (petrol && dm.ReadPacketInto(LivePacket, buffer))
        petrol->SetFromBuffer(TSerialDataModule::PacketBytes(buffer));
}
}  // namespace

TReprogramCommand::TReprogramCommand(TSerialDataModule& dataModule)
    : dm(dataModule)
{
}

int TReprogramCommand::Box(int text, int flags) const
{
    return ShowMessage(dm.Translator->GetString(text), Caption, flags);
}

TReprogramResult TReprogramCommand::Execute()
{
    if (programmingActive)
        return TReprogramResult::Ignored;
    programmingActive = true;
    const TReprogramResult result = Run();
    programmingActive = false;
    return result;
}

bool TReprogramCommand::EngineStopped()
{
    ReadPetrolFlag(dm);
    TZorPacketData* petrol = dm.Packet(u"Benzina");
    TZorPacketData* rpm = dm.Packet(u"Giri");  // as the last live poll left it
    if (petrol && petrol->GetIntValue() != 0) {
        Box(TextOnPetrol, MB_OK | MB_ICONERROR);
        return false;
    }
    if (rpm && rpm->GetIntValue() != 0) {
        Box(TextEngineTurning, MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

TReprogramResult TReprogramCommand::Run()
{
    const bool linkWasOpen = dm.IsConnected();
    dm.PollExtraPackets = false;
    if (StopAcquisitionTimer)
        StopAcquisitionTimer();

    const QString extension = BrandText(BrandLibraryEntryPoints._GetPersProgExtension, dm.BrandIndex);
    const QString oldExtension = BrandText(BrandLibraryEntryPoints._GetPersOldProgExtension, dm.BrandIndex);
    const int family = dm.FamilyCode;
    const QString defaultExtension = family == 0x3F || family == 0x40 || family == 0x5C ? extension : oldExtension;
    FileDialogRequest dialog;
    dialog.Folder = FirmwareFolder;
    dialog.DefaultExt = defaultExtension;
    const TTranslator& t = *dm.Translator;
    dialog.Filter = QStringLiteral("%1 (%2)|*.%3?|%1 (%4)|*.%5|%1 (%6)|*.%7")
                        .arg(FilterLabel, t.GetString(TextFilterAll), defaultExtension.left(2),
                             t.GetString(TextFilterCurrent), defaultExtension, t.GetString(TextFilterOlder),
                             oldExtension);
    const QString path = UserPrompt().OpenFileName(dialog);
    if (path.isEmpty())
        return TReprogramResult::Cancelled;

    // Exactly one of the brand's two extensions, letter case included.
    const QString chosen = QFileInfo(path).suffix().left(MaxExtensionLength);
    if (chosen.isEmpty() || (chosen != extension && chosen != oldExtension)) {
        Box(TextFailed, MB_OK | MB_ICONERROR);
        return TReprogramResult::WrongExtension;
    }
    // Read once, before the link is touched: a device, a pipe or a folder in
    // the file's place, or a file too large, is refused at once.
    QByteArray file;
    const TReadResult read = ReadRegularFile(path, MaxFirmwareFileBytes, file);
    if (RefusedUnread(read)) {
        ShowMessage(ReadFailureText(QString(), read, path, &t), Caption, MB_OK | MB_ICONERROR);
        return TReprogramResult::FileUnreadable;
    }

    const int r = dm.Connect(-1, ConnectLinkMode, MainForm, ConnectFlags);
    switch (r) {
    case crIdentifyFailed:
        Box(TextIdentifyFailed, MB_OK | MB_ICONERROR);
        return TReprogramResult::NotConnected;
    case crUnsupportedFamily:
        Box(TextUnsupportedFamily, MB_OK | MB_ICONERROR);
        return TReprogramResult::NotConnected;
    case crProgramTooOld:
        Box(TextNeedsNewerProgram, MB_OK | MB_ICONERROR);
        return TReprogramResult::NotConnected;
    case crNoProtocolLibrary:  // the binding has shown its box
        return TReprogramResult::NotConnected;
    default:
        break;
    }
    const bool bootMode = r == crBootModeOrNotReady;
    // A refusal closes the link the command opened itself: the windows never
    // show a unit that was neither read nor polled as connected.
    const auto refused = [&](TReprogramResult result) {
        if (!linkWasOpen && dm.IsConnected())
            dm.Disconnect(true);
        return result;
    };
    if (!EngineStopped())
        return refused(TReprogramResult::EngineRunning);

    // The unit's own parameters and emulation tables are held before it is
    // programmed (a unit in boot mode has none to give).
    TZorNumber* init = dm.Number(u"EcuInit");
    if (!linkWasOpen && !bootMode && !(init && init->GetIntValue() == EcuAsksForInitialisation))
        dm.ReadAllFromEcu();
    if (!bootMode)
        dm.SaveEmulationTables();

    TMemoryBlock image;
    if (!DecryptBufferToMemory(file.constData(), file.size(), &image)) {
        Box(TextFileUnreadable, MB_OK | MB_ICONERROR);
        return refused(TReprogramResult::FileUnreadable);
    }
    file = QByteArray();
    const TFirmwareUnit unit{dm.FamilyCode, dm.SubFamily, TSerialDataModule::ProgramVersionNumber(),
                             dm.PetrolPressureAvailable()};
    int major = 0;
    int minor = 0;
    const int check = CheckFirmwareHeader(image.Bytes(), unit, major, minor);
    if (check != fcAccepted) {
        ShowMessage(HeaderRefusalText(t, check), Caption, MB_OK | MB_ICONERROR);
        return refused(TReprogramResult::HeaderRejected);
    }

    if (!bootMode) {
        if (TZorSerialData* serial = dm.FindVariable(u"NumeroSeriale"))
            serial->Refresh();
        if (TZorNumber* cylinders = dm.Number(u"NumeroCilindri"))
            dm.SavedCylinderCount = cylinders->GetIntValue();
    }
    const int downloaded = dm.DownloadFirmware(image.Bytes(), bootMode);
    if (ApplyEcuFamilyToFrames)
        ApplyEcuFamilyToFrames();
    if (downloaded != 0) {
        Box(TextFailed, MB_OK | MB_ICONERROR);
        return TReprogramResult::DownloadFailed;
    }
    ShowMessage(t.GetFormattedString(TextProgrammed, FirmwareVersionText(major, minor)), Caption,
                MB_OK | MB_ICONINFORMATION);
    return TReprogramResult::Programmed;
}
