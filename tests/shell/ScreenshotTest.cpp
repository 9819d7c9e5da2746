// Pictures of the program's own windows under a real X server, for a look:
// <bin>/screenshots/main-skin<S>-mode<M>.png, menubar-*.png, splash.png,
// about.png, notice.png, notice-fuel-*.png, file-dialog.png.
#include "ShellFixture.h"
#include "controls/MenuPicture.h"
#include "controls/PageSet.h"
#include "program/Picture.h"
#include "program/Translator.h"
#include "program/ProgramGlobals.h"
#include "program/ZorSkin.h"
#include "shell/AboutBox.h"
#include "shell/ButtonsForm.h"
#include "shell/Deny.h"
#include "shell/DialogPrompt.h"
#include "shell/Splash.h"

#include "ScreenshotHelpers.h"
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTest>


// Builds the main window, splash, About box, notices and file dialog and saves pictures of them
// for a person to look at. The tests assert little beyond windows appearing and files being saved.
// ShownMain gives the tests that go through the skins a fresh window in a given skin; pictures
// then come either from the screen, when several windows or popups belong together, or from a
// widget's own grab. Tests that loop reset the form before the module, because the form holds a
// reference to the module.
class ShellScreenshot : public ShellFixture {
protected:
    // The main window built in a skin and shown at the same place each time.
    TFormMain& ShownMain(int8_t skin)
    {
        // The skin is set on the module that BuildMain has just made, and ApplySkin then brings it
        // to the finished form.
        TFormMain& main = BuildMain();
        module->Skin->SetSkin(skin);
        main.ApplySkin();
        // Leaves room on the left for the floating button column, which the toolbar test moves to
        // x 10.
        main.move(160, 20);
        main.show();
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and this function
        // has to return the window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
        return main;
    }
};

TEST_F(ShellScreenshot, MainWindowInEachSkinAndToolbarMode)
{
    for (int8_t s : {0, 1, 2}) {
        for (int mode : {1, 2, 3}) {
            TFormMain& main = ShownMain(s);
            main.SetToolbarMode(mode);
            QRect area = main.frameGeometry();
            // In this mode the buttons are in a window of their own, so the picture must cover
            // both frames. The form exists only after SetToolbarMode has run.
            if (mode == 2) {
                ASSERT_NE(ButtonsUndockedForm, nullptr);
                ButtonsUndockedForm->move(10, 20);
                ASSERT_TRUE(QTest::qWaitForWindowExposed(ButtonsUndockedForm));
                area = area.united(ButtonsUndockedForm->frameGeometry());
            }
            const QImage shot = ScreenArea(area);
            ASSERT_TRUE(shot.save(ShotPath(QStringLiteral("main-skin%1-mode%2").arg(int(s)).arg(mode))));
            form.reset();
            module.reset();
        }
    }
}

// The menu bar with the acquisition menu's picture in each state and skin,
// closed and with the menu open: <bin>/screenshots/menubar-skin<S>-picture<P>.png
// and menubar-open-picture<P>.png.
TEST_F(ShellScreenshot, MenuBarPictureInEachSkinAndState)
{
    for (int8_t s : {0, 1, 2}) {
        TFormMain& main = ShownMain(s);
        QMenuBar* bar = main.menuBar();
        // In screen coordinates, as ScreenArea expects. The 40 extra pixels show a strip below the
        // bar: a bar 22 high gives an area 62 high.
        const QRect barArea(bar->mapToGlobal(QPoint(0, 0)), QSize(520, bar->height() + 40));
        for (int picture : {mpNeutral, mpRecording, mpCurrent}) {
            SetMenuPicture(main.MenuAcquisizione, picture);
            ASSERT_TRUE(ScreenArea(barArea).save(
                ShotPath(QStringLiteral("menubar-skin%1-picture%2").arg(int(s)).arg(picture))));
            // The name of the open-menu picture has no skin in it, so further skins would
            // overwrite it. The test saves nine closed pictures and three open ones.
            if (s != 0)
                continue;
            // As on a unit with the injector current acquisition.
            main.N3->setVisible(true);
            main.MenuAcqCurrInjBenz->setVisible(true);
            SetMenuPicture(main.MenuAcqCurrInjBenz, mpNeutral);
            // Opens the menu from the bar as a user would, so the bar's entry is drawn as active
            // too.
            bar->setActiveAction(main.MenuAcquisizione->menuAction());
            ASSERT_TRUE(QTest::qWaitForWindowExposed(main.MenuAcquisizione));
            // An open menu is a window of its own and its geometry is already in screen
            // coordinates, so it needs no mapping before the two areas are joined.
            const QRect openArea = barArea.united(main.MenuAcquisizione->geometry());
            ASSERT_TRUE(ScreenArea(openArea).save(ShotPath(QStringLiteral("menubar-open-picture%1").arg(picture))));
            // Closed again so that the next round's first picture shows the bar without the menu.
            main.MenuAcquisizione->close();
        }
        form.reset();
        module.reset();
    }
}

TEST_F(ShellScreenshot, SplashAboutAndNotice)
{
    TFormMain& main = BuildMain();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    TFormSplash splash(&main);
    TPicture picture;
    module->Skin->LoadSkinPicture(BrandLibraryEntryPoints._GetPersSplash(module->BrandIndex), picture, SkinPictureBitmap);
    // Stops here if the skin has no such picture, since an empty splash would still be saved
    // without an error.
    ASSERT_FALSE(picture.Empty());
    splash.SetSplashPicture(picture.Bitmap);
    splash.ShowWispImage(true);
    ASSERT_TRUE(splash.grab().toImage().save(ShotPath(QStringLiteral("splash"))));

    // Put in place before the About box is built, because a missing list is shown as version
    // 0.0.0.0.
    PutInBinFolder(QStringLiteral(QUILLON_DATA_FOLDER "/Vehicles.fdn"));
    TFormAbout about(&main);
    about.ApplySkin(*module->Skin);
    module->Skin->LoadSkinPicture(BrandLibraryEntryPoints._GetPersAbout(module->BrandIndex), picture, SkinPictureBitmap);
    about.AboutImage->setPixmap(QPixmap::fromImage(picture.Bitmap));
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    ASSERT_TRUE(about.grab().toImage().save(ShotPath(QStringLiteral("about"))));
    about.hide();

    TDenyForm notice(&main, NoticeConnection, module->Translator->GetString(293), 1);
    notice.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&notice));
    // The notice as it shows over the main window.
    QImage under = main.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&under);
        // About 0.502, so a black notice pixel over a white one comes out near 127. The painter's
        // block ends before the save, so painting is finished by then.
        p.setOpacity(128 / 255.0);
        // Both positions are on the screen and without the frame, like the grabbed pictures. A
        // notice at 300, 200 over a window at 160, 20 is drawn at 140, 180.
        p.drawImage(notice.geometry().topLeft() - main.geometry().topLeft(), notice.grab().toImage());
    }
    ASSERT_TRUE(under.save(ShotPath(QStringLiteral("notice"))));
}

// The fuel-change notice over the main window in each skin (as a compositor
// shows it, at half opacity: notice-fuel-skin<S>.png) and as the screen shows
// it without a compositor (notice-fuel-screen.png).
TEST_F(ShellScreenshot, FuelChangeNoticeInEachSkin)
{
    for (int8_t s : {0, 1, 2}) {
        TFormMain& main = ShownMain(s);
        {
            // Lives in an inner block so that it is gone before form.reset() destroys the main
            // window it was given as owner.
            TDenyForm notice(&main, NoticeFuelChange, QStringLiteral("Switch fuel"), 1);
            notice.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&notice));
            // One picture from the real screen is enough, and its name carries no skin. The others
            // are put together from two grabs and so do not depend on a compositor.
            if (s == 0) {
                ASSERT_TRUE(ScreenArea(notice.frameGeometry()).save(ShotPath(QStringLiteral("notice-fuel-screen"))));
            }
            QImage under = main.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            {
                QPainter p(&under);
                p.setOpacity(128 / 255.0);
                p.drawImage(notice.geometry().topLeft() - main.geometry().topLeft(), notice.grab().toImage());
            }
            ASSERT_TRUE(under.save(ShotPath(QStringLiteral("notice-fuel-skin%1").arg(int(s)))));
        }
        form.reset();
        module.reset();
    }
}

// The file dialog of an acquisition: its filter shows the pattern once.
TEST_F(ShellScreenshot, FileDialogFilter)
{
    QFileDialog dialog(nullptr, QStringLiteral("Save acquisition"), TestHome(),
                       QtFileFilter(QStringLiteral("Acquisition file (*.lxm)|*.lxm")));
    // Qt's own dialog is needed here: a native one is not drawn by this widget, so grab() would
    // not show it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The label already ends in its pattern, so QtFileFilter must not add it again, which would
    // give "Acquisition file (*.lxm) (*.lxm)".
    EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("Acquisition file (*.lxm)"));
    ASSERT_TRUE(dialog.grab().toImage().save(ShotPath(QStringLiteral("file-dialog"))));
}
