// Start-up pieces, the main window's modes, layout, busy guard and texts,
// the notice, the About text, the power events and the small helpers.
#include "ShellFixture.h"
#include "controls/ButtonImage.h"
#include "controls/PageSet.h"
#include "controls/PanelImage.h"
#include "controls/ScreenScaler.h"
#include "program/ProgramGlobals.h"
#include "program/Translator.h"
#include "program/Utilities.h"
#include "program/ZorSkin.h"
#include "shell/AboutBox.h"
#include "shell/AlignedPanel.h"
#include "shell/ButtonsForm.h"
#include "shell/Deny.h"
#include "shell/DialogPrompt.h"
#include "shell/StartFiles.h"
#include "shell/PowerManagement.h"
#include "shell/Startup.h"
#include "storage/ZorRegistryData.h"
#include "storage/VehicleDatabase.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QIcon>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QMenuBar>
#include <QSet>
#include <QSysInfo>
#include <QTest>
#include "support/OddFiles.h"
#include "support/WaitFor.h"
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

// ---- Start-up

class StartupTest : public DataModuleFixture {
protected:
    void SetUp() override
    {
        DataModuleFixture::SetUp();
        FreeProgramLibraries();
    }
};

TEST_F(StartupTest, EachMissingPieceStopsWithItsOwnText)
{
    struct Case {
        const char* Missing;
        QString Text;
    };
    const Case cases[] = {
        {"libQuillonBrand.so", StartupFilesMissingText},
        {"libVehset.so", VehicleDatabaseMissingText},
        {"Injectors.fdn", StartupFilesMissingText},
    };
    for (const Case& c : cases) {
        const QString path = BinFolder + QLatin1Char('/') + QLatin1String(c.Missing);
        const QString kept = path + QStringLiteral(".kept");
        ASSERT_TRUE(QFile::rename(path, kept));
        EXPECT_EQ(LoadProgramLibraries(), c.Text) << c.Missing;
        EXPECT_EQ(BrandLibraryHandle, nullptr);
        EXPECT_EQ(BasesetLibraryHandle, nullptr);
        EXPECT_EQ(VehsetLibraryHandle, nullptr);
        ASSERT_TRUE(QFile::rename(kept, path));
    }
    // Baseset is looked for beside the program only.
    SetProgramLibrary(QStringLiteral("Baseset"), false);
    PutInBinFolder(BuildBinFolder() + QStringLiteral("/libBaseset.so"));
    EXPECT_EQ(LoadProgramLibraries(), StartupFilesMissingText);
    SetProgramLibrary(QStringLiteral("Baseset"), true);
    EXPECT_EQ(LoadProgramLibraries(), QString());
    EXPECT_NE(BrandLibraryHandle, nullptr);
}

TEST(SingleInstance, ALaterStartHandsOverToTheFirst)
{
    TSingleInstance first(QStringLiteral("ZORTERN-test"));
    TSingleInstance later(QStringLiteral("ZORTERN-test"));
    EXPECT_FALSE(later.HandOver());  // nobody listens yet
    ASSERT_TRUE(first.Listen());
    int activations = 0;
    first.OnActivate = [&] { ++activations; };
    EXPECT_TRUE(later.HandOver());
    EXPECT_TRUE(Becomes([&] { return activations; }, 1));
    // A server left by a crashed run does not keep the next one from listening.
    TSingleInstance again(QStringLiteral("ZORTERN-test"));
    EXPECT_TRUE(again.Listen());
}

TEST(SingleInstance, WhatIsNoSocketAtTheNameStaysAsItIs)
{
    TSingleInstance instance(QStringLiteral("ZORTERN-odd"));
    const QString path = instance.ServerName();
    for (const TOddFile kind : {TOddFile::Pipe, TOddFile::Device, TOddFile::Folder}) {
        SCOPED_TRACE(OddFileName(kind));
        MakeOddFile(path, kind, 0);
        EXPECT_FALSE(instance.Listen());
        EXPECT_TRUE(OddFileIntact(path, kind, 0));
        RemoveOddFile(path);
    }
}

// Qt's file dialog keeps its state in QtProject.conf beside the program's
// settings: a pipe, a device link, a folder or a file too large there (or at
// its lock) is neither read nor replaced, and the dialog opens without it; a
// regular file keeps the state as before.
TEST(FileDialogs, OpenWithoutTheirStateWhenItsFileIsOutOfPlace)
{
    TDialogPrompt prompt;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString state = folder + QStringLiteral("/QtProject.conf");
    QTemporaryDir files;
    const auto openAndCancel = [&] {
        bool shown = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
                    shown = true;
                    dialog->reject();
                }
        });
        closer.start(20);
        FileDialogRequest request;
        request.Folder = files.path();
        request.Filter = QStringLiteral("Text|*.txt");
        EXPECT_TRUE(prompt.SaveFileName(request).isEmpty());
        return shown;
    };
    QFile::remove(state);
    ASSERT_TRUE(openAndCancel());
    ASSERT_TRUE(QFileInfo(state).isFile());
    QFile written(state);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("lastVisited"));
    written.close();
    for (const QString& path : {state, state + QStringLiteral(".lock")}) {
        for (const TOddFile kind : OddFiles) {
            SCOPED_TRACE(path.toStdString() + ", " + OddFileName(kind));
            QFile::remove(state);
            const QString device = kind == TOddFile::Device ? MakeDeviceLink(path) : QString();
            if (kind != TOddFile::Device)
                MakeOddFile(path, kind, MaxSettingsFileBytes);
            QElapsedTimer clock;
            clock.start();
            EXPECT_TRUE(openAndCancel());
            EXPECT_LT(clock.elapsed(), 5000);
            EXPECT_TRUE(kind == TOddFile::Device ? DeviceLinkIntact(path, device)
                                                 : OddFileIntact(path, kind, MaxSettingsFileBytes));
            if (kind == TOddFile::Device)
                RemoveDeviceLink(path, device);
            else
                RemoveOddFile(path);
        }
    }
    // The state is kept again once the file is in order.
    QFile::remove(state);
    ASSERT_TRUE(openAndCancel());
    EXPECT_TRUE(QFileInfo(state).isFile());
}

// The save dialog asks before it returns an existing regular file only: the
// name of a pipe or a device link comes back without the question (the
// writer refuses it by name); a folder's name opens the folder.
TEST(FileDialogs, SaveAsksAboutARegularFileOnly)
{
    TDialogPrompt prompt;
    QTemporaryDir files;
    const QString folder = files.path();
    const auto save = [&](const QString& name, bool& asked) {
        asked = false;
        bool typed = false;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    asked = true;
                    box->reject();
                    return;
                }
            }
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                if (!dialog || !dialog->isVisible())
                    continue;
                if (typed) {
                    dialog->reject();
                } else {
                    typed = true;
                    dialog->selectFile(name);
                    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);  // the Save button
                }
            }
        });
        driver.start(20);
        FileDialogRequest request;
        request.Folder = folder;
        request.Filter = QStringLiteral("Recording|*.lxm");
        request.DefaultExt = QStringLiteral("lxm");
        return prompt.SaveFileName(request);
    };
    const QString target = folder + QStringLiteral("/odd.lxm");
    for (const TOddFile kind : {TOddFile::Pipe, TOddFile::Device, TOddFile::Folder}) {
        SCOPED_TRACE(OddFileName(kind));
        const QString device = kind == TOddFile::Device ? MakeDeviceLink(target) : QString();
        if (kind != TOddFile::Device)
            MakeOddFile(target, kind, 0);
        bool asked = true;
        EXPECT_EQ(save(QStringLiteral("odd"), asked), kind == TOddFile::Folder ? QString() : target);
        EXPECT_FALSE(asked);
        if (kind == TOddFile::Device) {
            EXPECT_TRUE(DeviceLinkIntact(target, device));
            RemoveDeviceLink(target, device);
        } else {
            EXPECT_TRUE(OddFileIntact(target, kind, 0));
            RemoveOddFile(target);
        }
    }
    // A regular file is asked about, No the answer: nothing is chosen.
    QFile regular(target);
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.close();
    bool asked = false;
    EXPECT_EQ(save(QStringLiteral("odd"), asked), QString());
    EXPECT_TRUE(asked);
}

// What fontconfig would open waiting, of the user's font configuration, and
// a configuration file it would read whole above the bound; a font file of
// any size is left to it.
TEST(UserFonts, APipeOrADeviceAmongThemIsFound)
{
    EXPECT_EQ(UserFontFileOutOfPlace(), QString());
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                           + QStringLiteral("/fontconfig/fonts.conf");
    const QString rule = QDir::homePath() + QStringLiteral("/.fonts.conf.d/10-odd.conf");
    const QString font = QDir::homePath() + QStringLiteral("/.fonts/sub/odd.ttf");
    for (const QString& path : {config, rule, font}) {
        for (const TOddFile kind : OddFiles) {
            SCOPED_TRACE(path.toStdString() + ", " + OddFileName(kind));
            MakeOddFile(path, kind, MaxSettingsFileBytes);
            const bool refused = kind == TOddFile::AboveBound ? path != font : kind != TOddFile::Folder;
            EXPECT_EQ(UserFontFileOutOfPlace(), refused ? path : QString());
            RemoveOddFile(path);
        }
    }
}

// The X authority file as the X library would read it: a pipe there is not read.
TEST(XAuthority, APipeInItsPlaceIsNotRead)
{
    const QByteArray kept = qgetenv("XAUTHORITY");
    const QString path = QDir::homePath() + QStringLiteral("/odd-authority");
    qputenv("XAUTHORITY", QFile::encodeName(path));
    EXPECT_EQ(KeepXAuthorityRegular(), QString());
    MakeOddFile(path, TOddFile::Pipe, 0);
    EXPECT_EQ(KeepXAuthorityRegular(), path);
    EXPECT_EQ(qgetenv("XAUTHORITY"), QByteArray("/dev/null"));
    EXPECT_TRUE(OddFileIntact(path, TOddFile::Pipe, 0));
    RemoveOddFile(path);
    if (kept.isNull())
        qunsetenv("XAUTHORITY");
    else
        qputenv("XAUTHORITY", kept);
}

// An environment variable as a test found it, back at the end.
class TKeptVariable {
public:
    explicit TKeptVariable(const char* name)
        : Name(name), Kept(qgetenv(name))
    {
    }
    ~TKeptVariable()
    {
        if (Kept.isNull())
            qunsetenv(Name);
        else
            qputenv(Name, Kept);
    }

private:
    const char* Name;
    QByteArray Kept;
};

// The files libraries read at start by the names in the user's home or
// environment: a pipe, a device or a file above the bound there is found,
// and the library is pointed elsewhere; a file in bound is left to it.
TEST(StartFiles, EachFileOutOfBoundIsKeptFromItsLibrary)
{
    const TKeptVariable kept[] = {TKeptVariable("QT_LOGGING_CONF"), TKeptVariable("XENVIRONMENT"),
                                  TKeptVariable("XCOMPOSEFILE"),    TKeptVariable("XCURSOR_PATH"),
                                  TKeptVariable("MESA_SHADER_CACHE_DISABLE"), TKeptVariable("XDG_CONFIG_HOME")};
    const QString home = QDir::homePath();
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QByteArray configVariable = qgetenv("XDG_CONFIG_HOME");
    const QStringList iconPaths = QIcon::themeSearchPaths();
    const QString named = home + QStringLiteral("/named-rules.ini");
    struct Case {
        const char* What;
        QString Path;
        std::function<QString()> Keep;
        std::function<bool()> KeptAway;  // after a refusal
        bool Bounded = true;             // else only a folder's entries of any size
    };
    const Case cases[] = {
        {"logging rules of the user", config + QStringLiteral("/QtProject/qtlogging.ini"), KeepLoggingRulesInBound,
         [&] { return qgetenv("XDG_CONFIG_HOME") == configVariable; }},
        {"logging rules named", named,
         [&] {
             qputenv("QT_LOGGING_CONF", QFile::encodeName(named));
             return KeepLoggingRulesInBound();
         },
         [] { return !qEnvironmentVariableIsSet("QT_LOGGING_CONF"); }},
        {"X resources of the host", home + QStringLiteral("/.Xdefaults-") + QSysInfo::machineHostName(),
         [] {
             qunsetenv("XENVIRONMENT");
             return KeepXEnvironmentInBound();
         },
         [] { return qgetenv("XENVIRONMENT") == "/dev/null"; }},
        {"compose table", home + QStringLiteral("/.XCompose"),
         [] {
             qunsetenv("XCOMPOSEFILE");
             return KeepComposeInBound();
         },
         [] {
             QFile table(qEnvironmentVariable("XCOMPOSEFILE"));
             return table.open(QIODevice::ReadOnly) && table.readAll() == "include \"%L\"\n";
         }},
        {"cursor", home + QStringLiteral("/.icons/default/cursors/left_ptr"),
         [] {
             qunsetenv("XCURSOR_PATH");
             return KeepCursorsToTheSystem();
         },
         [] { return qgetenv("XCURSOR_PATH") == "/usr/share/icons:/usr/share/pixmaps"; }, false},
        {"cursor theme", home + QStringLiteral("/.icons/default/index.theme"),
         [] {
             qunsetenv("XCURSOR_PATH");
             return KeepCursorsToTheSystem();
         },
         [] { return qgetenv("XCURSOR_PATH") == "/usr/share/icons:/usr/share/pixmaps"; }},
        {"icon theme", home + QStringLiteral("/.local/share/icons/hicolor/index.theme"),
         [&] {
             QIcon::setThemeSearchPaths(
                 {home + QStringLiteral("/.local/share/icons"), QStringLiteral("/usr/share/icons")});
             return KeepIconThemesToTheSystem();
         },
         [] { return QIcon::themeSearchPaths() == QStringList{QStringLiteral("/usr/share/icons")}; }},
        {"icon cache", home + QStringLiteral("/.icons/hicolor/icon-theme.cache"),
         [&] {
             QIcon::setThemeSearchPaths({home + QStringLiteral("/.icons"), QStringLiteral("/usr/share/icons")});
             return KeepIconThemesToTheSystem();
         },
         [] { return QIcon::themeSearchPaths() == QStringList{QStringLiteral("/usr/share/icons")}; }, false},
        {"shader cache", cache + QStringLiteral("/mesa_shader_cache/0a/1b2c"),
         [] {
             qunsetenv("MESA_SHADER_CACHE_DISABLE");
             return KeepShaderCacheRegular();
         },
         [] { return qgetenv("MESA_SHADER_CACHE_DISABLE") == "true"; }, false},
    };
    for (const Case& c : cases) {
        for (const TOddFile kind : {TOddFile::Pipe, TOddFile::Device, TOddFile::AboveBound}) {
            if (kind == TOddFile::AboveBound && !c.Bounded)
                continue;
            SCOPED_TRACE(std::string(c.What) + ", " + OddFileName(kind));
            MakeOddFile(c.Path, kind, MaxSettingsFileBytes);
            EXPECT_EQ(c.Keep(), c.Path);
            EXPECT_TRUE(c.KeptAway());
            EXPECT_TRUE(OddFileIntact(c.Path, kind, MaxSettingsFileBytes));
            RemoveOddFile(c.Path);
        }
        SCOPED_TRACE(std::string(c.What) + ", in bound");
        MakeOddFile(c.Path, TOddFile::AboveBound, 99);
        EXPECT_EQ(c.Keep(), QString());
        RemoveOddFile(c.Path);
    }
    QIcon::setThemeSearchPaths(iconPaths);
}

// Qt reads the Documents folder's name from user-dirs.dirs only while it is
// a regular file of at most MaxUserDirsBytes.
TEST(DataFolders, TheUserFolderNamesAreReadInBoundOnly)
{
    const QString names = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                          + QStringLiteral("/user-dirs.dirs");
    const QByteArray line = "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    for (const qint64 size : {qint64(line.size()), MaxUserDirsBytes + 1}) {
        SCOPED_TRACE(size);
        QFile file(names);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(line) == line.size() && file.resize(size));
        file.close();
        EXPECT_EQ(DocumentsFolder(), QDir::homePath() + (size > MaxUserDirsBytes ? QStringLiteral("/Documents")
                                                                                 : QStringLiteral("/Papers")));
    }
    MakeOddFile(names, TOddFile::Pipe, 0);
    EXPECT_EQ(DocumentsFolder(), QDir::homePath() + QStringLiteral("/Documents"));
    RemoveOddFile(names);
}

TEST(DataFolders, NeverRelativeToTheCurrentDirectory)
{
    FixDataFolders();
    for (const QString* folder : {&FirmwareFolder, &ConfigurationsFolder, &BinFolder, &AcquisitionsFolder}) {
        EXPECT_TRUE(QDir::isAbsolutePath(*folder)) << folder->toStdString();
        EXPECT_TRUE(QDir(*folder).exists());
    }
    EXPECT_TRUE(BinFolder.endsWith(QStringLiteral("/Quillon/bin")));
}

// ---- The main window

class MainWindowTest : public ShellFixture {};

TEST_F(MainWindowTest, FirstStartOpensTheMenuWindowAndBuildsEveryPart)
{
    TFormMain& main = BuildMain();
    EXPECT_EQ(main.ToolbarMode(), TFormMain::ToolbarMenu);
    EXPECT_FALSE(main.MenuWindow->isHidden());
    EXPECT_TRUE(main.PanelButton->isHidden());
    EXPECT_EQ(main.HostedPageSet, main.FrameConfigA);
    EXPECT_EQ(main.FrameConfigA->parentWidget(), main.PanelUp);
    EXPECT_EQ(main.RealTimeFrame->parentWidget(), main.PanelDown);
    // The diagnosis set has no place until the Diagnosis command.
    EXPECT_NE(main.DiagnosisPageSet->parentWidget(), main.PanelUp);
    main.BtnDiagnosiClick(main.BtnDiagnosi);
    EXPECT_EQ(main.DiagnosisPageSet->parentWidget(), main.PanelUp);
    // Picture buttons in place of the glyph buttons.
    EXPECT_TRUE(main.SkinButtonExit->isEnabled());
    EXPECT_FALSE(main.BtnExit->isEnabled());
    EXPECT_FALSE(main.SkinButtonExit->PictureNotSelected().isNull());
    EXPECT_EQ(module->NotifyWindow, nullptr);
}

TEST_F(MainWindowTest, ConfigureAndDiagnosisSwapTheSetsInTheToolbarModes)
{
    TFormMain& main = BuildMain();
    main.SetToolbarMode(TFormMain::ToolbarSide);
    main.BtnDiagnosiClick(main.BtnDiagnosi);
    EXPECT_EQ(main.HostedPageSet, main.DiagnosisPageSet);
    EXPECT_FALSE(main.DiagnosisPageSet->isHidden());
    EXPECT_TRUE(main.FrameConfigA->isHidden());
    main.BtnConfigClick(main.BtnConfig);
    EXPECT_EQ(main.HostedPageSet, main.FrameConfigA);
    EXPECT_FALSE(main.FrameConfigA->isHidden());
    EXPECT_TRUE(main.DiagnosisPageSet->isHidden());
    // Without a sender the set is taken on but not shown.
    main.BtnDiagnosiClick(nullptr);
    EXPECT_EQ(main.HostedPageSet, main.DiagnosisPageSet);
    EXPECT_TRUE(main.DiagnosisPageSet->isHidden());
}

TEST_F(MainWindowTest, ToolbarModesMoveTheButtonColumn)
{
    TFormMain& main = BuildMain();
    main.SetToolbarMode(TFormMain::ToolbarUndocked);
    ASSERT_NE(ButtonsUndockedForm, nullptr);
    EXPECT_EQ(main.PanelButton->parentWidget(), ButtonsUndockedForm);
    EXPECT_TRUE(main.UndockButton->isHidden());
    // From the floating column to the menu window: docked back first.
    main.SetToolbarMode(TFormMain::ToolbarMenu);
    EXPECT_EQ(ButtonsUndockedForm, nullptr);
    EXPECT_TRUE(main.PanelUp->isAncestorOf(main.PanelButton));
    EXPECT_TRUE(main.FrameConfigA->isHidden());
    // Closing the tool window returns to the side column.
    main.SetToolbarMode(TFormMain::ToolbarUndocked);
    ButtonsUndockedForm->close();
    EXPECT_TRUE(Becomes([&] { return main.ToolbarMode(); }, int(TFormMain::ToolbarSide)));
    EXPECT_EQ(ButtonsUndockedForm, nullptr);
    EXPECT_TRUE(main.PanelUp->isAncestorOf(main.PanelButton));
    EXPECT_FALSE(main.PanelButton->isHidden());
    // Another number records the side column and changes nothing.
    for (int mode : {0, 4}) {
        main.SetToolbarMode(TFormMain::ToolbarMenu);
        main.SetToolbarMode(mode);
        EXPECT_EQ(main.ToolbarMode(), int(TFormMain::ToolbarSide));
        EXPECT_FALSE(main.MenuWindow->isHidden());
    }
}

TEST_F(MainWindowTest, ZoomScalesToTheScreenAndBack)
{
    const TScaleRatio ratio = ScreenScaleRatio(ScreenSize());
    ASSERT_FALSE(ratio.IsIdentity());  // the offscreen screen is not 1024 x 768
    StoreSetting(QStringLiteral("ZoomFactor"), 1);
    TFormMain& main = BuildMain();
    EXPECT_TRUE(main.MenuVisualizzaZoomSchermoIntero->isChecked());
    EXPECT_EQ(main.PanelButton->width(), ratio.Scale(137));
    EXPECT_EQ(main.SkinButtonExit->geometry(), QRect(ratio.Scale(10), ratio.Scale(462), ratio.Scale(120), ratio.Scale(68)));

    // Switched off: the design size again, in the normal state.
    main.MenuVisualizzaZoomFinestra->trigger();
    EXPECT_EQ(module->GetZoomFactor(), 0);
    EXPECT_EQ(main.PanelButton->width(), 137);
    EXPECT_EQ(main.SkinButtonExit->geometry(), QRect(10, 462, 120, 68));
    EXPECT_FALSE(main.isMaximized());
    // And on again.
    main.MenuVisualizzaZoomSchermoIntero->trigger();
    EXPECT_EQ(module->GetZoomFactor(), 1);
    EXPECT_EQ(main.PanelButton->width(), ratio.Scale(137));
}

// The column's float button lies clear of each button of the column in every
// toolbar mode, skin and language, at the design size and zoomed to screens
// of 1366 x 768 and 1280 x 1024.
TEST_F(MainWindowTest, TheFloatButtonLiesClearOfTheColumnsButtons)
{
    TFormMain& main = BuildMain();
    for (const QSize screen : {DesignScreenSize, QSize(1366, 768), QSize(1280, 1024)}) {
        const TScaleRatio ratio = ScreenScaleRatio(screen);
        if (!ratio.IsIdentity())
            ChangeScale(&main, ratio);
        for (int language : {0, 1}) {
            main.ApplyLanguage(language);
            for (int8_t skin : {0, 1, 2}) {
                module->Skin->SetSkin(skin);
                main.ApplySkin();
                for (int mode : {TFormMain::ToolbarSide, TFormMain::ToolbarUndocked, TFormMain::ToolbarMenu}) {
                    main.SetToolbarMode(mode);
                    const QRect floatButton = main.UndockButton->geometry();
                    for (const QWidget* button : std::initializer_list<const QWidget*>{
                             main.SkinButtonConfig, main.SkinButtonDiagnosi, main.SkinButtonSaveConfig,
                             main.SkinButtonLoadConfig, main.SkinButtonProgram, main.SkinButtonReset,
                             main.SkinButtonExit, main.BtnConfig, main.BtnDiagnosi, main.BtnSaveConfig,
                             main.BtnLoadConfig, main.BtnProgram, main.BtnReset, main.BtnExit}) {
                        EXPECT_FALSE(button->geometry().intersects(floatButton))
                            << button->objectName().toStdString() << " at " << screen.width() << " x "
                            << screen.height() << ", language " << language << ", skin " << int(skin)
                            << ", mode " << mode;
                    }
                }
            }
        }
        if (!ratio.IsIdentity())
            ChangeScale(&main, ratio.Inverse());
    }
    module->Skin->SetSkin(0);
}

TEST_F(MainWindowTest, WithoutZoomTheWindowKeepsItsDesignSize)
{
    TFormMain& main = BuildMain();
    EXPECT_TRUE(main.MenuVisualizzaZoomFinestra->isChecked());
    EXPECT_FALSE(main.isMaximized());
    EXPECT_EQ(main.PanelButton->width(), 137);
    EXPECT_EQ(main.width(), 1016);
}

TEST_F(MainWindowTest, PositionsAreStoredOnlyForTheFloatingColumn)
{
    TFormMain& main = BuildMain();
    TZorRegistryData& settings = module->ZorRegistryData;
    main.move(40, 30);
    main.SetToolbarMode(TFormMain::ToolbarSide);
    main.SaveWindowLayout();
    EXPECT_EQ(settings.GetIntegerValue(QStringLiteral("WinMode")), 1);
    EXPECT_EQ(settings.GetIntegerValue(QStringLiteral("MainWinX")), 0);

    main.SetToolbarMode(TFormMain::ToolbarUndocked);
    ButtonsUndockedForm->move(12, 14);
    main.SaveWindowLayout();
    EXPECT_EQ(settings.GetIntegerValue(QStringLiteral("WinMode")), 2);
    EXPECT_EQ(settings.GetIntegerValue(QStringLiteral("MainWinX")), main.x());
    EXPECT_EQ(settings.GetIntegerValue(QStringLiteral("ToolBarX")), 12);
    EXPECT_EQ(settings.GetIntegerValue(QStringLiteral("ToolBarY")), 14);
}

// The floating column opened at the cursor, and both windows' places stored
// on a larger screen, come back wholly onto this screen's available area
// (the main window, larger than the screen, with its top-left corner on it).
TEST_F(MainWindowTest, FloatingColumnAndStoredPlacesLieOnTheScreen)
{
    TFormMain& main = BuildMain();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint cursor = area.bottomRight() - QPoint(10, 10);
    QCursor::setPos(cursor);
    ASSERT_EQ(QCursor::pos(), cursor);
    main.SetToolbarMode(TFormMain::ToolbarUndocked);
    ASSERT_NE(ButtonsUndockedForm, nullptr);
    EXPECT_TRUE(area.contains(ButtonsUndockedForm->frameGeometry())) << ButtonsUndockedForm->frameGeometry().x() << ","
                                                                     << ButtonsUndockedForm->frameGeometry().y();
    EXPECT_EQ(ButtonsUndockedForm->frameGeometry().bottomRight(), area.bottomRight());

    TZorRegistryData& settings = module->ZorRegistryData;
    settings.SetIntegerValue(QStringLiteral("MainWinX"), area.right() + 500);
    settings.SetIntegerValue(QStringLiteral("MainWinY"), area.bottom() + 400);
    settings.SetIntegerValue(QStringLiteral("ToolBarX"), area.right() + 500);
    settings.SetIntegerValue(QStringLiteral("ToolBarY"), area.bottom() + 400);
    main.RestoreWindowLayout();
    EXPECT_EQ(ButtonsUndockedForm->frameGeometry().bottomRight(), area.bottomRight());
    const QRect frame = main.frameGeometry();
    EXPECT_EQ(frame.x(), frame.width() > area.width() ? area.x() : area.right() + 1 - frame.width());
    EXPECT_EQ(frame.y(), frame.height() > area.height() ? area.y() : area.bottom() + 1 - frame.height());
}

TEST_F(MainWindowTest, ABusyWindowRefusesClosingAndTheOtherLongCommands)
{
    TFormMain& main = BuildMain();
    main.show();
    {
        TBusyScope command(main.Busy);
        ASSERT_TRUE(command);
        TBusyScope second(main.Busy);
        EXPECT_FALSE(second);  // one long command at a time
        EXPECT_FALSE(main.close());
        EXPECT_FALSE(main.Closing);
        main.MenuEsciClick(nullptr);
        EXPECT_TRUE(main.isVisible());
        main.BtnDiagnosiClick(main.BtnDiagnosi);
        EXPECT_EQ(main.HostedPageSet, main.FrameConfigA);
        main.BtnProgramClick(main.BtnProgram);
        EXPECT_TRUE(prompt.Dialogs.empty());  // the reprogram command did not start
    }
    EXPECT_FALSE(main.Busy);
    // Free again: the reprogram command runs (its file dialog is cancelled).
    main.BtnProgramClick(main.BtnProgram);
    EXPECT_EQ(prompt.Dialogs.size(), 1u);
    EXPECT_FALSE(main.Busy);
    main.SetToolbarMode(TFormMain::ToolbarSide);
    EXPECT_TRUE(main.close());
    EXPECT_TRUE(main.Closing);
    EXPECT_EQ(main.FrameConfigA, nullptr);
    // The settings were written: the stored mode is there for the next start.
    EXPECT_EQ(StoredSetting(QStringLiteral("WinMode")).toInt(), 1);
}

TEST_F(MainWindowTest, TextsComeFromTheChosenLanguage)
{
    TFormMain& main = BuildMain();
    TTranslator& t = *module->Translator;
    for (int language : {1, 0}) {
        for (int run = 0; run < 2; ++run) {
            int index = language;
            main.ApplyLanguage(index);
            EXPECT_EQ(main.windowTitle(), t.GetString(2));
            EXPECT_EQ(main.SkinButtonExit->Caption(), t.GetString(275));
            EXPECT_EQ(main.MenuWindowEsci->Caption(), QLocale().toUpper(t.GetString(275)));
            EXPECT_EQ(main.MenuWindowVisualizza->Caption(), QLocale().toUpper(t.GetString(359)));
            EXPECT_EQ(main.MenuLingua->text(), t.GetString(4));
            // Each menu of the bar opens by a letter of its own (Alt+letter).
            QStringList letters;
            for (QAction* menu : main.menuBar()->actions()) {
                const QKeySequence mnemonic = QKeySequence::mnemonic(menu->text());
                EXPECT_FALSE(mnemonic.isEmpty()) << menu->text().toStdString();
                letters << mnemonic.toString();
            }
            EXPECT_EQ(letters.size(), QSet<QString>(letters.begin(), letters.end()).size()) << letters.join(u' ').toStdString();
            EXPECT_EQ(main.StatusTexts[4], t.GetString(324));
            EXPECT_EQ(main.StatusTexts[14], t.GetString(323));
            EXPECT_EQ(main.Mappa3D, nullptr);
            EXPECT_EQ(module->ZorRegistryData.GetIntegerValue(QStringLiteral("Language")), language);
        }
    }
}

TEST_F(MainWindowTest, PowerDownWhileConnectedClosesTheLinkAndSaysSo)
{
    TFormMain& main = BuildMain();
    // No query is refused here; a suspend without a link does nothing.
    EXPECT_EQ(main.HandleMessage(WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0), 0);
    main.HandleMessage(WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompt.Boxes.empty());

    ASSERT_EQ(module->Connect(-1, 7, &main, 1), crConnected);
    main.HandleMessage(WM_POWERBROADCAST, PBT_APMBATTERYLOW, 0);
    EXPECT_FALSE(module->IsConnected());
    EXPECT_TRUE(Becomes([&] { return prompt.Boxes.size(); }, size_t(1)));
    EXPECT_EQ(prompt.Boxes[0].Caption, QStringLiteral("Power management warning"));
    EXPECT_TRUE(prompt.Boxes[0].Text.endsWith(QStringLiteral(
        " closed the connection with ECU as received a power down signal (536 : 0)")));
    EXPECT_EQ(prompt.Boxes[0].Flags, MB_OK | MB_ICONWARNING);
}

// A form that records the messages it is sent.
class TRecordingForm : public QWidget, public TRecordingWindow {};

TEST_F(MainWindowTest, TheNoticePassesTheProgramsMessagesToItsOwnerAndClosesItself)
{
    TRecordingForm owner;
    TDenyForm notice(&owner, NoticeNoSensor, QString(), 1);
    EXPECT_TRUE(notice.Message->isHidden());
    EXPECT_EQ(notice.DurationMs(), 1000);
    for (unsigned message : {WM_POWERBROADCAST, WM_DATAMODULE_STATUS, WM_DATAMODULE_PROGRESS, WM_DATAMODULE_ACTION})
        notice.HandleMessage(message, 7, 20);
    notice.HandleMessage(0x8173, 1, 2);  // not the program's: kept
    ASSERT_EQ(owner.Messages.size(), 4u);
    EXPECT_EQ(owner.Messages[1].Message, WM_DATAMODULE_STATUS);
    EXPECT_EQ(owner.Messages[1].W, 7u);
    EXPECT_EQ(owner.Messages[1].L, 20);

    // Over the main window, a power query gets the main window's answer.
    TFormMain& main = BuildMain();
    TDenyForm withText(&main, NoticeConnection, QStringLiteral("Connect"), 1);
    EXPECT_EQ(withText.HandleMessage(WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0), 0);
    EXPECT_FALSE(withText.Message->isHidden());
    QElapsedTimer elapsed;
    elapsed.start();
    withText.ShowModal();
    EXPECT_GE(elapsed.elapsed(), 900);
    EXPECT_FALSE(withText.isVisible());
}

// ---- About

namespace {
// The contrast ratio of two colours (1 to 21).
double Contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
}  // namespace

// The notice's text stands out from what lies round it at the notice's half
// opacity, whatever lies under the see-through form: black (a screen without
// a compositor) or the colour of each skin.
TEST_F(MainWindowTest, TheNoticeTextStandsOutOnAnyBackground)
{
    TFormMain& main = BuildMain();
    TDenyForm notice(&main, NoticeFuelChange, QStringLiteral("Switch fuel"), 1);
    const QImage drawn = notice.grab().toImage();
    std::vector<QColor> backgrounds{Qt::black};
    for (int8_t skin : {0, 1, 2}) {
        module->Skin->SetSkin(skin);
        backgrounds.push_back(ToQColor(module->Skin->MainColor));
    }
    for (const QColor& background : backgrounds) {
        SCOPED_TRACE(background.name().toStdString());
        QImage shown(drawn.size(), QImage::Format_RGB32);
        shown.fill(background);
        QPainter p(&shown);
        p.setOpacity(128 / 255.0);
        p.drawImage(0, 0, drawn);
        p.end();
        // Round the text lies the commonest colour of its area; the text's
        // own is the one farthest from it.
        const QImage area = shown.copy(notice.Message->geometry());
        std::map<QRgb, int> counts;
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                ++counts[area.pixel(x, y)];
        const QColor round = QColor::fromRgb(
            std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
                ->first);
        double best = 1;
        for (const auto& [rgb, count] : counts)
            best = std::max(best, Contrast(QColor::fromRgb(rgb), round));
        EXPECT_GE(best, 3.0);
    }
}

TEST_F(StartupTest, AboutTextNamesEveryVersionReadInMemory)
{
    PutInBinFolder(QStringLiteral(QUILLON_DATA_FOLDER "/Vehicles.fdn"));
    const QStringList before = QDir(QDir::tempPath()).entryList({QStringLiteral("_vp*"), QStringLiteral("_in*")});
    const QString text = AboutVersionText();
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Application: ")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Vehicles resource: ")));
    EXPECT_NE(lines[2], QStringLiteral("Vehicles list: 0.0.0.0"));
    EXPECT_NE(lines[3], QStringLiteral("Injectors list: 0.0.0.0"));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n\n")));
    EXPECT_EQ(QDir(QDir::tempPath()).entryList({QStringLiteral("_vp*"), QStringLiteral("_in*")}), before);

    QFile::remove(BinFolder + QStringLiteral("/Vehicles.fdn"));
    EXPECT_EQ(DatabaseVersion(BinFolder + QStringLiteral("/Vehicles.fdn"), MaxVehicleDatabaseBytes), QStringLiteral("0.0.0.0"));
    // A file that is no container.
    QFile junk(BinFolder + QStringLiteral("/Junk.fdn"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a container");
    junk.close();
    EXPECT_EQ(DatabaseVersion(junk.fileName(), MaxVehicleDatabaseBytes), QStringLiteral("0.0.0.0"));
}

// ---- Helpers

TEST(Utilities, HexTextAndBits)
{
    const std::pair<const char*, int32_t> cases[] = {{"1f", 31}, {"", 0}, {"1G", -1}, {"-1", -1}, {"FFFFFFFF", -1},
                                                     {"100000000", 0}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(HexTextToInt(QLatin1String(text)), value) << text;
    int32_t word = 0;
    SetBit(word, 33, true);
    EXPECT_EQ(word, 2);
    SetBit(word, 1, false);
    EXPECT_EQ(word, 0);
    SetBit(word, 31, true);
    EXPECT_EQ(uint32_t(word), 0x80000000u);
    EXPECT_TRUE(GetSpecialFolderPath(CSIDL_PERSONAL).endsWith(QLatin1Char('/')));
    EXPECT_TRUE(IsSupportedPlatform());
}

TEST(ScreenScaler, TheScreenRule)
{
    struct Case {
        QSize Screen;
        int Design, Scaled;  // a design length and what it becomes
    };
    const Case cases[] = {
        {{1024, 768}, 1000, 1000},  // never scaled
        {{1366, 768}, 1000, 1000},  // wide: by 768 / 768
        {{1280, 1024}, 1000, 1250}, // narrow: by 1280 / 1024
        {{1920, 1080}, 768, 1080},  // wide: by the height
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenScaleRatio(c.Screen).Scale(c.Design), c.Scaled) << c.Screen.width() << "x" << c.Screen.height();
    EXPECT_TRUE(ScreenScaleRatio({1024, 768}).IsIdentity());
    EXPECT_EQ(ScreenHeightRatio({1366, 768}).Scale(354), 354);
    // Scaled and back: the same geometry.
    QWidget form;
    form.resize(400, 300);
    auto* child = new QLabel(&form);
    child->setGeometry(10, 20, 100, 40);
    const TScaleRatio ratio = ScreenScaleRatio({1280, 1024});
    ChangeScale(&form, ratio);
    EXPECT_EQ(child->geometry(), QRect(13, 25, 125, 50));
    ChangeScale(&form, ratio.Inverse());
    EXPECT_EQ(child->geometry(), QRect(10, 20, 100, 40));
}

// A font set in pixels scales by its pixel size, one set in points by its
// point size; scaling a form scales each font that sets a size once, and a
// font that sets only its weight follows its parent's size.
TEST(ScreenScaler, FontsScaleInTheirOwnUnit)
{
    struct Case {
        bool Pixels;
        double Size, Factor, Scaled;
    };
    const Case cases[] = {{true, 11, 0.9, 10},     {true, 11, 1.25, 14},    {true, 11, 1.4, 15},
                          {true, 2, 0.1, 1},       {false, 10, 1.25, 12.5}, {false, 9, 0.85, 7.65}};
    for (const Case& c : cases) {
        QFont font;
        if (c.Pixels)
            font.setPixelSize(int(c.Size));
        else
            font.setPointSizeF(c.Size);
        const QFont scaled = ScaledFont(font, c.Factor);
        if (c.Pixels)
            EXPECT_EQ(scaled.pixelSize(), int(c.Scaled)) << c.Size << " x " << c.Factor;
        else
            EXPECT_DOUBLE_EQ(scaled.pointSizeF(), c.Scaled) << c.Size << " x " << c.Factor;
    }
    QWidget form;
    QFont pixels(QStringLiteral("Tahoma"));
    pixels.setPixelSize(12);
    form.setFont(pixels);
    auto* bold = new QLabel(&form);
    QFont b = bold->font();
    b.setBold(true);
    bold->setFont(b);
    auto* big = new QLabel(&form);
    big->setFont(ScaledFont(form.font(), 1.5));
    ChangeScale(&form, {5, 4});
    EXPECT_EQ(form.font().pixelSize(), 15);
    EXPECT_EQ(bold->font().pixelSize(), 15);
    EXPECT_TRUE(bold->font().bold());
    EXPECT_EQ(big->font().pixelSize(), 23);
}

TEST(DialogPrompt, WindowsFiltersBecomeQtFilters)
{
    EXPECT_EQ(QtFileFilter(QStringLiteral("File di configurazione|*.hcf")), QStringLiteral("File di configurazione (*.hcf)"));
    EXPECT_EQ(QtFileFilter(QStringLiteral("Config|*.hcf;*.zcf|All|*.*")), QStringLiteral("Config (*.hcf *.zcf);;All (*.*)"));
    EXPECT_EQ(QtFileFilter(QString()), QString());
    // A lone pattern list is the filter itself: the box lists those files only.
    EXPECT_EQ(QtFileFilter(QStringLiteral("*.TXT")), QStringLiteral("*.TXT"));
    // A label that shows its patterns already shows them once; a note in
    // brackets that is no pattern list stays before the patterns.
    const std::pair<const char*, const char*> shown[] = {
        {"Acquisition file (*.lxm)|*.lxm", "Acquisition file (*.lxm)"},
        {"Acquisitions (*.lxm)|*.lxm|Text recordings (*.txt)|*.txt", "Acquisitions (*.lxm);;Text recordings (*.txt)"},
        {"Config (*.hcf;*.zcf)|*.hcf;*.zcf", "Config (*.hcf *.zcf)"},
        {"File bitmap |*.bmp", "File bitmap (*.bmp)"},
        {"Firmware files (all)|*.fq?", "Firmware files (all) (*.fq?)"},
        {"Text (*.txt)|*.TXT", "Text (*.txt) (*.TXT)"},
    };
    for (const auto& [windows, qt] : shown)
        EXPECT_EQ(QtFileFilter(QLatin1String(windows)), QLatin1String(qt)) << windows;
}
