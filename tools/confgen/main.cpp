// Builds enciphered configurations from the variable catalogue with the
// program's own configuration writer.
//
//   quillon_confgen defaults OUTDIR INJECTORS.txt
//       one default configuration per fuel and injector type of the injector
//       database (and one per fuel for any other type): OUTDIR/default<n>.fdn,
//       the manifest OUTDIR/resources.txt and F01's table OUTDIR/DefaultRows.inc
//   quillon_confgen vehicles OUTDIR MANIFEST_HEAD SOURCE...
//       one vehicle-parameter set per source: OUTDIR/vehicle<id>.fdn and the
//       manifest OUTDIR/resources.txt (MANIFEST_HEAD's lines first)
//
// A vehicle source is plain text: "Resource=<id>", then "<variable>=<raw
// values>" lines (decimal, blank-separated, tables row by row) over the
// catalogue defaults; ';' starts a comment. Only vehicle parameters go in.
#include "ecu/VariableCatalogue.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "platform/Win1252.h"
#include "datamodule/ConfigurationLists.h"
#include "datamodule/ConfigurationRecords.h"
#include "datamodule/ConfigurationWriter.h"
#include "storage/MemIniAdapter.h"
#include "storage/Mycrc32.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include "platform/SaveFile.h"

#include <cstdio>
#include <memory>
#include <set>
#include <vector>

namespace {

constexpr int FuelCount = 2;  // 0 LPG, 1 CNG
constexpr int AnyValue = -1;
// Defaults are written as a family-0x40 unit writes them: every family loads them.
constexpr int DefaultsFamily = 0x40;

int Fail(const QString& message)
{
    std::fprintf(stderr, "quillon_confgen: %s\n", qPrintable(message));
    return 1;
}

// The catalogue's variables with their defaults, each with the descriptor
// it has under generation 1.
std::vector<std::unique_ptr<TZorSerialData>> CatalogueVariables()
{
    std::vector<std::unique_ptr<TZorSerialData>> variables;
    for (const TCatalogueEntry& entry : CatalogueDeclarationOrder()) {
        const auto index = size_t(entry.Index);
        switch (entry.Kind) {
        case TCatalogueKind::Number:
            variables.push_back(std::make_unique<TZorNumber>(CatalogueNumbers()[index], nullptr));
            break;
        case TCatalogueKind::Vector:
            variables.push_back(std::make_unique<TZorVector>(CatalogueVectors()[index], nullptr));
            break;
        case TCatalogueKind::Matrix:
            variables.push_back(std::make_unique<TZorMatrix>(CatalogueMatrices()[index], nullptr));
            break;
        case TCatalogueKind::Packet:
            continue;
        }
        variables.back()->BuildDescriptor();
    }
    // The gas sequence of a new data module: four cylinders.
    for (const auto& v : variables) {
        if (v->Name == u"SequenzaGas") {
            auto* sequence = static_cast<TZorVector*>(v.get());
            sequence->SetArrayDimension(4);
            sequence->WriteToEcu(std::vector<int>{0, 17, 34, 51});
            sequence->BuildDescriptor();
        }
    }
    return variables;
}

TZorSerialData* Find(const std::vector<std::unique_ptr<TZorSerialData>>& variables, QStringView name)
{
    for (const auto& v : variables)
        if (v->Name == name)
            return v.get();
    return nullptr;
}

// Raw values taken as they are, without a link.
bool SetRaw(TZorSerialData* v, const std::vector<int>& raw)
{
    switch (v->Kind()) {
    case skNumber:
        return raw.size() == 1 && static_cast<TZorNumber*>(v)->WriteToEcu(raw[0]);
    case skVector: {
        auto* vector = static_cast<TZorVector*>(v);
        return raw.size() == size_t(vector->ArrayDimension()) && vector->WriteToEcu(raw);
    }
    case skMatrix: {
        auto* matrix = static_cast<TZorMatrix*>(v);
        return raw.size() == size_t(matrix->ColCount() * matrix->RowCount()) && matrix->WriteToEcu(raw);
    }
    case skPacket:
        return false;
    }
    return false;
}

bool WriteContainer(std::span<TZorSerialData* const> variables, int fileClass, const QString& path)
{
    TMemIniData ini;
    TMemIniAdapter file(ini);
    QString failed;
    if (!WriteConfigurationRecords(variables, file, fileClass, failed)) {
        Fail(QStringLiteral("records not written: ") + failed);
        return false;
    }
    return EncryptBufferToFile(ini.GetBytes(), path) == 1;
}

bool WriteText(const QString& path, const QByteArray& text)
{
    return SaveFileWhole(path, text) == TSaveResult::Saved;
}

std::optional<QString> ReadText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return FromWin1252(f.readAll());
}

int Defaults(const QString& out, const QString& injectorsPath)
{
    const auto injectors = ReadText(injectorsPath);
    if (!injectors)
        return Fail(QStringLiteral("cannot read ") + injectorsPath);
    std::set<int> types;
    const QRegularExpression code(QStringLiteral("^\\s*CodiceIniettore\\s*=\\s*(\\d+)\\s*$"),
                                  QRegularExpression::MultilineOption);
    for (auto it = code.globalMatch(*injectors); it.hasNext();)
        types.insert(it.next().captured(1).toInt());
    if (types.empty())
        return Fail(QStringLiteral("no injector types in ") + injectorsPath);

    auto variables = CatalogueVariables();
    std::vector<TZorSerialData*> all;
    for (const auto& v : variables)
        all.push_back(v.get());
    TZorSerialData* fuel = Find(variables, u"TipoCarburante");
    TZorSerialData* injector = Find(variables, u"TipoIniettoreSoftware");
    QByteArray manifest = "# type id file (generated)\n";
    QByteArray rows = "// fuel, injector type, client code, resource (generated)\n";
    int n = 0;
    for (int f = 0; f < FuelCount; ++f) {
        std::vector<int> fuelTypes(types.begin(), types.end());
        fuelTypes.push_back(AnyValue);  // a type no entry has: the fuel's own default
        const int fuelMask = fuel->DataMask();
        for (int type : fuelTypes) {
            ++n;
            if (!SetRaw(fuel, {f & fuelMask}) || !SetRaw(injector, {type == AnyValue ? 0 : type}))
                return Fail(QStringLiteral("cannot set fuel or injector type"));
            const QString path = out + QStringLiteral("/default%1.fdn").arg(n);
            if (!WriteContainer(all, FileEcuClass(DefaultsFamily, 0), path))
                return Fail(QStringLiteral("cannot write ") + path);
            manifest += QStringLiteral("256 %1 %2\n").arg(n).arg(path).toUtf8();
            rows += QStringLiteral("{%1, %2, Any, %3},\n").arg(f).arg(type == AnyValue ? QStringLiteral("Any") : QString::number(type)).arg(n).toUtf8();
        }
    }
    if (!WriteText(out + QStringLiteral("/resources.txt"), manifest) || !WriteText(out + QStringLiteral("/DefaultRows.inc"), rows))
        return Fail(QStringLiteral("cannot write the manifest"));
    return 0;
}

int Vehicles(const QString& out, const QString& head, const QStringList& sources)
{
    const auto manifestHead = ReadText(head);
    if (!manifestHead)
        return Fail(QStringLiteral("cannot read ") + head);
    QByteArray manifest = manifestHead->toUtf8();
    for (const QString& source : sources) {
        const auto text = ReadText(source);
        if (!text)
            return Fail(QStringLiteral("cannot read ") + source);
        auto variables = CatalogueVariables();
        int resource = 0;
        for (QString line : text->split(QLatin1Char('\n'))) {
            line = line.section(u';', 0, 0).trimmed();
            if (line.isEmpty())
                continue;
            const QString name = line.section(u'=', 0, 0).trimmed();
            const QString value = line.section(u'=', 1).trimmed();
            if (name == u"Resource") {
                resource = value.toInt();
                continue;
            }
            TZorSerialData* v = Find(variables, name);
            if (!v || !IsVehicleParameterName(name))
                return Fail(source + QStringLiteral(": not a vehicle parameter: ") + name);
            std::vector<int> raw;
            for (const QString& field : value.split(u' ', Qt::SkipEmptyParts)) {
                bool ok = false;
                raw.push_back(field.toInt(&ok, 0));
                if (!ok)
                    return Fail(source + QStringLiteral(": not a number: ") + field);
            }
            if (!SetRaw(v, raw))
                return Fail(source + QStringLiteral(": wrong count of values for ") + name);
        }
        if (resource <= 0)
            return Fail(source + QStringLiteral(": no Resource"));
        if (!SetRaw(Find(variables, u"VehicleParameterResourceID"), {resource}))
            return Fail(QStringLiteral("cannot set the resource id"));
        std::vector<TZorSerialData*> parameters;
        for (const auto& v : variables)
            if (IsVehicleParameterName(v->Name))
                parameters.push_back(v.get());
        const QString path = out + QStringLiteral("/vehicle%1.fdn").arg(resource);
        if (!WriteContainer(parameters, FileEcuClass(DefaultsFamily, 0), path))
            return Fail(QStringLiteral("cannot write ") + path);
        manifest += QStringLiteral("257 %1 %2\n").arg(resource).arg(path).toUtf8();
    }
    if (!WriteText(out + QStringLiteral("/resources.txt"), manifest))
        return Fail(QStringLiteral("cannot write the manifest"));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == u"defaults")
        return Defaults(args[2], args[3]);
    if (args.size() >= 5 && args[1] == u"vehicles")
        return Vehicles(args[2], args[3], args.mid(4));
    return Fail(QStringLiteral("usage: quillon_confgen defaults OUTDIR INJECTORS | vehicles OUTDIR MANIFEST_HEAD SOURCE..."));
}
