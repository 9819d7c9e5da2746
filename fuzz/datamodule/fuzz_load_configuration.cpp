// A whole configuration file loaded into the data module and the simulated
// ECU it is connected to: any text in the container, every variable loaded,
// defaulted or refused, unknown keys made into generic variables. The load
// must end; a text without the configuration section, with a key twice, or
// without one of its maps and breakpoint vectors in order, writes nothing.
#include "FuzzDataModule.h"

#include "quillon/SimControl.h"
#include "storage/ContainerCipher.h"
#include "storage/ZorMemIniFile.h"


#include <algorithm>
#include <iterator>
#include <vector>

namespace {
TFuzzDataModule* fuzz = nullptr;
SimControlFn sim = nullptr;
HMODULE simLibrary = nullptr;
QString path;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz = new TFuzzDataModule(argc, argv);
    simLibrary = LoadModule(QStringLiteral("ProtoZor.dll"));
    sim = simLibrary ? reinterpret_cast<SimControlFn>(ModuleSymbol(simLibrary, SIM_CONTROL_SYMBOL)) : nullptr;
    if (!sim || fuzz->module->Connect(-1, 7, nullptr, 1) != crConnected)
        std::abort();
    // The file each run writes and the loader reads.
    path = fuzz->root + QStringLiteral("/fuzz.hcf");
    SetContainerRandomSource([](char* out, qsizetype length) {
        std::fill(out, out + length, char(0x5A));
        return true;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TSerialDataModule& dm = *fuzz->module;
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));
    // The file as the program writes it, without a sync to disk each run.
    QByteArray image;
    QFile file(path);
    if (!EncipherContainer(text, TContainerVersion::V0100, image) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(image) != image.size())
        std::abort();
    file.close();
    // A link the previous run's text dropped comes back; the log starts empty.
    if (!dm.IsConnected() && dm.Connect(-1, 7, nullptr, 1) != crConnected)
        std::abort();
    sim(SimLogClear, 0, 0, nullptr);
    dm.LoadConfiguration(path, 0);
    TMemIniData ini;
    ini.SetText(text);
    const auto inOrder = [&ini](const TBreakpointVector& vector) { return BreakpointRecordInOrder(ini, vector); };
    const QString section = QString::fromLatin1(ConfigSection);
    const bool whole = ini.SectionExists(section) && !HoldsKeyTwice(ini, section) && HoldsMapRecords(ini)
        && std::all_of(std::begin(ConfigurationBreakpoints), std::end(ConfigurationBreakpoints), inOrder);
    if (!whole && sim(SimLogCount, 0, 0, nullptr) != 0) {
        // Nothing at all may reach the unit from a text that is no whole
        // configuration: no section, a key twice, a map or breakpoint vector
        // missing, or one that does not read or run strictly its way.
        std::vector<SimCallRecord> log(size_t(sim(SimLogCount, 0, 0, nullptr)));
        sim(SimLogRead, 0, intptr_t(log.size()), log.data());
        for (const SimCallRecord& r : log)
            if (r.Op >= SimOpWriteArray && r.Op <= SimOpWriteAtAddress)
                std::abort();
    }
    if (dm.FileOperationActive || dm.BulkTransfer)
        std::abort();
    return 0;
}
