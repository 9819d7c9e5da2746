#pragma once
// The injector database (Injectors.fdn): for each brand the gas injectors an
// installer may choose, with the parameters the ECU needs for each. The data
// module loads the running brand's entries once into its InjectorList, sorted
// by display name; list position = combo position = user value of
// TipoIniettoreSoftware.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class TMemIniData;
enum class TReadResult;

// One injector of the running brand. Numbers are user values in the units of
// the variables they feed.
struct InjectorData {
    QString PersName;     // the brand's name in the database; the same in every entry
    QString Name;         // display name
    QString Descrizione;
    int32_t CodiceIniettore = 0;  // ECU value of TipoIniettoreSoftware
    double TempoMassimaCorrente = 0;
    double TempoMassimaCorrenteCutoff = 0;
    double TempoInterspegnimento = 0;
    bool UsaInterspegnimentoComeRicircolo = false;
    double CorrenteMantenimento = 0;
    double ImpedenzaIniettori = 0;
    double TempoAperturaMinGas = 0;
    double TempoChiusuraIniettori = 0;
    double OffsetGas = 0;
    double CorrenteDiPicco = 0;
    double DurataFase2 = 0;
    double DurataMaxFase1 = 0;
    bool DemagMode = false;
    double DutaraFaseDiDemag = 0;
    double CorrenteDiHold = 0;
    double CorrenteDiHoldTmp = 0;
    double DurataCorrenteDiHoldTemp = 0;
    double FrequenzaSwitching = 0;
};

using TInjectorList = std::vector<std::unique_ptr<InjectorData>>;

// The most entries of one brand (keys Inj0 .. Inj63).
constexpr int MaxBrandInjectors = 64;

// The largest injector database read: every brand's section with its 64
// entries of some hundred bytes each fits many times over.
constexpr qint64 MaxInjectorDatabaseBytes = 16LL * 1024 * 1024;

// Fills list with the brand's entries of the database at path, sorted by
// name. False, with the list untouched, when the file is missing, not a
// regular file, larger than MaxInjectorDatabaseBytes (read, when given, tells
// which) or cannot be deciphered; false, with the list emptied, when the
// brand has no section. Numbers are read with ',' as the decimal separator
// whatever the locale.
bool LoadInjectorDatabase(int brandIndex, const QString& path, TInjectorList& list, TReadResult* read = nullptr);
// The same from the deciphered text: false, with the list emptied, when the
// brand has no section.
bool ReadInjectorDatabase(int brandIndex, const TMemIniData& ini, TInjectorList& list);

// Empties names and appends every entry's Name in list order; false, changing
// nothing, when names is null.
bool ListInjectorNames(const TInjectorList& list, QStringList* names);

// Name of the first entry with that code; "?" when none has it, "!Error!"
// when there is no list.
QString FindInjectorName(const TInjectorList* list, int code);

// Sorts by Name, ordinally and case-sensitively; equal names keep their
// order. 1, or 0 when there is no list.
int SortInjectorsByName(TInjectorList* list);
