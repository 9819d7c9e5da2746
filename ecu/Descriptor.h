#pragma once
// Composing the word that names a variable to the protocol object.
#include "quillon/EcuProtocol.h"

struct TDescriptorShape {
    int SerialCode = 0;
    int DataLength = 1;
    bool Signed = false;
    bool Array = false;   // vectors and tables
    int Count = 0;        // element count field (bits 12-19); 0 for single values
    bool Packet = false;
};

struct TComposedDescriptor {
    VariableDescriptor Descriptor = 0;
    int CodeHigh = 0;  // high byte of the code under protocol generation 2
};

// Generation 2 starts from a clean word and passes the code's high byte
// apart; any other generation keeps the previous word's unrelated bits and
// puts code - 255 in the low byte for codes from 255 on.
TComposedDescriptor ComposeDescriptor(TComposedDescriptor previous, const TDescriptorShape& shape,
                                      int protocolVersion);
