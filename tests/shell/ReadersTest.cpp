// Every reader of the program's files takes regular files only, up to a
// bound of its kind: a pipe, a device or a folder in a file's place, or a
// file above the bound, is refused at once, in words, and nothing is acted on.
#include "datamodule/DataModuleFixture.h"
#include "support/OddFiles.h"

#include "datamodule/BrandChoice.h"
#include "livedata/Obderrordescription.h"
#include "livedata/TraceOptions.h"
#include "pages/VehiclesTreeView.h"
#include "platform/ReadFile.h"
#include "program/SaveNotice.h"
#include "program/Translator.h"
#include "shell/AboutBox.h"
#include "shell/Startup.h"
#include "storage/Injectors.h"
#include "storage/Mycrc32.h"
#include "storage/VehicleDatabase.h"
#include "storage/ZorRegistryData.h"

#include <QElapsedTimer>
#include <QStandardPaths>

#include <functional>

namespace {

// Puts odd things in place of each file the program reads and checks that every reader refuses
// them with the right reason. ReasonFor turns the kind of odd file into the expected result, and
// tables of cases pair a path and a bound with a lambda that runs the real reader. The loops move
// the real file aside, make the odd one, read, compare, then put the real file back, so each round
// starts from the same folder. The lambdas share the fixture's recorded boxes, which are cleared
// before each read.
TReadResult ReasonFor(TOddFile kind)
{
    return kind == TOddFile::AboveBound ? TReadResult::TooLarge : TReadResult::NotRegular;
}

QString SettingsFile()
{
    // The lock file's cases append ".lock" to this same path, so both files are looked for in one
    // folder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Zor/ZorTern.conf");
}

// The settings as the data module reads and writes them: refused, nothing
// written.
void SettingsRead(const QString& path, TReadResult reason)
{
    // A settings object of its own, so the refusal recorded in it comes from this read alone and
    // not from the module's settings.
    TZorRegistryData settings;
    settings.KeyName = SettingsRegistryKey;
    settings.SetIntegerDataList(DefaultIntegerDataList());
    EXPECT_FALSE(settings.Load());
    EXPECT_EQ(settings.Refusal.Reason, reason);
    // When the lock is the odd file, path is the lock's path, so the refusal must name the lock
    // and not the settings file beside it.
    EXPECT_EQ(settings.Refusal.File, path);
    // After a refused load the save must be refused too. The caller then compares the odd file and
    // the folder's listing, which would show a write made here.
    EXPECT_FALSE(settings.Save());
    settings.KeyName.clear();
}

class ReadersTest : public DataModuleFixture {
protected:
    // Needs a built module, since it goes through module->Translator. Call it only between Build()
    // and module.reset().
    QString Words(TReadResult reason, const QString& path) const
    {
        return ReadFailureText(QString(), reason, path, module->Translator);
    }
    // Keeps the boxes in the order shown. Comparing the result with a list of one text therefore
    // also proves that no second box came up.
    std::vector<QString> BoxTexts() const
    {
        std::vector<QString> texts;
        for (const auto& box : prompt.Boxes)
            texts.push_back(box.Text);
        return texts;
    }
};

}  // namespace

TEST_F(ReadersTest, EveryReaderRefusesDevicesPipesFoldersAndFilesAboveItsBound)
{
    // Must come before the table below: the language, and with it the path of the trouble-code
    // file, is read from the built module's translator.
    Build();
    const QString configuration = ConfigurationsFolder + QStringLiteral("/odd.hcf");
    const QString vehicles = BinFolder + QStringLiteral("/Vehicles.fdn");
    const QString injectors = BinFolder + QStringLiteral("/Injectors.fdn");
    const QString container = TestHome() + QStringLiteral("/odd.fdn");
    const int language = module->Translator->LanguageIndex;

    struct Case {
        const char* Reader;
        QString Path;
        // The odd file of kind AboveBound is one byte longer than this, so the container's bound
        // of 4096 gives a file of 4097 bytes: the smallest size that has to be refused.
        qint64 Bound;
        // Reads path as the program does and checks the refusal.
        std::function<void(const QString& path, TReadResult reason)> Read;
        bool LeftAlone = true;  // path still holds what was put there
    };
    const Case cases[] = {
        {"injector database", injectors, MaxInjectorDatabaseBytes,
         [](const QString& path, TReadResult reason) {
             TInjectorList list;
             // One entry stands in the list beforehand. It must still be the only one afterwards,
             // which shows that a refused read neither empties the list nor adds to it.
             list.push_back(std::make_unique<InjectorData>());
             // Starts as the success value, so the check below passes only if the reader really
             // stores its reason.
             TReadResult read = TReadResult::Read;
             EXPECT_FALSE(LoadInjectorDatabase(0, path, list, &read));
             EXPECT_EQ(read, reason);
             EXPECT_EQ(list.size(), 1u);
         }},
        {"vehicle database and its chooser", vehicles, MaxVehicleDatabaseBytes,
         [this](const QString& path, TReadResult reason) {
             // The plain read reports through its result only. The single box expected at the end
             // thus belongs to the chooser, which gives back no form.
             const TVehicleDatabase database = ReadVehicleDatabase(path);
             EXPECT_FALSE(database.Found);
             EXPECT_EQ(database.Read, reason);
             EXPECT_TRUE(database.Makes.empty());
             EXPECT_EQ(CreateVehiclesForm(nullptr, 4), nullptr);
             EXPECT_EQ(BoxTexts(), std::vector<QString>{Words(reason, path)});
         }},
        {"About box, vehicle list", vehicles, MaxVehicleDatabaseBytes,
         [this](const QString& path, TReadResult reason) {
             QStringList refusals;
             EXPECT_TRUE(AboutVersionText(&refusals).contains(QStringLiteral("Vehicles list: 0.0.0.0\n")));
             EXPECT_EQ(refusals, QStringList{Words(reason, path)});
         }},
        {"About box, injector list", injectors, MaxInjectorDatabaseBytes,
         [this](const QString& path, TReadResult reason) {
             QStringList refusals;
             EXPECT_TRUE(AboutVersionText(&refusals).contains(QStringLiteral("Injectors list: 0.0.0.0\n")));
             EXPECT_EQ(refusals, QStringList{Words(reason, path)});
         }},
        {"trouble-code texts", DtcDescriptionFile(language), MaxDtcDescriptionFileBytes,
         [language](const QString&, TReadResult reason) {
             TReadResult read = TReadResult::Read;
             // The empty text alone does not say why there is none, so the reason is checked as
             // well.
             EXPECT_TRUE(DtcDescription(0x0133, language, &read).isEmpty());
             EXPECT_EQ(read, reason);
         }},
        {"configuration file", configuration, MaxConfigurationFileBytes,
         [this](const QString& path, TReadResult reason) {
             EXPECT_FALSE(module->LoadConfiguration(path, 0));
             EXPECT_EQ(BoxTexts(), std::vector<QString>{Words(reason, path)});
         }},
        {"container", container, 4096,
         [](const QString& path, TReadResult reason) {
             TMemoryBlock block;
             TReadResult read = TReadResult::Read;
             // The bound passed here has to equal the Bound of this case, or the file made for it
             // would no longer be just above the limit.
             EXPECT_FALSE(DecryptFileToMemory(path, &block, 4096, &read));
             EXPECT_EQ(read, reason);
             // The tools' streaming forms take no bound, but regular files only.
             if (reason == TReadResult::NotRegular) {
                 const QString out = TestHome() + QStringLiteral("/out");
                 // Zero is the failure result of both directions. The output file must not even be
                 // created, so the type of the source has to be checked before the target is
                 // opened.
                 EXPECT_EQ(DecryptFileToFile(path, out), 0);
                 EXPECT_EQ(EncryptFileToFile(path, out), 0);
                 EXPECT_FALSE(QFile::exists(out));
             }
         }},
        {"settings", SettingsFile(), MaxSettingsFileBytes, SettingsRead},
        {"settings' lock", SettingsFile() + QStringLiteral(".lock"), MaxSettingsFileBytes, SettingsRead},
        {"AUTORUN.INF", programFolder.filePath(AutorunFileName), 64 * 1024,
         [this](const QString&, TReadResult reason) {
             // Only the end of a large file is read.
             TReadResult read = TReadResult::Read;
             // A value is expected for the large file and none for a pipe, device or folder. The
             // large file's result is therefore Read, although ReasonFor gives TooLarge.
             EXPECT_EQ(ReadAutorunLastLine(programFolder.path(), &read).has_value(), reason == TReadResult::TooLarge);
             EXPECT_EQ(read, reason == TReadResult::TooLarge ? TReadResult::Read : reason);
         }},
        {"chart options", BinFolder + QStringLiteral("/OscConfig.osc"), TTraceOptions::MaxTraceOptionsBytes,
         [](const QString& path, TReadResult reason) {
             TTraceOptions options;
             options.Path = path;
             if (reason == TReadResult::NotRegular) {
                 EXPECT_EQ(options.Open(), TTraceOptions::orNotRegular);
                 EXPECT_TRUE(options.DamagedCopy.isEmpty());
                 // What is not a regular file stays in place with no copy made, so the checks on
                 // the moved file below do not apply.
                 return;
             }
             // Too large: moved aside whole (never read nor copied), the
             // defaults written in its place.
             EXPECT_EQ(options.Open(), TTraceOptions::orDamaged);
             EXPECT_EQ(options.LastRead, TReadResult::TooLarge);
             // The same length as the file that was made, bound plus one, shows that it was moved
             // without being cut.
             EXPECT_EQ(QFileInfo(options.DamagedCopy).size(), TTraceOptions::MaxTraceOptionsBytes + 1);
             EXPECT_LT(QFileInfo(path).size(), TTraceOptions::MaxTraceOptionsBytes);
             // The loop clears up only the path itself, so the moved file would otherwise stay in
             // the folder.
             QFile::remove(options.DamagedCopy);
         },
         false},
    };
    for (const Case& c : cases) {
        for (const TOddFile kind : OddFiles) {
            SCOPED_TRACE(std::string(c.Reader) + ", " + OddFileName(kind));
            const QString kept = c.Path + QStringLiteral(".kept");
            // Where no real file exists the rename just fails, and so does the one at the end of
            // the round.
            QFile::rename(c.Path, kept);
            MakeOddFile(c.Path, kind, c.Bound);
            // Taken after the odd file is in place, so a difference later comes from the read.
            // QDir::System is needed because Qt otherwise leaves pipes and devices out of the
            // listing.
            const QStringList before = QDir(QFileInfo(c.Path).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
            prompt.Boxes.clear();
            QElapsedTimer clock;
            clock.start();
            c.Read(c.Path, ReasonFor(kind));
            // Opening a pipe that nobody writes to normally waits for a writer, and a device may
            // deliver data without end. The time limit shows that the reader did neither.
            EXPECT_LT(clock.elapsed(), 2000);
            // Only the chart options replace their file, and only when it is too large. Their
            // pipe, device and folder rounds are still checked for being untouched.
            if (c.LeftAlone || kind != TOddFile::AboveBound) {
                EXPECT_TRUE(OddFileIntact(c.Path, kind, c.Bound));
                EXPECT_EQ(QDir(QFileInfo(c.Path).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                          before);
            }
            // The odd file has to go first, because QFile::rename does not overwrite an existing
            // target.
            RemoveOddFile(c.Path);
            QFile::rename(kept, c.Path);
        }
    }
}

// Both lists too large: each line names its own file.
TEST_F(ReadersTest, TheAboutBoxNamesEachDatabaseTooLarge)
{
    Build();
    const QString vehicles = BinFolder + QStringLiteral("/Vehicles.fdn");
    const QString injectors = BinFolder + QStringLiteral("/Injectors.fdn");
    QFile::rename(vehicles, vehicles + QStringLiteral(".kept"));
    QFile::rename(injectors, injectors + QStringLiteral(".kept"));
    MakeOddFile(vehicles, TOddFile::AboveBound, MaxVehicleDatabaseBytes);
    MakeOddFile(injectors, TOddFile::AboveBound, MaxInjectorDatabaseBytes);
    QStringList refusals;
    AboutVersionText(&refusals);
    // The order is fixed, vehicles before injectors.
    EXPECT_EQ(refusals, (QStringList{module->Translator->GetFormattedString(FileTooLargeText, vehicles),
                                     module->Translator->GetFormattedString(FileTooLargeText, injectors)}));
    ASSERT_EQ(refusals.size(), 2);
    // Both sides of the comparison above use the same translated text, so it would still hold if
    // that text had lost its place for the name. This looks for the path itself.
    EXPECT_TRUE(refusals[0].contains(vehicles));
    EXPECT_TRUE(refusals[1].contains(injectors));
    for (const QString& file : {vehicles, injectors}) {
        RemoveOddFile(file);
        QFile::rename(file + QStringLiteral(".kept"), file);
    }
}

TEST_F(ReadersTest, StartUpWithAFileOutOfPlaceSaysSoAndGoesOn)
{
    // The libraries must be unloaded first, so that each round goes through loading as a real
    // start does.
    FreeProgramLibraries();
    struct Case {
        const char* File;
        QString Path;
        qint64 Bound;
        // The box start-up shows, given the refusal's reason.
        std::function<QString(const QString& path, TReadResult reason)> Box;
    };
    const Case cases[] = {
        {"Injectors.fdn", BinFolder + QStringLiteral("/Injectors.fdn"), MaxInjectorDatabaseBytes,
         [this](const QString& path, TReadResult reason) { return Words(reason, path); }},
        {"settings", SettingsFile(), MaxSettingsFileBytes,
         [this](const QString& path, TReadResult reason) { return Words(reason, path); }},
        {"AUTORUN.INF", programFolder.filePath(AutorunFileName), 0,
         [this](const QString& path, TReadResult reason) { return Words(reason, path); }},
    };
    for (const Case& c : cases) {
        for (const TOddFile kind : OddFiles) {
            // AUTORUN.INF is read at its end only, whatever its size.
            if (c.Bound == 0 && kind == TOddFile::AboveBound)
                continue;
            SCOPED_TRACE(std::string(c.File) + ", " + OddFileName(kind));
            const QString kept = c.Path + QStringLiteral(".kept");
            QFile::rename(c.Path, kept);
            MakeOddFile(c.Path, kind, c.Bound);
            prompt.Boxes.clear();
            QElapsedTimer clock;
            clock.start();
            // An odd Injectors.fdn does not stop the start, unlike a missing one, for which
            // loading returns a text.
            EXPECT_EQ(LoadProgramLibraries(), QString());
            Build();
            EXPECT_LT(clock.elapsed(), 5000);
            EXPECT_EQ(BoxTexts(), std::vector<QString>{c.Box(c.Path, ReasonFor(kind))});
            EXPECT_NE(module->Translator, nullptr);
            // The module goes before the libraries it was built over. The box texts are compared
            // before this, while the translator still exists.
            module.reset();
            FreeProgramLibraries();
            // Checked after the module is gone, so a write made while it closes down would show as
            // well.
            EXPECT_TRUE(OddFileIntact(c.Path, kind, c.Bound));
            RemoveOddFile(c.Path);
            QFile::rename(kept, c.Path);
        }
    }
}
