#pragma once
// Thirty minutes at 25 ms of all 95 channels: the fast values (rpm, lambda,
// injection times, pressures) change at every sample, the slow ones (temperatures,
// OBD, diagnosis) every second or so.
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

#include "livedata/AcquisitionRecording.h"

inline std::unique_ptr<TAcquisitionRecording> RecordThirtyMinutes(int samples = 72000)
{
    auto r = std::make_unique<TAcquisitionRecording>();
    r->DateTime = QStringLiteral("16122026130000");
    r->AddConfig(QStringLiteral("C007"), QStringLiteral("3.2.0.0"));
    r->AddConfig(QStringLiteral("C001"), QStringLiteral("ZORTERNB"));
    std::vector<int> all(AcquisitionChannelCount - 1);
    std::iota(all.begin(), all.end(), 1);
    for (int s = 0; s < samples; ++s) {
        r->BeginSample(25 * (s + 1));
        const double t = s * 0.025;
        for (int ch : all) {
            const bool fast = ch <= 48;
            const int step = fast ? s : s / 40;
            const int v = int(1000 * std::sin(0.01 * step + ch)) + (fast ? (s * 7 + ch) % 13 : 0);
            r->WriteChannelValue(ch, ch == 1 ? 800 + int(2000 * (1 + std::sin(t / 10))) : v);
        }
        if (s % 2400 == 0)
            r->WriteMarker();
    }
    r->Finish(25 * (samples + 1), all);
    return r;
}
