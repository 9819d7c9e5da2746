// Pictures of the main window's commands under a real X server: the main
// window after a language change (English, Italian), the language chooser,
// the reset question and the firmware file dialog in Italian, the refusal of
// a damaged firmware file, and the preview of a configuration file in the
// save dialog.
#include "CommandsFixture.h"

#include "controls/ButtonImage.h"
#include "controls/Zorlineseries.h"
#include "pages/ConfigA.h"
#include "pages/ConfigCurrent.h"
#include "controls/ZorCheckBox.h"
#include "pages/ConfigPetrolPressure.h"
#include "livedata/GraficoScope.h"
#include "program/ProgramGlobals.h"
#include "program/ZorSkin.h"
#include "shell/BalloonHint.h"
#include "shell/DialogPrompt.h"
#include "shell/LanguageSwitch.h"
#include "ecu/VariableCatalogue.h"
#include "storage/Mycrc32.h"
#include "support/MessageBoxWatch.h"

#include <QHeaderView>
#include <QTreeView>

#include "ScreenshotHelpers.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QScreen>
#include <QTabBar>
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

// On a real X server the connection panel paints its text and then the
// wireless signal bar in its own paint: stripes on the odd columns up to the
// bar's length, the text beside them, and no painting warning.
TEST_F(CommandsScreenshot, TheConnectionPanelShowsItsTextAndTheSignalBar)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
        if (type == QtWarningMsg && (m.contains(QLatin1String("paint")) || m.contains(QLatin1String("Paint"))))
            warnings << m;
    });
    TFormMain& main = ConnectedOnScreen();
    main.GuiTimer.stop();
    ASSERT_EQ(Sim(SimSetSignal, -68), 0);
    for (int i = 0; i < 21; ++i)
        main.GuiTimerTimer();
    QLabel* panel = Label(main.RealTimeFrame, "PanelConnect");
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->width(), 267);
    const int length = (-68 + 94) * 267 / 50;
    ASSERT_EQ(main.SignalBarLength, length);
    QTest::qWait(300);
    const QPoint at = panel->mapTo(&main, QPoint());
    const QImage image = QGuiApplication::primaryScreen()
                             ->grabWindow(main.winId(), at.x(), at.y(), panel->width(), panel->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    qInstallMessageHandler(previous);
    ASSERT_TRUE(image.save(ShotPath(QStringLiteral("commands-connection-panel"))));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();

    // The bar's first and last rows hold no text.
    const QRgb bar = ToQColor(module->Skin->MainColor).rgb();
    for (int y : {3, image.height() - 4})
        for (int x = 0; x < image.width(); ++x)
            EXPECT_EQ(image.pixel(x, y) == bar, x >= 3 && x % 2 == 1 && x < length) << x << ", " << y;
    int text = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            text += std::max({qRed(p), qGreen(p), qBlue(p)}) < 100;
        }
    EXPECT_GT(text, 30);
}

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
    // Reached by Tab: the focus on the Italian flag
    // (commands-language-chooser-focus.png).
    chooser.FlagMouseExit();
    chooser.activateWindow();
    QApplication::setActiveWindow(&chooser);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&chooser));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), chooser.Flags[1]);
    ASSERT_TRUE(ScreenArea(chooser.frameGeometry()).save(ShotPath(QStringLiteral("commands-language-chooser-focus"))));
}

// Qt's own dialogs in Italian: the reset question and the firmware file
// dialog the reprogram command opens.
TEST_F(CommandsScreenshot, ItalianResetQuestionAndFirmwareDialog)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(folder + QStringLiteral("/qtbase_it.qm")))
        GTEST_SKIP() << "Qt's Italian translations are missing from " << folder.toStdString()
                     << ": install the Debian package qt6-translations-l10n (scripts/install-deps.sh does)";
    StoreSetting(QStringLiteral("Language"), 1);
    TFormMain& main = BuildMain();
    NoteWindowActivated(&main);
    main.move(0, 0);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    TDialogPrompt dialogs;
    bool saved = false;
    // Pictures the modal dialog once it shows, then closes it.
    const auto shoot = [&](const char* name) {
        saved = false;
        QTimer::singleShot(300, [&saved, name] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || !QTest::qWaitForWindowExposed(dialog)) {
                ADD_FAILURE() << "no dialog for " << name;
                return;
            }
            saved = ScreenArea(dialog->frameGeometry()).save(ShotPath(QLatin1String(name)));
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                EXPECT_EQ(box->button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Sì"));
                box->button(QMessageBox::No)->click();
            } else if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
                // Every detail column, headings included, shows without scrolling.
                if (auto* details = files->findChild<QTreeView*>()) {
                    EXPECT_LE(details->header()->length(), details->viewport()->width());
                }
                files->reject();
            }
        });
    };
    shoot("commands-reset-question-it");
    main.BtnResetClick(main.BtnReset);
    EXPECT_TRUE(saved);
    shoot("commands-firmware-dialog-it");
    main.BtnProgramClick(main.BtnProgram);
    EXPECT_TRUE(saved);
    SetUserPrompt(&prompt);
}

// Qt's file dialogs of the chart's Load and spreadsheet export, the chart's
// bitmap export and the reprogram command, in English and in Italian: every
// cell of the files listed shows whole inside the list, under headings in the
// language in use.
TEST_F(CommandsScreenshot, FileDialogsShowEveryDetailWhole)
{
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(translations + QStringLiteral("/qtbase_it.qm")))
        GTEST_SKIP() << "Qt's Italian translations are missing from " << translations.toStdString();
    TFormMain& main = ConnectedOnScreen();
    ASSERT_FALSE(HasFailure());
    main.MenuGrafico->trigger();
    auto* scope = qobject_cast<TFormGraficoScope*>(main.ScopeWindow);
    ASSERT_NE(scope, nullptr);
    scope->DialogFolder = AcquisitionsFolder;
    // Files of every filter, of a size shown in bytes.
    for (const QString& folder : {AcquisitionsFolder, FirmwareFolder}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const char* name : {"run-on-the-ring-road.lxm", "notes.txt", "chart.bmp", "unit-2.7.fdn", "unit-2.6.fql"}) {
            QFile file(folder + u'/' + QLatin1String(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(450, 'a'));
        }
    }
    const QStringList english{"Name", "Size", "Type", "Date Modified"};
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"chart-load", [scope] { scope->ButtonLoadFileClick(); }},
        {"spreadsheet-export", [scope] { scope->MenuXlmToExcelClick(); }},
        {"bitmap-export", [scope] { scope->ButtonEsportaClick(); }},
        {"program", [&main] { main.BtnProgramClick(main.BtnProgram); }},
    };
    TDialogPrompt dialogs;
    for (int language : {0, 1}) {
        int index = language;
        main.ApplyLanguage(index);
        for (const auto& [name, command] : commands) {
            const QString shot = QStringLiteral("commands-file-dialog-%1-%2").arg(QLatin1String(name), language ? "it" : "en");
            SCOPED_TRACE(shot.toStdString());
            bool checked = false;
            QTimer::singleShot(300, [&] {
                auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                auto* details = files ? files->findChild<QTreeView*>() : nullptr;
                if (!details || !QTest::qWaitForWindowExposed(files)) {
                    ADD_FAILURE() << "no file dialog";
                    if (files)
                        files->reject();
                    return;
                }
                const QAbstractItemModel* model = details->model();
                const QModelIndex root = details->rootIndex();
                // The folder's files are read in the background.
                EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) >= 1; }, 5000));
                QTest::qWait(200);
                EXPECT_TRUE(ScreenArea(files->frameGeometry()).save(ShotPath(shot)));
                const QHeaderView* header = details->header();
                EXPECT_LE(header->length(), details->viewport()->width());
                for (int c = 0; c < english.size(); ++c) {
                    const QString heading = model->headerData(c, Qt::Horizontal).toString();
                    EXPECT_EQ(heading == english[c], language == 0) << heading.toStdString();
                    for (int r = 0; r < model->rowCount(root); ++r) {
                        const QModelIndex cell = model->index(r, c, root);
                        EXPECT_LE(details->sizeHintForIndex(cell).width(), header->sectionSize(c))
                            << cell.data().toString().toStdString();
                    }
                }
                checked = true;
                files->reject();
            });
            command();
            EXPECT_TRUE(checked);
        }
    }
    SetUserPrompt(&prompt);
}

// PROGRAM with a firmware file whose first data record is cut short, and
// with one for a newer program: the refusals in words, the unit still linked
// and nothing downloaded.
TEST_F(CommandsScreenshot, DamagedFirmwareFileIsRefusedInWords)
{
    const QByteArray damaged = "S00A00005155494C4C4F4ED1\r\nS00A8928183D47261CC43D65\r\n"
                               "S0130000667720322E303720666F722034302F31DD\r\nS11310000B30557A9FC4\r\n"
                               "S11310105B80A5CAEF14395E83A8CDF2173C6186C4\r\nS9031000EC\r\n";
    ASSERT_TRUE(QDir().mkpath(FirmwareFolder));
    const QString path = FirmwareFolder + QStringLiteral("/damaged.fdn");
    ASSERT_EQ(EncryptBufferToFile(damaged, path), 1);
    const SimEngine stopped{SimEngineStopped, 25};
    ASSERT_EQ(SimData(SimSetEngine, &stopped), 0);
    TFormMain& main = ConnectedOnScreen();
    ClearLog();
    // The file chosen; the message boxes the program's own.
    struct TChosenFile : TDialogPrompt {
        QString File;
        QString OpenFileName(FileDialogRequest&) override { return File; }
    } dialogs;
    SetUserPrompt(&dialogs);
    // A damaged file, and one for a newer program, in each language:
    // commands-firmware-damaged(-it).png, commands-firmware-newer(-it).png.
    const QString newer = FirmwareFolder + QStringLiteral("/newer.fdn");
    ASSERT_TRUE(QFile::copy(QStringLiteral(FIRMWARE_FIXTURES "/fw40newprogram.fdn"), newer));
    const struct {
        const char* Shot;
        QString File;
        int Text;
        const char* Code;
    } files[] = {{"commands-firmware-damaged", path, 972, "12"}, {"commands-firmware-newer", newer, 973, "5"}};
    for (int language : {1, 0}) {
        int index = language;
        main.ApplyLanguage(index);
        for (const auto& f : files) {
            SCOPED_TRACE(std::string(f.Shot) + (language ? "-it" : ""));
            dialogs.File = f.File;
            QString shown;
            bool saved = false;
            // The box that ends the command.
            TMessageBoxWatch watch([&](QMessageBox& box) {
                shown = box.text();
                const QString name = QLatin1String(f.Shot) + (language ? QStringLiteral("-it") : QString());
                saved = ScreenArea(box.frameGeometry()).save(ShotPath(name));
            });
            main.BtnProgramClick(main.BtnProgram);
            EXPECT_TRUE(saved);
            // Words of their own: neither file is one for another unit.
            EXPECT_EQ(shown, module->Translator->GetFormattedString(f.Text, QLatin1String(f.Code)));
            EXPECT_FALSE(shown.startsWith(Text(335)));
            EXPECT_TRUE(module->IsConnected());
        }
    }
    SetUserPrompt(&prompt);
    EXPECT_TRUE(Log(SimOpDownloadFirmware).empty());
    EXPECT_TRUE(Writes().empty());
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

// The box of a save that could not write its file, in English and in
// Italian, and the box of the settings a load could not write, named by
// their captions on the configuration pages.
TEST_F(CommandsScreenshot, RefusedSaveAndUnwrittenSettingsBoxes)
{
    TFormMain& main = ConnectedOnScreen();
    main.BtnConfigClick(&main);
    TDialogPrompt dialogs;
    bool saved = false;
    QString shown;
    // Pictures the box once it shows, then closes it.
    const auto shoot = [&](const char* name) {
        saved = false;
        auto* timer = new QTimer;
        timer->setInterval(100);
        QObject::connect(timer, &QTimer::timeout, [timer, &saved, &shown, name] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible() || !QTest::qWaitForWindowExposed(box))
                    continue;
                timer->stop();
                timer->deleteLater();
                QTest::qWait(200);
                shown = box->text();
                saved = ScreenArea(box->frameGeometry()).save(ShotPath(QLatin1String(name)));
                box->accept();
                return;
            }
        });
        timer->start();
    };
    QDir().mkpath(ConfigurationsFolder + QStringLiteral("/LPG"));
    const QString regular = ConfigurationsFolder + QStringLiteral("/LPG/notes.txt");
    QFile notes(regular);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    shoot("commands-save-refused");
    EXPECT_FALSE(module->SaveConfiguration(regular + QStringLiteral("/Customer.qln")));
    EXPECT_TRUE(saved);
    EXPECT_EQ(shown, Text(924));
    module->Translator->SetLanguage(1);
    shoot("commands-save-refused-it");
    EXPECT_FALSE(module->SaveConfiguration(regular + QStringLiteral("/Customer.qln")));
    EXPECT_TRUE(saved);
    EXPECT_EQ(shown, Text(924));
    module->Translator->SetLanguage(0);

    const QString path = ConfigurationsFolder + QStringLiteral("/LPG/Customer.qln");
    ASSERT_TRUE(module->SaveConfiguration(path));
    TMemoryBlock block;
    ASSERT_TRUE(DecryptFileToMemory(path, &block));
    QByteArray text = block.Payload().toByteArray();
    // A record of the cylinder count that does not fit it, and a key that
    // no variable knows with a record that reads as none.
    const QByteArray key = QByteArray(FindCatalogueVariable("NumeroCilindri")->Base->FileKeyName) + '=';
    const qsizetype at = text.indexOf(key);
    ASSERT_GE(at, 0);
    text = text.left(at) + key + "F0 4 FF 1 1 1 2\r\n0A0B0C0D-1111-2222-3333-444455556666=F3 2000 FF 2 1 7\r\n"
        + text.mid(text.indexOf('\n', at) + 1);
    ASSERT_EQ(EncryptBufferToFile(text, path), 1);
    main.OnChooseConfigurationFile = [&](int) { return path; };
    shoot("commands-load-unwritten-settings");
    main.BtnLoadConfigClick(nullptr);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(shown.contains(Text(99))) << shown.toStdString();
    SetUserPrompt(&prompt);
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

// The petrol-injector current from the menu on gas, on the 0x5C/3 unit: the
// chart page with the curve and the status panel; then an acquisition the
// unit holds (engine stopped; in Italian, a forced "on gas"), its reason lit.
TEST_F(CommandsScreenshot, CurrentAcquisitionFromTheMenu)
{
    ASSERT_EQ(Sim(SimSelectUnit, 0x5C, 3), 0);
    ASSERT_EQ(Sim(SimSetCurrentAcquisition, 100, 0), 0);
    TFormMain& main = ConnectedOnScreen();
    ASSERT_FALSE(HasFailure());
    auto* config = qobject_cast<TFrameConfigA*>(main.FrameConfigA);
    ASSERT_TRUE(config && config->PageCorrente);
    TPageAcquisizioneCorrente& page = *config->PageCorrente;
    auto engine = [this](int mode) {
        const SimEngine e{mode, 25};
        ASSERT_EQ(SimData(SimSetEngine, &e), 0);
        ASSERT_TRUE(module->ReadPacket(1));
    };

    engine(SimEngineGas);
    main.MenuAcqCurrInjBenz->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.CurrentPlotted; }, 20000));
    EXPECT_GT(page.Traces[1]->MaxY(), 4.0);
    ASSERT_TRUE(ScreenArea(main.frameGeometry()).save(ShotPath(QStringLiteral("commands-current-on-gas"))));

    engine(SimEngineStopped);
    main.MenuAcqCurrInjBenz->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.ButtonAcqGiri->isVisible(); }, 10000));
    ASSERT_TRUE(ScreenArea(main.frameGeometry()).save(ShotPath(QStringLiteral("commands-current-held"))));
    page.ButtonAcqRunStop->click();

    int italian = 1;
    main.ApplyLanguage(italian);
    engine(SimEngineGas);
    ASSERT_EQ(Sim(SimSetCurrentAcquisition, 100, AcqOnGas | AcqDiagnosis), 0);
    main.MenuAcqCurrInjBenz->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.ButtonAcqGas->isVisible(); }, 10000));
    ASSERT_TRUE(ScreenArea(main.frameGeometry()).save(ShotPath(QStringLiteral("commands-current-held-it"))));
    page.ButtonAcqRunStop->click();
}

// F6 of a 0x5C/3 unit without the petrol pressure sensor, after its box is
// ticked (English), and in Italian with the sensor on.
TEST_F(CommandsScreenshot, PetrolPressurePageAndItsSensorBox)
{
    ASSERT_EQ(Sim(SimSelectUnit, 0x5C, 3), 0);
    Preset(3, 0, 0);         // SensorePressioneBenzina: no sensor
    Preset(171, 0, 0x8000);  // GeneralPurposeFlags: emulation on
    TFormMain& main = ConnectedOnScreen();
    ASSERT_FALSE(HasFailure());
    main.BtnConfigClick(main.BtnConfig);
    auto f6 = [&main] {
        for (QAction* action : main.FunctionKeysActionList)
            if (action->property("Tag").toInt() == 6)
                action->trigger();
    };
    f6();
    auto& set = *qobject_cast<TFrameConfigA*>(main.FrameConfigA);
    ASSERT_EQ(set.PageConfig->currentWidget(), set.TabPressioneBenzina);
    TPagePressioneBenzina& page = *set.PagePressioneBenzina;
    ASSERT_TRUE(ScreenArea(main.frameGeometry()).save(ShotPath(QStringLiteral("commands-petrol-pressure-off"))));
    QTest::mouseClick(page.GUISensorePressioneBenzina, Qt::LeftButton, {}, QPoint(8, 12));
    ASSERT_TRUE(page.PanelPressioneBenzina->isVisible());
    ASSERT_TRUE(ScreenArea(main.frameGeometry()).save(ShotPath(QStringLiteral("commands-petrol-pressure-on"))));
    int italian = 1;
    main.ApplyLanguage(italian);
    f6();
    QTest::qWait(50);
    QTabBar* tabs = page.PageControlPressBenzina->tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->isTabVisible(i)) {
            EXPECT_GE(tabs->tabRect(i).width(), tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)))
                << tabs->tabText(i).toStdString();
        }
    }
    ASSERT_TRUE(ScreenArea(main.frameGeometry()).save(ShotPath(QStringLiteral("commands-petrol-pressure-it"))));
}
