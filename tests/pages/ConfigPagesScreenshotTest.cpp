// Pictures of the configuration page set under a real X server, for a look:
// <bin>/screenshots/config-<page>.png in skin 0, config-set-skin<N>.png in
// each skin and config-zoom.png at the 1280 x 1024 zoom step.
#include "ConfigPagesFixture.h"

#include <QDir>

class ConfigScreenshots : public ConfigPagesFixture {
protected:
    QString Folder()
    {
        const QString folder = BuildBinFolder() + QStringLiteral("/screenshots");
        EXPECT_TRUE(QDir().mkpath(folder));
        return folder;
    }
    void Save(const QString& name)
    {
        QApplication::processEvents();
        const QImage shot = host->grab().toImage();
        ASSERT_TRUE(shot.save(Folder() + QLatin1Char('/') + name));
    }
};

TEST_F(ConfigScreenshots, EveryPageInOneSkin)
{
    SetProfile(0x40, 1);
    Preset(12, 0, 0x31);  // both probes: the emissions page shows
    TFrameConfigA& f = Frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    f.ApplySkin();
    f.ShowExitButton(false);
    const std::pair<QWidget*, const char*> pages[] = {
        {f.TabParametriVeicolo, "vehicle"}, {f.TabCambio, "changeover"}, {f.TabLivello, "sensors"},
        {f.TabStrategieIniezione, "strategies"}, {f.TabTemperatura, "temperature"},
        {f.TabCorrezioni, "corrections"}, {f.TabEmissioni, "emissions"}};
    for (const auto& [sheet, name] : pages) {
        f.PageConfig->setCurrentWidget(sheet);
        if (sheet == f.TabEmissioni && !f.CheckBoxAttivaEmulazioneLambda->isChecked())
            Click(f.CheckBoxAttivaEmulazioneLambda);
        Save(QStringLiteral("config-%1.png").arg(QLatin1String(name)));
    }
    // The vehicle note of the emulation page, shown for the picture.
    f.SetTabVisible(f.TabEmulazioneInjBenz, true);
    f.PageConfig->setCurrentWidget(f.TabEmulazioneInjBenz);
    Save(QStringLiteral("config-vehicle-note.png"));
}

TEST_F(ConfigScreenshots, ThePageSetInEachSkin)
{
    TFrameConfigA& f = Frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    for (int8_t s : {0, 1, 2}) {
        Dm().Skin->SetSkin(s);
        f.ApplySkin();
        f.ShowExitButton(true);
        f.PageConfig->setCurrentWidget(f.TabCambio);
        Save(QStringLiteral("config-set-skin%1.png").arg(int(s)));
    }
}

TEST_F(ConfigScreenshots, ThePageSetAtTheZoomStep)
{
    StoreSetting(QStringLiteral("ZoomFactor"), 1);
    TFrameConfigA& f = Frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    f.ApplySkin();
    // The 1280 x 1024 screen of the tests scales by 1.25.
    host->resize(1100, 605);
    f.resize(1100, 605);
    f.PageConfig->setCurrentWidget(f.TabTemperatura);
    Save(QStringLiteral("config-zoom.png"));
}

TEST_F(ConfigScreenshots, ThePagesInItalian)
{
    TFrameConfigA& f = Frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    Dm().Translator->SetLanguage(1);
    f.ApplyTexts();
    const std::pair<QWidget*, const char*> pages[] = {{f.TabParametriVeicolo, "vehicle"},
                                                      {f.TabCambio, "changeover"},
                                                      {f.TabLivello, "sensors"},
                                                      {f.TabStrategieIniezione, "strategies"},
                                                      {f.TabTemperatura, "temperature"}};
    for (const auto& [sheet, name] : pages) {
        f.PageConfig->setCurrentWidget(sheet);
        Save(QStringLiteral("config-it-%1.png").arg(QLatin1String(name)));
    }
}

// The range hint of the focused rpm threshold beside its caption, and the
// Italian tab row of a unit with a lambda probe (the emissions tab shown).
TEST_F(ConfigScreenshots, TheRangeHintAndTheItalianTabRow)
{
    SetProfile(0x40, 1);
    Preset(12, 0, 0x31);
    TFrameConfigA& f = Frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    f.ApplySkin();
    f.PageConfig->setCurrentWidget(f.TabCambio);
    f.SogliaGiri->setFocus();
    Save(QStringLiteral("config-changeover-hint.png"));
    f.TempRidCambio->setFocus();
    Save(QStringLiteral("config-changeover-hint2.png"));
    Dm().Translator->SetLanguage(1);
    f.ApplyTexts();
    f.SogliaGiri->setFocus();
    Save(QStringLiteral("config-it-tabs-emissions.png"));
    Dm().Translator->SetLanguage(0);
}

// The vehicle page once a vehicle is chosen: its whole name under the
// caption, in English and in Italian.
TEST_F(ConfigScreenshots, TheVehiclePageWithAChosenVehicle)
{
    PutInBinFolder(QStringLiteral(QUILLON_DATA_FOLDER "/Vehicles.fdn"));
    TFrameConfigA& f = Frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    f.ApplySkin();
    f.ShowExitButton(false);
    f.PageConfig->setCurrentWidget(f.TabParametriVeicolo);
    ASSERT_EQ(Dm().SetVehicle(true, 5, 104, 1), QStringLiteral("Corvano Nuvola 1.4 TURBO, Ver. 1"));
    f.TabParametriVeicoloShow(false);
    Save(QStringLiteral("config-vehicle-chosen.png"));
    Dm().Translator->SetLanguage(1);
    f.ApplyTexts();
    f.TabParametriVeicoloShow(false);
    Save(QStringLiteral("config-it-vehicle-chosen.png"));
}
