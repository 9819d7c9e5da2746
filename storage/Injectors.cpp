#include "storage/Injectors.h"

#include "platform/Numbers.h"
#include "storage/Mycrc32.h"
#include "storage/ZorMemIniFile.h"

#include <algorithm>

namespace {

const QString NullText = QStringLiteral("NULL");

// The database's number format for the length of a load; the program's own
// separators come back on every way out.
class TDatabaseSeparators {
public:
    TDatabaseSeparators()
        : decimal(DecimalSeparator())
        , thousand(ThousandSeparator())
    {
        SetDecimalSeparator(u',');
        SetThousandSeparator(u'.');
    }
    ~TDatabaseSeparators()
    {
        SetDecimalSeparator(decimal);
        SetThousandSeparator(thousand);
    }
    TDatabaseSeparators(const TDatabaseSeparators&) = delete;
    TDatabaseSeparators& operator=(const TDatabaseSeparators&) = delete;

private:
    QChar decimal;
    QChar thousand;
};

std::unique_ptr<InjectorData> ReadInjector(const TMemIniData& ini, const QString& section, const QString& persName,
                                           const QString& displayName)
{
    auto d = std::make_unique<InjectorData>();
    d->PersName = persName;
    d->Name = displayName.isEmpty() ? ini.ReadString(section, QStringLiteral("Nome"), NullText) : displayName;
    d->Descrizione = ini.ReadString(section, QStringLiteral("Descrizione"), NullText);
    d->CodiceIniettore = ini.ReadInteger(section, QStringLiteral("CodiceIniettore"), 0);
    auto number = [&](const char* key) { return ini.ReadFloat(section, QLatin1String(key), 0); };
    auto flag = [&](const char* key) { return ini.ReadBool(section, QLatin1String(key), false); };
    d->TempoMassimaCorrente = number("TempoMassimaCorrente");
    d->TempoMassimaCorrenteCutoff = number("TempoMassimaCorrenteCutoff");
    d->TempoInterspegnimento = number("TempoInterspegnimento");
    d->UsaInterspegnimentoComeRicircolo = flag("UsaInterspegnimentoComeRicircolo");
    d->CorrenteMantenimento = number("CorrenteMantenimento");
    d->ImpedenzaIniettori = number("ImpedenzaIniettori");
    d->TempoAperturaMinGas = number("TempoAperturaMinGas");
    d->TempoChiusuraIniettori = number("TempoChiusuraIniettori");
    d->OffsetGas = number("OffsetGas");
    d->CorrenteDiPicco = number("CorrenteDiPicco");
    d->DurataFase2 = number("DurataFase2");
    d->DurataMaxFase1 = number("DurataMaxFase1");
    d->DemagMode = flag("DemagMode");
    d->DutaraFaseDiDemag = number("DutaraFaseDiDemag");
    d->CorrenteDiHold = number("CorrenteDiHold");
    d->CorrenteDiHoldTmp = number("CorrenteDiHoldTmp");
    d->DurataCorrenteDiHoldTemp = number("DurataCorrenteDiHoldTemp");
    d->FrequenzaSwitching = number("FrequenzaSwitching");
    return d;
}

} // namespace

bool LoadInjectorDatabase(int brandIndex, const QString& path, TInjectorList& list, TReadResult* read)
{
    TMemoryBlock block;
    if (!DecryptFileToMemory(path, &block, MaxInjectorDatabaseBytes, read))
        return false;
    const TMemIniData ini(&block);
    return ReadInjectorDatabase(brandIndex, ini, list);
}

bool ReadInjectorDatabase(int brandIndex, const TMemIniData& ini, TInjectorList& list)
{
    TDatabaseSeparators separators;
    list.clear();

    const QString brandSection = QStringLiteral("Pers") + QString::number(brandIndex);
    if (!ini.SectionExists(brandSection))
        return false;
    const QString persName = ini.ReadString(brandSection, QStringLiteral("NomePersonalizzazione"), NullText);

    for (int i = 0; i < MaxBrandInjectors; ++i) {
        QString entry = ini.ReadString(brandSection, QStringLiteral("Inj") + QString::number(i), NullText);
        QString displayName;
        if (const qsizetype bar = entry.indexOf(u'|'); bar >= 0) {
            displayName = entry.mid(bar + 1);
            entry.truncate(bar);
        }
        const QString section = DelphiTrim(entry);
        if (!ini.SectionExists(section))
            continue;
        list.push_back(ReadInjector(ini, section, persName, displayName));
    }

    SortInjectorsByName(&list);
    return true;
}

bool ListInjectorNames(const TInjectorList& list, QStringList* names)
{
    if (!names)
        return false;
    names->clear();
    for (const auto& entry : list)
        names->append(entry->Name);
    return true;
}

QString FindInjectorName(const TInjectorList* list, int code)
{
    if (!list)
        return QStringLiteral("!Error!");
    for (const auto& entry : *list) {
        if (entry->CodiceIniettore == code)
            return entry->Name;
    }
    return QStringLiteral("?");
}

int SortInjectorsByName(TInjectorList* list)
{
    if (!list)
        return 0;
    std::stable_sort(list->begin(), list->end(), [](const auto& a, const auto& b) {
        return QString::compare(a->Name, b->Name, Qt::CaseSensitive) < 0;
    });
    return 1;
}
