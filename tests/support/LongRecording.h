#pragma once
// A finished recording of RPM alone changing at every 25 ms sample.
#include "livedata/AcquisitionRecording.h"

inline void RecordRpmOnly(TAcquisitionRecording& r, int samples)
{
    for (int s = 0; s < samples; ++s) {
        r.BeginSample(25 * (s + 1));
        r.WriteChannelValue(1, 850 + s % 3000);
    }
    r.Finish(25 * (samples + 1), {1});
}
