#pragma once
// A small engine model behind the live packets: rpm follows a slow driving
// cycle, temperatures warm up, the fuel changes over to gas once the reducer
// is warm, and the injection times, pressures and probes follow the load.
#include "quillon/SimControl.h"

#include <chrono>
#include <cstdint>
#include <functional>

class TSimEngineModel {
public:
    TSimEngineModel();
    void Configure(const SimEngine& engine);
    // Moves the model on: by StepMs, or by the real time since the last call.
    void Advance();
    double Quantity(int quantity, int arg) const;
    // The fuel chosen from the PC; the automatic changeover then stays off
    // until the engine stops.
    void ChooseFuel(bool gas);
    // Simulated seconds since the model was made, running or not.
    double Clock() const { return clock; }

    // Fills length bytes of out (at most SimMaxPacketBytes) from the layout,
    // for a unit of the given family; memory(code, index) answers the
    // quantities the unit keeps in its memory.
    using MemoryFn = std::function<int(int code, int index)>;
    void Encode(const SimPacketField* fields, int count, int family, const MemoryFn& memory, uint8_t* out,
                int length) const;

private:
    void Step(double seconds);
    double Noise();

    SimEngine settings{SimEngineAuto, 0};
    std::chrono::steady_clock::time_point last;
    bool started = false;
    double time = 0;  // s of running
    double clock = 0;
    double rpm = 0;
    double reducerC = 20;
    double gasC = 20;
    double coolantC = 20;
    bool onGas = false;
    bool chosenByPc = false;
    uint32_t seed = 12345;
};
