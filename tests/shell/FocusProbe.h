#pragma once
// What a test sees of the keyboard focus: whether a stop is a control that
// acts, whether it shows a plain mark, and what the window shows of it.
#include <QAbstractItemView>
#include <QApplication>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QAbstractScrollArea>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

namespace focusprobe {

inline QString Name(const QWidget* w)
{
    return w ? QString::fromLatin1(w->metaObject()->className()) + u':' + w->objectName() : QStringLiteral("none");
}

// A stop that only holds others: a scroll box or view of something else, a
// frame, a caption.
inline bool Container(const QWidget* w)
{
    if (qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QAbstractItemView*>(w)
        && !qobject_cast<const QTextEdit*>(w) && !qobject_cast<const QPlainTextEdit*>(w))
        return true;
    if (qobject_cast<const QDialog*>(w))
        return true;
    if (const auto* group = qobject_cast<const QGroupBox*>(w))
        return !group->isCheckable() && w->metaObject() == &QGroupBox::staticMetaObject;
    // A plain caption, frame or widget (a class of the program made from one acts).
    const std::type_info& kind = typeid(*w);
    return kind == typeid(QLabel) || kind == typeid(QFrame) || kind == typeid(QWidget);
}

// A stop under a control above it that covers its middle: nothing of it shows.
inline bool Covered(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    if (!parent)
        return false;
    const QObjectList& siblings = parent->children();
    const QPoint middle = w->geometry().center();
    for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size(); ++i)
        if (const auto* above = qobject_cast<const QWidget*>(siblings[i]);
            above && !above->isHidden() && !above->isWindow() && above->geometry().contains(middle))
            return true;
    return false;
}

// The pixels that change by much (a mark one sees at a glance, not a tint).
inline int PlainlyChanged(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            changed += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) >= 96;
    return changed;
}

// The control as it looks on its window's ground (a translucent control's
// own picture has none).
inline QImage Look(QWidget* w)
{
    if (!w)
        return QImage();
    QImage image(w->size(), QImage::Format_RGB32);
    image.fill(w->window()->palette().color(QPalette::Window));
    QPainter painter(&image);
    painter.drawPixmap(0, 0, w->grab());
    return image;
}

// What the window shows of rect (w's coordinates), in w's coordinates.
inline QRect ShownPart(const QWidget* w, const QRect& rect)
{
    QRect part(w->mapTo(w->window(), rect.topLeft()), rect.size());
    for (const QWidget* at = w; !at->isWindow(); at = at->parentWidget())
        part &= QRect(at->parentWidget()->mapTo(at->window(), QPoint()), at->parentWidget()->size());
    return part.translated(-w->mapTo(w->window(), QPoint()));
}

inline std::string RectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// Every scroll box around w at its far end (right, bottom) or at its start.
inline void ScrollBoxesTo(const QWidget* w, bool end)
{
    for (const QWidget* at = w; !at->isWindow(); at = at->parentWidget())
        if (auto* box = qobject_cast<const QScrollArea*>(at)) {
            box->horizontalScrollBar()->setValue(end ? box->horizontalScrollBar()->maximum() : 0);
            box->verticalScrollBar()->setValue(end ? box->verticalScrollBar()->maximum() : 0);
        }
}

// The view a control has: that of its innermost scroll box, else its window.
inline QSize ViewOf(const QWidget* w)
{
    for (const QWidget* at = w->parentWidget(); at && !at->isWindow(); at = at->parentWidget())
        if (const auto* box = qobject_cast<const QScrollArea*>(at))
            return box->viewport()->size();
    return w->window()->size();
}

// Empty when the window shows the focused control whole, or where it is
// larger than its view, as much of the part its input method reports (a
// grid's current cell) as the view holds; else what shows of what.
inline std::string NotInView(const QWidget* w)
{
    const QSize view = ViewOf(w);
    QRect must = w->rect();
    if (must.width() > view.width() || must.height() > view.height()) {
        QRect part = w->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // A list's current item, in its viewport's coordinates.
        if (const auto* list = qobject_cast<const QAbstractItemView*>(w))
            part.translate(list->viewport()->pos());
        part &= must;
        if (!part.isEmpty())
            must = part;
    }
    const QRect shown = ShownPart(w, must);
    if (shown.width() >= std::min(must.width(), view.width()) && shown.height() >= std::min(must.height(), view.height()))
        return std::string();
    return RectText(shown) + " of " + RectText(must) + " shows";
}

// The Tab stop before (after) a control, passing over the radio buttons
// beside it (its group).
inline QWidget* StopBeside(QWidget* control, bool before)
{
    const auto inGroup = [control](const QWidget* w) {
        return w == control || (w->parentWidget() == control->parentWidget() && w->inherits("QRadioButton"));
    };
    for (QWidget* w = before ? control->previousInFocusChain() : control->nextInFocusChain(); w && w != control;
         w = before ? w->previousInFocusChain() : w->nextInFocusChain())
        if (!inGroup(w) && w->window() == control->window() && (w->focusPolicy() & Qt::TabFocus) && w->isVisible()
            && w->isEnabled() && !w->focusProxy())
            return w;
    return nullptr;
}

// visit(shown, where) for the page as it is, then for each other tab of
// its own tab pages in turn (theirs too), each named where/tab.
template <class Visit>
void EveryInnerTab(QWidget* page, const QString& where, Visit& visit)
{
    QApplication::processEvents();
    visit(page, where);
    for (QTabWidget* tabs : page->findChildren<QTabWidget*>()) {
        if (!tabs->isVisible() || tabs == page)
            continue;
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i) || !tabs->isTabEnabled(i) || i == was)
                continue;
            tabs->setCurrentIndex(i);
            EveryInnerTab(tabs->widget(i), where + u'/' + tabs->tabText(i), visit);
        }
        tabs->setCurrentIndex(was);
        QApplication::processEvents();
    }
}

// The tab of the page control named tabsName that holds w becomes current.
inline void ShowSheetOf(QWidget* window, const char* tabsName, const QWidget* w)
{
    auto* tabs = window->findChild<QTabWidget*>(QLatin1String(tabsName));
    if (!tabs)
        return;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(w))
            tabs->setCurrentIndex(i);
    QApplication::processEvents();
}

// A stop of a Tab walk, as it looks with the focus and after the next Tab.
struct TabStop {
    QPointer<QWidget> Stop;
    QImage Focused;
    QImage Unfocused;
};

// Real Tab keys from the focused first round to a stop met before (at most
// limit stops); reached is told of each stop a key gives the focus to.
template <class Reached>
std::vector<TabStop> WalkTabs(QWidget* first, size_t limit, Reached reached)
{
    std::vector<TabStop> stops;
    for (QWidget* focus = first; focus && stops.size() < limit;) {
        stops.push_back({focus, Look(focus), QImage()});
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = QApplication::focusWidget();
        stops.back().Unfocused = Look(stops.back().Stop);
        if (std::any_of(stops.begin(), stops.end(), [focus](const TabStop& s) { return s.Stop == focus; }))
            break;
        if (focus)
            reached(focus);
    }
    if (stops.size() == 1) {
        first->clearFocus();
        stops.back().Unfocused = Look(first);
    }
    return stops;
}

// Each stop a control that acts, not under another, with a plain mark.
inline void ExpectActingMarkedStops(const std::vector<TabStop>& stops)
{
    for (size_t i = 0; i < stops.size(); ++i) {
        QWidget* stop = stops[i].Stop;
        if (!stop)
            continue;
        SCOPED_TRACE(Name(stop).toStdString());
        SCOPED_TRACE(testing::Message() << "stop " << i + 1 << " of " << stops.size());
        EXPECT_FALSE(Container(stop)) << "a stop that only holds others";
        EXPECT_FALSE(Covered(stop)) << "a stop hidden under another control";
        EXPECT_GE(PlainlyChanged(stops[i].Focused, stops[i].Unfocused), 12) << "no plain focus mark";
    }
}

} // namespace focusprobe
