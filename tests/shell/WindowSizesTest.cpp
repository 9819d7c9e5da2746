// Every top-level window and dialog of the program under a real X server:
// the fixed-size ones cannot be resized; each one the user can resize has a
// smallest size at which all of it is whole, and its controls follow the
// window both ways. Pictures: <bin>/screenshots/size-<window>-smallest.png
// and size-<window>-back.png.
#include "ShellFixture.h"

#include "controls/ModificaMappa.h"
#include "controls/RiferimentiMappa.h"
#include "livedata/GraficoDrt.h"
#include "livedata/GraficoScope.h"
#include "livedata/RealTime.h"
#include "livedata/RealTimeForm.h"
#include "livedata/Visualizza.h"
#include "pages/CodiciOBDSelettivi.h"
#include "pages/OpenSaveConfiguration.h"
#include "pages/VehiclesTreeView.h"
#include "pages/WizardAggiornaRisorse.h"
#include "program/Translator.h"
#include "shell/AboutBox.h"
#include "shell/ButtonsForm.h"
#include "shell/Deny.h"
#include "shell/DialogPrompt.h"
#include "shell/LanguageSwitch.h"
#include "shell/Splash.h"
#include "support/WindowLayout.h"

#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>
#include <QTreeWidgetItem>

#include <functional>
#include <memory>

namespace {
// A short recording of the viewer's text kind.
QString WriteTextRecording(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    QByteArray text = "Recording of ECU Van 1.4 16V\r\nTIME\tRPM\tLAMBDA1\tLAMBDA2\tTINJGAS1\tTINJBENZ1\tTEMPGAS\tTEMPRID\tMAP\r\n";
    for (int i = 0; i < 200; ++i)
        text += QByteArray::number(i * 50) + "\t" + QByteArray::number(900 + 10 * i) + "\t0.45\t0.52\t3.10\t4.20\t"
                + QByteArray::number(300 + i / 10) + "\t450\t0.80\r\n";
    f.write(text);
    f.close();
    return path;
}
}

class WindowSizes : public ShellFixture {
protected:
    // Shown, it cannot be resized.
    static void ExpectFixed(QWidget& w, const char* name)
    {
        SCOPED_TRACE(name);
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_EQ(w.minimumSize(), w.maximumSize());
        EXPECT_EQ(w.size(), w.minimumSize());
        w.hide();
    }
};

// The windows and dialogs the user cannot resize.
TEST_F(WindowSizes, FixedSizeWindowsCannotBeResized)
{
    TFormMain& main = BuildMain();
    main.show();
    main.SetToolbarMode(TFormMain::ToolbarUndocked);
    ASSERT_NE(ButtonsUndockedForm, nullptr);
    ExpectFixed(*ButtonsUndockedForm, "floating button column");
    main.SetToolbarMode(TFormMain::ToolbarSide);
    {
        TFormConfigurationDialog browser(&main, 0);
        ExpectFixed(browser, "configuration browser");
    }
    {
        TFormModMappa modify(&main);
        ExpectFixed(modify, "modify dialog");
        TFormRiferimenti references(&main);
        ExpectFixed(references, "references dialog");
    }
    {
        QTreeWidgetItem item({QStringLiteral("P0133"), QString()});
        TFormCodiciSelettivi codes(&main, &item, TTroubleCodeTexts());
        ExpectFixed(codes, "selective OBD codes");
    }
    {
        TFormAbout about(&main);
        ExpectFixed(about, "about box");
        TDenyForm notice(&main, NoticeConnection, QStringLiteral("Notice"), 1);
        ExpectFixed(notice, "notice");
        TLanguageSwitchForm languages(&main, module->Translator, module->Skin.get());
        ExpectFixed(languages, "language chooser");
        TFormSplash splash(&main);
        ExpectFixed(splash, "splash");
    }
    {
        // As the user prompt builds its message boxes.
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Caption"), QStringLiteral("A message of some length."),
                        QMessageBox::Yes | QMessageBox::No, &main);
        ExpectFixed(box, "message box");
    }
    {
        // The chart window's choice of a trace's colour.
        QColorDialog colours(Qt::red, &main);
        ExpectFixed(colours, "colour dialog");
    }
}

// The windows the user can resize, at their smallest size and back.
TEST_F(WindowSizes, ResizableWindowsAreWholeAtTheirSmallestSizeAndBack)
{
    TFormMain& main = BuildMain();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    for (int mode : {TFormMain::ToolbarSide, TFormMain::ToolbarMenu}) {
        main.SetToolbarMode(mode);
        // The status bar's panels give way as a status bar's do.
        CheckSmallestAndBack(&main, QStringLiteral("size-main-mode%1").arg(mode), {QStringLiteral("StatusBar")});
    }

    // Undocked from the side column's mode, where its button shows.
    main.SetToolbarMode(TFormMain::ToolbarSide);
    static_cast<TFrameRealTime*>(main.RealTimeFrame)->UndockButtonClick();
    ASSERT_NE(RealTimeUndockedForm, nullptr);
    CheckSmallestAndBack(RealTimeUndockedForm, QStringLiteral("size-livedata-undocked"), {QStringLiteral("StatusBar")});
    RealTimeUndockedForm->close();
    QApplication::processEvents();

    {
        TFormGraficoScope chart(&main, *module, QString());
        chart.show();
        CheckSmallestAndBack(&chart, QStringLiteral("size-chart"));
    }
    {
        const QString file = WriteTextRecording(TestHome() + QStringLiteral("/old.txt"));
        TFormGraficoDrt viewer(&main, *module, file);
        ASSERT_TRUE(viewer.Loaded()) << viewer.Problem.toStdString();
        viewer.show();
        CheckSmallestAndBack(&viewer, QStringLiteral("size-viewer"));
    }
    // The dashboard in English, then in Italian, whose captions are longer.
    auto* dashboard = static_cast<TFormVisualizza*>(main.Dashboard);
    for (int language : {0, 1}) {
        module->Translator->SetLanguage(language);
        dashboard->ApplyTexts();
        dashboard->PrepareShow();
        dashboard->show();
        CheckSmallestAndBack(dashboard, QStringLiteral("size-dashboard-lang%1").arg(language));
        dashboard->hide();
    }
    module->Translator->SetLanguage(0);

    PutInBinFolder(QStringLiteral(QUILLON_DATA_FOLDER "/Vehicles.fdn"));
    {
        std::unique_ptr<TVehiclesForm> chooser = CreateVehiclesForm(&main, 4);
        ASSERT_NE(chooser, nullptr);
        chooser->show();
        CheckSmallestAndBack(chooser.get(), QStringLiteral("size-vehicles"));
    }
    {
        TWizardForm wizard(&main, QString(), QString());
        wizard.show();
        CheckSmallestAndBack(&wizard, QStringLiteral("size-wizard"));
    }
    {
        // As the user prompt builds its file dialogs.
        QFileDialog dialog(&main, QStringLiteral("Open"), TestHome(), QtFileFilter(QStringLiteral("TXT|*.TXT")));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.show();
        CheckSmallestAndBack(&dialog, QStringLiteral("size-file-dialog"));
    }
    {
        // The charts' print dialog.
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, &main);
        dialog.show();
        CheckSmallestAndBack(&dialog, QStringLiteral("size-print-dialog"));
    }
}
