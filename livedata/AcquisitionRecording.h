#pragma once
// One recording held compactly in memory: the header, then per sample its
// time and the channel values that changed, and the list of recorded
// channels once it is finished. The recorder fills it sample by sample;
// SaveAcquisitionFile writes it as the acquisition file's XML.
#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "livedata/AcquisitionChannels.h"

class TAcquisitionRecording {
public:
    TAcquisitionRecording();
    TAcquisitionRecording(const TAcquisitionRecording&) = delete;
    TAcquisitionRecording& operator=(const TAcquisitionRecording&) = delete;

    // The root's dateTime ("ddmmyyyyhhnnss") and the Config children in
    // order (a value of exactly "-10000" is left out).
    QString DateTime;
    void AddConfig(const QString& tag, const QString& value);
    const std::vector<std::pair<QString, QString>>& Config() const { return config; }

    // A new time element; the values written next belong to it.
    void BeginSample(int32_t ms);
    // A channel's recorded integer: nothing when it equals the last value
    // written; else, when the previous sample lacks the channel, the old
    // value is added there first (so a joined chart shows a step).
    void WriteChannelValue(int channel, int32_t value);
    // "M000" in the current sample.
    void WriteMarker();
    // The closing time element with the last value of each listed channel
    // that ever got one, and the sorted Series list of those channels.
    void Finish(int32_t ms, const std::vector<int>& closingChannels);

    bool Finished() const { return finished; }
    int SampleCount() const { return int(times.size()); }
    int32_t SampleTime(int sample) const { return times[size_t(sample)]; }
    int32_t LastValue(int channel) const { return lastValues[size_t(channel)]; }
    const std::vector<int>& Series() const { return series; }

    // The children of a time element in file order: its own values, its
    // marker, then the old values a later sample added.
    struct TElement {
        int Channel;  // MarkerChannel for the marker
        int32_t Value;
    };
    void SampleElements(int sample, std::vector<TElement>& out) const;

    // Bytes held by the samples (for the memory budget).
    size_t MemoryBytes() const;

private:
    struct TEntry {
        int32_t Value;
        uint8_t Channel;
        uint8_t Backfill;  // belongs to the previous sample
    };
    std::vector<std::pair<QString, QString>> config;
    std::vector<int32_t> times;
    std::vector<uint32_t> starts;  // first entry of each sample
    // In blocks: a long recording never copies what it holds to grow.
    std::deque<TEntry> entries;
    std::array<int32_t, AcquisitionChannelCount> lastValues;
    std::array<int32_t, AcquisitionChannelCount> lastOwnSample;  // sample of the channel's last own element
    std::vector<int> series;
    bool finished = false;
};
