// The petrol-injector current acquisition of the simulated unit: the status
// word while it runs, then one sampled injection and its averaged values.
#include "SimProtocol.h"

#include <algorithm>
#include <cmath>

using sim::State;

namespace {
constexpr int DescriptionCode = 161;
constexpr int RowSamplePeriod = 16;  // ns per sample, 0 for 4800
constexpr int RowSampleRows = 18;
constexpr int DefaultPeriodNs = 4800;
constexpr int DefaultRows = 17;
constexpr int MaxRows = 64;
constexpr int SampleColumns = 31;
constexpr int SamplesCode = 201;
constexpr int ResultsCode = 202;
constexpr int StoredCode = 206;
constexpr int StatusIndex = 15;
constexpr int DelayIndex = 14;
constexpr double TickUs = 2.56;  // raw unit of the result times

constexpr int Running = 0x8000;
constexpr int RpmLow = 0x4000;
constexpr int InitialDelay = 0x1000;
constexpr int Warnings = 0x7800;  // rpm, injection times, initial delay, on gas
constexpr double MinRpm = 300;
constexpr double InitialDelaySeconds = 0.1;

// A peak-and-hold injector: a short precharge, the rise to the peak, the
// drop to the chopped hold current and the decay at the end (t in ms, A).
constexpr double PrechargeA = 1.2, PeakA = 4.2, HoldA = 1.1;
constexpr double PrechargeEnd = 0.35, PeakEnd = 0.75, HoldStart = 0.85, HoldEnd = 2.2;

double Current(double t)
{
    if (t < PrechargeEnd)
        return PrechargeA * (1 - std::exp(-t / 0.05));
    if (t < PeakEnd)
        return PrechargeA + (PeakA - PrechargeA) * (1 - std::exp(-(t - PrechargeEnd) / 0.12)) /
                                (1 - std::exp(-(PeakEnd - PrechargeEnd) / 0.12));
    if (t < HoldStart)
        return PeakA + (HoldA - PeakA) * (t - PeakEnd) / (HoldStart - PeakEnd);
    if (t < HoldEnd) {
        // A triangle ripple of the chopper, 20 kHz.
        const double phase = std::fmod((t - HoldStart) / 0.05, 1.0);
        return HoldA + 0.15 * (phase < 0.5 ? phase * 2 - 0.5 : 1.5 - phase * 2);
    }
    return HoldA * std::exp(-(t - HoldEnd) / 0.05);
}

int Ticks(double ms)
{
    return int(std::lround(ms * 1000 / TickUs));
}
}

void TSimProtocol::StartCurrentAcquisition(int value)
{
    if (value == 0) {
        acquiring = false;
        Poke(ResultsCode, StatusIndex, State().AcquisitionStatus);
        return;
    }
    if (acquiring)
        return;
    acquiring = true;
    samplingSince = -1;
    UpdateCurrentAcquisition();
}

void TSimProtocol::UpdateCurrentAcquisition()
{
    if (!acquiring)
        return;
    engine.Advance();
    const sim::Settings& s = State();
    // The petrol injectors are sampled on gas too (the program starts the
    // acquisition only there): only a stopped engine holds it, besides the
    // bits a test forces.
    int status = Running | s.AcquisitionStatus;
    if (engine.Quantity(SimQRpm, 0) < MinRpm)
        status |= RpmLow;
    const double now = engine.Clock();
    if (status & (Warnings & ~InitialDelay)) {
        samplingSince = -1;  // held: it starts again once the conditions are right
    } else {
        if (samplingSince < 0)
            samplingSince = now;
        const double elapsed = now - samplingSince;
        if (elapsed < InitialDelaySeconds)
            status |= InitialDelay;
        if (!(status & InitialDelay) && elapsed >= InitialDelaySeconds + s.AcquisitionMs / 1000.0) {
            acquiring = false;
            WriteCurrentResults();
            status = s.AcquisitionStatus & ~Warnings;
        }
    }
    Poke(ResultsCode, StatusIndex, status);
}

void TSimProtocol::WriteCurrentResults()
{
    int rows = 0;
    int period = 0;
    Peek(DescriptionCode, RowSampleRows, rows);
    Peek(DescriptionCode, RowSamplePeriod, period);
    if (rows <= 0 || rows > MaxRows)
        rows = DefaultRows;
    if (period <= 0)
        period = DefaultPeriodNs;
    // Sampling starts with the injection, delayMs after the trigger.
    const double delayMs = 0.1;
    for (int n = 0; n < rows * SampleColumns; ++n)
        Poke(SamplesCode, n, std::max(0, int(std::lround(Current(n * period / 1e6) * 10))));
    const int results[] = {
        int(PrechargeA * 10), int(PeakA * 10), int(HoldA * 10), int(PeakA * 10) - 2,
        Ticks(PrechargeEnd), Ticks(PeakEnd), Ticks(HoldEnd), Ticks(0.15), Ticks(0.6),
    };
    for (int i = 0; i < int(std::size(results)); ++i)
        Poke(ResultsCode, i, results[i]);
    Poke(ResultsCode, DelayIndex, Ticks(delayMs));
    // The values the unit keeps: currents, then times.
    const int stored[] = {results[0], results[1], results[2], results[4], results[5], results[6]};
    for (int i = 0; i < int(std::size(stored)); ++i)
        Poke(StoredCode, i, stored[i]);
}
