// Transfers of the variables: their events, the link, the read and write
// skeletons and the value records.
#include "ecu/SerialData.h"

#include <QMutexLocker>

#include "ecu/HexValueRecord.h"
#include "ecu/ProtocolCalls.h"
#include "ecu/ZorConnection.h"
#include "storage/CustomIniFile.h"

// ---- Events

void TZorSerialData::DoError(bool writing)
{
    // Without a handler nothing is looked up, which also spares the attempt to load the library
    // inside LinkState.
    if (!OnError)
        return;
    int code = -1;
    if (LinkState() == TLink::Ready) {
        // The lock covers only the status query and is released at the end of this block, so the
        // handler runs without it. The code stays -1 when there is no usable link.
        QMutexLocker guard(&connection->Lock());
        code = Protocol()->GetLastStatus();
    }
    OnError(this, code, writing);
}

void TZorSerialData::DoGetData()
{
    // The handler runs before the subscribers are told, so they see whatever it changed.
    // NotifyEnabled silences only the subscribers; the handler also runs during a quiet re-read.
    if (OnGetData)
        OnGetData(this);
    NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(this), 0);
}

void TZorSerialData::DoSetData()
{
    if (OnSetData)
        OnSetData(this);
    NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(this), 0);
}

void TZorSerialData::DoBeforeGetData()
{
    if (BeforeGetData)
        BeforeGetData(this);
}

bool TZorSerialData::DoBeforeSetData(double& newValue, double prevValue, int row, int col)
{
    // Without a handler the write goes ahead. The handler may replace newValue through the
    // reference, and the caller decides whether that change is used.
    bool abort = false;
    if (BeforeSetData)
        BeforeSetData(this, newValue, prevValue, row, col, abort);
    return !abort;
}

void TZorSerialData::NotifyError(TransferStatus status)
{
    NotifySubscribers(WM_SERIALDATA_ERROR, WPARAM(this), LPARAM(status));
}

void TZorSerialData::DecodeFromBuffer(std::span<const uint8_t> buffer, size_t at, int& raw)
{
    // A buffer that is too short leaves raw untouched and fires neither event.
    if (at + size_t(dataLength) > buffer.size())
        return;
    DoBeforeGetData();
    // The bytes 0x34, 0x12 give 0x1234. The handler of BeforeGetData still sees the old value,
    // since raw is assigned after it.
    int value = dataLength == 2 ? buffer[at] | (buffer[at + 1] << 8) : buffer[at];
    if (isSigned)
        value = Conversion::SignExtend(value, dataLength);
    raw = value;
    DoGetData();
}

int TZorSerialData::DoConvertToEcu(double userValue)
{
    int converted = 0;
    if (OnConvertToEcu)
        OnConvertToEcu(this, userValue, converted);
    return converted;
}

int TZorSerialData::DoConvertToEcuIndex(double userValue, int index, int preset)
{
    // Without a handler the preset, normally the held integer, comes back unchanged, whereas
    // DoConvertToEcu gives 0 in that case.
    int converted = preset;
    if (OnConvertToEcuIndex)
        OnConvertToEcuIndex(this, userValue, converted, index);
    return converted;
}

double TZorSerialData::DoConvertToUser(int raw)
{
    double converted = 0.0;
    if (OnConvertToUser)
        OnConvertToUser(this, raw, converted);
    return converted;
}

double TZorSerialData::DoConvertToUserIndex(int raw, int index)
{
    double converted = 0.0;
    if (OnConvertToUserIndex)
        OnConvertToUserIndex(this, raw, converted, index);
    return converted;
}

// ---- Link

TZorSerialData::TLink TZorSerialData::LinkState()
{
    // Asking for the state can itself load the library, so this is more than a query.
    if (!connection)
        return TLink::NoConnection;
    // Once a load has failed on this connection its box has been shown (or
    // its caller reports), so the variables try again without a box.
    const bool loaded
        = connection->LoadFailures() > 0 ? connection->TryLoadProtocol() : connection->EnsureProtocolLoaded();
    return loaded ? TLink::Ready : TLink::NoLibrary;
}

TEcuProtocol* TZorSerialData::Protocol() const
{
    return connection ? connection->Protocol() : nullptr;
}

bool TZorSerialData::FinishRead(bool transferred, TransferStatus status)
{
    // Valid is set before the events, so a handler that reads the variable again gets the held
    // value at once instead of starting another transfer.
    valid = transferred;
    if (valid)
        DoGetData();
    else
        DoError(false);
    dataAvailable = true;
    if (status != 0)
        NotifyError(status);
    // The ECU does not have this variable. Marking it valid stops repeated reads until Valid is
    // cleared, and DataAvailable tells this case from a real value. The result is then true even
    // though the transfer may have failed and OnError has fired.
    if (status & StatusVariableAbsent) {
        valid = true;
        dataAvailable = false;
    }
    return valid;
}

// Stops at the first error value and reports only that one. The code given to OnError is the
// conversion error itself, not a protocol status.
bool TZorSerialData::RefuseErrorValues(std::span<const int> raws)
{
    for (int raw : raws)
        if (IsConversionError(raw)) {
            if (OnError)
                OnError(this, raw, true);
            return true;
        }
    return false;
}

bool TZorSerialData::Refresh()
{
    // Without this TransferRead would return at once with the held value.
    valid = false;
    return ReadFromEcu();
}

bool TZorSerialData::AnnounceIfFailed(bool ok)
{
    if (!ok)
        NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(this), 0);
    return ok;
}

bool TZorSerialData::ReReadQuietly()
{
    // The former setting is restored rather than true, so a variable whose notifications were
    // already off stays silent.
    const bool was = NotifyEnabled;
    NotifyEnabled = false;
    const bool ok = Refresh();
    NotifyEnabled = was;
    return ok;
}

// ---- Transfer skeletons

bool TZorSerialData::TransferRead(const TTransfer& read, const std::function<void()>& commit)
{
    if (valid)
        return true;
    switch (LinkState()) {
    case TLink::NoConnection:
        // Valid stays false although a number reports success, so the next read tries the ECU
        // again once there is a link.
        valid = false;
        return kind == skNumber;
    case TLink::NoLibrary:
        valid = false;
        if (kind == skNumber)
            return true;
        DoError(false);
        return false;
    case TLink::Ready:
        break;
    }
    BuildDescriptor();
    // Runs before the lock is taken, so the handler does not hold up other users of the
    // connection.
    DoBeforeGetData();
    TEcuProtocol* p = Protocol();
    bool ok = true;
    TransferStatus status = 0;
    // With the library loaded but no ECU connected nothing is transferred or committed. ok stays
    // true, so the held value becomes valid and OnGetData fires for it.
    if (p->IsConnected()) {
        QMutexLocker guard(&connection->Lock());
        TProtocolCalls calls(*p, composed.CodeHigh);
        ok = read(calls, composed.Descriptor);
        // Read under the same lock as the transfer, otherwise a transfer from another thread could
        // replace the status in between.
        status = p->GetLastStatus();
        // Released before commit and the events, because handlers and subscribers may start
        // transfers that need the lock.
        guard.unlock();
        if (ok)
            commit();
    }
    return FinishRead(ok, status);
}

bool TZorSerialData::TransferWrite(std::span<const int> raws, bool askBefore, TOfflineWrite offline,
                                   const TTransfer& write, const std::function<void()>& store)
{
    // Comes before anything else, so a refused value changes neither the held value nor Valid.
    if (RefuseErrorValues(raws))
        return false;
    const TLink link = LinkState();
    if (link != TLink::Ready) {
        // The value stored below has not reached the ECU, so the next read must not take it as
        // current.
        valid = false;
        if (offline == TOfflineWrite::StoreOrFail) {
            if (link == TLink::NoLibrary) {
                DoError(true);
                return false;
            }
            store();
            return true;
        }
        store();
        DoError(true);
        return true;
    }
    BuildDescriptor();
    if (askBefore) {
        // The handler is asked about the whole write: row and column are -1, and a value it puts
        // here is dropped. Only its abort flag counts, and an abort returns false without OnError
        // and leaves Valid as it was.
        double none = 0.0;
        if (!DoBeforeSetData(none, 0.0, -1, -1))
            return false;
    }
    bool ok;
    {
        QMutexLocker guard(&connection->Lock());
        TProtocolCalls calls(*Protocol(), composed.CodeHigh);
        ok = write(calls, composed.Descriptor);
    }
    // A failed write clears Valid and skips store: the old value stays held, and the next read
    // asks the ECU what it really contains.
    valid = ok;
    if (ok) {
        store();
        DoSetData();
    } else {
        DoError(true);
    }
    return ok;
}

// ---- Records

bool TZorSerialData::PutRecord(TCustomIniFile& ini, int typeOrdinal, int field3, int field4,
                               std::span<const int> values)
{
    if (const auto answer = KeyOnlyAnswer())
        return *answer;
    // Each kind has three type numbers: a matrix (kind 2) with ordinal 1 gives the base plus 7. An
    // ordinal above 2 would run into the next kind. The five fields here are the head that
    // LoadRecord and RecordValuesFit count on.
    std::vector<int> fields{RecordTypeBase + 3 * int(kind) + typeOrdinal, int(composed.Descriptor), dataMask,
                            field3, field4};
    fields.insert(fields.end(), values.begin(), values.end());
    ini.WriteString(FileSection, FileKeyName, FormatHexRecord(fields));
    return true;
}

bool TZorSerialData::LoadRecord(TCustomIniFile& ini)
{
    if (const auto answer = KeyOnlyAnswer())
        return *answer;
    if (!ini.ValueExists(FileSection, FileKeyName))
        return false;
    const QString text = ini.ReadString(FileSection, FileKeyName, QString());
    // The key is consumed even when its record is refused: the caller
    // treats the keys left over as values that no variable took.
    ini.DeleteKey(FileSection, FileKeyName);
    const auto fields = ParseHexRecord(text);
    // Only the presence of the head is checked here; WriteRecordValues judges the shape and the
    // values.
    if (!fields || fields->size() < 5)
        return false;
    return WriteRecordValues(*fields);
}

// ---- Configuration files

TZorSerialData::TRecordKey TZorSerialData::RecordKey() const
{
    if (FileSection.isEmpty() && FileKeyName.isEmpty())
        return TRecordKey::None;
    if (FileSection.isEmpty() || FileKeyName.isEmpty())
        return TRecordKey::Partial;
    return TRecordKey::Both;
}

// An empty result means that both names are given and the caller must go on with the file.
std::optional<bool> TZorSerialData::KeyOnlyAnswer() const
{
    switch (RecordKey()) {
    case TRecordKey::None:
        return true;
    case TRecordKey::Partial:
        return false;
    case TRecordKey::Both:
        break;
    }
    return std::nullopt;
}

bool TZorSerialData::ReadRecordField(TCustomIniFile& ini, int field, int* out)
{
    // Unlike LoadRecord this leaves the key in the file, and a variable without a key gives false
    // because there is no field to return.
    if (RecordKey() != TRecordKey::Both || !ini.ValueExists(FileSection, FileKeyName))
        return false;
    return HexRecordField(field, ini.ReadString(FileSection, FileKeyName, QString()), out);
}

bool TZorSerialData::WithFileSection(TCustomIniFile& ini, const QString& section,
                                     bool (TZorSerialData::*operation)(TCustomIniFile&))
{
    const QString kept = FileSection;
    // The operation takes its section from this property, so it is swapped for the call and put
    // back afterwards. A variable without a key name fails here when a section is given, since
    // only one of the two names is then set.
    FileSection = section;
    // The call through the member pointer is virtual, so the kind's own SaveToIni or LoadFromIni
    // runs.
    const bool ok = (this->*operation)(ini);
    FileSection = kept;
    return ok;
}

bool TZorSerialData::SaveToIniSection(TCustomIniFile& ini, const QString& section)
{
    return WithFileSection(ini, section, &TZorSerialData::SaveToIni);
}

bool TZorSerialData::LoadFromIniSection(TCustomIniFile& ini, const QString& section)
{
    return WithFileSection(ini, section, &TZorSerialData::LoadFromIni);
}
