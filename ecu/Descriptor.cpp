#include "ecu/Descriptor.h"

namespace {
void SetBit(VariableDescriptor& word, uint32_t bit, bool on)
{
    word = on ? (word | bit) : (word & ~bit);
}
}

TComposedDescriptor ComposeDescriptor(TComposedDescriptor previous, const TDescriptorShape& shape,
                                      int protocolVersion)
{
    TComposedDescriptor out = previous;
    const bool high = shape.SerialCode >= 255;
    if (protocolVersion == 2) {
        out.Descriptor = uint32_t(shape.SerialCode) & Descriptor::CodeMask;
        out.CodeHigh = (shape.SerialCode >> 8) & 0xFF;
    } else {
        const int low = high ? shape.SerialCode - 255 : shape.SerialCode;
        out.Descriptor = (out.Descriptor & ~Descriptor::CodeMask) | (uint32_t(low) & Descriptor::CodeMask);
    }
    SetBit(out.Descriptor, Descriptor::HighCode, high);
    SetBit(out.Descriptor, Descriptor::TwoBytes, shape.DataLength > 1);
    SetBit(out.Descriptor, Descriptor::Signed, shape.Signed);
    SetBit(out.Descriptor, Descriptor::Array, shape.Array);
    out.Descriptor = (out.Descriptor & ~Descriptor::CountMask)
        | ((uint32_t(shape.Count) << Descriptor::CountShift) & Descriptor::CountMask);
    SetBit(out.Descriptor, Descriptor::Packet, shape.Packet);
    return out;
}
