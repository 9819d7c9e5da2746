// The configuration-file browser over a folder of configurations written by
// the program's own writer, and the chosen file loaded into the simulated ECU.
#include "config/ConfigurationFixture.h"

#include "controls/ButtonImage.h"
#include "controls/ZorCheckBox.h"
#include "controls/ZorComboBox.h"
#include "datamodule/ConfigurationHeaderCache.h"
#include "pages/OpenSaveConfiguration.h"
#include "program/Translator.h"
#include "storage/Mycrc32.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// Sets up folders and file extensions for the tests, which write configurations from the module's
// present variables, open the browser over them and compare its rows, settings and result. A saved
// file keeps the variables as they were at its Save, so the order of settings and saves decides
// what each row must show. Most tests drive the dialog by calling its handlers directly; those
// that send keys depending on focus show and activate the window first.
class ConfigurationBrowser : public ConfigurationFixture {
protected:
    void SetUp() override
    {
        ConfigurationFixture::SetUp();
        Build();
        folder = ConfigurationsFolder + QStringLiteral("/LPG");
        // Each test begins with empty folders.
        for (const char* fuel : {"/LPG", "/CNG"})
            QDir(ConfigurationsFolder + QLatin1String(fuel)).removeRecursively();
        // Only the LPG folder is made again. A test that needs the CNG one has to create it
        // itself.
        ASSERT_TRUE(QDir().mkpath(folder));
        // Both extensions come without a dot and belong to the brand set at this moment; they do
        // not follow a later change of BrandIndex.
        main = Extension(&TBrandLibraryEntryPoints::_GetPersConfigExtension);
        old = Extension(&TBrandLibraryEntryPoints::_GetPersOldConfigExtension);
    }

    // The parameter points to a member of the entry point table, and that member is itself a
    // function pointer. The .* picks the function out of the table, and the call then passes it
    // the brand.
    QString Extension(const char* (*TBrandLibraryEntryPoints::*getter)(int32_t)) const
    {
        return QString::fromLatin1((BrandLibraryEntryPoints.*getter)(module->BrandIndex));
    }

    // A configuration of the data module's variables as they stand now.
    void Save(const QString& name)
    {
        ASSERT_TRUE(module->SaveConfiguration(folder + u'/' + name)) << name.toStdString();
    }

    void WriteGarbage(const QString& name)
    {
        // The file closes when f goes out of scope, so the bytes are on disk before a browser
        // reads the folder.
        QFile f(folder + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a configuration");
    }

    // The browser as the main window's load command opens it.
    std::unique_ptr<TFormConfigurationDialog> Open(int fuel = 0)
    {
        // Fuel 0 browses the LPG folder and 1 the CNG one. Every dialog of a test gets the same
        // cache, which is how reads can be counted across refills.
        auto dialog = std::make_unique<TFormConfigurationDialog>(nullptr, fuel, &cache);
        dialog->SetSaveMode(false);
        dialog->ApplySkin();
        // Called directly, this fills the list without putting a window on the screen. Tests that
        // need focus call show() afterwards.
        dialog->FormShow();
        return dialog;
    }

    static QStringList Column(const TFormConfigurationDialog& dialog, int column)
    {
        QStringList out;
        // Rows() follows the current sorting and filter, so the result is in the order the user
        // sees.
        for (const TConfigurationListRow& row : dialog.Rows())
            out << row.Cells[column];
        return out;
    }

    static void SelectRow(TFormConfigurationDialog& dialog, const QString& fileName)
    {
        const QStringList names = Column(dialog, clFileName);
        // The position among the rows is used as the row of the view, which holds as long as both
        // keep the same order.
        const int r = int(names.indexOf(fileName));
        ASSERT_GE(r, 0) << fileName.toStdString();
        // selectRow only moves the selection, so the click handler is called by hand to do what a
        // user's click would. A failed assertion above leaves this helper only, not the calling
        // test.
        dialog.FileListView->selectRow(r);
        dialog.FileListViewClick();
    }

    QString T(int n) const { return module->Translator->GetString(n); }

    // The folder label: the folder's last 61 characters once the text grows
    // beyond 60.
    QString FolderLabel(const QString& path) const
    {
        // The limit of 60 counts the caption and the colon with its blank too, while the 61
        // characters kept are of the path alone. With a caption of 6 letters, a path of 52 gives 6
        // + 2 + 52 = 60 and is still shown whole.
        const QString whole = T(553) + QStringLiteral(": ") + path;
        return whole.size() > 60 ? T(553) + QStringLiteral(": ...") + path.right(61) : whole;
    }

    // Dialogs hold its address, so it has to outlive them; they are locals of the test bodies.
    // Each test has a fixture of its own and so starts with an empty count.
    TConfigurationHeaderCache cache;
    // Kept without a closing slash, unlike the dialog's RootFolder.
    QString folder;
    QString main;
    QString old;
};

}  // namespace

TEST_F(ConfigurationBrowser, ListsEachFileWithWhatItsHeaderSays)
{
    TSerialDataModule& dm = *module;
    // An LPG file with a vehicle, a CNG file with a petrol pressure sensor.
    ASSERT_TRUE(dm.Number(u"TipoIniettoreSoftware")->WriteToEcu(dm.GetInjectorTypeCode(1)));
    // Resource 3 of vehicle 101 is what the list must later name as the Arietta 1.4 16V. Only the
    // first file has it, since the vehicle is cleared before the next save.
    dm.Number(u"VehicleParameterResourceID")->SetIntValue(3);
    dm.Number(u"VehicleParameterVehicleID")->SetIntValue(101);
    Save(QStringLiteral("arietta.") + main);
    dm.ClearVehicle();
    dm.Number(u"TipoCarburante")->SetIntValue(1);
    dm.Number(u"SensorePressioneBenzina")->SetIntValue(2048);
    Save(QStringLiteral("METANO.") + main.toUpper());  // from a Windows machine
    WriteGarbage(QStringLiteral("broken.") + main);
    // Saved after the fuel and the sensor were set, so it must show the same fuel and the same
    // note as METANO.
    Save(QStringLiteral("older.") + old);
    Save(QStringLiteral("other.") + main + u'x');  // not listed: no short names
    Save(QStringLiteral("notes.txt"));

    auto dialog = Open();
    EXPECT_EQ(dialog->RootFolder, folder + u'/');
    EXPECT_EQ(dialog->RootPathLabel->text(), FolderLabel(folder));
    // Capitals sort before small letters here ('M' is 0x4D, 'a' is 0x61), so METANO comes first
    // although it was written second. The file in upper case must be found as well, while the last
    // two saved must be absent.
    EXPECT_EQ(Column(*dialog, clFileName),
              (QStringList{QStringLiteral("METANO.") + main.toUpper(), QStringLiteral("arietta.") + main,
                           QStringLiteral("broken.") + main, QStringLiteral("older.") + old}));
    EXPECT_EQ(Column(*dialog, clNumber), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(Column(*dialog, clFuel), (QStringList{T(303), T(304), QString(), T(303)}));
    // A readable file without a vehicle shows a question mark; the one whose header cannot be read
    // shows T(486) instead, and its fuel and injector cells stay empty.
    EXPECT_EQ(Column(*dialog, clVehicle),
              (QStringList{"?", QStringLiteral("Corvano Arietta 1.4 16V, Ver. 2"), T(486), "?"}));
    EXPECT_EQ(Column(*dialog, clNote), (QStringList{"(*)", "", "", "(*)"}));
    const QString injector = FindInjectorName(&dm.InjectorList, dm.GetInjectorTypeCode(1));
    // Guards the next check: an injector that was not found would give a question mark on both
    // sides and the comparison would prove nothing.
    EXPECT_NE(injector, u"?");
    EXPECT_EQ(Column(*dialog, clInjector), (QStringList{injector, injector, QString(), injector}));
    // The file with the sensor gets a second line in its notes, T(410), under the one with the
    // injector.
    EXPECT_EQ(dialog->Rows()[0].Cells[clNotes], u' ' + T(483) + u' ' + injector + u'\n' + u' ' + T(410));
    EXPECT_EQ(dialog->Rows()[1].Cells[clFullPath], folder + QStringLiteral("/arietta.") + main);
    EXPECT_FALSE(dialog->Rows()[1].Cells[clDateTime].isEmpty());
    // The checks above read the dialog's own rows; these ask the view's model, to prove that the
    // same data reaches the screen.
    const QAbstractItemModel* shown = dialog->FileListView->model();
    EXPECT_EQ(shown->rowCount(), 4);
    EXPECT_EQ(shown->index(1, clVehicle).data().toString(), QStringLiteral("Corvano Arietta 1.4 16V, Ver. 2"));
    EXPECT_EQ(shown->headerData(clInjector, Qt::Horizontal).toString(), T(563));

    // An unreadable file is shown as such and cannot be chosen.
    SelectRow(*dialog, QStringLiteral("broken.") + main);
    EXPECT_EQ(dialog->Notes->text(), u' ' + T(486));
    EXPECT_FALSE(dialog->LoadSaveButtonExecute->isEnabled());
    // A disabled button would swallow a real click, so the handler is called directly: it has to
    // refuse the unreadable file by itself. The result is then still the 0 a dialog starts with.
    dialog->LoadSaveButtonExecuteClick();
    EXPECT_TRUE(dialog->SelectedPath.isEmpty());
    EXPECT_EQ(dialog->result(), 0);
}

// Each heading fits its column in every language, the columns of the list
// still fit the list, and the fuel column keeps its one width when dragged.
TEST_F(ConfigurationBrowser, EveryHeadingIsWholeInEachLanguage)
{
    // In column order, so that titles[c] names column c in a failure message. It needs an entry
    // for each column before clFullPath.
    constexpr int titles[] = {559, 560, 555, 561, 562, 563, 564};
    auto dialog = Open();
    QHeaderView* header = dialog->FileListView->horizontalHeader();
    const int listWidth = dialog->FileListView->viewport()->width();
    TTranslator& t = *module->Translator;
    // Language 0 comes twice, so that widths set for language 1 must also give way when the texts
    // change back.
    for (int language : {0, 1, 0}) {
        t.SetLanguage(language);
        dialog->ApplyTexts();
        SCOPED_TRACE(T(560).toStdString());
        for (int c = 0; c < clFullPath; ++c)
            EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << T(titles[c]).toStdString();
        EXPECT_LE(header->length(), listWidth);
        const int fuel = header->sectionSize(clFuel);
        // Stands for a drag that makes the column 20 pixels narrower. The header has to restore
        // the width at once, as it is read on the next line.
        header->resizeSection(clFuel, fuel - 20);
        EXPECT_EQ(header->sectionSize(clFuel), fuel);
    }
}

// Counts the reads of the shared cache: three files cost three, and refilling the list or choosing
// the same fuel again costs none.
TEST_F(ConfigurationBrowser, HeadersAreReadOncePerFileVersion)
{
    for (const char* name : {"a", "b", "c"})
        Save(QLatin1String(name) + u'.' + main);
    auto dialog = Open();
    EXPECT_EQ(cache.Reads(), 3);
    dialog->FillFileList(false);
    dialog->CarburanteChange();
    dialog->SetFuel(0);
    dialog->CarburanteChange();
    EXPECT_EQ(cache.Reads(), 3);

    // A file written again is read again; one that went leaves the list.
    module->Number(u"TipoCarburante")->SetIntValue(1);
    // Lets time pass between the two writes of b, so that the new version can carry a later time
    // stamp than the first.
    QTest::qWait(20);
    Save(QStringLiteral("b.") + main);
    QFile::remove(folder + QStringLiteral("/c.") + main);
    dialog->FillFileList(false);
    // 3 + 1: only b is read again. The unchanged a comes from the cache, and the removed c costs
    // no read.
    EXPECT_EQ(cache.Reads(), 4);
    EXPECT_EQ(Column(*dialog, clFuel), (QStringList{T(304), T(303)}));
}

// Reads the same file with both header readers and compares them field by field, on a text edited
// to be awkward but still valid, and on one that lacks a key.
TEST_F(ConfigurationBrowser, TheHeaderReadFromItsLinesIsTheWholeFilesHeader)
{
    TSerialDataModule& dm = *module;
    dm.Number(u"TipoCarburante")->SetIntValue(1);
    dm.Number(u"SensorePressioneBenzina")->SetIntValue(2048);
    dm.Number(u"VehicleParameterResourceID")->SetIntValue(6);
    dm.Number(u"VehicleParameterVehicleID")->SetIntValue(201);
    const QString path = folder + QStringLiteral("/whole.") + main;
    Save(QStringLiteral("whole.") + main);
    TMemoryBlock block;
    // The text is edited in the clear and encrypted again in the loop below, each variant over the
    // same path.
    ASSERT_TRUE(DecryptFileToMemory(path, &block));
    QByteArray text = block.Payload().toByteArray();
    // A key in small letters with blanks around it, and lone CR line ends.
    const QByteArray fuelKey = dm.FindVariable(u"TipoCarburante")->FileKeyName.toLatin1();
    // A line KEY=1 becomes "  key =1", so the readers have to ignore both case and blanks to find
    // it.
    text.replace(fuelKey + '=', "  " + fuelKey.toLower() + " =");
    text.replace("\r\n", "\r");
    // Files without some keys: the whole read and the lines' read fail alike.
    const QByteArray cylindersKey = dm.FindVariable(u"NumeroCilindri")->FileKeyName.toLatin1();
    // Copied after the edits above, so this variant has the odd key and the CR line ends too.
    QByteArray withoutCylinders = text;
    const qsizetype at = withoutCylinders.indexOf(cylindersKey);
    ASSERT_GE(at, 0);
    // Overwrites four bytes with four others, so the text keeps its length and only the key's name
    // is lost.
    withoutCylinders.replace(at, 4, "XXXX");
    for (const QByteArray& variant : {text, withoutCylinders}) {
        ASSERT_EQ(EncryptBufferToFile(variant, path), 1);
        TConfigurationHeader whole;
        const bool wholeRead = ReadConfigurationHeader(path, whole);
        const TConfigurationFileHeader lines = ReadConfigurationFileHeader(path);
        // Both must agree on whether the file can be read at all. The fields are compared only
        // when it can, since a failed read gives no values to rely on.
        EXPECT_EQ(lines.Readable, wholeRead);
        if (!wholeRead)
            continue;
        EXPECT_EQ(lines.Header.FileEcuClass, whole.FileEcuClass);
        EXPECT_EQ(lines.Header.NeedsPetrolPressureSensor, whole.NeedsPetrolPressureSensor);
        // Checks the value itself, as two readers that both missed the sensor would agree as well.
        EXPECT_TRUE(whole.NeedsPetrolPressureSensor);
        EXPECT_EQ(lines.Header.TipoCarburante, 1);
        EXPECT_EQ(lines.Header.TipoIniettoreSoftware, whole.TipoIniettoreSoftware);
        EXPECT_EQ(lines.Header.FeaturesHardware, whole.FeaturesHardware);
        EXPECT_EQ(lines.Header.NumeroCilindri, whole.NumeroCilindri);
        EXPECT_EQ(lines.Header.VehicleParameterResourceID, 6);
        EXPECT_EQ(lines.VehicleParameterVehicleID, 201);
    }
}

TEST_F(ConfigurationBrowser, ColumnsSortBothWaysAndTheFilterNarrowsTheMainExtension)
{
    const QDateTime base(QDate(2024, 3, 5), QTime(10, 0, 0));
    const char* names[] = {"bravo", "alpha", "charlie"};
    for (int i = 0; i < 3; ++i) {
        const QString name = QLatin1String(names[i]) + u'.' + main;
        Save(name);
        QFile f(folder + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Gives bravo 10:00, alpha 11:00 and charlie 09:00, so that the order by time differs from
        // the order by name. The file has to be open for its time to be set. The older file, saved
        // below, keeps the present time and is the latest.
        ASSERT_TRUE(f.setFileTime(base.addSecs(3600 * (i == 2 ? -1 : i)), QFileDevice::FileModificationTime));
    }
    Save(QStringLiteral("alpha.") + old);
    auto dialog = Open();
    const QString a = QStringLiteral("alpha.") + main, b = QStringLiteral("bravo.") + main,
                  c = QStringLiteral("charlie.") + main, o = QStringLiteral("alpha.") + old;
    EXPECT_EQ(Column(*dialog, clFileName), (QStringList{a, b, c, o}));  // as collected

    SelectRow(*dialog, b);
    dialog->FileListViewColumnClick(clFileName);  // first click: descending
    EXPECT_EQ(Column(*dialog, clFileName), (QStringList{c, b, a, o}));
    EXPECT_EQ(dialog->SelectedRow()->Cells[clFileName], b);  // the selection follows its row
    dialog->FileListViewColumnClick(clFileName);
    // Ascending now, with the older extension before the main one for the same name alpha.
    EXPECT_EQ(Column(*dialog, clFileName), (QStringList{o, a, b, c}));
    dialog->FileListViewColumnClick(clDateTime);  // by time, not by text; the direction stays
    // 09:00, 10:00, 11:00, then the file just saved: still ascending, as the second click on the
    // names left it.
    EXPECT_EQ(Column(*dialog, clFileName), (QStringList{c, b, a, o}));
    dialog->FileListViewColumnClick(clNumber);  // numbers as integers, ascending first
    EXPECT_EQ(Column(*dialog, clNumber), (QStringList{"1", "2", "3", "4"}));

    // The filter keeps the main extension's names holding it (any case);
    // the older extension's files stay.
    dialog->EditFilter->setText(QStringLiteral("ALPH"));
    dialog->show();
    dialog->EditFilter->setFocus();
    // Setting the text alone is not what the test relies on; Return applies the filter.
    QTest::keyClick(dialog->EditFilter, Qt::Key_Return);
    EXPECT_EQ(Column(*dialog, clFileName), (QStringList{a, o}));
    QTest::keyClick(dialog->EditFilter, Qt::Key_Escape);
    EXPECT_TRUE(dialog->EditFilter->text().isEmpty());
    EXPECT_EQ(Column(*dialog, clFileName).size(), 4);
    EXPECT_TRUE(dialog->isVisible());  // Escape clears the filter, it does not close
}

TEST_F(ConfigurationBrowser, TheChosenFileIsReturnedAndLoadsIntoTheEcu)
{
    TSerialDataModule& dm = *module;
    dm.Number(u"NumeroCilindri")->SetUserValue(1);
    TZorNumber* offset = dm.Number(u"OffsetGas");
    ASSERT_TRUE(offset->SetUserValue(10));
    // The file gets this value, and the variable is then set to another one, so that only loading
    // the file can bring it back. The ASSERT_NE below makes sure that the two differ as raw values
    // too.
    const int saved = offset->GetIntValue();
    Save(QStringLiteral("customer.") + main);
    ASSERT_TRUE(offset->SetUserValue(0));
    ASSERT_NE(offset->GetIntValue(), saved);

    auto dialog = Open();
    dialog->show();
    SelectRow(*dialog, QStringLiteral("customer.") + main);
    EXPECT_EQ(dialog->FileNameText->text(), QStringLiteral(" customer.") + main);
    EXPECT_TRUE(dialog->LoadSaveButtonExecute->isEnabled());
    // A refresh leaves nothing selected: the load button, still enabled, does nothing.
    dialog->FillFileList(false);
    EXPECT_TRUE(dialog->LoadSaveButtonExecute->isEnabled());
    dialog->LoadSaveButtonExecuteClick();
    EXPECT_TRUE(dialog->SelectedPath.isEmpty());
    SelectRow(*dialog, QStringLiteral("customer.") + main);
    dialog->activateWindow();
    // The list can take the keyboard focus only in an active window, hence the wait before Return
    // is sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    dialog->FileListView->setFocus();
    QTest::keyClick(dialog->FileListView, Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(dialog->SelectedPath, folder + QStringLiteral("/customer.") + main);

    // What the load command then does with it.
    Connect(dm);
    TConfigurationHeader header;
    ASSERT_TRUE(dm.ReadConfigurationHeader(dialog->SelectedPath, header));
    ASSERT_TRUE(dm.LoadConfiguration(dialog->SelectedPath, 0));
    // Reads the variable anew before comparing, so that the value checked is the unit's and not
    // one left in memory.
    ASSERT_TRUE(offset->Refresh());
    EXPECT_EQ(offset->GetIntValue(), saved);

    // The load command's run: the chosen path, and nothing kept open.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(FormConfigurationDialog);
        SelectRow(*FormConfigurationDialog, QStringLiteral("customer.") + main);
        FormConfigurationDialog->LoadSaveButtonExecute->click();
    });
    EXPECT_EQ(ChooseConfigurationFile(nullptr, 0), folder + QStringLiteral("/customer.") + main);
    EXPECT_EQ(FormConfigurationDialog, nullptr);

    // Exit leaves no path.
    auto again = Open();
    // A row is chosen first, so that the empty path is the work of Exit and not of an empty
    // selection.
    SelectRow(*again, QStringLiteral("customer.") + main);
    again->ExitButtonClick();
    EXPECT_TRUE(again->SelectedPath.isEmpty());
}

// A row chosen from the keyboard enables Load as a click does, and a lone
// row can be chosen with either arrow; Enter then loads it.
TEST_F(ConfigurationBrowser, ARowChosenByKeyboardCanBeLoaded)
{
    Save(QStringLiteral("lone.") + main);
    // Each key gets a dialog of its own, since a row chosen with one key would stay chosen for the
    // next.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Down, Qt::Key_Up}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        auto dialog = Open();
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        dialog->FileListView->setFocus(Qt::TabFocusReason);
        // Focus alone must not choose the row; otherwise the checks below would pass without the
        // key.
        ASSERT_FALSE(dialog->LoadSaveButtonExecute->isEnabled());
        QTest::keyClick(dialog->FileListView, key);
        EXPECT_EQ(dialog->FileNameText->text(), QStringLiteral(" lone.") + main);
        EXPECT_TRUE(dialog->LoadSaveButtonExecute->isEnabled());
        QTest::keyClick(dialog->FileListView, Qt::Key_Return);
        EXPECT_EQ(dialog->SelectedPath, folder + QStringLiteral("/lone.") + main);
    }
}

// From the keyboard alone: Tab and Shift+Tab leave the list for the
// controls after and before it; Escape first clears a filter that is set,
// then closes the browser without a file.
TEST_F(ConfigurationBrowser, TabLeavesTheListAndEscapeClosesWithoutAFile)
{
    Save(QStringLiteral("customer.") + main);
    auto dialog = Open();
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    dialog->Carburante->setFocus(Qt::TabFocusReason);
    // Sends Tab to whatever has the focus and returns the widget that has it afterwards. Each call
    // therefore moves one step on from the last, and the order of the checks matters.
    const auto tab = [&](Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
        return QApplication::focusWidget();
    };
    ASSERT_EQ(tab(), dialog->FileListView);
    // Chooses a row to enable the load button. Qt passes over disabled widgets when tabbing, so
    // without this the button would be missing from the round below.
    QTest::keyClick(dialog->FileListView, Qt::Key_Down);
    ASSERT_TRUE(dialog->LoadSaveButtonExecute->isEnabled());
    // Every control after the list in turn, then round to the fuel list.
    const std::vector<QWidget*> after{dialog->EditFilter, dialog->ButtonSearch, dialog->CheckBoxStdFolder,
                                      dialog->LoadSaveButtonExecute, dialog->ExitButton};
    for (QWidget* expected : after)
        EXPECT_EQ(tab(), expected) << expected->objectName().toStdString();
    EXPECT_EQ(tab(), dialog->Carburante);
    dialog->EditFilter->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(tab(Qt::ShiftModifier), dialog->FileListView);
    EXPECT_EQ(tab(Qt::ShiftModifier), dialog->Carburante);

    dialog->EditFilter->setFocus(Qt::TabFocusReason);
    dialog->EditFilter->setText(QStringLiteral("cust"));
    QTest::keyClick(dialog->EditFilter, Qt::Key_Escape);
    EXPECT_TRUE(dialog->EditFilter->text().isEmpty());
    EXPECT_TRUE(dialog->isVisible());
    // The focus moves away from the filter, so that this Escape reaches the dialog from another
    // control and closes it.
    dialog->ExitButton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dialog->ExitButton, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(dialog->SelectedPath.isEmpty());

    // The same from the list with a row chosen.
    auto again = Open();
    again->show();
    again->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(again.get()));
    again->FileListView->setFocus(Qt::TabFocusReason);
    QTest::keyClick(again->FileListView, Qt::Key_Down);
    // Makes sure that a row really is chosen, so that the empty path at the end shows Escape
    // dropping it.
    ASSERT_NE(again->SelectedRow(), nullptr);
    QTest::keyClick(again->FileListView, Qt::Key_Escape);
    EXPECT_EQ(again->result(), QDialog::Rejected);
    EXPECT_TRUE(again->SelectedPath.isEmpty());
}

TEST_F(ConfigurationBrowser, FoldersFollowTheFuelTheSettingsAndTheUsersChoice)
{
    Save(QStringLiteral("gpl.") + main);
    const QString cng = ConfigurationsFolder + QStringLiteral("/CNG");
    ASSERT_TRUE(QDir().mkpath(cng));
    ASSERT_TRUE(module->SaveConfiguration(cng + QStringLiteral("/metano.") + main));

    auto dialog = Open();
    EXPECT_EQ(module->ZorRegistryData.GetStringValue(QStringLiteral("LastLPGCfgPath")), folder);
    // SetFuel only puts the choice in place; the list follows once the change handler is called,
    // as it would be after a user's choice.
    dialog->SetFuel(1);
    dialog->CarburanteChange();
    EXPECT_EQ(Column(*dialog, clFileName), QStringList{QStringLiteral("metano.") + main});
    EXPECT_EQ(module->ZorRegistryData.GetStringValue(QStringLiteral("LastCNGCfgPath")), cng);

    // A folder of the user's own.
    const QString own = TestHome() + QStringLiteral("/own");
    ASSERT_TRUE(QDir().mkpath(own));
    ASSERT_TRUE(module->SaveConfiguration(own + QStringLiteral("/mine.") + main));
    dialog->CheckBoxStdFolder->setChecked(false);
    EXPECT_TRUE(dialog->ButtonChangeDir->isEnabled());
    // Takes the place of the folder picker, so the button's click gets its answer without a second
    // dialog.
    dialog->ChooseFolder = [&] { return own; };
    dialog->ButtonChangeDir->click();
    EXPECT_EQ(Column(*dialog, clFileName), QStringList{QStringLiteral("mine.") + main});
    EXPECT_EQ(module->ZorRegistryData.GetStringValue(QStringLiteral("UserConfigFolder")), own);
    EXPECT_EQ(module->ZorRegistryData.GetStringValue(QStringLiteral("UseStandardFolder")), u"No");
    EXPECT_EQ(dialog->RootPathLabel->text(), FolderLabel(own));

    // Opened again, the settings bring the user's folder back.
    auto next = Open();
    EXPECT_FALSE(next->CheckBoxStdFolder->isChecked());
    // The window was never shown, so isVisible() would be false in any case. isVisibleTo asks
    // whether the list would appear once its dialog does.
    EXPECT_FALSE(next->Carburante->isVisibleTo(next.get()));
    EXPECT_EQ(Column(*next, clFileName), QStringList{QStringLiteral("mine.") + main});
}

TEST_F(ConfigurationBrowser, ALongFolderShowsItsEndWithTheWholeAsHint)
{
    // 80 characters are more than the 61 kept, so the label ends in x's alone, whatever the length
    // of the test's home folder.
    const QString deep = TestHome() + u'/' + QString(80, u'x');
    ASSERT_TRUE(QDir().mkpath(deep));
    // Has to be stored before the browser opens, because the folder is taken from the settings
    // then.
    module->ZorRegistryData.SetStringValue(QStringLiteral("LastLPGCfgPath"), deep);
    auto dialog = Open();
    EXPECT_EQ(dialog->RootPathLabel->text(), T(553) + QStringLiteral(": ...") + deep.right(61));
    EXPECT_EQ(dialog->RootPathLabel->toolTip(), T(553) + QStringLiteral(": ") + deep);
}

TEST_F(ConfigurationBrowser, TheBrandPairBrowsesTheOtherBrandsFiles)
{
    // Set before anything is saved or opened. The extensions are asked for by brand here, as main
    // was taken for the brand of SetUp.
    module->BrandIndex = 3;
    const QString ext3 = QString::fromLatin1(BrandLibraryEntryPoints._GetPersConfigExtension(3));
    const QString ext8 = QString::fromLatin1(BrandLibraryEntryPoints._GetPersConfigExtension(8));
    Save(QStringLiteral("three.") + ext3);
    Save(QStringLiteral("eight.") + ext8);
    auto dialog = Open();
    ASSERT_TRUE(dialog->ComboBoxFiltroOpen);
    ASSERT_EQ(dialog->ComboBoxFiltroOpen->count(), 2);
    EXPECT_EQ(dialog->ComboBoxFiltroOpen->itemText(0), QString::fromLatin1(BrandLibraryEntryPoints._GetPersName(3)));
    EXPECT_EQ(dialog->ComboBoxFiltroOpen->currentIndex(), 0);
    EXPECT_EQ(Column(*dialog, clFileName), QStringList{QStringLiteral("three.") + ext3});
    dialog->ComboBoxFiltroOpen->setCurrentIndex(1);
    // The handler is called by hand after the index is set. The list must then hold only the other
    // brand's file, and the position chosen is stored as text.
    dialog->ComboBoxFiltroOpenChange();
    EXPECT_EQ(Column(*dialog, clFileName), QStringList{QStringLiteral("eight.") + ext8});
    EXPECT_EQ(module->ZorRegistryData.GetStringValue(QStringLiteral("LoadIndex")), u"1");

    // Other brands have no such combo.
    module->BrandIndex = 0;
    // The stored position 1 is still there, yet a brand outside the pair must get no combo at all.
    EXPECT_FALSE(Open()->ComboBoxFiltroOpen);
}
