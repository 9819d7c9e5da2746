// The maps page, the injector association and the extra-injection frame of
// the configuration page set against the simulated ECU.
#include "ConfigPagesFixture.h"

#include "controls/DrawGrid.h"
#include "controls/NumericEdit.h"
#include "controls/RiferimentiMappa.h"
#include "controls/NumericEditEx.h"
#include "controls/HeldValues.h"
#include "controls/ZorGrid.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorVector.h"
#include "pages/ConfigEmulation.h"
#include "pages/ConfigInjectors.h"
#include "pages/TabEmulazioneElement.h"
#include "pages/TabEmulazioneElementNew.h"
#include "pages/ConfigMaps.h"
#include "pages/ConfigPetrolPressure.h"
#include "pages/DoppieIniettateFrame.h"
#include "pages/DiagnosiA.h"
#include "platform/Numbers.h"
#include "controls/ZorRadioGroup.h"

#include <QAction>
#include <cmath>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include "support/RealClick.h"

#include <algorithm>
#include <functional>
#include <set>

namespace {

constexpr int MappaGasCode = 32;
constexpr int SequenzaGasCode = 169;
constexpr int CylinderBankCode = 174;
constexpr int NumeroCilindriCode = 4;
constexpr int DoubleInjectionCode = 124;
constexpr int MappaBenzinaGiriMapCode = 118;
constexpr int SfasamentoIniettoriGasCode = 155;

} // namespace

class ConfigMapsTest : public ConfigPagesFixture {
protected:
    TPageMappe& Maps() { return *frame->PageMappe; }
    TPageIniettori& Injectors() { return *frame->PageIniettori; }
    TPagePressioneBenzina& Pressure() { return *frame->PagePressioneBenzina; }
    static void Pick(QComboBox* combo, int index)
    {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // Every breakpoint axis the frame's grids show from a vector, with its grid.
    std::vector<std::pair<TZorGrid*, TGridReference*>> DataAxes()
    {
        std::vector<std::pair<TZorGrid*, TGridReference*>> axes;
        for (TZorGrid* grid : frame->findChildren<TZorGrid*>())
            for (TGridReference* reference : {grid->ColReferences(), grid->RowReferences()})
                if (reference->Type() == rtData && reference->Data())
                    axes.emplace_back(grid, reference);
        return axes;
    }
};

TEST(MapCells, ColouringAndPetrolMarks)
{
    // Colouring: white at the least value, pale red at the greatest.
    EXPECT_EQ(MapCellShade(0, 255, 0), 255);
    EXPECT_EQ(MapCellShade(255, 255, 0), 128);
    EXPECT_EQ(MapCellShade(100, 100, 100), 255);  // all equal
    EXPECT_EQ(MapCellShade(50, 100, 0), 192);
    // Petrol marks: 0.1 x t0 < a x t1, neither t0 nor a zero.
    EXPECT_TRUE(PetrolCellMarked(20, 1, 2.5));
    EXPECT_FALSE(PetrolCellMarked(20, 1, 2.0));
    EXPECT_FALSE(PetrolCellMarked(0, 50, 2.0));
    EXPECT_FALSE(PetrolCellMarked(20, 0, 9.0));
}

TEST(MapCells, NavigationKeysGoByMeaning)
{
    // rotate right, rotate left, forward, backward, up, down, tilt up, tilt down, reset
    EXPECT_EQ(MapViewNavigationKeys(), QStringLiteral("rlfbudptx"));
}

TEST(InjectorAssociation, NibblesAndBankBits)
{
    struct Case {
        int Byte;
        int Pair;
        int Injector;
        int WantPairByte;
        int WantInjectorByte;
    };
    // Wire pair in the low nibble, gas injector in the high one; the other nibble stays.
    const Case cases[] = {
        {0x00, 3, 2, 0x03, 0x20},
        {0x31, 0, 0, 0x30, 0x01},
        {0xF7, 5, 7, 0xF5, 0x77},
        {0x12, 15, 15, 0x1F, 0xF2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithWirePair(c.Byte, c.Pair), c.WantPairByte) << c.Byte;
        EXPECT_EQ(WithGasInjector(c.Byte, c.Injector), c.WantInjectorByte) << c.Byte;
        EXPECT_EQ(WirePairOf(WithWirePair(c.Byte, c.Pair)), c.Pair & 0x0F);
        EXPECT_EQ(GasInjectorOf(WithGasInjector(c.Byte, c.Injector)), c.Injector & 0x0F);
    }
    // Bank 2 for cylinder 3 sets bit 2 only; bank 1 clears it; a cylinder
    // past the 16 bits changes nothing.
    EXPECT_EQ(WithBank(0x8001, 3, 1), 0x8005);
    EXPECT_EQ(WithBank(0xFFFF, 3, 0), 0xFFFB);
    EXPECT_EQ(WithBank(0x0001, 17, 1), 0x0001);
    EXPECT_EQ(WithBank(0x0001, 0, 1), 0x0001);
    EXPECT_EQ(BankOf(0x0004, 3), 1);
    EXPECT_EQ(BankOf(0xFFFF, 40), 0);
    EXPECT_EQ(ItemOrNone(9, 4), -1);
    EXPECT_EQ(ItemOrNone(-1, 4), -1);
    EXPECT_EQ(ItemOrNone(3, 4), 3);
    // Doubled wire pairs and doubled injectors, among the cylinders only.
    const auto [wires, injectors] = AssociationConflicts({0x00, 0x11, 0x02, 0x31, 0x21}, 4);
    EXPECT_EQ(wires, (std::vector<int>{1, 3}));
    EXPECT_EQ(injectors, (std::vector<int>{0, 2}));
}

TEST_F(ConfigMapsTest, GasMapEditReachesTheEcu)
{
    TFrameConfigA& f = Frame();
    ShowPage(f.TabMappe);
    TZorGrid* grid = Maps().MappaGas;
    ASSERT_EQ(grid->ColCount(), 13);
    ASSERT_EQ(grid->RowCount(), 13);
    grid->SetSelection({3, 2, 3, 2});  // data row 1, column 2
    grid->ApplyValueToSelection(77, mmAbsolute);
    EXPECT_EQ(Peek(MappaGasCode, 1 * 12 + 2), 77);
}

TEST_F(ConfigMapsTest, PopupActsOnItsGridAndExtendsTheFocusedOne)
{
    TFrameConfigA& f = Frame();
    ShowPage(f.TabMappe);
    TZorGrid* gas = Maps().MappaGas;
    // Pasting through the menu writes the cell and can be undone.
    QApplication::clipboard()->setText(QStringLiteral("50"));
    gas->SetSelection({2, 2, 2, 2});
    Maps().PopupMappaPopup(gas);
    EXPECT_TRUE(Maps().MenuIncolla->isEnabled());
    EXPECT_FALSE(Maps().MenuUndo->isEnabled());
    const int original = Peek(MappaGasCode, 1 * 12 + 1);
    Maps().MenuIncollaClick();
    EXPECT_EQ(Peek(MappaGasCode, 1 * 12 + 1), 50);
    // Opened on a correction grid: undo follows that grid, which has nothing to undo.
    Maps().PopupMappaPopup(f.CorrezioniTempRid);
    EXPECT_EQ(Maps().PopupGrid(), f.CorrezioniTempRid);
    EXPECT_FALSE(Maps().MenuUndo->isEnabled());
    Maps().PopupMappaPopup(gas);
    EXPECT_TRUE(Maps().MenuUndo->isEnabled());
    // Extending acts on the grid with the focus, not on the one the menu was opened on.
    Maps().PopupMappaPopup(f.CorrezioniTempRid);
    gas->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(Maps().FocusedGrid(), gas);
    Maps().MenuEstendiRaggio(1);
    EXPECT_EQ(gas->Selection().Left, 1);
    EXPECT_EQ(gas->Selection().Right, 12);
    Maps().MenuUndoClick();
    EXPECT_EQ(Peek(MappaGasCode, 1 * 12 + 1), original);
    // Every map grid of the set carries the menu.
    for (TZorGrid* g : {gas, Maps().MappaBenzina, f.CorrezioniPressione, f.CaratteristicaSensoreMotore})
        EXPECT_EQ(g->contextMenuPolicy(), Qt::CustomContextMenu) << g->objectName().toStdString();
}

// Ctrl+Z on a map undoes a paste made through the menu, without the menu
// being opened again.
TEST_F(ConfigMapsTest, UndoKeyFollowsTheGridAfterAPaste)
{
    TFrameConfigA& f = Frame();
    ShowPage(f.TabMappe);
    TZorGrid* gas = Maps().MappaGas;
    const int original = Peek(MappaGasCode, 1 * 12 + 1);
    QApplication::clipboard()->setText(QStringLiteral("50\t51"));
    gas->setFocus();
    gas->SetSelection({2, 2, 2, 2});
    Maps().PopupMappaPopup(gas);  // nothing to undo yet
    Maps().MenuIncolla->trigger();
    ASSERT_EQ(Peek(MappaGasCode, 1 * 12 + 1), 50);
    ASSERT_EQ(Peek(MappaGasCode, 1 * 12 + 2), 51);
    ASSERT_TRUE(gas->hasFocus());
    QTest::keyClick(gas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Peek(MappaGasCode, 1 * 12 + 1), original);
    EXPECT_FALSE(gas->CanUndo());
}

// Clipboard text that is no table of numbers: the grid's message in the language in use.
TEST_F(ConfigMapsTest, BadPasteSpeaksTheLanguageInUse)
{
    TFrameConfigA& f = Frame();
    ShowPage(f.TabMappe);
    for (int language : {0, 1}) {
        Dm().Translator->SetLanguage(language);
        f.ApplyTexts();
        for (TZorGrid* grid : {Maps().MappaGas, Pressure().MappaBenzinaGiriMap}) {
            SCOPED_TRACE(grid->objectName().toStdString() + (language ? " it" : " en"));
            QApplication::clipboard()->setText(QStringLiteral("uno\tdue"));
            prompt.Boxes.clear();
            Maps().PopupMappaPopup(grid);
            Maps().MenuIncollaClick();
            ASSERT_EQ(prompt.Boxes.size(), 1u);
            EXPECT_EQ(QStringLiteral("PasteError=") + prompt.Boxes[0].Text, Dm().Translator->GetString(880));
        }
    }
    Dm().Translator->SetLanguage(0);
    EXPECT_TRUE(Writes().empty());
}

// Every map's axes rise: the references dialog refuses an axis out of order,
// also one that the write's limits or the unit's own step (a fraction of an
// rpm) would leave out of order, stays open with
// the message and the focus on the first edit of the offending pair, and
// nothing reaches the unit; in both languages.
TEST_F(ConfigMapsTest, MapAxesRefuseAnyOtherOrder)
{
    Preset(3, 0, 0x0800);    // petrol pressure sensor connected
    Preset(171, 0, 0x8000);  // its emulation on: the pressure map shows
    TFrameConfigA& f = Frame(true, 0x5C, 1);
    Maps().SetExtraInjectionMap(true);
    struct TMap {
        TZorGrid* Grid;
        std::function<void()> Show;
    };
    const TMap maps[] = {
        {Maps().MappaGas, [&] { ShowPage(f.TabMappe); Maps().PageControlMappe->setCurrentWidget(Maps().TabMappeGas); }},
        {Maps().MappaDoppieIniettate, [&] { ShowPage(f.TabMappe); }},
        {Maps().MappaBenzina,
         [&] { ShowPage(f.TabMappe); Maps().PageControlMappe->setCurrentWidget(Maps().TabMappaBenzina); }},
        {Pressure().MappaBenzinaGiriMap, [&] { ShowPage(f.TabPressioneBenzina); }},
    };
    // Each case changes the shown breakpoints a and names the edit that gets
    // the focus, counted from the end when negative.
    struct TCase {
        const char* What;
        std::function<void(TFormRiferimenti*, const std::vector<double>&)> Change;
        int Offending;
        bool AtLimit = false;
    };
    // The last two typed rising past the axis limit, as by mouse or Tab: the
    // write would limit both to it.
    const auto pastTheLimit = [](TFormRiferimenti* d, const std::vector<double>& a) {
        const int n = int(a.size());
        TNumericEdit* last = d->Edit(n - 1);
        ASSERT_FALSE(last->DisableLimit());
        ASSERT_GT(last->MaxValue(), a[n - 2]);
        d->Edit(n - 2)->setText(FloatToStr(last->MaxValue() + 10));
        last->setText(FloatToStr(last->MaxValue() + 20));
    };
    // The last two typed with fractions of one step of the unit, rising:
    // the unit would keep the same breakpoint twice (a whole number when the
    // axis has no precision of its own).
    const auto withinOneStep = [](TFormRiferimenti* d, const std::vector<double>& a) {
        const int n = int(a.size());
        const double step = d->Edit(n - 1)->Precision() > 0 ? d->Edit(n - 1)->Precision() : 1;
        d->Edit(n - 2)->setText(FloatToStr(a[n - 2] + 0.6 * step));
        d->Edit(n - 1)->setText(FloatToStr(a[n - 2] + 0.8 * step));
    };
    const TCase cases[] = {
        {"third below the second",
         [](TFormRiferimenti* d, const std::vector<double>& a) { d->Edit(2)->SetValue((a[0] + a[1]) / 2); }, 1},
        {"second equal to the first", [](TFormRiferimenti* d, const std::vector<double>& a) { d->Edit(1)->SetValue(a[0]); },
         0},
        {"third far above the fourth", [](TFormRiferimenti* d, const std::vector<double>&) { d->Edit(2)->SetValue(99999); },
         2},
        {"last two past the limit", pastTheLimit, -2, true},
        {"last two within one step", withinOneStep, -2},
    };
    int refused = 0;
    for (int language : {0, 1}) {
        Dm().Translator->SetLanguage(language);
        f.ApplyTexts();
        const QString message = Dm().Translator->GetString(631).section(QLatin1Char('='), 1);
        for (const TMap& map : maps) {
            map.Show();
            ASSERT_TRUE(map.Grid->isVisible()) << map.Grid->objectName().toStdString();
            for (bool columns : {true, false}) {
                for (const TCase& c : cases) {
                    SCOPED_TRACE(map.Grid->objectName().toStdString() + (columns ? " columns, " : " rows, ") + c.What
                                 + (language ? ", it" : ", en"));
                    prompt.Boxes.clear();
                    ClearLog();
                    bool stayed = false;
                    QWidget* focused = nullptr;
                    QWidget* offending = nullptr;
                    QString lastShown, beforeLastShown, limitShown;
                    QTimer::singleShot(0, [&] {
                        auto* dialog = qobject_cast<TFormRiferimenti*>(QApplication::activeModalWidget());
                        ASSERT_NE(dialog, nullptr);
                        std::vector<double> a;
                        for (int i = 0; i < dialog->Count(); ++i)
                            a.push_back(dialog->Edit(i)->GetValue());
                        ASSERT_GE(a.size(), 4u);
                        ASSERT_LT(a[0], a[1]);  // the unit's own axis rises
                        c.Change(dialog, a);
                        dialog->ButtonOk->click();
                        stayed = dialog->isVisible();
                        focused = dialog->focusWidget();
                        offending = dialog->Edit(c.Offending < 0 ? dialog->Count() + c.Offending : c.Offending);
                        TNumericEdit* last = dialog->Edit(dialog->Count() - 1);
                        lastShown = last->text();
                        beforeLastShown = dialog->Edit(dialog->Count() - 2)->text();
                        // The limit as the unit holds it, to its own step.
                        TZorVector* axis = (columns ? map.Grid->ColReferences() : map.Grid->RowReferences())->Data();
                        limitShown = FloatToStr(axis->ConvertToUser(axis->ConvertToEcu(last->MaxValue())));
                        dialog->ButtonAnnulla->click();
                    });
                    const QPoint header =
                        columns ? map.Grid->CellRect(2, 0).center() : map.Grid->CellRect(0, 2).center();
                    QTest::mouseDClick(map.Grid, Qt::LeftButton, {}, header);
                    EXPECT_TRUE(stayed);
                    EXPECT_EQ(focused, offending);
                    ASSERT_EQ(prompt.Boxes.size(), 1u);
                    EXPECT_EQ(prompt.Boxes[0].Text, message);
                    EXPECT_TRUE(Writes().empty());
                    if (c.Offending < 0) {
                        // The edits show what the unit would have held: the
                        // same breakpoint twice.
                        EXPECT_EQ(lastShown, beforeLastShown);
                        if (c.AtLimit) {
                            EXPECT_EQ(lastShown, limitShown);
                        }
                    }
                    ++refused;
                }
            }
        }
    }
    Dm().Translator->SetLanguage(0);
    f.ApplyTexts();
    EXPECT_EQ(refused, 2 * 4 * 2 * 5);
}

// Every breakpoint axis a grid of the pages shows, with runs of consecutive
// raw values at the bottom, the middle and the top of its range and at the
// thousandths of the petrol-pressure map's 1.6 and 1.805 bar: two
// neighbouring breakpoints the unit holds apart never read alike in the
// headers. A temperature axis reads in whole degrees of its sensor's curve.
TEST_F(ConfigMapsTest, NeighbouringBreakpointsNeverReadAlike)
{
    Frame(true, 0x5C, 1);
    int axes = 0;
    for (const auto& [grid, reference] : DataAxes()) {
        TZorVector* axis = reference->Data();
        ++axes;
        const int n = axis->ArrayDimension();
        const int a = axis->ConvertToEcu(axis->ValueMin());
        const int b = axis->ConvertToEcu(axis->ValueMax());
        const int low = std::min(a, b);
        const int high = std::max(a, b);
        for (const int start : {low, (low + high) / 2, high - n + 1, 1600, 1805}) {
            const int first = std::clamp(start, low, std::max(high - n + 1, low));
            for (int i = 0; i < n; ++i)
                Preset(axis->SerialCode(), i, first + i);
            ASSERT_TRUE(axis->Refresh()) << axis->Name.toStdString();
            for (int i = 0; i + 1 < n; ++i) {
                double v = 0;
                double w = 0;
                ASSERT_TRUE(HeldUserValueAt(axis, i, v) && HeldUserValueAt(axis, i + 1, w));
                if (axis->Transformation() != ttNonLinearTabled || v != w) {
                    EXPECT_NE(reference->Text(i), reference->Text(i + 1))
                        << grid->objectName().toStdString() << " " << axis->Name.toStdString() << ": " << v
                        << " and " << w;
                }
            }
        }
    }
    EXPECT_GE(axes, 10);
}

// An axis the unit stores in decimal steps (whole numbers, hundredths,
// thousandths) reads every stored breakpoint as it is: what the references
// dialog shows converts back to the same stored value.
TEST_F(ConfigMapsTest, BreakpointsStoredInDecimalStepsReadAsStored)
{
    Frame(true, 0x5C, 1);
    int axes = 0;
    for (const auto& [grid, reference] : DataAxes()) {
        TZorVector* axis = reference->Data();
        const TCoefficients k = axis->GetCoefficients();
        const double step = axis->Transformation() == ttNone ? 1
                            : axis->Transformation() == ttFormula && k.C == 0 && k.D != 0 ? std::fabs(k.A / k.D)
                                                                                          : 0;
        const double decimals = -std::log10(step);
        if (step <= 0 || std::fabs(decimals - std::round(decimals)) > 1e-9)
            continue;
        ++axes;
        const int first = axis->ConvertToEcu(axis->ValueMin()) + 1;
        for (int i = 0; i < axis->ArrayDimension(); ++i)
            Preset(axis->SerialCode(), i, first + 7 * i);
        ASSERT_TRUE(axis->Refresh()) << axis->Name.toStdString();
        for (int i = 0; i < axis->ArrayDimension(); ++i) {
            double v = 0;
            ASSERT_TRUE(HeldUserValueAt(axis, i, v));
            EXPECT_EQ(axis->ConvertToEcu(v), first + 7 * i)
                << grid->objectName().toStdString() << " " << axis->Name.toStdString() << " reads " << v;
        }
    }
    EXPECT_GE(axes, 7);
}

TEST_F(ConfigMapsTest, ExtraInjectionMapOptionShowsThePanelAndLocksTheFrame)
{
    TFrameConfigA& f = Frame(false);
    f.SetExtraInjectionMap(true);
    EXPECT_FALSE(Maps().PanelMappaDoppieIniettate->isHidden());
    EXPECT_FALSE(Maps().ShapeMappaGas->isHidden());
    EXPECT_EQ(f.FrameExtraIniettate->Mode(), 2u);
    f.SetExtraInjectionMap(false);
    EXPECT_TRUE(Maps().PanelMappaDoppieIniettate->isHidden());
    EXPECT_EQ(f.FrameExtraIniettate->Mode(), 1u);
    // Offline the panel follows the box on entering the page.
    ShowPage(f.TabMappe);
    EXPECT_TRUE(Maps().PanelMappaDoppieIniettate->isHidden());
}

TEST_F(ConfigMapsTest, ColouringIsStoredAndRepaints)
{
    TFrameConfigA& f = Frame();
    f.SetMapColor(true);
    EXPECT_TRUE(f.MapColouring);
    EXPECT_EQ(Dm().ZorRegistryData.GetIntegerValue(QStringLiteral("MapColor")), 1);
    f.SetMapColor(false);
    EXPECT_EQ(Dm().ZorRegistryData.GetIntegerValue(QStringLiteral("MapColor")), 0);
}

TEST_F(ConfigMapsTest, AssociationOfAFourCylinderUnit)
{
    Preset(NumeroCilindriCode, 0, 4);
    Preset(SequenzaGasCode, 0, 0x00);
    Preset(SequenzaGasCode, 1, 0x11);
    Preset(SequenzaGasCode, 2, 0x22);
    Preset(SequenzaGasCode, 3, 0x33);
    Preset(CylinderBankCode, 0, 0x8001);
    TFrameConfigA& f = Frame(true, 0x40, 1);
    ShowPage(f.TabIniettori);
    TPageIniettori& p = Injectors();
    EXPECT_EQ(p.GridSequenza->RowCount(), 5);
    EXPECT_EQ(p.ComboBoxExStaccaInj->count(), 4);
    EXPECT_EQ(p.ComboBoxInjGas->itemText(3), QStringLiteral("D"));
    // Bank 2 for cylinder 3 sets bit 2 and keeps the others.
    p.GridSequenzaSelectCell(1, 3);
    Pick(p.ComboBoxBank, 1);
    EXPECT_EQ(Peek(CylinderBankCode) & 0xFFFF, 0x8005);
    // The wire pair and the gas injector of cylinder 3 each change their own nibble.
    Pick(p.ComboBoxExStaccaInj, 1);
    EXPECT_EQ(Peek(SequenzaGasCode, 2), 0x21);
    Pick(p.ComboBoxInjGas, 3);
    EXPECT_EQ(Peek(SequenzaGasCode, 2), 0x31);
    EXPECT_EQ(p.ComboBoxExStaccaInj->currentIndex(), 1);
}

// The row being edited shows its drop-down lists only: its cells under them
// are drawn plain, so no bit of their text peeps out beside the lists; the
// other rows keep their texts.
TEST_F(ConfigMapsTest, TheEditedRowShowsOnlyItsLists)
{
    Preset(NumeroCilindriCode, 0, 4);
    for (int i = 0; i < 4; ++i)
        Preset(SequenzaGasCode, i, 0x11 * i);
    TFrameConfigA& f = Frame(true, 0x40, 1);
    ShowPage(f.TabIniettori);
    TPageIniettori& p = Injectors();
    p.GridSequenzaSelectCell(1, 2);
    const QImage grid = p.GridSequenza->grab().toImage();
    // Whether a cell holds anything but its fill (grid lines left out).
    auto drawn = [&](int col, int row) {
        const QRect r = p.GridSequenza->CellRect(col, row).adjusted(1, 1, -2, -2);
        const QRgb fill = grid.pixel(r.topLeft());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (grid.pixel(x, y) != fill)
                    return true;
        return false;
    };
    for (int col = 1; col <= 3; ++col) {
        EXPECT_FALSE(drawn(col, 2)) << "column " << col;
        EXPECT_TRUE(drawn(col, 1)) << "column " << col;
        EXPECT_TRUE(drawn(col, 3)) << "column " << col;
    }
    EXPECT_TRUE(drawn(0, 2));  // the cylinder number stays
}

// Every kind of simulated unit, with each cylinder count it takes, ships an
// association the injectors page shows without a warning mark, with the
// second bank where the engine has one, and an injection order that names
// each wire once. A count other than the kind's own is seeded as an
// installer's unit keeps it: a memory file holding the count alone.
TEST_F(ConfigMapsTest, EverySimulatedUnitShipsASoundAssociation)
{
    QTemporaryDir dir;
    const struct {
        int family, sub;
        std::vector<int> counts;  // its own first
    } kinds[] = {{0x40, 1, {4, 3}}, {0x5C, 1, {6, 3, 4, 5, 8}}, {0x5C, 2, {6, 8}}, {0x5C, 3, {4, 3}}, {0x5C, 4, {4, 3}}};
    const QRgb warning = qRgb(0xFF, 0xD0, 0x20);
    for (const auto& kind : kinds) {
        for (int n : kind.counts) {
            SCOPED_TRACE(testing::Message() << std::hex << kind.family << "/" << kind.sub << std::dec << ", " << n
                                            << " cylinders");
            host.reset();
            module.reset();
            SeedCylinders(dir, n == kind.counts.front() ? 0 : n);
            TFrameConfigA& f = Frame(true, kind.family, kind.sub);
            ShowPage(f.TabIniettori);
            TPageIniettori& p = Injectors();
            ASSERT_EQ(p.Cylinders(), n);
            const QImage grid = p.GridSequenza->grab().toImage();
            int marks = 0;
            for (int y = 0; y < grid.height(); ++y)
                for (int x = 0; x < grid.width(); ++x)
                    marks += grid.pixel(x, y) == warning;
            EXPECT_EQ(marks, 0);
            const int banks = Num("AssociazioneCilBank")->RawValue();
            for (int row = 1; row <= n; ++row)
                EXPECT_EQ(BankOf(banks, row), n >= 6 && row > (n + 1) / 2 ? 1 : 0) << "cylinder " << row;
            EXPECT_EQ(Num("NumeroBancate")->GetIntValue(), n >= 6 ? 1 : 0);

            // Diagnosis: the injection order, each position's wire its
            // colour and ball.
            TFrameDiagnA d(nullptr);
            d.ApplyTexts();
            d.ButtonOrdineInj->click();
            std::set<int> injectors;
            std::set<std::pair<QString, bool>> wires;
            for (size_t i = 0; i < d.OrderLabels.size(); ++i) {
                if (d.OrderLabels[i]->isHidden())
                    continue;
                const QStringList caption = d.OrderLabels[i]->text().split(u' ');
                ASSERT_EQ(caption.size(), 2) << d.OrderLabels[i]->text().toStdString();
                EXPECT_TRUE(injectors.insert(caption[0].toInt()).second) << caption[0].toStdString();
                const bool red = d.OrderImages[i]->pixmap().toImage() == d.RedBall->pixmap().toImage();
                EXPECT_TRUE(wires.insert({caption[1], red}).second)
                    << "wire named twice: " << d.OrderLabels[i]->text().toStdString();
            }
            EXPECT_EQ(int(injectors.size()), n);
            EXPECT_EQ(int(wires.size()), n);
        }
    }
}

TEST_F(ConfigMapsTest, CylinderCountBeyondTheTableIsBounded)
{
    Preset(NumeroCilindriCode, 0, 200);
    Preset(SequenzaGasCode, 0, 0xEE);  // both nibbles beyond the lists
    TFrameConfigA& f = Frame(true, 0x40, 1);
    ShowPage(f.TabIniettori);
    TPageIniettori& p = Injectors();
    EXPECT_LE(p.GridSequenza->RowCount(), 9);
    // The lists hold neither nibble: they show no item.
    p.GridSequenzaSelectCell(1, 1);
    EXPECT_EQ(p.ComboBoxExStaccaInj->currentIndex(), -1);
    EXPECT_EQ(p.ComboBoxInjGas->currentIndex(), -1);
    p.GridSequenza->repaint();  // paints without reading past the table
    EXPECT_EQ(Peek(SequenzaGasCode, 0), 0xEE);  // nothing written back
}

TEST_F(ConfigMapsTest, ExtraInjectionFrameFollowsTheOptions)
{
    Preset(DoubleInjectionCode, 0, 2);
    TFrameConfigA& f = Frame();
    TFrameExtraIniettate& x = *f.FrameExtraIniettate;
    Dm().SupportsExtraInjections = false;
    Dm().SupportsExtraInjectionMap = true;
    x.Refresh();
    EXPECT_EQ(x.RadioGroupDoppieIniettate->ItemIndex(), 0);
    EXPECT_TRUE(x.DIOption1_1->isChecked());
    EXPECT_TRUE(x.ContributoFissoValue->isEnabled());
    EXPECT_TRUE(x.TempoAperturaMinimoExtra->isEnabled());
    // The map on: the first option reads text 807 and the edits lock.
    x.SetMode(2);
    EXPECT_EQ(x.DIOption1_1->text(), Dm().Translator->GetString(807));
    EXPECT_FALSE(x.ContributoFissoValue->isEnabled());
    x.SetMode(1);
    // Not managed: petrol, the panel disabled, nothing written back.
    ASSERT_TRUE(Num("DoubleInjectionOptions")->SetIntValue(8));
    ASSERT_EQ(Num("DoubleInjectionOptions")->GetIntValue(), 8);
    ClearLog();
    x.Refresh();
    EXPECT_EQ(x.RadioGroupDoppieIniettate->ItemIndex(), 1);
    EXPECT_FALSE(x.DIPanelOption1->isEnabled());
    EXPECT_TRUE(Log(SimOpWriteValue).empty());
    // Choosing gas writes extra injections (the second option is chosen with it).
    x.RadioGroupDoppieIniettate->SetItemIndex(0);
    x.ObjClick(true);
    EXPECT_EQ(Peek(DoubleInjectionCode) & 0x0F, 4);
    EXPECT_TRUE(x.DIOption1_2->isChecked());
}

TEST(EmulationElements, CurrentEncoding)
{
    // Three levels: 0, the middle for 1..127, MAX for 128..255; written as 0, 125, 250.
    EXPECT_EQ(LevelFromCurrent(0), 0);
    EXPECT_EQ(LevelFromCurrent(100), 1);
    EXPECT_EQ(LevelFromCurrent(128), 2);
    EXPECT_EQ(CurrentFromLevel(1), 125);
    EXPECT_EQ(CurrentFromLevel(2), 250);
    // Numbers: tenths of an ampere, so a value read and shown is written back unchanged.
    EXPECT_EQ(CurrentFromAmps(2.3), 23);
    EXPECT_EQ(CurrentFromAmps(25.0), 250);
    EXPECT_EQ(CurrentFromAmps(-1), 0);
    EXPECT_EQ(TimeFromValue(2.5), 3);
    EXPECT_EQ(TimeFromValue(-2.5), -3);
}

TEST_F(ConfigMapsTest, EmulationTablesRoundTrip)
{
    TFrameConfigA& f = Frame(true, 0x40, 1);
    TZorVector* sw = Dm().Vector(u"TabellaEmulazioneSwitch");
    TZorVector* time = Dm().Vector(u"TabellaEmulazioneTime");
    TZorVector* current = Dm().Vector(u"TabellaEmulazioneCurrent");
    ASSERT_EQ(sw->ArrayDimension(), 8);
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(sw->SetUserValueAt(i, i % 2));
        ASSERT_TRUE(current->SetUserValueAt(i, i == 3 ? 100 : 250));
        ASSERT_TRUE(time->SetUserValueAt(i, 256 * (i + 1)));
    }
    f.SetTabVisible(f.TabEmulazioneInjBenz, true);
    ShowPage(f.TabEmulazioneInjBenz);
    TPageEmulazione& page = *f.PageEmulazione;
    TEmulazioneElementFrame* fourth = page.Elements[3];
    EXPECT_TRUE(fourth->EnableCheckBox->isChecked());
    EXPECT_EQ(fourth->TrackBar->value(), 1);  // 100: the middle level
    EXPECT_EQ(fourth->Time(), 1024);
    // Loading wrote nothing; a change of one element writes that element only.
    ClearLog();
    fourth->TrackBar->setValue(2);
    std::vector<double> values(8);
    ASSERT_TRUE(current->Refresh());
    double c3 = 0;
    current->GetUserValueAt(&c3, 3);
    EXPECT_EQ(c3, 250);
    fourth->EnableCheckBox->click();
    ASSERT_TRUE(sw->Refresh());
    double s3 = 1;
    sw->GetUserValueAt(&s3, 3);
    EXPECT_EQ(s3, 0);
    // Shown again, the tables come back as written.
    page.TabEmulazioneInjBenzShow();
    EXPECT_FALSE(fourth->EnableCheckBox->isChecked());
    EXPECT_EQ(fourth->TrackBar->value(), 2);
    EXPECT_EQ(page.Elements[7]->Time(), 2048);
    EXPECT_FALSE(page.SignalPreview->pixmap().isNull());
}

class PetrolPressureTest : public ConfigMapsTest {
protected:
    TPagePressioneBenzina& Page() { return *frame->PagePressioneBenzina; }
    bool TabShown(QWidget* sheet)
    {
        QTabWidget* tabs = Page().PageControlPressBenzina;
        return tabs->isTabVisible(tabs->indexOf(sheet));
    }
    QString Text(int n) { return Dm().Translator->GetString(n); }
    // The reads of the petrol pressure map since the log was cleared.
    size_t MapReads()
    {
        size_t n = 0;
        for (const SimCallRecord& r : Log())
            if (r.Op >= SimOpReadValue && r.Op <= SimOpReadAtRowCol && (r.Descriptor & 0xFF) == MappaBenzinaGiriMapCode)
                ++n;
        return n;
    }
};

TEST_F(PetrolPressureTest, SensorWithoutEmulation)
{
    Preset(3, 0, 0x0800);    // sensor connected
    Preset(171, 0, 0x0000);  // emulation off
    TFrameConfigA& f = Frame();
    ShowPage(f.TabPressioneBenzina);
    TPagePressioneBenzina& p = Page();
    EXPECT_TRUE(p.GUISensorePressioneBenzina->isChecked());
    EXPECT_FALSE(p.PageControlPressBenzina->isHidden());
    EXPECT_FALSE(TabShown(p.ParametriEmuPressBenzina));
    EXPECT_TRUE(p.PanelPressioneBenzina->isHidden());
    EXPECT_FALSE(p.PanelOffsetPendenzaSensBenzina->isHidden());
    EXPECT_TRUE(p.RefreshTimer->isActive());
    // Switching emulation on shows the map and the emulation parameters.
    Click(p.CheckBoxAbilitaEmuPressione);
    EXPECT_TRUE(TabShown(p.ParametriEmuPressBenzina));
    EXPECT_FALSE(p.PanelPressioneBenzina->isHidden());
    EXPECT_EQ(Peek(171) & 0x8000, 0x8000);
    ShowPage(f.TabMappe);
    EXPECT_FALSE(p.RefreshTimer->isActive());
}

TEST_F(PetrolPressureTest, MapTargetAndModeTwoCaptions)
{
    Preset(3, 0, 0x0800);
    Preset(171, 0, 0x8000 | 0x0400);  // emulation on, map as target
    TFrameConfigA& f = Frame();
    ShowPage(f.TabPressioneBenzina);
    TPagePressioneBenzina& p = Page();
    EXPECT_TRUE(p.ValueEditEmulPressBenzPressRealeFissa->isHidden());
    EXPECT_FALSE(p.CheckBoxEmuPressModo2->isEnabled());
    EXPECT_EQ(p.LabelMappaBenzinaGiriMap->text(), Text(761));
    // Mode 2 without the map target.
    Click(p.CheckBoxMappaComeTargetPressFissa);
    p.CheckBoxEmuPressModo2->setChecked(true);
    EXPECT_EQ(p.LabelMappaBenzinaGiriMap->text(), Text(760));
    EXPECT_FALSE(p.ZorCheckBoxEmulPressBenzPressRealeFissa->isEnabled());
    EXPECT_FALSE(p.CheckBoxMappaComeTargetPressFissa->isEnabled());
    p.CheckBoxEmuPressModo2->setChecked(false);
    EXPECT_EQ(p.LabelMappaBenzinaGiriMap->text(), Text(417));
}

TEST_F(PetrolPressureTest, UnitWithoutEmulationFlags)
{
    Sim(SimSetMissing, 171, 1);
    Preset(3, 0, 0x0800);
    TFrameConfigA& f = Frame();
    ShowPage(f.TabPressioneBenzina);
    TPagePressioneBenzina& p = Page();
    EXPECT_TRUE(p.PageControlPressBenzina->isHidden());
    EXPECT_EQ(p.GUISensorePressioneBenzina->parentWidget(), p.ScrollBoxPressioneBenzina->widget());
    EXPECT_FALSE(p.PanelPressioneBenzina->isHidden());  // by the sensor alone
}

// The map blink: a tick on the shown page, with the sensor on and the unit
// connected, reads the map again and alternates the working point's colour;
// in every other case a tick does nothing.
TEST_F(PetrolPressureTest, MapBlinkRereadsTheMapOnlyWhileItMatters)
{
    Preset(3, 0, 0x0800);    // sensor connected
    Preset(171, 0, 0x8000);  // emulation on
    TFrameConfigA& f = Frame(true, 0x5C, 1);
    f.ApplySkin();
    ShowPage(f.TabPressioneBenzina);
    TPagePressioneBenzina& p = Page();
    TGridWorkingPoint* point = p.MappaBenzinaGiriMap->WorkingPoint();
    const TColor main = Dm().Skin->MainColor;
    const TColor blue = Dm().Skin->BlueColor;
    ASSERT_NE(main, blue);
    ASSERT_EQ(point->Color(), main);
    ASSERT_TRUE(p.GUISensorePressioneBenzina->isEnabled());
    Preset(MappaBenzinaGiriMapCode, 5, 99);  // the unit's map changes
    ClearLog();
    p.RefreshTimerTimer();
    EXPECT_GT(MapReads(), 0U);
    double held = 0;
    ASSERT_TRUE(HeldUserValueAt(Dm().Matrix(u"MappaBenzinaGiriMap"), 0, 5, held));
    EXPECT_EQ(held, 99);
    EXPECT_EQ(point->Color(), blue);
    p.RefreshTimerTimer();
    EXPECT_EQ(point->Color(), main);
    // The page's timer drives it.
    ClearLog();
    QTest::qWait(700);
    EXPECT_GT(MapReads(), 0U);

    const std::pair<const char*, std::function<void()>> idle[] = {
        {"another page shown", [&] { ShowPage(f.TabMappe); }},
        {"sensor box disabled",
         [&] {
             f.SetEcuFamily(0x31);
             ShowPage(f.TabPressioneBenzina);
         }},
        {"sensor off",
         [&] {
             f.SetEcuFamily(0x5C);
             ShowPage(f.TabPressioneBenzina);
             ASSERT_TRUE(Num("SensorePressioneBenzina")->SetUserValue(0));
         }},
        {"a bulk transfer runs",
         [&] {
             ASSERT_TRUE(Num("SensorePressioneBenzina")->SetUserValue(0x0800));
             // Again: the page's controls take the area's state of the call before.
             f.SetEcuFamily(0x5C);
             ShowPage(f.TabPressioneBenzina);
             ASSERT_TRUE(p.GUISensorePressioneBenzina->isVisible());
             ASSERT_TRUE(p.GUISensorePressioneBenzina->isEnabled());
             ASSERT_TRUE(p.GUISensorePressioneBenzina->isChecked());
             Dm().BulkTransfer = true;
         }},
        {"unit disconnected",
         [&] {
             Dm().BulkTransfer = false;
             Dm().Disconnect(true);
         }},
    };
    for (const auto& [what, arrange] : idle) {
        arrange();
        p.RefreshTimer->stop();
        const TColor before = point->Color();
        ClearLog();
        p.RefreshTimerTimer();
        EXPECT_EQ(MapReads(), 0U) << what;
        EXPECT_EQ(point->Color(), before) << what;
    }
}

// The phase offset is written and committed only from one of its two
// sub-pages, with the unit connected, for a changed choice.
TEST_F(ConfigMapsTest, PhaseOffsetCommitsOnlyFromItsSubPages)
{
    TFrameConfigA& f = Frame();
    TPageIniettori& p = Injectors();
    ShowPage(f.TabIniettori);
    ASSERT_TRUE(p.AssociazioneIniettori->isVisible());
    size_t commits = Commits();
    Pick(p.SfasamentoInjComboBox, 2);
    EXPECT_EQ(Peek(SfasamentoIniettoriGasCode) & 0x0F, 2);
    EXPECT_EQ(Commits(), ++commits);
    Pick(p.SfasamentoInjComboBox, 2);  // unchanged
    EXPECT_EQ(Commits(), commits);
    // Neither sub-page shown.
    ShowPage(f.TabMappe);
    Pick(p.SfasamentoInjComboBox, 1);
    EXPECT_EQ(Peek(SfasamentoIniettoriGasCode) & 0x0F, 2);
    EXPECT_EQ(Commits(), commits);
    // The research page of the strategies counts as well.
    f.SetSheetVisible(f.TabStrategie, true);
    ShowPage(f.TabStrategieIniezione);
    f.PageControlStratInj->setCurrentWidget(f.TabStrategie);
    ASSERT_TRUE(f.TabStrategie->isVisible());
    Pick(p.SfasamentoInjComboBox, 1);
    EXPECT_EQ(Peek(SfasamentoIniettoriGasCode) & 0x0F, 1);
    EXPECT_EQ(Commits(), ++commits);
    // Not while disconnected.
    Dm().Disconnect(true);
    ShowPage(f.TabIniettori);
    ClearLog();
    Pick(p.SfasamentoInjComboBox, 3);
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(Commits(), 0U);
}

TEST_F(ConfigMapsTest, FourteenPhaseTablesRoundTrip)
{
    TFrameConfigA& f = Frame(true, 0x5C, 1);
    TZorVector* time = Dm().Vector(u"TabellaEmulazioneTime");
    TZorVector* current = Dm().Vector(u"TabellaEmulazioneCurrent");
    ASSERT_EQ(current->ArrayDimension(), 14);
    ASSERT_TRUE(current->SetUserValueAt(13, 23));
    ASSERT_TRUE(time->SetUserValueAt(13, 512));
    TPageEmulazione& page = *f.PageEmulazione;
    page.TabEmuBenzShow();
    TEmuBenzElementFrame* last = page.Phases[13];
    EXPECT_DOUBLE_EQ(last->CurrentNumericEdit->Value(), 2.3);
    // 2.3 A is written back as 23; the other tables keep their elements.
    ClearLog();
    double amps = 2.3;
    bool abort = false;
    last->CurrentNumericEdit->OnDataChange(last->CurrentNumericEdit, amps, 0, abort);
    ASSERT_TRUE(current->Refresh());
    double c13 = 0;
    current->GetUserValueAt(&c13, 13);
    EXPECT_EQ(c13, 23);
    ASSERT_TRUE(time->Refresh());
    double t13 = 0;
    time->GetUserValueAt(&t13, 13);
    EXPECT_NEAR(t13, 512, 2.56);
    // The chosen phase is marked; one without time cannot be chosen.
    page.EmuPhaseSelected(last);
    EXPECT_EQ(last->PanelData->palette().color(QPalette::Window), QColor(Qt::cyan));
    // Its title clicked with the mouse chooses it too (the phases' page
    // shown as for a unit with the petrol-injector current).
    page.EmuPhaseSelected(page.Phases[0]);
    auto* tabs = qobject_cast<QTabWidget*>(page.TabEmuBenz->parentWidget()->parentWidget());
    ASSERT_NE(tabs, nullptr);
    tabs->setTabVisible(tabs->indexOf(page.TabEmuBenz), true);
    ShowWithTabs(last->TitleLabel);
    RealClick(last->TitleLabel);
    EXPECT_EQ(last->PanelData->palette().color(QPalette::Window), QColor(Qt::cyan));
}
