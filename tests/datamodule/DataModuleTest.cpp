#include "DataModuleFixture.h"

#include "program/Translator.h"
#include "program/ZorSkin.h"
#include "datamodule/BrandChoice.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorPacketData.h"
#include "ecu/ZorVector.h"

namespace {

const QString ProtocolBoxText = QStringLiteral("SER dll not found or out of date!");

// The PersData text that selects a brand row of the brand library.
QString PersDataOfRow(int row)
{
    const char* stored = BrandLibraryEntryPoints._GetPersGuid(row);
    return ScramblePersData(QByteArrayView(stored, PersDataLength));
}

QStringList BoxTexts(const TRecordingPrompt& prompt)
{
    QStringList texts;
    for (const auto& box : prompt.Boxes)
        texts << box.Text;
    return texts;
}

TEST_F(DataModuleFixture, ConstructionBuildsTheComponentsAndTheState)
{
    TRecordingWindow form;
    form.Activate();
    TSerialDataModule& dm = Build();
    EXPECT_EQ(SerialDataModule, &dm);
    EXPECT_TRUE(prompt.Boxes.empty()) << BoxTexts(prompt).join(QLatin1Char('|')).toStdString();

    // Every variable of the catalogue, in declaration order.
    const auto order = CatalogueDeclarationOrder();
    ASSERT_EQ(dm.Variables().size(), order.size());
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(dm.Variables()[i]->Name, QLatin1String(order[i].Base->Name)) << i;

    // The texts follow the default configuration just loaded, which holds
    // neither a name nor a serial number.
    EXPECT_EQ(dm.ConfigurationName, QString());
    EXPECT_EQ(dm.SerialNumberText, QString());
    EXPECT_EQ(dm.EngineName, "(No Engine)");
    EXPECT_EQ(dm.FirmwareText, "0.0");
    EXPECT_EQ(dm.FamilyCode, 0x40);
    EXPECT_EQ(dm.DrtSeriesMask, 0x7FFFFFFF);
    EXPECT_EQ(dm.SavedChangeoverEngineTemp, 65);
    EXPECT_TRUE(dm.DefaultTimeBase);
    EXPECT_FALSE(dm.Recording || dm.MarkerRequested || dm.CommitRequested || dm.PollExtraPackets || dm.ObdPageActive);
    EXPECT_EQ(dm.NotifyWindow, nullptr);
    EXPECT_EQ(dm.LastReportedValues.Cutoff, -1);
    EXPECT_EQ(dm.LastReportedValues.ExtraInjection, -1);
    EXPECT_EQ(dm.LastReportedValues.ObdDeletedErrors, 0);
    EXPECT_EQ(dm.LastReportedValues.ObdErrors[9], -1);
    EXPECT_EQ(dm.TimeUnit, 0);
    EXPECT_FALSE(dm.SupportsPerCylinderPacket);
    EXPECT_EQ(dm.SaveAcquisitionDialog.Folder, AcquisitionsFolder);
    EXPECT_EQ(dm.FileOpenDialog.Filter, "TXT|*.TXT");
    EXPECT_FALSE(dm.ActionStopAcquisizione.Enabled);
    EXPECT_EQ(dm.ActionStartAcquisizione.ShortCut, "Ctrl+R");

    // Timers: the OBD watch runs, the live poll and the recorder do not.
    EXPECT_TRUE(dm.TimerOBD.isActive());
    EXPECT_EQ(dm.TimerOBD.interval(), 500);
    EXPECT_FALSE(dm.TimerRefresh.isActive());
    EXPECT_EQ(dm.TimerRefresh.interval(), 25);
    EXPECT_FALSE(dm.RecordTimer.isActive());

    // Link, translator, texts, skin, injectors.
    EXPECT_TRUE(dm.ZorConnection.IsLoaded());
    EXPECT_EQ(dm.ZorConnection.DllName(), "ProtoZor.dll");
    ASSERT_NE(dm.Translator, nullptr);
    EXPECT_EQ(dm.Translator->parent(), &dm);
    for (int i = 0; i < MessageTextCount; ++i) {
        EXPECT_EQ(dm.MessageTexts[size_t(i)], dm.Translator->GetString(MessageTextNumbers[i]));
        EXPECT_FALSE(dm.MessageTexts[size_t(i)].isEmpty());
    }
    ASSERT_NE(dm.Skin, nullptr);
    EXPECT_EQ(dm.Skin->SkinIndex, BrandLibraryEntryPoints._GetPersSkinIndex(dm.BrandIndex));
    ASSERT_FALSE(dm.InjectorList.empty());
    EXPECT_EQ(dm.GetInjectorTypeCode(0), dm.InjectorList[0]->CodiceIniettore);
    EXPECT_EQ(dm.GetInjectorTypeCode(int(dm.InjectorList.size())), -1);
    EXPECT_EQ(dm.GetInjectorTypeCode(-1), -1);

    // The last step shortens the gas sequence after the defaults were applied.
    TZorVector* sequence = dm.Vector(u"SequenzaGas");
    ASSERT_NE(sequence, nullptr);
    ASSERT_EQ(sequence->ArrayDimension(), 4);
    std::vector<double> values(4);
    ASSERT_TRUE(sequence->GetUserValues(values));
    EXPECT_EQ(values, (std::vector<double>{0, 17, 34, 51}));

    // The family step reported to the active form (no notify window yet),
    // then the load of the default configuration; the handlers of
    // variables that took their values report in between.
    const auto status = form.Of(WM_DATAMODULE_STATUS);
    ASSERT_GE(status.size(), 3u);
    EXPECT_EQ(status[0].L, dsFamily);
    EXPECT_EQ(status[0].W, 0u);
    EXPECT_EQ(status[status.size() - 2].L, dsLevelSensorType);
    EXPECT_EQ(status[status.size() - 1].L, dsBanks);
}

TEST_F(DataModuleFixture, VariablesAreFoundByNameAndKind)
{
    TSerialDataModule& dm = Build();
    EXPECT_NE(dm.Number(u"TipoCarburante"), nullptr);
    EXPECT_NE(dm.Vector(u"SequenzaGas"), nullptr);
    EXPECT_NE(dm.Matrix(u"MappaGas"), nullptr);
    EXPECT_NE(dm.Packet(u"Giri"), nullptr);
    EXPECT_EQ(dm.Number(u"Giri"), nullptr);  // another kind
    EXPECT_EQ(dm.FindVariable(u"NoSuchVariable"), nullptr);
    EXPECT_EQ(dm.FindVariable(u"MappaGas"), dm.Matrix(u"MappaGas"));
    EXPECT_EQ(dm.Number(u"TipoCarburante")->Connection(), &dm.ZorConnection);

    // A variable added later joins the components; a taken name is refused.
    auto extra = std::make_unique<TZorNumber>(&dm.ZorConnection);
    extra->Name = QStringLiteral("ConfigLoaded1");
    TZorNumber* added = extra.get();
    EXPECT_TRUE(dm.AddVariable(std::move(extra)));
    EXPECT_EQ(dm.Variables().back(), added);
    EXPECT_EQ(dm.Number(u"ConfigLoaded1"), added);
    auto twin = std::make_unique<TZorNumber>(&dm.ZorConnection);
    twin->Name = QStringLiteral("Giri");
    EXPECT_FALSE(dm.AddVariable(std::move(twin)));
}

TEST_F(DataModuleFixture, CatalogueHandlersAreWiredToTheirEvents)
{
    TSerialDataModule& dm = Build();
    for (const TCatalogueEntry& entry : CatalogueDeclarationOrder()) {
        TZorSerialData* v = dm.FindVariable(QString::fromLatin1(entry.Base->Name));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(bool(v->OnGetData), entry.Base->OnGetData != TCatalogueHandler::None) << entry.Base->Name;
        EXPECT_EQ(bool(v->OnSetData), entry.Base->OnSetData != TCatalogueHandler::None) << entry.Base->Name;
        EXPECT_EQ(bool(v->BeforeSetData), entry.Base->BeforeSetData != TCatalogueHandler::None) << entry.Base->Name;
    }
    for (int h = 1; h <= int(TCatalogueHandler::UtilizzaSensoreTempMotoreSetData); ++h) {
        const auto handler = TCatalogueHandler(h);
        const bool before = handler == TCatalogueHandler::RiferimentiGiriMappaBeforeSetData
                            || handler == TCatalogueHandler::RiferimentiTempiMappaBeforeSetData;
        EXPECT_EQ(bool(dm.HandlerEvent(handler)), !before) << CatalogueHandlerName(handler);
    }
}

// Each missing file ends or warns with its own text, at its own step.
TEST_F(DataModuleFixture, MissingLanguageLibraryStopsConstructionWithTheStartupText)
{
    SetProgramLibrary(QStringLiteral("Languages"), false);
    StoreSetting(QStringLiteral("InstallDir"), QString(""));
    WriteAutorun(PersDataOfRow(2).toLatin1());
    try {
        Build();
        FAIL() << "constructed without the language library";
    } catch (const EStartupFailure& e) {
        EXPECT_EQ(e.Text, StartupFilesMissingText);
        EXPECT_EQ(e.Text, "It is not possible to start the program, very important files missing.\n"
                          "Reinstall the program and try again.");
    }
    EXPECT_EQ(SerialDataModule, nullptr);
    // The settings steps before it ran and were saved; the brand seeding after it did not.
    EXPECT_EQ(StoredSetting(QStringLiteral("InstallDir")).toString(), programFolder.path() + QLatin1Char('/'));
    EXPECT_EQ(StoredSetting(QStringLiteral("PersData")).toString(), "\"\"");
}

TEST_F(DataModuleFixture, MissingProtocolLibraryShowsItsBoxAndConstructionGoesOn)
{
    SetProgramLibrary(QStringLiteral("ProtoZor"), false);
    QFile::remove(BinFolder + QStringLiteral("/Injectors.fdn"));
    // Every variable's first transfer tries the library again; the log
    // says once that it is missing.
    static int missingLogged;
    missingLogged = 0;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        missingLogged += text.contains(u"cannot load");
    });
    TSerialDataModule& dm = Build();
    qInstallMessageHandler(previous);
    EXPECT_EQ(missingLogged, 1);
    EXPECT_FALSE(dm.ZorConnection.IsLoaded());
    // The protocol step comes before the injector step.
    ASSERT_EQ(prompt.Boxes.size(), 2u);
    EXPECT_EQ(prompt.Boxes[0].Text, ProtocolBoxText);
    EXPECT_EQ(prompt.Boxes[1].Text, InjectorsNotLoadedText);
    EXPECT_FALSE(dm.IsConnected());
}

TEST_F(DataModuleFixture, MissingOrForeignInjectorDatabaseWarnsAndLeavesTheListEmpty)
{
    for (bool corrupt : {false, true}) {
        prompt.Boxes.clear();
        QFile::remove(BinFolder + QStringLiteral("/Injectors.fdn"));
        if (corrupt) {
            QFile f(BinFolder + QStringLiteral("/Injectors.fdn"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("ENCRYPTED_FILE_V_01.00 but cut short");
        }
        TSerialDataModule& dm = Build();
        EXPECT_TRUE(dm.InjectorList.empty());
        ASSERT_EQ(prompt.Boxes.size(), 1u);
        EXPECT_EQ(prompt.Boxes[0].Text, "It's not possible to load injectors, \nsystem files corrupted.");
        EXPECT_EQ(prompt.Boxes[0].Caption, ApplicationTitle());
        EXPECT_EQ(prompt.Boxes[0].Flags & MB_ICONMASK, MB_ICONWARNING);
        module.reset();
    }
}

TEST_F(DataModuleFixture, AutorunLineSeedsTheBrand)
{
    const QString boreal = PersDataOfRow(2);
    const QString calypta = PersDataOfRow(3);
    StoreSetting(QStringLiteral("PersData"), calypta);
    struct Case {
        const char* what;
        QByteArray file;  // empty: no file
        int brand;
    } const cases[] = {
        {"no file: the stored selection", {}, 3},
        {"40 characters: the last 36", "XXXX" + boreal.toLatin1(), 2},
        {"earlier lines do not count", boreal.toLatin1() + "\r\n" + "short", 3},
        {"35 characters store nothing", boreal.toLatin1().right(35), 3},
        {"an empty file stores nothing", QByteArray("\0", 0) + "", 3},
        {"the line end is stripped", "[autorun]\r\n" + boreal.toLatin1() + "\r\n", 2},
        {"a text of no brand gives row 0", QByteArray(36, 'Z'), 0},
    };
    for (const Case& c : cases) {
        ClearSettings();
        StoreSetting(QStringLiteral("PersData"), calypta);
        QFile::remove(programFolder.filePath(QStringLiteral("AUTORUN.INF")));
        if (!c.file.isNull())
            WriteAutorun(c.file);
        EXPECT_EQ(Build().BrandIndex, c.brand) << c.what;
        module.reset();
    }
    // The seeded text is kept in the settings.
    EXPECT_EQ(StoredSetting(QStringLiteral("PersData")).toString(), QString(36, u'Z'));
}

TEST_F(DataModuleFixture, BrandChoiceReachesTheInjectorsAndTheSensorTables)
{
    StoreSetting(QStringLiteral("PersData"), PersDataOfRow(2));
    TSerialDataModule& dm = Build();
    ASSERT_EQ(dm.BrandIndex, 2);
    // Row 2 names its standard injector its own way in the database.
    EXPECT_EQ(FindInjectorName(&dm.InjectorList, 0), "Boreal Standard");
    // Its gas temperature keeps the standard thermistor table.
    EXPECT_EQ(dm.Packet(u"TempGas")->ConversionTable().Ecu.size(), 48u);
}

// Each brand's defaults name its own injectors: the one a new data module
// starts with (LPG, the first of its list) and, for each fuel, the one at
// every list position the default library is asked for.
TEST_F(DataModuleFixture, EveryBrandsDefaultsNameItsOwnInjectors)
{
    const int rows = BrandLibraryEntryPoints._GetClientCount();
    ASSERT_GT(rows, 0);
    for (int row = 0; row < rows; ++row) {
        SCOPED_TRACE(row);
        module.reset();
        StoreSetting(QStringLiteral("PersData"), PersDataOfRow(row));
        TSerialDataModule& dm = Build();
        ASSERT_FALSE(dm.InjectorList.empty());
        TZorNumber* injector = dm.Number(u"TipoIniettoreSoftware");
        EXPECT_EQ(injector->RawValue(), dm.GetInjectorTypeCode(0));
        const int clientCode = BrandLibraryEntryPoints._GetPersClientCode(dm.BrandIndex);
        for (int fuel : {0, 1}) {
            for (int i = 0; i < int(dm.InjectorList.size()); ++i) {
                ASSERT_TRUE(dm.LoadConfiguration(QString(), BasesetF01(fuel, i, clientCode)));
                EXPECT_EQ(injector->RawValue(), dm.GetInjectorTypeCode(i)) << "fuel " << fuel << " position " << i;
                EXPECT_EQ(dm.Number(u"TipoCarburante")->RawValue() & 1, fuel);
            }
        }
    }
    EXPECT_TRUE(prompt.Boxes.empty()) << BoxTexts(prompt).join(QLatin1Char('|')).toStdString();
}

TEST_F(DataModuleFixture, BrandElevenGetsItsGasTemperatureSensor)
{
    StoreSetting(QStringLiteral("PersData"), PersDataOfRow(11));
    TSerialDataModule& dm = Build();
    ASSERT_EQ(dm.BrandIndex, 11);
    for (const char16_t* name : {u"TempGas", u"TemperaturaGasPerCambio", u"RiferimentiTemperaturaGas"}) {
        const TZorSerialData* v = dm.FindVariable(QStringView(name));
        const TConversionTable& table = v->ConversionTable();
        ASSERT_EQ(table.Ecu.size(), 29u);
        EXPECT_EQ(table.Ecu.front(), 60880);
        EXPECT_EQ(table.User.front(), -20);
        EXPECT_EQ(table.Ecu.back(), 491.1);
        EXPECT_EQ(table.User.back(), 120);
        EXPECT_EQ(v->CoeffC, -1);
        EXPECT_EQ(v->CoeffD, 255);
    }
    // Reading 80 on the 4.7 kOhm divider: 2149 ohms, close to the 2157 of 65 degrees.
    TZorPacketData* gas = dm.Packet(u"TempGas");
    PacketBuffer& packet1 = dm.PacketBuffers[size_t(PacketBufferIndex(1))];
    packet1.Data[9] = 80;
    dm.DecodePacket(1);
    EXPECT_EQ(gas->GetValue(), 65);
}

TEST_F(DataModuleFixture, InstallDirIsStoredOnlyWhenEmpty)
{
    // No key: the form default (two quotation marks) stays.
    Build();
    module.reset();
    EXPECT_EQ(StoredSetting(QStringLiteral("InstallDir")).toString(), "\"\"");

    StoreSetting(QStringLiteral("InstallDir"), QString(""));
    Build();
    EXPECT_EQ(module->ZorRegistryData.GetStringValue(QStringLiteral("InstallDir")),
              programFolder.path() + QLatin1Char('/'));
}

TEST_F(DataModuleFixture, StoredLanguageIsUsedOnlyBelowTheLanguageCount)
{
    int count = 0;
    {
        TSerialDataModule& dm = Build();
        count = dm.Translator->MaxLanguages;
        ASSERT_GE(count, 2);
        module.reset();
    }
    struct Case {
        int stored;
        int selected;
    } const cases[] = {{1, 1}, {count - 1, count - 1}, {count, 0}, {count + 5, 0}};
    for (const Case& c : cases) {
        StoreSetting(QStringLiteral("Language"), c.stored);
        EXPECT_EQ(Build().Translator->LanguageIndex, c.selected) << c.stored;
        module.reset();
    }
}

TEST_F(DataModuleFixture, StoredLanguageWhoseFixedTextsDoNotParseFallsBackToTheFirst)
{
    // Three languages; texts 0 and 1 of language 2 are "300" and no number.
    const QString link = programFolder.filePath(QStringLiteral("libLanguages.so"));
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(BuildBinFolder() + QStringLiteral("/libTestLanguages.so"), link));
    for (const auto& [stored, selected] : {std::pair{1, 1}, std::pair{2, 0}}) {
        StoreSetting(QStringLiteral("Language"), stored);
        TSerialDataModule& dm = Build();
        EXPECT_EQ(dm.Translator->MaxLanguages, 3);
        EXPECT_EQ(dm.Translator->LanguageIndex, selected) << stored;
        module.reset();
    }
}

TEST_F(DataModuleFixture, MessagesGoToTheNotifyWindowOnlyWhileAFormIsActive)
{
    TSerialDataModule& dm = Build();
    TRecordingWindow notify;
    dm.NotifyWindow = &notify;

    // No active form: nothing, even with a notify window; the family changes.
    dm.SendStatus(dsCutoff, 1);
    dm.SetEcuFamily(0x5C);
    EXPECT_EQ(dm.FamilyCode, 0x5C);
    EXPECT_TRUE(notify.Messages.empty());

    TRecordingWindow form;
    form.Activate();
    dm.SendStatus(dsBanks, 2);
    dm.SendProgress(pkSaveConfiguration, ppStart);
    dm.SendProgress(40, ppRunning);
    dm.SendAction(daCurrentMenus);
    ASSERT_EQ(notify.Messages.size(), 4u);
    EXPECT_TRUE(form.Messages.empty());
    const std::vector<TRecordingControl::TMessage> expected = {
        {WM_DATAMODULE_STATUS, 2, dsBanks},
        {WM_DATAMODULE_PROGRESS, pkSaveConfiguration, ppStart},
        {WM_DATAMODULE_PROGRESS, 40, ppRunning},
        {WM_DATAMODULE_ACTION, 0, daCurrentMenus},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(notify.Messages[i].Message, expected[i].Message) << i;
        EXPECT_EQ(notify.Messages[i].W, expected[i].W) << i;
        EXPECT_EQ(notify.Messages[i].L, expected[i].L) << i;
    }

    // Without a notify window the active form takes them.
    dm.NotifyWindow = nullptr;
    dm.SetEcuFamily(0x40);
    ASSERT_EQ(form.Messages.size(), 1u);
    EXPECT_EQ(form.Messages[0].L, dsFamily);
}

TEST_F(DataModuleFixture, FamilyFiltersAndTheLevelSensorTable)
{
    TSerialDataModule& dm = Build();
    TZorSerialData* any = dm.Variables().front();
    struct Case {
        int family;
        bool member;
    } const cases[] = {{0x40, true}, {0x5C, true}, {0x3F, false}, {0x31, false}, {3, false}};
    for (const Case& c : cases) {
        dm.SetEcuFamily(c.family);
        EXPECT_EQ(dm.IsFamilyVariable(any), c.member) << c.family;
        EXPECT_FALSE(dm.IsFamilyVariable(nullptr));
    }

    // The brand's sensors, then the two fixed ones; old families use the old codes.
    const TGasLevelSensorList* sensors = BrandLibraryEntryPoints._GetPersGasLevelSensor(dm.BrandIndex);
    const int n = sensors->Count;
    for (int family : {0x40, 0x3F}) {
        dm.SetEcuFamily(family);
        const TConversionTable& table = dm.Number(u"TipoSensoreLivelloGas")->ConversionTable();
        ASSERT_EQ(int(table.Ecu.size()), n + 2);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(table.Ecu[size_t(i)], family >= 0x40 ? sensors->Items[i]->TypeCode : sensors->Items[i]->TypeCodeOld);
            EXPECT_EQ(table.User[size_t(i)], i);
        }
        EXPECT_EQ(table.Ecu[size_t(n)], 4);
        EXPECT_EQ(table.User[size_t(n)], n);
        EXPECT_EQ(table.Ecu[size_t(n + 1)], 131);
        EXPECT_EQ(table.User[size_t(n + 1)], n + 1);
    }

    // The sub-family is set only while no link is open.
    dm.SetSubFamily(4);
    EXPECT_EQ(dm.SubFamily, 4);
}

TEST_F(DataModuleFixture, BulkHelpersNotifyAndRestoreDefaults)
{
    TSerialDataModule& dm = Build();
    TZorNumber* fuel = dm.Number(u"TipoCarburante");
    TZorVector* references = dm.Vector(u"RiferimentiGiri");
    ASSERT_NE(references, nullptr);
    TRecordingControl control;
    fuel->AddSubscriber(&control);
    references->AddSubscriber(&control);

    dm.NotifyAllVariables();
    ASSERT_EQ(control.Count(WM_SERIALDATA_CHANGED), 2);
    EXPECT_EQ(control.Messages[0].W, WPARAM(fuel));
    EXPECT_EQ(control.Messages[1].W, WPARAM(references));

    // A value taken while no ECU is linked, then the defaults again.
    ASSERT_TRUE(fuel->SetUserValue(1));
    EXPECT_EQ(fuel->GetValue(), 1);
    dm.ApplyAllDefaults();
    EXPECT_EQ(fuel->GetValue(), 0);
    fuel->RemoveSubscriber(&control);
    references->RemoveSubscriber(&control);

    dm.SetGasSequenceLength(false, 8);
    std::vector<double> values(8);
    ASSERT_TRUE(dm.Vector(u"SequenzaGas")->GetUserValues(values));
    EXPECT_EQ(values, (std::vector<double>{0, 17, 34, 51, 68, 85, 102, 119}));

    for (TZorPacketData* p : dm.PacketLists[0])
        EXPECT_FALSE(p->Active());
    dm.ActivateAllPackets();
    for (const auto& list : dm.PacketLists)
        for (TZorPacketData* p : list)
            EXPECT_TRUE(p->Active()) << p->Name.toStdString();
}

TEST_F(DataModuleFixture, DestructionClosesTheLinkAndSavesTheSettings)
{
    TRecordingWindow form;
    form.Activate();
    TSerialDataModule& dm = Build();
    dm.ZorRegistryData.SetIntegerValue(QStringLiteral("MapColor"), 2);
    form.Messages.clear();
    module.reset();
    EXPECT_EQ(SerialDataModule, nullptr);
    EXPECT_EQ(StoredSetting(QStringLiteral("MapColor")).toInt(), 2);
    ASSERT_EQ(form.Messages.size(), 1u);
    EXPECT_EQ(form.Messages[0].L, dsLinkState);
}

TEST(DataModuleVersions, VersionTextsAndNumbers)
{
    EXPECT_EQ(TSerialDataModule::GetFileVersionText(QString()),
              QStringLiteral("%1.%2.%3.0").arg(QUILLON_VERSION_MAJOR).arg(QUILLON_VERSION_MINOR).arg(QUILLON_VERSION_PATCH));
    EXPECT_EQ(TSerialDataModule::ProgramVersionNumber(), QUILLON_VERSION_MAJOR * 256 + QUILLON_VERSION_MINOR);
    EXPECT_EQ(TSerialDataModule::GetFileVersionText(BuildBinFolder() + QStringLiteral("\\Vehset.dll")), "1.0.0.1");
    EXPECT_EQ(TSerialDataModule::GetFileVersionText(QStringLiteral("Languages.dll")), "");
    EXPECT_EQ(TSerialDataModule::GetFileVersionText(QStringLiteral("NoSuchLibrary.dll")), "");

    struct Case {
        const char* text;
        int number;
    } const cases[] = {{"3.8.0.0", 0x0308}, {"3.4", 0x0304}, {"11.114.2.7", 11 * 256 + 114}, {"", 0}, {"7", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(TSerialDataModule::VersionNumberOf(QLatin1String(c.text)), c.number) << c.text;
}

TEST(DataModuleRecorder, ElapsedMsIsAbsoluteAndCrossesMidnight)
{
    const QDateTime before(QDate(2026, 3, 1), QTime(23, 59, 59, 500));
    const QDateTime after(QDate(2026, 3, 2), QTime(0, 0, 1, 0));
    EXPECT_EQ(TSerialDataModule::ElapsedMs(before, after), 1500);
    EXPECT_EQ(TSerialDataModule::ElapsedMs(after, before), 1500);
}

} // namespace
