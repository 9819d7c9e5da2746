#pragma once
// TZorSerialData: one ECU variable. It holds its raw ECU integers (in the
// kinds), converts them to and from the user's value, reads and writes
// itself through the connection's protocol object, and tells its subscribed
// controls of every change.
//
// Events of a transfer, in this order:
//   read:  BeforeGetData, the read, then OnGetData + WM_SERIALDATA_CHANGED
//          (or OnError with writing false), then WM_SERIALDATA_ERROR when
//          the read's TransferStatus was not 0;
//   write: BeforeSetData (may cancel or change the value), the write, then
//          OnSetData + WM_SERIALDATA_CHANGED (or OnError with writing true).
// A user edit writes to the ECU; a value read from the ECU only notifies.
#include <QString>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "ecu/Conversion.h"
#include "ecu/Descriptor.h"
#include "quillon/EcuProtocol.h"
#include "quillon/MessageTarget.h"

class TBaseTransformation;
class TProtocolCalls;
class TCustomIniFile;
class TSerialDataLink;
class TZorConnection;
class TZorNumber;
class TZorSerialData;
struct TCatalogueVariable;

// Messages to subscribers, sent synchronously.
constexpr unsigned WM_SERIALDATA_CHANGED = 0x8173;    // WParam the variable where the change began, LParam 0
constexpr unsigned WM_SERIALDATA_DIMENSION = 0x8175;  // WParam column count, LParam row count
constexpr unsigned WM_SERIALDATA_REFRESH = 0x8178;    // WParam the refreshed buffer (idle refresher only)
constexpr unsigned WM_SERIALDATA_ERROR = 0x8179;      // WParam the variable, LParam the read's nonzero status

enum TSerialDataKind : int { skNumber = 0, skVector = 1, skMatrix = 2, skPacket = 3 };

using TNotifyEvent = std::function<void(TZorSerialData* sender)>;
using TErrorEvent = std::function<void(TZorSerialData* sender, int errorCode, bool writing)>;
using TBeforeSetDataInEcuEvent = std::function<void(TZorSerialData* sender, double& newValue, double prevValue,
                                                    int rowIndex, int colIndex, bool& abort)>;
using TConversionToEcuEvent = std::function<void(TZorSerialData* sender, double userValue, int& convertedValue)>;
using TConversionToEcuEventIndex
    = std::function<void(TZorSerialData* sender, double userValue, int& convertedValue, int index)>;
using TConversionToUserEvent = std::function<void(TZorSerialData* sender, int ecuValue, double& convertedValue)>;
using TConversionToUserEventIndex
    = std::function<void(TZorSerialData* sender, int ecuValue, double& convertedValue, int index)>;

class TZorSerialData {
public:
    virtual ~TZorSerialData();
    TZorSerialData(const TZorSerialData&) = delete;
    TZorSerialData& operator=(const TZorSerialData&) = delete;

    TSerialDataKind Kind() const { return kind; }
    QString Name;  // the component name
    int Tag = 0;   // a flag the pages read and write

    // --- Properties with writers (each ignores a value it refuses) ---
    int DataLength() const { return dataLength; }
    void SetDataLength(int length);  // 1 or 2; storage re-created, mask full, Valid cleared
    int DataMask() const { return dataMask; }
    void SetDataMask(int mask);      // cut to the width; 0 or one run of 1-bits
    int SerialCode() const { return serialCode; }
    void SetSerialCode(int code);    // above 0
    bool Signed() const { return isSigned; }
    void SetSigned(bool on) { isSigned = on; }
    double Precision() const { return precision; }
    void SetPrecision(double step);  // >= 0
    double ValueMin() const { return valueMin; }
    void SetValueMin(double v);      // <= ValueMax
    double ValueMax() const { return valueMax; }
    void SetValueMax(double v);      // >= ValueMin
    TransformationType Transformation() const { return transformation; }
    void SetTransformation(TransformationType t) { transformation = t; }
    TZorConnection* Connection() const { return connection; }
    void SetConnection(TZorConnection* c) { connection = c; }

    // External coefficients, letter 1..4 for A..D: a number whose user value
    // replaces the coefficient. Refused (false) for this variable itself and
    // for a number that depends on this one (a cycle).
    TZorNumber* ExtCoeff(int letter) const;
    bool SetExtCoeff(int letter, TZorSerialData* variable);
    // Transforms the external coefficient of the same letter; the owner
    // keeps it alive while it is set. A non-null one refreshes the variable.
    TBaseTransformation* Transformation(int letter) const;
    void SetTransformation(int letter, TBaseTransformation* transformation);

    // --- Plain properties ---
    QString MeasureUnit;
    double CoeffA = 1;
    double CoeffB = 0;
    double CoeffC = 0;
    double CoeffD = 1;
    bool DisableLimits = false;
    int DataGroup = 0;
    bool OldReadFileMode = false;
    QString FileSection;
    QString FileKeyName;
    bool StoreUserValue = true;
    bool ReadOnly = false;

    // --- Events ---
    TBeforeSetDataInEcuEvent BeforeSetData;
    TNotifyEvent BeforeGetData;
    TNotifyEvent OnSetData;
    TNotifyEvent OnGetData;
    TErrorEvent OnError;
    TConversionToEcuEvent OnConvertToEcu;
    TConversionToEcuEventIndex OnConvertToEcuIndex;
    TConversionToUserEvent OnConvertToUser;
    TConversionToUserEventIndex OnConvertToUserIndex;

    // --- Run-time state ---
    bool Valid() const { return valid; }
    bool DataAvailable() const { return dataAvailable; }
    bool NotifyEnabled = true;
    VariableDescriptor Descriptor() const { return composed.Descriptor; }
    int CodeHigh() const { return composed.CodeHigh; }

    // --- Conversion table ---
    void SetConversionTable(const double* ecuValues, const double* userValues, int count);
    void ClearConversionTable();
    const TConversionTable& ConversionTable() const { return table; }

    // --- Subscribers ---
    // A control's window handle; it must unsubscribe before it is destroyed
    // (TSerialDataLink does both for a control). Removing during a
    // notification is safe: the removed one is not called.
    void AddSubscriber(MessageTarget* target);
    void RemoveSubscriber(MessageTarget* target);
    bool IsSubscribed(const MessageTarget* target) const;
    // Sends to every subscribed control; a subscribed variable passes the
    // message on to its own subscribers unchanged. Nothing while
    // NotifyEnabled is false.
    void NotifySubscribers(unsigned message, WPARAM wParam, LPARAM lParam);

    // --- Descriptor and coefficients ---
    void BuildDescriptor();
    TCoefficients GetCoefficients();

    // --- Conversions ---
    // User -> ECU: limits, the transformation, then (with a held value) the
    // mask merge with a fresh read of the ECU value. A failed re-read keeps
    // only the masked bits; the writers refuse to write such a value.
    int ConvertToEcu(double userValue, int* held = nullptr);
    int ConvertToEcuAt(double userValue, int index, int* held);
    double ConvertToUser(int raw);
    double ConvertToUserAt(int raw, int index);

    // --- Operations of every kind ---
    // Clears Valid and reads again.
    virtual bool Refresh();
    virtual bool ReadFromEcu() = 0;
    virtual void SaveBackup() = 0;
    virtual void FreeBackup() = 0;
    virtual void RestoreBackup() = 0;
    // Sends the held value(s) to the ECU (the write-all); ignores ReadOnly.
    virtual bool WriteCurrentToEcu() = 0;
    // The held value(s) from a packet or refresh buffer.
    virtual void SetFromBuffer(std::span<const uint8_t> buffer) = 0;
    // The default value(s) become the held value(s); with write they are
    // also written. WM_SERIALDATA_CHANGED follows a true result.
    virtual bool ApplyDefaultValue(bool write) = 0;

    // --- Configuration files ---
    // Whether a raw value from a file fits the variable's cell: the data
    // length, signed or not (a signed value may come sign-extended).
    bool CellFits(int raw) const;
    // As CellFits, and where limits apply the value under the mask lies in
    // the range as element index converts it (within what typing a limit
    // gives): the range the variable is declared with, and as far beyond it
    // as the program has widened it (a narrower limit set for typing does
    // not refuse what a unit may hold). A code that a list's table does not
    // hold has no user value and is not judged by the range.
    bool RawValueFits(int raw, int index);
    // Whether a user value from a database fits: held to the range as a
    // typed value is, it converts to a value within the cell.
    bool UserValueFits(double userValue);
    // Whether every value of a record (all its fields, the shape not looked
    // at) fits as RawValueFits, each as its element converts.
    virtual bool RecordValuesFit(std::span<const int> fields);
    virtual bool SaveRecord(TCustomIniFile& ini) = 0;
    // Reads the record (deleting its key) and writes its values through the
    // kind's masked write; a record that is malformed or of another shape
    // is refused without writing anything.
    virtual bool LoadRecord(TCustomIniFile& ini);
    virtual bool ReadRecordField(TCustomIniFile& ini, int field, int* out);
    virtual bool SaveToIni(TCustomIniFile& ini) = 0;
    virtual bool LoadFromIni(TCustomIniFile& ini) = 0;
    bool SaveToIniSection(TCustomIniFile& ini, const QString& section);
    bool LoadFromIniSection(TCustomIniFile& ini, const QString& section);

protected:
    TZorSerialData(TSerialDataKind kind, TZorConnection* connection);

    // Takes the properties a catalogue row declares, as reading a form does
    // (the limit writers accept any order meanwhile). The kinds take their
    // shape and defaults after it and then call Loaded.
    void ApplyRow(const TCatalogueVariable& row, TZorConnection* linkedConnection);
    // The default value(s) become the held value(s), without writing.
    void Loaded() { ApplyDefaultValue(false); }

    virtual void AllocateValues() = 0;
    virtual void FreeValues() = 0;
    // The element count of the descriptor (bits 12-19); 0 for single values.
    virtual int DescriptorCount() const { return 0; }

    // Event steps.
    void DoError(bool writing);
    void DoGetData();
    void DoSetData();
    void DoBeforeGetData();
    bool DoBeforeSetData(double& newValue, double prevValue, int row, int col);
    void NotifyError(TransferStatus status);
    // Decodes DataLength bytes at `at` of a packet or refresh buffer (low
    // byte first, sign-extended when Signed) into raw, between BeforeGetData
    // and OnGetData; nothing when the buffer ends before them.
    void DecodeFromBuffer(std::span<const uint8_t> buffer, size_t at, int& raw);
    int DoConvertToEcu(double userValue);
    int DoConvertToEcuIndex(double userValue, int index, int preset);
    double DoConvertToUser(int raw);
    double DoConvertToUserIndex(int raw, int index);

    // The protocol object, or null: without a connection, or when the
    // library cannot be loaded. The load failure box shows once per
    // connection, not once per variable.
    enum class TLink { NoConnection, NoLibrary, Ready };
    TLink LinkState();
    TEcuProtocol* Protocol() const;

    // A transfer that ended: Valid, the events and the status messages of a read.
    bool FinishRead(bool transferred, TransferStatus status);

    // The protocol calls of one transfer, given the descriptor to use.
    using TTransfer = std::function<bool(TProtocolCalls& calls, VariableDescriptor descriptor)>;
    // A whole read: returns at once while Valid; the transfer fills a
    // scratch copy that commit takes over only when it succeeded. Without a
    // connection or library a number keeps its held value and succeeds,
    // the other kinds fail.
    bool TransferRead(const TTransfer& read, const std::function<void()>& commit);
    // What a write does without a usable protocol object.
    enum class TOfflineWrite {
        StoreAndReport,  // store the value(s), OnError(-1), true
        StoreOrFail,     // no connection: store, true, no event; no library: OnError(-1), false
    };
    // A write: refuses conversion error values, composes the descriptor,
    // asks BeforeSetData (0.0, 0.0) when askBefore, transfers under the
    // lock, then stores and fires OnSetData or OnError.
    bool TransferWrite(std::span<const int> raws, bool askBefore, TOfflineWrite offline, const TTransfer& write,
                       const std::function<void()>& store);
    // Refuses values that stand for a failed conversion: OnError with the
    // value, writing true. True when refused.
    bool RefuseErrorValues(std::span<const int> raws);
    // After a file value could not be written: the subscribers show the held value again.
    bool AnnounceIfFailed(bool ok);
    // Re-reads for a mask merge without telling the subscribers.
    bool ReReadQuietly();
    bool NarrowMask() const { return dataMask != Conversion::FullMask(dataLength); }
    int MergeMasked(int fresh, int value) const { return (fresh & ~dataMask) | (value & dataMask); }

    // User -> ECU for the writers: false (after OnError) when the value
    // does not convert or its mask merge could not re-read the ECU value.
    bool ConvertForWrite(double userValue, int index, int* held, int& out);

    // The record's key, when both names are given.
    enum class TRecordKey { None, Partial, Both };
    TRecordKey RecordKey() const;
    // The answer of a file operation when the key alone decides it: true
    // for a variable without a key, false when only one name is given.
    std::optional<bool> KeyOnlyAnswer() const;
    // Writes a record under the key: true without writing when the
    // variable has no key, false when only one name is given.
    bool PutRecord(TCustomIniFile& ini, int typeOrdinal, int field3, int field4, std::span<const int> values);
    // The values of a parsed record (all its fields): false for a record
    // of another shape, else the result of the masked write.
    virtual bool WriteRecordValues(std::span<const int> fields) = 0;

    void SetValid(bool on) { valid = on; }
    bool ReadingRow() const { return readingRow; }

private:
    friend class TSerialDataLink;
    friend struct TConversionKinds;

    int ConvertToEcuImpl(double userValue, int index, int* held, bool* mergeFailed);
    bool WithFileSection(TCustomIniFile& ini, const QString& section,
                         bool (TZorSerialData::*operation)(TCustomIniFile&));
    double ConvertToUserImpl(int raw, int index);
    bool DependsOn(const TZorSerialData* other) const;
    void ForgetVariable(const TZorSerialData* variable);
    void AddSubscriberEntry(MessageTarget* target, TZorSerialData* variable, TSerialDataLink* link);
    void RemoveSubscriberEntry(const void* who);

    struct TSubscriber {
        MessageTarget* Target = nullptr;      // a control
        TZorSerialData* Variable = nullptr;   // a variable using this one as a coefficient
        TSerialDataLink* Link = nullptr;      // the control's link, told when this variable goes
    };

    TSerialDataKind kind;
    TZorConnection* connection = nullptr;
    int dataLength = 1;
    int dataMask = 0xFF;
    int serialCode = 0;
    bool isSigned = false;
    TransformationType transformation = ttNone;
    double precision = 0;
    double valueMin = 0;
    double valueMax = 0;
    double declaredMin = 0;  // the range of the catalogue row
    double declaredMax = 0;
    TZorNumber* extCoeff[4] = {};
    TBaseTransformation* coeffTransformation[4] = {};
    TConversionTable table;
    bool valid = false;
    bool dataAvailable = true;
    bool readingRow = false;
    TComposedDescriptor composed;
    std::vector<TSubscriber> subscribers;
    int walkDepth = 0;
    bool removedDuringWalk = false;
};

// A control's subscription to one variable: subscribes on SetData,
// unsubscribes when rebound or destroyed, and forgets the variable when the
// variable is destroyed first.
class TSerialDataLink {
public:
    explicit TSerialDataLink(MessageTarget* target);
    ~TSerialDataLink();
    TSerialDataLink(const TSerialDataLink&) = delete;
    TSerialDataLink& operator=(const TSerialDataLink&) = delete;

    TZorSerialData* Data() const { return data; }
    void SetData(TZorSerialData* variable);

private:
    friend class TZorSerialData;
    MessageTarget* target;
    TZorSerialData* data = nullptr;
};

inline bool IsSerialData(const TZorSerialData* v)
{
    return v != nullptr;
}
inline bool IsPacketData(const TZorSerialData* v)
{
    return v && v->Kind() == skPacket;
}
