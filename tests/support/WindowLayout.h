#pragma once
// A window made as small as it allows and back: every shown control whole
// inside the window (a scroll box's content counts as whole when the box
// is), and at each size every control where it lay at that size before.
#include "support/TestEnvironment.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QRect>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace windowlayout {
// A widget's name among its siblings: its object name, else its class and
// place.
inline QString Step(const QWidget* w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    // Its place among the siblings of its class: raising one moves it in
    // the list of all.
    int place = 0;
    if (w->parent())
        for (QObject* o : w->parent()->children()) {
            if (o == w)
                break;
            place += o->metaObject() == w->metaObject();
        }
    return QString::fromLatin1(w->metaObject()->className()) + u'#' + QString::number(place);
}

// A plain widget that paints nothing holds others: what shows of it is theirs.
inline bool HoldsOnly(const QWidget* w)
{
    return w->metaObject() == &QWidget::staticMetaObject && !w->autoFillBackground();
}

// Walks the shown widgets under parent; visible: the part of the window the
// parent shows. A scroll box's viewport shows its content by scrolling: the
// content is not held to the viewport's edges. The panels of a row named in
// givingWay may give way beyond its right edge, whole.
inline void Walk(QWidget* window, QWidget* parent, const QString& path, const QRect& visible,
                 const QStringList& givingWay, std::map<QString, QRect>& places, QStringList& cut)
{
    const auto* box = qobject_cast<QAbstractScrollArea*>(parent->parentWidget());
    const bool scrolled = box && box->viewport() == parent;
    const bool row = givingWay.contains(parent->objectName());
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || w->isHidden() || w->size().isEmpty())
            continue;
        const QString at = path + u'/' + Step(w);
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        places[at] = r;
        const bool gaveWay = row && w->x() >= parent->width();
        if (!scrolled && !gaveWay && !HoldsOnly(w) && !visible.contains(r))
            cut << at;
        Walk(window, w, at, scrolled ? r : visible.intersected(r), givingWay, places, cut);
    }
}

inline std::map<QString, QRect> Places(QWidget* window)
{
    std::map<QString, QRect> places;
    QStringList cut;
    Walk(window, window, QString(), window->rect(), {}, places, cut);
    return places;
}

// The shown widgets not whole inside the window, by path.
inline QStringList CutOff(QWidget* window, const QStringList& givingWay = {})
{
    std::map<QString, QRect> places;
    QStringList cut;
    Walk(window, window, QString(), window->rect(), givingWay, places, cut);
    return cut;
}

// What differs between two sets of places.
inline QStringList Moved(const std::map<QString, QRect>& was, const std::map<QString, QRect>& is)
{
    QStringList moved;
    for (const auto& [path, r] : was) {
        const auto it = is.find(path);
        if (it == is.end())
            moved << path + QStringLiteral(" gone");
        else if (it->second != r)
            moved << QStringLiteral("%1 (%2,%3 %4x%5) -> (%6,%7 %8x%9)")
                         .arg(path)
                         .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                         .arg(it->second.x()).arg(it->second.y()).arg(it->second.width()).arg(it->second.height());
    }
    for (const auto& [path, r] : is)
        if (was.find(path) == was.end())
            moved << path + QStringLiteral(" new");
    return moved;
}

// A list as one line for a failure message.
inline std::string Listed(const QStringList& list)
{
    return list.join(QStringLiteral("; ")).toStdString();
}

inline void Resize(QWidget* window, QSize size)
{
    window->resize(size);
    QTest::qWait(30);
}

inline void Shoot(QWidget* window, const QString& name)
{
    const QString folder = BuildBinFolder() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(window->grab().save(folder + u'/' + name + QStringLiteral(".png")));
}
}  // namespace windowlayout

// The shown window made as small as it allows, larger, as small again and
// back to the size it had: whole at the smallest size and back, each time at
// a size its controls where they lay at that size before (givingWay: rows
// whose panels give way, see Walk). Pictures:
// <bin>/screenshots/<name>-smallest.png and <name>-back.png.
inline void CheckSmallestAndBack(QWidget* window, const QString& name, const QStringList& givingWay = {})
{
    using namespace windowlayout;
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QSize start = window->size();
    const QSize smallest = window->minimumSize();
    EXPECT_GT(smallest.width(), 0);
    EXPECT_GT(smallest.height(), 0);
    EXPECT_LE(smallest.width(), start.width());
    EXPECT_LE(smallest.height(), start.height());
    EXPECT_EQ(Listed(CutOff(window, givingWay)), "");
    const std::map<QString, QRect> atStart = Places(window);

    // A window whose content needs more height when narrower (a strip's
    // scroll bar) has a smallest height that follows its width.
    Resize(window, smallest);
    if (window->minimumSize() != smallest)
        Resize(window, window->minimumSize());
    EXPECT_EQ(window->size(), window->minimumSize());
    const QSize reached = window->size();
    EXPECT_EQ(Listed(CutOff(window, givingWay)), "");
    const std::map<QString, QRect> atSmallest = Places(window);
    Shoot(window, name + QStringLiteral("-smallest"));

    Resize(window, (start + QSize(160, 100)).boundedTo(window->maximumSize()));
    EXPECT_EQ(Listed(CutOff(window, givingWay)), "");
    Resize(window, reached);
    EXPECT_EQ(Listed(Moved(atSmallest, Places(window))), "");
    Resize(window, start);
    EXPECT_EQ(window->size(), start);
    EXPECT_EQ(Listed(Moved(atStart, Places(window))), "");
    Shoot(window, name + QStringLiteral("-back"));
}
