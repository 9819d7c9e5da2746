// Exports of the simulated ECU library. No exception leaves an export.
#include "SimProtocol.h"
#include "SimState.h"

#include "quillon/EcuProtocol.h"
#include "quillon/ResourceTable.h"
#include "quillon/SimControl.h"

#include <algorithm>
#include <cstring>
#include <vector>

using sim::State;

namespace {
using Guard = std::lock_guard<std::mutex>;

bool ValidPacketLayout(const SimPacketLayout& p)
{
    if (p.Packet < 1 || p.Packet > 255 || p.Length < 0 || p.Length > SimMaxPacketBytes || p.FieldCount < 0 ||
        p.FieldCount > SimMaxPacketFields || (p.FieldCount > 0 && !p.Fields))
        return false;
    for (int i = 0; i < p.FieldCount; ++i) {
        const SimPacketField& f = p.Fields[i];
        if ((f.Bytes != 1 && f.Bytes != 2) || f.Offset < 0 || f.Offset + f.Bytes > p.Length ||
            f.Quantity < 0 || f.Quantity >= SimQCount || f.Encoding < 0 || f.Encoding >= SimEncodeCount ||
            f.Mask > (f.Bytes == 2 ? 0xFFFFu : 0xFFu))
            return false;
    }
    return true;
}

bool ValidEngine(const SimEngine& e)
{
    return e.Mode >= SimEngineStopped && e.Mode <= SimEngineGas && e.StepMs >= 0 && e.StepMs <= 60000;
}

int Control(int command, intptr_t a, intptr_t b, void* data);

// Runs a control command, then sends the link changes it made outside the lock.
int ControlAndNotify(int command, intptr_t a, intptr_t b, void* data)
{
    const int result = Control(command, a, b, data);
    std::vector<TSimProtocol*> objects;
    {
        Guard guard(sim::Mutex());
        objects = State().Objects;
    }
    for (TSimProtocol* o : objects)
        o->NotifyLinkChange();
    return result;
}

int Control(int command, intptr_t a, intptr_t b, void* data)
{
    Guard guard(sim::Mutex());
    sim::Settings& s = State();
    switch (command) {
    case SimReset:
        sim::ResetSettings(s);
        for (TSimProtocol* o : s.Objects) {
            o->InitMemory(s);
            o->ConfigureEngine(s.Engine);
        }
        return 0;
    case SimLoadProfileFile:
        if (!data || !sim::LoadProfileFile(s, static_cast<const char*>(data)))
            return SimErrBadArgument;
        for (TSimProtocol* o : s.Objects)
            o->ConfigureEngine(s.Engine);
        return 0;
    case SimSetProfile: {
        if (!data)
            return SimErrBadArgument;
        const SimProfile p = *static_cast<const SimProfile*>(data);
        if (p.Family < 0 || p.Family > 255 || p.SubFamily < 0 || p.SubFamily > 255 || p.Generation < 1 ||
            p.Generation > 2 || (p.BootMode != 0 && p.BootMode != 1))
            return SimErrBadArgument;
        s.Profile = p;
        return 0;
    }
    case SimGetProfile:
        if (!data)
            return SimErrBadArgument;
        *static_cast<SimProfile*>(data) = s.Profile;
        return 0;
    case SimSetMissing:
        if (a < 0 || a > sim::MaxCode)
            return SimErrBadArgument;
        if (b)
            s.Missing.insert(int(a));
        else
            s.Missing.erase(int(a));
        return 0;
    case SimSetLatency:
        if (a < 0 || a >= SimOpCount || b < 0 || b > sim::MaxLatencyMs)
            return SimErrBadArgument;
        s.LatencyMs[size_t(a)] = int(b);
        return 0;
    case SimInjectFault: {
        if (!data || int(s.Faults.size()) >= sim::MaxFaults)
            return SimErrBadArgument;
        const SimFault f = *static_cast<const SimFault*>(data);
        if (f.Op < 0 || f.Op >= SimOpCount || f.Nth < 1)
            return SimErrBadArgument;
        s.Faults.push_back({f, 0});
        return 0;
    }
    case SimClearFaults:
        s.Faults.clear();
        return 0;
    case SimSetSignal:
        if (a < -120 || a > 0)
            return SimErrBadArgument;
        s.Signal = int(a);
        return 0;
    case SimSetWireless:
        if (a != 0 && a != 1)
            return SimErrBadArgument;
        s.Wireless = a == 1;
        return 0;
    case SimWirelessSetups:
        return s.WirelessSetups;
    case SimDropLink:
        if (a < 0)
            return SimErrBadArgument;
        if (a == 0) {
            for (TSimProtocol* o : s.Objects)
                o->DropLink();
            s.DropAfter = -1;
        } else {
            s.DropAfter = int(std::min<intptr_t>(a, 1 << 30));
        }
        return 0;
    case SimResetMemory:
        for (TSimProtocol* o : s.Objects)
            o->InitMemory(s);
        return 0;
    case SimPresetValue: {
        if (!data)
            return SimErrBadArgument;
        const SimValue v = *static_cast<const SimValue*>(data);
        if (v.Code < 0 || v.Code > sim::MaxCode || v.Index < 0 || v.Index >= sim::MaxCells)
            return SimErrBadArgument;
        s.InitialValues[{v.Code, v.Index}] = v.Value & 0xFFFF;
        s.PresetCells.insert({v.Code, v.Index});
        for (TSimProtocol* o : s.Objects)
            o->Poke(v.Code, v.Index, v.Value & 0xFFFF);
        // A unit seeded with a cylinder count has the association of that
        // count, but for the cells preset themselves.
        if (v.Code == sim::CylindersCode && v.Index == 0) {
            sim::ApplyAssociation(s);
            const auto unset = [&s](int code, int index) { return s.PresetCells.count({code, index}) == 0; };
            for (TSimProtocol* o : s.Objects)
                o->SeedAssociation(v.Value & 0xFFFF, unset);
        }
        return 0;
    }
    case SimPeekValue: {
        if (!data || s.Objects.empty())
            return SimErrBadArgument;
        auto* v = static_cast<SimValue*>(data);
        int value = 0;
        if (!s.Objects.back()->Peek(v->Code, v->Index, value))
            return SimErrBadArgument;
        v->Value = value;
        return 0;
    }
    case SimSetShape:
        if (a < 0 || a > sim::MaxCode || b < 0 || b > 255)
            return SimErrBadArgument;
        if (b == 0)
            s.Shapes.erase(int(a));
        else
            s.Shapes[int(a)] = int(b);
        return 0;
    case SimLogCount:
        return int(s.Log.size());
    case SimLogRead: {
        if (a < 0 || b < 0 || (b > 0 && !data))
            return SimErrBadArgument;
        const size_t first = std::min(size_t(a), s.Log.size());
        const size_t n = std::min(size_t(b), s.Log.size() - first);
        std::copy_n(s.Log.begin() + ptrdiff_t(first), n, static_cast<SimCallRecord*>(data));
        return int(n);
    }
    case SimLogClear:
        s.Log.clear();
        return 0;
    case SimSetPacketLayout: {
        if (!data)
            return SimErrBadArgument;
        const SimPacketLayout& p = *static_cast<const SimPacketLayout*>(data);
        if (!ValidPacketLayout(p))
            return SimErrBadArgument;
        if (p.Length == 0)
            s.Packets.erase(p.Packet);
        else
            s.Packets[p.Packet] = {p.Length, std::vector<SimPacketField>(p.Fields, p.Fields + p.FieldCount)};
        return 0;
    }
    case SimSetEngine: {
        if (!data || !ValidEngine(*static_cast<const SimEngine*>(data)))
            return SimErrBadArgument;
        s.Engine = *static_cast<const SimEngine*>(data);
        for (TSimProtocol* o : s.Objects)
            o->ConfigureEngine(s.Engine);
        return 0;
    }
    case SimFirmwareInfo:
        if (b < 0)
            return SimErrBadArgument;
        if (data)
            std::memcpy(data, s.Firmware.data(), std::min(size_t(b), s.Firmware.size()));
        return int(s.Firmware.size());
    case SimObjectCount:
        return int(s.Objects.size());
    case SimSelectUnit:
        if (a < 0 || a > 255 || b < 0 || b > 255)
            return SimErrBadArgument;
        s.Profile.Family = int(a);
        s.Profile.SubFamily = int(b);
        sim::ApplyUnitMemory(s);
        for (TSimProtocol* o : s.Objects)
            o->InitMemory(s);
        return 0;
    case SimSetInjectorOrder: {
        constexpr int MaxOrderBytes = 8;
        if (a < -1 || a > MaxOrderBytes || (a > 0 && !data))
            return SimErrBadArgument;
        s.FixedInjectorOrder = a >= 0;
        const auto* bytes = static_cast<const uint8_t*>(data);
        s.InjectorOrder.assign(bytes, bytes + std::max<intptr_t>(a, 0));
        return 0;
    }
    case SimSetCurrentAcquisition:
        if (a < 0 || a > 10000 || (b & ~intptr_t(0x7C00)) != 0)
            return SimErrBadArgument;
        s.AcquisitionMs = int(a);
        s.AcquisitionStatus = int(b);
        return 0;
    default:
        return SimErrUnknownCommand;
    }
}
}

extern "C" {

QUILLON_EXPORT TEcuProtocol* _CreateClassInstance()
{
    try {
        return new TSimProtocol;
    } catch (...) {
        return nullptr;
    }
}

QUILLON_EXPORT void _DestroyClassInstance(TEcuProtocol* object)
{
    try {
        delete static_cast<TSimProtocol*>(object);
    } catch (...) {
    }
}

QUILLON_EXPORT bool _GetDLLVersion(ZorDllVersion* version)
{
    if (!version)
        return false;
    *version = {1, 0, 0};
    return true;
}

QUILLON_EXPORT int _SimControl(int command, intptr_t a, intptr_t b, void* data)
{
    try {
        return ControlAndNotify(command, a, b, data);
    } catch (...) {
        return SimErrBadArgument;
    }
}
}
