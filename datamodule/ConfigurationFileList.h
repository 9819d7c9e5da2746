#pragma once
// The rows of the configuration-file browser without the window: which files
// of a folder are listed, what each one's header says, and how two rows
// compare by a column.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

#include "storage/Injectors.h"

class TConfigurationHeaderCache;

// The browser's columns.
enum TConfigurationListColumn : int {
    clNumber = 0,
    clFuel,
    clFileName,
    clDateTime,
    clVehicle,
    clInjector,
    clNote,
    clFullPath,
    clNotes,
    clColumnCount,
};

// The files of one folder that the browser lists, in this order: the main
// extension's (only names holding NameFilter, compared in lower case, when
// it is not empty), the old extension's, then, WithExtra, the extra one's.
// A name matched twice is listed twice.
struct TConfigurationListSource {
    QString Folder;  // without a trailing '/'
    QString MainExtension;
    QString OldExtension;
    QString ExtraExtension;
    bool WithExtra = true;
    QString NameFilter;
};
QStringList CollectConfigurationFiles(const TConfigurationListSource& source);

// Translator texts of the rows.
struct TConfigurationListTexts {
    QString FuelCng;               // 303
    QString FuelLpg;               // 304
    QString Injector;              // 483
    QString PetrolPressureSensor;  // 410
    QString Unreadable;            // 486
};

struct TConfigurationListRow {
    QString Cells[clColumnCount];
    bool Readable = false;
    qint64 ModifiedSecs = 0;  // seconds since the epoch
    bool ModifiedKnown = false;
};

// One row per collected name k whose file still exists, numbered k + 1. A
// file whose header cannot be read is listed as unreadable: no fuel,
// injector or vehicle, the unreadable text as vehicle and notes. The vehicle
// is named from the database at vehiclesPath, deciphered at most once and
// only when a file names a vehicle; "?" when it does not.
std::vector<TConfigurationListRow> BuildConfigurationRows(const QString& folder, const QStringList& names,
                                                          TConfigurationHeaderCache& cache,
                                                          const QString& vehiclesPath,
                                                          const TInjectorList* injectors,
                                                          const TConfigurationListTexts& texts);

// A last-write time as the list shows it: the locale's short date and the
// time with seconds, the time left out at exactly midnight; "0" for an
// invalid time.
QString FileDateText(const QDateTime& time);

// <0, 0 or >0 as a is smaller than, equal to or greater than b by the column:
// the number as an integer, the date by time (an unknown time first), every
// other column by its text, case-sensitively by character code.
int CompareConfigurationRows(const TConfigurationListRow& a, const TConfigurationListRow& b, int column);
