// The recorded text viewer.
#include "../datamodule/DataModuleFixture.h"

#include "controls/ScopeChartView.h"
#include "livedata/GraficoDrt.h"
#include "livedata/TextRecording.h"
#include "program/Translator.h"
#include "shell/Deny.h"
#include "support/PrintedText.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QSlider>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QValueAxis>

namespace {
// The folder is removed with the fixture, so a path stays valid for a whole test and can be opened
// by a second viewer.
class ViewerFixture : public DataModuleFixture {
protected:
    // The QFile closes on return, so the text is on disk before a viewer opens the path.
    // EXPECT_TRUE is used because ASSERT_TRUE cannot leave a function that returns a value.
    QString Write(const QString& name, const QByteArray& text)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    }
    // TIME is in milliseconds: the samples lie at 1, 2 and 30 s, so the recording reaches past the
    // ten seconds the viewer shows at first and there is something to pan to.
    QString Recording()
    {
        return Write("drive.txt", "Recording of ECU Van 1.4\r\nTIME\tRPM\tLAMBDA1\r\n"
                                  "1000\t850\t0.45\r\n2000\t900\t0.5\r\n30000\t950\t0.6\r\n");
    }
    QTemporaryDir dir;
};

// A press or release names its button; a move passes Qt::NoButton and tells the drag through the
// held buttons. sendEvent delivers at once, so the axis can be checked on the next line.
void Mouse(QWidget* port, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, port->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(port, &event);
}
}

TEST_F(ViewerFixture, ShowsThePresentSeriesAndRemembersTheChoice)
{
    TSerialDataModule& dm = Build();
    // The name holds two dots: the window title is expected to stop at the first one and read
    // "drive".
    const QString path = Write("drive.2024.txt", "Recording of ECU Van 1.4\r\nTIME\tRPM\tLAMBDA1\tTEMPGAS\r\n"
                                                 "1000\t850\t0.45\t300\r\n2000\t900\t0.5\t310\r\n");
    {
        TFormGraficoDrt v(nullptr, dm, path);
        ASSERT_TRUE(v.Loaded());
        EXPECT_EQ(v.windowTitle(), dm.Translator->GetString(454) + " - drive");
        EXPECT_EQ(v.ChartDrt->title(), "Van 1.4");
        EXPECT_EQ(v.Series[0]->name(), "RPM x 1000");
        // Series are indexed by their fixed number, not by file column: TEMPGAS is the third value
        // column here but series 11. Its second sample, 2000 ms and 310, is plotted at 2.0 s and
        // 310 / 10 = 31.
        EXPECT_EQ(v.Series[11]->at(1), QPointF(2.0, 31));
        EXPECT_FALSE(v.Series[2]->isVisible());
        EXPECT_EQ(v.CheckBoxes[1]->text(), "LAMBDA1");
        EXPECT_TRUE(v.CheckBoxes[1]->isChecked());
        // isHidden is asked because the window is not shown yet: isVisible would be false for the
        // boxes of present series too.
        EXPECT_TRUE(v.CheckBoxes[3]->isHidden());
        // setChecked does not emit clicked, so the click handler is called by hand.
        v.CheckBoxes[1]->setChecked(false);
        v.VisibleCheckBoxClick(v.CheckBoxes[1]);
        EXPECT_FALSE(v.Series[1]->isVisible());
        v.TrackBar1->setValue(40);
        EXPECT_DOUBLE_EQ(v.AxisX->max(), 40);
    }
    // The first viewer is already destroyed here, so the unticked box can come only from what
    // outlived it, the data module both viewers share.
    TFormGraficoDrt again(nullptr, dm, path);
    EXPECT_FALSE(again.CheckBoxes[1]->isChecked());
    EXPECT_FALSE(again.Series[1]->isVisible());
}

// A line plotted at a scale says so where its name is, on screen and on
// paper, and the printout names every line shown, each whole, all seventeen
// of a full recording less the one unticked.
TEST_F(ViewerFixture, EachLineIsNamedWithItsScaleOnScreenAndOnPaper)
{
    TSerialDataModule& dm = Build();
    QByteArray head = "TIME";
    QByteArray row1 = "1000", row2 = "2000";
    // The header takes its names from DrtSeriesTitle, so the columns match what the viewer looks
    // for. Two rows give every line two points: series 3, for example, runs from 130 to 150.
    for (int s = 0; s < DrtSeriesCount; ++s) {
        head += '\t' + DrtSeriesTitle(s).toLatin1();
        row1 += '\t' + QByteArray::number(100 + 10 * s);
        row2 += '\t' + QByteArray::number(120 + 10 * s);
    }
    const QString path = Write("scaled.txt", "Recording of ECU Van 1.4\r\n" + head + "\r\n" + row1 + "\r\n" + row2 + "\r\n");
    // One bit stands for one series: 17 series give (1 << 17) - 1 = 131071, and clearing bit 12
    // leaves 126975. The mask is set before the viewer is built, which takes its ticks from it.
    dm.DrtSeriesMask = (1 << DrtSeriesCount) - 1;
    dm.DrtSeriesMask &= ~(1 << 12);  // TEMPRID unticked
    TFormGraficoDrt v(nullptr, dm, path);
    ASSERT_TRUE(v.Loaded());
    QStringList boxes;
    // An unticked box is still shown, so all boxes are collected and an index into the list equals
    // the series number; the checks of the printout below rely on that.
    for (QCheckBox* box : v.CheckBoxes)
        if (!box->isHidden())
            boxes << box->text();
    ASSERT_EQ(boxes.size(), DrtSeriesCount);
    EXPECT_EQ(boxes[0], "RPM x 1000");
    EXPECT_EQ(boxes[1], "LAMBDA1");
    EXPECT_EQ(boxes[11], "TEMPGAS x 10");
    EXPECT_EQ(boxes[12], "TEMPRID x 10");

    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    const QString pdf = dir.filePath(QStringLiteral("printout.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    EXPECT_TRUE(v.ChartView->PrintTo(
        printer, [&v](QPagedPaintDevice& pages, int copies) { v.PrintChart(pages, copies); }, dm.Translator));
    EXPECT_FALSE(v.ChartDrt->legend()->isVisible());  // on screen the boxes name the lines
    const std::optional<QStringList> paper = PrintedLines(pdf);
    // Without the tool the text of the PDF cannot be read. The skip ends the test here, but the
    // checks above have already counted.
    if (!paper)
        GTEST_SKIP() << "pdftotext is not installed";
    for (int s = 0; s < DrtSeriesCount; ++s)
        EXPECT_EQ(paper->contains(boxes[s]), s != 12) << boxes[s].toStdString();
    // Shown for the printout, the legend names each line shown, whole.
    v.ChartDrt->legend()->show();
    EXPECT_TRUE(LegendPrintedWhole(*v.ChartDrt, *paper));
    v.ChartDrt->legend()->hide();
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    // The picture is for looking at and no check depends on it, so a missing pdftoppm is passed
    // over. With -singlefile the output name gets no page number.
    if (!pdftoppm.isEmpty()) {
        const QString screenshots = BuildBinFolder() + QStringLiteral("/screenshots");
        QDir().mkpath(screenshots);
        QProcess::execute(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                                     QStringLiteral("-singlefile"), pdf, screenshots + QStringLiteral("/livedata-printed-text-recording")});
    }
}

TEST_F(ViewerFixture, UnreadableFilesAreNotShown)
{
    TSerialDataModule& dm = Build();
    TFormGraficoDrt missing(nullptr, dm, dir.filePath("none.txt"));
    EXPECT_FALSE(missing.Loaded());
    // Two lines without a sample are refused like a missing file. The viewer itself just reports
    // Loaded() as false; the message box comes from ShowTextRecording.
    TFormGraficoDrt shortFile(nullptr, dm, Write("s.txt", "*title\r\nstat\r\n"));
    EXPECT_FALSE(shortFile.Loaded());
    ShowTextRecording(nullptr, dm, dir.filePath("none.txt"), ShowNotice);
    EXPECT_EQ(prompt.Boxes.back().Text, "Error: the file doesn't exist!");
}

TEST_F(ViewerFixture, DraggingPansTheTimeAxisWithTheHandCursor)
{
    TSerialDataModule& dm = Build();
    TFormGraficoDrt v(nullptr, dm, Recording());
    ASSERT_TRUE(v.Loaded());
    v.show();
    QTest::qWait(50);
    QWidget* port = v.ChartView->viewport();
    // The plot area is read after the window is shown and laid out, since the pixel sums below
    // depend on its final width.
    const QRectF plot = v.ChartDrt->plotArea();
    ASSERT_GT(plot.width(), 200);
    const QPoint from = v.ChartView->mapFromScene(plot.center());
    ASSERT_DOUBLE_EQ(v.AxisX->min(), 0);
    ASSERT_DOUBLE_EQ(v.AxisX->max(), 10);
    // With a plot 500 pixels wide this is 0.02 s a pixel, so a drag of 150 pixels moves the axis
    // by 3 s, from 0..10 to 3..13.
    const double secondsPerPixel = 10 / plot.width();

    // Dragged 150 pixels to the left in two steps: the axis follows by as
    // many pixels, the hand cursor shows while it pans.
    Mouse(port, QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
    Mouse(port, QEvent::MouseMove, from - QPoint(100, 0), Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(port->cursor().shape(), Qt::PointingHandCursor);
    // Positions count from the press, so the two moves add up to 150 pixels, not 250. The 3 pixels
    // of height have no effect on the time axis.
    Mouse(port, QEvent::MouseMove, from - QPoint(150, 3), Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(port->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_NEAR(v.AxisX->min(), 150 * secondsPerPixel, 1e-9);
    EXPECT_NEAR(v.AxisX->max(), 10 + 150 * secondsPerPixel, 1e-9);
    Mouse(port, QEvent::MouseButtonRelease, from - QPoint(150, 3), Qt::RightButton, Qt::NoButton);
    // The cursor must be unset, not replaced by an arrow: WA_SetCursor would stay on if the
    // viewport still had a cursor of its own.
    EXPECT_FALSE(port->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(port->cursor().shape(), Qt::ArrowCursor);
    // A drag back to the right pans back; the value axis stays.
    const double low = v.AxisY->min(), high = v.AxisY->max();
    Mouse(port, QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
    Mouse(port, QEvent::MouseMove, from + QPoint(150, 40), Qt::NoButton, Qt::RightButton);
    Mouse(port, QEvent::MouseButtonRelease, from + QPoint(150, 40), Qt::RightButton, Qt::NoButton);
    EXPECT_NEAR(v.AxisX->min(), 0, 1e-9);
    EXPECT_NEAR(v.AxisX->max(), 10, 1e-9);
    EXPECT_DOUBLE_EQ(v.AxisY->min(), low);
    EXPECT_DOUBLE_EQ(v.AxisY->max(), high);
    EXPECT_FALSE(port->testAttribute(Qt::WA_SetCursor));
}

TEST_F(ViewerFixture, HelpShowsTheChartsNoticeNotAMessageBox)
{
    TSerialDataModule& dm = Build();
    const size_t boxes = prompt.Boxes.size();
    QWidget owner;
    bool helped = false;
    QString noticeOwner;  // its name: the viewer is gone once the command returns
    QString noticeText;
    int noticeMs = 0;
    QImage noticePicture;
    // The viewer as the recorder's command shows it: "?" from its menu bar
    // while it is up, the notice caught while it is up.
    QTimer watch;
    watch.setInterval(10);
    // The timer also ticks inside the modal loop of the notice. Everything needed is copied before
    // accept(), because the notice may be gone afterwards.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* notice = qobject_cast<TDenyForm*>(QApplication::activeModalWidget())) {
            noticeOwner = notice->parentWidget() ? notice->parentWidget()->objectName() : QString();
            noticeText = notice->Message->isVisible() ? notice->Message->text() : QString();
            noticeMs = notice->DurationMs();
            noticePicture = notice->MainImage->pixmap().toImage();
            notice->accept();
        }
    });
    // Queued before the viewer opens, this runs once its modal loop turns. The close() at the end
    // is what lets ShowTextRecording return.
    QTimer::singleShot(0, [&] {
        auto* viewer = qobject_cast<TFormGraficoDrt*>(QApplication::activeModalWidget());
        if (!viewer)
            return;
        for (QAction* item : viewer->findChild<QMenuBar*>()->actions())
            if (item->text() == "?") {
                // The watch has to run before the trigger, so that it is already ticking when the
                // notice comes up.
                watch.start();
                item->trigger();
                helped = true;
            }
        viewer->close();
    });
    ShowTextRecording(&owner, dm, Recording(), ShowNotice);
    ASSERT_TRUE(helped);
    // The notice belongs to the viewer, not to the owner widget handed to ShowTextRecording.
    EXPECT_EQ(noticeOwner, "FormGraficoDrt");
    EXPECT_EQ(noticeText, "HELP");
    EXPECT_EQ(noticeMs, 5000);
    // QImage compares formats as well as pixels, so both pictures are brought to the same format
    // first.
    EXPECT_EQ(noticePicture.convertToFormat(QImage::Format_ARGB32),
              TDenyForm::ImageList()[NoticeTextChartHelp].convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(prompt.Boxes.size(), boxes);

    // Without a notice handed in the help shows nothing, and no box.
    TFormGraficoDrt bare(nullptr, dm, Recording());
    bare.MenuHelpClick();
    EXPECT_EQ(prompt.Boxes.size(), boxes);
}
