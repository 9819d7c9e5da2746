// Every page of the configuration and diagnosis page sets keeps every
// control within reach in a small main window: each visible, enabled
// control can be scrolled into view (piece by piece, for one larger than the
// scroll box's view). Pictures of the maps page at 800 x 600, at its start
// and at its end: <bin>/screenshots/maps-page-800x600.png, -end.png.
// The docked live-data panel at the same sizes, with 4 and 8 cylinders: its
// strips' panels side by side and every value label, with its caption and
// unit, within reach, the last column of the times clear of its panel's
// border, each panel of the status bar with its text whole or out of the bar.
// Pictures: <bin>/screenshots/live-panel-800x600-<n>cyl.png, -end.png (the
// data strip scrolled to its end).
// The menu window's big buttons at the same sizes, each within reach and none
// under the live-data panel. Pictures: <bin>/screenshots/menu-window-800x600.png,
// -end.png. The side column's buttons likewise: side-column-652x492-end.png.
// The running window shrunk and grown again: every panel where it lies in a
// window built at each size.
#include "CommandsFixture.h"
#include "ScreenshotHelpers.h"

#include "controls/ButtonImage.h"
#include "controls/ChildLabel.h"
#include "controls/PageControl.h"
#include "controls/PanelImage.h"
#include "controls/ZorGrid.h"
#include "controls/ZorLabel.h"
#include "livedata/RealTime.h"
#include "pages/ConfigA.h"
#include "pages/ConfigMaps.h"
#include "pages/DiagnosiA.h"
#include "shell/AlignedPanel.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include <algorithm>
#include <map>
#include <tuple>

namespace {
// The size of the part of w that can be brought into view: what its
// ancestors leave of it up to a scroll box, which can scroll all of its
// content into its view (in each direction it scrolls) when that view itself
// can be brought into view wholly.
QSize ReachableSize(const QWidget* w)
{
    QRect part = w->rect();  // in the coordinates of `at`
    for (const QWidget* at = w; !at->isWindow(); at = at->parentWidget()) {
        const QWidget* p = at->parentWidget();
        part.translate(at->pos());
        auto* box = qobject_cast<const QScrollArea*>(p->parentWidget());
        if (box && box->viewport() == p) {
            if (ReachableSize(p) != p->size())
                return {};
            if (box->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
                part &= QRect(0, part.y(), p->width(), part.height());
            if (box->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
                part &= QRect(part.x(), 0, part.width(), p->height());
            return part.size();
        }
        part &= p->rect();
    }
    return part.size();
}

// A control the installer works with: it takes the focus or is a button.
bool IsControl(const QWidget* w)
{
    if (qobject_cast<const QScrollBar*>(w) || qobject_cast<const QScrollArea*>(w))
        return false;
    // Parts of a control (an edit's viewport, a combo box's line edit).
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (p->focusProxy() == w || (qobject_cast<const QAbstractScrollArea*>(p) && !qobject_cast<const QScrollArea*>(p)))
            return false;
    return w->focusPolicy() != Qt::NoFocus || qobject_cast<const QAbstractButton*>(w);
}

// A control parked far outside its parent (the page set's way of taking one out of sight).
bool Parked(const QWidget* w)
{
    for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (p->x() <= -10000 || p->y() <= -10000)
            return true;
    return false;
}

QString Describe(const QWidget* w)
{
    const QRect r(w->mapTo(w->window(), QPoint()), w->size());
    const QSize s = ReachableSize(w);
    return QStringLiteral("%1 (%2) at %3,%4 %5x%6, reachable %7x%8")
        .arg(w->objectName(), QLatin1String(w->metaObject()->className()))
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .arg(s.width())
        .arg(s.height());
}
}

class PageScroll : public CommandsFixture {
protected:
    // Every control on what the page shows now (and on each tab of its own
    // tab pages) can be scrolled into view.
    void ExpectReachable(QWidget* page, const QString& where)
    {
        QApplication::processEvents();
        for (QTabWidget* tabs : page->findChildren<QTabWidget*>()) {
            if (!tabs->isVisible() || tabs == page)
                continue;
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabVisible(i) || !tabs->isTabEnabled(i) || tabs->currentIndex() == i)
                    continue;
                const int was = tabs->currentIndex();
                tabs->setCurrentIndex(i);
                ExpectReachable(tabs->widget(i), where + QLatin1Char('/') + tabs->tabText(i));
                tabs->setCurrentIndex(was);
                QApplication::processEvents();
            }
        }
        int checked = 0;
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (!w->isVisible() || !w->isEnabled() || !IsControl(w) || Parked(w))
                continue;
            ++checked;
            EXPECT_EQ(ReachableSize(w), w->size()) << where.toStdString() << ": " << Describe(w).toStdString();
        }
        EXPECT_GT(checked, 0) << where.toStdString();
    }

    // The main window on the screen in its normal state, connected.
    TFormMain& ConnectedSmall()
    {
        TFormMain& main = Main();
        main.showNormal();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
        main.BtnConnectClick(nullptr);
        EXPECT_TRUE(module->IsConnected());
        return main;
    }

    // Every page of both page sets at 800 x 600 and at the window's minimum size.
    void ExpectEveryPageReachableAtSmallSizes(TFormMain& main)
    {
        for (const QSize size : {QSize(800, 600), main.minimumSize()}) {
            const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            main.resize(size);
            QTest::qWait(50);
            ASSERT_EQ(main.size(), size);
            main.BtnConfigClick(main.BtnConfig);
            ExpectEveryPageReachable(qobject_cast<TFrameConfigA*>(main.FrameConfigA)->PageConfig,
                                     QStringLiteral("configuration ") + at);
            main.BtnDiagnosiClick(main.BtnDiagnosi);
            ExpectEveryPageReachable(qobject_cast<TFrameDiagnA*>(main.DiagnosisPageSet)->PageControlDiagnosi,
                                     QStringLiteral("diagnosis ") + at);
        }
    }

    // Each page of a page set in turn.
    void ExpectEveryPageReachable(QTabWidget* pages, const QString& set)
    {
        for (int i = 0; i < pages->count(); ++i) {
            if (!pages->isTabVisible(i) || !pages->isTabEnabled(i) || pages->widget(i)->objectName() == u"TabEsci")
                continue;
            pages->setCurrentIndex(i);
            ExpectReachable(pages->widget(i), set + QLatin1Char('/') + pages->tabText(i));
        }
    }
};

TEST_F(PageScroll, EveryControlOfEveryPageCanBeScrolledIntoViewInASmallWindow)
{
    TFormMain& main = ConnectedSmall();
    ASSERT_FALSE(HasFailure());
    ExpectEveryPageReachableAtSmallSizes(main);

    // The maps page at 800 x 600, at its start and scrolled to its end.
    main.resize(800, 600);
    main.BtnConfigClick(main.BtnConfig);
    auto& config = *qobject_cast<TFrameConfigA*>(main.FrameConfigA);
    config.PageConfig->setCurrentWidget(config.TabMappe);
    auto* box = qobject_cast<QScrollArea*>(config.PageMappe->parentWidget()->parentWidget());
    ASSERT_NE(box, nullptr);
    for (const auto& [end, name] : {std::pair{false, "maps-page-800x600"}, {true, "maps-page-800x600-end"}}) {
        box->horizontalScrollBar()->setValue(end ? box->horizontalScrollBar()->maximum() : 0);
        box->verticalScrollBar()->setValue(end ? box->verticalScrollBar()->maximum() : 0);
        QTest::qWait(100);
        ASSERT_TRUE(ScreenArea(main.frameGeometry()).save(ShotPath(QLatin1String(name))));
    }
}

// A 0x5C unit shows pages of its own (emulation, the extra-injection map).
TEST_F(PageScroll, EveryControlOfEveryPageOfABackslashUnitCanBeScrolledIntoView)
{
    ASSERT_EQ(Sim(SimSelectUnit, 0x5C, 1), 0);
    TFormMain& main = ConnectedSmall();
    ASSERT_FALSE(HasFailure());
    ExpectEveryPageReachableAtSmallSizes(main);
}

// Pictures of a map grid's current cell moved by the arrows in a small
// window: the gas map at 652 x 492 after Tab and eleven Downs
// (<bin>/screenshots/gas-map-652x492-down.png), the petrol-pressure map of a
// 0x5C unit at 800 x 600 in Italian after nine Downs and its header column
// of pressures in thousandths (petrol-pressure-map-800x600-it.png).
TEST_F(PageScroll, MapGridsFollowTheirCurrentCellInPictures)
{
    ASSERT_EQ(Sim(SimSelectUnit, 0x5C, 1), 0);
    Preset(3, 0, 0x0800);    // petrol pressure sensor connected
    Preset(171, 0, 0x8000);  // its emulation on: the pressure map shows
    TFormMain& main = ConnectedSmall();
    ASSERT_FALSE(HasFailure());
    // The keys go straight to the grid; the window counts as active.
    QApplication::setActiveWindow(&main);
    main.BtnConfigClick(main.BtnConfig);
    auto& config = *qobject_cast<TFrameConfigA*>(main.FrameConfigA);
    const auto picture = [&](const char* grid, QWidget* page, int downs, const QString& name) {
        config.PageConfig->setCurrentWidget(page);
        QTest::qWait(50);
        auto* map = main.FrameConfigA->findChild<TZorGrid*>(QLatin1String(grid));
        ASSERT_TRUE(map && map->isVisible()) << grid;
        map->SetCurrent(map->FixedCols(), map->FixedRows());
        map->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(map, Qt::Key_Down);
        QTest::qWait(100);
        const QRect cell(map->mapTo(&main, map->VisibleCellRect(map->Col(), map->Row()).topLeft()),
                         map->VisibleCellRect(map->Col(), map->Row()).size());
        EXPECT_TRUE(main.rect().contains(cell)) << grid;
        EXPECT_TRUE(ScreenArea(main.frameGeometry()).save(ShotPath(name)));
    };
    main.resize(652, 492);
    picture("MappaGas", config.TabMappe, 11, QStringLiteral("gas-map-652x492-down"));
    int italian = 1;
    main.ApplyLanguage(italian);
    main.resize(800, 600);
    picture("MappaBenzinaGiriMap", config.TabPressioneBenzina, 9, QStringLiteral("petrol-pressure-map-800x600-it"));
}

class LivePanelScroll : public PageScroll {
protected:
    // The docked live-data panel of a 0x5C unit with the given cylinders at
    // 800 x 600 and at the window's minimum size: in each strip no panel
    // lies over another, and every shown value label (its caption, the
    // absolute gas pressure's unit and the fuel-system status texts too) can
    // be brought into view wholly, its text inside it.
    void ExpectEveryValueWithinReach(int cylinders)
    {
        ASSERT_EQ(Sim(SimSelectUnit, 0x5C, 1), 0);
        Preset(4, 0, cylinders);  // NumeroCilindri
        TFormMain& main = ConnectedSmall();
        ASSERT_FALSE(HasFailure());
        auto* frame = qobject_cast<TFrameRealTime*>(main.RealTimeFrame);
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(module->Number(u"NumeroCilindri")->RawValue(), cylinders);
        frame->ShowDataPanel(true);
        frame->ShowObdPanel(true);
        for (const QSize size : {QSize(800, 600), main.minimumSize()}) {
            const std::string at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString();
            main.resize(size);
            QTest::qWait(50);
            ASSERT_EQ(main.size(), size);
            ASSERT_TRUE(frame->PanelRealTime->isVisible());
            ASSERT_TRUE(frame->PanelOBD->isVisible());
            ASSERT_EQ(frame->PanelTempi8Cil->isVisible(), cylinders > 4);
            for (QWidget* strip : {frame->PanelRealTime, frame->PanelOBD}) {
                std::vector<QWidget*> panels;
                for (QWidget* w : strip->findChildren<TPanelImage*>(QString(), Qt::FindDirectChildrenOnly))
                    if (w->isVisible())
                        panels.push_back(w);
                for (size_t a = 0; a < panels.size(); ++a)
                    for (size_t b = a + 1; b < panels.size(); ++b)
                        EXPECT_FALSE(panels[a]->geometry().intersects(panels[b]->geometry()))
                            << at << ": " << Describe(panels[a]).toStdString() << " / "
                            << Describe(panels[b]).toStdString();
                std::vector<QLabel*> labels;
                for (TZorLabel* label : strip->findChildren<TZorLabel*>()) {
                    labels.push_back(label);
                    if (label->ChildLabel())
                        labels.push_back(label->ChildLabel());
                }
                if (strip == frame->PanelRealTime)
                    labels.insert(labels.end(), {frame->LabelPgas, frame->ValuePgas, frame->LabelBar});
                else
                    labels.insert(labels.end(), {frame->LabelFuelSystemStatus1, frame->LabelFuelSystemStatus2});
                int checked = 0;
                for (QLabel* label : labels) {
                    if (!label->isVisible())
                        continue;
                    ++checked;
                    EXPECT_EQ(ReachableSize(label), label->size()) << at << ": " << Describe(label).toStdString();
                    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
                        << at << ": " << label->objectName().toStdString() << " " << label->text().toStdString();
                }
                EXPECT_GT(checked, 0) << at;
            }
            // The last column of the times keeps from the panel's right
            // border the room the columns keep between them.
            TPanelImage* times = cylinders > 4 ? frame->PanelTempi8Cil : frame->PanelTempi;
            std::vector<QWidget*> columns;
            for (TZorLabel* label : times->findChildren<TZorLabel*>())
                if (label->isVisible() && label->y() == frame->TInjGas[0]->y())
                    columns.push_back(label);
            std::sort(columns.begin(), columns.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
            ASSERT_EQ(int(columns.size()), cylinders) << at;
            const int gap = columns[1]->x() - (columns[0]->geometry().right() + 1);
            // The border: the first column its picture paints other than
            // the panel's own colour.
            const QImage piece = times->Picture(TPanelImage::pCenterRight);
            int inked = 0;
            while (inked < piece.width()
                   && (qAlpha(piece.pixel(inked, piece.height() / 2)) == 0
                       || QColor(piece.pixel(inked, piece.height() / 2)) == times->Color()))
                ++inked;
            const int border = times->PieceRect(TPanelImage::pCenterRight).left() + inked;
            EXPECT_GE(border - (columns.back()->geometry().right() + 1), gap)
                << at << ": " << Describe(columns.back()).toStdString() << ", the border from " << border;
            // Each panel of the status bar shows its text whole inside the
            // bar, or gives way: out of the bar.
            for (QLabel* panel : frame->StatusBar->findChildren<QLabel*>()) {
                if (!panel->isVisible() || !panel->geometry().intersects(frame->StatusBar->rect()))
                    continue;
                const int indent = panel->fontMetrics().horizontalAdvance(u'x') / 2;
                EXPECT_TRUE(frame->StatusBar->rect().contains(panel->geometry())) << at << ": " << Describe(panel).toStdString();
                EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()) + indent, panel->contentsRect().width())
                    << at << ": " << Describe(panel).toStdString() << " " << panel->text().toStdString();
            }
            if (size != QSize(800, 600))
                continue;
            // Pictures with the data strip at its start and scrolled to its end.
            auto* box = qobject_cast<QScrollArea*>(frame->PanelRealTime->parentWidget()->parentWidget());
            ASSERT_NE(box, nullptr);
            for (const bool end : {false, true}) {
                box->horizontalScrollBar()->setValue(end ? box->horizontalScrollBar()->maximum() : 0);
                QTest::qWait(100);
                const QString name = QStringLiteral("live-panel-800x600-%1cyl%2").arg(cylinders).arg(end ? "-end" : "");
                EXPECT_TRUE(ScreenArea(main.frameGeometry()).save(ShotPath(name)));
            }
            box->horizontalScrollBar()->setValue(0);
        }
    }
};

TEST_F(LivePanelScroll, EveryValueOfFourCylindersIsWithinReachInASmallWindow)
{
    ExpectEveryValueWithinReach(4);
}

TEST_F(LivePanelScroll, EveryValueOfEightCylindersIsWithinReachInASmallWindow)
{
    ExpectEveryValueWithinReach(8);
}

// The menu window's big buttons in a small window: each can be scrolled into
// view wholly, and none lies under the live-data panel, with the panel as the
// menu window leaves it (the status bar alone, right below the menu window)
// and at its tallest (data and OBD strips shown).
// Pictures: <bin>/screenshots/menu-window-800x600.png, -end.png (scrolled to
// its end).
TEST_F(PageScroll, EveryBigButtonOfTheMenuWindowIsWithinReachInASmallWindow)
{
    TFormMain& main = ConnectedSmall();
    ASSERT_FALSE(HasFailure());
    main.SetToolbarMode(TFormMain::ToolbarMenu);
    auto* frame = qobject_cast<TFrameRealTime*>(main.RealTimeFrame);
    ASSERT_NE(frame, nullptr);
    const std::vector<TButtonImage*> buttons = {
        main.MenuWindowConfigura,  main.MenuWindowSalva,       main.MenuWindowVisualizza, main.MenuWindowCarica,
        main.MenuWindowDiagnosi,   main.MenuWindowRiprogramma, main.MenuWindowAzzera,     main.MenuWindowEsci,
    };
    // What the window shows of w (in its coordinates): w's rectangle within
    // each of its ancestors.
    const auto shown = [&main](const QWidget* w) {
        QRect part(w->mapTo(&main, QPoint()), w->size());
        for (const QWidget* p = w->parentWidget(); p != &main; p = p->parentWidget())
            part &= QRect(p->mapTo(&main, QPoint()), p->size());
        return part;
    };
    for (const bool tallest : {false, true}) {
        frame->ShowDataPanel(tallest);
        frame->ShowObdPanel(tallest);
        for (const QSize size : {QSize(800, 600), main.minimumSize()}) {
            const std::string at = QStringLiteral("%1x%2%3")
                                       .arg(size.width())
                                       .arg(size.height())
                                       .arg(tallest ? ", live panel at its tallest" : "")
                                       .toStdString();
            main.resize(size);
            QTest::qWait(50);
            ASSERT_EQ(main.size(), size);
            ASSERT_TRUE(main.MenuWindow->isVisible());
            const QRect live(frame->mapTo(&main, QPoint()), frame->size());
            ASSERT_TRUE(frame->isVisible() && !live.isEmpty()) << at;
            for (TButtonImage* button : buttons) {
                ASSERT_TRUE(button->isVisible()) << at;
                EXPECT_EQ(ReachableSize(button), button->size()) << at << ": " << Describe(button).toStdString();
                EXPECT_FALSE(shown(button).intersects(live)) << at << ": " << Describe(button).toStdString();
            }
            EXPECT_FALSE(shown(main.MenuWindow).intersects(live)) << at;
            if (tallest)
                continue;
            // The menu window takes the room down to the status bar, which
            // is all the live panel shows here.
            EXPECT_EQ(live.height(), frame->StatusBar->height()) << at;
            EXPECT_EQ(shown(main.MenuWindow).bottom() + 1, live.top()) << at;
            auto* box = main.MenuWindow->findChild<QScrollArea*>();
            ASSERT_NE(box, nullptr) << at;
            if (size != QSize(800, 600))
                continue;
            // Room enough for the buttons' height; pictures at its start and
            // scrolled to its end.
            EXPECT_EQ(box->verticalScrollBar()->maximum(), 0) << at;
            for (const bool end : {false, true}) {
                box->horizontalScrollBar()->setValue(end ? box->horizontalScrollBar()->maximum() : 0);
                box->verticalScrollBar()->setValue(end ? box->verticalScrollBar()->maximum() : 0);
                QTest::qWait(100);
                EXPECT_TRUE(ScreenArea(main.frameGeometry())
                                .save(ShotPath(QStringLiteral("menu-window-800x600%1").arg(end ? "-end" : ""))));
            }
            box->horizontalScrollBar()->setValue(0);
            box->verticalScrollBar()->setValue(0);
        }
    }
}

// The side column's buttons in a small window: each can be scrolled into
// view wholly, beside the pages. Picture: <bin>/screenshots/side-column-652x492-end.png
// (scrolled to its end).
TEST_F(PageScroll, EveryButtonOfTheSideColumnIsWithinReachInASmallWindow)
{
    TFormMain& main = ConnectedSmall();
    ASSERT_FALSE(HasFailure());
    main.SetToolbarMode(TFormMain::ToolbarSide);
    main.BtnConfigClick(main.SkinButtonConfig);
    const std::vector<TButtonImage*> buttons = {main.SkinButtonConfig,  main.SkinButtonDiagnosi, main.SkinButtonSaveConfig,
                                                main.SkinButtonLoadConfig, main.SkinButtonProgram, main.SkinButtonReset,
                                                main.SkinButtonExit};
    for (const QSize size : {QSize(800, 600), main.minimumSize()}) {
        const std::string at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString();
        main.resize(size);
        QTest::qWait(50);
        ASSERT_EQ(main.size(), size);
        for (TButtonImage* button : buttons) {
            ASSERT_TRUE(button->isVisible()) << at;
            EXPECT_EQ(ReachableSize(button), button->size()) << at << ": " << Describe(button).toStdString();
            EXPECT_LE(button->mapTo(&main, QPoint(button->width(), 0)).x(), main.FrameConfigA->mapTo(&main, QPoint()).x())
                << at << ": " << Describe(button).toStdString();
        }
    }
    auto* box = qobject_cast<QScrollArea*>(main.PanelButton->parentWidget()->parentWidget());
    ASSERT_NE(box, nullptr);
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    QTest::qWait(100);
    EXPECT_TRUE(ScreenArea(main.frameGeometry()).save(ShotPath(QStringLiteral("side-column-652x492-end"))));
}

// ---- The window resized while it runs

namespace {
// Where each panel of the main window lies in it, by name (an empty
// rectangle while hidden): the window's client area, the upper and lower
// panels and what they hold, the live-data panel's strips (their scroll
// boxes), its status bar and the status bar's panels.
using TPanels = std::map<std::string, QRect>;

TPanels PanelsOf(TFormMain& main)
{
    QTest::qWait(50);
    std::vector<QWidget*> panels;
    const auto childrenOf = [&panels](QWidget* parent) {
        for (QWidget* w : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (!w->isWindow())
                panels.push_back(w);
    };
    auto* frame = qobject_cast<TFrameRealTime*>(main.RealTimeFrame);
    for (QWidget* parent : {main.centralWidget(), static_cast<QWidget*>(main.PanelUp),
                            static_cast<QWidget*>(main.PanelDown), static_cast<QWidget*>(frame), frame->StatusBar})
        childrenOf(parent);
    TPanels out;
    for (QWidget* w : panels)
        if (!w->objectName().isEmpty())
            out[w->objectName().toStdString()] = w->isVisible() ? QRect(w->mapTo(&main, QPoint()), w->size()) : QRect();
    return out;
}

std::string Where(const QRect& r)
{
    if (r.isNull())
        return "hidden";
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// What the main window shows: the configuration pages (the first one) or
// the diagnosis pages opened from the menu window's big buttons, the menu
// window itself, or the configuration pages beside the side column.
enum class TView { Configuration, Diagnosis, MenuWindow, SideColumn };
const TView Views[] = {TView::Configuration, TView::Diagnosis, TView::MenuWindow, TView::SideColumn};

std::string Name(TView view)
{
    switch (view) {
    case TView::Configuration: return "configuration pages";
    case TView::Diagnosis: return "diagnosis";
    case TView::MenuWindow: return "menu window";
    case TView::SideColumn: return "side column";
    }
    return {};
}
}

class WindowResize : public PageScroll {
protected:
    void Show(TFormMain& main, TView view)
    {
        if (view == TView::SideColumn) {
            main.SetToolbarMode(TFormMain::ToolbarSide);
            main.BtnConfigClick(main.SkinButtonConfig);
            return;
        }
        main.SetToolbarMode(TFormMain::ToolbarMenu);
        if (view == TView::Configuration)
            main.BtnConfigClick(main.MenuWindowConfigura);
        else if (view == TView::Diagnosis)
            main.BtnDiagnosiClick(main.MenuWindowDiagnosi);
    }

    // The view as the unit's first OBD refresh leaves it, connected.
    void ShowWithObd(TFormMain& main, TView view)
    {
        Show(main, view);
        if (module->IsConnected())
            qobject_cast<TFrameRealTime*>(main.RealTimeFrame)->ShowObdPanel(true);
    }

    // The panels of a window built at each size in each view, disconnected
    // (the OBD strip hidden) and connected.
    void BuildReferences()
    {
        for (const QSize size : Sizes) {
            TFormMain& main = Main();
            main.resize(size);
            main.showNormal();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
            ASSERT_EQ(main.size(), size);
            for (const bool connected : {false, true}) {
                if (connected) {
                    main.BtnConnectClick(nullptr);
                    ASSERT_TRUE(module->IsConnected());
                }
                for (const TView view : Views) {
                    ShowWithObd(main, view);
                    built[{size.width(), connected, view}] = PanelsOf(main);
                }
            }
            main.close();
            form.reset();
        }
    }

    // The panels lie where they lie in the window built at the window's
    // size, the status bar whole inside the window; every value of the live
    // panel, every big and side button and every control of the page shown
    // can be scrolled into view.
    void ExpectAsBuilt(TFormMain& main, TView view, const std::string& how)
    {
        const std::string at = QStringLiteral("%1x%2, ").arg(main.width()).arg(main.height()).toStdString() + Name(view)
            + (module->IsConnected() ? ", connected" : "") + how;
        const TPanels now = PanelsOf(main);
        const auto reference = built.find({main.width(), module->IsConnected(), view});
        ASSERT_NE(reference, built.end()) << at;
        for (const auto& [name, rect] : reference->second) {
            // A page set not hosted yet is hidden.
            const auto it = now.find(name);
            EXPECT_EQ(Where(it == now.end() ? QRect() : it->second), Where(rect)) << at << ": " << name;
        }
        auto* frame = qobject_cast<TFrameRealTime*>(main.RealTimeFrame);
        const QRect bar(frame->StatusBar->mapTo(&main, QPoint()), frame->StatusBar->size());
        EXPECT_TRUE(frame->StatusBar->isVisible() && main.rect().contains(bar)) << at << ": status bar " << Where(bar);
        for (QWidget* strip : {frame->PanelRealTime, frame->PanelOBD})
            if (strip->isVisible())
                for (TZorLabel* label : strip->findChildren<TZorLabel*>()) {
                    if (label->isVisible()) {
                        EXPECT_EQ(ReachableSize(label), label->size()) << at << ": " << Describe(label).toStdString();
                    }
                }
        for (QWidget* column : {main.PanelButton, main.MenuWindow})
            if (column->isVisible())
                for (auto* button : column->findChildren<TButtonImage*>()) {
                    if (button->isVisible()) {
                        EXPECT_EQ(ReachableSize(button), button->size()) << at << ": " << Describe(button).toStdString();
                    }
                }
        if (main.HostedPageSet && main.HostedPageSet->isVisible())
            if (auto* pages = main.HostedPageSet->findChild<QTabWidget*>())
                ExpectReachable(pages->currentWidget(), QString::fromStdString(at));
    }

    // From the design size down to 800 x 600 and the minimum, and back.
    void ExpectFollowsBothWays(TFormMain& main, TView view, const std::string& how)
    {
        for (const QSize size : {QSize(800, 600), main.minimumSize(), QSize(1016, 748)}) {
            main.resize(size);
            QTest::qWait(50);
            ASSERT_EQ(main.size(), size);
            ExpectAsBuilt(main, view, how);
        }
    }

    const QSize Sizes[3] = {QSize(800, 600), QSize(652, 492), QSize(1016, 748)};
    std::map<std::tuple<int, bool, TView>, TPanels> built;
};

// Shrunk and grown again, docked and after the live panel docks back, each
// view lies as in a window built at each size.
TEST_F(WindowResize, EveryPanelFollowsTheWindowBothWays)
{
    BuildReferences();
    ASSERT_FALSE(HasFatalFailure());
    TFormMain& main = Main();
    main.showNormal();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ASSERT_EQ(main.size(), QSize(1016, 758));
    // Disconnected: the OBD strip hidden.
    Show(main, TView::Configuration);
    ExpectFollowsBothWays(main, TView::Configuration, "");
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    for (const TView view : Views) {
        ShowWithObd(main, view);
        ExpectFollowsBothWays(main, view, "");
    }
    // The live panel undocked at the design size and docked back at 800 x 600.
    auto* frame = qobject_cast<TFrameRealTime*>(main.RealTimeFrame);
    ShowWithObd(main, TView::Configuration);
    frame->UndockButtonClick();
    ASSERT_NE(RealTimeUndockedForm, nullptr);
    main.resize(800, 600);
    QTest::qWait(50);
    frame->UndockButtonClick();
    QTest::qWait(50);
    ASSERT_EQ(RealTimeUndockedForm, nullptr);
    ExpectAsBuilt(main, TView::Configuration, ", docked back");
    for (const TView view : Views) {
        ShowWithObd(main, view);
        ExpectFollowsBothWays(main, view, ", docked back");
    }
}
