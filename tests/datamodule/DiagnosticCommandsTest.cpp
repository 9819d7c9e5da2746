// Bytes of the diagnostic-output command, the OBD protocol index and the OBD
// error comparison.
#include "datamodule/DiagnosticCommands.h"
#include "datamodule/ConsumptionCounters.h"

#include <gtest/gtest.h>

#include <vector>

TEST(DiagnosticCommands, ConnectionCheckBytes)
{
    struct Case {
        bool on;
        int kind;
        int byte;  // -1: refused
    } cases[] = {
        {true, 0, 1}, {true, 2, 3}, {true, 4, 5}, {true, 8, 9},
        {false, 0, 0}, {false, 4, 0}, {false, 8, 0},
        {true, 6, -1}, {false, 6, -1}, {true, 1, -1}, {true, -2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.on << " " << c.kind);
        const auto command = ConnectionCheckCommand(c.on, c.kind);
        if (c.byte < 0) {
            EXPECT_FALSE(command);
            continue;
        }
        ASSERT_TRUE(command);
        EXPECT_EQ(command->Buffer[0], c.byte);
        EXPECT_EQ(command->Length, 1);
        EXPECT_EQ(command->CountIn, 1);
    }
}

TEST(DiagnosticCommands, OutputFunctionBytes)
{
    const TOutputCommand current = InjectorCurrentAcquisitionCommand(2);
    EXPECT_EQ(current.Buffer[0], 129);
    EXPECT_EQ(current.Buffer[1], 2);
    EXPECT_EQ(current.Length, 2);
    EXPECT_EQ(current.CountIn, 2);
    const TOutputCommand active = ActiveInjectorsCommand(0xA5);
    EXPECT_EQ(active.Buffer[0], 128);
    EXPECT_EQ(active.Buffer[1], 0xA5);
    EXPECT_EQ(active.Length, 2);
    EXPECT_EQ(active.CountIn, 2);
    const TOutputCommand order = InjectorOrderCommand();
    EXPECT_EQ(order.Buffer[0], 133);
    EXPECT_EQ(order.Length, 8);
    EXPECT_EQ(order.CountIn, 1);
}

TEST(DiagnosticCommands, ObdProtocolIndexOfTheLowSixBits)
{
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {4, 3}, {8, 4}, {16, 5}, {32, 6}, {63, 7},
                                         {3, 0}, {0xC4, 3}, {0x80, 0}, {0xFF, 7}, {0x7F, 7}, {5, 0}};
    for (const auto& [descriptor, index] : cases)
        EXPECT_EQ(ObdProtocolIndex(descriptor), index) << descriptor;
}

TEST(DiagnosticCommands, ObdErrorsBeyondTheCountCompareAgainstForgottenValues)
{
    TObdErrorSlots stored;
    stored.fill(-1);
    const std::vector<double> codes = {0x0101, 0x0202, 0x0303, 0, 0, 0, 0, 0, 0, 0};
    // Every position changed from -1.
    EXPECT_EQ(CompareObdErrorSlots(stored, codes, 10, 0), 0x3FF);
    EXPECT_EQ(CompareObdErrorSlots(stored, codes, 10, 0), 0);
    // Three errors: positions 3..9 compare against -1 every time.
    EXPECT_EQ(CompareObdErrorSlots(stored, codes, 3, 0), 0x3F8);
    EXPECT_EQ(stored[3], 0);
    // The permanent list reports above bit 9.
    TObdErrorSlots permanent = stored;
    EXPECT_EQ(CompareObdErrorSlots(permanent, codes, 10, 10), 0);
    EXPECT_EQ(CompareObdErrorSlots(permanent, codes, 2, 10), 0x3FC << 10);
    // A changed code inside the count.
    std::vector<double> changed = codes;
    changed[1] = 0x0404;
    EXPECT_EQ(CompareObdErrorSlots(stored, changed, 10, 0), 0x002);
    // Counts outside 0..10 are taken as their nearest bound.
    EXPECT_EQ(CompareObdErrorSlots(stored, changed, 200, 0), 0);
    EXPECT_EQ(CompareObdErrorSlots(stored, changed, -5, 0), 0x3FF);
}

TEST(ConsumptionCounters, PercentAndInjectionTime)
{
    // C1 = 0x0001'0000'0000'0000 + 500, C2 = 1000, D1 = 0x10000 + 4, D2 = 8.
    const std::vector<int> consumi = {1, 0, 0, 500, 0, 0, 0, 1000};
    const std::vector<int> data = {1, 4, 0, 8, 0x000F, 0x4240};
    EXPECT_DOUBLE_EQ(ConsumptionPercent(consumi, data, 0), (double(1ULL << 48) + 500) / 1000 * 100);
    const double k = 10 * 0.390625;
    EXPECT_DOUBLE_EQ(ConsumptionPercent(consumi, data, 10),
                     (double(1ULL << 48) + 500 - k * 65540) / (1000 - k * 8) * 100);
    EXPECT_DOUBLE_EQ(InjectionTimeSeconds(data), 1.0);  // 0x000F4240 = 1000000 us
    // The divisor C2 - k D2 is 0: 0, not a division by zero.
    const std::vector<int> even = {0, 0, 0, 5, 0, 0, 0, 25};
    const std::vector<int> evenData = {0, 1, 0, 8, 0, 0};
    EXPECT_EQ(ConsumptionPercent(even, evenData, 8), 0);
    EXPECT_EQ(ConsumptionPercent({}, evenData, 0), 0);
    EXPECT_EQ(InjectionTimeSeconds(std::vector<int>{1, 2, 3}), 0);
}
