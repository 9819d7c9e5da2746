// Every page of the configuration and diagnosis page sets keeps every
// control within reach in a small main window: each visible, enabled
// control can be scrolled wholly into view (as much of it as the scroll box
// shows, for a control larger than that). Picture of the maps page at
// 800 x 600: <bin>/screenshots/maps-page-800x600.png.
#include "CommandsFixture.h"
#include "ScreenshotHelpers.h"

#include "pages/ConfigA.h"
#include "controls/PageControl.h"
#include "controls/ZorGrid.h"
#include "pages/ConfigMaps.h"
#include "pages/DiagnosiA.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QAbstractScrollArea>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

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
    TFormMain& main = Main();
    main.showNormal();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    main.BtnConnectClick(nullptr);
    ASSERT_TRUE(module->IsConnected());
    main.BtnConfigClick(main.BtnConfig);
    auto& config = *qobject_cast<TFrameConfigA*>(main.FrameConfigA);
    for (const QSize size : {QSize(800, 600), main.minimumSize()}) {
        const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        main.resize(size);
        QTest::qWait(50);
        ASSERT_EQ(main.size(), size);
        main.BtnConfigClick(main.BtnConfig);
        ExpectEveryPageReachable(config.PageConfig, QStringLiteral("configuration ") + at);
        main.BtnDiagnosiClick(main.BtnDiagnosi);
        auto& diagnosis = *qobject_cast<TFrameDiagnA*>(main.DiagnosisPageSet);
        ExpectEveryPageReachable(diagnosis.PageControlDiagnosi, QStringLiteral("diagnosis ") + at);
    }

    // The maps page at 800 x 600, scrolled to its start.
    main.resize(800, 600);
    main.BtnConfigClick(main.BtnConfig);
    config.PageConfig->setCurrentWidget(config.TabMappe);
    for (QScrollArea* box : config.TabMappe->findChildren<QScrollArea*>()) {
        box->horizontalScrollBar()->setValue(0);
        box->verticalScrollBar()->setValue(0);
    }
    ASSERT_TRUE(ScreenArea(main.frameGeometry()).save(ShotPath(QStringLiteral("maps-page-800x600"))));
}
