#pragma once
// The protocol operations of one transfer, in their generation-2 form (with
// the code's high byte after the descriptor) when the protocol object speaks
// generation 2. Used by the variables while they hold the connection's lock.
#include "quillon/EcuProtocol.h"

class TProtocolCalls {
public:
    TProtocolCalls(TEcuProtocol& protocol, int codeHigh)
        : p(protocol)
        , high(codeHigh)
        , ext(protocol.GetProtocolVersion() == 2)
    {
    }

    bool ReadValue(VariableDescriptor d, int* values) { return ext ? p.ReadValueExt(d, high, values) : p.ReadValue(d, values); }
    bool ReadAtIndex(VariableDescriptor d, int* values, int index)
    {
        return ext ? p.ReadAtIndexExt(d, high, values, index) : p.ReadAtIndex(d, values, index);
    }
    bool ReadAtRowCol(VariableDescriptor d, int* value, int row, int col)
    {
        return ext ? p.ReadAtRowColExt(d, high, value, row, col) : p.ReadAtRowCol(d, value, row, col);
    }
    bool ReadAtAddress(VariableDescriptor d, int address, int* value) { return p.ReadAtAddress(d, address, value); }
    bool WriteArray(VariableDescriptor d, const int* values)
    {
        return ext ? p.WriteArrayExt(d, high, values) : p.WriteArray(d, values);
    }
    bool WriteValue(VariableDescriptor d, int value) { return ext ? p.WriteValueExt(d, high, value) : p.WriteValue(d, value); }
    bool WriteAtIndex(VariableDescriptor d, int index, int value)
    {
        return ext ? p.WriteAtIndexExt(d, high, index, value) : p.WriteAtIndex(d, index, value);
    }
    bool WriteAtRowCol(VariableDescriptor d, int row, int col, int value)
    {
        return ext ? p.WriteAtRowColExt(d, high, row, col, value) : p.WriteAtRowCol(d, row, col, value);
    }
    bool WriteRow(VariableDescriptor d, const int* values, int row)
    {
        return ext ? p.WriteRowExt(d, high, values, row) : p.WriteRow(d, values, row);
    }
    bool WriteAtAddress(VariableDescriptor d, int address, int value) { return p.WriteAtAddress(d, address, value); }

    // Reads element by element, stopping after the first whose status is not 0.
    template <class Read>
    bool ReadEach(int count, Read read)
    {
        bool ok = true;
        for (int i = 0; i < count; ++i) {
            ok = read(i) && ok;
            if (p.GetLastStatus() != 0)
                return ok;
        }
        return ok;
    }
    // Writes every element; true when all succeeded.
    template <class Write>
    static bool WriteEach(int count, Write write)
    {
        bool ok = true;
        for (int i = 0; i < count; ++i)
            ok = write(i) && ok;
        return ok;
    }

private:
    TEcuProtocol& p;
    int high;
    bool ext;
};
