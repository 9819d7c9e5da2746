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

// ---- Long recordings of one channel, for reading against the file size.

#include <QFile>

#include <cstdio>
#include <cstring>
#include <string>

// A recording of the one channel P001 changing at every 25 ms sample, written
// in the writer's layout until the file holds about targetBytes; the number
// of samples written (0 when the file could not be written).
inline long long WriteOneChannelRecording(const QString& path, qint64 targetBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    std::string out = "<acquisitionData dateTime=\"16122026130000\">\n\t<Config>\n\t\t<C007>3.2.0.0</C007>\n"
                      "\t\t<C001>ZORTERNB</C001>\n\t</Config>\n";
    const std::string tail = "\t<Series>\n\t\t<P001>0</P001>\n\t</Series>\n</acquisitionData>\n";
    qint64 written = 0;
    long long samples = 0;
    char line[96];
    while (written + qint64(out.size()) + qint64(tail.size()) + 64 < targetBytes) {
        ++samples;
        const int n = std::snprintf(line, sizeof line, "\t<time value=\"%lld\">\n\t\t<P001>%lld</P001>\n\t</time>\n",
                                    25 * samples, 850 + samples * 7 % 3500);
        out.append(line, size_t(n));
        if (out.size() > (1u << 20)) {
            if (file.write(out.data(), qint64(out.size())) != qint64(out.size()))
                return 0;
            written += qint64(out.size());
            out.clear();
        }
    }
    out += tail;
    if (file.write(out.data(), qint64(out.size())) != qint64(out.size()) || !file.flush())
        return 0;
    return samples;
}

// The process's resident memory and its peak since the last reset, in MB
// (Linux: /proc/self/status; writing 5 to clear_refs resets the peak).
inline double ProcessMemoryMB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}
inline double ResidentMB()
{
    return ProcessMemoryMB("VmRSS:");
}
inline double PeakResidentMB()
{
    return ProcessMemoryMB("VmHWM:");
}
inline void ResetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}
