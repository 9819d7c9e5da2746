#include "ecu/SerialData.h"

#include <algorithm>

#include "ecu/VariableCatalogue.h"
#include "ecu/ZorNumber.h"
#include "platform/Messages.h"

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
    declaredMin = row.ValueMin;
    declaredMax = row.ValueMax;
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
