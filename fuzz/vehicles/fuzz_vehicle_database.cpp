// The vehicle database reader on any deciphered text: the parse, the
// chooser's view, the look-up by id and the naming must end and stay in bounds.
#include "storage/VehicleDatabase.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));
    const TVehicleDatabase database = ParseVehicleDatabase(text);
    const auto offered = OfferedVehicles(database, 0x40, 4);
    for (const TVehicleMake& make : database.Makes) {
        for (const TVehicleModel& model : make.Models) {
            for (const TVehicleEngineEntry& entry : model.Entries) {
                (void)VehicleName(database, model.VehicleID, entry.ResourceID.value_or(0));
                (void)FindVehicle(offered, model.VehicleID, entry.ResourceID.value_or(0));
            }
        }
    }
    return 0;
}
