// Files the chart window and the text viewer cannot show: each is told in
// words and changes nothing shown; a recording with nothing to draw says so.
#include "ScopeFixture.h"

#include "livedata/GraficoDrt.h"
#include "livedata/TextRecording.h"
#include "program/SaveNotice.h"
#include "program/Translator.h"

#include <QCheckBox>
#include <QChart>
#include <QDir>
#include <QFile>
#include <QLineSeries>
#include <QValueAxis>

#include <functional>

#include <sys/stat.h>

namespace {
// Compares a text snapshot of the chart window taken before a failed load with one taken after it,
// so that any change a refusal leaves behind shows up. The fixture's helpers put odd files into
// the temporary folder: damaged bytes, links to a device, pipes, folders and files just over a
// size limit. The first test feeds them one after another to a single window, the second builds a
// new viewer for each. Text() reads the module, so both tests call Build() before they fill their
// case tables. Each test ends with a recording that has one point from 0 on and must load.
const char* const NotAcquisition = "Bad acquisition File! \nIt's impossible to continue!";
// Compared as a literal, unlike the messages fetched through Text(), so a new wording in the
// window has to be repeated here.
const char* const NotTextColumns = "Error: bad file format!";

// An acquisition's XML: samples of RPM (P001) at the given milliseconds.
QByteArray Acquisition(std::initializer_list<int> times, const char* series = "<P001>0</P001>")
{
    QByteArray xml = "<acquisitionData>";
    // An empty list writes no time element at all and leaves a well-formed recording without
    // samples, which the "no samples" case relies on.
    for (int ms : times)
        xml += "<time value=\"" + QByteArray::number(ms) + "\"><P001>1200</P001><P049>3</P049></time>";
    // The Series element is what makes the file whole: the case that lacks it is refused as a bad
    // acquisition. Passing P049 here gives samples that still carry P001 but a file that lists no
    // charted channel.
    return xml + "<Series>" + series + "</Series></acquisitionData>";
}
}

class RefusedFilesTest : public ScopeFixture {
protected:
    // Replaces a file of the same name, which the first test needs when it damages shown.lxm
    // behind the window's back. The bytes reach the disk when f is destroyed on return, before the
    // caller can use the path.
    QString Put(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return f.fileName();
    }
    // A file one byte above the bound of its kind, without its bytes on disk.
    QString Sparse(const QString& name, qint64 bound)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Growing the file writes no data, so even a large bound costs next to nothing. One byte
        // over is the smallest size that must be refused, which catches a limit that is off by
        // one.
        EXPECT_TRUE(f.resize(bound + 1));
        return f.fileName();
    }
    QString Link(const QString& name)
    {
        const QString path = dir.filePath(name);
        // /dev/zero never reports an end, so a reader that opened the link and read to the end
        // would not come back. The message has to come from the kind of file alone.
        EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        return path;
    }
    QString Pipe(const QString& name)
    {
        const QString path = dir.filePath(name);
        // Opening a pipe for reading blocks until somebody writes to it, so a reader that opens
        // first and judges later hangs here instead of failing. mkfifo wants the path as bytes in
        // the file system's encoding, hence encodeName.
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    }
    QString Folder(const QString& name)
    {
        // The folder gets a recording's ending, so its name alone does not give it away.
        EXPECT_TRUE(QDir(dir.path()).mkdir(name));
        return dir.filePath(name);
    }
    QString Text(int n, const QString& path = QString())
    {
        return module->Translator->GetFormattedString(n, path);
    }
    // Everything the chart window shows of a recording.
    static QStringList Shown(const TFormGraficoScope& w)
    {
        // The snapshot is plain strings, so a failed comparison prints which part changed: title,
        // file, axes, cursors, zoom, markers or a trace.
        QStringList s{w.windowTitle(), w.AcquisitionFileName, w.FileTraceTags.join(u','), w.ChartDrt->title(),
                      QStringLiteral("time %1 .. %2, values %3 .. %4")
                          .arg(w.AxisX->min())
                          .arg(w.AxisX->max())
                          .arg(w.AxisY->min())
                          .arg(w.AxisY->max()),
                      QStringLiteral("cursors %1 %2 %3").arg(w.Cursors.CursorX1).arg(w.Cursors.CursorX2).arg(w.CursorBarsShown()),
                      QStringLiteral("zoom %1 %2").arg(w.ZoomLevel).arg(w.ZoomStep),
                      QStringLiteral("markers %1, current %2").arg(w.MarkerPositions.size()).arg(w.CurrentMarker)};
        for (const auto& t : w.Traces()) {
            QString line = t->Tag + (t->Series->isVisible() ? QStringLiteral(" shown, ") : QStringLiteral(" hidden, "))
                + QString::number(t->Series->count()) + QStringLiteral(" drawn:");
            // The points themselves are listed besides the drawn count, because a reload could put
            // different values into a trace of the same length.
            for (const QPointF& p : t->Points())
                line += QStringLiteral(" %1/%2").arg(p.x()).arg(p.y());
            s << line;
        }
        return s;
    }
};

TEST_F(RefusedFilesTest, TheChartWindowKeepsWhatItShowsWhenAFileIsRefused)
{
    TSerialDataModule& dm = Build();
    auto w = ShownWithRecording(dm, "shown.lxm");
    // Zoomed in, with the cursors on and a marker chosen.
    w->ActionZoomInExecute();
    w->CheckCursori->setChecked(true);
    // setChecked does not emit clicked, so the handler is called by hand.
    w->CheckCursoriClick();
    w->ChartDrtClick(1.25);
    w->ActionNextMarkerExecute();
    // Zoom, cursors and marker have left their starting values by now. A refusal that reset any of
    // them would otherwise go unnoticed.
    const QStringList before = Shown(*w);
    ASSERT_TRUE(w->FileTraceTags.contains("P001"));

    struct Case {
        const char* Name;
        QString File;
        QString Message;
    };
    const QString header = QStringLiteral("Recording\r\nTIME\tRPM\tQG\t\r\n");
    // The same kind of bad file is tried with both endings, since the ending picks the reader and
    // so the message. Two text cases are close: "nolines.txt" has sample lines but none that
    // starts with a number, so it is no recording, while "header.txt" has no sample lines and is a
    // recording with nothing to draw. The junk bytes are given with their length, 12, because the
    // zero byte in front would end a plain literal.
    const Case cases[] = {
        // Not read at all.
        {"device link", Link("zero.lxm"), Text(NotRegularFileText, dir.filePath("zero.lxm"))},
        {"pipe", Pipe("pipe.lxm"), Text(NotRegularFileText, dir.filePath("pipe.lxm"))},
        {"folder", Folder("folder.lxm"), Text(NotRegularFileText, dir.filePath("folder.lxm"))},
        {"too large", Sparse("large.lxm", MaxAcquisitionFileBytes), Text(FileTooLargeText, dir.filePath("large.lxm"))},
        {"text device link", Link("zero.txt"), Text(NotRegularFileText, dir.filePath("zero.txt"))},
        {"text pipe", Pipe("pipe.txt"), Text(NotRegularFileText, dir.filePath("pipe.txt"))},
        {"text too large", Sparse("large.txt", MaxTextRecordingBytes), Text(FileTooLargeText, dir.filePath("large.txt"))},
        // Read, and not a recording of the reader's kind.
        {"damaged", Put("damaged.lxm", "\x01\x7f<acq"), NotAcquisition},
        {"empty", Put("empty.lxm", ""), NotAcquisition},
        {"without its series", Put("open.lxm", "<acquisitionData><time value=\"25\"/></acquisitionData>"),
         NotAcquisition},
        {"acquisition as text", Put("acquisition.txt", Acquisition({25, 50})), NotTextColumns},
        {"binary junk as text", Put("junk.txt", QByteArray("\x00\x01\xfe\r\n\t\x02TIME\x03", 12)), NotTextColumns},
        {"empty text", Put("empty.txt", ""), NotTextColumns},
        {"no valid line", Put("nolines.txt", (header + "x\t800\t1\t\r\n-\t900\t1\t\r\n").toLatin1()),
         Text(NotATextRecordingText, dir.filePath("nolines.txt"))},
        // Recordings with nothing to draw.
        {"all times negative", Put("negative.lxm", Acquisition({-500, -25})),
         Text(NothingToDrawText, dir.filePath("negative.lxm"))},
        {"no samples", Put("nosamples.lxm", Acquisition({})), Text(NothingToDrawText, dir.filePath("nosamples.lxm"))},
        {"no charted channel", Put("p049.lxm", Acquisition({25, 50}, "<P049>0</P049>")),
         Text(NothingToDrawText, dir.filePath("p049.lxm"))},
        {"text times negative", Put("negative.txt", (header + "-100\t800\t1\t\r\n").toLatin1()),
         Text(NothingToDrawText, dir.filePath("negative.txt"))},
        {"text without samples", Put("header.txt", header.toLatin1()),
         Text(NothingToDrawText, dir.filePath("header.txt"))},
        {"text of channels not charted", Put("qg.txt", "Recording\r\nTIME\tQG\tQB\t\r\n100\t1\t2\t\r\n"),
         Text(NothingToDrawText, dir.filePath("qg.txt"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        prompt.Boxes.clear();
        prompt.Dialogs.clear();
        prompt.FileAnswers = {c.File};
        w->ButtonLoadFileClick();
        // An ASSERT, because the next checks index Boxes[0].
        ASSERT_EQ(prompt.Boxes.size(), 1u);
        EXPECT_EQ(prompt.Boxes[0].Text, c.Message);
        // The flags also carry the buttons, so the icon bits are masked out before comparing.
        EXPECT_EQ(prompt.Boxes[0].Flags & MB_ICONMASK, MB_ICONERROR);
        // The one snapshot serves all cases because each refusal must leave the window exactly
        // there; a change made by one case would fail the following ones too.
        EXPECT_EQ(Shown(*w), before);
        EXPECT_FALSE(w->PanelLoad->isVisible());
    }

    // The shown file damaged since: the reload after saved options keeps
    // the window as it was too.
    Put("shown.lxm", Acquisition({-25}));
    prompt.Boxes.clear();
    // The refused files left AcquisitionFileName at shown.lxm, so this reads that path again and
    // now finds a single sample at -25 ms.
    w->LoadAcquisitionXml();
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_EQ(prompt.Boxes[0].Text, Text(NothingToDrawText, dir.filePath("shown.lxm")));
    EXPECT_EQ(Shown(*w), before);

    // A recording with one point from 0 on is shown.
    prompt.Boxes.clear();
    prompt.Dialogs.clear();
    prompt.FileAnswers = {Put("one.lxm", Acquisition({-25, 0}))};
    w->ButtonLoadFileClick();
    EXPECT_TRUE(prompt.Boxes.empty());
    ASSERT_NE(TraceOf(*w, "P001"), nullptr);
    // Both samples are kept, the one at -25 ms too. A single point at 0 is enough for the
    // recording to count as drawable.
    EXPECT_EQ(TraceOf(*w, "P001")->Points().size(), 2u);
    EXPECT_TRUE(w->windowTitle().endsWith("one.lxm"));
}

TEST_F(RefusedFilesTest, TheTextViewerShowsNoFileItCannotDraw)
{
    TSerialDataModule& dm = Build();
    struct Case {
        const char* Name;
        QString File;
        QString Message;
    };
    const QString lxm = WriteFile("drive.lxm", {{800, 20, 5}, {1200, 1460, 6}});
    const QString header = QStringLiteral("Recording of ECU Van\r\nTIME\tRPM\tLAMBDA1\r\n");
    // The viewer names the file where the chart window uses a fixed wording: an empty text and an
    // acquisition file are both told with NotATextRecordingText here. "names.txt" has valid lines
    // but no column the viewer knows.
    const Case cases[] = {
        {"acquisition file", lxm, Text(NotATextRecordingText, lxm)},
        {"binary junk", Put("junk.txt", QByteArray("\x00\x01\xfe\r\n\x02\x7f\t\x03\r\n\x04\t\x05", 14)),
         Text(NotATextRecordingText, dir.filePath("junk.txt"))},
        {"empty", Put("empty.txt", ""), Text(NotATextRecordingText, dir.filePath("empty.txt"))},
        {"no series named", Put("names.txt", "Recording\r\nTIME\tSPEED\r\n100\t50\r\n"),
         Text(NotATextRecordingText, dir.filePath("names.txt"))},
        {"no line with a time", Put("nolines.txt", (header + "x\t800\t0.5\r\n-\t900\t0.5\r\n").toLatin1()),
         Text(NotATextRecordingText, dir.filePath("nolines.txt"))},
        {"device link", Link("zero.txt"), Text(NotRegularFileText, dir.filePath("zero.txt"))},
        {"all times negative", Put("negative.txt", (header + "-2000\t800\t0.5\r\n-1000\t900\t0.5\r\n").toLatin1()),
         Text(NothingToDrawText, dir.filePath("negative.txt"))},
        {"no samples", Put("header.txt", header.toLatin1()), Text(NothingToDrawText, dir.filePath("header.txt"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Loading happens in the constructor, so the result and its reason can be read at once.
        TFormGraficoDrt viewer(nullptr, dm, c.File);
        EXPECT_FALSE(viewer.Loaded());
        EXPECT_EQ(viewer.Problem, c.Message);
        // As the recorder's command shows it: the reason, and no viewer.
        prompt.Boxes.clear();
        bool shown = false;
        // If a viewer did open modally, its event loop would run this timer, which notes the
        // window and closes it, so the test fails instead of hanging.
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                shown = true;
                modal->close();
            }
        });
        ShowTextRecording(nullptr, dm, c.File, {});
        // With no viewer the timer is still pending. It has to fire now, because it holds a
        // reference to shown, which ends with this round of the loop.
        QApplication::processEvents();
        EXPECT_FALSE(shown);
        ASSERT_EQ(prompt.Boxes.size(), 1u);
        EXPECT_EQ(prompt.Boxes[0].Text, c.Message);
    }
    // A line from 0 on is drawn.
    TFormGraficoDrt viewer(nullptr, dm, Put("one.txt", (header + "-1000\t800\t0.5\r\n0\t900\t0.5\r\n").toLatin1()));
    EXPECT_TRUE(viewer.Loaded());
    // The line at -1000 ms is counted as well as the one at 0.
    EXPECT_EQ(viewer.Series[0]->count(), 2);
}
