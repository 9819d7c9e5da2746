// The dashboard: gauges and bars from the live values, diagnosis lights,
// status codes, keys, the recording commands and sending a file by e-mail.
#include "LiveFixture.h"

#include "controls/ButtonImage.h"
#include "controls/Gauge.h"
#include "controls/ZorLabel.h"
#include "controls/ZorShapes.h"
#include "livedata/LiveImage.h"
#include "livedata/LiveIndicators.h"
#include "livedata/LiveWidgets.h"
#include "livedata/GraficoDrt.h"
#include "livedata/MailSender.h"
#include "livedata/Recorder.h"
#include "livedata/TextRecording.h"
#include "program/SaveNotice.h"
#include "program/ProgramGlobals.h"
#include "program/Translator.h"
#include "program/ZorSkin.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include "controls/PanelImage.h"
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include "support/WaitFor.h"
#include <QTimer>

namespace {
// The order here is not the order of the lights: the tank valve is second in this list but has
// light 8. The tests therefore switch the whole list at once and address a single flag by its
// name.
const char16_t* const DiagnosisNames[] = {
    u"DiagnosiIniettoriGas",   u"DiagnosiElettrovalvolaSerbatoio", u"DiagnosiElettrovalvolaRiduttore",
    u"DiagnosiPressioneGas",   u"DiagnosiMap",                     u"DiagnosiTemperaturaGas",
    u"DiagnosiTemperaturaRiduttore", u"DiagnosiCommutatore",       u"DiagnosiOBD",
    u"DiagnosiSensorePressione"};
}

TEST_F(LiveFixture, LiveRefreshMovesNeedlesLabelsAndBars)
{
    TSerialDataModule& dm = Offline();
    // The probe type is set ahead of PrepareShow, which gives the lambda gauges their range: type
    // 0 ends at 1000, type 1 further down at 5000.
    SetNumberUser(u"TipoSondaLambdaAnteriore", 0);
    dashboard->PrepareShow();
    Set(u"Giri", 2500);
    Set(u"Lambda1", 0.45);
    Set(u"PressColl", 1.2);
    Set(u"PressDiff", 1.05);
    Set(u"TempGas", 50);
    Set(u"TempRid", 120);
    // The message is handed straight to the handler, so the results can be checked without running
    // the event loop.
    dashboard->HandleMessage(WM_DATAMODULE_STATUS, 0, dsLivePacket);
    EXPECT_EQ(dashboard->ZORGaugeGiri->Value(), 2500);
    EXPECT_EQ(dashboard->LabelGiri->text(), QStringLiteral("2500"));
    EXPECT_EQ(dashboard->Lambda1.Gauge->MaxValue(), 1000);
    // The small gauges count in thousandths while the labels show the value with two decimals and
    // a comma: 0.45 becomes 450 on the gauge and "0,45" in the text.
    EXPECT_EQ(dashboard->Lambda1.Gauge->Value(), 450);
    EXPECT_EQ(dashboard->Lambda1.Value->text(), QStringLiteral("0,45"));
    EXPECT_EQ(dashboard->Map.Gauge->Value(), 1200);
    EXPECT_EQ(dashboard->PressGas.Gauge->Value(), 1050);
    EXPECT_EQ(dashboard->PressGas.Value->text(), QStringLiteral("1,05"));
    // The needle of 2500 rpm on the 23..337 degree dial: angle 23 + 314 x 2500 / 7000.
    const TZORGauge* g = dashboard->ZORGaugeGiri;
    const QPointF tip = g->NeedleTip() - QPointF(g->CentroX(), g->CentroY());
    // With y growing downwards, atan2(-x, y) is 0 for a needle pointing straight down and grows
    // clockwise: left is 90, up is 180. Adding 360 before fmod keeps the result within 0..360. For
    // 2500 rpm about 135.1 is expected.
    const double angle = std::fmod(std::atan2(-tip.x(), tip.y()) * 180 / M_PI + 360, 360);
    EXPECT_NEAR(angle, 23 + 314.0 * 2500 / 7000, 1.0);
    // Bars: 50 degrees 64 pixels from 141; 120 degrees stops at 145 pixels.
    EXPECT_EQ(dashboard->TempGasIndicator->height(), 64);
    EXPECT_EQ(dashboard->TempGasIndicator->y(), 141);
    EXPECT_EQ(dashboard->TempRidIndicator->height(), 145);
    EXPECT_EQ(dashboard->TempGasLabelValue->text(), QStringLiteral("50 °C"));
    EXPECT_EQ(dashboard->TempGasImage->toolTip(), QStringLiteral("50 °C"));
    // This remembered value is what the next refresh compares with, so the check that follows
    // depends on it being 50.
    EXPECT_EQ(dashboard->LastGasTemperature, 50);
    // An unchanged temperature leaves the bar and its texts alone.
    dashboard->TempGasLabelValue->setText(QStringLiteral("x"));
    dashboard->HandleMessage(WM_DATAMODULE_STATUS, 0, dsLivePacket);
    EXPECT_EQ(dashboard->TempGasLabelValue->text(), QStringLiteral("x"));
    // A 5 V probe: the lambda gauges go to 5000.
    SetNumberUser(u"TipoSondaLambdaAnteriore", 1);
    dashboard->PrepareShow();
    EXPECT_EQ(dashboard->Lambda1.Gauge->MaxValue(), 5000);
    EXPECT_EQ(dashboard->Lambda1.Max->text(), QStringLiteral("5"));
    // Below zero: an empty bar.
    Set(u"TempGas", -10);
    dashboard->HandleMessage(WM_DATAMODULE_STATUS, 0, dsLivePacket);
    EXPECT_EQ(dashboard->TempGasIndicator->height(), 0);
    (void)dm;
}

TEST_F(LiveFixture, DiagnosisLightsAndTitleColour)
{
    TSerialDataModule& dm = Offline();
    const TZorSkin& skin = *dm.Skin;
    // With all flags down the lights are off, their labels grey and the title in the main colour.
    // With all flags up the colours change places, so the title is bright just when no diagnosis
    // is.
    for (const char16_t* n : DiagnosisNames)
        SetFlag(n, false);
    dashboard->HandleMessage(WM_DATAMODULE_STATUS, 0, dsLivePacket);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(dashboard->DiagnosiImage[i]->PictureNumber(), lpLightOff);
        EXPECT_EQ(TextColor(dashboard->DiagnosiLabel[i]), ToQColor(skin.GreyColor));
    }
    EXPECT_EQ(TextColor(dashboard->DiagnosiTitleLabel), ToQColor(skin.MainColor));
    for (const char16_t* n : DiagnosisNames)
        SetFlag(n, true);
    dashboard->HandleMessage(WM_DATAMODULE_STATUS, 0, dsLivePacket);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(dashboard->DiagnosiImage[i]->PictureNumber(), lpLightReserve);
        EXPECT_EQ(TextColor(dashboard->DiagnosiLabel[i]), ToQColor(skin.MainColor));
    }
    EXPECT_EQ(TextColor(dashboard->DiagnosiTitleLabel), ToQColor(skin.GreyColor));
    // One line: the tank valve is DiagnosiLabel8 with text 59.
    SetFlag(u"DiagnosiElettrovalvolaSerbatoio", false);
    dashboard->HandleMessage(WM_DATAMODULE_STATUS, 0, dsLivePacket);
    // Arrays count from 0, so label and light 8 are at index 7. The other nine flags are still up,
    // which shows that this light follows its own flag.
    EXPECT_EQ(dashboard->DiagnosiImage[7]->PictureNumber(), lpLightOff);
    EXPECT_EQ(dashboard->DiagnosiLabel[7]->text(), dm.Translator->GetString(59));
}

TEST_F(LiveFixture, ErrorCountShowsTheIconAndRefreshesTheGauges)
{
    Offline();
    Set(u"Giri", 900);
    // The second argument carries the number of errors: 3 shows the icon, 0 hides it. The rpm
    // gauge must reach 900 from this message alone, as no live packet is sent.
    dashboard->HandleMessage(WM_DATAMODULE_STATUS, 3, dsObdErrorCount);
    // isVisibleTo asks whether the icon would show if its panel did, which works although the
    // dashboard has not been shown.
    EXPECT_TRUE(dashboard->OBDErrors->isVisibleTo(dashboard->OBDPanel));
    EXPECT_EQ(dashboard->ZORGaugeGiri->Value(), 900);
    dashboard->HandleMessage(WM_DATAMODULE_STATUS, 0, dsObdErrorCount);
    EXPECT_FALSE(dashboard->OBDErrors->isVisibleTo(dashboard->OBDPanel));
}

TEST_F(LiveFixture, EscClosesEnterOnTheExitButtonWithThePointerElsewhereDoesNot)
{
    Offline();
    dashboard->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dashboard.get()));
    // The place of the pointer decides whether Enter on the focused button counts, so it is moved
    // off the button before the key is sent.
    QCursor::setPos(dashboard->mapToGlobal(QPoint(600, 300)));
    dashboard->ButtonEsci->setFocus();
    QTest::keyClick(dashboard->ButtonEsci, Qt::Key_Return);
    QTest::keyClick(dashboard->ButtonEsci, Qt::Key_Space);  // space switches fuel instead
    EXPECT_TRUE(dashboard->isVisible());
    // Exactly one action arrives, the one from Space. A second would mean that Enter had switched
    // the fuel as well.
    EXPECT_EQ(mainForm->Count(WM_DATAMODULE_ACTION, 1), 1);
    QTest::keyClick(dashboard->ButtonEsci, Qt::Key_Escape);
    EXPECT_FALSE(dashboard->isVisible());
    EXPECT_TRUE(dashboard->EscPressed);
    dashboard->show();
    // Showing the dashboard again clears EscPressed, so the mark tells about the latest showing
    // and not an earlier one.
    EXPECT_FALSE(dashboard->EscPressed);
    // Status code 0 (link closed) closes it too.
    dashboard->HandleMessage(WM_DATAMODULE_STATUS, 0, 0);
    EXPECT_FALSE(dashboard->isVisible());
}

// Keys typed into the open Acquisition menu are the menu's: Space takes its
// first item, Enter runs it, Esc closes the menu alone; Esc on the menu bar
// it leaves behind closes the dashboard. None switches the fuel.
TEST_F(LiveFixture, KeysInTheOpenMenuBelongToTheMenu)
{
    TSerialDataModule& dm = Connected();
    MakeViews();
    int starts = 0;
    // This stands in for the recorder: it sets Recording itself, because the dashboard shows its
    // recording label by that flag and not by the command having run.
    dm.ActionStartAcquisizione.OnExecute = [&] {
        ++starts;
        dm.Recording = true;
    };
    dashboard->PrepareShow();
    dashboard->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dashboard.get()));
    QMenuBar* bar = dashboard->VisualizzaMenu;
    QMenu* menu = dashboard->MenuAcquisizione;
    // Opens the menu by a real click on its title, so that the keys afterwards meet the same focus
    // and popup state as a user's. The result tells whether the menu came up within two seconds.
    const auto open = [&] {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        return QTest::qWaitFor([&] { return menu->isVisible(); }, 2000);
    };
    ASSERT_TRUE(open());
    QTest::keyClick(menu, Qt::Key_Space);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->activeAction(), dashboard->MenuStartAcquisizione);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(dashboard->RecordingLabel->isVisibleTo(dashboard->CenterPanel));

    ASSERT_TRUE(open());
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, 2000));
    EXPECT_TRUE(dashboard->isVisible());
    // Esc took back the menu and nothing more: the dashboard is still up and the recording goes
    // on.
    EXPECT_TRUE(dm.Recording);
    QTest::keyClick(bar, Qt::Key_Escape);
    EXPECT_FALSE(dashboard->isVisible());
    // Space was pressed in the menu, and on the dashboard Space switches the fuel. A count of 0
    // shows that the key did not get through.
    EXPECT_EQ(mainForm->Count(WM_DATAMODULE_ACTION, 1), 0);
    // The handler refers to the local counter, so it is taken away before the test ends.
    dm.ActionStartAcquisizione.OnExecute = nullptr;
    dm.Recording = false;
}

// Shown after the link has closed, the dashboard shows nothing the unit said
// before: gauges, bars and their texts at 0, no diagnosis light, the key off
// and the OBD state as before the first report.
TEST_F(LiveFixture, ShownWithoutALinkTheDashboardShowsNoReading)
{
    TSerialDataModule& dm = Connected(true);
    MakeViews();
    // The live messages must go to the dashboard itself, or the loops below would not fill its
    // gauges and texts.
    dm.NotifyWindow = dashboard.get();
    dashboard->PrepareShow();
    dashboard->show();
    // The engine runs, warms up, and the unit reads the car's OBD.
    for (int i = 0; i < 2400 && dashboard->LabelFuelSystemStatus1->text().isEmpty(); ++i)
        dm.TimerRefreshTimer();
    for (int i = 0; i < 2400 && dashboard->LastReducerTemperature == 0; ++i)
        dm.TimerRefreshTimer();
    // The readings must differ from zero first. Otherwise the zeros expected after the disconnect
    // would prove nothing.
    ASSERT_NE(dashboard->ZORGaugeGiri->Value(), 0);
    ASSERT_NE(dashboard->Map.Gauge->Value(), 0);
    ASSERT_NE(dashboard->LastGasTemperature, 0);
    ASSERT_EQ(dashboard->OBDImage2->PictureNumber(), lpObdConnected);
    ASSERT_FALSE(dashboard->ConnectionType->text().isEmpty());
    dashboard->hide();
    // The messages are turned to the main window before the link closes, so the hidden dashboard
    // is not told. Clearing the old readings is then left to PrepareShow.
    dm.NotifyWindow = mainForm.get();
    dm.Disconnect(true);

    dashboard->PrepareShow();
    dashboard->show();
    const QString zero = QStringLiteral("0,00");
    EXPECT_EQ(dashboard->ZORGaugeGiri->Value(), 0);
    EXPECT_EQ(dashboard->LabelGiri->text(), QStringLiteral("0"));
    for (const TFormVisualizza::TSmallGauge* g :
         {&dashboard->Lambda1, &dashboard->Lambda2, &dashboard->Map, &dashboard->PressGas}) {
        EXPECT_EQ(g->Gauge->Value(), 0);
        EXPECT_EQ(g->Value->text(), zero);
    }
    EXPECT_EQ(dashboard->TempGasLabelValue->text(), QStringLiteral("0 °C"));
    EXPECT_EQ(dashboard->TempRidLabelValue->text(), QStringLiteral("0 °C"));
    // An empty bar is hidden here, so its visibility is asked rather than its height.
    EXPECT_FALSE(dashboard->TempGasIndicator->isVisibleTo(dashboard.get()));
    EXPECT_FALSE(dashboard->TempRidIndicator->isVisibleTo(dashboard.get()));
    for (const TLiveImage* light : dashboard->DiagnosiImage)
        EXPECT_EQ(light->PictureNumber(), lpLightOff);
    EXPECT_EQ(dashboard->Chiave->PictureNumber(), lpKeyOff);
    EXPECT_EQ(dashboard->OBDImage2->PictureNumber(), lpObdOff);
    EXPECT_TRUE(dashboard->ConnectionType->text().isEmpty());
    EXPECT_TRUE(dashboard->LabelFuelSystemStatus1->text().isEmpty());
    EXPECT_TRUE(dashboard->LabelFuelSystemStatus2->text().isEmpty());
    EXPECT_FALSE(dashboard->OBDErrors->isVisibleTo(dashboard->OBDPanel));
    dashboard->hide();
}

TEST_F(LiveFixture, FuelSwitchGoesToTheMainWindowOnly)
{
    Offline();
    // Drops the messages gathered during the set-up, so that what is found afterwards comes from
    // the click.
    form.Messages.clear();
    dashboard->CommutatoreImageClick();
    EXPECT_EQ(mainForm->Count(WM_DATAMODULE_ACTION, 1), 1);
    EXPECT_TRUE(form.Of(WM_DATAMODULE_ACTION).empty());
    // The windows are torn down from the dashboard back to the main window. The new dashboard then
    // has no main window to send to, and its click must not land in another window.
    dashboard.reset();
    frame.reset();
    host.reset();
    mainForm.reset();
    dashboard = std::make_unique<TFormVisualizza>(nullptr);
    dashboard->CommutatoreImageClick();
    EXPECT_TRUE(form.Of(WM_DATAMODULE_ACTION).empty());
}

TEST_F(LiveFixture, RecordingCommandsNeverDropARunningRecordingOrEndOneTwice)
{
    TSerialDataModule& dm = Connected();
    MakeViews();
    int starts = 0;
    int stops = 0;
    // Both handlers count their calls and change Recording as a recorder would. The counters tell
    // whether a command was run, the flag what the menu should show.
    dm.ActionStartAcquisizione.OnExecute = [&] {
        ++starts;
        dm.Recording = true;
    };
    dm.ActionStopAcquisizione.OnExecute = [&] {
        ++stops;
        dm.Recording = false;
    };
    dashboard->PrepareShow();
    ASSERT_TRUE(dashboard->MenuStartAcquisizione->isEnabled());
    dashboard->MenuStartAcquisizioneClick();
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(dashboard->RecordingLabel->isVisibleTo(dashboard->CenterPanel));
    // While recording, the menu offers Stop and withholds both Start and the chart;
    // MenuAcquisizionePicture turns to 1 and goes back to 0 after the stop.
    EXPECT_TRUE(dashboard->Stopacquisizione1->isEnabled());
    EXPECT_FALSE(dashboard->MenuStartAcquisizione->isEnabled());
    EXPECT_FALSE(dashboard->MenuGrafico->isEnabled());
    EXPECT_EQ(dashboard->MenuAcquisizionePicture, 1);
    // Start again (the shortcut) while recording: refused.
    dashboard->MenuStartAcquisizioneClick();
    EXPECT_EQ(starts, 1);
    // The recording ends on its own (its length limit); the menu follows at
    // the next tick and a stop is not run again.
    dm.Recording = false;
    dashboard->Stopacquisizione1Click();
    // Recording is already false, so Stop is not passed on. The call still brings the label and
    // the menu up to date, as the next two checks show.
    EXPECT_EQ(stops, 0);
    EXPECT_FALSE(dashboard->RecordingLabel->isVisibleTo(dashboard->CenterPanel));
    EXPECT_TRUE(dashboard->MenuStartAcquisizione->isEnabled());
    // One full round after the recording ended by itself: starts goes from 1 to 2 and stops from 0
    // to 1, so the refused commands left nothing behind.
    dashboard->MenuStartAcquisizioneClick();
    dashboard->Stopacquisizione1Click();
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(dashboard->MenuAcquisizionePicture, 0);
    // Without a recorder the menu does not claim a recording.
    dm.ActionStartAcquisizione.OnExecute = nullptr;
    dashboard->MenuStartAcquisizioneClick();
    EXPECT_FALSE(dashboard->RecordingLabel->isVisibleTo(dashboard->CenterPanel));
    dm.Disconnect(true);
    dashboard->MenuStartAcquisizioneClick();
    EXPECT_EQ(starts, 2);
}

class MailFixture : public LiveFixture {
protected:
    // A mail command that records its arguments, one a line.
    QString FakeMailCommand(int exitCode)
    {
        const QString script = folder.filePath(QStringLiteral("xdg-email"));
        QFile f(script);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // "$@" in quotes keeps an argument with spaces whole, and printf ends each with a newline.
        // QString::arg fills %1 and %2 and leaves %s alone, as it replaces just numbered places.
        // The exit code lets a test play a failing mail program.
        f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\nexit %2\n")
                    .arg(folder.filePath(QStringLiteral("args")))
                    .arg(exitCode)
                    .toUtf8());
        // The script must be closed before it is run: its text is then written out, and Linux
        // refuses to execute a file that is still open for writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    }
    // No file means that the command has not run, which gives an empty list; the tests use that to
    // show that nothing was sent.
    QStringList Arguments()
    {
        QFile f(folder.filePath(QStringLiteral("args")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        // The text ends in a newline, so the split leaves an empty last piece: "a\nb\n" gives "a",
        // "b" and "".
        lines.removeLast();
        return lines;
    }
    // The text holds a title, a header and one sample, which is enough for the viewer to read it.
    // A name with a folder in it needs that folder to exist, as QFile does not create one.
    QString Recording(const QString& name)
    {
        const QString path = AcquisitionsFolder + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Recording of ECU Van\r\nTIME\tRPM\r\n0\t800\r\n");
        return path;
    }
    QTemporaryDir folder;
};

TEST_F(MailFixture, RecordedFileGoesToTheMailProgramAsAnArgument)
{
    Offline();
    // The name is full of shell characters. If the command went through a shell, $(touch x) would
    // create a file x in the working folder, which the last check looks for.
    const QString path = Recording(QStringLiteral("run $(touch x); 1.TXT"));
    dashboard->MailSender->Program = FakeMailCommand(0);
    prompt.FileAnswers = {path};
    dashboard->ActionInviaExecute();
    ASSERT_TRUE(dashboard->MailSender->WaitForFinished(5000));
    QApplication::processEvents();
    ASSERT_EQ(prompt.Dialogs.size(), 1u);
    EXPECT_EQ(prompt.Dialogs[0].Folder, AcquisitionsFolder);
    // Four arguments are expected. The file name with its spaces and semicolon stays in one piece,
    // both in the subject and in the path.
    EXPECT_EQ(Arguments(), (QStringList{QStringLiteral("--subject"), QStringLiteral("File : run $(touch x); 1.TXT"),
                                        QStringLiteral("--attach"), path}));
    EXPECT_TRUE(prompt.Boxes.empty());
    EXPECT_FALSE(QFile::exists(QStringLiteral("x")));
}

TEST_F(MailFixture, WithoutAMailProgramTheUserIsTold)
{
    TSerialDataModule& dm = Offline();
    const QString path = Recording(QStringLiteral("a.TXT"));
    // Nothing exists at this path, so the start itself fails and the message is there as soon as
    // ActionInviaExecute returns.
    dashboard->MailSender->Program = folder.filePath(QStringLiteral("none"));
    prompt.FileAnswers = {path};
    dashboard->ActionInviaExecute();
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_TRUE(prompt.Boxes[0].Text.contains(QStringLiteral("No e-mail program")));
    EXPECT_EQ(prompt.Boxes[0].Flags & MB_ICONMASK, MB_ICONERROR);
    // The mail program finds none either (exit code 3).
    dashboard->MailSender->Program = FakeMailCommand(3);
    prompt.FileAnswers.append(path);  // the answer to the second dialog
    dashboard->ActionInviaExecute();
    ASSERT_TRUE(dashboard->MailSender->WaitForFinished(5000));
    // Here the program does start, and its exit code is known only after it ends. The message
    // therefore comes later, through the event loop, and is waited for.
    EXPECT_TRUE(Becomes([&] { return prompt.Boxes.size(); }, size_t(2)));
    EXPECT_TRUE(prompt.Boxes[1].Text.contains(QStringLiteral("No e-mail program")));
    // In Italian, in Italian.
    dm.Translator->SetLanguage(1);
    dashboard->MailSender->Program = folder.filePath(QStringLiteral("none"));
    prompt.FileAnswers.append(path);
    dashboard->ActionInviaExecute();
    ASSERT_EQ(prompt.Boxes.size(), 3u);
    EXPECT_TRUE(prompt.Boxes[2].Text.startsWith(QStringLiteral("Su questo computer")));
    dm.Translator->SetLanguage(0);
}

TEST_F(MailFixture, TooLongAPathIsRefusedAndACancelledDialogSendsNothing)
{
    Offline();
    dashboard->MailSender->Program = FakeMailCommand(0);
    // The length is split between a folder of 120 characters and a file name of 144, since Linux
    // takes at most 255 bytes for one name. Together with the slash that makes 265 characters
    // below the recordings folder.
    const QString deep = AcquisitionsFolder + QLatin1Char('/') + QString(120, QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString path = Recording(QString(120, QLatin1Char('d')) + QLatin1Char('/') + QString(140, QLatin1Char('f'))
                                   + QStringLiteral(".TXT"));
    prompt.FileAnswers = {path};
    dashboard->ActionInviaExecute();
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_TRUE(prompt.Boxes[0].Text.contains(QStringLiteral("too long")));
    EXPECT_FALSE(dashboard->MailSender->Running());
    dashboard->ActionInviaExecute();  // cancelled
    EXPECT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_TRUE(Arguments().isEmpty());
}

// The dashboard's Chart and Send by e-mail take only a recording the viewer
// can read: any other file is told in words, and nothing is shown or sent.
TEST_F(MailFixture, ChartAndMailRefuseAFileTheViewerCannotRead)
{
    TSerialDataModule& dm = Offline();
    dashboard->MailSender->Program = FakeMailCommand(0);
    // The recorder's command as start-up wires it.
    TAcquisitionRecorder recorder(dm);
    recorder.OnShowTextRecording = [&](const QString& path) { ShowTextRecording(dashboard.get(), dm, path, {}); };
    int viewers = 0;
    // The timer is set before the command, because a viewer would hold MenuGraficoClick in its
    // modal loop until closed. If no viewer opens, processEvents runs the timer here, so it cannot
    // fire in a later step and count wrongly.
    const auto chart = [&] {
        QTimer::singleShot(0, [&] {
            if (auto* viewer = qobject_cast<TFormGraficoDrt*>(QApplication::activeModalWidget())) {
                ++viewers;
                viewer->close();
            }
        });
        dashboard->MenuGraficoClick();
        QApplication::processEvents();
    };
    const auto file = [&](const char* name, const QByteArray& bytes) {
        QFile f(AcquisitionsFolder + QLatin1Char('/') + QLatin1String(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString link = AcquisitionsFolder + QStringLiteral("/zero.TXT");
    // Reading /dev/zero never comes to an end, so a link to it has to be refused by its kind
    // before its content is read. It has its own message for that reason.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), link));
    const TTranslator& t = *dm.Translator;
    // An empty second text stands for the common message about a file that is not a text
    // recording. The junk bytes are given with their length, 9, because they begin with a zero
    // byte that would end a plain string.
    const std::pair<QString, QString> refused[] = {
        {file("drive.lxm", "<?xml version=\"1.0\"?>\r\n<acquisitionData>\r\n<time value=\"25\"><P001>800</P001></time>"
                           "\r\n<Series><P001>0</P001></Series></acquisitionData>\r\n"), {}},
        {file("junk.TXT", QByteArray("\x00\x01\xfe\r\n\x02\x7f\t\x03", 9)), {}},
        {file("empty.TXT", ""), {}},
        {file("nolines.TXT", "Recording of ECU Van\r\nTIME\tRPM\r\nx\t800\r\n"), {}},
        {link, t.GetFormattedString(NotRegularFileText, link)},
    };
    for (const auto& [path, told] : refused) {
        SCOPED_TRACE(path.toStdString());
        const QString expected = told.isEmpty() ? t.GetFormattedString(NotATextRecordingText, path) : told;
        prompt.Boxes.clear();
        prompt.Dialogs.clear();
        // The path is given twice, once for the dialog of the chart command and once for that of
        // the mail command.
        prompt.FileAnswers = {path, path};
        chart();
        dashboard->ActionInviaExecute();
        // One message for each command, in the order they were run: the first from the chart, the
        // second from the mail.
        ASSERT_EQ(prompt.Boxes.size(), 2u);
        EXPECT_EQ(prompt.Boxes[0].Text, expected);
        EXPECT_EQ(prompt.Boxes[1].Text, expected);
        EXPECT_EQ(viewers, 0);
        EXPECT_FALSE(dashboard->MailSender->Running());
        EXPECT_TRUE(Arguments().isEmpty());
    }
    // A recording is charted and sent.
    const QString path = Recording(QStringLiteral("good.TXT"));
    prompt.Boxes.clear();
    prompt.Dialogs.clear();
    prompt.FileAnswers = {path, path};
    chart();
    dashboard->ActionInviaExecute();
    ASSERT_TRUE(dashboard->MailSender->WaitForFinished(5000));
    EXPECT_EQ(viewers, 1);
    EXPECT_TRUE(prompt.Boxes.empty());
    // The fourth argument is the path after --attach. value() gives an empty string if the list is
    // shorter, so the check fails without stopping the program.
    EXPECT_EQ(Arguments().value(3), path);
}

TEST_F(LiveFixture, DashboardTextsAndConnectionState)
{
    TSerialDataModule& dm = Offline();
    const TTranslator& t = *dm.Translator;
    EXPECT_EQ(dashboard->ButtonEsci->Caption(), t.GetString(275));
    EXPECT_EQ(dashboard->MenuAcquisizione->title(), t.GetString(496));
    EXPECT_EQ(dm.ActionStartAcquisizione.Caption, t.GetString(497));
    EXPECT_EQ(dashboard->DiagnosiLabel[8]->text(), t.GetString(383));
    SetNumber(u"OBDDescriptor", 0x84);
    SetNumber(u"NumeroBancate", 0);
    Set(u"Packet8_StatusConn", 6);
    Set(u"Packet8_FuelSystemStatus1", 2);
    Set(u"Packet8_FuelSystemStatus2", 4);
    dashboard->HandleMessage(WM_DATAMODULE_STATUS, 0, dsObdPacket8);
    // The line is put together from text 386, the status number with a colon, and the text for
    // that status: for status 6 this is text 390.
    EXPECT_EQ(dashboard->ConnectionType->text(), t.GetString(386) + QStringLiteral("6: ") + t.GetString(390));
    EXPECT_EQ(dashboard->OBDImage2->PictureNumber(), lpObdConnected);
    EXPECT_EQ(dashboard->LabelFuelSystemStatus1->text(), QStringLiteral("Closed loop"));
    // The packet carries 4 as the second status, yet with NumeroBancate at 0 its label stays
    // empty.
    EXPECT_TRUE(dashboard->LabelFuelSystemStatus2->text().isEmpty());
    // A family of its own hides the third and fourth cylinders and the OBD state.
    dm.FamilyCode = 0x3F;
    // The family is changed on the data module alone; PrepareShow is what brings the labels in
    // line with it. Index 2 is the third cylinder.
    dashboard->PrepareShow();
    EXPECT_FALSE(dashboard->ZorLabelTInjGas[2]->isVisibleTo(dashboard->PanelImage3));
    EXPECT_FALSE(dashboard->ConnectionType->isVisibleTo(dashboard->OBDPanel));
}
