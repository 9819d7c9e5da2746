/*
 * Turns a folder of configuration files into browser rows and orders them.
 * CollectConfigurationFiles picks the names, BuildConfigurationRows takes that list with the same
 * folder and fills one row per file from the header cache, and CompareConfigurationRows then
 * compares two finished rows by one column. Rows carry display text plus the raw modification
 * time, so sorting by date does not depend on the locale's date format.
 */
#include "datamodule/ConfigurationFileList.h"

#include "datamodule/ConfigurationHeaderCache.h"
#include "storage/FileMatching.h"
#include "storage/VehicleDatabase.h"

#include <QFileInfo>
#include <QLocale>

#include <limits>
#include <optional>

namespace {
const QString UnknownVehicle = QStringLiteral("?");

// The text starts with a line break because it is appended to whatever the notes already hold; any
// class but 3 and 4 adds nothing.
QString EcuNote(int fileClass)
{
    if (fileClass == 3)
        return QStringLiteral("\n ECU: QuillonA");
    if (fileClass == 4)
        return QStringLiteral("\n ECU: QuillonB");
    return QString();
}

// Reduces a 64-bit difference to -1, 0 or 1, since casting it to int could lose the sign.
int Sign(qint64 v)
{
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}
}  // namespace

QStringList CollectConfigurationFiles(const TConfigurationListSource& source)
{
    // The folder is read once, so the three extension groups come from the same listing.
    const QStringList all = RegularFiles(source.Folder);
    QStringList names;
    const QString filter = source.NameFilter.toLower();
    for (const QString& name : WithExtension(all, source.MainExtension))
        if (filter.isEmpty() || name.toLower().contains(filter))
            names << name;
    names << WithExtension(all, source.OldExtension);
    if (source.WithExtra)
        names << WithExtension(all, source.ExtraExtension);
    return names;
}

std::vector<TConfigurationListRow> BuildConfigurationRows(const QString& folder, const QStringList& names,
                                                          TConfigurationHeaderCache& cache,
                                                          const QString& vehiclesPath,
                                                          const TInjectorList* injectors,
                                                          const TConfigurationListTexts& texts)
{
    // Filled by the first row that needs a vehicle name and reused by the later ones.
    std::optional<TVehicleDatabase> vehicles;
    std::vector<TConfigurationListRow> rows;
    rows.reserve(size_t(names.size()));
    for (qsizetype k = 0; k < names.size(); ++k) {
        const QFileInfo file(folder + u'/' + names[k]);
        // A file may vanish after its name was collected. Its number is skipped, not reused: with
        // the second of three files gone, the rows are numbered 1 and 3.
        if (!file.isFile())
            continue;
        // This reference points into the cache, and a later Header call may move or remove the
        // entry, so it is used only within this pass.
        const TConfigurationFileHeader& read = cache.Header(file);
        TConfigurationListRow row;
        QString* cell = row.Cells;
        row.Readable = read.Readable;
        row.ModifiedKnown = read.Modified.isValid();
        // The 0 for an unknown time is a mere filler; ModifiedKnown tells it from the real epoch.
        row.ModifiedSecs = row.ModifiedKnown ? read.Modified.toSecsSinceEpoch() : 0;
        cell[clNumber] = QString::number(k + 1);
        cell[clFileName] = names[k];
        cell[clDateTime] = FileDateText(read.Modified);
        cell[clFullPath] = file.filePath();
        if (!read.Readable) {
            cell[clVehicle] = texts.Unreadable;
            cell[clNotes] = u' ' + texts.Unreadable;
            rows.push_back(std::move(row));
            continue;
        }
        const TConfigurationHeader& header = read.Header;
        cell[clFuel] = header.TipoCarburante != 0 ? texts.FuelCng : texts.FuelLpg;
        cell[clVehicle] = UnknownVehicle;
        if (header.VehicleParameterResourceID > 0 && read.VehicleParameterVehicleID > 0) {
            if (!vehicles)
                vehicles = ReadVehicleDatabase(vehiclesPath);
            const QString name = VehicleName(*vehicles, read.VehicleParameterVehicleID, header.VehicleParameterResourceID);
            if (!name.isEmpty())
                cell[clVehicle] = name;
        }
        if (header.TipoIniettoreSoftware >= 0) {
            cell[clInjector] = FindInjectorName(injectors, header.TipoIniettoreSoftware);
            // This assigns the notes while the steps below append, so it has to come first.
            cell[clNotes] = u' ' + texts.Injector + u' ' + cell[clInjector] + u'\n';
        }
        if (header.NeedsPetrolPressureSensor) {
            cell[clNote] = QStringLiteral("(*)");
            cell[clNotes] += u' ' + texts.PetrolPressureSensor;
        }
        cell[clNotes] += EcuNote(header.FileEcuClass);
        rows.push_back(std::move(row));
    }
    return rows;
}

QString FileDateText(const QDateTime& time)
{
    if (!time.isValid())
        return QStringLiteral("0");
    const QLocale locale;
    QString text = locale.toString(time.date(), QLocale::ShortFormat);
    // The comparison includes milliseconds: a quarter of a second past midnight still shows
    // 00:00:00.
    if (time.time() != QTime(0, 0))
        text += u' ' + time.time().toString(QStringLiteral("HH:mm:ss"));
    return text;
}

int CompareConfigurationRows(const TConfigurationListRow& a, const TConfigurationListRow& b, int column)
{
    switch (column) {
    case clNumber:
        // Compared as integers, 10 follows 9; as text it would come before it. The subtraction is
        // done in 64 bits so it cannot overflow.
        return Sign(qint64(a.Cells[clNumber].toInt()) - b.Cells[clNumber].toInt());
    case clDateTime: {
        // Shown to the second, compared likewise.
        const qint64 ta = a.ModifiedKnown ? a.ModifiedSecs : std::numeric_limits<qint64>::min();
        // An unknown time takes the smallest value, which is why the two are compared and not
        // subtracted: the difference could overflow.
        const qint64 tb = b.ModifiedKnown ? b.ModifiedSecs : std::numeric_limits<qint64>::min();
        return ta < tb ? -1 : ta > tb ? 1 : 0;
    }
    default:
        if (column < 0 || column >= clColumnCount)
            return 0;
        return Sign(a.Cells[column].compare(b.Cells[column], Qt::CaseSensitive));
    }
}
