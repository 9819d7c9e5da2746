// Saving a configuration file, reading its header, and the time-base
// rescaling of the records both directions share.
#include "ecu/HexValueRecord.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "datamodule/iodata.h"
#include "datamodule/ConfigurationOperation.h"
#include "datamodule/ConfigurationWriter.h"
#include "storage/MemIniAdapter.h"
#include "storage/Mycrc32.h"
#include "program/SaveNotice.h"
#include "program/Translator.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {
// No file could be made at the target (its folder is missing or takes no file).
constexpr int TextConfigurationNotWritten = 924;

// A target that a save could not replace: a file that may not be written,
// or a folder in which it may not be replaced.
bool CannotReplace(const QString& path)
{
    const QFileInfo target(path);
    if (!target.exists())
        return false;
    return target.isDir() || !target.isWritable() || !QFileInfo(target.absolutePath()).isWritable();
}
}  // namespace

bool TSerialDataModule::SaveConfiguration(const QString& path, bool* fileWritten)
{
    if (fileWritten)
        *fileWritten = false;
    // A device, a pipe or a folder at the name cannot be replaced either: said by name.
    if (NotRegularTarget(path)) {
        ShowMessage(SaveFailureText(MessageText(this, 27), TSaveResult::NotRegular, path, Translator),
                    ApplicationTitle(), MB_OK | MB_ICONERROR);
        return false;
    }
    if (CannotReplace(path)) {
        ShowMessage(MessageText(this, 27), ApplicationTitle(), MB_OK | MB_ICONERROR);
        return false;
    }
    TMemIniData ini;
    TMemIniAdapter file(ini);
    TFileOperationScope scope(*this, pkSaveConfiguration);

    // A double map the ECU does not have is saved as off.
    if (TZorNumber* flag = Number(u"FlagDoppiaMappa"); flag && !flag->DataAvailable()) {
        flag->DefaultValue = double(int(std::lround(flag->ConvertToUser(flag->RawValue()))) & ~1);
        flag->ApplyDefaultValue(false);
    }

    std::vector<const TZorSerialData*> failed;
    const int count = int(Variables().size());
    const bool allSaved = WriteConfigurationRecords(Variables(), file, FileEcuClass(FamilyCode, SubFamily), failed,
                                                    [&](int index, TZorSerialData* v) {
                                                        RescaleTimeValue(v, file, TRescaleMode::Saving);
                                                        SendProgress(index * 100 / count, ppRunning);
                                                    });

    // Enciphered from memory straight into the target, replaced whole.
    TSaveResult result = TSaveResult::Refused;
    const bool written = EncryptBufferToFile(ini.GetBytes(), path, &result) == 1;
    if (!written)
        ShowMessage(SaveFailureText(result == TSaveResult::WriteFailed ? QString()
                                                                       : Translator->GetString(TextConfigurationNotWritten),
                                    result, path, Translator),
                    ApplicationTitle(), MB_OK | MB_ICONERROR);
    if (fileWritten)
        *fileWritten = written;
    if (!failed.empty()) {
        QString names;
        for (const TZorSerialData* v : failed)
            names += UnloadedName(*this, v);
        ShowMessage(MessageText(this, 29) + names, ApplicationTitle(), MB_OK | MB_ICONINFORMATION);
    }
    return allSaved && written;
}

bool TSerialDataModule::ReadConfigurationHeader(const QString& path, TConfigurationHeader& header)
{
    return ::ReadConfigurationHeader(path, header);
}

bool TSerialDataModule::ParseHexField(int k, const QString& text, int& out)
{
    return HexRecordField(k, text, &out);
}

bool TSerialDataModule::IsTimeBaseAVariable(const TZorSerialData* component) const
{
    return ::IsTimeBaseAVariable(component);
}

bool TSerialDataModule::IsTimeBaseBVariable(const TZorSerialData* component) const
{
    return ::IsTimeBaseBVariable(component);
}

void TSerialDataModule::RescaleTimeValue(TZorSerialData* component, TCustomIniFile& ini, TRescaleMode mode)
{
    // Loading converts only for a connected ECU; values loaded without one
    // stay in the standard bases and are saved as they are.
    if (mode == TRescaleMode::Saving ? TimeValuesInStandardBase : !IsConnected())
        return;
    if (!DefaultTimeBase)
        ::RescaleTimeRecord(component, ini, mode, TimeBaseA, TimeBaseB);
}

bool WriteConfigurationRecords(std::span<TZorSerialData* const> variables, TCustomIniFile& ini, int fileClass,
                               std::vector<const TZorSerialData*>& failed,
                               const std::function<void(int, TZorSerialData*)>& after)
{
    bool allSaved = true;
    for (size_t i = 0; i < variables.size(); ++i) {
        TZorSerialData* v = variables[i];
        if (!IsPacketData(v) && !v->SaveRecord(ini)) {
            failed.push_back(v);
            allSaved = false;
        }
        if (after)
            after(int(i), v);
    }
    ini.WriteString(QString::fromLatin1(ConfigSection), QString::fromLatin1(EcuFamilyKey), EcuFamilyRecord(fileClass));
    return allSaved;
}
