/*
 * Keeps all samples in one run of entries, with starts marking where each sample begins. A channel
 * is stored only when its value changes, and the old value that the previous sample may then need
 * is appended to the current range with Backfill set. SampleElements gives it back to the sample
 * before. BeginSample has to come first, since values and markers without a sample are dropped.
 */
#include "livedata/AcquisitionRecording.h"

#include <algorithm>

TAcquisitionRecording::TAcquisitionRecording()
{
    lastValues.fill(NoChannelValue);
    lastOwnSample.fill(-1);
}

void TAcquisitionRecording::AddConfig(const QString& tag, const QString& value)
{
    if (value != QLatin1String("-10000"))
        config.emplace_back(tag, value);
}

void TAcquisitionRecording::BeginSample(int32_t ms)
{
    times.push_back(ms);
    starts.push_back(uint32_t(entries.size()));
}

void TAcquisitionRecording::WriteChannelValue(int channel, int32_t value)
{
    if (channel < 0 || channel >= AcquisitionChannelCount || times.empty())
        return;
    const size_t c = size_t(channel);
    if (value == lastValues[c])
        return;
    const int32_t current = int32_t(times.size()) - 1;
    // With 5 written at sample 0 and 8 at sample 3, the last own sample is 0, not 2, so 5 is
    // stored for sample 2 before 8 goes to sample 3.
    if (lastValues[c] != NoChannelValue && current > 0 && lastOwnSample[c] != current - 1)
        entries.push_back({lastValues[c], uint8_t(channel), 1});
    entries.push_back({value, uint8_t(channel), 0});
    lastValues[c] = value;
    lastOwnSample[c] = current;
}

void TAcquisitionRecording::WriteMarker()
{
    if (!times.empty())
        entries.push_back({MarkerValue, uint8_t(MarkerChannel), 0});
}

void TAcquisitionRecording::Finish(int32_t ms, const std::vector<int>& closingChannels)
{
    BeginSample(ms);
    std::vector<int> listed;
    for (int ch : closingChannels) {
        if (ch < 0 || ch >= AcquisitionChannelCount || lastValues[size_t(ch)] == NoChannelValue)
            continue;
        if (std::find(listed.begin(), listed.end(), ch) != listed.end())
            continue;
        // Pushed directly, because WriteChannelValue would drop a value that has not changed.
        entries.push_back({lastValues[size_t(ch)], uint8_t(ch), 0});
        listed.push_back(ch);
    }
    std::sort(listed.begin(), listed.end());
    series = std::move(listed);
    finished = true;
}

void TAcquisitionRecording::SampleElements(int sample, std::vector<TElement>& out) const
{
    out.clear();
    const size_t s = size_t(sample);
    const size_t begin = starts[s];
    const size_t end = s + 1 < starts.size() ? starts[s + 1] : entries.size();
    for (size_t i = begin; i < end; ++i)
        if (!entries[i].Backfill)
            out.push_back({entries[i].Channel, entries[i].Value});
    // Old values added for this sample lie in the next one's range; the last sample has none.
    if (s + 1 < starts.size()) {
        const size_t nextEnd = s + 2 < starts.size() ? starts[s + 2] : entries.size();
        for (size_t i = end; i < nextEnd; ++i)
            if (entries[i].Backfill)
                out.push_back({entries[i].Channel, entries[i].Value});
    }
}

size_t TAcquisitionRecording::MemoryBytes() const
{
    // A deque reports no capacity, so entries count by size.
    return times.capacity() * sizeof(int32_t) + starts.capacity() * sizeof(uint32_t)
        + entries.size() * sizeof(TEntry);
}
