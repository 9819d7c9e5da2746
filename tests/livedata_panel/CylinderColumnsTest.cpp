// A 0x5C unit with 5 to 8 cylinders on the live-data panel, under a real X
// server: docked at the main window's design width and undocked, every
// injection-time label (and its row caption) lies wholly inside what the
// window shows, and no panel of the data strip lies over another.
// Pictures: <bin>/screenshots/livedata-panel-<n>cyl.png, -undocked.png.
#include "LiveFixture.h"

#include "controls/ChildLabel.h"
#include "controls/PanelImage.h"
#include "controls/ZorLabel.h"
#include "livedata/RealTimeForm.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

namespace {
// The part of w (in its window's coordinates) that its ancestors leave visible.
QRect ShownPart(const QWidget* w)
{
    QRect shown(w->mapTo(w->window(), QPoint()), w->size());
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        shown &= QRect(p->mapTo(p->window(), QPoint()), p->size());
    return shown;
}

QString Where(const QWidget* w)
{
    const QRect r(w->mapTo(w->window(), QPoint()), w->size());
    return QStringLiteral("%1 at %2,%3 %4x%5 shows %6 px wide")
        .arg(w->objectName())
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .arg(ShownPart(w).width());
}
}

class CylinderColumns : public LiveFixture {
protected:
    // The panel's shown times and captions wholly visible, its text inside
    // its label, and the strip's panels side by side.
    void ExpectReadable(int cylinders, const char* where)
    {
        SCOPED_TRACE(QStringLiteral("%1 cylinders, %2").arg(cylinders).arg(QLatin1String(where)).toStdString());
        QApplication::processEvents();
        ASSERT_TRUE(frame->PanelTempi8Cil->isVisible());
        for (size_t i = 0; i < 8; ++i) {
            for (TZorLabel* label : {frame->TInjGas8Cil[i], frame->TInjBenz8Cil[i]}) {
                EXPECT_EQ(label->isVisible(), int(i) < cylinders) << label->objectName().toStdString();
                if (!label->isVisible())
                    continue;
                EXPECT_EQ(ShownPart(label).size(), label->size()) << Where(label).toStdString();
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
                    << label->text().toStdString();
                if (TChildLabel* caption = label->ChildLabel(); caption && caption->isVisible()) {
                    EXPECT_EQ(ShownPart(caption).size(), caption->size()) << Where(caption).toStdString();
                }
            }
        }
        std::vector<QWidget*> panels;
        for (QWidget* w : frame->PanelRealTime->findChildren<TPanelImage*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                panels.push_back(w);
        for (size_t a = 0; a < panels.size(); ++a) {
            EXPECT_EQ(ShownPart(panels[a]).size(), panels[a]->size()) << Where(panels[a]).toStdString();
            for (size_t b = a + 1; b < panels.size(); ++b)
                EXPECT_FALSE(panels[a]->geometry().intersects(panels[b]->geometry()))
                    << Where(panels[a]).toStdString() << " / " << Where(panels[b]).toStdString();
        }
    }
};

TEST_F(CylinderColumns, EveryColumnIsReadableDockedAndUndocked)
{
    const QString folder = BuildBinFolder() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int cylinders : {5, 6, 8}) {
        SetProfile(0x5C, 1);
        Preset(4, 0, cylinders);  // NumeroCilindri
        TSerialDataModule& dm = ConnectedToPanel();
        ASSERT_EQ(dm.Number(u"NumeroCilindri")->RawValue(), cylinders);
        ASSERT_TRUE(dm.SupportsPerCylinderPacket);
        mainForm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mainForm.get()));
        for (int i = 0; i < 400; ++i)
            dm.TimerRefreshTimer();
        ExpectReadable(cylinders, "docked");
        const QString name = folder + QStringLiteral("/livedata-panel-%1cyl").arg(cylinders);
        EXPECT_TRUE(frame->grab().toImage().save(name + QStringLiteral(".png")));

        frame->UndockButtonClick();
        ASSERT_NE(RealTimeUndockedForm, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(RealTimeUndockedForm));
        dm.TimerRefreshTimer();
        ExpectReadable(cylinders, "undocked");
        EXPECT_TRUE(RealTimeUndockedForm->grab().toImage().save(name + QStringLiteral("-undocked.png")));
        RealTimeUndockedForm->close();
        QApplication::processEvents();

        dm.NotifyWindow = nullptr;
        dm.Disconnect(false);
        dashboard.reset();
        frame.reset();
        host.reset();
        mainForm.reset();
        module.reset();
    }
}
