// The configuration page set against the simulated ECU: every bound control
// shows and writes its variable, the tabs and the family layouts, commits.
#include "ConfigPagesFixture.h"

#include "controls/NumericEditEx.h"
#include "controls/ScreenScaler.h"
#include "controls/ZorGrid.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "platform/Numbers.h"

#include <QScreen>
#include <QTabBar>

#include <cmath>

namespace {

QStringList VisibleTabs(const TFrameConfigA& f)
{
    QStringList out;
    for (int i = 0; i < f.PageConfig->count(); ++i)
        if (f.PageConfig->isTabVisible(i))
            out << f.PageConfig->widget(i)->objectName();
    return out;
}

// A value inside the variable's limits, on its precision, other than the current one.
double OtherValue(TZorNumber& v)
{
    const double lo = v.ValueMin();
    const double hi = v.ValueMax();
    const double step = v.Precision() > 0 ? v.Precision() : 1;
    const double current = v.GetValue();
    for (double f : {0.37, 0.61, 0.13, 0.89}) {
        const double x = lo + std::round((hi - lo) * f / step) * step;
        if (std::fabs(x - current) > step / 2 && x >= lo && x <= hi)
            return x;
    }
    return current;
}

} // namespace

class ConfigPagesTest : public ConfigPagesFixture {};

// Every edit, combo box and check box of the pages shows its variable's value
// and writes a new one that the unit then holds.
TEST_F(ConfigPagesTest, EveryBoundControlShowsAndWritesItsVariable)
{
    SetProfile(0x40, 1);
    // Both probes connected, so that every emission level is editable.
    Preset(12, 0, 0x31);
    TFrameConfigA& f = Frame();
    f.UpdateEmissionsTab();
    int walked = 0;
    for (TValueEditEx* edit : f.findChildren<TValueEditEx*>()) {
        TZorNumber* v = edit->Value();
        // The current acquisition's results are shown, not edited.
        const bool result = edit->parentWidget() && edit->parentWidget()->objectName() == u"GroupBoxValori";
        if (!v || v->ReadOnly || result)
            continue;
        SCOPED_TRACE(edit->objectName().toStdString());
        EXPECT_FALSE(edit->isReadOnly());
        double shown = 0;
        ASSERT_TRUE(TryStrToFloat(edit->text(), shown));
        const double tolerance = std::max(v->Precision(), (v->ValueMax() - v->ValueMin()) / 100);
        EXPECT_NEAR(shown, v->GetValue(), tolerance);
        const double target = OtherValue(*v);
        EXPECT_TRUE(Type(edit, FloatToStr(target)));
        ASSERT_TRUE(v->Refresh());
        EXPECT_NEAR(v->GetValue(), target, tolerance);
        ++walked;
    }
    for (TZorComboBox* combo : f.findChildren<TZorComboBox*>()) {
        TZorNumber* v = combo->Value();
        if (!v || combo->count() < 2)
            continue;
        SCOPED_TRACE(combo->objectName().toStdString());
        // A value the list does not hold shows no item.
        const int shown = v->GetIntValue();
        EXPECT_EQ(combo->currentIndex(), shown >= 0 && shown < combo->count() ? shown : -1);
        const int target = (combo->currentIndex() + 1) % combo->count();
        Choose(combo, target);
        ASSERT_TRUE(v->Refresh());
        EXPECT_EQ(v->GetIntValue(), target);
        EXPECT_EQ(combo->currentIndex(), target);
        ++walked;
    }
    for (TZorCheckBox* box : f.findChildren<TZorCheckBox*>()) {
        TZorNumber* v = box->Value();
        if (!v)
            continue;
        SCOPED_TRACE(box->objectName().toStdString());
        const int bit = int(box->ConditionValue());
        EXPECT_EQ(box->isChecked(), (v->GetIntValue() & bit) != 0);
        const bool target = !box->isChecked();
        box->setEnabled(true);
        box->setChecked(target);
        ASSERT_TRUE(v->Refresh());
        EXPECT_EQ((v->GetIntValue() & bit) != 0, target);
        ++walked;
    }
    EXPECT_GE(walked, 45);
}

// The simulated unit as it starts (the maker's default for LPG, four
// cylinders) reads as a car on the pages: its lists name an item, its
// temperatures lie in an engine's range on rising axes, its corrections are
// neither empty memory's -100 % nor full scale.
TEST_F(ConfigPagesTest, TheSimulatedUnitAsItStartsReadsAsACar)
{
    TFrameConfigA& f = Frame();
    EXPECT_GE(f.Accensione->currentIndex(), 0);
    EXPECT_GE(f.TipoIniettore->currentIndex(), 0);
    EXPECT_EQ(f.NumeroCilindri->currentIndex(), 1);  // four cylinders
    EXPECT_NEAR(f.NumericEditExPressioneRiduttore->Value(), 1.0, 0.001);
    const auto inRange = [](double value, double lo, double hi) { return value >= lo && value <= hi; };
    for (const char16_t* name : {u"TemperaturaRiduttorePerCambio", u"TemperaturaGasPerCambio"}) {
        const double t = Dm().Number(QStringView(name))->GetValue();
        EXPECT_TRUE(inRange(t, -45, 130)) << QString::fromUtf16(name).toStdString() << " " << t;
    }
    // Axes rise within their quantity's range.
    struct Axis {
        const char16_t* Name;
        double Lo, Hi;
    };
    for (const Axis& a : {Axis{u"RiferimentiTemperaturaRiduttore", -40, 130}, Axis{u"RiferimentiTemperaturaGas", -40, 130},
                          Axis{u"RiferimentiPressioneDiff", 0.1, 4}, Axis{u"RiferimentiPressioneAss", 0.1, 4},
                          Axis{u"RiferimentiGiriMappa", 300, 8000}, Axis{u"RiferimentiTempiMappa", 0.1, 12}}) {
        TZorVector* axis = Dm().Vector(QStringView(a.Name));
        double last = -1000;
        for (int i = 0; i < axis->ArrayDimension(); ++i) {
            double x = 0;
            ASSERT_TRUE(axis->GetUserValueAt(&x, i));
            EXPECT_TRUE(inRange(x, a.Lo, a.Hi) && x > last) << QString::fromUtf16(a.Name).toStdString() << "[" << i << "] " << x;
            last = x;
        }
    }
    // A gas map that injects.
    EXPECT_GT(Dm().Matrix(u"MappaGas")->GetValueAt(5, 5), 0);
    for (const char16_t* name : {u"CorrezioneTempRid", u"CorrezioneTempGas", u"CorrezionePressDiff", u"CorrezionePressAss"}) {
        TZorMatrix* corrections = Dm().Matrix(QStringView(name));
        for (int r = 0; r < corrections->RowCount(); ++r)
            for (int c = 0; c < corrections->ColCount(); ++c) {
                const double percent = corrections->GetValueAt(r, c);
                EXPECT_TRUE(inRange(percent, -99, 99))
                    << QString::fromUtf16(name).toStdString() << "[" << r << "," << c << "] " << percent;
            }
    }
}

TEST_F(ConfigPagesTest, TabsOfTheSetWithFunctionKeysInVisibleOrder)
{
    TFrameConfigA& f = Frame(false);
    EXPECT_EQ(f.PageConfig->count(), 16);
    // The main window hides the injector page; the family layout shows it
    // again for a unit without the petrol-injector current measurement.
    EXPECT_EQ(VisibleTabs(f),
              QStringList({"TabParametriVeicolo", "TabCambio", "TabLivello", "TabMappe", "TabOBD",
                           "TabPressioneBenzina", "TabStrategieIniezione", "TabTemperatura", "TabCorrezioni",
                           "TabIniettori", "TabEsci"}));
    EXPECT_EQ(f.TabTag(f.TabParametriVeicolo), 0);
    EXPECT_EQ(f.TabTag(f.TabTemperatura), 7);
    EXPECT_EQ(f.PageForFunctionKey(8), f.TabTemperatura);
    // Hiding a page renumbers the keys of the pages after it.
    f.SetTabVisible(f.TabCambio, false);
    EXPECT_EQ(f.TabTag(f.TabCambio), -1);
    EXPECT_EQ(f.PageForFunctionKey(2), f.TabLivello);
    EXPECT_EQ(f.PageForFunctionKey(8), f.TabCorrezioni);
    EXPECT_EQ(f.PageForFunctionKey(9), f.TabIniettori);
    EXPECT_EQ(f.PageForFunctionKey(10), nullptr);  // the exit tab has no key
    // Captions from the language library (English).
    EXPECT_EQ(f.PageConfig->tabText(f.PageConfig->indexOf(f.TabCambio)), Dm().Translator->GetString(78));
    EXPECT_EQ(f.LabelTipoConfigurazione->text(), Dm().Translator->GetString(397) + QStringLiteral(": "));
    EXPECT_EQ(f.GroupBoxDatiVeicolo->title(), Dm().Translator->GetString(400) + QLatin1Char(' '));
    QString rpm = Dm().Translator->GetString(79);
    EXPECT_EQ(f.SogliaGiri->UnitLabel()->text(), rpm);
    rpm[0] = rpm[0].toUpper();
    EXPECT_EQ(f.GiriPerValidita->EditLabel()->text(), rpm);
    // A second run gives the same captions.
    f.ApplyTexts();
    EXPECT_EQ(f.GroupBoxDatiVeicolo->title(), Dm().Translator->GetString(400) + QLatin1Char(' '));
    EXPECT_EQ(f.Cambio->count(), 2);
}

TEST_F(ConfigPagesTest, ZoomScalesThePagesAndSwitchingItOffRestoresThem)
{
    TFrameConfigA& f = Frame(false);
    const QRect before = f.SogliaGiri->geometry();
    const QRect group = f.GroupBoxCambio->geometry();
    StoreSetting(QStringLiteral("ZoomFactor"), 1);
    Dm().ZorRegistryData.SetIntegerValue(QStringLiteral("ZoomFactor"), 1);
    f.ApplyZoom();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double w = screen->geometry().width();
    const double h = screen->geometry().height();
    const double factor = w < 1.3 * h ? w / 1024 : h / 768;
    ASSERT_TRUE(f.ZoomApplied || factor == 1.0);
    EXPECT_NEAR(f.SogliaGiri->width(), before.width() * factor, 2);
    EXPECT_NEAR(f.GroupBoxCambio->height(), group.height() * factor, 2);
    // The caption stays left of its field.
    EXPECT_LT(f.SogliaGiri->EditLabel()->geometry().right(), f.SogliaGiri->x());
    Dm().ZorRegistryData.SetIntegerValue(QStringLiteral("ZoomFactor"), 0);
    f.ApplyZoom();
    EXPECT_FALSE(f.ZoomApplied);
    EXPECT_NEAR(f.SogliaGiri->width(), before.width(), 2);
    EXPECT_NEAR(f.SogliaGiri->x(), before.x(), 2);
}

// The zoom command scales the main window with everything under it, then the
// set re-applies its zoom: the fonts set in pixels (the set's own and the
// smaller ones of the tab captions and the temperature grid) follow once,
// and come back when the zoom is switched off.
TEST_F(ConfigPagesTest, FontsFollowTheZoomCommandOnce)
{
    TFrameConfigA& f = Frame(false);
    const auto* bar = f.PageConfig->findChild<QTabBar*>();
    const TScaleRatio ratio = ScreenScaleRatio({1280, 1024});
    struct Step {
        int Zoom;
        TScaleRatio Ratio;
        int Set, Tabs, Grid;
    };
    for (const Step& s : {Step{1, ratio, 14, 13, 11}, Step{0, ratio.Inverse(), 11, 10, 9}}) {
        SCOPED_TRACE(s.Zoom);
        Dm().ZorRegistryData.SetIntegerValue(QStringLiteral("ZoomFactor"), s.Zoom);
        ChangeScale(host.get(), s.Ratio);
        f.ApplyZoom();
        EXPECT_EQ(f.font().pixelSize(), s.Set);
        EXPECT_EQ(bar->font().pixelSize(), s.Tabs);
        EXPECT_EQ(f.CaratteristicaSensoreMotore->font().pixelSize(), s.Grid);
    }
}

// The main window's font is set in pixels: the fonts the pages size from it
// (tab captions 0.9 times, the temperature grid 0.85 times) scale by its
// pixel size, without a warning of a point size below 0.
TEST_F(ConfigPagesTest, FontsSizedFromAPixelFontScaleByItsPixelSize)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (text.contains(u"QFont"))
            warnings << text;
    });
    TFrameConfigA& f = Frame(false);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
    EXPECT_EQ(f.font().pixelSize(), 11);
    EXPECT_EQ(f.PageConfig->findChild<QTabBar*>()->font().pixelSize(), 10);
    EXPECT_EQ(f.CaratteristicaSensoreMotore->font().pixelSize(), 9);
}

TEST_F(ConfigPagesTest, SelectingTheExitTabLeavesThroughTheExitButton)
{
    TFrameConfigA& f = Frame(false);
    int exits = 0;
    QObject::connect(&f, &TPageSet::ExitRequested, [&] { ++exits; });
    ShowPage(f.TabEsci);
    EXPECT_EQ(exits, 1);
}

// At the design size every tab of the set, the exit tab last, stands whole in
// the tab row without scroll arrows, for each family's layout in both
// languages: with the emissions tab of a lambda probe and the current chart's
// tab that the acquisition command adds.
TEST_F(ConfigPagesTest, EveryTabFitsTheRowAtDesignSize)
{
    struct Case {
        int Family;
        int Sub;
        bool Probe;
        bool CurrentChart;
    };
    const Case cases[] = {{0x40, 1, false, false}, {0x40, 1, true, false}, {0x5C, 1, true, false},
                          {0x5C, 1, true, true},   {0x5C, 3, true, true},  {0x5C, 4, false, false}};
    for (const Case& c : cases) {
        SetProfile(c.Family, c.Sub);
        Preset(12, 0, c.Probe ? 0x31 : 0);
        TFrameConfigA& f = Frame(true, c.Family, c.Sub);
        f.SetTabVisible(f.TabAcquisizioneCorrenteSimplified, c.CurrentChart);
        ASSERT_EQ(f.IsTabVisible(f.TabEmissioni), c.Probe);
        for (int language : {0, 1}) {
            SCOPED_TRACE(testing::Message() << std::hex << c.Family << "/" << c.Sub << " probe " << c.Probe
                                            << " chart " << c.CurrentChart << " language " << language);
            Dm().Translator->SetLanguage(language);
            f.ApplyTexts();
            QApplication::processEvents();
            auto* bar = f.PageConfig->findChild<QTabBar*>();
            ASSERT_NE(bar, nullptr);
            const QRect row = f.PageConfig->rect();
            int last = -1;
            for (int i = 0; i < bar->count(); ++i) {
                if (!bar->isTabVisible(i))
                    continue;
                const QRect tab(bar->mapTo(f.PageConfig, bar->tabRect(i).topLeft()), bar->tabRect(i).size());
                EXPECT_TRUE(row.contains(tab)) << bar->tabText(i).toStdString() << " at " << tab.x() << "+"
                                               << tab.width() << " of " << row.width();
                last = i;
            }
            EXPECT_EQ(f.PageConfig->widget(last), f.TabEsci);
            for (const QWidget* arrow : bar->findChildren<QWidget*>())
                EXPECT_FALSE(arrow->isVisible()) << "scroll arrow " << arrow->metaObject()->className();
        }
        host.reset();
    }
    Dm().Translator->SetLanguage(0);
}

// The layout of the pages by family and sub-family.
struct FamilyCase {
    int Family;
    int Sub;
    int CylinderItems;
    const char* Extension;
};

class ConfigFamilyTest : public ConfigPagesFixture, public testing::WithParamInterface<FamilyCase> {};

TEST_P(ConfigFamilyTest, CylinderListAndExportExtensionFollowTheFamily)
{
    const FamilyCase c = GetParam();
    TFrameConfigA& f = Frame(true, c.Family, c.Sub);
    EXPECT_EQ(Dm().FamilyCode, c.Family);
    EXPECT_EQ(f.NumeroCilindri->count(), c.CylinderItems);
    EXPECT_EQ(f.NumeroCilindri->itemText(0), Dm().Translator->GetString(94));
    EXPECT_TRUE(f.VehicleExportPath().endsWith(QLatin1String(c.Extension)));
    EXPECT_EQ(f.LayoutFamily, c.Family);
    EXPECT_EQ(f.PageConfig->currentWidget(), f.TabParametriVeicolo);
    // The unit does not measure the petrol-injector current here: the injector page shows.
    EXPECT_EQ(f.IsTabVisible(f.TabIniettori), !Dm().SupportsPetrolInjectorCurrent);
    EXPECT_FALSE(f.IsTabVisible(f.TabAcquisizioneCorrente));
}

INSTANTIATE_TEST_SUITE_P(Families, ConfigFamilyTest,
                         testing::Values(FamilyCase{0x40, 1, 2, ".ZORTERN"}, FamilyCase{0x5C, 1, 5, ".QuillonA"},
                                         FamilyCase{0x5C, 2, 5, ".QuillonA"}, FamilyCase{0x5C, 3, 2, ".QuillonB"},
                                         FamilyCase{0x5C, 4, 2, ".QuillonB"}));

TEST_F(ConfigPagesTest, StoredSixCylindersOnAFamily40UnitBecomeFour)
{
    SetProfile(0x40, 1);
    Preset(4, 0, 6);
    TFrameConfigA& f = Frame();
    EXPECT_EQ(f.NumeroCilindri->count(), 2);
    EXPECT_EQ(Peek(4), 4);
}

TEST_F(ConfigPagesTest, ACommitRequestSendsCommandEighteenOnce)
{
    TFrameConfigA& f = Frame();
    Choose(f.Accensione, (f.Accensione->currentIndex() + 1) % f.Accensione->count());
    EXPECT_EQ(Commits(), 1u);
    EXPECT_FALSE(Dm().CommitRequested);
    // The same item again requests nothing.
    Choose(f.Accensione, f.Accensione->currentIndex());
    EXPECT_EQ(Commits(), 1u);
    // Every injector choice commits, also the same one again.
    Choose(f.TipoIniettore, 0);
    Choose(f.TipoIniettore, 0);
    EXPECT_EQ(Commits(), 3u);
}

TEST_F(ConfigPagesTest, AFuelChangeLoadsTheDefaultCorrections)
{
    TFrameConfigA& f = Frame();
    // Corrections the default configuration does not hold.
    TZorMatrix* corrections = Dm().Matrix(u"CorrezioneTempRid");
    for (int i = 0; i < corrections->ColCount(); ++i)
        corrections->SetUserValueAt(7, 0, i);
    ClearLog();
    Choose(f.Carburante, 1 - f.Carburante->currentIndex());
    ASSERT_TRUE(corrections->Refresh());
    bool changed = false;
    for (int i = 0; i < corrections->ColCount(); ++i)
        changed = changed || corrections->GetValueAt(0, i) != 7;
    EXPECT_TRUE(changed);
    EXPECT_EQ(Commits(), 1u);
    // Choosing the same fuel again loads nothing.
    for (int i = 0; i < corrections->ColCount(); ++i)
        corrections->SetUserValueAt(7, 0, i);
    ClearLog();
    Choose(f.Carburante, f.Carburante->currentIndex());
    EXPECT_EQ(Commits(), 0u);
    ASSERT_TRUE(corrections->Refresh());
    for (int i = 0; i < corrections->ColCount(); ++i)
        EXPECT_EQ(corrections->GetValueAt(0, i), 7);
}

TEST_F(ConfigPagesTest, CylinderChangeSetsTheGasInjectorOffsetLimit)
{
    TFrameConfigA& f = Frame(true, 0x5C, 1);
    Choose(f.NumeroCilindri, 4);
    EXPECT_EQ(Num("SfasamentoIniettoriGas")->ValueMax(), 7);
    EXPECT_EQ(Peek(4), 8);
    EXPECT_EQ(Commits(), 1u);
}

// A page of another part plugged into its tab sheet gets the range hint and
// the commit requests of its set-up controls.
TEST_F(ConfigPagesTest, PluggedPageGetsCommitRequestsOfItsSetUpControls)
{
    TFrameConfigA& f = Frame();
    auto* content = new QWidget;
    auto* impedance = new TValueEditEx(content);
    impedance->setObjectName(QStringLiteral("ImpedenzaIniettori"));
    impedance->SetValue(Num("ImpedenzaIniettori"));
    auto* hysteresis = new TValueEditEx(content);
    hysteresis->setObjectName(QStringLiteral("Isteresibattery"));
    auto* absolute = new TZorCheckBox(content);
    absolute->setObjectName(QStringLiteral("ZorCheckBoxPressAssoluta"));
    int ownClicks = 0;
    absolute->OnClick = [&](QObject*) { ++ownClicks; };
    f.SetTabContent(f.TabIniettori, content);
    impedance->setText(QStringLiteral("3"));
    EXPECT_TRUE(Dm().CommitRequested);
    Dm().CommitRequested = false;
    hysteresis->setText(QStringLiteral("9"));  // the impedance did not change
    EXPECT_FALSE(Dm().CommitRequested);
    absolute->setChecked(true);
    EXPECT_TRUE(Dm().CommitRequested);
    EXPECT_EQ(ownClicks, 1);
    Dm().CommitRequested = false;
}

// Units from firmware 11.114 report the map quantities: their panels show.
TEST_F(ConfigPagesTest, QuantityPanelsFollowTheFirmwareVersion)
{
    TFrameConfigA& f = Frame();
    // The maps page's quantity panel.
    auto* panel = f.findChild<QWidget*>(QStringLiteral("PanelQ"));
    ASSERT_NE(panel, nullptr);
    QWidget* content = panel->parentWidget();
    Dm().ExtraInjectionAsQuantity = true;
    struct Case {
        int Major;
        int Minor;
        bool Shown;
    };
    for (const Case c : {Case{11, 113, false}, Case{11, 114, true}, Case{12, 0, true}, Case{10, 200, false}}) {
        Preset(60, 0, c.Major);
        Preset(60, 1, c.Minor);
        f.SetEcuFamily(0x40);
        EXPECT_EQ(panel->isVisibleTo(content), c.Shown) << c.Major << "." << c.Minor;
    }
    Dm().ExtraInjectionAsQuantity = false;
}
