#pragma once
// What the configuration-file operations of the data module share: their
// message texts, and the state an operation holds while it runs (the live
// poll stopped, the file or bulk flag set, progress start and end), given
// back whichever way the operation ends.
#include "datamodule/iodata.h"
#include "platform/ModuleLoader.h"
#include "storage/MemoryBlock.h"

// Translator text n of the data module's MessageTexts (27 to 35).
QString MessageText(const TSerialDataModule* module, int number);

class TFileOperationScope {
public:
    enum TFlags : unsigned { FileOperation = 1, Bulk = 2 };
    // Stops the poll, sets the flags, then sends the progress start of kind.
    TFileOperationScope(TSerialDataModule& module, TProgressKind kind, unsigned flags = FileOperation);
    ~TFileOperationScope() { Finish(); }
    TFileOperationScope(const TFileOperationScope&) = delete;
    TFileOperationScope& operator=(const TFileOperationScope&) = delete;

    // Gives back the flags and the poll and sends the progress end; once.
    void Finish();

private:
    TSerialDataModule& Module;
    bool WasPolling;
    bool WasFileOperation;
    bool WasBulk;
    bool Finished = false;
};

// One variable's record taken from the INI: whether the key was there,
// whether the record fits the variable (a record that does not is consumed
// and not written), whether the variable loaded it, and whether a failure
// was a transfer error of a connected ECU (a status bit other than "not
// available").
struct TRecordLoad {
    bool Present = false;
    bool Readable = true;
    bool Loaded = false;
    bool TransferError = false;
};
TRecordLoad LoadVariableRecord(TSerialDataModule& module, TZorSerialData* variable, TCustomIniFile& ini);

// A record of a vector whose element count the unit decides, cut or padded
// with 0 to the variable's count; other records stay as they are.
void FitRecordToDimension(const TZorSerialData* variable, TCustomIniFile& ini);

// The variables a load takes from a text.
using TTakesVariable = std::function<bool(const TZorSerialData*)>;

// Whether the maps and breakpoint vectors of the text can be loaded whole:
// each record fits the variable that takes it (the values of a record that
// goes through a variable of its own read at least), and each breakpoint
// vector runs strictly its way.
bool MapRecordsFit(const TSerialDataModule& module, const TMemIniData& ini);
// As MapRecordsFit for a load of some variables only: each breakpoint
// vector that it takes and the text holds.
bool HeldBreakpointsFit(const TSerialDataModule& module, const TMemIniData& ini, const TTakesVariable& takes);
// The records as the load writes them, for the variables it takes: a vector
// whose count the unit decides fitted to it, times in the unit's bases.
void PrepareRecords(TSerialDataModule& module, TCustomIniFile& ini, const TTakesVariable& takes);
// Whether every value of the records of the variables a load takes fits its
// cell and range, the temperatures under the sensors the text itself chooses
// and the values tied to the cylinder count within the limits the pages give
// them for the count the load leaves (limited: a load that takes a count of
// four cylinders at most, else four, and not the gas sequence): false for a
// vector or table with one that does not. A single value that does not is
// left as a damaged record (empty), which the load handles as such.
bool TakenValuesFit(TSerialDataModule& module, TMemIniData& ini, const TTakesVariable& takes, bool limited = false);
// The keys of the section that no variable of the data module knows.
int UnknownKeyCount(const TSerialDataModule& module, const TMemIniData& ini, const QString& section);

// A transfer error of a connected ECU in the last call.
bool LastTransferFailed(TSerialDataModule& module);

// The level-sensor and bank status messages that follow a load.
void SendLoadedStatus(TSerialDataModule& module);
// A variable as the boxes of values not written or not saved name it: its
// caption where it has one, else its name (a generic variable by the
// program's variable of its key, else by its ECU code); with a line break.
QString UnloadedName(const TSerialDataModule& module, const TZorSerialData* variable);
// The box's line for a variable whose record does not read or does not fit
// it: what became of it, set to its default (with the default) or not
// written; with a line break.
QString DamagedRecordLine(const TSerialDataModule& module, const TZorSerialData* variable, bool defaulted);
// The box's line for the record of a key that goes through a variable of
// its own and could not be written: the setting by the name of the
// program's variable of the key, else by its ECU code where the descriptor
// reads.
QString GenericKeyLine(const TSerialDataModule& module, const QString& key, const QString& record, int protocolVersion);
// Message 30 with the settings that did not load, one a line; nothing when none.
void ShowUnloadedKeys(const TSerialDataModule& module, const QString& keys);

// The deciphered bytes of resource id of the given type in a library; null
// block when it is missing, empty or cannot be deciphered (missing tells which).
TMemoryBlock DecipherResource(HMODULE library, uint32_t type, uint32_t id, bool* missing = nullptr);
