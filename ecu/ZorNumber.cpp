/*
 * Holds one raw ECU value and transfers it as a plain value, a vector element or a matrix element.
 * Type() derives the form from the two indexes, where a negative one means unset, and ReadElement
 * and WriteElement choose the protocol call by it unless ByAddress is set. A user value is
 * converted with the held value at hand and then goes to WriteToEcu. Raw values from a record and
 * the held value itself pass through WriteMerged, which rereads and merges when the mask is
 * narrow.
 */
#include "ecu/ZorNumber.h"

#include "ecu/ProtocolCalls.h"
#include "ecu/VariableCatalogue.h"
#include "storage/CustomIniFile.h"

TZorNumber::TZorNumber(TZorConnection* connection)
    : TZorSerialData(skNumber, connection)
{
}

TZorNumber::TZorNumber(const TCatalogueNumber& row, TZorConnection* connection)
    : TZorSerialData(skNumber, connection)
{
    ApplyRow(row.Base, connection);
    // The row has to be set first, because SetColIndex ignores a column while rowIndex is
    // negative.
    SetRowIndex(row.RowIndex);
    SetColIndex(row.ColIndex);
    DefaultValue = row.DefaultValue;
    Loaded();
}

void TZorNumber::AllocateValues()
{
    rawValue = 0;
    DefaultValue = 0;
}

TNumberType TZorNumber::Type() const
{
    if (rowIndex < 0)
        return ntSingle;
    // Row 3 with column -1 is element 3 of a vector; row 3 with column 2 is a matrix element.
    return colIndex < 0 ? ntVectorElement : ntMatrixElement;
}

void TZorNumber::SetType(TNumberType type)
{
    // An index already set is kept and a missing one starts at 0: vector element 4 turned into a
    // matrix element becomes row 4, column 0.
    switch (type) {
    case ntSingle:
        rowIndex = colIndex = -1;
        break;
    case ntVectorElement:
        colIndex = -1;
        rowIndex = std::max(rowIndex, 0);
        break;
    case ntMatrixElement:
        rowIndex = std::max(rowIndex, 0);
        colIndex = std::max(colIndex, 0);
        break;
    }
}

void TZorNumber::SetRowIndex(int index)
{
    // Clearing the row clears the column too, so a column is not left behind without its row.
    if (index < 0)
        rowIndex = colIndex = -1;
    else
        rowIndex = index;
}

void TZorNumber::SetColIndex(int index)
{
    if (index < 0)
        colIndex = -1;
    else if (rowIndex >= 0)
        colIndex = index;
}

// ---- Reads

bool TZorNumber::ReadElement(TProtocolCalls& calls, VariableDescriptor d, int* out)
{
    // The address takes precedence; the indexes are not used then.
    if (ByAddress)
        return calls.ReadAtAddress(d, Address, out);
    switch (Type()) {
    case ntSingle:
        return calls.ReadValue(d, out);
    case ntVectorElement:
        return calls.ReadAtIndex(d, out, rowIndex);
    case ntMatrixElement:
        return calls.ReadAtRowCol(d, out, rowIndex, colIndex);
    }
    return false;
}

bool TZorNumber::ReadFromEcu()
{
    // The protocol call writes here, so a failed transfer does not disturb rawValue.
    int scratch[2] = {rawValue, 0};
    return TransferRead([&](TProtocolCalls& calls, VariableDescriptor d) { return ReadElement(calls, d, scratch); },
                        [&] { rawValue = scratch[0]; });
}

bool TZorNumber::ReadUserValue(double& out)
{
    SaveBackup();
    const bool ok = ReadFromEcu();
    if (!ok)
        RestoreBackup();
    // Also runs after a failed read, so out then holds the converted held value and only the
    // result shows the failure.
    out = ConvertToUser(rawValue);
    return ok;
}

double TZorNumber::GetValue()
{
    // The result of the read is dropped here; callers that must notice a failure use
    // ReadUserValue.
    double v = 0;
    ReadUserValue(v);
    return v;
}

int TZorNumber::GetIntValue()
{
    return Conversion::RoundHalfAway(GetValue());
}

// ---- Writes

bool TZorNumber::WriteElement(TProtocolCalls& calls, VariableDescriptor d, int raw)
{
    if (ByAddress)
        return calls.WriteAtAddress(d, Address, raw);
    switch (Type()) {
    case ntSingle:
        return calls.WriteValue(d, raw);
    case ntVectorElement:
        return calls.WriteAtIndex(d, rowIndex, raw);
    case ntMatrixElement:
        return calls.WriteAtRowCol(d, rowIndex, colIndex, raw);
    }
    return false;
}

bool TZorNumber::WriteToEcu(int raw)
{
    return TransferWrite({&raw, 1}, false, TOfflineWrite::StoreAndReport,
                         [&](TProtocolCalls& calls, VariableDescriptor d) { return WriteElement(calls, d, raw); },
                         [&] { rawValue = raw; });
}

bool TZorNumber::SetUserValue(double x)
{
    if (ReadOnly) {
        // Nothing has changed, but the notice lets subscribers show the held value again.
        NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(this), 0);
        return false;
    }
    // Reading first gives DoBeforeSetData the current value and refreshes rawValue, which
    // ConvertForWrite uses below.
    const double previous = GetValue();
    if (!DoBeforeSetData(x, previous, -1, -1))
        return false;
    int raw = 0;
    if (!ConvertForWrite(x, -1, &rawValue, raw))
        return false;
    return WriteToEcu(raw);
}

bool TZorNumber::WriteMerged(int raw)
{
    // A raw write has no user value to offer, so DoBeforeSetData gets 0 as both new and previous
    // value; it can still refuse.
    double none = 0.0;
    if (!DoBeforeSetData(none, 0.0, -1, -1))
        return false;
    if (NarrowMask()) {
        // The reread replaces rawValue. The new value survives because raw was passed by value,
        // even when it came from rawValue itself.
        if (!ReReadQuietly())
            return false;
        raw = MergeMasked(rawValue, raw);
    }
    return WriteToEcu(raw);
}

bool TZorNumber::WriteMasked(int raw)
{
    return !ReadOnly && WriteMerged(raw);
}

bool TZorNumber::WriteCurrentToEcu()
{
    return WriteMerged(rawValue);
}

void TZorNumber::SetEcuValueLocal(const int* raw)
{
    // Null changes nothing, the valid mark included. Otherwise the value is held and marked valid
    // without a transfer.
    if (!raw)
        return;
    rawValue = *raw;
    SetValid(true);
}

void TZorNumber::SetFromBuffer(std::span<const uint8_t> buffer)
{
    DecodeFromBuffer(buffer, 0, rawValue);
}

bool TZorNumber::ApplyDefaultValue(bool write)
{
    int raw = 0;
    // The default is converted before anything changes, so one that fails leaves rawValue as it
    // was.
    if (write) {
        if (!ConvertForWrite(DefaultValue, -1, &rawValue, raw))
            return false;
    } else {
        raw = ConvertToEcu(DefaultValue, &rawValue);
        if (IsConversionError(raw))
            return false;  // an error value never becomes the held value
    }
    rawValue = raw;
    const bool ok = write ? WriteToEcu(raw) : true;
    // A default that is only held locally is announced at once, a written one only when the write
    // succeeded.
    if (ok)
        NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(this), 0);
    return ok;
}

// ---- Records

bool TZorNumber::SaveRecord(TCustomIniFile& ini)
{
    const int value = rawValue;
    return PutRecord(ini, Type(), colIndex > 1 ? colIndex : 1, rowIndex > 1 ? rowIndex : 1, {&value, 1});
}

bool TZorNumber::WriteRecordValues(std::span<const int> fields)
{
    // A value beyond the cell would reach the unit cut down.
    if (fields.size() != 6 || !CellFits(fields[5]))
        return false;
    // Five head fields and one value make up the record, so fields[5] is the value. WriteMasked
    // refuses it while ReadOnly.
    return AnnounceIfFailed(WriteMasked(fields[5]));
}
