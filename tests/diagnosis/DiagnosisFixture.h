#pragma once
// The diagnosis page set on the data module as start-up builds it, bound to
// the simulated ECU through the real loader, with the texts of the language
// library applied.
#include "datamodule/HandlerFixture.h"

#include "controls/ZorCheckBox.h"
#include "controls/ZorComboBox.h"
#include "controls/ZorLabel.h"
#include "ecu/ZorVector.h"
#include "pages/DiagnosiA.h"
#include "program/Translator.h"

#include <memory>

class DiagnosisFixture : public HandlerFixture {
protected:
    void TearDown() override
    {
        frame.reset();
        HandlerFixture::TearDown();
    }

    TFrameDiagnA& Frame()
    {
        frame = std::make_unique<TFrameDiagnA>(nullptr);
        frame->ApplyTexts();
        return *frame;
    }

    QString Text(int n) { return dm().Translator->GetString(n); }

    // The cylinder count the unit holds and the data module has read.
    void SetCylinders(int n)
    {
        Preset(4, 0, n);
        ASSERT_TRUE(dm().Number(u"NumeroCilindri")->Refresh());
    }

    // Packet 1 of the unit with these bytes (and zeros elsewhere), read by one
    // tick of the live poll.
    void PollPacket1(std::initializer_list<std::pair<int, int>> bytes)
    {
        std::vector<SimPacketField> fields;
        for (const auto& [offset, value] : bytes)
            fields.push_back({offset, 1, SimQConstant, 0, SimEncodeLinear, 0, 0, 1, double(value)});
        const SimPacketLayout layout{1, 56, int(fields.size()), fields.data()};
        ASSERT_EQ(SimData(SimSetPacketLayout, &layout), 0);
        dm().TimerRefreshTimer();
        dm().SetPolling(false);
    }

    // The gas sequence the unit holds (raw elements), read by the data module.
    void SetGasSequence(std::initializer_list<int> raw)
    {
        int i = 0;
        for (int value : raw)
            Preset(169, i++, value);
        dm().SetGasSequenceLength(false, int(raw.size()));
        ASSERT_TRUE(dm().Vector(u"SequenzaGas")->Refresh());
    }

    // The first and second bytes of each command 35 sent.
    std::vector<std::pair<int, int>> OutputBytes()
    {
        std::vector<std::pair<int, int>> out;
        for (const SimCallRecord& r : OutputCommands())
            out.emplace_back(r.Row, r.Col);
        return out;
    }

    std::unique_ptr<TFrameDiagnA> frame;
};
