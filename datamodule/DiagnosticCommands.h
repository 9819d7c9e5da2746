#pragma once
// The bytes of the diagnostic-output command and the OBD error bookkeeping,
// apart from the data module that sends and reports them.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

// The protocol object's command of the diagnostic outputs; the first data
// byte selects the function.
constexpr int DiagnosticOutputsCommand = 35;
constexpr uint8_t OutputActiveInjectors = 128;
constexpr uint8_t OutputInjectorCurrentAcquisition = 129;
constexpr uint8_t OutputInjectorOrder = 133;
constexpr int InjectorOrderBytes = 8;

// One call of the command: the buffer, the length passed and the count of
// data bytes sent.
struct TOutputCommand {
    std::array<uint8_t, InjectorOrderBytes> Buffer{};
    int Length = 0;
    int CountIn = 0;
};

// The connection check of the petrol and gas lines: kind 0, 2, 4 or 8,
// sent as kind OR 1 when on and 0 when off; none for another kind.
std::optional<TOutputCommand> ConnectionCheckCommand(bool on, int kind);
TOutputCommand InjectorCurrentAcquisitionCommand(uint8_t value);
// One bit per injector, 255 all.
TOutputCommand ActiveInjectorsCommand(uint8_t mask);
// The answer (the firing order) replaces the request in the buffer.
TOutputCommand InjectorOrderCommand();

// Position in the pages' OBD protocol list of the low six bits of OBDDescriptor.
int ObdProtocolIndex(int descriptor);

// Positions of the OBD error lists.
constexpr int ObdErrorSlots = 10;
using TObdErrorSlots = std::array<double, ObdErrorSlots>;

// Positions count..9 of the stored list are forgotten (-1), then each fresh
// value is compared with the stored one: bit (i + bitOffset) of the result
// is set where they differ, and the fresh value is stored.
int CompareObdErrorSlots(TObdErrorSlots& stored, std::span<const double> fresh, int count, int bitOffset);
