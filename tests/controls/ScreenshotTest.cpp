// Takes a picture of the showcase form in each skin under a real X server,
// for a look: <bin>/screenshots/controls-skin<N>.png.
#include "ShowcaseForm.h"
#include "controls/ButtonImage.h"
#include "controls/PanelImage.h"
#include "program/ProgramGlobals.h"
#include "program/ZorSkin.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

TEST(ControlsScreenshot, OneOfEachControlInEachSkin)
{
    BinFolder = BuildBinFolder();
    ASSERT_TRUE(LoadBrandLibrary());
    const QString folder = BuildBinFolder() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int8_t s : {0, 1, 2}) {
        TZorSkin skin(s);
        TShowcaseForm form;
        form.ApplySkin(skin);
        form.Form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form.Form));
        const QImage shot = form.Form.grab().toImage();
        const QString path = folder + QStringLiteral("/controls-skin%1.png").arg(int(s));
        ASSERT_TRUE(shot.save(path));
        EXPECT_EQ(shot.size(), QSize(1024, 768));
        // Every control disabled by itself, its companions left to follow:
        // controls-disabled-skin<N>.png.
        for (QWidget* w : form.Panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!QByteArray("QLabel TChildLabel TZorShape TZorImage").contains(w->metaObject()->className()))
                w->setEnabled(false);
        form.Button->setEnabled(false);
        ASSERT_TRUE(form.Form.grab().save(folder + QStringLiteral("/controls-disabled-skin%1.png").arg(int(s))));
    }
    FreeBrandLibrary();
}
