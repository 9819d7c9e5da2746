#pragma once
// Thirty minutes at 25 ms (72,000 samples) of every channel. In a drive the
// values that follow the load (rpm, both lambdas, the four gas and four
// petrol injection times, MAP, the pressure difference, the petrol pressure,
// the battery and the petrol time) change at almost every sample, the others
// (temperatures, OBD values, diagnosis bits) every second or so; the worst
// case changes every channel at every sample.
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

#include "livedata/AcquisitionRecording.h"

inline bool FollowsTheLoad(int channel)
{
    return (channel >= 1 && channel <= 3) || (channel >= 12 && channel <= 15) || (channel >= 28 && channel <= 31)
        || (channel >= 46 && channel <= 48) || channel == 64 || channel == 65;
}

inline std::unique_ptr<TAcquisitionRecording> RecordThirtyMinutes(bool worstCase = false, int samples = 72000)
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
        const double load = 0.5 + 0.5 * std::sin(t / 37.0) * std::sin(t / 5.3);
        for (int ch : all) {
            const bool fast = worstCase || FollowsTheLoad(ch);
            const int step = fast ? s : s / 40;
            const int v = ch == 1 ? int(850 + 3500 * load) + s % 7
                                  : int(1000 * std::sin(0.01 * step + ch) * (fast ? load : 1)) + (fast ? s % 5 : 0);
            r->WriteChannelValue(ch, v);
        }
        if (s % 2400 == 0)
            r->WriteMarker();
    }
    r->Finish(25 * (samples + 1), all);
    return r;
}
