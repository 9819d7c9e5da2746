// Conversions of the variables: the table of conversion kinds, the
// coefficients and the descriptor.
#include "ecu/SerialData.h"

#include "ecu/Transformations.h"
#include "ecu/ZorConnection.h"
#include "ecu/ZorNumber.h"

#include <algorithm>

// The conversion kinds as pairs of ECU -> user and user -> ECU, one row per
// TransformationType. Limits, masks, sign and precision are applied around them.
struct TConversionKinds {
    using ToUserFn = double (*)(TZorSerialData& v, int raw, int index);
    using ToEcuFn = int (*)(TZorSerialData& v, double x, int index, int preset);
    // Each converter gets index -1 for a single value and the element number otherwise. A raw
    // value reaches ToUser already masked and sign-extended, so these functions do not look at the
    // mask or the sign. Only the custom pair uses index and preset.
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
        // The formula comes first and its result is looked up in the table. A formula error is
        // returned before the lookup, because Interpolate would take it for an ordinary reading.
        const double y = Conversion::FormulaToUser(v.GetCoefficients(), raw);
        if (y == ConversionErrorFormula)
            return y;
        return Conversion::Interpolate(v.table.Ecu, v.table.User, y);
    }
    // Runs the chain of NonLinearToUser backwards: the table with its columns swapped gives the
    // intermediate value, then the inverse formula gives the ECU integer. Changing the order on
    // one side only would stop a value from converting back to itself.
    static int NonLinearToEcu(TZorSerialData& v, double x, int, int)
    {
        if (!v.table.Present())
            return ConversionErrorTable;
        const double y = Conversion::Interpolate(v.table.User, v.table.Ecu, x);
        // An error from the table must leave here, or the inverse formula would turn it into a
        // number that IsConversionError no longer recognises.
        if (y == ConversionErrorTable || y == ConversionErrorFormula)
            return int(y);
        return Conversion::FormulaToEcu(v.GetCoefficients(), y);
    }

    static double CustomToUser(TZorSerialData& v, int raw, int index)
    {
        // The sign of index picks the handler: ConvertToUser passes -1 and reaches
        // OnConvertToUser, ConvertToUserAt passes the element number and reaches
        // OnConvertToUserIndex.
        return index < 0 ? v.DoConvertToUser(raw) : v.DoConvertToUserIndex(raw, index);
    }
    static int CustomToEcu(TZorSerialData& v, double x, int index, int preset)
    {
        return index < 0 ? v.DoConvertToEcu(x) : v.DoConvertToEcuIndex(x, index, preset);
    }

    // Of uses the TransformationType value as the row number, so the rows must stay in the order
    // of that enumeration, and a new kind needs its row at the matching place.
    static constexpr TPair Table[] = {
        {NoneToUser, NoneToEcu},
        {FormulaToUser, FormulaToEcu},
        {TabledToUser, TabledToEcu},
        {NonLinearToUser, NonLinearToEcu},
        {CustomToUser, CustomToEcu},
    };
    static const TPair* Of(TransformationType t)
    {
        // The cast turns a negative value into a very large one, so a single comparison rejects
        // both ends. Callers answer a null row with 0.
        return unsigned(t) < std::size(Table) ? &Table[t] : nullptr;
    }
};

// ---- Descriptor and coefficients

void TZorSerialData::BuildDescriptor()
{
    if (kind == skPacket) {
        // A packet is read by its number alone, as the live poll reads it.
        composed = {Descriptor::Packet | (uint32_t(serialCode) & Descriptor::CodeMask), 0};
        return;
    }
    // Without a protocol object the descriptor is composed for version 0. The previous result goes
    // in as well, so the new one may depend on it.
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

// An external coefficient replaces the fixed one only in the returned copy; CoeffA to CoeffD keep
// their values. With CoeffA 2 and an external number whose value is 5, the result has A = 5, and
// clearing the external one brings back 2.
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
            // Only a result of 0 from Transform is taken as success; otherwise the untransformed
            // value of the external number is used.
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
    // The mask is applied before the sign. A signed byte 0xFF under the full mask gives -1, but
    // under mask 0x0F it gives 15, because the sign bit is already cut away. The field is not
    // shifted: under mask 0xF0 the byte 0x3A converts as 0x30.
    raw &= dataMask;
    if (isSigned)
        raw = Conversion::SignExtend(raw, dataLength);
    const TConversionKinds::TPair* pair = TConversionKinds::Of(transformation);
    if (!pair)
        return 0;
    const double v = pair->ToUser(*this, raw, index);
    // Error values skip the rounding, since callers recognise them by exact comparison.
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

// held serves twice: its value is the preset for an indexed custom conversion, and after the
// re-read it supplies the bits outside the mask. It must therefore point at the storage that the
// variable's own read fills. With null there is no merge and no re-read.
int TZorSerialData::ConvertToEcuImpl(double x, int index, int* held, bool* mergeFailed)
{
    if (!DisableLimits)
        x = Conversion::ApplyLimits(x, valueMin, valueMax);
    const TConversionKinds::TPair* pair = TConversionKinds::Of(transformation);
    if (!pair)
        return 0;
    int e = pair->ToEcu(*this, x, index, held ? *held : 0);
    // Leaving before the merge keeps the error value whole; masking it could turn it into a
    // plausible ECU integer.
    if (IsConversionError(e))
        return e;
    // Mask merge: the bits outside the mask come from a fresh read.
    if (held && NarrowMask()) {
        if (ReReadQuietly()) {
            // With mask 0xF0, a fresh 0x3A and a converted 0x50 this gives 0x5A: the low half
            // comes from the ECU, the high half from the user.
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
    // The two failures report differently: a conversion error passes its own value to OnError,
    // while a failed re-read reports the protocol's last status through DoError.
    if (RefuseErrorValues({&out, 1}))
        return false;
    if (mergeFailed) {
        // Writing the masked bits alone would clear the neighbouring fields.
        DoError(true);
        return false;
    }
    return true;
}

// ---- Values from files

bool TZorSerialData::CellFits(int raw) const
{
    // One byte accepts 0 to 255 unsigned and -128 to 255 signed; two bytes signed accept -32768 to
    // 65535. The upper end stays at the full mask for signed values because a file may hold the
    // bit pattern instead of the negative number.
    const int full = Conversion::FullMask(dataLength);
    return raw <= full && raw >= (isSigned ? -(full / 2) - 1 : 0);
}

bool TZorSerialData::RawValueFits(int raw, int index)
{
    if (!CellFits(raw))
        return false;
    // Two zero limits mean that no range was given, so the cell alone decides.
    if (DisableLimits || (valueMin == 0 && valueMax == 0))
        return true;
    const double user = ConvertToUserImpl(raw, index);
    if (user == ConversionErrorTable || user == ConversionErrorFormula)
        return transformation == ttTabled;
    // The wider of the declared and the current range counts. Declared 0 to 100 and narrowed to 20
    // to 80, a value of 90 still fits; widened to 0 to 150, a value of 140 fits too.
    const bool declared = declaredMin != 0 || declaredMax != 0;
    const double least = declared ? std::min(valueMin, declaredMin) : valueMin;
    const double most = declared ? std::max(valueMax, declaredMax) : valueMax;
    if (user >= least && user <= most)
        return true;
    // A range reaching past the end of a sensor's table on one side: every
    // reading past that end is beyond what the sensor tells apart.
    if (transformation == ttNonLinearTabled && table.Present()) {
        // The table need not be sorted by user value, so both ends are searched. If it ends at 120
        // and the range at 130, a reading above 130 is accepted; if the range ended at 110, this
        // test would not help it.
        const auto [first, last] = std::minmax_element(table.User.begin(), table.User.end());
        if ((user < least && least < *first) || (user > most && most > *last))
            return true;
    }
    // A limit typed in may give a count that converts back a rounding beyond it.
    const int low = ConvertToEcuImpl(valueMin, index, nullptr, nullptr);
    const int high = ConvertToEcuImpl(valueMax, index, nullptr, nullptr);
    if (IsConversionError(low) || IsConversionError(high))
        return false;
    const int value = isSigned ? Conversion::SignExtend(raw & dataMask, dataLength) : raw & dataMask;
    // A falling conversion gives the lower limit the higher integer, so the pair is ordered first.
    // With low 200 and high 50, the value 120 fits.
    return value >= std::min(low, high) && value <= std::max(low, high);
}

bool TZorSerialData::UserValueFits(double userValue)
{
    // The limits are applied before the conversion, so a value outside the range is judged by what
    // the limits make of it and not refused for being outside.
    const int raw = ConvertToEcuImpl(userValue, -1, nullptr, nullptr);
    return !IsConversionError(raw) && CellFits(raw);
}

bool TZorSerialData::RecordValuesFit(std::span<const int> fields)
{
    // PutRecord writes five leading fields, so the values start at index 5. A record that ends
    // there has no values and does not fit.
    constexpr size_t head = 5;
    return fields.size() > head
        && std::all_of(fields.begin() + head, fields.end(), [this](int raw) { return RawValueFits(raw, -1); });
}
