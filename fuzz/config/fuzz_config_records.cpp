// Configuration text as a loader meets it: every line as a generic record
// and through the layout conversions, the whole text as a file's INI.
#include "ecu/HexValueRecord.h"
#include "platform/Win1252.h"
#include "storage/ConfigurationRecords.h"
#include "storage/ZorMemIniFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = FromWin1252(bytes);
    for (const QString& line : SplitTextLines(text)) {
        for (int generation : {1, 2}) {
            const auto record = ParseGenericRecord(line, generation);
            if (!record)
                continue;
            // A record taken is one whose values fill its shape.
            const auto fields = ParseHexRecord(line);
            if (!fields || fields->size() != 5 + record->Values.size())
                std::abort();
        }
        (void)ResampleVectorRecord(line, 6, 12);
        (void)ResampleVectorRecord(line, 12, 6);
        (void)ResampleMatrixRecord(line, 6, 12);
        (void)ResampleMatrixRecord(line, 12, 6);
        (void)ResampleMatrixRecordByAxes(line, line, 12, 6);
        (void)ResampleMatrixRecordByAxes(line, DefaultTimeAxisRecord(), 6, 12);
    }
    TMemIniData ini;
    ini.SetText(bytes);
    TConfigurationHeader header;
    (void)ReadConfigurationHeader(ini, header);
    // A failed conversion leaves the text as it was.
    const QByteArray before = ini.GetBytes();
    if (!ConvertMapLayout(ini, TLayoutConversion::SixToTwelve) && ini.GetBytes() != before)
        std::abort();
    (void)ConvertMapLayout(ini, TLayoutConversion::TwelveToSix);
    return 0;
}
