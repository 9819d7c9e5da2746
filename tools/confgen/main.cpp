// Builds enciphered configurations from the variable catalogue with the
// program's own configuration writer.
//
//   quillon_confgen defaults OUTDIR INJECTORS.txt BRANDFOLDER CALIBRATION.txt
//       one default configuration per fuel and injector code that a brand of
//       the injector database lists, the calibration's user values over the
//       catalogue defaults: OUTDIR/default<n>.fdn, the manifest
//       OUTDIR/resources.txt and F01's table OUTDIR/DefaultRows.inc, by the
//       brand rows' client codes from the brand library in BRANDFOLDER
//   quillon_confgen unit OUT DEFAULT.fdn BAREFOLDER
//       the simulated unit's calibration: the memory cells that writing the
//       default configuration changes in the unit of BAREFOLDER's
//       libProtoZorBare.so, as C++ initialiser lines in OUT
//   quillon_confgen vehicles OUTDIR MANIFEST_HEAD CALIBRATION.txt SOURCE...
//       one vehicle-parameter set per source: OUTDIR/vehicle<id>.fdn and the
//       manifest OUTDIR/resources.txt (MANIFEST_HEAD's lines first)
//
// A vehicle source is plain text: "Resource=<id>", then "<variable>=<user
// values>" lines (blank-separated, tables row by row) over the calibration,
// which lies over the catalogue defaults as in every default configuration;
// ';' starts a comment. Only vehicle parameters go in.
#include "ecu/VariableCatalogue.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorConnection.h"
#include "ecu/ZorVector.h"
#include "platform/Win1252.h"
#include "quillon/SimControl.h"
#include "datamodule/ConfigurationLists.h"
#include "datamodule/ConfigurationRecords.h"
#include "datamodule/ConfigurationWriter.h"
#include "datamodule/InjectorParameters.h"
#include "platform/ModuleLoader.h"
#include "storage/Injectors.h"
#include "storage/MemIniAdapter.h"
#include "storage/Mycrc32.h"
#include "storage/ZorMemIniFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "platform/SaveFile.h"

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int FuelCount = 2;  // 0 LPG, 1 CNG
// Defaults are written as a family-0x40 unit writes them: every family loads them.
constexpr int DefaultsFamily = 0x40;

int Fail(const QString& message)
{
    std::fprintf(stderr, "quillon_confgen: %s\n", qPrintable(message));
    return 1;
}

// The catalogue's variables with their defaults, each with the descriptor
// it has under generation 1.
std::vector<std::unique_ptr<TZorSerialData>> CatalogueVariables(TZorConnection* connection = nullptr)
{
    std::vector<std::unique_ptr<TZorSerialData>> variables;
    for (const TCatalogueEntry& entry : CatalogueDeclarationOrder()) {
        const auto index = size_t(entry.Index);
        switch (entry.Kind) {
        case TCatalogueKind::Number:
            variables.push_back(std::make_unique<TZorNumber>(CatalogueNumbers()[index], connection));
            break;
        case TCatalogueKind::Vector:
            variables.push_back(std::make_unique<TZorVector>(CatalogueVectors()[index], connection));
            break;
        case TCatalogueKind::Matrix:
            variables.push_back(std::make_unique<TZorMatrix>(CatalogueMatrices()[index], connection));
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
    std::vector<const TZorSerialData*> failed;
    if (!WriteConfigurationRecords(variables, file, fileClass, failed)) {
        QStringList names;
        for (const TZorSerialData* v : failed)
            names << v->Name;
        Fail(QStringLiteral("records not written: ") + names.join(u' '));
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

// The injector lists of the brand rows as the program sorts them, with each
// row's client code from the brand library.
struct TBrandInjectors {
    int ClientCode = 0;
    std::vector<int> Codes;  // list position -> injector code
};

// Each listed injector's data by its code (the first entry of that code).
using TInjectorsByCode = std::map<int, InjectorData>;

std::optional<std::vector<TBrandInjectors>> BrandInjectors(const QByteArray& database, const QString& brandFolder,
                                                           TInjectorsByCode& injectors)
{
    HMODULE brand = LoadModule(brandFolder + QStringLiteral("/QuillonBrand.dll"));
    if (!brand) {
        Fail(QStringLiteral("cannot load the brand library: ") + LastModuleError());
        return std::nullopt;
    }
    const auto count = reinterpret_cast<int32_t (*)()>(ModuleSymbol(brand, "_GetClientCount"));
    const auto clientCode = reinterpret_cast<int32_t (*)(int32_t)>(ModuleSymbol(brand, "_GetPersClientCode"));
    std::vector<TBrandInjectors> brands;
    if (count && clientCode) {
        TMemoryBlock block(database);
        const TMemIniData ini(&block);
        for (int row = 0; row < count(); ++row) {
            TInjectorList list;
            ReadInjectorDatabase(row, ini, list);
            TBrandInjectors b{clientCode(row), {}};
            for (const auto& e : list) {
                b.Codes.push_back(e->CodiceIniettore);
                injectors.emplace(e->CodiceIniettore, *e);
            }
            brands.push_back(std::move(b));
        }
    }
    FreeModule(brand);
    if (brands.empty()) {
        Fail(QStringLiteral("the brand library lacks its client codes"));
        return std::nullopt;
    }
    return brands;
}

// User values over the variables: lines "<variable>=<values>" of text,
// tables row by row; ';' starts a comment. Only names that accept takes are
// set. The gas sequence takes as many values as it is given (one per
// cylinder), up to its longest.
int ApplyUserValues(const std::vector<std::unique_ptr<TZorSerialData>>& variables, const QString& source,
                    const QString& text, const std::function<bool(QStringView)>& accept)
{
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.section(u';', 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        const QString name = line.section(u'=', 0, 0).trimmed();
        if (!accept(name))
            return Fail(source + QStringLiteral(": may not set ") + name);
        std::vector<double> values;
        for (const QString& field : line.section(u'=', 1).split(u' ', Qt::SkipEmptyParts)) {
            bool ok = false;
            values.push_back(field.toDouble(&ok));
            if (!ok)
                return Fail(source + QStringLiteral(": not a number: ") + field);
        }
        TZorSerialData* v = Find(variables, name);
        if (v && name == u"SequenzaGas") {
            const TCatalogueVector* row = FindCatalogueVector("SequenzaGas");
            auto* sequence = static_cast<TZorVector*>(v);
            if (row && !values.empty() && values.size() <= size_t(row->ArrayDimension)) {
                sequence->SetArrayDimension(int(values.size()));
                sequence->BuildDescriptor();
            }
        }
        bool set = false;
        if (v && v->Kind() == skNumber && values.size() == 1) {
            set = static_cast<TZorNumber*>(v)->SetUserValue(values[0]);
        } else if (v && v->Kind() == skVector && values.size() == size_t(static_cast<TZorVector*>(v)->ArrayDimension())) {
            set = static_cast<TZorVector*>(v)->SetUserValues(values);
        } else if (v && v->Kind() == skMatrix) {
            auto* table = static_cast<TZorMatrix*>(v);
            set = values.size() == size_t(table->ColCount() * table->RowCount());
            for (size_t i = 0; set && i < values.size(); ++i)
                set = table->SetUserValueAt(values[i], int(i) / table->ColCount(), int(i) % table->ColCount());
        }
        if (!set)
            return Fail(source + QStringLiteral(": cannot take the values of ") + name);
    }
    return 0;
}

// The starting calibration over the catalogue defaults.
int ApplyCalibration(const std::vector<std::unique_ptr<TZorSerialData>>& variables, const QString& source)
{
    const auto text = ReadText(source);
    if (!text)
        return Fail(QStringLiteral("cannot read ") + source);
    return ApplyUserValues(variables, source, *text, [](QStringView) { return true; });
}

// One default configuration per fuel and injector code that a brand lists,
// with that injector's parameters.
// F01 takes the position in the brand's list (the user value of
// TipoIniettoreSoftware): each brand's defaults name its own injectors, an
// unknown position the brand's first one, an unknown client code the maker's.
int Defaults(const QString& out, const QString& injectorsPath, const QString& brandFolder, const QString& calibration)
{
    QFile file(injectorsPath);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read ") + injectorsPath);
    TInjectorsByCode injectors;
    const auto brands = BrandInjectors(file.readAll(), brandFolder, injectors);
    if (!brands)
        return 1;
    const std::vector<int>& makerCodes = brands->front().Codes;
    if (makerCodes.empty())
        return Fail(QStringLiteral("the maker's brand lists no injector in ") + injectorsPath);

    auto variables = CatalogueVariables();
    if (ApplyCalibration(variables, calibration) != 0)
        return 1;
    std::vector<TZorSerialData*> all;
    for (const auto& v : variables)
        all.push_back(v.get());
    TZorSerialData* fuel = Find(variables, u"TipoCarburante");
    TZorSerialData* injector = Find(variables, u"TipoIniettoreSoftware");
    const TNumberByName number = [&](QStringView name) {
        TZorSerialData* v = Find(variables, name);
        return v && v->Kind() == skNumber ? static_cast<TZorNumber*>(v) : nullptr;
    };
    QByteArray manifest = "# type id file (generated)\n";
    QByteArray rows = "// fuel, injector list position, client code, resource (generated)\n";
    std::map<std::pair<int, int>, int> resources;  // (fuel, code) -> n
    for (int f = 0; f < FuelCount; ++f) {
        for (const auto& [type, data] : injectors) {
            const int n = int(resources.size()) + 1;
            if (!SetRaw(fuel, {f & fuel->DataMask()}) || !SetRaw(injector, {type}))
                return Fail(QStringLiteral("cannot set fuel or injector type"));
            // The injector's own parameters, as picking it in the pages writes them.
            WriteInjectorElectricalParameters(data, number);
            WriteInjectorOpeningParameters(data, number);
            const QString path = out + QStringLiteral("/default%1.fdn").arg(n);
            if (!WriteContainer(all, FileEcuClass(DefaultsFamily, 0), path))
                return Fail(QStringLiteral("cannot write ") + path);
            manifest += QStringLiteral("256 %1 %2\n").arg(n).arg(path).toUtf8();
            resources[{f, type}] = n;
        }
    }
    const auto row = [&](int f, const QString& position, const QString& client, int code) {
        rows += QStringLiteral("{%1, %2, %3, %4},\n").arg(f).arg(position, client).arg(resources.at({f, code})).toUtf8();
    };
    std::map<int, std::vector<int>> listed;  // client code -> codes of its first row
    for (const TBrandInjectors& b : *brands) {
        if (b.Codes.empty())
            continue;
        const auto [first, added] = listed.emplace(b.ClientCode, b.Codes);
        if (!added) {
            if (first->second != b.Codes)
                return Fail(QStringLiteral("brand rows of client code %1 list other injectors").arg(b.ClientCode));
            continue;
        }
        for (int f = 0; f < FuelCount; ++f) {
            for (size_t i = 0; i < b.Codes.size(); ++i)
                row(f, QString::number(i), QString::number(b.ClientCode), b.Codes[i]);
            row(f, QStringLiteral("Any"), QString::number(b.ClientCode), b.Codes.front());
        }
    }
    for (int f = 0; f < FuelCount; ++f)
        row(f, QStringLiteral("Any"), QStringLiteral("Any"), makerCodes.front());
    // The simulated unit's calibration: the maker's default for LPG.
    const QString unit = out + QStringLiteral("/unit.fdn");
    QFile::remove(unit);
    if (!QFile::copy(out + QStringLiteral("/default%1.fdn").arg(resources.at({0, makerCodes.front()})), unit))
        return Fail(QStringLiteral("cannot write ") + unit);
    if (!WriteText(out + QStringLiteral("/resources.txt"), manifest) || !WriteText(out + QStringLiteral("/DefaultRows.inc"), rows))
        return Fail(QStringLiteral("cannot write the manifest"));
    return 0;
}

int Vehicles(const QString& out, const QString& head, const QString& calibration, const QStringList& sources)
{
    const auto manifestHead = ReadText(head);
    if (!manifestHead)
        return Fail(QStringLiteral("cannot read ") + head);
    QByteArray manifest = manifestHead->toUtf8();
    for (const QString& source : sources) {
        const auto text = ReadText(source);
        if (!text)
            return Fail(QStringLiteral("cannot read ") + source);
        // Every vehicle starts from the calibration a default configuration holds.
        auto variables = CatalogueVariables();
        if (ApplyCalibration(variables, calibration) != 0)
            return 1;
        int resource = 0;
        QStringList values;
        for (const QString& line : text->split(QLatin1Char('\n'))) {
            const QString content = line.section(u';', 0, 0).trimmed();
            if (content.section(u'=', 0, 0).trimmed() == u"Resource")
                resource = content.section(u'=', 1).trimmed().toInt();
            else
                values << content;
        }
        const auto vehicleParameter = [&](QStringView name) {
            return Find(variables, name) != nullptr && IsVehicleParameterName(name);
        };
        if (ApplyUserValues(variables, source, values.join(u'\n'), vehicleParameter) != 0)
            return 1;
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

using TMemoryCells = std::map<std::pair<int, int>, int>;

// The simulated unit's memory file: "code index value" lines.
std::optional<TMemoryCells> ReadMemoryCells(const QString& path)
{
    const auto text = ReadText(path);
    if (!text)
        return std::nullopt;
    TMemoryCells cells;
    for (const QString& line : text->split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        if (fields.size() == 3)
            cells[{fields[0].toInt(), fields[1].toInt()}] = fields[2].toInt();
    }
    return cells;
}

// The memory of the simulated unit in BAREFOLDER (one without a calibration
// of its own) once every record of the default configuration at
// defaultPath is written into it through the program's own variables: the
// cells that changed, as "{code, index, value}," lines.
int Unit(const QString& out, const QString& defaultPath, const QString& bareFolder)
{
    QTemporaryDir work;
    const QString memory = work.filePath(QStringLiteral("memory.txt"));
    const QByteArray profile = QStringLiteral("memory=%1\n").arg(memory).toUtf8();
    const QString profilePath = work.filePath(QStringLiteral("unit.ini"));
    const QString library = bareFolder + QStringLiteral("/ProtoZorBare.dll");
    HMODULE sim = work.isValid() && WriteText(profilePath, profile) ? LoadModule(library) : nullptr;
    const auto control = sim ? reinterpret_cast<SimControlFn>(ModuleSymbol(sim, SIM_CONTROL_SYMBOL)) : nullptr;
    QByteArray profileName = profilePath.toUtf8();
    if (!control || control(SimLoadProfileFile, 0, 0, profileName.data()) != 0)
        return Fail(QStringLiteral("cannot set up the unit of ") + library);

    int result = 0;
    {
        TZorConnection connection;
        connection.SetDllName(library);
        TEcuProtocol* unit = connection.TryLoadProtocol() ? connection.Protocol() : nullptr;
        const auto connect = [unit] {
            unit->SelectModeA();
            EcuIdentity identity{};
            return unit->Identify(&identity);
        };
        TMemoryBlock block;
        TMemIniData ini(DecryptFileToMemory(defaultPath, &block) ? &block : nullptr);
        TMemIniAdapter file(ini);
        std::optional<TMemoryCells> before;
        std::optional<TMemoryCells> after;
        if (unit && connect()) {
            unit->Disconnect();  // the unit writes its memory file
            before = ReadMemoryCells(memory);
            if (connect()) {
                for (const auto& v : CatalogueVariables(&connection))
                    if (!v->ReadOnly && v->Kind() != skPacket && !v->FileKeyName.isEmpty() && !v->LoadRecord(file))
                        result = Fail(QStringLiteral("the unit did not take ") + v->Name);
                unit->Disconnect();
                after = ReadMemoryCells(memory);
            }
        }
        if (!before || !after) {
            result = Fail(QStringLiteral("no memory of the unit of ") + library);
        } else if (result == 0) {
            QByteArray cells = "// code, index, value (generated)\n";
            for (const auto& [cell, value] : *after) {
                const auto old = before->find(cell);
                if (old == before->end() || old->second != value)
                    cells += QStringLiteral("{%1, %2, %3},\n").arg(cell.first).arg(cell.second).arg(value).toUtf8();
            }
            if (!WriteText(out, cells))
                result = Fail(QStringLiteral("cannot write ") + out);
        }
    }
    FreeModule(sim);
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 6 && args[1] == u"defaults")
        return Defaults(args[2], args[3], args[4], args[5]);
    if (args.size() == 5 && args[1] == u"unit")
        return Unit(args[2], args[3], args[4]);
    if (args.size() >= 6 && args[1] == u"vehicles")
        return Vehicles(args[2], args[3], args[4], args.mid(5));
    return Fail(QStringLiteral("usage: quillon_confgen defaults OUTDIR INJECTORS BRANDFOLDER CALIBRATION | unit OUT DEFAULT BAREFOLDER | vehicles OUTDIR MANIFEST_HEAD CALIBRATION SOURCE..."));
}
