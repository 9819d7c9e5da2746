// Pictures of the main window's commands under a real X server: the main
// window after a language change (English, Italian), the language chooser
// and the preview of a configuration file in the save dialog.
#include "CommandsFixture.h"

#include "controls/ButtonImage.h"
#include "program/ProgramGlobals.h"
#include "shell/BalloonHint.h"
#include "shell/LanguageSwitch.h"

#include "ScreenshotHelpers.h"
#include <QDir>
#include <QScreen>
#include <QTimer>
#include <QTest>


class CommandsScreenshot : public CommandsFixture {
protected:
    // The main window on the screen, connected to the unit.
    TFormMain& ConnectedOnScreen()
    {
        TFormMain& main = Main();
        main.move(0, 0);
        main.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
        main.BtnConnectClick(nullptr);
        EXPECT_TRUE(module->IsConnected());
        return main;
    }
};

TEST_F(CommandsScreenshot, MainWindowInEachLanguage)
{
    TFormMain& main = BuildMain();
    NoteWindowActivated(&main);
    main.move(100, 20);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    main.SetToolbarMode(TFormMain::ToolbarSide);
    const std::pair<int, const char*> languages[] = {{0, "commands-main-en"}, {1, "commands-main-it"}};
    for (const auto& [language, name] : languages) {
        int index = language;
        main.ApplyLanguage(index);
        ASSERT_TRUE(ScreenArea(main.frameGeometry()).save(ShotPath(QLatin1String(name))));
    }
}

TEST_F(CommandsScreenshot, LanguageChooser)
{
    TFormMain& main = BuildMain();
    NoteWindowActivated(&main);
    TLanguageSwitchForm chooser(&main, module->Translator, module->Skin.get());
    chooser.ApplySkin();
    chooser.move(100, 40);
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    chooser.FlagMouseEnter(chooser.Flags[1]);
    ASSERT_TRUE(ScreenArea(chooser.frameGeometry()).save(ShotPath(QStringLiteral("commands-language-chooser"))));
}

TEST_F(CommandsScreenshot, ConfigurationPreview)
{
    TFormMain& main = BuildMain();
    NoteWindowActivated(&main);
    main.move(100, 20);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QDir().mkpath(ConfigurationsFolder + QStringLiteral("/LPG"));
    const QString path = ConfigurationsFolder + QStringLiteral("/LPG/Preview.qln");
    ASSERT_TRUE(module->SaveConfiguration(path));
    QCursor::setPos(400, 300);
    main.OpenDialogConfigSelectionChange(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.ProgramHint->isVisible(); }, 2000));
    const QRect area = main.ProgramHint->frameGeometry().adjusted(-40, -40, 40, 40);
    ASSERT_TRUE(ScreenArea(area).save(ShotPath(QStringLiteral("commands-preview"))));
}

TEST_F(CommandsScreenshot, ChartWindowFromTheCommand)
{
    TFormMain& main = ConnectedOnScreen();
    ASSERT_FALSE(HasFailure());
    main.MenuGrafico->trigger();
    ASSERT_NE(main.ScopeWindow, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.ScopeWindow));
    const QRect area = main.frameGeometry().united(main.ScopeWindow->frameGeometry());
    ASSERT_TRUE(ScreenArea(area).save(ShotPath(QStringLiteral("commands-chart-window"))));
}

TEST_F(CommandsScreenshot, DashboardFromTheCommand)
{
    TFormMain& main = ConnectedOnScreen();
    ASSERT_FALSE(HasFailure());
    bool saved = false;
    QTimer::singleShot(500, [&] {
        QWidget* dashboard = main.Dashboard;
        saved = ScreenArea(dashboard->frameGeometry()).save(ShotPath(QStringLiteral("commands-dashboard")));
        dashboard->close();
    });
    main.MenuWindowVisualizzaClick(main.MenuWindowVisualizza);
    EXPECT_TRUE(saved);
}
