// Pictures of the vehicle chooser and the configuration-file browser under a
// real X server, for a look: <bin>/screenshots/vehicles-chooser.png and
// configuration-browser.png (and in the other language), with the focus on
// Load as configuration-browser-focus-load.png.
#include "config/ConfigurationFixture.h"

#include "controls/ButtonImage.h"
#include "pages/OpenSaveConfiguration.h"
#include "pages/VehiclesTreeView.h"
#include "program/Translator.h"

#include <QApplication>
#include <QDir>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace {

class PagesStorageScreenshot : public ConfigurationFixture {
protected:
    // An ASSERT that fails in here leaves only this helper: the test is marked as failed, but its
    // caller goes on to the next step.
    static void Shoot(QWidget& window, const char* name)
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // An exposed window may still have paint and layout events waiting, so the event loop runs
        // a little longer before the grab.
        QTest::qWait(50);
        const QString folder = BuildBinFolder() + QStringLiteral("/screenshots");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(window.grab().save(folder + u'/' + QLatin1String(name) + QStringLiteral(".png")));
    }
};

}  // namespace

TEST_F(PagesStorageScreenshot, VehiclesChooser)
{
    TSerialDataModule& dm = Build();
    // SetUserValue takes the position in the list of cylinder counts, not the count itself.
    dm.Number(u"NumeroCilindri")->SetUserValue(1);  // 4 cylinders
    auto form = CreateVehiclesForm(nullptr, dm.Number(u"NumeroCilindri")->RawValue());
    ASSERT_TRUE(form);
    form->ApplySkin();
    QTreeWidget* tree = form->VehiclesTreeView;
    tree->expandAll();
    QTreeWidgetItem* corvano = tree->topLevelItem(0);
    tree->setCurrentItem(corvano->child(0)->child(1));
    tree->setFocus();
    Shoot(*form, "vehicles-chooser");
}

TEST_F(PagesStorageScreenshot, ConfigurationBrowser)
{
    TSerialDataModule& dm = Build();
    const QString folder = ConfigurationsFolder + QStringLiteral("/LPG");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The extension depends on the brand, so it is asked for at run time and added after the dot
    // of each file name.
    const QString ext = QString::fromLatin1(BrandLibraryEntryPoints._GetPersConfigExtension(dm.BrandIndex));
    dm.Number(u"TipoIniettoreSoftware")->WriteToEcu(dm.GetInjectorTypeCode(1));
    dm.Number(u"VehicleParameterResourceID")->SetIntValue(3);
    dm.Number(u"VehicleParameterVehicleID")->SetIntValue(101);
    ASSERT_TRUE(dm.SaveConfiguration(folder + QStringLiteral("/Rossi Arietta 2024.") + ext));
    // The three files are successive states of one module. Clearing here, after the first save,
    // keeps resource 3 and vehicle 101 out of the state that the next two start from.
    dm.ClearVehicle();
    dm.Number(u"SensorePressioneBenzina")->SetIntValue(2048);
    ASSERT_TRUE(dm.SaveConfiguration(folder + QStringLiteral("/Bianchi Brezza.") + ext));
    dm.Number(u"TipoCarburante")->SetIntValue(1);
    ASSERT_TRUE(dm.SaveConfiguration(folder + QStringLiteral("/workshop-default.") + ext));
    // Right extension, wrong content: the browser gets one file that its name alone cannot rule
    // out.
    QFile broken(folder + QStringLiteral("/damaged.") + ext);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a configuration");
    broken.close();

    TFormConfigurationDialog dialog(nullptr, 0);
    dialog.SetSaveMode(false);
    dialog.ApplySkin();
    dialog.show();
    // Selecting a row from code sends no mouse click, so the click handler is called by hand
    // afterwards.
    dialog.FileListView->selectRow(1);
    dialog.FileListViewClick();
    Shoot(dialog, "configuration-browser");
    // Reached from the list by Tab: the focus on Load.
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.FileListView->setFocus(Qt::TabFocusReason);
    // Each Tab goes to the widget that holds the focus at that moment, so the four presses walk on
    // from the list. A control added or removed on the way changes the count, and the assertion
    // below then stops the test before the picture.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dialog.LoadSaveButtonExecute);
    Shoot(dialog, "configuration-browser-focus-load");
    // In the other language (the Italian one when English was shown).
    TTranslator& t = *dm.Translator;
    const int language = t.LanguageIndex;
    t.SetLanguage(language == 0 ? 1 : 0);
    // Texts and list were filled in the first language, so both are filled again after the switch
    // and before the picture.
    dialog.ApplyTexts();
    dialog.FillFileList(false);
    Shoot(dialog, "configuration-browser-other-language");
    t.SetLanguage(language);
}
