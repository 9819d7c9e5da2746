#include "ecu/Descriptor.h"

#include <gtest/gtest.h>

TEST(Descriptor, ComposedForBothGenerations)
{
    struct Case {
        TDescriptorShape shape;
        int generation;
        VariableDescriptor descriptor;
        int codeHigh;
    };
    const Case cases[] = {
        // a two-byte vector of 12 elements, code 15
        {{15, 2, false, true, 12, false}, 1, 0xC30F, 0},
        {{15, 2, false, true, 12, false}, 2, 0xC30F, 0},
        // a signed one-byte single value
        {{10, 1, true, false, 0, false}, 1, 0x40A, 0},
        // codes from 255 on: code - 255 and bit 28, or the low byte and the high byte apart
        {{300, 1, false, false, 0, false}, 1, 0x1000002D, 0},
        {{300, 2, false, true, 9, false}, 2, 0x1000932C, 1},
        {{255, 1, false, false, 0, false}, 1, 0x10000000, 0},
        // a table of 12 columns
        {{32, 1, false, true, 12, false}, 1, 0xC120, 0},
        // a packet
        {{3, 1, false, false, 0, true}, 1, 0x803, 0},
    };
    for (const Case& c : cases) {
        const TComposedDescriptor out = ComposeDescriptor({}, c.shape, c.generation);
        EXPECT_EQ(out.Descriptor, c.descriptor) << c.shape.SerialCode << " gen " << c.generation;
        EXPECT_EQ(out.CodeHigh, c.codeHigh);
    }
}

TEST(Descriptor, GenerationOneKeepsUnrelatedBitsAndGenerationTwoClearsThem)
{
    const TComposedDescriptor previous{0x20000000 | 0x200 | 0x55, 3};
    const TDescriptorShape shape{7, 1, false, false, 0, false};
    const TComposedDescriptor g1 = ComposeDescriptor(previous, shape, 1);
    EXPECT_EQ(g1.Descriptor, 0x20000007u);
    EXPECT_EQ(g1.CodeHigh, 3);  // untouched under generation 1
    const TComposedDescriptor g2 = ComposeDescriptor(previous, shape, 2);
    EXPECT_EQ(g2.Descriptor, 0x7u);
    EXPECT_EQ(g2.CodeHigh, 0);
}
