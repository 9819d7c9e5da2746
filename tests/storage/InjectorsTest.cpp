#include "platform/Numbers.h"
#include "storage/ContainerCipher.h"
#include "storage/Injectors.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A database enciphered into a temporary file from plain INI text.
class InjectorDatabaseTest : public ::testing::Test {
protected:
    QString Write(const QString& text)
    {
        QByteArray image;
        EXPECT_TRUE(EncipherContainer(text.toLatin1(), TContainerVersion::V0100, image));
        const QString path = dir.filePath(QStringLiteral("Injectors%1.fdn").arg(++files));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(image);
        return path;
    }

    // Loads brand 7 of the text; the names in list order.
    QStringList Names(const QString& text)
    {
        list.clear();
        EXPECT_TRUE(LoadInjectorDatabase(7, Write(text), list));
        QStringList names;
        ListInjectorNames(list, &names);
        return names;
    }

    static QString Injector(const QString& section, const QString& nome, int code = 1)
    {
        return QStringLiteral("[%1]\nNome=%2\nCodiceIniettore=%3\n").arg(section, nome).arg(code);
    }

    QTemporaryDir dir;
    int files = 0;
    TInjectorList list;
};

TEST_F(InjectorDatabaseTest, EntryValueGivesSectionAndDisplayName)
{
    struct Case {
        const char* entry;
        const char* name;
    } const cases[] = {
        {"A|Shown", "Shown"},
        {"  A  ", "Nome A"},        // blanks around the section name, no bar
        {"A|", "Nome A"},           // a bar with nothing after it
        {"A| Shown", " Shown"},     // a blank before a display name stays
        {"A|x|y", "x|y"},           // only the first bar splits
        {"A |Shown", "Shown"},
    };
    for (const Case& c : cases) {
        const QString text = QStringLiteral("[Pers7]\nInj0=%1\n").arg(QLatin1String(c.entry)) + Injector("A", "Nome A");
        EXPECT_EQ(Names(text), QStringList{QLatin1String(c.name)}) << c.entry;
    }
}

TEST_F(InjectorDatabaseTest, ScanSkipsGapsAndStopsAfterSixtyFour)
{
    const QString text = QStringLiteral("[Pers7]\nInj0=A\nInj40=B\nInj63=C\nInj64=D\nInj5=Missing\n")
                         + Injector("A", "a") + Injector("B", "b") + Injector("C", "c") + Injector("D", "d");
    EXPECT_EQ(Names(text), (QStringList{"a", "b", "c"}));
}

TEST_F(InjectorDatabaseTest, AbsentEntriesReadTheSectionNamedNull)
{
    const QString text = QStringLiteral("[Pers7]\nInj0=A\n") + Injector("A", "a") + Injector("NULL", "n");
    const QStringList names = Names(text);
    EXPECT_EQ(names.size(), MaxBrandInjectors);
    EXPECT_EQ(names.count(QStringLiteral("n")), MaxBrandInjectors - 1);
}

TEST_F(InjectorDatabaseTest, SameSectionTwiceGivesTwoEntries)
{
    const QString text = QStringLiteral("[Pers7]\nInj0=A\nInj1=A|Other\n") + Injector("A", "a");
    EXPECT_EQ(Names(text), (QStringList{"Other", "a"}));
}

TEST_F(InjectorDatabaseTest, SortIsOrdinalCaseSensitiveAndStable)
{
    const QString text = QStringLiteral("[Pers7]\nInj0=S1|b\nInj1=S2|B\nInj2=S3|a\nInj3=S4|B\n")
                         + Injector("S1", "x", 1) + Injector("S2", "x", 2) + Injector("S3", "x", 3)
                         + Injector("S4", "x", 4);
    EXPECT_EQ(Names(text), (QStringList{"B", "B", "a", "b"}));
    EXPECT_EQ(list[0]->CodiceIniettore, 2);  // equal names keep file order
    EXPECT_EQ(list[1]->CodiceIniettore, 4);
    EXPECT_EQ(SortInjectorsByName(nullptr), 0);
}

TEST_F(InjectorDatabaseTest, ReadsEveryKeyWithCommaDecimalsWhateverTheLocale)
{
    SetDecimalSeparator(u'.');
    SetThousandSeparator(u',');
    const QString text = QStringLiteral(
        "[Pers7]\nNomePersonalizzazione=Brand Seven\nInj0=FULL\nInj1=EMPTY\n"
        "[FULL]\nNome=Full\nDescrizione=Every key\nCodiceIniettore=0x1B\n"
        "TempoMassimaCorrente=3,25\nTempoMassimaCorrenteCutoff=2,5\nTempoInterspegnimento=0,45\n"
        "UsaInterspegnimentoComeRicircolo=7\nCorrenteMantenimento=1,1\nImpedenzaIniettori=2,8\n"
        "TempoAperturaMinGas=1,95\nTempoChiusuraIniettori=1,85\nOffsetGas=1,1\nCorrenteDiPicco=4,27\n"
        "DurataFase2=0,78\nDurataMaxFase1=4,12\nDemagMode=1\nDutaraFaseDiDemag=137\nCorrenteDiHold=1,48\n"
        "CorrenteDiHoldTmp=0,6\nDurataCorrenteDiHoldTemp=0,4\nFrequenzaSwitching=7000\n"
        "[EMPTY]\nTempoMassimaCorrente=three\nImpedenzaIniettori=2.8\nCodiceIniettore=$1C\nDemagMode=no\n");
    Names(text);
    ASSERT_EQ(list.size(), 2u);
    const InjectorData& f = *list[0];
    EXPECT_EQ(f.PersName, "Brand Seven");
    EXPECT_EQ(f.Name, "Full");
    EXPECT_EQ(f.Descrizione, "Every key");
    EXPECT_EQ(f.CodiceIniettore, 27);
    EXPECT_DOUBLE_EQ(f.TempoMassimaCorrente, 3.25);
    EXPECT_DOUBLE_EQ(f.TempoMassimaCorrenteCutoff, 2.5);
    EXPECT_DOUBLE_EQ(f.TempoInterspegnimento, 0.45);
    EXPECT_TRUE(f.UsaInterspegnimentoComeRicircolo);
    EXPECT_DOUBLE_EQ(f.CorrenteMantenimento, 1.1);
    EXPECT_DOUBLE_EQ(f.ImpedenzaIniettori, 2.8);
    EXPECT_DOUBLE_EQ(f.TempoAperturaMinGas, 1.95);
    EXPECT_DOUBLE_EQ(f.TempoChiusuraIniettori, 1.85);
    EXPECT_DOUBLE_EQ(f.OffsetGas, 1.1);
    EXPECT_DOUBLE_EQ(f.CorrenteDiPicco, 4.27);
    EXPECT_DOUBLE_EQ(f.DurataFase2, 0.78);
    EXPECT_DOUBLE_EQ(f.DurataMaxFase1, 4.12);
    EXPECT_TRUE(f.DemagMode);
    EXPECT_DOUBLE_EQ(f.DutaraFaseDiDemag, 137);
    EXPECT_DOUBLE_EQ(f.CorrenteDiHold, 1.48);
    EXPECT_DOUBLE_EQ(f.CorrenteDiHoldTmp, 0.6);
    EXPECT_DOUBLE_EQ(f.DurataCorrenteDiHoldTemp, 0.4);
    EXPECT_DOUBLE_EQ(f.FrequenzaSwitching, 7000);

    // Absent or unreadable keys give the defaults.
    const InjectorData& e = *list[1];
    EXPECT_EQ(e.Name, "NULL");
    EXPECT_EQ(e.Descrizione, "NULL");
    EXPECT_EQ(e.CodiceIniettore, 0x1C);
    EXPECT_EQ(e.TempoMassimaCorrente, 0);
    EXPECT_EQ(e.ImpedenzaIniettori, 0);  // a point is no decimal separator here
    EXPECT_FALSE(e.DemagMode);
    EXPECT_EQ(e.FrequenzaSwitching, 0);

    EXPECT_EQ(DecimalSeparator(), u'.');
    EXPECT_EQ(ThousandSeparator(), u',');
}

TEST_F(InjectorDatabaseTest, FailuresAndTheListTheyLeave)
{
    SetDecimalSeparator(u'.');
    SetThousandSeparator(u',');
    auto kept = [&] {
        list.clear();
        list.push_back(std::make_unique<InjectorData>());
        list.back()->Name = QStringLiteral("kept");
    };

    kept();
    EXPECT_FALSE(LoadInjectorDatabase(7, dir.filePath(QStringLiteral("none.fdn")), list));
    EXPECT_EQ(list.size(), 1u);

    kept();
    const QString shortFile = dir.filePath(QStringLiteral("short.fdn"));
    {
        QFile f(shortFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ENCRYPTED_FILE_V_01.00");
    }
    EXPECT_FALSE(LoadInjectorDatabase(7, shortFile, list));
    EXPECT_EQ(list.size(), 1u);

    // A brand section that is missing, or that holds no keys.
    for (const char* text : {"[Pers70]\nInj0=A\n[A]\nNome=a\n", "[Pers7]\n[A]\nNome=a\n"}) {
        kept();
        EXPECT_FALSE(LoadInjectorDatabase(7, Write(QLatin1String(text)), list)) << text;
        EXPECT_TRUE(list.empty()) << text;
        EXPECT_EQ(DecimalSeparator(), u'.');
        EXPECT_EQ(ThousandSeparator(), u',');
    }
}

TEST_F(InjectorDatabaseTest, NameLookups)
{
    Names(QStringLiteral("[Pers7]\nInj0=A\nInj1=B\nInj2=C\n") + Injector("A", "First", 22) + Injector("B", "Second", 27)
          + Injector("C", "Third", 22));
    EXPECT_EQ(FindInjectorName(&list, 22), "First");
    EXPECT_EQ(FindInjectorName(&list, 27), "Second");
    EXPECT_EQ(FindInjectorName(&list, 99), "?");
    EXPECT_EQ(FindInjectorName(nullptr, 22), "!Error!");

    QStringList names{"old"};
    EXPECT_TRUE(ListInjectorNames(list, &names));
    EXPECT_EQ(names, (QStringList{"First", "Second", "Third"}));
    EXPECT_FALSE(ListInjectorNames(list, nullptr));
}

// The database the build ships: every brand row has injectors, every entry
// carries its data.
TEST(ShippedInjectorDatabase, EveryBrandRowHasCompleteEntries)
{
    for (int row = 0; row < 32; ++row) {
        TInjectorList list;
        ASSERT_TRUE(LoadInjectorDatabase(row, QStringLiteral(INJECTORS_FDN), list)) << row;
        EXPECT_FALSE(list.empty()) << row;
        for (const auto& e : list) {
            EXPECT_NE(e->Name, "NULL") << row;
            EXPECT_NE(e->Descrizione, "NULL") << row;
            EXPECT_GT(e->ImpedenzaIniettori, 0) << row << ' ' << e->Name.toStdString();
            EXPECT_GT(e->TempoMassimaCorrente, 0) << row << ' ' << e->Name.toStdString();
        }
    }
    TInjectorList boreal;
    ASSERT_TRUE(LoadInjectorDatabase(2, QStringLiteral(INJECTORS_FDN), boreal));
    EXPECT_EQ(FindInjectorName(&boreal, 0), "Boreal Standard");
    EXPECT_FALSE(LoadInjectorDatabase(32, QStringLiteral(INJECTORS_FDN), boreal));
}

} // namespace
