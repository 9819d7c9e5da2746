// Pictures of the focus reached by Tab alone in each skin, connected to the
// unit: a check box of the changeover page, the fuel switch of the live-data
// panel, the radio group of the OBD page and the picture button of the
// diagnosis checks, then the stop button in its place once Space started
// the check; the OBD page's inner tab row and the injector grid's
// gas-injector list given the focus by the mouse. The platform's name ends each
// file name (offscreen in the test's own process, xcb under xvfb-run).
#include "CommandsFixture.h"
#include "ScreenshotHelpers.h"

#include "program/ZorSkin.h"

#include <QAction>
#include <QTabBar>
#include <QTabWidget>
#include <QApplication>
#include <QTest>

class KeyboardFocusScreenshot : public CommandsFixture {
protected:
    // Tab from the focused widget until name has the focus.
    static bool TabTo(const char* name)
    {
        for (int i = 0; i < 60; ++i) {
            QWidget* focus = QApplication::focusWidget();
            if (!focus)
                return false;
            if (focus->objectName() == QLatin1String(name))
                return true;
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        return false;
    }

    // The window at size, connected, the configuration pages shown, active.
    void ShowConnected(TFormMain& main, QSize size)
    {
        main.move(0, 0);
        main.resize(size);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        main.BtnConnectClick(nullptr);
        ASSERT_TRUE(module->IsConnected());
        main.BtnConfigClick(&main);
        main.activateWindow();
        QApplication::setActiveWindow(&main);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    }

    static QString Shot(const QString& name)
    {
        return ShotPath(name + u'-' + QGuiApplication::platformName());
    }
};

TEST_F(KeyboardFocusScreenshot, CheckBoxFuelSwitchRadioGroupAndPictureButtonInEachSkin)
{
    for (int8_t skin : {0, 1, 2}) {
        SCOPED_TRACE(int(skin));
        form.reset();
        TFormMain& main = Main();
        module->Skin->SetSkin(skin);
        main.ApplySkin();
        ShowConnected(main, QSize(1024, 768));
        ASSERT_FALSE(HasFailure());
        main.findChild<QAction*>(QStringLiteral("ActionF2"))->trigger();
        QApplication::processEvents();
        main.findChild<QWidget*>(QStringLiteral("Cambio"))->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(TabTo("CheckBoxTMotore"));
        QTest::qWait(200);
        const QString suffix = QStringLiteral("-skin%1").arg(int(skin));
        ASSERT_TRUE(main.grab().save(Shot(QStringLiteral("keyboard-focus-checkbox") + suffix)));
        ASSERT_TRUE(TabTo("CommutatoreImage"));
        QTest::qWait(200);
        ASSERT_TRUE(main.grab().save(Shot(QStringLiteral("keyboard-focus-fuel-switch") + suffix)));
        main.findChild<QAction*>(QStringLiteral("ActionF5"))->trigger();
        QApplication::processEvents();
        main.findChild<QWidget*>(QStringLiteral("OBDVag"))->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(TabTo("OBDTipoSelezione"));
        QTest::qWait(200);
        ASSERT_TRUE(main.grab().save(Shot(QStringLiteral("keyboard-focus-radio-group") + suffix)));
        // By the mouse, before any key moved the focus: the OBD page's inner
        // tab row, and the injector grid's gas-injector list.
        main.setAttribute(Qt::WA_KeyboardFocusChange, false);
        main.findChild<QTabWidget*>(QStringLiteral("PageControlErrorOBD"))->tabBar()->setFocus(Qt::MouseFocusReason);
        QTest::qWait(200);
        ASSERT_TRUE(main.grab().save(Shot(QStringLiteral("mouse-focus-tab-row") + suffix)));
        main.findChild<QAction*>(QStringLiteral("ActionF10"))->trigger();
        QApplication::processEvents();
        main.findChild<QWidget*>(QStringLiteral("ComboBoxInjGas"))->setFocus(Qt::MouseFocusReason);
        QTest::qWait(200);
        ASSERT_TRUE(main.grab().save(Shot(QStringLiteral("mouse-focus-drop-down-list") + suffix)));
        // The diagnosis checks: the picture button that starts a check.
        main.BtnDiagnosiClick(&main);
        auto* diagnosis = main.DiagnosisPageSet->findChild<QTabWidget*>(QStringLiteral("PageControlDiagnosi"));
        ASSERT_NE(diagnosis, nullptr);
        diagnosis->setCurrentWidget(main.DiagnosisPageSet->findChild<QWidget*>(QStringLiteral("TabSheetCheck")));
        QApplication::processEvents();
        diagnosis->tabBar()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(TabTo("ButtonImagePlay"));
        QTest::qWait(200);
        ASSERT_TRUE(main.grab().save(Shot(QStringLiteral("keyboard-focus-picture-button") + suffix)));
        // Space starts the check: the stop button in its place has the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTest::qWait(200);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String("ButtonImageStop"));
        ASSERT_TRUE(main.grab().save(Shot(QStringLiteral("keyboard-focus-stop-button") + suffix)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        main.BtnDisconnectClick(nullptr);
    }
}

// At 652 x 492, the gas map page scrolled down to its reset button: Tab
// reaches the page's own tab row, which the page scrolls into view with its
// focus mark.
TEST_F(KeyboardFocusScreenshot, TheMapsTabRowReachedByTabInASmallWindow)
{
    TFormMain& main = Main();
    ShowConnected(main, QSize(652, 492));
    ASSERT_FALSE(HasFailure());
    main.findChild<QAction*>(QStringLiteral("ActionF4"))->trigger();
    QApplication::processEvents();
    auto* reset = main.findChild<QWidget*>(QStringLiteral("ButtonGasMapReset"));
    ASSERT_NE(reset, nullptr);
    reset->setFocus(Qt::TabFocusReason);
    QTest::qWait(200);
    ASSERT_TRUE(main.grab().save(Shot(QStringLiteral("keyboard-focus-maps-reset"))));
    auto* maps = main.findChild<QTabWidget*>(QStringLiteral("PageControlMappe"));
    ASSERT_NE(maps, nullptr);
    for (int i = 0; i < 20 && QApplication::focusWidget() != maps->tabBar(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), maps->tabBar());
    QTest::qWait(200);
    ASSERT_TRUE(main.grab().save(Shot(QStringLiteral("keyboard-focus-maps-tab-row"))));
}
