/*
 * Keeps the raw values and defaults of an array variable in two flat lists and moves the raw ones
 * to and from the ECU. A derived class supplies the protocol calls (ReadAll, WriteAll) and the
 * index its conversions use. Reads land in a scratch buffer and writes go out from a private copy,
 * and the step passed last to TransferRead or TransferWrite brings the result into the held
 * values. User values are converted element by element through the helpers here. Values from a
 * file are merged with a fresh read first when the mask is narrow.
 */
#include "ecu/ZorArrayData.h"

#include <algorithm>

#include "ecu/ProtocolCalls.h"

namespace {
// Room after the last element for a whole count field, whatever the library writes.
constexpr size_t ReadMargin = 256;
}

TZorArrayData::TZorArrayData(TSerialDataKind kind, TZorConnection* connection)
    : TZorSerialData(kind, connection)
{
}

void TZorArrayData::Resize(size_t n)
{
    // The backup belongs to the old element count, so it is dropped before the lists change size.
    FreeValues();
    rawValues.assign(n, 0);
    defaultValues.assign(n, 0.0);
}

void TZorArrayData::TakeDefaults(std::span<const double> listed, double fill)
{
    // A short list is padded and a long one cut: listed values 1, 2 with fill 7 on four elements
    // give 1, 2, 7, 7.
    for (size_t i = 0; i < defaultValues.size(); ++i)
        defaultValues[i] = i < listed.size() ? listed[i] : fill;
}

void TZorArrayData::RestoreBackup()
{
    // A backup of another size is dropped unused, so rawValues keeps the length Resize gave it.
    if (backup && backup->size() == rawValues.size())
        rawValues = *backup;
    backup.reset();
}

double TZorArrayData::ElementToUser(int i)
{
    // The element is named before the conversion runs, because a custom conversion may ask which
    // one it is handling; -1 afterwards means none. i must lie inside rawValues.
    NameConverted(i);
    const double v = ConvertToUserAt(rawValues[size_t(i)], ConversionIndex(i));
    NameConverted(-1);
    return v;
}

bool TZorArrayData::ElementForWrite(double x, int i, int& out)
{
    NameConverted(i);
    const bool ok = ConvertForWrite(x, ConversionIndex(i), &rawValues[size_t(i)], out);
    NameConverted(-1);
    return ok;
}

// Unlike ElementForWrite, a failed conversion comes back in the result itself, so the caller has
// to test it with IsConversionError.
int TZorArrayData::ElementToEcu(double x, int i, int* held)
{
    NameConverted(i);
    const int raw = ConvertToEcuAt(x, ConversionIndex(i), held);
    NameConverted(-1);
    return raw;
}

bool TZorArrayData::ReadFromEcu()
{
    // A transfer that breaks off halfway has touched only this buffer. The copy below leaves the
    // margin behind.
    std::vector<int> scratch(rawValues.size() + ReadMargin, 0);
    return TransferRead([&](TProtocolCalls& calls, VariableDescriptor d) { return ReadAll(calls, d, scratch.data()); },
                        [&] { std::copy_n(scratch.begin(), rawValues.size(), rawValues.begin()); });
}

bool TZorArrayData::ReadUserValues(std::span<double> out, int first, int count)
{
    if (out.size() < size_t(count))
        return false;
    SaveBackup();
    const bool ok = ReadFromEcu();
    if (ok)
        FreeBackup();
    else
        RestoreBackup();
    // The conversion also runs after a failed read: out then receives the restored held values,
    // and only the result tells the difference.
    for (int k = 0; k < count; ++k)
        out[size_t(k)] = ElementToUser(first + k);
    return ok;
}

bool TZorArrayData::ReadUserValueAt(int i, double* out)
{
    const bool ok = ReadFromEcu();
    if (out)
        *out = ElementToUser(i);
    return ok;
}

bool TZorArrayData::WriteToEcu(std::span<const int> raw)
{
    // A longer list is accepted and its surplus ignored; a shorter one is refused before anything
    // is sent.
    if (raw.size() < rawValues.size())
        return false;
    const std::vector<int> values(raw.begin(), raw.begin() + ptrdiff_t(rawValues.size()));
    return TransferWrite(values, true, TOfflineWrite::StoreAndReport,
                         [&](TProtocolCalls& calls, VariableDescriptor d) { return WriteAll(calls, d, values.data()); },
                         [&] { rawValues = values; });
}

bool TZorArrayData::WriteMasked(std::span<const int> raw)
{
    if (ReadOnly || raw.size() < rawValues.size())
        return false;
    if (!NarrowMask())
        return WriteToEcu(raw);
    // Copied before the reread, which replaces rawValues and would change a raw that is a view of
    // them.
    std::vector<int> values(raw.begin(), raw.begin() + ptrdiff_t(rawValues.size()));
    // The bits outside the mask have to come from the ECU's current values, so without a fresh
    // read nothing is written.
    if (!ReReadQuietly())
        return false;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = MergeMasked(rawValues[i], values[i]);
    return WriteToEcu(values);
}

bool TZorArrayData::WriteCurrentToEcu()
{
    return WriteToEcu(rawValues);  // WriteToEcu takes its own copy
}

bool TZorArrayData::ApplyDefaultValue(bool write)
{
    // Converting into a separate list means that a default refused for writing leaves the held
    // values as they were.
    std::vector<int> raw(rawValues.size());
    for (int i = 0; i < int(raw.size()); ++i) {
        int& r = raw[size_t(i)];
        if (write) {
            if (!ElementForWrite(defaultValues[size_t(i)], i, r))
                return false;
        } else {
            r = ElementToEcu(defaultValues[size_t(i)], i, &rawValues[size_t(i)]);
            if (IsConversionError(r))
                r = rawValues[size_t(i)];  // an error value never becomes a held value
        }
    }
    rawValues = raw;
    const bool ok = write ? WriteToEcu(raw) : true;
    if (ok)
        NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(this), 0);
    return ok;
}

bool TZorArrayData::TakeFileValues(std::vector<int> raw)
{
    if (OldReadFileMode) {
        rawValues = std::move(raw);
        NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(this), 0);
        return true;
    }
    return AnnounceIfFailed(WriteMasked(raw));
}

bool TZorArrayData::RecordValuesFit(std::span<const int> fields)
{
    // The values of a record start at fields[5]; a record with nothing after its head is refused.
    constexpr size_t head = 5;
    if (fields.size() <= head)
        return false;
    for (size_t n = 0; n < fields.size() - head; ++n) {
        // Value n need not belong to element n, since tables are recorded column by column. The
        // check has to use the conversion of the element the value will fill.
        const int i = RecordElement(int(n));
        NameConverted(i);
        const bool fits = RawValueFits(fields[head + n], ConversionIndex(i));
        NameConverted(-1);
        if (!fits)
            return false;
    }
    return true;
}
