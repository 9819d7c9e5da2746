#include "ecu/SerialData.h"

#include <QMutexLocker>
#include <algorithm>

#include "ecu/HexValueRecord.h"
#include "ecu/ProtocolCalls.h"
#include "ecu/Transformations.h"
#include "ecu/VariableCatalogue.h"
#include "ecu/ZorConnection.h"
#include "ecu/ZorNumber.h"
#include "platform/Messages.h"
#include "storage/CustomIniFile.h"

// The conversion kinds as pairs of ECU -> user and user -> ECU, one row per
// TransformationType. Limits, masks, sign and precision are applied around them.
struct TConversionKinds {
    using ToUserFn = double (*)(TZorSerialData& v, int raw, int index);
    using ToEcuFn = int (*)(TZorSerialData& v, double x, int index, int preset);
    struct TPair {
        ToUserFn ToUser;
        ToEcuFn ToEcu;
    };

    static double NoneToUser(TZorSerialData&, int raw, int) { return raw; }
    static int NoneToEcu(TZorSerialData&, double x, int, int) { return Conversion::Truncate(x); }

    static double FormulaToUser(TZorSerialData& v, int raw, int)
    {
        return Conversion::FormulaToUser(v.GetCoefficients(), raw);
    }
    static int FormulaToEcu(TZorSerialData& v, double x, int, int)
    {
        return Conversion::FormulaToEcu(v.GetCoefficients(), x);
    }

    static double TabledToUser(TZorSerialData& v, int raw, int)
    {
        return Conversion::TableToUser(v.table, raw);
    }
    static int TabledToEcu(TZorSerialData& v, double x, int, int)
    {
        return Conversion::TableToEcu(v.table, x);
    }

    static double NonLinearToUser(TZorSerialData& v, int raw, int)
    {
        if (!v.table.Present())
            return ConversionErrorTable;
        const double y = Conversion::FormulaToUser(v.GetCoefficients(), raw);
        if (y == ConversionErrorFormula)
            return y;
        return Conversion::Interpolate(v.table.Ecu, v.table.User, y);
    }
    static int NonLinearToEcu(TZorSerialData& v, double x, int, int)
    {
        if (!v.table.Present())
            return ConversionErrorTable;
        const double y = Conversion::Interpolate(v.table.User, v.table.Ecu, x);
        if (y == ConversionErrorTable || y == ConversionErrorFormula)
            return int(y);
        return Conversion::FormulaToEcu(v.GetCoefficients(), y);
    }

    static double CustomToUser(TZorSerialData& v, int raw, int index)
    {
        return index < 0 ? v.DoConvertToUser(raw) : v.DoConvertToUserIndex(raw, index);
    }
    static int CustomToEcu(TZorSerialData& v, double x, int index, int preset)
    {
        return index < 0 ? v.DoConvertToEcu(x) : v.DoConvertToEcuIndex(x, index, preset);
    }

    static constexpr TPair Table[] = {
        {NoneToUser, NoneToEcu},
        {FormulaToUser, FormulaToEcu},
        {TabledToUser, TabledToEcu},
        {NonLinearToUser, NonLinearToEcu},
        {CustomToUser, CustomToEcu},
    };
    static const TPair* Of(TransformationType t)
    {
        return unsigned(t) < std::size(Table) ? &Table[t] : nullptr;
    }
};

TZorSerialData::TZorSerialData(TSerialDataKind kind, TZorConnection* connection)
    : kind(kind)
    , connection(connection)
{
}

TZorSerialData::~TZorSerialData()
{
    for (int i = 0; i < 4; ++i)
        if (extCoeff[i] && std::find(extCoeff, extCoeff + i, extCoeff[i]) == extCoeff + i)
            extCoeff[i]->RemoveSubscriberEntry(this);
    for (const TSubscriber& s : subscribers) {
        if (s.Link)
            s.Link->data = nullptr;
        if (s.Variable)
            s.Variable->ForgetVariable(this);
    }
}

void TZorSerialData::ApplyRow(const TCatalogueVariable& row, TZorConnection* linkedConnection)
{
    readingRow = true;
    Name = QString::fromLatin1(row.Name);
    connection = row.HasConnection ? linkedConnection : nullptr;
    SetDataLength(row.DataLength);
    SetDataMask(row.DataMask);
    SetSerialCode(row.SerialCode);
    isSigned = row.Signed;
    transformation = TransformationType(row.Transformation);
    CoeffA = row.CoeffA;
    CoeffB = row.CoeffB;
    CoeffC = row.CoeffC;
    CoeffD = row.CoeffD;
    table = {};
    for (const TConversionPair& p : row.ConversionTable) {
        table.Ecu.push_back(p.Ecu);
        table.User.push_back(p.User);
    }
    SetPrecision(row.Precision);
    SetValueMin(row.ValueMin);
    SetValueMax(row.ValueMax);
    DisableLimits = row.DisableLimits;
    MeasureUnit = QString::fromUtf8(row.MeasureUnit);
    FileSection = QString::fromLatin1(row.FileSection);
    FileKeyName = QString::fromLatin1(row.FileKeyName);
    StoreUserValue = row.StoreUserValue;
    ReadOnly = row.ReadOnly;
    OldReadFileMode = row.OldReadFileMode;
    Tag = row.Tag;
    readingRow = false;
}

// ---- Property writers

void TZorSerialData::SetDataLength(int length)
{
    if ((length != 1 && length != 2) || length == dataLength)
        return;
    FreeValues();
    dataLength = length;
    AllocateValues();
    dataMask = Conversion::FullMask(length);
    valid = false;
}

void TZorSerialData::SetDataMask(int mask)
{
    mask &= Conversion::FullMask(dataLength);
    if (mask == dataMask || !Conversion::IsContiguousMask(mask))
        return;
    FreeValues();
    AllocateValues();
    dataMask = mask;
    valid = false;
}

void TZorSerialData::SetSerialCode(int code)
{
    if (code > 0)
        serialCode = code;
}

void TZorSerialData::SetPrecision(double step)
{
    if (step >= 0)
        precision = step;
}

void TZorSerialData::SetValueMin(double v)
{
    if (readingRow || v <= valueMax)
        valueMin = v;
}

void TZorSerialData::SetValueMax(double v)
{
    if (readingRow || v >= valueMin)
        valueMax = v;
}

TZorNumber* TZorSerialData::ExtCoeff(int letter) const
{
    return letter >= 1 && letter <= 4 ? extCoeff[letter - 1] : nullptr;
}

bool TZorSerialData::SetExtCoeff(int letter, TZorSerialData* variable)
{
    if (letter < 1 || letter > 4)
        return false;
    if (variable && (variable->Kind() != skNumber || variable == this || variable->DependsOn(this)))
        return false;
    TZorNumber*& slot = extCoeff[letter - 1];
    TZorNumber* old = slot;
    slot = static_cast<TZorNumber*>(variable);
    if (old && old != slot && std::find(std::begin(extCoeff), std::end(extCoeff), old) == std::end(extCoeff))
        old->RemoveSubscriberEntry(this);
    if (slot)
        slot->AddSubscriberEntry(nullptr, this, nullptr);
    return true;
}

bool TZorSerialData::DependsOn(const TZorSerialData* other) const
{
    for (const TZorNumber* c : extCoeff)
        if (c && (c == other || c->DependsOn(other)))
            return true;
    return false;
}

void TZorSerialData::ForgetVariable(const TZorSerialData* variable)
{
    for (TZorNumber*& c : extCoeff)
        if (c == variable)
            c = nullptr;
}

TBaseTransformation* TZorSerialData::Transformation(int letter) const
{
    return letter >= 1 && letter <= 4 ? coeffTransformation[letter - 1] : nullptr;
}

void TZorSerialData::SetTransformation(int letter, TBaseTransformation* t)
{
    if (letter < 1 || letter > 4)
        return;
    coeffTransformation[letter - 1] = t;
    if (t)
        Refresh();
}

void TZorSerialData::SetConversionTable(const double* ecuValues, const double* userValues, int count)
{
    table = {};
    if (count < 1 || !ecuValues || !userValues)
        return;
    table.Ecu.assign(ecuValues, ecuValues + count);
    table.User.assign(userValues, userValues + count);
}

void TZorSerialData::ClearConversionTable()
{
    table = {};
}

// ---- Subscribers

void TZorSerialData::AddSubscriber(MessageTarget* target)
{
    if (target)
        AddSubscriberEntry(target, nullptr, nullptr);
}

void TZorSerialData::RemoveSubscriber(MessageTarget* target)
{
    if (target)
        RemoveSubscriberEntry(target);
}

bool TZorSerialData::IsSubscribed(const MessageTarget* target) const
{
    return std::any_of(subscribers.begin(), subscribers.end(),
                       [target](const TSubscriber& s) { return target && s.Target == target; });
}

void TZorSerialData::AddSubscriberEntry(MessageTarget* target, TZorSerialData* variable, TSerialDataLink* link)
{
    for (TSubscriber& s : subscribers)
        if ((target && s.Target == target) || (variable && s.Variable == variable)) {
            if (link)
                s.Link = link;
            return;
        }
    subscribers.push_back({target, variable, link});
}

void TZorSerialData::RemoveSubscriberEntry(const void* who)
{
    auto it = std::find_if(subscribers.begin(), subscribers.end(), [who](const TSubscriber& s) {
        return (s.Target && s.Target == who) || (s.Variable && s.Variable == who);
    });
    if (it == subscribers.end())
        return;
    if (walkDepth > 0) {
        // A walk is under way: blank the entry, the walk skips it and the
        // list is compacted when the outermost walk ends.
        *it = {};
        removedDuringWalk = true;
    } else {
        subscribers.erase(it);
    }
}

void TZorSerialData::NotifySubscribers(unsigned message, WPARAM wParam, LPARAM lParam)
{
    if (!NotifyEnabled)
        return;
    ++walkDepth;
    // Entries added meanwhile are appended; removed ones are blanked, never erased.
    for (size_t i = 0; i < subscribers.size(); ++i) {
        const TSubscriber s = subscribers[i];
        if (s.Target)
            SendMessage(s.Target, message, wParam, lParam);
        else if (s.Variable)
            s.Variable->NotifySubscribers(message, wParam, lParam);
    }
    if (--walkDepth == 0 && removedDuringWalk) {
        std::erase_if(subscribers, [](const TSubscriber& s) { return !s.Target && !s.Variable; });
        removedDuringWalk = false;
    }
}

// ---- Events

void TZorSerialData::DoError(bool writing)
{
    if (!OnError)
        return;
    int code = -1;
    if (LinkState() == TLink::Ready) {
        QMutexLocker guard(&connection->Lock());
        code = Protocol()->GetLastStatus();
    }
    OnError(this, code, writing);
}

void TZorSerialData::DoGetData()
{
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
    bool abort = false;
    if (BeforeSetData)
        BeforeSetData(this, newValue, prevValue, row, col, abort);
    return !abort;
}

void TZorSerialData::NotifyError(TransferStatus status)
{
    NotifySubscribers(WM_SERIALDATA_ERROR, WPARAM(this), LPARAM(status));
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
    valid = transferred;
    if (valid)
        DoGetData();
    else
        DoError(false);
    dataAvailable = true;
    if (status != 0)
        NotifyError(status);
    if (status & StatusVariableAbsent) {
        valid = true;
        dataAvailable = false;
    }
    return valid;
}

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
    valid = false;
    return ReadFromEcu();
}

bool TZorSerialData::ReReadQuietly()
{
    const bool was = NotifyEnabled;
    NotifyEnabled = false;
    const bool ok = Refresh();
    NotifyEnabled = was;
    return ok;
}

// ---- Descriptor and coefficients

void TZorSerialData::BuildDescriptor()
{
    if (kind == skPacket) {
        // A packet is read by its number alone, as the live poll reads it.
        composed = {Descriptor::Packet | (uint32_t(serialCode) & Descriptor::CodeMask), 0};
        return;
    }
    TEcuProtocol* p = Protocol();
    const int version = p ? p->GetProtocolVersion() : 0;
    TDescriptorShape shape;
    shape.SerialCode = serialCode;
    shape.DataLength = dataLength;
    shape.Signed = isSigned;
    shape.Array = kind == skVector || kind == skMatrix;
    shape.Count = DescriptorCount();
    composed = ComposeDescriptor(composed, shape, version);
}

TCoefficients TZorSerialData::GetCoefficients()
{
    TCoefficients k{CoeffA, CoeffB, CoeffC, CoeffD};
    double* letters[4] = {&k.A, &k.B, &k.C, &k.D};
    for (int i = 0; i < 4; ++i) {
        if (!extCoeff[i])
            continue;
        double v = extCoeff[i]->GetValue();
        if (coeffTransformation[i]) {
            double out = 0;
            if (coeffTransformation[i]->Transform(v, out) == 0)
                v = out;
        }
        *letters[i] = v;
    }
    return k;
}

// ---- Conversions

double TZorSerialData::ConvertToUserImpl(int raw, int index)
{
    raw &= dataMask;
    if (isSigned)
        raw = Conversion::SignExtend(raw, dataLength);
    const TConversionKinds::TPair* pair = TConversionKinds::Of(transformation);
    if (!pair)
        return 0;
    const double v = pair->ToUser(*this, raw, index);
    if (v == ConversionErrorTable || v == ConversionErrorFormula)
        return v;
    return Conversion::RoundToPrecision(v, precision);
}

double TZorSerialData::ConvertToUser(int raw)
{
    return ConvertToUserImpl(raw, -1);
}

double TZorSerialData::ConvertToUserAt(int raw, int index)
{
    return ConvertToUserImpl(raw, index);
}

int TZorSerialData::ConvertToEcuImpl(double x, int index, int* held, bool* mergeFailed)
{
    if (!DisableLimits)
        x = Conversion::ApplyLimits(x, valueMin, valueMax);
    const TConversionKinds::TPair* pair = TConversionKinds::Of(transformation);
    if (!pair)
        return 0;
    int e = pair->ToEcu(*this, x, index, held ? *held : 0);
    if (IsConversionError(e))
        return e;
    // Mask merge: the bits outside the mask come from a fresh read.
    if (held && NarrowMask()) {
        if (ReReadQuietly()) {
            e = MergeMasked(*held, e);
        } else {
            e &= dataMask;
            if (mergeFailed)
                *mergeFailed = true;
        }
    }
    return e;
}

int TZorSerialData::ConvertToEcu(double userValue, int* held)
{
    return ConvertToEcuImpl(userValue, -1, held, nullptr);
}

int TZorSerialData::ConvertToEcuAt(double userValue, int index, int* held)
{
    return ConvertToEcuImpl(userValue, index, held, nullptr);
}

bool TZorSerialData::ConvertForWrite(double userValue, int index, int* held, int& out)
{
    bool mergeFailed = false;
    out = ConvertToEcuImpl(userValue, index, held, &mergeFailed);
    if (RefuseErrorValues({&out, 1}))
        return false;
    if (mergeFailed) {
        // Writing the masked bits alone would clear the neighbouring fields.
        DoError(true);
        return false;
    }
    return true;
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
    if (RecordKey() != TRecordKey::Both || !ini.ValueExists(FileSection, FileKeyName))
        return false;
    return HexRecordField(field, ini.ReadString(FileSection, FileKeyName, QString()), out);
}

bool TZorSerialData::SaveToIniSection(TCustomIniFile& ini, const QString& section)
{
    const QString kept = FileSection;
    FileSection = section;
    const bool ok = SaveToIni(ini);
    FileSection = kept;
    return ok;
}

bool TZorSerialData::LoadFromIniSection(TCustomIniFile& ini, const QString& section)
{
    const QString kept = FileSection;
    FileSection = section;
    const bool ok = LoadFromIni(ini);
    FileSection = kept;
    return ok;
}

// ---- Link of a control

TSerialDataLink::TSerialDataLink(MessageTarget* target)
    : target(target)
{
}

TSerialDataLink::~TSerialDataLink()
{
    SetData(nullptr);
}

void TSerialDataLink::SetData(TZorSerialData* variable)
{
    if (variable == data)
        return;
    if (data)
        data->RemoveSubscriberEntry(target);
    data = variable;
    if (data)
        data->AddSubscriberEntry(target, nullptr, this);
}

// ---- Transfer skeletons

bool TZorSerialData::TransferRead(const TTransfer& read, const std::function<void()>& commit)
{
    if (valid)
        return true;
    switch (LinkState()) {
    case TLink::NoConnection:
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
    DoBeforeGetData();
    TEcuProtocol* p = Protocol();
    bool ok = true;
    TransferStatus status = 0;
    if (p->IsConnected()) {
        QMutexLocker guard(&connection->Lock());
        TProtocolCalls calls(*p, composed.CodeHigh);
        ok = read(calls, composed.Descriptor);
        status = p->GetLastStatus();
        guard.unlock();
        if (ok)
            commit();
    }
    return FinishRead(ok, status);
}

bool TZorSerialData::TransferWrite(std::span<const int> raws, bool askBefore, TOfflineWrite offline,
                                   const TTransfer& write, const std::function<void()>& store)
{
    if (RefuseErrorValues(raws))
        return false;
    const TLink link = LinkState();
    if (link != TLink::Ready) {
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
    std::vector<int> fields{RecordTypeBase + 3 * int(kind) + typeOrdinal, int(composed.Descriptor), dataMask,
                            field3, field4};
    fields.insert(fields.end(), values.begin(), values.end());
    ini.WriteString(FileSection, FileKeyName, FormatHexRecord(fields));
    return true;
}

bool TZorSerialData::TakeRecord(TCustomIniFile& ini, std::vector<int>& fields, bool& noKey)
{
    noKey = RecordKey() == TRecordKey::None;
    if (const auto answer = KeyOnlyAnswer())
        return *answer;
    if (!ini.ValueExists(FileSection, FileKeyName))
        return false;
    const QString text = ini.ReadString(FileSection, FileKeyName, QString());
    // The key is consumed even when its record is refused: the caller
    // treats the keys left over as values that no variable took.
    ini.DeleteKey(FileSection, FileKeyName);
    auto parsed = ParseHexRecord(text);
    if (!parsed || parsed->size() < 5)
        return false;
    fields = std::move(*parsed);
    return true;
}
