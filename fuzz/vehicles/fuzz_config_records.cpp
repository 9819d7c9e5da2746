// Configuration text as a loader meets it: every line as a generic record
// and through the layout conversions, the whole text as a file's INI.
#include "ecu/HexValueRecord.h"
#include "ecu/VariableCatalogue.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "platform/Win1252.h"
#include "datamodule/ConfigurationRecords.h"
#include "storage/MemIniAdapter.h"
#include "storage/ZorMemIniFile.h"

#include <cstdint>
#include <cstdlib>

namespace {
// A variable of each kind, without a link: their record loaders take the lines.
struct TLoaders {
    TZorNumber Number{*FindCatalogueNumber("OffsetGas"), nullptr};
    TZorVector Vector{*FindCatalogueVector("RiferimentiTempiMappa"), nullptr};
    TZorMatrix Matrix{*FindCatalogueMatrix("MappaGas"), nullptr};
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TLoaders loaders;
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
        for (TZorSerialData* v : {static_cast<TZorSerialData*>(&loaders.Number),
                                  static_cast<TZorSerialData*>(&loaders.Vector),
                                  static_cast<TZorSerialData*>(&loaders.Matrix)}) {
            TMemIniData records;
            TMemIniAdapter file(records);
            file.WriteString(v->FileSection, v->FileKeyName, line);
            (void)v->LoadRecord(file);
            (void)v->SaveRecord(file);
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
