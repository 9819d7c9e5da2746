#pragma once
// The ECU variables of the data module, declared once as constant rows: one
// table per kind (single values, vectors, tables, live-packet values), each in
// declaration order. The rows carry every property a variable starts with;
// the variable classes copy them at construction and may change them later
// (conversion tables, coefficients, dimensions), the rows never change.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// Section of every variable that has a file key in a configuration file.
inline constexpr char ConfigSection[] = "3D2AA602-45A5-4FF6-8466-EE288521545D";

// Kinds of conversion, in the order of the variables' own transformation type.
enum class TCatalogueTransformation : uint8_t { ttNone, ttFormula, ttTabled, ttNonLinearTabled, ttCustom };

// One row of a conversion table: an ECU value and the user value it stands for
// (for a non-linear table, the formula's result and the user value).
struct TConversionPair {
    double Ecu;
    double User;
};

// The thermistor characteristic shared by the temperature variables: resistance
// ratio > degrees Celsius, ratio descending. With the coefficients
// 4700/0/-4700/1198500 an 8-bit reading x becomes x / (255 - x).
extern const TConversionPair StandardNtcTable[48];

// Data-module handlers that the catalogue wires to variable events.
enum class TCatalogueHandler : uint8_t {
    None,
    AdattativitaGetData,
    AdattativitaSetData,
    BenzinaGetData,
    CompensazioniTipo1SetData,
    ConfigurazioneGetData,
    CutoffGetData,
    DatoSensoreLivelloGetData,
    DiagnosiIniettoriBenzinaGetData,
    DiagnosiIniettoriGasGetData,
    DummyPressGetData,
    FirmwareGetData,
    LivelloGetData,
    MappaDoppieIniettateGetData,
    MappaDoppieIniettateSetData,
    MappaGasGetData,
    MappaGasSetData,
    NAcquisizioniSetData,
    NumeroBancateDataChange,
    NumeroCilindriSetData,
    NumeroSerialeGetData,
    OBDAlgorithmTypeSetData,
    Packet8_OBDPermanentErrorNumGetData,
    Packet9_OBDErrorNumGetData,
    QuantitaExtraInjBenzGetData,
    RiferimentiGiriMappaBeforeSetData,
    RiferimentiPressioneAssChange,
    RiferimentiPressioneDiffChange,
    RiferimentiTempiMappaBeforeSetData,
    RitardoAttivazioneEmulazioneChange,
    SensoreLivelloSetData,
    SensorePressioneBenzinaChange,
    SliderEmulazioneGetData,
    SliderEmulazioneSetData,
    SondaLambdaDataChange,
    TempoExtraInjBenzGetData,
    TipoAccensioneSetData,
    TipoCarburanteSetData,
    TipoIniettoreSoftwareSetData,
    TipoSegnaleGiriSetData,
    TipoSensoreLivelloGasSetData,
    TipoSensoreTemperaturaGasSetData,
    TipoSondaLambdaAnterioreGetData,
    TipoSondaLambdaAnterioreSetData,
    UtilizzaSensoreTempMotoreGetData,
    UtilizzaSensoreTempMotoreSetData,
};
// The handler's name; "" for None.
const char* CatalogueHandlerName(TCatalogueHandler handler);

// Properties every variable kind has. Defaults are those of a new variable.
struct TCatalogueVariable {
    const char* Name = "";
    int SerialCode = 0;          // packet values: the packet number (DummyPress: its own code)
    int DataLength = 1;          // bytes, 1 or 2
    int DataMask = 0xFF;         // bits that belong to the variable, in place
    bool Signed = false;
    TCatalogueTransformation Transformation = TCatalogueTransformation::ttNone;
    double CoeffA = 1, CoeffB = 0, CoeffC = 0, CoeffD = 1;
    std::span<const TConversionPair> ConversionTable{};  // empty: no table
    const char* ExtCoeffA = nullptr;  // names of variables whose user value replaces a coefficient
    const char* ExtCoeffB = nullptr;
    const char* ExtCoeffC = nullptr;
    const char* ExtCoeffD = nullptr;
    double Precision = 0;
    double ValueMin = 0, ValueMax = 0;
    bool DisableLimits = false;
    const char* MeasureUnit = "";
    const char* FileSection = "";   // ConfigSection when the variable has a key
    const char* FileKeyName = "";   // exactly as configuration files carry it
    bool StoreUserValue = true;
    bool ReadOnly = false;
    bool OldReadFileMode = false;
    bool HasConnection = true;      // bound to the data module's connection
    int Tag = 0;
    TCatalogueHandler BeforeSetData = TCatalogueHandler::None;
    TCatalogueHandler OnGetData = TCatalogueHandler::None;
    TCatalogueHandler OnSetData = TCatalogueHandler::None;

    bool HasFileKey() const { return FileKeyName[0] != '\0'; }
    int FullMask() const { return DataLength == 2 ? 0xFFFF : 0xFF; }
};

// A single value: a whole ECU value, element RowIndex of an ECU vector, or
// element (RowIndex, ColIndex) of an ECU table.
struct TCatalogueNumber {
    TCatalogueVariable Base;
    int RowIndex = -1;
    int ColIndex = -1;
    double DefaultValue = 0;
};

// Vectors and tables: DefaultValues when given (one per element, tables row by
// row), else DefaultAll for every element.
struct TCatalogueVector {
    TCatalogueVariable Base;
    int ArrayDimension = 1;
    bool SingleElementAccess = false;
    double DefaultAll = 0;
    std::span<const double> DefaultValues{};

    double DefaultAt(int index) const
    {
        return DefaultValues.empty() ? DefaultAll : DefaultValues[static_cast<size_t>(index)];
    }
};

struct TCatalogueMatrix {
    TCatalogueVariable Base;
    int RowCount = 1;
    int ColCount = 1;
    bool SingleElementAccess = false;
    double DefaultAll = 0;
    std::span<const double> DefaultValues{};  // row by row

    double DefaultAt(int row, int col) const
    {
        return DefaultValues.empty() ? DefaultAll : DefaultValues[static_cast<size_t>(row * ColCount + col)];
    }
};

// A live-packet value: read-only, limits off, no file key.
struct TCataloguePacketValue {
    TCatalogueVariable Base;
    int Packet = 1;           // the packet whose buffer holds the value
    int Offset = 0;           // byte of the value (low byte first for two bytes)
    int TimeInterval = 100;   // ms, for the idle refresher only
};

enum class TCatalogueKind : uint8_t { Number, Vector, Matrix, Packet };

std::span<const TCatalogueNumber> CatalogueNumbers();
std::span<const TCatalogueVector> CatalogueVectors();
std::span<const TCatalogueMatrix> CatalogueMatrices();
std::span<const TCataloguePacketValue> CataloguePacketValues();

// A variable found by name: its kind, its position in that kind's table and
// its common properties.
struct TCatalogueEntry {
    TCatalogueKind Kind;
    int Index;
    const TCatalogueVariable* Base;
};
std::optional<TCatalogueEntry> FindCatalogueVariable(std::string_view name);
const TCatalogueNumber* FindCatalogueNumber(std::string_view name);
const TCatalogueVector* FindCatalogueVector(std::string_view name);
const TCatalogueMatrix* FindCatalogueMatrix(std::string_view name);
const TCataloguePacketValue* FindCataloguePacketValue(std::string_view name);

// Every variable in the order the data module creates them: the single values,
// then the vectors and tables as declared together, then the live-packet values.
std::span<const TCatalogueEntry> CatalogueDeclarationOrder();

// ---- Live packets

// Data bytes of one receive buffer. The longest packet (3) fills 64 of them.
constexpr int PacketBufferCapacity = 96;
constexpr int PacketBufferCount = 6;

// One receive buffer. Length goes to the packet read as the room available and
// comes back as the length received, so it is reset before every read.
struct PacketBuffer {
    int32_t Length = PacketBufferCapacity;
    uint8_t Data[PacketBufferCapacity] = {};

    void ResetLength() { Length = PacketBufferCapacity; }
};

// One packet: its number, the descriptor it is read with (0x800 | number), the
// bytes its values cover, and its list of values in decoding order.
struct TPacketLayout {
    int Packet;
    uint32_t Descriptor;
    int ByteCount;
    std::span<const TCataloguePacketValue> Values;
};
// The six packets in buffer order: 1, 3, 8, 9, 11, 12.
std::span<const TPacketLayout> PacketLayouts();
// Position (0..5) of a packet's buffer, -1 for a number that is none of the six.
int PacketBufferIndex(int packet);
// The packet whose list a live-packet variable of that name joins.
int PacketOfVariableName(std::string_view name);
