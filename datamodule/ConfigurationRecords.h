#pragma once
// Configuration files without the variables: the keys the configuration
// code adds itself, the header of a file, the load decisions by ECU family
// and file class, the 6 <-> 12 rpm-column conversions of the map records,
// and the records of keys that no variable knows.
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class TMemIniData;
class TMemoryBlock;

// The record of the ECU family that wrote a file, last in every file.
inline constexpr char EcuFamilyKey[] = "F30DE331-FA01-4ADA-AB19-F49BB871D060";
// What the readers take when a file has no EcuFamilyKey (class 0).
inline constexpr char EcuFamilyDefaultRecord[] = "F0 63 FF 1 1 0";
// A second section that may carry the record of DescrizioneHwFw.
inline constexpr char AltHwFwSection[] = "G6022B18-897C-AF18-ADE3-BBAF8D6B1B4F";
// A key that a load never writes through a generic variable.
inline constexpr char GenericLoadSkippedKey[] = "DD781F5C-E2F2-4568-8B80-F3DA22G57419";
// The prefix of the generic variables a load creates for unknown keys.
inline constexpr char ConfigLoadedPrefix[] = "ConfigLoaded";

// ECU family codes that decide layouts and loads.
constexpr int FamilySixColumns = 0x31;  // '1'
constexpr int FamilyQuestion = 0x3F;    // '?'
constexpr int FamilySemicolon = 0x3B;   // ';'
constexpr int FamilyAt = 0x40;          // '@'
constexpr int FamilyBackslash = 0x5C;   // '\'

// The class of the ECU that writes a file: 0 family '1'; 1 '?' or ';'; 2 any
// other; 3 '\' with a sub-family other than 3 and 4; 4 '\' with 3 or 4.
int FileEcuClass(int familyCode, int subFamily);
// The value of EcuFamilyKey for a class: "F0 63 FF 1 1 <class>".
QString EcuFamilyRecord(int fileClass);
// Field 5 of the file's EcuFamilyKey (the default when the key is absent);
// empty when that field cannot be read.
std::optional<int> ReadFileEcuClass(const TMemIniData& ini);
// Whether the text holds a configuration at all: its section with at least
// one line. Any other text (plain text, bytes that deciphered to noise) is
// refused before a variable is touched.
bool HoldsConfiguration(const TMemIniData& ini);

enum class TReadResult;

// The largest configuration file read: many times what a whole
// configuration takes, so that no file can hold the program for long.
inline constexpr qint64 MaxConfigurationFileBytes = 1024 * 1024;
// The most keys of a file that no variable knows, each a variable of its own
// when loaded.
inline constexpr int MaxUnknownConfigurationKeys = 256;
// Deciphers a configuration file into memory: a regular file of at most
// MaxConfigurationFileBytes. False for anything else (read, when given,
// tells why the file was not read).
bool ReadConfigurationFile(const QString& path, TMemoryBlock* block, TReadResult* read = nullptr);

// The calibration maps, by catalogue name: a configuration without one of
// them is no whole configuration, since the defaults a missing one would
// take are no map.
inline constexpr const char* ConfigurationMapNames[] = {"MappaGas", "MappaBenzina", "MappaDoppieIniettate",
                                                        "MappaEmissioni", "MappaBenzinaGiriMap"};

// The way the values of a breakpoint vector run, as raw ECU values.
enum class TBreakpointOrder {
    Rising,
    // Temperatures of a thermistor: the reading falls as the temperature rises.
    Falling,
    // The reducer temperatures: falling with the thermistor; either way with
    // the installer's own curve.
    ReducerTemperatures,
    // The installer's reducer curve: either way, when it is in use.
    ReducerCurve,
};
struct TBreakpointVector {
    const char* Name;
    TBreakpointOrder Order;
};
// Every breakpoint vector of the catalogue: the row and column axes of the
// maps, the axes of the corrections and the reducer sensor's curve. A
// configuration without one of them is no whole configuration: their
// defaults are no axis, or no axis that goes with the file's values.
inline constexpr TBreakpointVector ConfigurationBreakpoints[] = {
    {"RiferimentiGiriMappa", TBreakpointOrder::Rising},
    {"RiferimentiTempiMappa", TBreakpointOrder::Rising},
    {"RiferimentiColonneDoppieIniettate", TBreakpointOrder::Rising},
    {"RiferimentiRigheDoppieIniettate", TBreakpointOrder::Rising},
    {"RiferimentiGiriEmissioni", TBreakpointOrder::Rising},
    {"RiferimentiMapEmissioni", TBreakpointOrder::Rising},
    {"RiferimentiGiri", TBreakpointOrder::Rising},
    {"RiferimentiMap", TBreakpointOrder::Rising},
    {"RiferimentiTemperaturaRiduttore", TBreakpointOrder::ReducerTemperatures},
    {"RiferimentiTemperaturaGas", TBreakpointOrder::Falling},
    {"RiferimentiPressioneDiff", TBreakpointOrder::Rising},
    {"RiferimentiPressioneAss", TBreakpointOrder::Rising},
    {"CarattSensTempMotore", TBreakpointOrder::ReducerCurve},
};
// Whether the INI holds the record of every map and breakpoint vector above.
bool HoldsMapRecords(const TMemIniData& ini);
// Whether the values of a record (after its five head fields) rise strictly,
// or with a negative direction fall strictly; direction 0 takes either.
bool RecordValuesRun(const QString& record, int direction);
// Whether the values of the vector's record in the INI run strictly its
// way: the reducer's way follows the file's choice of sensor (a choice the
// file lacks or that does not read is the default the load gives it). True
// for a curve the file does not use that reads; false for a record that is
// missing or does not read.
bool BreakpointRecordInOrder(const TMemIniData& ini, const TBreakpointVector& vector);
// Whether the text uses the installer's reducer curve: its choice of sensor,
// or the default a load gives a choice that is missing or does not read.
bool UsesReducerCurve(const TMemIniData& ini);
// Whether a key stands twice in the section (names matched without regard
// to case, as look-ups match them): the look-ups find the first, and a load
// would write the other through a variable of its own.
bool HoldsKeyTwice(const TMemIniData& ini, const QString& section);

// Field n of the record of a catalogue variable, without loading it; false
// when the variable has no record in the INI or the field is missing.
bool ReadCatalogueRecordField(const TMemIniData& ini, const char* variableName, int field, int& out);

// What a file says of itself without being loaded.
struct TConfigurationHeader {
    int FileEcuClass = 0;
    bool NeedsPetrolPressureSensor = false;
    int TipoCarburante = -1;         // 0 LPG, 1 CNG
    int TipoIniettoreSoftware = -1;  // injector type code
    int FeaturesHardware = -1;       // hardware feature bits
    int NumeroCilindri = -1;         // as the ECU codes it
    int VehicleParameterResourceID = 0;
};
// Reads the header from a deciphered file. True when every field was read;
// on failure the fields read so far keep their new values and the others
// are left as they were (the four numbers at -1 once the sensor was read).
bool ReadConfigurationHeader(const TMemIniData& ini, TConfigurationHeader& header);
// Deciphers the file in memory first; false when it cannot.
bool ReadConfigurationHeader(const QString& path, TConfigurationHeader& header);
// As ReadConfigurationHeader on a file, for the file dialogs' preview: a
// number whose record the file lacks stays -1 (the vehicle resource as it
// was) and the others are still read.
bool ReadConfigurationIdentity(const QString& path, TConfigurationHeader& header);

// True when the record of SensorePressioneBenzina (its default when absent)
// asks for a petrol pressure sensor; empty when its value cannot be read.
std::optional<bool> NeedsPetrolPressureSensor(const TMemIniData& ini);

// ---- Loading by family and class

enum class TLoadDecision {
    Proceed,
    ExtendSequence,     // proceed, then give SequenzaGas 8 elements
    AskLimitedLoad,     // ask; Yes proceeds with a limited load
    Refuse,             // no message
    RefuseIncompatible, // the message for a file of another family
};
TLoadDecision DecideConfigurationLoad(int fileClass, int familyCode, int subFamily, bool fromFile);

enum class TLayoutConversion { None, SixToTwelve, TwelveToSix };
// Files of class 0 hold 6 rpm columns, every other class 12; family '1'
// ECUs use 6, the others 12.
TLayoutConversion LayoutConversion(int fileClass, int familyCode);

// The map records a layout conversion touches.
struct TMapLayoutKeys {
    static constexpr char RpmAxis[] = "8B2C82EF-40F2-43D2-9907-E55A53ED7CC3";    // RiferimentiGiriMappa
    static constexpr char GasMap[] = "1FE3B3EE-AEDE-43EE-842C-60AB12925202";     // MappaGas
    static constexpr char PetrolMap[] = "B0B082DC-6F17-4B91-8CD8-9BA247171195";  // MappaBenzina
    static constexpr char TimeAxis[] = "F7476223-CCE2-4FED-9896-89BAC8501C3D";   // RiferimentiTempiMappa
};

// The record a conversion takes in place of a missing key: the layout the
// file is expected to have (6 columns when converting 6 -> 12).
QString DefaultRpmAxisRecord(int columns);
QString DefaultGasMapRecord(int columns);
QString DefaultPetrolMapRecord(int columns);
QString DefaultTimeAxisRecord();

// n -> m elements of a vector record (only between 6 and 12): up, the
// midpoints are inserted and the first element is half the old first; down,
// every second element from the second on. Empty when the record is not
// well formed, holds fewer than n values, or m is beyond twice n (or n
// beyond twice m).
std::optional<QString> ResampleVectorRecord(const QString& record, int n, int m);
// n -> m columns of a table record, column by column: up, the midpoints
// between columns with the first column repeated; down, every second column
// from the second on. Empty when the record is not well formed, its column
// count is not n, or it holds fewer values than n columns of its rows.
std::optional<QString> ResampleMatrixRecord(const QString& record, int n, int m);
// As ResampleMatrixRecord for a petrol map against its time axis: up,
// absolute times become percent of the row's time (capped at 100; a row time
// of 0 gives 100 for any time above 0); down, percent becomes absolute.
// Empty also when the axis holds fewer values than the map has rows.
std::optional<QString> ResampleMatrixRecordByAxes(const QString& matrix, const QString& axis, int m, int n);

// Converts RiferimentiGiriMappa, MappaGas and MappaBenzina in the INI's
// ConfigSection, writing each result back under its key; a missing key takes
// the default record of the layout converted from. False, with the INI
// unchanged, when a record cannot be converted.
bool ConvertMapLayout(TMemIniData& ini, TLayoutConversion conversion);

// ---- Records of keys that no variable knows

enum class TGenericKind { Number, Vector, Matrix };

// A record of type F0..F8 that holds exactly the values its type and
// dimensions ask for, with the shape its generic variable takes.
struct TGenericRecord {
    int TypeByte = 0;
    TGenericKind Kind = TGenericKind::Number;
    int TypeOrdinal = 0;       // the kind's type: single, in a vector, in a table
    uint32_t Descriptor = 0;   // field 1, kept whole
    int DataMask = 0;
    int SerialCode = 0;        // the variable's code, the extended range included
    int DataLength = 1;        // 2 when the descriptor says two bytes
    bool Signed = false;
    int RowIndex = -1;         // numbers and vectors inside tables
    int ColIndex = -1;
    int ArrayDimension = 0;    // vectors
    int ColCount = 0;          // tables
    int RowCount = 0;
    std::vector<int> Values;   // tables column by column
};

// The most rows or columns a generic table may have.
constexpr int MaxGenericDimension = 255;

// The serial code a descriptor word names under a protocol generation:
// generation 2 keeps the code's low byte (code 255 has it all ones), the
// others the code less 255, when the high-code bit is set.
int SerialCodeOfDescriptor(uint32_t descriptor, int protocolVersion);

// Empty for anything else than a well-formed record of those types. The
// record is taken as written under the given protocol generation.
std::optional<TGenericRecord> ParseGenericRecord(const QString& text, int protocolVersion);
