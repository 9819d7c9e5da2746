#pragma once
// The data module connected to the simulated ECU with a stopped engine, the
// packed firmware files and the reprogram command's view of the unit.
#include "ConnectFixture.h"

#include "program/Translator.h"
#include "storage/Mycrc32.h"

#include <QtEndian>

class FirmwareFixture : public ConnectFixture {
public:
    void SetUp() override
    {
        ConnectFixture::SetUp();
        if (HasFatalFailure())
            return;
        FreshUnit();
    }

    // The simulator reset to an initialised unit with its engine stopped.
    void FreshUnit()
    {
        ASSERT_EQ(Sim(SimReset), 0);
        Engine(SimEngineStopped);
        Preset(EcuInitCode, 0, 0);
    }

    void Engine(int mode)
    {
        const SimEngine engine{mode, 25};
        ASSERT_EQ(SimData(SimSetEngine, &engine), 0);
    }

    static QString FixturePath(const char* name) { return QStringLiteral(FIRMWARE_FIXTURES "/") + QLatin1String(name); }
    static QByteArray Image(const char* name)
    {
        TMemoryBlock block;
        EXPECT_TRUE(DecryptFileToMemory(FixturePath(name), &block));
        return block.Bytes().toByteArray();
    }

    TSerialDataModule& Dm() { return *module; }
    QString Text(int id) const { return module->Translator->GetString(id); }
    QString Formatted(int id, const char* arg) const
    {
        return module->Translator->GetFormattedString(id, QLatin1String(arg));
    }
    std::vector<QString> BoxTexts() const
    {
        std::vector<QString> out;
        for (const auto& box : prompt.Boxes)
            out.push_back(box.Text);
        return out;
    }

    // The serial number the unit holds, up to its first 0.
    QString SerialInUnit()
    {
        QString text;
        for (int i = 0; i < 20; ++i) {
            const int c = Peek(SerialCode, i);
            if (c == 0)
                break;
            text += QChar(c);
        }
        return text;
    }

    // The kind of call a variable's refresh makes.
    SimOp RefreshOp(const char16_t* name)
    {
        ClearLog();
        module->FindVariable(name)->Refresh();
        const auto log = Log();
        return log.empty() ? SimOpAll : SimOp(log.back().Op);
    }

    static constexpr int SerialCode = 0;
    static constexpr int EcuInitCode = 1;
    static constexpr int CylindersCode = 4;
    static constexpr int ChangeoverRpmCode = 5;
    static constexpr int DoubleMapFlagCode = 178;
    static constexpr int FirmwareCode = 60;
    static constexpr int EmulationSwitchCode = 133;
};
