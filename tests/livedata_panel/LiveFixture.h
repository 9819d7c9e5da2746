#pragma once
// The live views on the data module as start-up builds it, with the simulated
// ECU, and a main window that records the messages it is sent.
#include "datamodule/ConnectFixture.h"

#include "ecu/ZorNumber.h"
#include "ecu/ZorPacketData.h"
#include "livedata/RealTime.h"
#include "livedata/Visualizza.h"
#include "platform/Messages.h"
#include "platform/Numbers.h"

#include <QApplication>
#include <QBoxLayout>
#include <QWidget>

#include <functional>
#include <cstring>
#include <memory>
#include <vector>

namespace livetest {
// A main window as the dashboard finds it (by class name), recording what it
// is sent; it may pass status messages on.
class TFormMain : public QWidget, public MessageTarget {
    Q_OBJECT
public:
    struct TMessage {
        unsigned Message;
        WPARAM W;
        LPARAM L;
    };
    std::vector<TMessage> Messages;
    std::function<void(unsigned, WPARAM, LPARAM)> OnMessage;

    LRESULT HandleMessage(unsigned message, WPARAM wParam, LPARAM lParam) override
    {
        Messages.push_back({message, wParam, lParam});
        if (OnMessage)
            OnMessage(message, wParam, lParam);
        return 0;
    }
    int Count(unsigned message, LPARAM code) const
    {
        int n = 0;
        for (const TMessage& m : Messages)
            n += m.Message == message && m.L == code;
        return n;
    }
};
}  // namespace livetest
using livetest::TFormMain;

class LiveFixture : public ConnectFixture {
protected:
    void SetUp() override
    {
        ConnectFixture::SetUp();
        SetDecimalSeparator(QLatin1Char(','));
        SetThousandSeparator(QLatin1Char('.'));
    }
    void TearDown() override
    {
        if (module)
            module->NotifyWindow = nullptr;
        dashboard.reset();
        frame.reset();
        host.reset();
        ConnectFixture::TearDown();
        SetDecimalSeparator(QLatin1Char('.'));
        SetThousandSeparator(QLatin1Char(','));
    }

    // An offline module with the panel docked in a host panel of the main window.
    TSerialDataModule& Offline()
    {
        TSerialDataModule& dm = Build();
        MakeViews();
        return dm;
    }

    void MakeViews()
    {
        mainForm = std::make_unique<TFormMain>();
        mainForm->resize(1016, 300);
        host = std::make_unique<QWidget>(mainForm.get());
        host->setObjectName(QStringLiteral("PanelDown"));
        host->setGeometry(0, 100, 1016, 200);
        host->setFixedHeight(200);
        auto* layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        frame = std::make_unique<TFrameRealTime>(host.get());
        layout->addWidget(frame.get());
        frame->SetHostPanels(host.get(), nullptr);
        frame->ApplySkin();
        frame->ApplyTexts();
        dashboard = std::make_unique<TFormVisualizza>(mainForm.get());
        dashboard->ApplySkin();
    }

    // The module connected and polling, with the views; the main window
    // passes the poll's status codes to the panel, as the program's does.
    TSerialDataModule& ConnectedToPanel()
    {
        TSerialDataModule& dm = Connected(true);
        MakeViews();
        frame->SetEcuFamily(dm.FamilyCode);
        mainForm->OnMessage = [this](unsigned message, WPARAM, LPARAM code) {
            if (message == WM_DATAMODULE_STATUS)
                frame->StatusChanged(int(code));
        };
        dm.NotifyWindow = mainForm.get();
        return dm;
    }

    TZorPacketData* P(const char16_t* name) { return module->Packet(name); }
    // A live value as a decoded packet would give it.
    void Set(const char16_t* name, double user)
    {
        TZorPacketData* v = module->Packet(name);
        ASSERT_NE(v, nullptr);
        v->SetUserValueLocal(user);
    }
    // A packet's bytes as the unit sent them: raw at the value's offset (its
    // mask bits where they lie).
    void SetRaw(const char16_t* name, int raw)
    {
        TZorPacketData* v = module->Packet(name);
        ASSERT_NE(v, nullptr);
        v->SetFromBuffer(PacketBytes(*v, raw));
    }
    // The length word of what arrived, then raw at the value's offset.
    static std::vector<uint8_t> PacketBytes(const TZorPacketData& v, int raw)
    {
        std::vector<uint8_t> buffer(size_t(4 + v.Offset + 2), 0);
        const int32_t arrived = v.Offset + 2;
        std::memcpy(buffer.data(), &arrived, sizeof arrived);
        buffer[size_t(4 + v.Offset)] = uint8_t(raw & 0xFF);
        buffer[size_t(5 + v.Offset)] = uint8_t((raw >> 8) & 0xFF);
        return buffer;
    }
    // Every bit of a flag set, or none.
    void SetFlag(const char16_t* name, bool on) { SetRaw(name, on ? module->Packet(name)->DataMask() : 0); }
    // An ECU number as read from the unit, by its user value.
    void SetNumberUser(const char16_t* name, double user)
    {
        TZorNumber* v = module->Number(name);
        ASSERT_NE(v, nullptr);
        const int raw = v->ConvertToEcu(user);
        v->SetEcuValueLocal(&raw);
    }
    // An ECU number as read from the unit (raw).
    void SetNumber(const char16_t* name, int raw)
    {
        TZorNumber* v = module->Number(name);
        ASSERT_NE(v, nullptr);
        v->SetEcuValueLocal(&raw);
    }

    std::unique_ptr<TFormMain> mainForm;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<TFrameRealTime> frame;
    std::unique_ptr<TFormVisualizza> dashboard;
};
