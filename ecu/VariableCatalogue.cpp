// The thermistor characteristic, the handler names and the look-ups over all
// kinds of the catalogue.
#include "ecu/VariableCatalogue.h"

#include <algorithm>
#include <iterator>
#include <vector>

const TConversionPair StandardNtcTable[48] = {
    {97.578, -55}, {67.65, -50}, {47.538, -45}, {33.831, -40}, {24.359, -35}, {17.753, -30},
    {13.067, -25}, {9.7228, -20}, {7.3006, -15}, {5.5361, -10}, {4.2332, -5}, {3.266, 0},
    {2.5392, 5}, {1.9902, 10}, {1.5709, 15}, {1.2492, 20}, {1, 25}, {0.805, 30},
    {0.65326, 35}, {0.5329, 40}, {0.4371, 45}, {0.36, 50}, {0.299, 55}, {0.2493, 60},
    {0.2088, 65}, {0.1757, 70}, {0.148, 75}, {0.1262, 80}, {0.1076, 85}, {0.09215, 90},
    {0.07922, 95}, {0.0683, 100}, {0.05924, 105}, {0.05153, 110}, {0.04492, 115}, {0.0392, 120},
    {0.0343, 125}, {0.03018, 130}, {0.02665, 135}, {0.023594, 140}, {0.0209, 145}, {0.0186, 150},
    {0.0166, 155}, {0.01486, 160}, {0.01332, 165}, {0.01198, 170}, {0.01079, 175}, {0.00974, 180}
};

// The vectors and tables together in declaration order (kept with their rows).
std::span<const TCatalogueKind> CatalogueArrayOrder();

namespace {
constexpr const char* HandlerNames[] = {
    "",
    "AdattativitaGetData",
    "AdattativitaSetData",
    "BenzinaGetData",
    "CompensazioniTipo1SetData",
    "ConfigurazioneGetData",
    "CutoffGetData",
    "DatoSensoreLivelloGetData",
    "DiagnosiIniettoriBenzinaGetData",
    "DiagnosiIniettoriGasGetData",
    "DummyPressGetData",
    "FirmwareGetData",
    "LivelloGetData",
    "MappaDoppieIniettateGetData",
    "MappaDoppieIniettateSetData",
    "MappaGasGetData",
    "MappaGasSetData",
    "NAcquisizioniSetData",
    "NumeroBancateDataChange",
    "NumeroCilindriSetData",
    "NumeroSerialeGetData",
    "OBDAlgorithmTypeSetData",
    "Packet8_OBDPermanentErrorNumGetData",
    "Packet9_OBDErrorNumGetData",
    "QuantitaExtraInjBenzGetData",
    "RiferimentiGiriMappaBeforeSetData",
    "RiferimentiPressioneAssChange",
    "RiferimentiPressioneDiffChange",
    "RiferimentiTempiMappaBeforeSetData",
    "RitardoAttivazioneEmulazioneChange",
    "SensoreLivelloSetData",
    "SensorePressioneBenzinaChange",
    "SliderEmulazioneGetData",
    "SliderEmulazioneSetData",
    "SondaLambdaDataChange",
    "TempoExtraInjBenzGetData",
    "TipoAccensioneSetData",
    "TipoCarburanteSetData",
    "TipoIniettoreSoftwareSetData",
    "TipoSegnaleGiriSetData",
    "TipoSensoreLivelloGasSetData",
    "TipoSensoreTemperaturaGasSetData",
    "TipoSondaLambdaAnterioreGetData",
    "TipoSondaLambdaAnterioreSetData",
    "UtilizzaSensoreTempMotoreGetData",
    "UtilizzaSensoreTempMotoreSetData",
};
static_assert(std::size(HandlerNames) == static_cast<size_t>(TCatalogueHandler::UtilizzaSensoreTempMotoreSetData) + 1);

template <typename Row>
void AddEntries(std::vector<TCatalogueEntry>& out, TCatalogueKind kind, std::span<const Row> rows)
{
    for (size_t i = 0; i < rows.size(); ++i)
        out.push_back({kind, static_cast<int>(i), &rows[i].Base});
}

std::vector<TCatalogueEntry> BuildDeclarationOrder()
{
    std::vector<TCatalogueEntry> out;
    AddEntries(out, TCatalogueKind::Number, CatalogueNumbers());
    int vector = 0;
    int matrix = 0;
    for (TCatalogueKind kind : CatalogueArrayOrder()) {
        if (kind == TCatalogueKind::Vector) {
            out.push_back({kind, vector, &CatalogueVectors()[static_cast<size_t>(vector)].Base});
            ++vector;
        } else {
            out.push_back({kind, matrix, &CatalogueMatrices()[static_cast<size_t>(matrix)].Base});
            ++matrix;
        }
    }
    AddEntries(out, TCatalogueKind::Packet, CataloguePacketValues());
    return out;
}

const std::vector<TCatalogueEntry>& DeclarationOrder()
{
    static const std::vector<TCatalogueEntry> order = BuildDeclarationOrder();
    return order;
}

// All entries sorted by name, for the look-ups.
const std::vector<TCatalogueEntry>& ByName()
{
    static const std::vector<TCatalogueEntry> sorted = [] {
        std::vector<TCatalogueEntry> v = DeclarationOrder();
        std::ranges::sort(v, {}, [](const TCatalogueEntry& e) { return std::string_view(e.Base->Name); });
        return v;
    }();
    return sorted;
}

template <typename Row>
const Row* FindOfKind(std::string_view name, TCatalogueKind kind, std::span<const Row> rows)
{
    const std::optional<TCatalogueEntry> entry = FindCatalogueVariable(name);
    if (!entry || entry->Kind != kind)
        return nullptr;
    return &rows[static_cast<size_t>(entry->Index)];
}
}  // namespace

const char* CatalogueHandlerName(TCatalogueHandler handler)
{
    const auto index = static_cast<size_t>(handler);
    return index < std::size(HandlerNames) ? HandlerNames[index] : "";
}

std::span<const TCatalogueEntry> CatalogueDeclarationOrder()
{
    return DeclarationOrder();
}

std::optional<TCatalogueEntry> FindCatalogueVariable(std::string_view name)
{
    const std::vector<TCatalogueEntry>& sorted = ByName();
    const auto it = std::ranges::lower_bound(sorted, name, {},
                                             [](const TCatalogueEntry& e) { return std::string_view(e.Base->Name); });
    if (it == sorted.end() || it->Base->Name != name)
        return std::nullopt;
    return *it;
}

const TCatalogueNumber* FindCatalogueNumber(std::string_view name)
{
    return FindOfKind(name, TCatalogueKind::Number, CatalogueNumbers());
}

const TCatalogueVector* FindCatalogueVector(std::string_view name)
{
    return FindOfKind(name, TCatalogueKind::Vector, CatalogueVectors());
}

const TCatalogueMatrix* FindCatalogueMatrix(std::string_view name)
{
    return FindOfKind(name, TCatalogueKind::Matrix, CatalogueMatrices());
}

const TCataloguePacketValue* FindCataloguePacketValue(std::string_view name)
{
    return FindOfKind(name, TCatalogueKind::Packet, CataloguePacketValues());
}
