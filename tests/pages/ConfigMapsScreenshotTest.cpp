// The maps page in 2-D and 3-D, the injector association and the
// extra-injection frame under a real X server: the 3-D view edits the map on
// the simulated ECU, and the pages are saved for a look as
// <bin>/screenshots/config-maps*.png (config-maps-extra-5c.png: a 0x5C unit's
// extra-injection map), config-injectors.png, config-injectors-8.png (an
// eight-cylinder unit, with its injection order as diagnosis-order-8.png and,
// in Italian, diagnosis-order-8-it.png),
// config-extra-injections.png, config-strategies-rd.png; the maps after a
// vehicle choice as config-maps-vehicle*.png; the references dialog after a
// refused OK as config-map-references-*.png.
#include "ConfigPagesFixture.h"

#include "controls/NumericEdit.h"
#include "controls/RiferimentiMappa.h"
#include "controls/Zor3DMap.h"
#include "controls/PageControl.h"
#include "controls/ZorGrid.h"
#include "controls/ZorGroupBox.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorVector.h"
#include "pages/ConfigInjectors.h"
#include "pages/ConfigEmulation.h"
#include "pages/ConfigMaps.h"
#include "pages/ConfigPetrolPressure.h"
#include "pages/DiagnosiA.h"
#include "support/RealClick.h"
#include "pages/VehiclesTreeView.h"
#include "platform/Numbers.h"
#include "program/ProgramGlobals.h"

#include <QDir>
#include <QOpenGLWidget>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTimer>
#include <QTreeWidget>

#include <dlfcn.h>

#include <functional>

namespace {

constexpr int MappaGasCode = 32;

// Keeps the software GL driver loaded to the end, so that the leak check can
// name (and suppress) what the driver keeps until exit.
const bool DriverPinned = [] {
    return dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE) != nullptr;
}();

} // namespace

class ConfigMapsScreenshots : public ConfigScreenshotFixture {
protected:
    void Save(const QString& name)
    {
        const QString path = ScreenshotPath(name);
        QImage shot = host->grab().toImage();
        // An OpenGL view shows its own rendering in the picture.
        for (QOpenGLWidget* gl : host->findChildren<QOpenGLWidget*>())
            if (gl->isVisible()) {
                QPainter painter(&shot);
                painter.drawImage(gl->mapTo(host.get(), QPoint(0, 0)), gl->grabFramebuffer());
            }
        ASSERT_TRUE(shot.save(path));
    }
    // A 12 x 12 map that rises with rpm and bends with the petrol time.
    void FillRisingMap()
    {
        TZorMatrix* map = Dm().Matrix(u"MappaGas");
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c < 12; ++c)
                Preset(MappaGasCode, r * 12 + c, 90 + 8 * c + 5 * r - (r - 6) * (r - 6));
        ASSERT_TRUE(map->Refresh());
        std::vector<double> rpm;
        std::vector<double> times;
        for (int k = 0; k < 12; ++k) {
            rpm.push_back(800 + k * 500);
            times.push_back(2 + k * 1.5);
        }
        Dm().Vector(u"RiferimentiGiriMappa")->SetUserValues(rpm);
        Dm().Vector(u"RiferimentiTempiMappa")->SetUserValues(times);
    }
};

TEST_F(ConfigMapsScreenshots, TheThreeDViewEditsTheMapAndReadsAsAMap)
{
    TFrameConfigA& f = Frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    f.ApplySkin();
    FillRisingMap();
    TPageMappe& maps = *f.PageMappe;
    ShowPage(f.TabMappe);
    f.SetMapColor(true);
    Save(QStringLiteral("config-maps.png"));
    f.SetMapColor(false);

    maps.EnableMap3DButtonClick();
    TZor3DMap* view = maps.MappaGas3D;
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(maps.MappaGas->isVisible());
    QTest::qWait(100);
    EXPECT_TRUE(view->Ready());
    Save(QStringLiteral("config-maps-3d.png"));

    // The first cell is selected; Ctrl+Up raises it on the ECU.
    view->setFocus();
    const int before = Peek(MappaGasCode, 0);
    QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Peek(MappaGasCode, 0), before + 1);
    // The page's keys by meaning: "l" rotates left, "x" resets.
    QTest::keyClick(view, Qt::Key_L);
    EXPECT_EQ(view->View().Angle, 3);
    QTest::keyClick(view, Qt::Key_R);
    QTest::keyClick(view, Qt::Key_R);
    EXPECT_EQ(view->View().Angle, -3);
    QTest::keyClick(view, Qt::Key_X);
    EXPECT_EQ(view->View().Angle, 0);
    // A click on the view toggles the axis spacing.
    const bool uniform = view->DefaultDistance();
    QTest::mouseClick(view, Qt::LeftButton);
    EXPECT_NE(view->DefaultDistance(), uniform);
    // The same with the mouse, through the window: back again.
    RealClick(view);
    EXPECT_EQ(view->DefaultDistance(), uniform);

    maps.EnableMap3DButtonClick();
    EXPECT_TRUE(maps.MappaGas->isVisible());
    EXPECT_FALSE(view->isVisible());

    maps.PageControlMappe->setCurrentWidget(maps.TabMappaBenzina);
    Save(QStringLiteral("config-maps-petrol.png"));
    maps.PageControlMappe->setCurrentWidget(maps.TabMappeGas);
    f.SetExtraInjectionMap(true);
    Save(QStringLiteral("config-maps-extra.png"));
}

// A 0x5C unit as it ships, its engine running: the extra-injection map with
// its rows of petrol extra-injection time and the working point on them.
TEST_F(ConfigMapsScreenshots, ExtraInjectionMapOfABackslashUnit)
{
    TFrameConfigA& f = Frame(true, 0x5C, 3);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    f.ApplySkin();
    ShowPage(f.TabMappe);
    f.SetExtraInjectionMap(true);
    const SimEngine engine{SimEngineGas, 250};
    ASSERT_EQ(SimData(SimSetEngine, &engine), 0);
    for (int i = 0; i < 24; ++i) {  // six simulated seconds on gas: above idle
        ASSERT_TRUE(Dm().ReadPacket(1));
        ASSERT_TRUE(Dm().ReadPacket(3));
    }
    const std::vector<double> rows = f.PageMappe->MappaDoppieIniettate->RowReferences()->Values();
    const double extra = Dm().Packet(u"Packet3_TempoExtraInjBenz")->GetValue();
    ASSERT_FALSE(rows.empty());
    EXPECT_GT(extra, rows.front());
    EXPECT_LT(extra, rows.back());
    Save(QStringLiteral("config-maps-extra-5c.png"));
}

TEST_F(ConfigMapsScreenshots, InjectorAndStrategyPages)
{
    Preset(4, 0, 4);
    Preset(169, 0, 0x00);
    Preset(169, 1, 0x11);
    Preset(169, 2, 0x01);  // the same wire pair as cylinder 1
    Preset(169, 3, 0x33);
    TFrameConfigA& f = Frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    f.ApplySkin();
    ShowPage(f.TabIniettori);
    f.PageIniettori->GridSequenzaSelectCell(1, 2);
    Save(QStringLiteral("config-injectors.png"));
    ShowPage(f.TabStrategieIniezione);
    f.PageControlStratInj->setCurrentWidget(f.TabStratInj1);
    Save(QStringLiteral("config-extra-injections.png"));
}

// The shipped association of an eight-cylinder unit, and the injection order
// the checks page reads from it.
TEST_F(ConfigMapsScreenshots, InjectorsOfAnEightCylinderUnit)
{
    QTemporaryDir dir;
    SeedCylinders(dir, 8);
    TFrameConfigA& f = Frame(true, 0x5C, 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    f.ApplySkin();
    ShowPage(f.TabIniettori);
    ASSERT_EQ(f.PageIniettori->Cylinders(), 8);
    f.PageIniettori->GridSequenzaSelectCell(1, 6);
    Save(QStringLiteral("config-injectors-8.png"));

    TFrameDiagnA d(nullptr);
    d.ApplyTexts();
    d.resize(1024, 600);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.PageControlDiagnosi->setCurrentWidget(d.TabSheetCheck);
    d.ButtonOrdineInj->click();
    const QString path = ScreenshotPath(QStringLiteral("diagnosis-order-8.png"));
    ASSERT_TRUE(d.grab().toImage().save(path));
}

// The eight order labels of an eight-cylinder unit, in each language: each
// caption fits its label, and the labels lie inside the group box's frame
// without touching each other (Italian as diagnosis-order-8-it.png).
TEST_F(ConfigMapsScreenshots, EightOrderLabelsLieInsideTheirBox)
{
    QTemporaryDir dir;
    SeedCylinders(dir, 8);
    Frame(true, 0x5C, 1);
    TFrameDiagnA d(nullptr);
    d.resize(1024, 600);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.PageControlDiagnosi->setCurrentWidget(d.TabSheetCheck);
    TZorGroupBox* box = d.ZorGroupBoxOrdineIniezione;
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect frame = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, box);
    // Inside the frame's border lines.
    const QRect inside = frame.adjusted(2, 2, -2, -2);
    for (int language : {0, 1}) {
        Dm().Translator->SetLanguage(language);
        d.ApplyTexts();
        d.ButtonOrdineInj->click();
        QRect previous;
        for (int i = 1; i <= 8; ++i) {
            const auto* label = box->findChild<QLabel*>(QStringLiteral("InjOrder%1").arg(i));
            ASSERT_NE(label, nullptr);
            const std::string where = label->text().toStdString() + " in language " + std::to_string(language);
            ASSERT_TRUE(label->isVisible()) << i;
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << where;
            EXPECT_TRUE(inside.contains(label->geometry())) << where << " right " << label->geometry().right()
                                                            << " frame right " << inside.right();
            if (i > 1) {
                EXPECT_LT(previous.right(), label->x()) << where;
            }
            previous = label->geometry();
        }
        if (language == 1) {
            QTest::qWait(100);  // the new texts laid out before the picture
            ASSERT_TRUE(d.grab().toImage().save(ScreenshotPath(QStringLiteral("diagnosis-order-8-it.png"))));
        }
    }
    Dm().Translator->SetLanguage(0);
}

TEST_F(ConfigMapsScreenshots, ResearchPageOfTheStrategies)
{
    Preset(3, 0, 0x4000);  // progressive changeover
    for (int i = 0; i < 4; ++i) {
        Preset(141, i, 3 + 2 * i);    // minimum injections
        Preset(142, i, 10 * (i + 1));  // progression
        Preset(144, i, 100 + 40 * i);  // petrol time
    }
    TFrameConfigA& f = Frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    f.ApplySkin();
    f.SetSheetVisible(f.TabStrategie, true);
    ShowPage(f.TabStrategieIniezione);
    f.PageControlStratInj->setCurrentWidget(f.TabStrategie);
    Save(QStringLiteral("config-strategies-rd.png"));
}

TEST_F(ConfigMapsScreenshots, PetrolPressureAndEmulationPages)
{
    Preset(3, 0, 0x0800);    // sensor connected
    Preset(171, 0, 0x8000);  // emulation on
    for (int i = 0; i < 8; ++i) {
        Preset(133, i, i % 3 == 1 ? 1 : 0);                 // switch
        Preset(134, i, i == 4 ? 250 : i == 3 ? 100 : 20);  // current
        Preset(132, i, 40 + 25 * i);                       // time
    }
    TFrameConfigA& f = Frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    f.ApplySkin();
    ShowPage(f.TabPressioneBenzina);
    Save(QStringLiteral("config-petrol-pressure.png"));
    // As a unit without the sensor shows it: config-petrol-pressure-disabled.png.
    QWidget* pressure = f.findChild<QWidget*>(QStringLiteral("ScrollBoxPressioneBenzina"));
    ASSERT_NE(pressure, nullptr);
    pressure->setEnabled(false);
    Save(QStringLiteral("config-petrol-pressure-disabled.png"));
    pressure->setEnabled(true);
    f.SetTabVisible(f.TabEmulazioneInjBenz, true);
    ShowPage(f.TabEmulazioneInjBenz);
    Save(QStringLiteral("config-emulation.png"));
    // The fourteen phase rows, shown for the picture.
    f.SetTabVisible(f.TabAcquisizioneCorrente, true);
    f.SetSheetVisible(f.PageEmulazione->TabEmuBenz, true);
    ShowPage(f.TabAcquisizioneCorrente);
    f.PageEmulazione->TabEmuBenzShow();
    f.PageEmulazione->EmuPhaseSelected(f.PageEmulazione->Phases[2]);
    Save(QStringLiteral("config-emulation-phases.png"));
    Dm().Translator->SetLanguage(1);
    f.ApplyTexts();
    ShowPage(f.TabIniettori);
    Save(QStringLiteral("config-injectors-it.png"));
    ShowPage(f.TabMappe);
    Save(QStringLiteral("config-maps-it.png"));
}

// The references dialog of the petrol pressure map, in each language, as it
// stays after an OK refused for a breakpoint out of order:
// config-map-references-en.png, config-map-references-it.png; for the last
// two past the limit (-limited-) and within one rpm (-step-); and after Down
// from the first edit to the last (-down-); and OK reached by Tab from the
// last edit (-ok-focused-).
TEST_F(ConfigMapsScreenshots, ReferencesDialogAfterARefusedOk)
{
    Preset(3, 0, 0x0800);    // sensor connected
    Preset(171, 0, 0x8000);  // emulation on
    TFrameConfigA& f = Frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    f.ApplySkin();
    ShowPage(f.TabPressioneBenzina);
    TZorGrid* grid = f.PagePressioneBenzina->MappaBenzinaGiriMap;
    // Opens the dialog on the rpm axis, changes it (a refused OK stays
    // open), saves its picture config-map-references<kind>-<language>.png
    // and cancels.
    const auto picture = [&](const char* kind, int language,
                             const std::function<void(TFormRiferimenti*)>& change, bool refused) {
        const QString name =
            QStringLiteral("config-map-references%1-%2.png").arg(QLatin1String(kind), language ? "it" : "en");
        bool saved = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TFormRiferimenti*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            change(dialog);
            if (refused) {
                dialog->ButtonOk->click();
                ASSERT_TRUE(dialog->isVisible());
            }
            QTest::qWait(100);
            saved = dialog->grab().save(ScreenshotPath(name));
            dialog->ButtonAnnulla->click();
        });
        QTest::mouseDClick(grid, Qt::LeftButton, {}, grid->CellRect(3, 0).center());
        EXPECT_TRUE(saved) << name.toStdString();
    };
    for (int language : {0, 1}) {
        Dm().Translator->SetLanguage(language);
        f.ApplyTexts();
        picture("", language, [](TFormRiferimenti* d) { d->Edit(2)->SetValue(d->Edit(0)->GetValue()); }, true);
        // The last two rpm breakpoints typed past the axis limit: the edits
        // show the limit that the write would give both.
        picture("-limited", language, [](TFormRiferimenti* d) {
            const int n = d->Count();
            const double max = d->Edit(n - 1)->MaxValue();
            d->Edit(n - 2)->setText(FloatToStr(max + 500));
            d->Edit(n - 1)->setText(FloatToStr(max + 1000));
        }, true);
        // The first edit focused with the view at the top, the last two rpm
        // breakpoints typed with fractions of an rpm: both show the
        // breakpoint the unit would keep, and the focused edit is in view.
        picture("-step", language, [](TFormRiferimenti* d) {
            const int n = d->Count();
            const double before = d->Edit(n - 2)->GetValue();
            d->Edit(n - 2)->setText(FloatToStr(before + 0.6));
            d->Edit(n - 1)->setText(FloatToStr(before + 0.8));
            d->Edit(0)->setFocus();
        }, true);
        // Down from the first edit to the last: the focused edit in view.
        picture("-down", language, [](TFormRiferimenti* d) {
            d->Edit(0)->setFocus();
            for (int i = 1; i < d->Count(); ++i)
                QTest::keyClick(d->Edit(i - 1), Qt::Key_Down);
        }, false);
        // Tab from the last edit: OK with the focus mark.
        picture("-ok-focused", language, [](TFormRiferimenti* d) {
            d->Edit(d->Count() - 1)->setFocus();
            QTest::keyClick(d->Edit(d->Count() - 1), Qt::Key_Tab);
            EXPECT_EQ(d->focusWidget(), d->ButtonOk);
        }, false);
    }
    Dm().Translator->SetLanguage(0);
}

// The edits whose unit labels name the units of their values, in both languages:
// the injector parameter sheets of a unit with the petrol-injector current, the
// pressure regulation sheet (hidden by the main window, shown for the picture)
// and the eight emulation phases of a family 0x40 unit.
TEST_F(ConfigMapsScreenshots, UnitLabelsInBothLanguages)
{
    SetProfile(0x5C, 1);
    Preset(3, 0, 0x0800);     // petrol pressure sensor connected
    Preset(184, 0, 0x8000);   // pressure regulation on
    TFrameConfigA& f = Frame(true, 0x5C, 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    ASSERT_TRUE(Dm().SupportsPetrolInjectorCurrent);
    f.ApplySkin();
    TPageIniettori& injectors = *f.PageIniettori;
    TPagePressioneBenzina& pressure = *f.PagePressioneBenzina;
    f.SetSheetVisible(pressure.TabRegolazionePressione, true);
    for (int language : {0, 1}) {
        const QString suffix = language == 0 ? QString() : QStringLiteral("-it");
        Dm().Translator->SetLanguage(language);
        f.ApplyTexts();
        ShowPage(f.TabIniettori);
        injectors.PageControlIniettori->setCurrentWidget(injectors.ParametriIniettoriGasL99);
        Save(QStringLiteral("config-injectors-gas%1.png").arg(suffix));
        injectors.PageControlIniettori->setCurrentWidget(injectors.ParametriIniettoriBenzina);
        Save(QStringLiteral("config-injectors-petrol%1.png").arg(suffix));
        ShowPage(f.TabPressioneBenzina);
        pressure.PageControlPressBenzina->setCurrentWidget(pressure.TabRegolazionePressione);
        Save(QStringLiteral("config-petrol-regulation%1.png").arg(suffix));
    }
}

TEST_F(ConfigMapsScreenshots, EmulationPhasesInItalian)
{
    TFrameConfigA& f = Frame(true, 0x40, 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    f.ApplySkin();
    Dm().Translator->SetLanguage(1);
    f.ApplyTexts();
    f.SetTabVisible(f.TabEmulazioneInjBenz, true);
    ShowPage(f.TabEmulazioneInjBenz);
    Save(QStringLiteral("config-emulation-it.png"));
}

// The maps of the running car once the installer has chosen Corvano Arietta
// 1.2 8V in the chooser: the vehicle's axes and petrol map.
TEST_F(ConfigMapsScreenshots, TheMapsAfterAVehicleChoice)
{
    PutInBinFolder(QStringLiteral(QUILLON_DATA_FOLDER "/Vehicles.fdn"));
    TFrameConfigA& f = Frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    f.ApplySkin();
    f.OnChooseVehicle = [&](int cylinders, int& vehicleId) {
        std::unique_ptr<TVehiclesForm> form = CreateVehiclesForm(&f, cylinders);
        if (!form)
            return -1;
        const QList<QTreeWidgetItem*> engines
            = form->VehiclesTreeView->findItems(QStringLiteral("1.2 8V : Ver. 1"), Qt::MatchExactly | Qt::MatchRecursive);
        if (engines.size() != 1)
            return -1;
        form->VehiclesTreeView->setCurrentItem(engines.front());
        form->SelectButtonClick();
        vehicleId = form->VehicleID;
        return form->ResourceID;
    };
    f.CaricaButton->click();
    EXPECT_EQ(Dm().EngineName, u"Corvano Arietta 1.2 8V, Ver. 1");
    EXPECT_TRUE(prompt.Boxes.empty());
    ShowPage(f.TabMappe);
    Save(QStringLiteral("config-maps-vehicle.png"));
    f.PageMappe->PageControlMappe->setCurrentWidget(f.PageMappe->TabMappaBenzina);
    Save(QStringLiteral("config-maps-vehicle-petrol.png"));
}
