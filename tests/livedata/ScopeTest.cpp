// The chart window: a live run that records, the reload with its markers,
// the export, markers, zoom, range, cursors, text recordings, printing.
#include "ScopeFixture.h"

#include "livedata/GraficoDrt.h"
#include "livedata/SpreadsheetExport.h"
#include "livedata/TextRecording.h"
#include "support/LongRecording.h"
#include "support/RealClick.h"

#include <QChart>
#include <QElapsedTimer>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QAction>
#include <QMenuBar>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QProgressBar>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QValueAxis>
#include <QMouseEvent>
#include <QTest>
#include <QApplication>

#include <functional>
#include <limits>

#include "controls/ButtonImage.h"
#include "controls/ScopeChartView.h"
#include "program/SaveChoice.h"
#include "program/SaveNotice.h"
#include "support/OddFiles.h"
#include "support/PrintedText.h"
#include "controls/NumericEdit.h"
#include "controls/PanelImage.h"
#include "controls/ZorShapes.h"
#include "program/Picture.h"
#include "program/ZorSkin.h"
#include "program/Translator.h"
#include "platform/Numbers.h"

// Exercises the chart window from live runs to loaded files, screen, export and paper. Live tests
// connect the module, give the main form a recorder and let Ticks() feed the window through the
// poll; the others write a small recording with known numbers and load it. Results are read from
// the window's public members, from simulated mouse and key input, or from pixels and rendered
// pages. Message boxes and file dialogs are answered by prompt, so the answers have to be set
// before the call that asks.
TEST_F(ScopeFixture, ALiveRunRecordsReloadsWithItsMarkersAndExportsTheFile)
{
    TSerialDataModule& dm = Connected(true);
    TAcquisitionRecorder recorder(dm);
    main.Recorder = &recorder;
    auto w = Window(dm);
    // The poll draws into the window registered here; without it the ticks below would add no
    // points to this one.
    dm.ScopeWindow = w.get();
    // A first start wrote the options of every channel.
    EXPECT_TRUE(QFile::exists(TTraceOptions::DefaultPath()));
    EXPECT_TRUE(prompt.Boxes.empty());

    // The click sends the toggle action to the main form, which passes it to the recorder. Run and
    // recording therefore start together, and the next two checks cover one each.
    w->ButtonRunStopClick();
    ASSERT_TRUE(w->Running());
    ASSERT_TRUE(dm.Recording);
    EXPECT_FALSE(w->ButtonEsci->isEnabled());
    ASSERT_NE(TraceOf(*w, "P001"), nullptr);
    Ticks(dm, 30);
    w->AddMarker();
    Ticks(dm, 30);
    EXPECT_EQ(w->MarkerPositions.size(), 1u);
    // One point per tick: 30 before the marker and 30 after it, 1.5 seconds at 25 ms.
    EXPECT_EQ(TraceOf(*w, "P001")->Points().size(), 60u);
    w->ButtonRunStopClick();
    EXPECT_FALSE(w->Running());
    EXPECT_FALSE(dm.Recording);
    EXPECT_TRUE(prompt.Dialogs.empty());  // stopped without a save dialog
    // Read from the live window before anything is saved, as the reference for the reloaded
    // marker.
    const double markerAt = w->MarkerPositions[0];

    const QString path = dir.filePath("drive.lxm");
    prompt.FileAnswers = {path};
    w->ButtonSaveFileClick();
    ASSERT_TRUE(QFile::exists(path));

    // A fresh window, so what it shows can come only from the file and not from the run.
    auto reloaded = Window(dm);
    reloaded->AcquisitionFileName = path;
    reloaded->LoadAcquisitionXml();
    ASSERT_EQ(reloaded->MarkerPositions.size(), 1u);
    // The file keeps whole milliseconds, so the marker may shift by up to 0.001 s; the rest of the
    // tolerance is for rounding.
    EXPECT_NEAR(reloaded->MarkerPositions[0], markerAt, 0.0011);
    EXPECT_TRUE(reloaded->ButtonNextMarker->isEnabled());
    // -1 means that no marker has been chosen yet, although one exists.
    EXPECT_EQ(reloaded->CurrentMarker, -1);
    const TZorLineSeries* rpm = TraceOf(*reloaded, "P001");
    ASSERT_NE(rpm, nullptr);
    EXPECT_EQ(reloaded->FileTraceTags.size(), qsizetype(reloaded->Traces().size()));

    // The export's RPM column holds what the file holds, row by row.
    const TAcquisitionFileData data = ReadAcquisitionFile(path);
    QString written;
    ASSERT_EQ(ExportSpreadsheet(path, [&](const QString& t) { return reloaded->TraceOptions.FileFactor(t); }, &written),
              exSaved);
    QStringList lines;
    QString problem;
    ASSERT_TRUE(ReadTextRecordingLines(written, lines, problem));
    // Four lines stand above the column names, and the samples start at index 5, one row each.
    // That is where 5 + s below comes from.
    const QStringList header = lines[4].split('\t');
    const qsizetype rpmColumn = header.indexOf("RPM");
    const qsizetype lambdaColumn = header.indexOf("Lambda");
    ASSERT_GT(rpmColumn, 0);
    ASSERT_GT(lambdaColumn, 0);
    ASSERT_EQ(lines.size(), qsizetype(5 + data.SampleTimes.size()));
    // Points runs parallel to SeriesTags, so a tag's index there also finds its samples and
    // values.
    const auto rpmEntry = size_t(std::find(data.SeriesTags.begin(), data.SeriesTags.end(), "P001") - data.SeriesTags.begin());
    const auto lambdaEntry = size_t(std::find(data.SeriesTags.begin(), data.SeriesTags.end(), "P002") - data.SeriesTags.begin());
    int carriedRpm = 0, carriedLambda = 0;
    size_t kr = 0, kl = 0;
    for (size_t s = 0; s < data.SampleTimes.size(); ++s) {
        // A channel need not have a value in each sample, and the sheet repeats the last one. With
        // values 800 at sample 0 and 900 at sample 2, the rows read 800, 800, 900. Before the
        // first value the carried number is 0.
        while (kr < data.Points[rpmEntry].Samples.size() && data.Points[rpmEntry].Samples[kr] == s)
            carriedRpm = data.Points[rpmEntry].Values[kr++];
        while (kl < data.Points[lambdaEntry].Samples.size() && data.Points[lambdaEntry].Samples[kl] == s)
            carriedLambda = data.Points[lambdaEntry].Values[kl++];
        const QStringList cells = lines[qsizetype(5 + s)].split('\t');
        EXPECT_EQ(cells[0], QString::number(data.SampleTimes[s]));
        EXPECT_EQ(cells[rpmColumn], QString::number(carriedRpm));
        // Lambda is recorded in hundredths, so a recorded 98 has to appear as 0.98.
        EXPECT_EQ(cells[lambdaColumn], ScaledCell(carriedLambda, 100));
    }
    // The chart's RPM points are the file's values over the factors.
    ASSERT_EQ(rpm->Points().size(), data.Points[rpmEntry].Values.size());
    // Compared as floats, since a value that has passed through a float would not equal the double
    // quotient exactly.
    for (size_t k = 0; k < rpm->Points().size(); ++k)
        EXPECT_FLOAT_EQ(float(rpm->Points()[k].y()), float(data.Points[rpmEntry].Values[k] / 1000.0));

    w->close();
    // The main form counts the closing action, so this also shows that it is sent once.
    EXPECT_EQ(main.Closed, 1);
}

TEST_F(ScopeFixture, NoRunWithoutItsRecording)
{
    // The run of five ticks has ended, but its recording is still unsaved, so the next start has
    // to ask about it.
    TFormGraficoScope* w = &LiveWindow(5);
    ASSERT_TRUE(liveRecorder->Unsaved());
    // A new run while that recording is unsaved: Cancel keeps it, and no
    // run goes on without a recording.
    prompt.Answers = {IDCANCEL};
    // The recorder does not start after Cancel. The window has to notice that and take its own run
    // back, or it would draw without recording.
    w->ButtonRunStopClick();
    EXPECT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_FALSE(module->Recording);
    EXPECT_FALSE(w->Running());
    EXPECT_TRUE(w->ButtonEsci->isEnabled());
}

TEST_F(ScopeFixture, ClosingStopsARecordingStartedElsewhere)
{
    TSerialDataModule& dm = Connected(true);
    TAcquisitionRecorder recorder(dm);
    main.Recorder = &recorder;
    // Started through the recorder before the window exists, so the window has no run of its own
    // to stop.
    ASSERT_TRUE(recorder.Start());
    auto w = Window(dm);
    // Closing must end the recording all the same, and without asking for a file name.
    w->close();
    EXPECT_FALSE(dm.Recording);
    EXPECT_TRUE(prompt.Dialogs.empty());
    // Without a link the run button does nothing.
    dm.Disconnect(true);
    w->ButtonRunStopClick();
    EXPECT_FALSE(w->Running());
}

TEST_F(ScopeFixture, LoadedFileMarkersZoomAndRange)
{
    TSerialDataModule& dm = Build();
    auto w = Window(dm);
    // The samples fall at 500, 1000, 1500 and 2000 ms, and WriteFile sets its marker at 1500. The
    // ending in capitals must still be taken for an acquisition file.
    prompt.FileAnswers = {WriteFile("run.LXM", {{800, 20, 5}, {1200, 1460, 6}, {2000, 45, 7}, {900, 50, 8}})};
    w->ButtonLoadFileClick();
    EXPECT_TRUE(w->windowTitle().endsWith("run.LXM"));
    // P049 has no trace; lambda is hidden by default: only RPM is charted.
    EXPECT_EQ(w->FileTraceTags, QStringList{"P001"});
    ASSERT_EQ(w->MarkerPositions, std::vector<double>{1.5});
    EXPECT_TRUE(w->ButtonPrevMarker->isEnabled());
    w->ActionNextMarkerExecute();
    EXPECT_EQ(w->CurrentMarker, 0);
    w->ActionNextMarkerExecute();  // the last one: nothing
    EXPECT_EQ(w->CurrentMarker, 0);
    w->CurrentMarker = -1;
    // With nothing chosen, Previous also lands on the marker instead of staying at -1.
    w->ActionPreviousMarkerExecute();
    EXPECT_EQ(w->CurrentMarker, 0);
    // Choosing a marker centres the time axis on it. Around 1.5 s a window wider than 3 s would
    // begin before 0, and the axis has to stop there.
    EXPECT_GE(w->AxisX->min(), 0.0);

    // Zoom: five steps in, one out; a single in then out is back at 100.
    std::vector<int> steps;
    for (int i = 0; i < 5; ++i) {
        w->ActionZoomInExecute();
        steps.push_back(w->ZoomStep);
    }
    EXPECT_EQ(steps, (std::vector<int>{102, 104, 106, 108, 110}));
    w->ActionZoomOutExecute();
    // Changing direction starts the step afresh from 100, so one step out gives 98 and not 108.
    // The level goes on from where the steps in left it.
    EXPECT_EQ(w->ZoomStep, 98);
    EXPECT_EQ(w->ZoomLevel, 108);
    for (int i = 0; i < 100; ++i)
        w->ActionZoomOutExecute();
    // From 108 it takes 53 steps of 2 to reach 2; the other 47 clicks must change nothing, so the
    // level never gets to 0.
    EXPECT_EQ(w->ZoomLevel, 2);

    // Automatic range around data 0.2 .. 14.6.
    auto data = Window(dm);
    // A trace filled by hand keeps the expected range independent of any file or stored option.
    data->AddTrace("P046", "MAP", "V", 0xFFFF, 0, true, true, nullptr, 1, 2, 100, 0);
    data->Traces().back()->AddPoint(0, 0.2);
    data->Traces().back()->AddPoint(1, 14.6);
    data->SetAutoRange(true);
    data->RefreshMarkersAndRange();
    // The ends are widened to whole numbers: 0.2 goes down to 0 and 14.6 up to 15.
    EXPECT_DOUBLE_EQ(data->AxisY->min(), 0);
    EXPECT_DOUBLE_EQ(data->AxisY->max(), 15);
}

TEST_F(ScopeFixture, ARightDragPansTheTimeAxisOnly)
{
    TSerialDataModule& dm = Build();
    auto w = ShownWithRecording(dm, "pan.LXM");
    const QRectF plot = w->ChartDrt->plotArea();
    // A chart that has not been laid out has no useful plot area, and the distances below would
    // mean nothing.
    ASSERT_GT(plot.width(), 200);
    const double low = w->AxisX->min(), span = w->AxisX->max() - low;
    const double valueLow = w->AxisY->min(), valueHigh = w->AxisY->max();
    // Mouse events go to the viewport, so the scene position is converted to its coordinates
    // first.
    const QPoint from = w->ChartView->mapFromScene(plot.center());
    const auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        ChartMouse(*w, type, at, button, held);
    };
    mouse(QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
    // The pointer goes 120 pixels left and 30 up. The upward part is there to show that the value
    // axis ignores it.
    mouse(QEvent::MouseMove, from - QPoint(120, 30), Qt::NoButton, Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, from - QPoint(120, 30), Qt::RightButton, Qt::NoButton);
    // Pixels turn into time by the plot's width. With a span of 10 s on 600 pixels, 120 pixels to
    // the left move the axis 2 s later.
    EXPECT_NEAR(w->AxisX->min(), low + 120 * span / plot.width(), 1e-9);
    EXPECT_NEAR(w->AxisX->max() - w->AxisX->min(), span, 1e-9);
    EXPECT_DOUBLE_EQ(w->AxisY->min(), valueLow);
    EXPECT_DOUBLE_EQ(w->AxisY->max(), valueHigh);
}

// A drag over the chart zooms as the zoom commands do: Zoom > Undo zoom shows
// the whole run again, a drag back to the left undoes the zoom, a right click
// leaves it, and a cursor placed with a click keeps its time through all.
TEST_F(ScopeFixture, ADragZoomIsUndoneAndKeepsThePlacedCursor)
{
    TSerialDataModule& dm = Build();
    auto w = ShownWithRecording(dm, "zoom.LXM");
    // click() emits the signal that setChecked does not, so no handler has to be called here.
    w->CheckCursori->click();
    // Makes the second cursor the one that a click on the plot moves.
    w->ButtonCursorClick(acSecond);
    ASSERT_TRUE(w->ButtonCursorX2->isEnabled());
    const QRectF plot = w->ChartDrt->plotArea();
    ASSERT_GT(plot.width(), 200);
    const double low = w->AxisX->min(), high = w->AxisX->max();
    const double valueLow = w->AxisY->min(), valueHigh = w->AxisY->max();
    const auto at = [&](double fraction) {
        // The result is rounded to a whole pixel. Expected times are therefore read back from that
        // pixel with timeAt and not computed from the fraction.
        return w->ChartView->mapFromScene(QPointF(plot.left() + fraction * plot.width(), plot.center().y()));
    };
    const auto timeAt = [&](QPoint p) { return w->ChartDrt->mapToValue(w->ChartView->mapToScene(p)).x(); };
    const auto mouse = [&](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
        ChartMouse(*w, type, p, button, held);
    };
    const auto drag = [&](QPoint from, QPoint to) {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // A stop halfway makes the drag arrive in more than one move, as it does from a real
        // mouse.
        mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    };
    const auto wholeRunShown = [&] {
        EXPECT_DOUBLE_EQ(w->AxisX->min(), low);
        EXPECT_DOUBLE_EQ(w->AxisX->max(), high);
        EXPECT_DOUBLE_EQ(w->AxisY->min(), valueLow);
        EXPECT_DOUBLE_EQ(w->AxisY->max(), valueHigh);
    };
    // The time that one pixel covers, used as the tolerance for the ends of the zoomed range.
    const double pixel = (high - low) / plot.width();

    // A click places the second cursor.
    mouse(QEvent::MouseButtonPress, at(0.04), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at(0.04), Qt::LeftButton, Qt::NoButton);
    const double placed = w->Cursors.CursorX2;
    // Press and release on the same spot count as a click. Both sides use the same pixel, so the
    // match can be close.
    EXPECT_NEAR(placed, timeAt(at(0.04)), 1e-9);
    const QString caption = w->LabelCursorX2->text();

    // A drag to the right zooms in on the part dragged over; the cursor stays.
    const double from = timeAt(at(0.02)), to = timeAt(at(0.06));
    // The two times were taken before this drag, because the same pixels stand for other times
    // once the axis is zoomed. The cursor at 0.04 lies inside the dragged part, so a drag mistaken
    // for a click would move it.
    drag(at(0.02), at(0.06));
    EXPECT_NEAR(w->AxisX->min(), from, pixel);
    EXPECT_NEAR(w->AxisX->max(), to, pixel);
    EXPECT_DOUBLE_EQ(w->Cursors.CursorX2, placed);
    // The readout has to stay too; it is a text of its own and could change while the cursor keeps
    // its time.
    EXPECT_EQ(w->LabelCursorX2->text(), caption);

    // Zoom > Undo zoom.
    w->findChild<QAction*>(QStringLiteral("MenuUndoZoom"))->trigger();
    // Undo restores both axes, though the check after the drag looked at the time axis alone.
    wholeRunShown();
    EXPECT_DOUBLE_EQ(w->Cursors.CursorX2, placed);

    // A right click neither zooms nor moves a cursor.
    mouse(QEvent::MouseButtonPress, at(0.5), Qt::RightButton, Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, at(0.5), Qt::RightButton, Qt::NoButton);
    wholeRunShown();

    // Zoomed twice, a drag to the left undoes the zoom.
    drag(at(0.02), at(0.5));
    // The first drag leaves 48 percent of the run and this one 60 percent of that, about 29
    // percent in all. That is why the span must now be below half.
    drag(at(0.2), at(0.8));
    EXPECT_LT(w->AxisX->max() - w->AxisX->min(), (high - low) / 2);
    // A single drag to the left goes back past both zooms to the whole run, not just one step.
    drag(at(0.7), at(0.3));
    wholeRunShown();
    EXPECT_DOUBLE_EQ(w->Cursors.CursorX2, placed);
    EXPECT_EQ(w->LabelCursorX2->text(), caption);
}

TEST_F(ScopeFixture, CursorsAndTheirReadout)
{
    TSerialDataModule& dm = Build();
    auto w = Window(dm);
    w->CheckCursori->setChecked(true);
    w->CheckCursoriClick();
    // The cursors start at 1 and 10 seconds, whether or not there is data to stand on.
    EXPECT_EQ(w->LabelCursorX1->text(), "1");
    EXPECT_EQ(w->LabelCursorX2->text(), "10");
    EXPECT_EQ(w->LabelCursorDeltaX->text(), "9");
    w->AddTrace("P002", "Lambda1", "V", 0xFF8080, 0, true, true, nullptr, 1, 2, 100, 0);
    // Traces() owns the trace; the plain pointer is for reading and stays good while the trace is
    // in the list.
    TZorLineSeries* t = w->Traces().back().get();
    t->AddPoint(0, 0.5);
    t->AddPoint(1.25, 1.23);
    t->AddPoint(5, 0.9);
    w->DrawCursors();
    // The last point lies at 5 s, so the second cursor is drawn in from 10 to 5.
    EXPECT_DOUBLE_EQ(w->Cursors.CursorX2, 5.0);
    w->ChartDrtClick(1.3);
    // The cursor is at 1.3 s, and the trace holds 1.23 close by, at 1.25 s.
    EXPECT_EQ(t->Series->name(), "Lambda1 (1.23 V)");
    // A click of the mouse on the plot places the cursor at its time.
    w->show();
    // The wanted time is turned into a scene position and then into a viewport pixel. That
    // rounding is why the check below allows 0.1 s.
    const QPoint at = w->ChartView->mapFromScene(w->ChartDrt->mapToPosition(QPointF(2.5, 1.0)));
    RealClick(w->ChartView->viewport(), Qt::LeftButton, at);
    EXPECT_NEAR(w->Cursors.CursorX1, 2.5, 0.1);
    // Puts the first cursor back to 1.3 s, the time the difference below is worked out from.
    w->ChartDrtClick(1.3);
    // Difference mode: a click moves nothing.
    w->ButtonCursorClick(acBoth);
    w->ChartDrtClick(4);
    EXPECT_DOUBLE_EQ(w->Cursors.CursorX1, 1.3);
    // Second cursor minus first: 0.9 at 5 s less 1.23 near 1.3 s gives -0.33.
    EXPECT_EQ(t->Series->name(), "Lambda1 (-0.33 V)");
    w->CheckCursori->setChecked(false);
    w->CheckCursoriClick();
    // With the cursors off, the legend has to lose its readout and go back to the bare name.
    EXPECT_EQ(t->Series->name(), "Lambda1");
    EXPECT_FALSE(w->ButtonCursorX1->isEnabled());
}

// The legend reads each trace of a live run to its precision: whole numbers
// where the file records whole numbers (RPM, temperatures), hundredths where
// it records hundredths (times, pressures).
TEST_F(ScopeFixture, TheLegendReadsEachTraceToItsPrecision)
{
    // Forty ticks of 25 ms make one second, so the three times read below lie within the run.
    TFormGraficoScope* w = &LiveWindow(40);
    w->CheckCursori->click();
    ASSERT_NE(TraceOf(*w, "P001"), nullptr);
    int read = 0;
    for (double at : {0.3, 0.55, 0.8}) {
        w->ChartDrtClick(at);
        for (const auto& t : w->Traces()) {
            if (!t->Series->isVisible() || !t->InLegend)
                continue;
            // A factor above 1 means that the file stores fractions as integers, so up to two
            // decimals are accepted, with a point or a comma. Otherwise any decimal is a failure.
            const QString number = w->TraceOptions.FileFactor(t->Tag) > 1 ? "-?\\d+([.,]\\d{1,2})?" : "-?\\d+";
            // Name and unit are escaped because they are free text and the readout adds brackets,
            // which a pattern would take for a group.
            const QRegularExpression form("^" + QRegularExpression::escape(t->Name + " (") + number +
                                          QRegularExpression::escape(" " + t->Unit + ")") + "$");
            EXPECT_TRUE(form.match(t->Series->name()).hasMatch()) << t->Series->name().toStdString();
            ++read;
        }
    }
    // Guards against a loop that skipped everything: more than three readings over three times
    // means that at least one time had two traces.
    EXPECT_GT(read, 3);
}

TEST_F(ScopeFixture, TheHiddenCursorAndMarkerItems)
{
    TSerialDataModule& dm = Build();
    auto w = Window(dm);
    const TTranslator& t = *dm.Translator;
    // The two items exist and carry their texts but must not appear in the menu bar, so they are
    // compared with its actions.
    const QList<QAction*> bar = w->findChild<QMenuBar*>()->actions();
    for (auto [item, text] : {std::pair{w->MenuRimuoviCursore, 716}, {w->MenuMarker, 720}}) {
        EXPECT_FALSE(bar.contains(item));
        EXPECT_EQ(item->text(), t.GetString(text));
    }
    EXPECT_EQ(w->MenuPreviousMarker->text(), t.GetString(718));
    EXPECT_EQ(w->MenuMarkerSuccessivo->text(), t.GetString(717));

    // The marker menu follows marker navigation and walks the markers.
    EXPECT_FALSE(w->MenuMarker->isEnabled());
    prompt.FileAnswers = {WriteFile("m.LXM", {{800, 20, 5}, {1200, 30, 6}, {2000, 45, 7}, {900, 50, 8}})};
    w->ButtonLoadFileClick();
    ASSERT_EQ(w->MarkerPositions, std::vector<double>{1.5});
    EXPECT_TRUE(w->MenuMarker->isEnabled());
    w->AddMarkerPosition(40);
    // A marker's position and its kind are added by separate calls, so the second marker needs
    // both.
    w->AddMarkerKind(mkUser);
    w->MenuMarkerSuccessivo->trigger();
    w->MenuMarkerSuccessivo->trigger();
    // Nothing was chosen before, so the first step reaches marker 0 and the second marker 1.
    EXPECT_EQ(w->CurrentMarker, 1);
    // 40 s is far past the end of the data, and the view still centres on it. Being far from 0, it
    // is not held back at the start of the axis.
    EXPECT_DOUBLE_EQ((w->AxisX->min() + w->AxisX->max()) / 2, 40);
    w->MenuPreviousMarker->trigger();
    EXPECT_EQ(w->CurrentMarker, 0);
    w->ClearMarkers();
    // The menu follows the markers in both directions: filled by the load, emptied here.
    EXPECT_FALSE(w->MenuMarker->isEnabled());

    // Removing the cursor takes its bars and readouts off and the item
    // disables itself.
    w->CheckCursori->setChecked(true);
    w->CheckCursoriClick();
    TZorLineSeries* rpm = TraceOf(*w, "P001");
    ASSERT_TRUE(rpm);
    w->ChartDrtClick(1.0);
    EXPECT_TRUE(w->CursorBarsShown());
    // The readout is part of the series' name in the legend, so a name that differs from the plain
    // one shows that it is there.
    EXPECT_NE(rpm->Series->name(), rpm->Name);
    EXPECT_TRUE(w->MenuRimuoviCursore->isEnabled());
    w->MenuRimuoviCursore->trigger();
    EXPECT_FALSE(w->CursorBarsShown());
    EXPECT_EQ(rpm->Series->name(), rpm->Name);
    EXPECT_FALSE(w->MenuRimuoviCursore->isEnabled());
    // A click on the plot brings the bars back but does not enable the item again. Triggering a
    // disabled action does nothing, so the bars stay.
    w->ChartDrtClick(1.5);
    w->MenuRimuoviCursore->trigger();  // disabled: nothing
    EXPECT_TRUE(w->CursorBarsShown());
}

TEST_F(ScopeFixture, TheChartCornersAsSet)
{
    TSerialDataModule& dm = Build();
    auto w = Window(dm);
    EXPECT_TRUE(w->ShowChartCorners);
    const TZorSkin& skin = *dm.Skin;
    // Loads the expected bitmap from the skin in use, so the comparison holds for that skin's own
    // pictures.
    auto picture = [&](int n) {
        TPicture p;
        skin.LoadSkinPicture(skin.SkinPictureNumber(n), p, SkinPicturePng);
        return p.Bitmap;
    };
    // With the corners: pictures 9 to 12 and the chart's colour; without:
    // the corners of every picture panel and its white.
    struct Corners {
        bool show;
        int bottomLeft, bottomRight, topLeft, topRight;
        QColor colour;
    };
    // On, off and on again: the last round shows that switching back restores what switching off
    // replaced.
    for (const Corners& c : {Corners{true, 9, 10, 11, 12, QColor(Qt::black)},
                             Corners{false, 1, 2, 6, 7, ToQColor(skin.WhiteColor)},
                             Corners{true, 9, 10, 11, 12, QColor(Qt::black)}}) {
        w->SetShowChartCorners(c.show);
        EXPECT_EQ(w->ShowChartCorners, c.show);
        const TPanelImage& panel = *w->PanelChart;
        // Two missing pictures would compare equal and let the checks below pass without proving
        // anything.
        ASSERT_FALSE(panel.PictureTopLeft().isNull());
        EXPECT_EQ(panel.PictureBottomLeft(), picture(c.bottomLeft)) << c.show;
        EXPECT_EQ(panel.PictureBottomRight(), picture(c.bottomRight)) << c.show;
        EXPECT_EQ(panel.PictureTopLeft(), picture(c.topLeft)) << c.show;
        EXPECT_EQ(panel.PictureTopRight(), picture(c.topRight)) << c.show;
        // The top centre is the same picture in both states; the switch must leave it alone.
        EXPECT_EQ(panel.PictureTopCenter(), picture(5));
        EXPECT_EQ(panel.Color(), c.colour) << c.show;
    }
    // Were these two pictures equal, the loop could not tell the two sets of corners apart.
    EXPECT_NE(picture(9), picture(1));
}

// The range and resolution boxes take the accent of each brand edition's
// skin, as every other skinned box does.
TEST_F(ScopeFixture, TheRangeBoxesTakeTheSkinsColour)
{
    TSerialDataModule& dm = Build();
    auto w = Window(dm);
    // Skin 0 comes last, so its accent is also checked after a change away from another skin.
    for (int8_t skin : {1, 2, 0}) {
        dm.Skin->SetSkin(skin);
        // SetSkin alone changes the skin object; this call carries its colours over to the
        // window's controls.
        w->ApplySkin();
        const QColor accent = ToQColor(dm.Skin->MainColor);
        for (TNumericEdit* edit : {w->EditMinRange, w->EditMaxRange, w->EditResolution}) {
            SCOPED_TRACE(edit->objectName().toStdString() + " in skin " + std::to_string(skin));
            ASSERT_NE(edit->BackShape(), nullptr);
            EXPECT_EQ(edit->BackShape()->BrushColor(), accent);
            EXPECT_EQ(edit->BackShape()->PenColor(), accent);
        }
    }
}

// Each number box holds both its limits: a value typed past either one and
// taken with Enter shows that limit and is what the chart applies.
TEST_F(ScopeFixture, EachNumberBoxHoldsBothItsLimits)
{
    TSerialDataModule& dm = Build();
    auto w = Window(dm);
    const auto span = [&w] { return w->AxisX->max() - w->AxisX->min(); };
    struct Case {
        TNumericEdit* Edit;
        const char* Typed;
        double Held;
        // Reads the chart's side of the value. It is null where only the box is checked.
        std::function<double()> Applied;
    };
    // The order matters. Once the maximum is held at 100, a minimum typed as 150 is held at 100
    // too, and then the maximum falls to -100 below it. Those two pairs form no usable range, so
    // the axes are not compared.
    const Case cases[] = {
        {w->EditResolution, "0", 0.1, span},
        {w->EditResolution, "700", 600, span},
        {w->EditResolution, "2.5", 2.5, span},
        {w->EditMinRange, "-150", -100, [&w] { return w->AxisY->min(); }},
        {w->EditMaxRange, "150", 100, [&w] { return w->AxisY->max(); }},
        {w->EditMinRange, "150", 100, nullptr},
        {w->EditMaxRange, "-150", -100, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Edit->objectName().toStdString() + " " + c.Typed);
        // With the old text selected, the typed characters replace it instead of being added to
        // it.
        c.Edit->selectAll();
        // The cases are written with a point, and the box expects the separator in use, so it is
        // swapped before typing.
        QTest::keyClicks(c.Edit, QString::fromLatin1(c.Typed).replace(QLatin1Char('.'), DecimalSeparator()));
        QTest::keyClick(c.Edit, Qt::Key_Return);
        EXPECT_EQ(c.Edit->text(), FloatToStr(c.Held));
        EXPECT_NEAR(c.Edit->GetValue(), c.Held, 1e-9);
        if (c.Applied)
            EXPECT_NEAR(c.Applied(), c.Held, 1e-9);
    }
    // The last resolution taken was 2.5, and the range edits after it must not have touched it.
    EXPECT_NEAR(w->TimeWindow, 2.5, 1e-9);
}

// The commands a live run disables look disabled in every skin: picture and
// caption differ from the same command's enabled look; after the run they
// look as before it.
TEST_F(ScopeFixture, CommandsALiveRunDisablesLookDisabledInEverySkin)
{
    TFormGraficoScope& w = LiveWindow(2);  // a run stopped: every command enabled
    // One answer for each of the three skins, because each round starts a run while the previous
    // recording is unsaved.
    prompt.Answers = {IDNO, IDNO, IDNO};     // each new run drops the last recording
    const std::pair<TButtonImage*, QLabel*> commands[] = {
        {w.ButtonPrint, w.LabelPrint},  {w.ButtonEsporta, w.LabelEsporta}, {w.ButtonPrevMarker, nullptr},
        {w.ButtonNextMarker, nullptr},  {w.ButtonSaveFile, nullptr},      {w.ButtonLoadFile, nullptr},
        {w.ButtonEsci, nullptr},
    };
    for (int8_t skin : {0, 1, 2}) {
        SCOPED_TRACE("skin " + std::to_string(skin));
        module->Skin->SetSkin(skin);
        w.ApplySkin();
        // No marker was set in this run, so the marker buttons would be disabled already and have
        // no enabled look to compare with.
        w.EnableMarkerNavigation(true);
        std::vector<QImage> enabled;
        for (const auto& [button, caption] : commands) {
            ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
            // Pictures are stored in table order, each button followed by its caption if it has
            // one. The index i further down has to walk them in that same order.
            enabled.push_back(button->grab().toImage());
            if (caption)
                enabled.push_back(caption->grab().toImage());
        }
        w.ButtonRunStopClick();
        ASSERT_TRUE(w.Running());
        size_t i = 0;
        for (const auto& [button, caption] : commands) {
            SCOPED_TRACE(button->objectName().toStdString());
            EXPECT_FALSE(button->isEnabled());
            // isEnabled alone would pass for a control that looks no different, so the pixels are
            // compared as well.
            EXPECT_TRUE(button->grab().toImage() != enabled[i++]);
            if (caption)
                EXPECT_TRUE(caption->grab().toImage() != enabled[i++]);
        }
        w.ButtonRunStopClick();
        // Needed again, since without markers the end of the run does not bring these buttons
        // back.
        w.EnableMarkerNavigation(true);
        i = 0;
        for (const auto& [button, caption] : commands) {
            SCOPED_TRACE(button->objectName().toStdString() + " after the run");
            // Here the match is exact, so any trace of the disabled look left behind fails.
            EXPECT_TRUE(button->grab().toImage() == enabled[i++]);
            if (caption)
                EXPECT_TRUE(caption->grab().toImage() == enabled[i++]);
        }
    }
    module->Skin->SetSkin(0);
}

TEST_F(ScopeFixture, TextRecordingsChartHiddenChannelsToo)
{
    TSerialDataModule& dm = Build();
    auto w = Window(dm);
    QFile f(dir.filePath("old.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // XYZ is a name the window does not know and must be left out without spoiling its neighbours.
    // Times are in milliseconds, so 100 is drawn at 0.1 s.
    f.write("Recording\r\nTIME\tRPM\tXYZ\tLAMBDA1\tQB\r\n100\t800\t1\t0.9\t7\r\n200\t900\t1\t0.8\t7\r\n");
    f.close();
    prompt.FileAnswers = {f.fileName()};
    w->ButtonLoadFileClick();
    // The field is for acquisition files; a text recording leaves it empty.
    EXPECT_TRUE(w->AcquisitionFileName.isEmpty());
    // Here the tags are the column names of the file, while the traces themselves are found by
    // their P numbers.
    EXPECT_EQ(w->FileTraceTags, (QStringList{"RPM", "LAMBDA1", "QB"}));
    ASSERT_NE(TraceOf(*w, "P002"), nullptr);  // hidden by default, charted all the same
    // The text value 0.8 has passed through a float, and 0.8f is not the double 0.8. RPM differs:
    // 800 is exact in a float and is divided by 1000 afterwards, so the plain 0.8 fits.
    EXPECT_EQ(TraceOf(*w, "P002")->Points().back(), QPointF(0.2, double(0.8f)));
    EXPECT_EQ(TraceOf(*w, "P001")->Points().front(), QPointF(0.1, 0.8));

    QFile bad(dir.filePath("bad.txt"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The one column besides TIME is unknown, so there is nothing to chart and the file is refused
    // as a whole.
    bad.write("Recording\r\nTIME\tXYZ\r\n100\t1\r\n");
    bad.close();
    w->LoadRealTimeText(bad.fileName());
    ASSERT_FALSE(prompt.Boxes.empty());
    EXPECT_EQ(prompt.Boxes.back().Text, "Error: bad file format!");
    // The recording shown before stays.
    EXPECT_EQ(w->FileTraceTags, (QStringList{"RPM", "LAMBDA1", "QB"}));
    EXPECT_EQ(TraceOf(*w, "P001")->Points().front(), QPointF(0.1, 0.8));
    // A missing file gets its own message, not the one for a bad format.
    w->LoadRealTimeText(dir.filePath("none.txt"));
    EXPECT_EQ(prompt.Boxes.back().Text, "Error: the file doesn't exist!");
}

// A long recording: the loading panel's bar is painted as the file is read,
// not only at its start.
TEST_F(ScopeFixture, ALongRecordingShowsItsProgressWhileItIsRead)
{
    TSerialDataModule& dm = Build();
    auto w = Window(dm);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    TAcquisitionRecording r;
    const int samples = 70000;
    RecordRpmOnly(r, samples);
    const QString path = dir.filePath(QStringLiteral("long.lxm"));
    ASSERT_TRUE(SaveAcquisitionFile(r, path));
    // Progress can move only between blocks, so the file has to span more than three of them for
    // the steps counted below to be possible.
    ASSERT_GT(QFile(path).size(), 3 * TAcquisitionReadLimits().BlockBytes);

    struct TPainted : QObject {
        std::vector<int> Values;
        // Notes the bar's value at each paint event. Returning false lets the bar go on and paint
        // itself.
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                Values.push_back(static_cast<QProgressBar*>(o)->value());
            return false;
        }
    } painted;
    w->ProgressBarLoadData->installEventFilter(&painted);
    w->AcquisitionFileName = path;
    // The call returns when the file is read, so the paints noted were made during the reading,
    // not by a later event loop.
    w->LoadAcquisitionXml();
    // Taken off before the checks, so that later paints are not counted.
    w->ProgressBarLoadData->removeEventFilter(&painted);
    EXPECT_FALSE(w->PanelLoad->isVisible());
    ASSERT_NE(TraceOf(*w, "P001"), nullptr);
    EXPECT_EQ(TraceOf(*w, "P001")->Points().size(), size_t(samples + 1));
    // Painted at 0, then at least three steps of the reading, rising.
    ASSERT_GE(painted.Values.size(), 4u);
    EXPECT_EQ(painted.Values.front(), 0);
    // Equal neighbours are allowed, as the bar may be painted twice at one value; it must not go
    // back.
    EXPECT_TRUE(std::is_sorted(painted.Values.begin(), painted.Values.end()));
    // Values at 0 and at the maximum are left out, as they say nothing about the time in between.
    // At least three must remain.
    EXPECT_GT(std::count_if(painted.Values.begin(), painted.Values.end(),
                            [&](int v) { return v > 0 && v < w->ProgressBarLoadData->maximum(); }),
              2);
}

TEST_F(ScopeFixture, BadFilesAreRefusedWithAMessage)
{
    TSerialDataModule& dm = Build();
    auto w = Window(dm);
    QFile f(dir.filePath("open.lxm"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The sample is good, but the Series element is missing, and that makes the whole file bad.
    f.write("<acquisitionData><time value=\"25\"><P001>1</P001></time></acquisitionData>");
    f.close();
    w->AcquisitionFileName = f.fileName();
    w->LoadAcquisitionXml();
    EXPECT_EQ(prompt.Boxes.back().Text, "Bad acquisition File! \nIt's impossible to continue!");
    EXPECT_FALSE(w->PanelLoad->isVisible());
    EXPECT_TRUE(w->Traces().empty());

    QFile partial(dir.filePath("partial.lxm"));
    ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
    // This file is complete; just the second value is not a number. It is shown with a note
    // instead of being refused.
    partial.write("<acquisitionData><time value=\"25\"><P001>1000</P001></time><time value=\"50\"><P001>x</P001></time>"
                  "<Series><P001>0</P001></Series></acquisitionData>");
    partial.close();
    w->AcquisitionFileName = partial.fileName();
    w->LoadAcquisitionXml();
    EXPECT_TRUE(prompt.Boxes.back().Text.startsWith("The acquisition file was read only in part"));
    ASSERT_NE(TraceOf(*w, "P001"), nullptr);
    // The point at 25 ms stays and the one with the value x is left out.
    EXPECT_EQ(TraceOf(*w, "P001")->Points().size(), 1u);
}

TEST_F(ScopeFixture, TheExportMenuWritesBesideTheFile)
{
    TSerialDataModule& dm = Build();
    auto w = Window(dm);
    const QString lxm = WriteFile("trip.lxm", {{800, 98, 5}, {900, 97, 6}});
    // Two answers for two exports: the first file exists, the second does not.
    prompt.FileAnswers = {lxm, dir.filePath("none.lxm")};
    w->MenuXlmToExcelClick();
    EXPECT_EQ(prompt.Boxes.back().Text, dm.Translator->GetString(784));
    QStringList lines;
    QString problem;
    // The sheet gets the recording's name with another ending. It is tab-separated text, so the
    // reader for text recordings can open it.
    ASSERT_TRUE(ReadTextRecordingLines(dir.filePath("trip.xls"), lines, problem));
    EXPECT_EQ(lines[4], "Time\tRPM\tLambda\tP2\t");
    // Time stays in milliseconds and RPM whole, while lambda 98 and P2 5 are hundredths and become
    // 0.98 and 0.05.
    EXPECT_EQ(lines[5], "500\t800\t0.98\t0.05\t");
    // Takes the second answer, a file that is not there, and must end in an error box.
    w->MenuXlmToExcelClick();
    EXPECT_EQ(prompt.Boxes.back().Text, dm.Translator->GetString(783));
    EXPECT_EQ(prompt.Boxes.back().Flags, MB_OK | MB_ICONERROR);
}

// The sheet beside the recording replaces an earlier one only when the user
// says so: the question names it, No keeps it byte for byte.
TEST_F(ScopeFixture, TheExportAsksBeforeReplacingAnEarlierSheet)
{
    TSerialDataModule& dm = Build();
    auto w = Window(dm);
    const QString lxm = WriteFile("trip.lxm", {{800, 98, 5}, {900, 97, 6}});
    const QString sheet = dir.filePath("trip.xls");
    {
        QFile earlier(sheet);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("the installer's own notes\r\n");
    }
    // No has to come first: after Yes the earlier notes are gone and there would be nothing left
    // to keep.
    for (const int answer : {int(IDNO), int(IDYES)}) {
        prompt.Boxes.clear();
        prompt.Answers = {answer};
        prompt.FileAnswers = {lxm};
        prompt.Dialogs.clear();
        w->MenuXlmToExcelClick();
        ASSERT_FALSE(prompt.Boxes.empty());
        // The first box is the question; after Yes a second one follows with the result, which is
        // checked after the loop.
        EXPECT_EQ(prompt.Boxes[0].Text, dm.Translator->GetString(732) + u'\n' + sheet);
        QFile f(sheet);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The old text must still be there after No and be gone after Yes, so one comparison
        // covers both rounds.
        EXPECT_EQ(f.readAll().startsWith("the installer's own notes"), answer == IDNO) << answer;
    }
    EXPECT_EQ(prompt.Boxes.back().Text, dm.Translator->GetString(784));
}

namespace {
// The pixels of a rendered page that are in colour (not R == G == B).
int ColouredPixels(const QImage& page)
{
    // A null image has no pixels and gives 0, the same as a grey page, so callers check that the
    // page was read first.
    int coloured = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            // The comparison adds 1 for a pixel with unequal parts and 0 for a grey one.
            coloured += qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
        }
    return coloured;
}
}  // namespace

TEST_F(ScopeFixture, PrintsAndSavesTheChart)
{
    TSerialDataModule& dm = Build();
    auto w = Window(dm);
    // A fixed size keeps the layout, and with it the printed picture, independent of the default
    // window.
    w->resize(968, 687);
    w->AcquisitionFileName = WriteFile("p.lxm", {{800, 20, 5}, {3000, 40, 6}, {1500, 45, 7}, {2200, 50, 8}});
    w->LoadAcquisitionXml();
    const QString bmp = dir.filePath("Aquisition.bmp");
    prompt.FileAnswers = {bmp};
    w->ButtonEsportaClick();
    EXPECT_FALSE(QImage(bmp).isNull());

    const QString pdf = dir.filePath("chart.pdf");
    QPrinter printer(QPrinter::HighResolution);
    // Printing to a PDF file set here needs neither a dialog nor a real printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // The window draws through the callback, on the device and for the number of copies that
    // PrintTo hands it.
    EXPECT_TRUE(w->ChartView->PrintTo(
        printer, [&w](QPagedPaintDevice& pages, int copies) { w->PrintChart(pages, copies); }, dm.Translator));
    ASSERT_TRUE(QFile::exists(pdf));
    // The text of the page may not be available; then this check is left out and the rest of the
    // test goes on.
    if (const std::optional<QStringList> paper = PrintedLines(pdf)) {
        EXPECT_TRUE(LegendPrintedWhole(*w->ChartDrt, *paper));
    }
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    const QString page = dir.filePath("page");
    // -singlefile writes page.png without a page number, the name opened next. 40 dots per inch is
    // enough to judge areas and colour.
    ASSERT_EQ(QProcess::execute(pdftoppm, {"-png", "-r", "40", "-singlefile", pdf, page}), 0);
    const QImage image(page + ".png");
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(image.width(), image.height());  // landscape
    // The black chart fills much of the page.
    int dark = 0;
    // Looks at each fourth pixel in both directions, which is enough for an area and much quicker.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            dark += qGray(image.pixel(x, y)) < 40;
    // A quarter of the sampled pixels must be dark. On a page of 468 by 331 that is 117 * 82 / 4,
    // about 2398.
    EXPECT_GT(dark, (image.width() / 4) * (image.height() / 4) / 4);
    const QString screenshots = BuildBinFolder() + "/screenshots";
    QDir().mkpath(screenshots);
    image.save(screenshots + "/livedata-printed-chart.png");

    // The print dialog's Grayscale: not one pixel of the page in colour (the
    // colour printout above has its coloured traces).
    EXPECT_GT(ColouredPixels(image), 0);
    // The same printer and file are used again, so only the colour mode differs between the two
    // pages.
    printer.setColorMode(QPrinter::GrayScale);
    EXPECT_TRUE(w->ChartView->PrintTo(
        printer, [&w](QPagedPaintDevice& pages, int copies) { w->PrintChart(pages, copies); }, dm.Translator));
    ASSERT_EQ(QProcess::execute(pdftoppm, {"-png", "-r", "40", "-singlefile", pdf, page}), 0);
    const QImage grey(page + ".png");
    ASSERT_FALSE(grey.isNull());
    EXPECT_EQ(ColouredPixels(grey), 0);
    // PrintTo must hand the printer back with the file name the caller gave it.
    EXPECT_EQ(printer.outputFileName(), pdf);
    // The printer's own file went with its folder.
    EXPECT_EQ(QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                  .filter(QStringLiteral("print-")),
              QStringList());
}

// Qt's print dialog would open the file it prints into before it closes: a
// pipe would hang the program, a device would be opened. The program judges
// the name first (refused in words, the dialog stays), asks its own question
// about a file there (No keeps the dialog and the file), and the printout is
// written by its writer, as the dialog set it up (Grayscale: no colour).
TEST_F(ScopeFixture, ThePrintDialogJudgesTheFileBeforeAnythingOpensIt)
{
    TSerialDataModule& dm = Build();
    auto w = Window(dm);
    w->show();  // laid out: its traces on paper
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // The file is loaded after the window is shown, so there are traces to print once the dialog
    // is accepted.
    w->AcquisitionFileName = WriteFile("p.lxm", {{800, 20, 5}, {3000, 40, 6}, {1500, 45, 7}, {2200, 50, 8}});
    w->LoadAcquisitionXml();
    const QString odd = dir.filePath(QStringLiteral("odd.pdf"));
    const QString earlier = dir.filePath(QStringLiteral("earlier.pdf"));
    {
        QFile f(earlier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF an earlier print");
    }
    auto text = [&dm](int n) { return dm.Translator->GetString(n); };

    // Each step with the dialog on screen: the name typed, Print pressed.
    QStringList failures;
    // Set at the very end of the steps, so a dialog that never appeared or stopped halfway is
    // noticed.
    bool done = false;
    auto steps = [&](QPrintDialog& dialog) {
        auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        if (!printers || !name || !buttons) {
            failures << "the dialog has no printer list, name field or buttons";
            // Without this the dialog would stay open and ButtonPrintClick would not return.
            dialog.reject();
            return;
        }
        // The last entry of the list prints to a file, and the name field goes with it.
        printers->setCurrentIndex(printers->count() - 1);  // Print to File (PDF)
        auto press = [&](const QString& path) {
            name->setText(path);
            // Emptied before each press, so the boxes found afterwards belong to this press.
            prompt.Boxes.clear();
            buttons->button(QDialogButtonBox::Ok)->click();
        };
        for (const TOddFile kind : {TOddFile::Pipe, TOddFile::Device, TOddFile::Folder}) {
            // A link to a device is made, checked and removed with helpers of its own; the pipe
            // and the folder share the others.
            const QString device = kind == TOddFile::Device ? MakeDeviceLink(odd) : QString();
            if (kind != TOddFile::Device)
                MakeOddFile(odd, kind, 0);
            press(odd);
            // Two parts on two lines: that nothing was printed, then the reason with the file's
            // name.
            const QString expected = text(TScopeChartView::NotPrintedText) + u'\n'
                + dm.Translator->GetFormattedString(NotRegularTargetText, odd);
            if (prompt.Boxes.size() != 1 || prompt.Boxes[0].Text != expected)
                failures << QString::fromStdString(OddFileName(kind)) + ": not refused in words";
            if (!dialog.isVisible())
                failures << QString::fromStdString(OddFileName(kind)) + ": the dialog closed";
            // The odd file must be as it was made; a program that opened it for writing or
            // replaced it would show here.
            if (!(kind == TOddFile::Device ? DeviceLinkIntact(odd, device) : OddFileIntact(odd, kind, 0)))
                failures << QString::fromStdString(OddFileName(kind)) + ": touched";
            // The three kinds use the same path, so each has to go before the next is made.
            if (kind == TOddFile::Device)
                RemoveDeviceLink(odd, device);
            else
                RemoveOddFile(odd);
        }
        // The program's own question, No its default: the dialog stays.
        press(earlier);
        // No answer is queued for this press. The box has to be the program's own, with No as its
        // default button, and the dialog must still be open afterwards.
        if (prompt.Boxes.size() != 1 || prompt.Boxes[0].Text != text(ReplaceFileText) + u'\n' + earlier
            || prompt.Boxes[0].Flags != (MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) || !dialog.isVisible())
            failures << "no question of the program's own before the earlier file, or No closed the dialog";
        // Printed in the dialog's Grayscale.
        if (auto* grey = dialog.findChild<QRadioButton*>(QStringLiteral("grayscale")))
            grey->click();
        else
            failures << "the dialog has no Grayscale";
        // Queued for the next press alone and cleared after it, so no later question is answered
        // with Yes by accident.
        prompt.Answers = {IDYES};
        press(earlier);
        prompt.Answers.clear();
        // The dialog closes once the name is accepted, so a visible one means that nothing was
        // printed.
        done = !dialog.isVisible();
        if (!done) {
            failures << "Yes did not print";
            dialog.reject();
        }
    };
    QTimer poll;
    int tries = 0;
    // ButtonPrintClick stays in the dialog's own event loop, so the steps have to be started from
    // a timer. It looks every 100 ms and gives up at the 100th miss, after about ten seconds.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog && ++tries < 100)
            return;
        // Stopped before the steps run, since they may process events and a further tick would
        // start them a second time.
        poll.stop();
        if (!dialog)
            failures << "no print dialog";
        else
            steps(*dialog);
    });
    poll.start(100);
    w->ButtonPrintClick();
    // Covers a click that returned before any dialog was seen; the timer must not fire after that.
    poll.stop();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    EXPECT_TRUE(done);
    QFile printed(earlier);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QByteArray bytes = printed.readAll();
    // The earlier content also began with %PDF, so the version mark is what tells the new print
    // from it. The end mark below shows that the file was written to its end.
    EXPECT_TRUE(bytes.startsWith("%PDF-1.")) << bytes.left(40).toStdString();
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    // The last odd file was removed during the steps, so a file here would mean that something was
    // printed to the refused name.
    EXPECT_FALSE(QFile::exists(odd));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    const QString page = dir.filePath(QStringLiteral("page"));
    ASSERT_EQ(QProcess::execute(pdftoppm, {"-png", "-r", "40", "-singlefile", earlier, page}), 0);
    const QImage grey(page + ".png");
    ASSERT_FALSE(grey.isNull());
    EXPECT_EQ(ColouredPixels(grey), 0);
}

TEST_F(ScopeFixture, ExtremeValuesKeepTheWindowAnswering)
{
    // The file of the extremes, shown with the automatic range as the main
    // window opens it, and with the fixed one.
    const QString path = WriteExtremeFile("extreme.lxm");
    TSerialDataModule& dm = Build();
    for (bool autoRange : {true, false}) {
        SCOPED_TRACE(autoRange ? "automatic range" : "fixed range");
        auto w = Window(dm);
        // Set before the load, so the range is worked out with these values from the start.
        w->SetAutoRange(autoRange);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        prompt.FileAnswers.append(path);
        QElapsedTimer elapsed;
        elapsed.start();
        w->ButtonLoadFileClick();
        ASSERT_EQ(w->Traces().size(), 2u);
        // repaint draws at once, which puts the cost of drawing inside the measured time.
        w->ChartView->viewport()->repaint();
        QTest::qWait(50);
        if (autoRange) {
            // The markers have to reach the top of a range this large too, not stop at some fixed
            // height.
            EXPECT_EQ(w->MarkerTop, w->AxisY->max());
        }
        w->ActionZoomInExecute();
        w->ActionNextMarkerExecute();
        w->ChartView->viewport()->repaint();
        // The time covers loading, zooming, the step to a marker and two paints. RPM alone reaches
        // -2147483.648 after its factor of 1000; one tick per unit would mean over two million,
        // hence the limit on ticks that follows.
        EXPECT_LT(elapsed.elapsed(), 5000);
        // A handful of ticks on either axis.
        for (QValueAxis* axis : {w->AxisX, w->AxisY})
            EXPECT_LE((axis->max() - axis->min()) / axis->tickInterval(), 25);
    }
}

TEST_F(ScopeFixture, ReadingNotesAreInTheUsersLanguage)
{
    TSerialDataModule& dm = Build();
    // Set before the window is made, so the window is built in that language as well.
    dm.Translator->SetLanguage(1);
    const TTranslator& t = *dm.Translator;
    auto w = Window(dm);
    auto put = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // An acquisition read in part, a text recording with a line left out.
    w->AcquisitionFileName = put("partial.lxm",
                                 "<acquisitionData><time value=\"25\"><P001>1000</P001></time><time value=\"x\"/>"
                                 "<Series><P001>0</P001></Series></acquisitionData>");
    w->LoadAcquisitionXml();
    // The sample whose time is x cannot be placed and is dropped; the good one before it is why
    // the file counts as read in part.
    EXPECT_EQ(prompt.Boxes.back().Text, t.GetString(935));
    w->LoadRealTimeText(put("old.txt", "Recording\r\nTIME\tRPM\t\r\n100\t800\t\r\nx\t900\t\r\n"));
    // The note carries the number of lines left out, here the one that starts with x.
    EXPECT_EQ(prompt.Boxes.back().Text, t.GetFormattedString(936, QStringLiteral("1")));
    // Names that link to a device: the chart window (either kind of file)
    // and the viewer tell so and read nothing.
    for (const char* name : {"zerolink.lxm", "zerolink.txt"}) {
        const QString link = dir.filePath(name);
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), link));
        prompt.FileAnswers.append(link);
        w->ButtonLoadFileClick();
        EXPECT_EQ(prompt.Boxes.back().Text, t.GetFormattedString(937, link));
        // The text recording loaded above must survive both refusals, whichever reader was asked.
        EXPECT_EQ(w->FileTraceTags, QStringList{"RPM"});  // the recording shown before
    }
    ShowTextRecording(nullptr, dm, dir.filePath("zerolink.txt"), {});
    EXPECT_EQ(prompt.Boxes.back().Text, t.GetFormattedString(937, dir.filePath("zerolink.txt")));
    // The texts are copied while the language is still set, because t is the module's own
    // translator and changes with it.
    const QStringList italian = {t.GetString(935), t.GetString(936), t.GetString(937)};
    dm.Translator->SetLanguage(0);
    // Shows that the checks above were made on translated texts; with equal lists they would prove
    // nothing about the language.
    EXPECT_NE(italian, (QStringList{t.GetString(935), t.GetString(936), t.GetString(937)}));
}
