// The firmware download: the image through the protocol object, then the
// unit brought back with its serial number, its parameters and its
// emulation tables. Runs on the GUI thread; window messages are processed
// while it waits for the unit.
#include "datamodule/iodata.h"

#include <QCoreApplication>

#include "datamodule/SerialNumber.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "platform/Clock.h"

namespace {
constexpr int DownloadAttempts = 5;
constexpr int DownloadModeA = 2;  // the protocol library's download arguments
constexpr int DownloadModeB = 1;
constexpr int DownloadModeC = 0;
constexpr int ReadyRoundsAfterDownload = 61;
constexpr int ReadyRoundsAfterCommit = 16;
constexpr int ReadyRoundMs = 200;
constexpr int KeptSerialCharacters = 9;
constexpr int AttemptFailedText = 7;   // text 33 of MessageTexts
constexpr int UnitNotRestoredText = 8; // text 34

std::vector<double>* SavedTable(TSavedEmulationTables& saved, int i)
{
    return i == 0 ? &saved.Switch : i == 1 ? &saved.Time : &saved.Current;
}

// Up to rounds times: pending window messages, a pause, then the unit's answer.
bool WaitForUnit(TEcuProtocol* ecu, int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents();
        Pause(ReadyRoundMs);
        if (ecu->WaitReady())
            return true;
    }
    return false;
}
}  // namespace

void TSerialDataModule::SaveEmulationTables()
{
    for (int i = 0; i < 3; ++i) {
        std::vector<double>& saved = *SavedTable(SavedEmulationTables, i);
        TZorVector* table = Vector(EmulationTableNames[i]);
        if (!table) {
            saved.clear();
            continue;
        }
        saved.assign(size_t(table->ArrayDimension()), 0.0);
        table->GetUserValues(saved);
    }
}

int TSerialDataModule::DownloadFirmware(QByteArrayView image, bool bootMode)
{
    FileOperationActive = true;
    bool refreshPages = false;
    // Steps after the image went in end here: the link closed, the end of
    // the progress, the result.
    const auto finish = [&](int result) {
        if (refreshPages)
            SendAction(daRefreshConfigPages);
        SendProgress(0, ppEnd);
        FileOperationActive = false;
        return result;
    };
    const auto notRestored = [&] {
        ShowMessage(MessageTexts[UnitNotRestoredText], ApplicationTitle(), MB_OK | MB_ICONERROR);
        Disconnect(false);
        return finish(FirmwareNotRestored);
    };

    TZorSerialData* doubleMaps = FindVariable(u"MappaDoppieIniettate");
    TZorNumber* doubleMapFlag = Number(u"FlagDoppiaMappa");
    if (doubleMaps)
        doubleMaps->Refresh();
    const bool doubleMapWithoutFlag = HoldsEcuValue(doubleMaps) && !HoldsEcuValue(doubleMapFlag);
    // A unit in boot mode keeps nothing of the unit held before.
    const QString previousSerial = bootMode ? QString() : SerialNumberText;
    SetPolling(false);

    if (!ZorConnection.EnsureProtocolLoaded())
        return finish(1);
    TEcuProtocol* ecu = ZorConnection.Protocol();
    int result = 1;
    for (int attempt = 0; attempt < DownloadAttempts && result != 0; ++attempt) {
        SendProgress(pkFirmwareDownload, ppStart);
        if (attempt > 0)
            ShowMessage(MessageTexts[AttemptFailedText], ApplicationTitle(), MB_OK | MB_ICONERROR);
        result = ecu->DownloadFirmware(image.data(), DownloadModeA, DownloadModeB, DownloadModeC);
    }
    if (result != 0) {
        Disconnect(false);
        return finish(result);
    }
    if (!WaitForUnit(ecu, ReadyRoundsAfterDownload))
        return notRestored();

    // Identity: the serial number back (or a new one), the firmware version.
    // Every write-back below counts: a unit left with the placeholder serial
    // number, reset tables or a wrong double-map flag is not restored.
    TZorSerialData* serial = FindVariable(u"NumeroSeriale");
    const bool serialRead = serial && serial->Refresh();
    bool serialWritten = true;
    if (serialRead && SerialNumberText == QLatin1String(SerialNumberPlaceholder)) {
        if (!previousSerial.isEmpty() && previousSerial != QLatin1String(SerialNumberPlaceholder))
            serialWritten = SetSerialNumber(previousSerial);
        else
            serialWritten = SetSerialNumber(
                GenerateSerialNumber(QString::fromLatin1(SerialNumberPlaceholder), KeptSerialCharacters));
        SendStatus(dsSerialNumber, 0);
    }
    TZorSerialData* firmware = FindVariable(u"Firmware");
    const bool firmwareRead = firmware && firmware->Refresh();
    if (firmwareRead)
        FirmwareGetData(firmware);
    if (!serialRead || !serialWritten || !firmwareRead)
        return notRestored();

    // Parameters: the held ones written back, or the fresh unit's read.
    ApplyEcuCapabilities();
    const bool transferred = bootMode ? ReadAllFromEcu() : WriteAllToEcu();
    SetPolling(false);  // only once the unit is committed and ready
    if (!transferred)
        return notRestored();

    bool restored = true;
    if (!bootMode) {
        for (int i = 0; i < 3; ++i) {
            TZorVector* table = Vector(EmulationTableNames[i]);
            const std::vector<double>& saved = *SavedTable(SavedEmulationTables, i);
            if (table && !saved.empty())
                restored = table->SetUserValues(saved) && restored;
        }
    }
    if (TZorSerialData* lambda = FindVariable(u"TipoSondaLambdaAnteriore"))
        TipoSondaLambdaAnterioreGetData(lambda);
    if (TZorSerialData* emissions = FindVariable(u"MappaEmissioni"))
        emissions->Refresh();
    if (doubleMapFlag) {
        doubleMapFlag->Refresh();
        const int v = doubleMapFlag->GetIntValue();
        if (HoldsEcuValue(doubleMapFlag)) {
            if (doubleMapWithoutFlag && SupportsExtraInjectionMap) {
                restored = doubleMapFlag->SetIntValue(v | 1) && restored;
                refreshPages = true;
            } else if (!SupportsExtraInjectionMap) {
                restored = doubleMapFlag->SetIntValue(v & ~1) && restored;
            }
        } else {
            doubleMapFlag->DefaultValue = v & ~1;
            doubleMapFlag->ApplyDefaultValue(false);
        }
    }

    if (!restored || !IsConnected())
        return notRestored();
    // A refused commit has shown its own message; the parameters are not
    // stored, so the download has not succeeded.
    if (!CommitToEcu()) {
        Disconnect(false);
        return finish(FirmwareNotRestored);
    }
    // Without a link the commit sent nothing.
    if (!IsConnected() || !WaitForUnit(ecu, ReadyRoundsAfterCommit))
        return notRestored();
    ActivateAllPackets();
    SetPolling(true);
    return finish(0);
}
