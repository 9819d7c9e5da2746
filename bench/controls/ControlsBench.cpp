// Live ticks on a panel of bound labels and gauges, offscreen: each tick
// decodes a packet into every variable (the labels rebuild their captions)
// and writes a new reading into every gauge, then lets Qt paint.
#include "../BenchMain.h"
#include "controls/Gauge.h"
#include "controls/ZorLabel.h"
#include "ecu/ZorPacketData.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {
constexpr int LabelCount = 100;
constexpr int GaugeCount = 5;

struct TLivePanel {
    QWidget form;
    std::vector<std::unique_ptr<TZorPacketData>> values;
    std::vector<TZorLabel*> labels;
    std::vector<TZORGauge*> gauges;
    std::vector<uint8_t> packet = std::vector<uint8_t>(4 + 2 * LabelCount, 0);

    TLivePanel()
    {
        form.resize(1024, 768);
        const int32_t length = 2 * LabelCount;
        std::memcpy(packet.data(), &length, 4);
        for (int i = 0; i < LabelCount; ++i) {
            auto v = std::make_unique<TZorPacketData>();
            v->SetDataLength(2);
            v->SetTransformation(ttFormula);
            v->CoeffD = 100;
            v->SetPrecision(0.01);
            // Each value sits at its own offset of the packet.
            v->Offset = 2 * i;
            auto* label = new TZorLabel(&form);
            label->setGeometry(120 + (i % 5) * 180, 10 + (i / 5) * 24, 80, 20);
            label->SetDataFormat(i % 2 ? QStringLiteral("##0.00 bar") : QStringLiteral("##0"));
            label->SetValue(v.get());
            labels.push_back(label);
            values.push_back(std::move(v));
        }
        QImage dial(318, 318, QImage::Format_RGB32);
        dial.fill(Qt::white);
        for (int i = 0; i < GaugeCount; ++i) {
            auto* g = new TZORGauge(&form);
            g->SetDialImage(dial);
            g->move(10 + i * 200, 500);
            g->SetStartAngle(23);
            g->SetEndAngle(337);
            g->SetMaxValue(7000);
            g->SetAngoloWidthLancetta(45);
            gauges.push_back(g);
        }
        form.show();
        QApplication::processEvents();
    }

    // Packet n: every value moves; each variable decodes it (the labels
    // rebuild their captions).
    void Decode(int n)
    {
        for (int i = 0; i < LabelCount; ++i) {
            const int raw = (n * 7 + i * 13) % 5000;
            packet[4 + 2 * i] = uint8_t(raw & 0xFF);
            packet[5 + 2 * i] = uint8_t(raw >> 8);
        }
        for (auto& v : values)
            v->SetFromBuffer(packet);
    }

    void Tick(int n)
    {
        Decode(n);
        for (int i = 0; i < GaugeCount; ++i)
            gauges[size_t(i)]->SetValue((n * 35 + i * 700) % 7000);
        QApplication::processEvents();
    }
};

void BM_LiveTick(benchmark::State& state)
{
    TLivePanel panel;
    int n = 0;
    for (auto _ : state)
        panel.Tick(++n);
    state.counters["ticks_per_s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LiveTick)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The parts of a tick: decoding with the labels' captions (no painting
// timed), the gauges alone, the labels alone.
void BM_DecodeOnly(benchmark::State& state)
{
    TLivePanel panel;
    int n = 0;
    for (auto _ : state) {
        panel.Decode(++n);
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond);

void BM_GaugesOnly(benchmark::State& state)
{
    TLivePanel panel;
    int n = 0;
    for (auto _ : state) {
        ++n;
        for (int i = 0; i < GaugeCount; ++i)
            panel.gauges[size_t(i)]->SetValue((n * 35 + i * 700) % 7000);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_GaugesOnly)->Unit(benchmark::kMillisecond);

void BM_LabelsOnly(benchmark::State& state)
{
    TLivePanel panel;
    int n = 0;
    for (auto _ : state) {
        panel.Decode(++n);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_LabelsOnly)->Unit(benchmark::kMillisecond);

// The same ticks when nothing changes: no caption or needle is touched.
void BM_UnchangedTick(benchmark::State& state)
{
    TLivePanel panel;
    panel.Tick(1);
    for (auto _ : state) {
        for (auto& v : panel.values)
            v->SetFromBuffer(panel.packet);
        for (TZORGauge* g : panel.gauges)
            g->SetValue(g->Value());
        QApplication::processEvents();
    }
}
BENCHMARK(BM_UnchangedTick)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
