/*
 * Simulates an engine over time and packs its readings into live packet bytes. Advance turns real
 * or fixed time into a bounded step, and Step moves speed, temperatures and fuel choice by it.
 * Quantity derives readings from that state without changing it, and Encode scales them into the
 * bytes a layout describes. Reading does not move time on, so Advance has to run first for fresh
 * values.
 */
#include "SimEngineModel.h"
#include "SimObd.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double Pi = 3.14159265358979323846;
constexpr double AmbientC = 20;
constexpr double IdleRpm = 850;
constexpr double CyclePeakRpm = 2800;
constexpr double CycleSeconds = 30;
constexpr double ChangeoverC = 35;
constexpr double MaxStepSeconds = 1;
constexpr int FamilyQuillonX = 0x5C;  // measures the battery on another divider
constexpr double MinRailBar = 40;
constexpr double MaxRailBar = 150;

// Moves value toward target with time constant tau.
double Approach(double value, double target, double dt, double tau)
{
    // The exponential form cannot overshoot, however long the step: dt = 0 leaves value as it is,
    // and dt = tau covers about 63% of the gap.
    return target + (value - target) * std::exp(-dt / tau);
}
}

TSimEngineModel::TSimEngineModel()
{
    Configure(settings);
}

void TSimEngineModel::Configure(const SimEngine& engine)
{
    settings = engine;
    // Only an engine at rest jumps to idle; one already turning keeps its speed when the settings
    // change.
    if (settings.Mode != SimEngineStopped && rpm == 0)
        rpm = IdleRpm;
    if (settings.Mode == SimEngineStopped)
        rpm = 0;
    onGas = settings.Mode == SimEngineGas;
}

double TSimEngineModel::Noise()
{
    // Unsigned arithmetic wraps modulo 2^32, and the fixed starting seed gives the same noise
    // sequence for each new model. The top 24 bits are used because the low bits of such a
    // generator repeat quickly.
    seed = seed * 1664525u + 1013904223u;
    return double(seed >> 8) / double(1u << 24) - 0.5;  // -0.5 .. 0.5
}

void TSimEngineModel::Advance()
{
    double dt = 0;
    const auto now = std::chrono::steady_clock::now();
    // A fixed StepMs wins over the real clock. Without one, the first call has no earlier moment
    // to measure from, so dt stays 0.
    if (settings.StepMs > 0)
        dt = settings.StepMs / 1000.0;
    else if (started)
        dt = std::chrono::duration<double>(now - last).count();
    last = now;
    started = true;
    // A long pause between calls, or a StepMs above 1000, counts as one second.
    dt = std::clamp(dt, 0.0, MaxStepSeconds);
    clock += dt;
    Step(dt);
}

void TSimEngineModel::Step(double dt)
{
    const bool running = settings.Mode != SimEngineStopped;
    if (!running) {
        rpm = 0;
        onGas = false;
        // Stopping forgets the PC's choice, so the automatic changeover works again at the next
        // start. The driving-cycle time is not reset and resumes where it stood.
        chosenByPc = false;
        reducerC = Approach(reducerC, AmbientC, dt, 600);
        gasC = Approach(gasC, AmbientC, dt, 600);
        coolantC = Approach(coolantC, AmbientC, dt, 900);
        return;
    }
    time += dt;
    // Idle, then a smooth run up to the peak and back, once per cycle.
    const double phase = std::sin(Pi * std::fmod(time, CycleSeconds) / CycleSeconds);
    // Squaring the sine flattens both ends, so successive cycles join smoothly: 7.5 s in, phase
    // squared is 0.5 and the target 1825 rpm; at 15 s it is 2800.
    const double target = IdleRpm + (CyclePeakRpm - IdleRpm) * phase * phase;
    rpm = Approach(rpm, target, dt, 0.5) + 10 * Noise();
    reducerC = Approach(reducerC, 75, dt, 60);
    gasC = Approach(gasC, 35, dt, 120);
    coolantC = Approach(coolantC, 90, dt, 300);
    // Automatic mode only ever changes from petrol to gas here. Warming from 20 towards 75
    // degrees, the reducer passes 35 after about 19 s of running.
    if (settings.Mode == SimEngineGas)
        onGas = true;
    else if (settings.Mode == SimEnginePetrol)
        onGas = false;
    else if (!chosenByPc && !onGas && reducerC >= ChangeoverC)
        onGas = true;
}

void TSimEngineModel::ChooseFuel(bool gas)
{
    // Gas, petrol and stopped modes dictate the fuel themselves, so a choice from the PC counts
    // only in automatic mode.
    if (settings.Mode != SimEngineAuto)
        return;
    onGas = gas;
    chosenByPc = true;
}

double TSimEngineModel::Quantity(int quantity, int arg) const
{
    const bool running = settings.Mode != SimEngineStopped;
    const double load = running ? std::clamp(0.3 + 0.5 * (rpm - IdleRpm) / (CyclePeakRpm - IdleRpm), 0.2, 1.0) : 0;
    // Cylinders differ slightly, as real injectors do.
    const double cylinder = (arg >= 1 && arg <= 8) ? 1 + 0.01 * (arg - 4.5) : 1;
    // About 3.3 ms at idle and 6.6 ms at the run-up's peak, as a port-injected
    // engine of the calibration's size takes.
    const double petrolMs = running ? (1.4 + 6.5 * load) * cylinder : 0;
    // The split injection of a direct-injection engine: a short second pulse.
    const double extraMs = running ? (0.6 + 1.8 * load) * cylinder : 0;
    // Quantities without a case read 0. Encode relies on this for constants, where the field's
    // Bias alone gives the byte, and replaces the OBD ones from memory.
    switch (quantity) {
    case SimQRpm: return std::max(0.0, rpm);
    case SimQPetrolTimeMs: return petrolMs;
    case SimQGasTimeMs: return onGas ? petrolMs * 1.25 + 0.5 : 0;
    case SimQOnPetrol: return running && !onGas ? 1 : 0;
    case SimQRunning: return running ? 1 : 0;
    case SimQManifoldBar: return running ? load : 1.0;
    case SimQGasPressureBar: return onGas ? 1.1 + 0.02 * std::sin(time) : 0;
    case SimQReducerTempC: return reducerC;
    case SimQGasTempC: return gasC;
    case SimQCoolantTempC: return coolantC;
    case SimQBatteryV: return running ? 13.9 + 0.1 * std::sin(time / 7) : 12.4;
    case SimQLambdaV: return running ? 0.45 + 0.35 * std::sin(2 * Pi * time + (arg == 2 ? 1.0 : 0.0)) : 0;
    case SimQFuelTrimPct: return running ? 3 * std::sin(time / 11) : 0;
    case SimQPetrolExtraTimeMs: return extraMs;
    case SimQGasExtraTimeMs: return onGas ? extraMs * 1.25 + 0.5 : 0;
    case SimQPetrolPressureBar:
        // The rail pressure the petrol pump holds, rising with load and rpm.
        return running ? std::clamp(30 + 35 * load + 0.009 * rpm + 0.5 * std::sin(3 * time), MinRailBar, MaxRailBar)
                       : 0;
    case SimQGasLevel: return 3;
    default: return 0;
    }
}

namespace {
// Resistance of the thermistor relative to 25 deg C (beta model).
double NtcRatio(double celsius)
{
    constexpr double Beta = 3950;
    // The floor keeps kelvin well above zero, which the division below needs.
    const double kelvin = std::max(celsius, -60.0) + 273.15;
    return std::exp(Beta * (1 / kelvin - 1 / 298.15));
}
}

void TSimEngineModel::Encode(const SimPacketField* fields, int count, int family, const MemoryFn& memory,
                             uint8_t* out, int length) const
{
    length = std::clamp(length, 0, SimMaxPacketBytes);
    std::fill(out, out + length, uint8_t(0));
    for (int i = 0; i < count; ++i) {
        const SimPacketField& f = fields[i];
        // A field that would reach past the packet's end is left out whole, as is one not 1 or 2
        // bytes wide.
        if (f.Offset < 0 || f.Offset + f.Bytes > length || (f.Bytes != 1 && f.Bytes != 2))
            continue;
        double value = Quantity(f.Quantity, f.Arg);
        // Counts the non-zero entries of the list at code Arg: one holding 0x0171 and 0x0300 gives
        // 2. Without a memory function it stays 0.
        if (f.Quantity == SimQObdErrorCount) {
            value = 0;
            for (int e = 0; e < sim::ObdListLength && memory; ++e)
                value += memory(f.Arg, e) != 0 ? 1 : 0;
        } else if (f.Quantity == SimQObdProtocol) {
            value = memory ? sim::ObdProtocolFound(memory(f.Arg, 0), memory(f.Arg + 1, 0), Quantity(SimQRunning, 0) != 0)
                           : 0;
        }
        double raw = 0;
        if (f.Encoding == SimEncodeNtc) {
            // Models a voltage divider: at 25 degrees r is 1 and the byte about half scale, and it
            // falls as the sensor warms.
            const double r = NtcRatio(value);
            raw = 255 * r / (1 + r);
        } else if (f.Encoding == SimEncodeBattery) {
            // The resting 12.4 V becomes 157 for this family and 202 for the others.
            raw = family == FamilyQuillonX ? value * 1683 / 133 : value * 2397 / 147;
        } else {
            raw = value * f.Scale + f.Bias;
        }
        if (!std::isfinite(raw))
            raw = 0;
        const double full = f.Bytes == 2 ? 65535 : 255;
        const double lo = f.Signed ? -(full + 1) / 2 : 0;
        const double hi = f.Signed ? (full - 1) / 2 : full;
        // Out-of-range values saturate instead of wrapping. The final mask turns negatives into
        // two's complement, so -3 in a signed byte becomes 0xFD.
        int bits = int(std::lround(std::clamp(raw, lo, hi))) & int(full);
        // Masked fields are shifted to the mask's lowest set bit and ORed in, so several can share
        // a byte: 1 under mask 0x04 adds 4.
        if (f.Mask != 0) {
            int shift = 0;
            while (shift < 16 && !(f.Mask & (1u << shift)))
                ++shift;
            bits = (bits << shift) & int(f.Mask);
            out[f.Offset] |= uint8_t(bits);
            if (f.Bytes == 2)
                out[f.Offset + 1] |= uint8_t(bits >> 8);
        } else {
            // Low byte first: 850 is stored as 0x52, 0x03. This overwrites, so a masked field
            // sharing the byte must come later in the layout.
            out[f.Offset] = uint8_t(bits);
            if (f.Bytes == 2)
                out[f.Offset + 1] = uint8_t(bits >> 8);
        }
    }
}
