// The chart window's traces: their creation from the options file, loading
// acquisition files and text recordings, and the spreadsheet export.
#include "livedata/GraficoScope.h"

#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QProgressBar>
#include <QValueAxis>

#include <cmath>

#include "controls/NumericEdit.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorPacketData.h"
#include "livedata/AcquisitionChannels.h"
#include "livedata/AcquisitionFile.h"
#include "controls/ScopeChartView.h"
#include "livedata/SpreadsheetExport.h"
#include "livedata/TextRecording.h"
#include "controls/Zorlineseries.h"
#include "platform/SaveFile.h"
#include "platform/UserPrompt.h"
#include "program/SaveChoice.h"
#include "program/SaveNotice.h"
#include "program/Translator.h"

// Fills the chart from acquisition files or text recordings, sets up the traces for live data, and
// exports a recording to a spreadsheet. A load has two halves: the Read...ForChart methods read
// and check the file without touching the chart, and only then do ShowAcquisition or
// ShowTextColumns clear the old recording, create traces and add points. ChannelCharted decides
// which channels are drawn in both halves, so that a file that passes the check also yields a
// trace. The traces vector owns the traces; other code holds plain pointers that end with
// FreeTraces.
void TFormGraficoScope::AddTrace(const QString& tag, const QString& name, const QString& unit, TTraceColor colour,
                                 int penStyle, bool checked, bool inLegend, TZorSerialData* variable,
                                 float graphFactor, int width, int fileFactor, uint32_t bitMask)
{
    auto trace = std::make_unique<TZorLineSeries>(ChartDrt, tag, name, unit, colour, penStyle, checked, inLegend,
                                                  variable, graphFactor, width, fileFactor, bitMask);
    // This pointer stays good when the vector grows, as only the unique_ptr moves and not the
    // trace, so the click handler below can keep it.
    TZorLineSeries* t = trace.get();
    for (QLegendMarker* marker : ChartDrt->legend()->markers(t->Series)) {
        // The legend's tick: a click shows or hides the trace.
        connect(marker, &QLegendMarker::clicked, this, [this, t] { ChartDrtClickLegend(t); });
        marker->setLabelBrush(checked ? QBrush(Qt::white) : QBrush(Qt::gray));
    }
    traces.push_back(std::move(trace));
}

// Says whether a channel gets a trace. Channels 49 to 87 and those without a variable do not. For
// a text file the rest are all drawn; otherwise the channel's Visible option decides.
bool TFormGraficoScope::ChannelCharted(int channel, bool textFile) const
{
    if ((channel >= 49 && channel <= 87) || !TraceVariableOf(channel))
        return false;
    return textFile || TraceOptions.Read(TraceSectionOf(channel)).Visible;
}

// Adds one trace, or in collecting mode just notes the channel's section for the options panel.
// After a true result outside collecting mode the new trace is the last in traces, and the Show
// methods fetch it from there.
bool TFormGraficoScope::CreateChannelTrace(int channel, bool collectOnly)
{
    const QString tag = TraceSectionOf(channel);
    if (channel >= 49 && channel <= 87)
        return false;
    // Comes before the ChannelCharted test, so that channels switched off in the options are still
    // listed.
    if (collectOnly) {
        OptionSections.append(tag);
        return true;
    }
    if (!ChannelCharted(channel, LoadingTextFile))
        return false;
    const TTraceOption o = TraceOptions.Read(tag);
    const char16_t* variable = TraceVariableOf(channel);
    AddTrace(tag, o.Name, TraceUnitOf(channel), o.Color, o.Style, o.Checked, true, dm.FindVariable(variable),
             o.GraphFactor, o.Width, o.FileFactor, 0);
    return true;
}

// Goes through the channels that suit the connected system and hands each to CreateChannelTrace.
// The order of the calls is the order of the traces, and of the rows in the options panel.
void TFormGraficoScope::CreateLiveTraces(bool collectOnly)
{
    if (!collectOnly)
        FreeTraces();
    TZorNumber* cylinders = dm.Number(u"NumeroCilindri");
    // Four cylinders are assumed when the count is not known.
    const int n = cylinders ? cylinders->RawValue() : 4;
    auto make = [&](int ch) { CreateChannelTrace(ch, collectOnly); };
    for (int ch : {1, 2, 3})
        make(ch);
    if (dm.SupportsPerCylinderPacket) {
        // Each group is a run of eight channels, one per cylinder. The first three are offered
        // whatever the count, the others only up to it: with 4 cylinders the group at 12 gives 12
        // to 15, with 2 it gives 12 to 14.
        for (int group : {12, 20, 28, 36})
            for (int k = 1; k <= 8; ++k)
                if (k <= 3 || n >= k)
                    make(group + k - 1);
    } else {
        for (int ch : {4, 5, 6, 8, 9, 10, 7, 11}) {
            // Channels 7 and 11 need at least four cylinders.
            if ((ch == 7 || ch == 11) && n < 4)
                continue;
            const TZorSerialData* v = dm.FindVariable(ChannelRow(ch).Variable);
            // Without per-cylinder packets, a channel whose variable has no data is left out.
            if (v && v->DataAvailable())
                make(ch);
        }
    }
    for (int ch = 44; ch <= 48; ++ch)
        make(ch);
    if (dm.IsObdVagMode()) {
        for (int ch : {49, 50, 51, 88, 89, 90, 91, 92, 93, 94})
            make(ch);
    } else {
        for (int ch : {52, 53, 54, 55, 81, 82, 83, 84, 85, 86, 87})
            make(ch);
    }
    make(56);
    make(57);
    if (dm.ExtraInjectionAsQuantity)
        for (int ch : {58, 59, 79, 80})
            make(ch);
    for (int ch = 60; ch <= 78; ++ch)
        if (ch != 69)
            make(ch);
}

// Empties the traces and takes them out of the legend, but keeps the objects; FreeTraces is what
// destroys them.
void TFormGraficoScope::HideAllSeries()
{
    for (const auto& t : traces) {
        t->Clear();
        for (QLegendMarker* marker : ChartDrt->legend()->markers(t->Series))
            marker->setVisible(false);
    }
    ChartView->viewport()->update();
}

void TFormGraficoScope::FreeTraces()
{
    traces.clear();
}

// Loads the options from disk, lets the step change the store or the trace for each trace, and
// saves the store. With no traces it returns before loading, so neither the store nor the file is
// touched.
void TFormGraficoScope::PassOverTraces(const std::function<void(TZorLineSeries&)>& step)
{
    if (traces.empty())
        return;
    // The store is taken from disk first: edits not saved are dropped.
    TraceOptions.Load();
    for (const auto& t : traces) {
        if (t->Tag.isEmpty())
            return;  // a trace of no section: nothing is saved
        step(*t);
    }
    if (TSaveResult result; !TraceOptions.Save(&result))
        ShowError(SaveFailureText(TraceOptionsSaveError, result, TraceOptions.Path, dm.Translator));
}

// Saves each trace's shown or hidden state as its Checked option, which CreateChannelTrace reads
// when it makes the trace again.
void TFormGraficoScope::StoreTraceChecks()
{
    PassOverTraces([this](TZorLineSeries& t) { TraceOptions.WriteChecked(t.Tag, t.Series->isVisible()); });
}

// Takes over only colour, style and width. A changed factor or visibility has no effect on the
// chart until the traces are created again.
void TFormGraficoScope::ApplyTraceOptions()
{
    PassOverTraces([this](TZorLineSeries& t) {
        const TTraceOption o = TraceOptions.Read(t.Tag);
        t.SetColour(o.Color);
        t.SetPen(o.Style, o.Width);
    });
}

void TFormGraficoScope::RedrawTraces()
{
    // The plot area can still have no width before the window is laid out; 900 then stands in for
    // it.
    const int width = int(ChartDrt->plotArea().width());
    for (const auto& t : traces)
        t->Redraw(AxisX->min(), AxisX->max(), width > 0 ? width : 900);
}

// ---- Loading

int TFormGraficoScope::TextColumnChannel(const QString& name)
{
    static const std::pair<const char*, int> map[] = {
        {"RPM", 1},        {"LAMBDA1", 2},   {"LAMBDA2", 3},     {"TINJGAS1", 12},   {"TINJGAS2", 13},
        {"TINJGAS3", 14},  {"TINJGAS4", 15}, {"TINJBENZ1", 28},  {"TINJBENZ2", 29},  {"TINJBENZ3", 30},
        {"TINJBENZ4", 31}, {"TEMPGAS", 44},  {"TEMPRID", 45},    {"MAP", 46},        {"PRESSDIFF", 47},
        {"P1", 48},        {"PRESSBENZ", 48}, {"P2", 52},        {"PRESSTARGET", 52}, {"P3", 53},
        {"PRESSEMUL", 53}, {"OBDERRORS", 54}, {"PARZPETROL", 56}, {"TEMPPETROL", 57}, {"QG", 58},
        {"QB", 59},
    };
    // The heading must match exactly, including case. Two headings may mean the same channel, as
    // P1 and PRESSBENZ both give 48, and an unknown one gives -1.
    for (const auto& [text, channel] : map)
        if (name == QLatin1String(text))
            return channel;
    return -1;
}

void TFormGraficoScope::ButtonLoadFileClick()
{
    FileDialogRequest request;
    request.Caption = dm.Translator ? dm.Translator->GetString(427) : QString();
    request.Folder = DialogFolder;
    request.Filter = dm.Translator ? dm.Translator->GetString(780) : QString();
    const QString path = UserPrompt().OpenFileName(request);
    if (path.isEmpty())
        return;
    // The file is read and checked first: one that is refused leaves the
    // window as it was.
    const bool acquisition = QFileInfo(path).suffix().toLower() == QLatin1String("lxm");
    TAcquisitionFileData data;
    TTextColumns table;
    if (acquisition ? !ReadAcquisitionForChart(path, data) : !ReadTextForChart(path, table))
        return;
    // The zoom and the time axis are reset only now that the file has been accepted, and before
    // the new traces are drawn against them.
    LastZoomIn = LastZoomOut = false;
    ZoomLevel = ZoomStep = 100;
    ActionUndoZoomExecute();
    AxisX->setRange(0, EditResolution->GetValue());
    if (acquisition) {
        AcquisitionFileName = path;
        setWindowTitle((dm.Translator ? dm.Translator->GetString(454) : QString()) + QStringLiteral(" - ") + path);
        ShowAcquisition(data);
    } else {
        ShowTextColumns(table);
    }
    if (CheckCursori->isChecked())
        DrawCursors();
}

void TFormGraficoScope::ShowNothingToDraw(const QString& path, const QString& caption)
{
    ShowMessage(dm.Translator ? dm.Translator->GetFormattedString(NothingToDrawText, path) : path, caption,
                MB_OK | MB_ICONERROR);
}

// Reads and checks an acquisition file, with progress. When it returns true PanelLoad is still
// showing, and ShowAcquisition fills the rest of the bar and hides it; each refusal hides the
// panel here.
bool TFormGraficoScope::ReadAcquisitionForChart(const QString& path, TAcquisitionFileData& data)
{
    PanelLoad->raise();
    PanelLoad->show();
    ProgressBarLoadData->setRange(0, LoadSteps);
    ProgressBarLoadData->setValue(0);
    // Paints at once, since the reading below starts before control returns to the event loop.
    PanelLoad->repaint();
    // Reading takes the bar up to ReadSteps, the traces the rest.
    data = ReadAcquisitionFile(path, [this](qint64 done, qint64 total) {
        // Half the bytes read puts the bar at half of ReadSteps. An unknown or zero total leaves
        // it at 0.
        ShowLoadProgress(total > 0 ? int(double(done) / double(total) * ReadSteps) : 0);
        return true;
    });
    // A partly read file is not refused: it is drawn as far as it goes, and ShowAcquisition gives
    // the warning.
    if (data.Result == arUnreadable || data.Result == arNotXml || !data.HasSeries) {
        PanelLoad->hide();
        const QString bad = QStringLiteral("Bad acquisition File! \nIt's impossible to continue!");
        ShowMessage(data.Result == arUnreadable ? ReadFailureText(bad, data.Read, path, dm.Translator) : bad,
                    windowTitle(), MB_OK | MB_ICONERROR);
        return false;
    }
    // A point of a charted trace at a time from 0 on, or nothing to draw.
    TraceOptions.Load();
    for (size_t i = 0; i < data.SeriesTags.size(); ++i)
        if (data.SeriesChannels[i] >= 0 && ChannelCharted(data.SeriesChannels[i], false))
            for (uint32_t sample : data.Points[i].Samples)
                if (data.SampleTimes[sample] >= 0)
                    return true;
    PanelLoad->hide();
    ShowNothingToDraw(path, windowTitle());
    return false;
}

// Reads the open acquisition file again, so that changed options take effect. If it can no longer
// be read or has nothing to draw, the chart stays as it was.
void TFormGraficoScope::LoadAcquisitionXml()
{
    TAcquisitionFileData data;
    if (ReadAcquisitionForChart(AcquisitionFileName, data))
        ShowAcquisition(data);
}

// Removes the shown recording: markers, traces and the list of their tags. The series are hidden
// while the traces still exist, so FreeTraces has to come after that.
void TFormGraficoScope::ClearShownRecording()
{
    ClearMarkers();
    ResetMarkers();
    HideAllSeries();
    FreeTraces();
    FileTraceTags.clear();
}

void TFormGraficoScope::ShowLoadProgress(int value)
{
    // The reader may report the same step many times over; repainting only on a change keeps this
    // from slowing the load.
    if (value == ProgressBarLoadData->value())
        return;
    ProgressBarLoadData->setValue(value);
    ProgressBarLoadData->repaint();
}

// Builds the chart from data that ReadAcquisitionForChart has accepted. It empties the data as it
// goes, so the same data cannot be shown twice.
void TFormGraficoScope::ShowAcquisition(TAcquisitionFileData& data)
{
    ClearShownRecording();
    std::vector<std::pair<size_t, TZorLineSeries*>> made;
    for (size_t i = 0; i < data.SeriesTags.size(); ++i) {
        const int channel = data.SeriesChannels[i];
        if (channel < 0 || !CreateChannelTrace(channel)) {
            // This series gets no trace, so its points are dropped straight away.
            data.Points[i] = {};
            continue;
        }
        FileTraceTags.append(data.SeriesTags[i]);
        // Keeps the series index beside its trace: skipped series make the two lists differ. If
        // series 1 is skipped, series 2 belongs to the second trace.
        made.emplace_back(i, traces.back().get());
    }
    int done = 0;
    for (const auto& [entry, trace] : made) {
        auto& points = data.Points[entry];
        trace->Reserve(points.Values.size());
        // A factor of zero or less counts as 1, so the divisions below are always defined.
        const double fileFactor = trace->FileFactor > 0 ? trace->FileFactor : 1;
        const double graphFactor = trace->GraphFactor > 0 ? trace->GraphFactor : 1;
        for (size_t k = 0; k < points.Values.size(); ++k) {
            double y = points.Values[k] / fileFactor;
            if (trace->BitMask != 0)
                y = y > 0 ? 1 : 0;
            // Each point holds an index into the shared SampleTimes, and 0.001 scales that time
            // for the axis. A time of 2500 with the value 1450, file factor 10 and graph factor 5
            // becomes the point 2.5, 29.
            trace->AddPoint(data.SampleTimes[points.Samples[k]] * 0.001, y / graphFactor);
        }
        points = {};
        // The traces share the part of the bar after ReadSteps: after the third of four it stands
        // at three quarters of that part, rounded down.
        ShowLoadProgress(ReadSteps + (LoadSteps - ReadSteps) * ++done / int(made.size()));
    }
    for (uint32_t sample : data.MarkerSamples) {
        // A position and a kind are added together for each marker, so that the two lists stay the
        // same length.
        AddMarkerPosition(data.SampleTimes[sample] * 0.001);
        AddMarkerKind(mkUser);
    }
    data.SampleTimes = {};
    data.MarkerSamples = {};
    PanelLoad->hide();
    RedrawTraces();
    RefreshMarkersAndRange();
    EnableMarkerNavigation(!MarkerPositions.empty());
    CurrentMarker = -1;
    // A trace that received no points starts out hidden.
    for (const auto& t : traces)
        if (t->Empty())
            t->Series->setVisible(false);
    if (data.Result == arPartial && dm.Translator)
        ShowMessage(dm.Translator->GetString(PartlyReadAcquisitionText), windowTitle(), MB_OK | MB_ICONWARNING);
}

// Reads and checks a text recording. It is refused, with a message for each case, when it cannot
// be read, is too large, has no known column heading, has only bad lines, or holds no point to
// draw.
bool TFormGraficoScope::ReadTextForChart(const QString& path, TTextColumns& table)
{
    QStringList lines;
    QString problem;
    if (!ReadTextRecordingLines(path, lines, problem, dm.Translator)) {
        ShowMessage(problem, ApplicationTitle(), MB_OK | MB_ICONERROR);
        return false;
    }
    table = ParseTextColumns(lines);
    if (table.TooLarge) {
        ShowMessage(ReadFailureText(QStringLiteral("Error: the file is too large!"), TReadResult::TooLarge, path, dm.Translator), ApplicationTitle(),
                    MB_OK | MB_ICONERROR);
        return false;
    }
    bool recognised = false;
    bool drawn = false;
    for (qsizetype c = 0; c < table.Columns.size(); ++c) {
        const int channel = TextColumnChannel(table.Columns[c]);
        recognised = recognised || channel >= 0;
        // Once a point has been found the values are not searched further, but the loop goes on
        // over the remaining headings.
        if (channel < 0 || drawn || !ChannelCharted(channel, true))
            continue;
        // NaN marks a row with no value in this column. One real value at a time from 0 on is
        // enough.
        for (size_t row = 0; row < table.Times.size() && !drawn; ++row)
            drawn = table.Times[row] >= 0 && !std::isnan(table.Values[size_t(c)][row]);
    }
    if (!recognised) {
        ShowMessage(QStringLiteral("Error: bad file format!"), ApplicationTitle(), MB_OK | MB_ICONERROR);
        return false;
    }
    // Applies only if bad lines were met. A table with headings but no rows at all goes on to the
    // nothing to draw message.
    if (table.Times.empty() && table.BadLines > 0) {
        ShowMessage(dm.Translator ? dm.Translator->GetFormattedString(NotATextRecordingText, path) : path,
                    ApplicationTitle(), MB_OK | MB_ICONERROR);
        return false;
    }
    if (!drawn) {
        ShowNothingToDraw(path, ApplicationTitle());
        return false;
    }
    return true;
}

void TFormGraficoScope::LoadRealTimeText(const QString& fileName)
{
    TTextColumns table;
    if (ReadTextForChart(fileName, table))
        ShowTextColumns(table);
}

void TFormGraficoScope::ShowTextColumns(const TTextColumns& table)
{
    ClearShownRecording();
    // Must be set before the first CreateChannelTrace, which passes it to ChannelCharted: columns
    // are then drawn even if their channel is switched off in the options.
    LoadingTextFile = true;
    // One slot for each column, null where no trace was made, so that a slot's index also finds
    // its values in the table.
    std::vector<TZorLineSeries*> columnTrace(size_t(table.Columns.size()), nullptr);
    for (qsizetype c = 0; c < table.Columns.size(); ++c) {
        const int channel = TextColumnChannel(table.Columns[c]);
        if (channel >= 0 && CreateChannelTrace(channel)) {
            FileTraceTags.append(table.Columns[c]);
            columnTrace[size_t(c)] = traces.back().get();
        } else if (channel >= 0) {
            FileTraceTags.append(table.Columns[c]);
        }
    }
    for (size_t c = 0; c < columnTrace.size(); ++c) {
        TZorLineSeries* t = columnTrace[c];
        if (!t)
            continue;
        for (size_t row = 0; row < table.Times.size(); ++row) {
            const double v = table.Values[c][row];
            // A gap adds no point. Unlike in ShowAcquisition, the time is used as it stands and
            // only the graph factor is applied: 50 with graph factor 10 is drawn at 5.
            if (!std::isnan(v))
                t->AddPoint(table.Times[row], v / t->GraphFactor);
        }
    }
    if (table.BadLines > 0 && dm.Translator)
        ShowMessage(dm.Translator->GetFormattedString(PartlyReadTextRecordingText, QString::number(table.BadLines)),
                    ApplicationTitle(), MB_OK | MB_ICONWARNING);
    RedrawTraces();
    RefreshMarkersAndRange();
    LoadingTextFile = false;
}

// ---- Save again and the spreadsheet export

void TFormGraficoScope::ButtonSaveFileClick()
{
    dm.ActionSaveXLM.Execute();
}

void TFormGraficoScope::MenuXlmToExcelClick()
{
    FileDialogRequest request;
    request.Caption = dm.Translator ? dm.Translator->GetString(781) : QStringLiteral("Seleziona il file di acquisizioni");
    request.Filter = dm.Translator ? dm.Translator->GetString(782) : QStringLiteral("File di acquisizioni|*.lxm");
    request.DefaultExt = QStringLiteral("lxm");
    request.Folder = DialogFolder;
    const QString path = UserPrompt().OpenFileName(request);
    if (path.isEmpty())
        return;
    // The export takes its file factors from the options file, so it stops here if there is none.
    if (!QFileInfo::exists(TraceOptions.Path)) {
        ShowMessage(QStringLiteral("Error: It's impossible to read the parameters ini file!"), windowTitle(),
                    MB_OK | MB_ICONERROR);
        return;
    }
    // The sheet is written beside the recording: an earlier one is replaced
    // only when the user says so.
    if (!MayReplace(SpreadsheetPath(path), dm.Translator, windowTitle()))
        return;
    // Loads a separate copy from disk. The export then uses the saved factors, and the window's
    // own store, with any edits not yet saved, is left alone.
    TTraceOptions own;
    own.Path = TraceOptions.Path;
    own.Load();
    // Override cursors are stacked by Qt, so this call needs the matching restore below, before
    // any message is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TExportResult result = ExportSpreadsheet(path, [&own](const QString& tag) { return own.FileFactor(tag); });
    QApplication::restoreOverrideCursor();
    auto t = [this](int n) { return dm.Translator ? dm.Translator->GetString(n) : QString(); };
    switch (result) {
    case exSaved:
        ShowMessage(t(784), windowTitle(), MB_OK | MB_ICONINFORMATION);
        break;
    case exNotWritable:
        ShowMessage(t(787), windowTitle(), MB_OK | MB_ICONINFORMATION);
        break;
    case exWriteFailed:
    case exNotRegular:
        // Both failures show the same main text; the save result and the path let SaveFailureText
        // tell them apart.
        ShowMessage(SaveFailureText(t(787), result == exWriteFailed ? TSaveResult::WriteFailed : TSaveResult::NotRegular,
                                    SpreadsheetPath(path), dm.Translator),
                    windowTitle(), MB_OK | MB_ICONERROR);
        break;
    case exUnreadable:
        ShowMessage(t(783), windowTitle(), MB_OK | MB_ICONERROR);
        break;
    }
}
