#pragma once
// The vehicle database (Vehicles.fdn): an enciphered INI text listing, per make
// and model, the engines whose vehicle parameters the Vehset library holds.
//
//   [General]              Version=1.2.0.0
//   [Make]                 VendorItem=<picture>   (the first key of a make)
//                          %<VehicleID>=<model>|[C=<n>,][M=<n>,][P=<n>|]{<engine>,V=<ver>,ID=<res>,<text>}...
//
// Everything after the model name is read in capitals; an entry is disabled
// when "DISABLED" stands in its own text or after it, before the next entry. The file is
// deciphered in memory; the readers never write a plain copy.
#include "platform/ReadFile.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// One engine as the vehicle chooser offers it.
struct VehicleData {
    int32_t ResourceID = 0;  // the entry's ID=; 0 without one
    int32_t VehicleID = 0;   // the number of the model key
    QString Make;            // the section name in capitals
    QString Model;           // the model name, trimmed
    QString Engine;          // the engine name, then " : Ver. " and the version when the entry has V=
    int32_t Version = 0;     // the entry's V=; 0 without one
    int32_t Cylinders = 0;   // the model line's C=; 0 when absent or not a number
    int32_t EcuModel = 0;    // the model line's M=; 0 when absent or not a number
};

// What the reader met that a well-formed database does not hold. Nothing
// stops the read: the line or entry concerned is dropped or read in part.
enum class TVehicleDatabaseWarning {
    NoSections,          // the text holds no section (also an undecipherable file)
    BadVehicleId,        // a model key whose characters after '%' are not a decimal number: model skipped
    RepeatedKey,         // a model key met a second time in its section: skipped
    MissingModelEnd,     // no '|' after the model name: the name is empty
    BadFilterNumber,     // a C=, M= or P= value that is not a number
    BadVersion,          // a V= value that is not a number: the model is greyed from that entry on
    BadResourceId,       // an ID= value that is not a number: the model is greyed from that entry on
    EntryCutShort,       // an entry that ends before its engine name is closed: scan ends
    TextAfterEntries,    // text without a further '{': scan ends
    ValueCut,            // a value longer than 2047 characters, read up to there
};

struct TVehicleDatabaseIssue {
    TVehicleDatabaseWarning Warning;
    QString Section;
    QString Key;
};

// One entry of a model line.
struct TVehicleEngineEntry {
    QString Engine;           // trimmed, in capitals
    bool HasVersion = false;  // V= present
    QString VersionText;      // the text after V= up to the next ','
    std::optional<int32_t> Version;
    bool HasResource = false;  // ID= present
    std::optional<int32_t> ResourceID;
    bool Disabled = false;     // "DISABLED" between its ID= and the next '{'
};

// One model key with its line.
struct TVehicleModel {
    QString Key;              // "%<VehicleID>" as written
    bool FirstKey = false;    // the first key of its section, never offered
    int32_t VehicleID = 0;
    QString Name;             // the text before the first '|', as written
    bool HasCylinders = false;
    int32_t Cylinders = 0;    // C=, 0 when not a number
    bool HasEcuModel = false;
    std::optional<int32_t> EcuModel;  // M=, empty when not a number
    std::vector<TVehicleEngineEntry> Entries;
};

// One section, in file order; General too.
struct TVehicleMake {
    QString Name;              // as written
    int32_t VendorItem = -1;   // picture number, -1 when absent
    std::vector<TVehicleModel> Models;  // every model key, a first key included
};

// The largest vehicle database read: a maker's whole list of models and
// engines, lines of a few hundred bytes, fits many times over.
constexpr qint64 MaxVehicleDatabaseBytes = 32LL * 1024 * 1024;

struct TVehicleDatabase {
    bool Found = false;               // the file existed
    // How the file went: not a regular file or larger than
    // MaxVehicleDatabaseBytes, it is not read (Found false, nothing else).
    TReadResult Read = TReadResult::Read;
    QString Version = QStringLiteral("0.0.0.0");  // [General] Version
    bool HasGeneral = false;          // a section spelled exactly "General"
    std::vector<TVehicleMake> Makes;  // every section in file order
    std::vector<TVehicleDatabaseIssue> Issues;
};

// The text in capitals by the rules of the 8-bit code page: a character
// whose capital the code page cannot hold stays as it is.
QString UpperCaseText(QStringView text);

// Parses the deciphered 8-bit text.
TVehicleDatabase ParseVehicleDatabase(QByteArrayView eightBitText);
// Deciphers the file in memory and parses it; a missing file, a device, a
// pipe, a folder or a file too large gives an empty database with Found false
// (Read tells which), an undecipherable one an empty database.
TVehicleDatabase ReadVehicleDatabase(const QString& path);

// The readable name of a vehicle identity: make, blank, model; then, when
// the model line has an entry with V= for that resource, a blank, the engine,
// ", Ver. " and the version. The last section holding the model key gives
// the name; empty when none does.
QString VehicleName(const TVehicleDatabase& database, int vehicleID, int resourceID);
// The same from the file at path; empty when it is missing.
QString VehicleName(const QString& path, int vehicleID, int resourceID);

// The chooser's view: makes (sections other than "General"), their models
// from the second key on, and the engines offered (disabled entries left
// out). A model is enabled by its filters for the ECU family code and
// cylinder count, and greyed from an unreadable V= or ID= on; an engine is
// enabled when its model was at the moment it was read. Models without an
// offered engine are left out; makes stay.
struct TOfferedEngine {
    VehicleData Data;
    bool Enabled = true;
};
struct TOfferedModel {
    QString Name;  // trimmed
    bool Enabled = true;  // as after its last engine
    std::vector<TOfferedEngine> Engines;
};
struct TOfferedMake {
    QString Name;  // in capitals
    int32_t VendorItem = -1;
    std::vector<TOfferedModel> Models;
};
std::vector<TOfferedMake> OfferedVehicles(const TVehicleDatabase& database, int familyCode, int cylinders);

// The offered engine with that vehicle and resource id (the first one in
// file order), enabled or not.
std::optional<TOfferedEngine> FindVehicle(const std::vector<TOfferedMake>& offered, int vehicleID, int resourceID);
