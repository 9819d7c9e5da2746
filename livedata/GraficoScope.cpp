// The chart window: construction, texts and skin, the live run, markers,
// zoom, value range and time window, printing, the bitmap and closing.
#include "livedata/GraficoScope.h"

#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QMenuBar>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/ButtonImage.h"
#include "controls/ControlSkin.h"
#include "controls/NumericEdit.h"
#include "controls/PanelImage.h"
#include "datamodule/iodata.h"
#include "ecu/Conversion.h"
#include "ecu/ZorPacketData.h"
#include "controls/ScopeChartView.h"
#include "controls/WindowPlace.h"
#include "controls/Zorlineseries.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/Numbers.h"
#include "platform/SaveFile.h"
#include "platform/UserPrompt.h"
#include "program/Picture.h"
#include "program/SaveNotice.h"
#include "program/Translator.h"
#include "program/ZorSkin.h"
#include "storage/QtDialogState.h"

namespace {
constexpr int DesignWidth = 968;
constexpr int DesignHeight = 687;
constexpr int MenuHeight = 24;
constexpr int ChartPanelHeight = 500;
// The row of controls under the chart: its gap above, its height and the
// margin below it at the design size.
constexpr int ControlsGap = 8;
constexpr int ControlsHeight = 136;
// With the design sizes this is 687 - (24 + 4 + 500 + 8 + 136) = 15 pixels. Being derived, it
// follows any change to the heights above, and resizeEvent subtracts it again to find the room
// left for the chart.
constexpr int ControlsMargin = DesignHeight - (MenuHeight + 4 + ChartPanelHeight + ControlsGap + ControlsHeight);
// The least the chart keeps when the window is lower than the design.
constexpr int MinChartPanelHeight = 100;

// The bar colours of the three marker kinds (up, down) and of the cursors.
const QColor MarkerColours[3][2] = {{QColor(0x80, 0, 0), QColor(Qt::red)},
                                    {ToQColor(1341510), ToQColor(1341510)},
                                    {ToQColor(12615680), ToQColor(12615680)}};
const QColor CursorColour = ToQColor(4227327);

TButtonImage* PictureButton(QWidget* parent, const char* name, QRect r)
{
    auto* b = new TButtonImage(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(r);
    // The caption beside the skin's icon.
    b->SetCaptionLeft(38);
    // Centres the caption by the font the button has at this moment: with a height of 32 and a
    // font 16 high it starts at 8. A font set later would need this worked out again.
    b->SetCaptionTop((r.height() - b->fontMetrics().height()) / 2);
    b->SetTransparent(true);
    return b;
}

// A tick step of 1, 2 or 5 times a power of ten giving at most about ten ticks.
double NiceStep(double range)
{
    // Written as a negation so that NaN, for which each comparison is false, also ends here
    // together with zero and negative ranges. The logarithm below needs a positive number.
    if (!(range > 0))
        return 1;
    const double raw = range / 10;
    // The power of ten at or below the raw step. For a range of 30 the raw step is 3 and the power
    // 1, so the loop passes over 1 and 2 and returns 5, which puts about six steps on the axis.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= raw)
            return m * power;
    // Reached when the raw step lies above five times the power: a range of 80 gives a raw step of
    // 8 and so a tick step of 10.
    return 10 * power;
}

// The axis exactly at [min, max], drawn as it was there. The chart's drag
// zoom leaves an axis a rounding off (1.8e-15 for 0), and a setRange that
// differs only by that does not always bring back the same picture (its zero
// grid line): the axis passes through another range first.
void RestoreRange(QValueAxis* axis, double min, double max)
{
    // The detour keeps min and more than doubles the span: for [0, 15] the axis first goes to [0,
    // 31]. The added 1 makes the detour differ from the target even if min equals max. An axis
    // already exactly at the range skips it.
    if (axis->min() != min || axis->max() != max)
        axis->setRange(min, max + (max - min) + 1);
    axis->setRange(min, max);
}

// Connected to both ends of each axis in BuildChart, so the tick step follows every change of
// range, whoever makes it. The anchor at 0 puts the ticks on whole multiples of the step and not
// on offsets from the axis' own start.
void NiceTicks(QValueAxis* axis)
{
    axis->setTickAnchor(0);
    // Never finer than the axis' numbers can step: every tick moves on.
    const double magnitude = std::max(std::abs(axis->min()), std::abs(axis->max()));
    // The floor matters for a narrow range far from zero: for [1e12, 1e12 + 1] NiceStep gives 0.1,
    // and the floor raises it to about 1. Near zero the floor is tiny and NiceStep decides.
    axis->setTickInterval(std::max(NiceStep(axis->max() - axis->min()), magnitude * 1e-12));
}

// Values beyond this are drawn at it: the axes' labels stay readable.
constexpr double AxisLimit = 1e12;

// NaN needs its own case because std::clamp would hand it back unchanged. Infinities are brought
// to the limit like other values that are too large.
double OnAxis(double v)
{
    return std::isnan(v) ? 0 : std::clamp(v, -AxisLimit, AxisLimit);
}

// [min, max] as an axis can draw it: within the limit, in order, and wide
// enough for its ends to be told apart.
void Drawable(double& min, double& max)
{
    min = OnAxis(min);
    max = OnAxis(max);
    // The order is put right before the width is tested, since a reversed pair would give a
    // negative width and be taken for one too narrow.
    if (max < min)
        std::swap(min, max);
    // The least width grows with the size of the ends, as the spacing of doubles does. Two ends at
    // 100 need 1e-7 between them and become 100 - 5e-8 and 100 + 5e-8; ends near zero need 1e-9.
    const double least = 1e-9 * std::max({std::abs(min), std::abs(max), 1.0});
    if (max - min < least) {
        const double middle = min / 2 + max / 2;
        min = middle - least / 2;
        max = middle + least / 2;
    }
}

// A marker bar's end: the value as a whole number an int holds.
int MarkerEnd(double v)
{
    // The clamp has to come before the cast, because converting a double outside the range of int
    // is undefined. A value of 1e12 becomes 2147483647, and NaN becomes 0 through OnAxis.
    return int(std::clamp(OnAxis(v), double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

QCheckBox* CheckBox(QWidget* parent, const char* name, QRect r)
{
    auto* c = new QCheckBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(r);
    return c;
}

QLabel* Label(QWidget* parent, QRect r, Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter)
{
    auto* l = new QLabel(parent);
    l->setGeometry(r);
    l->setAlignment(align);
    return l;
}

// The two value range edits and the time window edit are made here, each with its own step, limits
// and start value. The start values count: the constructor reads the range edits for the first
// vertical axis.
TNumericEdit* RangeEdit(QWidget* parent, const char* name, QRect r, double precision, double min, double max,
                        double value)
{
    auto* e = new TNumericEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(r);
    e->SetPrecision(precision);
    SetLimits(*e, min, max);
    e->SetValue(value);
    return e;
}
}

// The order of the steps matters. The build methods create the widgets, ApplyTexts then looks many
// of them up by object name, and the axis setup after that reads the edits. The trace options are
// opened before a file given by name is loaded.
TFormGraficoScope::TFormGraficoScope(QWidget* owner, TSerialDataModule& dataModule, const QString& fileName)
    : QDialog(owner)
    , dm(dataModule)
{
    setObjectName(QStringLiteral("FormGraficoScope"));
    // Closing only hides the window; the object lives on until whoever made it deletes it. That is
    // why closeEvent frees the run's data itself and the destructor still has work to do.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // A resize event that comes before the chart panel and its starting height are set is ignored
    // by resizeEvent, so the geometry given in the build methods stands until then.
    resize(DesignWidth, DesignHeight);
    BuildChart();
    BuildControls();
    BuildMenu();
    BuildOptionsPanel();
    EnableMarkerNavigation(false);
    // Gives the initial colour back when the dialog is cancelled, so a caller can assign the
    // result without testing it. Being a replaceable function, the choice can also be made without
    // opening a dialog.
    ChooseColour = [this](const QColor& initial) {
        // The dialog reads and writes its own colours in Qt's settings.
        const TQtDialogStateGuard guard;
        const QColor c = QColorDialog::getColor(initial, this);
        return c.isValid() ? c : initial;
    };

    // Centred in the work area when it has room; maximised otherwise.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Both the fixed thresholds and the window's own size must be beaten. A work area of 1024
        // x 768 therefore maximises the window, while 1920 x 1040 centres it and holds its height
        // at the design height.
        if (area.width() > 1024 && area.height() > 745 && width() < area.width() && height() < area.height()) {
            move(area.center() - rect().center());
            setMaximumHeight(height());
        } else {
            setWindowState(Qt::WindowMaximized);
        }
        // Narrower the row under the chart would be cut, lower the options
        // panel would not fit under the menu bar.
        SetSmallestSize(this, QSize(DesignWidth, MenuHeight + PanelTracce->height() + ControlsGap));
    }
    ApplyTexts();
    ResetMarkers();
    // -1 stands for no marker selected: the overlay draws no triangle, and either navigation
    // command goes to the first marker.
    CurrentMarker = -1;
    AutoMarker = CheckAutoMarker->isChecked();
    running = false;
    LoadingTextFile = false;
    // The left end must be in place first, because SetTimeWindow sets the right end relative to
    // it: 0 and 30 seconds give [0, 30].
    AxisX->setMin(0);
    SetTimeWindow(30.0);
    SetAutoRange(false);
    ShowChartCorners = true;
    // The edits start at 0 and 15, so the first vertical axis is [0, 15]. The two lines after this
    // read the axis and not the edits, and so keep the range as SetLeftAxis really applied it.
    SetLeftAxis(EditMinRange->GetValue(), EditMaxRange->GetValue());
    unzoomedY0 = AxisY->min();
    unzoomedY1 = AxisY->max();
    // From here on resizeEvent does its layout, as it waits for this to be non-zero. The value is
    // also the greatest height the chart panel is given, so a taller window does not stretch the
    // chart.
    initialChartHeight = PanelChart->height();
    ButtonImageDecrease->move(1, 1);
    ButtonImageIncrease->move(33, 1);
    AcquisitionFileName.clear();
    if (!fileName.isEmpty()) {
        OpenTraceOptions();
        LoadRealTimeText(fileName);
    } else {
        // There is nothing to save yet. The first live run brings both commands back when it ends,
        // through ShowStopped.
        ButtonSaveFile->setEnabled(false);
        MenuSalva->setEnabled(false);
        OpenTraceOptions();
    }
    LastZoomIn = LastZoomOut = false;
    MenuLegenda->setChecked(CheckLegend->isChecked());
    Cursors.Reset();
    PanelLoad->hide();
}

TFormGraficoScope::~TFormGraficoScope()
{
    // The pointer is cleared only if it still names this window, so that another window registered
    // in the meantime is not dropped.
    if (dm.ScopeWindow == this)
        dm.ScopeWindow = nullptr;
    // The traces go while the chart still exists: the child widgets are destroyed later, in the
    // base class destructor.
    traces.clear();
}

void TFormGraficoScope::OpenTraceOptions()
{
    // The path doubles as the mark that the options were opened, so the questions and messages
    // below come at most once for a window, however often this is called.
    if (!TraceOptions.Path.isEmpty())
        return;
    TraceOptions.Path = TTraceOptions::DefaultPath();
    switch (TraceOptions.Open()) {
    // Without a file that could be created none of the later checks has a meaning, so this case
    // returns. The others go on to them, and one opening can therefore show more than one message.
    case TTraceOptions::orCannotCreate:
        ShowError(TraceOptionsCreateError);
        return;
    case TTraceOptions::orDamaged:
        // The message names the copy kept of the damaged file, and when the file was refused for
        // its size a second line gives that reason.
        ShowMessage(TraceOptionsDamagedMessage(TraceOptions.DamagedCopy, dm.Translator)
                        + (TraceOptions.LastRead == TReadResult::TooLarge
                               ? u'\n' + ReadFailureText(QString(), TReadResult::TooLarge, TraceOptions.Path, dm.Translator)
                               : QString()),
                    windowTitle(), MB_OK | MB_ICONWARNING);
        break;
    case TTraceOptions::orNotRegular:
        ShowMessage(TraceOptionsDamagedMessage(QString(), dm.Translator) + u'\n'
                        + ReadFailureText(QString(), TReadResult::NotRegular, TraceOptions.Path, dm.Translator),
                    windowTitle(), MB_OK | MB_ICONWARNING);
        break;
    default:
        break;
    }
    // The file stays as it was; the options hold for this run only.
    if (TraceOptions.OpenSave == TSaveResult::WriteFailed)
        ShowError(SaveFailureText(TraceOptionsSaveError, TraceOptions.OpenSave, TraceOptions.Path, dm.Translator));
    if (!TraceOptions.MissingTag.isEmpty())
        ShowError(TraceOptionsMissingMessage(TraceOptions.MissingTag));
}

void TFormGraficoScope::ShowError(const QString& text)
{
    ShowMessage(text, windowTitle(), MB_OK | MB_ICONERROR);
}

void TFormGraficoScope::BuildChart()
{
    PanelChart = new TPanelImage(this);
    PanelChart->setObjectName(QStringLiteral("PanelChart"));
    PanelChart->setGeometry(9, MenuHeight + 4, DesignWidth - 18, ChartPanelHeight);
    ChartDrt = new QChart();
    ChartDrt->setBackgroundBrush(Qt::black);
    ChartDrt->setBackgroundRoundness(0);
    ChartDrt->setMargins(QMargins(4, 4, 4, 4));
    ChartDrt->legend()->setAlignment(Qt::AlignRight);
    ChartDrt->legend()->setLabelColor(Qt::white);
    ChartDrt->legend()->setMarkerShape(QLegend::MarkerShapeRectangle);
    AxisX = new QValueAxis(ChartDrt);
    AxisY = new QValueAxis(ChartDrt);
    // Colours for the black background. The minor grid is darker than the major one, so that the
    // lines between the ticks stay in the background.
    for (QValueAxis* axis : {AxisX, AxisY}) {
        axis->setLabelsColor(Qt::white);
        axis->setLinePenColor(Qt::white);
        axis->setGridLineColor(QColor(70, 70, 70));
        axis->setMinorGridLineColor(QColor(40, 40, 40));
    }
    AxisX->setLabelFormat(QStringLiteral("%.2f"));
    AxisY->setLabelFormat(QStringLiteral("%.1f"));
    for (QValueAxis* axis : {AxisX, AxisY}) {
        // With dynamic ticks the axis uses the anchor and interval that NiceTicks sets, and not a
        // fixed number of ticks.
        axis->setTickType(QValueAxis::TicksDynamic);
        // The axis lays its ticks out as soon as its range has changed: the
        // step fits each end as it changes, before that.
        connect(axis, &QValueAxis::minChanged, this, [axis] { NiceTicks(axis); });
        connect(axis, &QValueAxis::maxChanged, this, [axis] { NiceTicks(axis); });
    }
    AxisY->setMinorTickCount(4);
    ChartDrt->addAxis(AxisX, Qt::AlignBottom);
    ChartDrt->addAxis(AxisY, Qt::AlignLeft);
    ChartView = new TScopeChartView(ChartDrt, PanelChart);
    ChartView->setObjectName(QStringLiteral("ChartDrt"));
    // The view leaves 6 pixels of the panel free on each side, where its frame shows. resizeEvent
    // takes off the same 12, so the two must be changed together.
    ChartView->setGeometry(6, 6, PanelChart->width() - 12, PanelChart->height() - 12);
    ChartView->setBackgroundBrush(Qt::black);
    ChartView->HorizontalPanning = true;
    ChartView->OnChartClick = [this](double t) { ChartDrtClick(t); };
    // A drag zooms as the zoom commands do: Undo zoom brings back the range
    // shown before it, and the cursors keep their times.
    ChartView->OnBeforeZoom = [this] {
        // Does nothing while a zoom is already in force, so after several drags in a row one undo
        // goes back to the range before the first.
        NoteUnzoomedRange();
        Cursors.Save();
    };
    ChartView->UndoZoom = [this] { ActionUndoZoomExecute(); };
    ChartView->OnZoom = [this] { ChartDrtUndoZoom(); };
    // The bars are painted over the chart and are not series, so changing a marker field alone
    // shows nothing until the viewport is updated; the methods that add or select markers do that
    // themselves.
    ChartView->OnPaintOverlay = [this](QPainter& p) {
        for (size_t i = 0; i < MarkerPositions.size(); ++i) {
            // The kinds are a separate list that can be shorter than the positions. A position
            // without a kind is drawn as kind 0, and the clamp keeps the index within the three
            // rows of colours.
            const int kind = i < MarkerKinds.size() ? std::clamp(MarkerKinds[i], 0, 2) : 0;
            // Each marker is two bars that meet at zero, one up to MarkerTop and one down to
            // MarkerBottom, so that the halves can have different colours.
            ChartView->PaintBar(p, MarkerPositions[i], 0, MarkerTop, MarkerColours[kind][0]);
            ChartView->PaintBar(p, MarkerPositions[i], MarkerBottom, 0, MarkerColours[kind][1]);
        }
        if (CheckCursori->isChecked() && cursorBarsShown)
            for (double x : {Cursors.CursorX1, Cursors.CursorX2})
                ChartView->PaintBar(p, x, AxisY->min(), AxisY->max(), CursorColour, 2);
        if (CurrentMarker >= 0 && size_t(CurrentMarker) < MarkerPositions.size()) {
            // The time and value are turned into a position on the chart first, and the triangle
            // is then built in pixels, so it keeps its size at every zoom. Pixels count downwards,
            // so -8 puts the tip above the bar's lower end.
            const QPointF at = ChartDrt->mapToPosition(QPointF(MarkerPositions[size_t(CurrentMarker)], MarkerBottom));
            const QPolygonF triangle({at + QPointF(-4, 0), at + QPointF(4, 0), at + QPointF(0, -8)});
            p.setBrush(Qt::yellow);
            p.setPen(Qt::yellow);
            p.drawPolygon(triangle);
        }
    };
    connect(AxisX, &QValueAxis::rangeChanged, this, [this] {
        // One action can change the time axis several times, as RestoreRange does. The flag folds
        // all changes made before the event loop runs again into a single redraw.
        if (running || redrawQueued)
            return;
        redrawQueued = true;
        // The window is given as the timer's context, so the call is dropped if the window is
        // destroyed first. The running flag is tested again inside because a run may have started
        // in the meantime.
        QTimer::singleShot(0, this, [this] {
            redrawQueued = false;
            // A live run keeps its series itself.
            if (!running)
                RedrawTraces();
        });
    });
}

// Control positions are relative to PanelBottom, so when the window's height changes resizeEvent
// has only that panel to move. The object names given here are the ones ApplyTexts searches for.
void TFormGraficoScope::BuildControls()
{
    // The controls lie on their own panel under the chart, which follows the
    // chart's lower edge.
    PanelBottom = new QWidget(this);
    PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
    PanelBottom->setGeometry(0, MenuHeight + 4 + ChartPanelHeight + ControlsGap, DesignWidth, ControlsHeight);
    QWidget* bottom = PanelBottom;
    const int top = 0;
    // Picture buttons with the skin's icon (64 x 40) carry their caption in
    // a label under them; the wide ones draw it beside their icon.
    auto iconButton = [bottom](const char* name, int x, int y, QLabel** caption) {
        TButtonImage* b = PictureButton(bottom, name, QRect(x, y, 64, 40));
        // The marker buttons pass no caption pointer and get no label; they explain themselves by
        // tool tip only.
        if (caption) {
            *caption = Label(bottom, QRect(x - 8, y + 42, 80, 18), Qt::AlignHCenter | Qt::AlignTop);
            (*caption)->setObjectName(QLatin1String(name) + QStringLiteral("Caption"));
            CaptionFollowsEnabled(*caption, b);
        }
        return b;
    };
    ButtonRunStop = iconButton("ButtonRunStop", 27, top, &LabelRunStop);
    ButtonSaveFile = PictureButton(bottom, "ButtonSaveFile", QRect(9, top + 66, 110, 32));
    ButtonLoadFile = PictureButton(bottom, "ButtonLoadFile", QRect(9, top + 104, 110, 32));
    ButtonPrint = iconButton("ButtonPrint", DesignWidth - 146, top, &LabelPrint);
    ButtonEsporta = iconButton("ButtonEsporta", DesignWidth - 76, top, &LabelEsporta);
    ButtonEsci = PictureButton(bottom, "ButtonEsci", QRect(DesignWidth - 121, top + 104, 110, 32));
    connect(ButtonRunStop, &QPushButton::clicked, this, [this] { ButtonRunStopClick(); });
    connect(ButtonSaveFile, &QPushButton::clicked, this, [this] { ButtonSaveFileClick(); });
    connect(ButtonLoadFile, &QPushButton::clicked, this, [this] { ButtonLoadFileClick(); });
    connect(ButtonPrint, &QPushButton::clicked, this, [this] { ButtonPrintClick(); });
    connect(ButtonEsporta, &QPushButton::clicked, this, [this] { ButtonEsportaClick(); });
    connect(ButtonEsci, &QPushButton::clicked, this, [this] { close(); });

    // Value range and time window.
    PanelParametriOscilloscopio = new TPanelImage(bottom);
    PanelParametriOscilloscopio->setObjectName(QStringLiteral("PanelParametriOscilloscopio"));
    PanelParametriOscilloscopio->setGeometry(128, top, 340, ControlsHeight);
    QWidget* p = PanelParametriOscilloscopio;
    auto* labelMin = Label(p, QRect(8, 14, 90, 26));
    labelMin->setObjectName(QStringLiteral("LabelMinRange"));
    EditMinRange = RangeEdit(p, "EditMinRange", QRect(104, 14, 70, 26), 0.01, -100, 100, 0);
    auto* labelMax = Label(p, QRect(8, 54, 90, 26));
    labelMax->setObjectName(QStringLiteral("LabelMaxRange"));
    EditMaxRange = RangeEdit(p, "EditMaxRange", QRect(104, 54, 70, 26), 0.01, -100, 100, 15);
    auto* labelRes = Label(p, QRect(8, 94, 90, 26));
    labelRes->setObjectName(QStringLiteral("LabelResolution"));
    EditResolution = RangeEdit(p, "EditResolution", QRect(104, 94, 70, 26), 0.1, 0.1, 600, 30);
    auto* unit = Label(p, QRect(178, 94, 16, 26), Qt::AlignLeft | Qt::AlignVCenter);
    unit->setObjectName(QStringLiteral("LabelResolutionUnit"));
    unit->setText(QStringLiteral("s"));
    CheckAutoRange = CheckBox(p, "CheckAutoRange", QRect(200, 14, 134, 26));
    CheckLegend = CheckBox(p, "CheckLegend", QRect(200, 54, 134, 26));
    // Matches the legend, which a new chart shows by default. The menu item gets its tick from
    // this box at the end of the constructor.
    CheckLegend->setChecked(true);
    CheckCursori = CheckBox(p, "CheckCursori", QRect(200, 94, 134, 26));
    CheckAutoMarker = CheckBox(p, "CheckAutoMarker", QRect(200, 120, 134, 26));
    // The box is never offered to the user here, but its state is still read by the constructor
    // and kept up to date by SetAutoMarker.
    CheckAutoMarker->hide();
    auto enter = [](QChar& key) { return key == QLatin1Char('\r'); };
    // A typed range takes effect on Enter only, and not while the automatic range is on, since
    // that would replace it at the next refresh. The markers are refreshed afterwards because
    // their bars follow the axis.
    EditMinRange->OnKeyPress = [this, enter](QObject*, QChar& key) {
        if (enter(key) && !CheckAutoRange->isChecked()) {
            SetLeftAxis(EditMinRange->GetValue(), EditMaxRange->GetValue());
            RefreshMarkersAndRange();
        }
    };
    // One handler serves both edits, as it reads both values anyway. The copy is taken here, so
    // the line must stay below the assignment of the first.
    EditMaxRange->OnKeyPress = EditMinRange->OnKeyPress;
    EditResolution->OnKeyPress = [this, enter](QObject*, QChar& key) {
        if (enter(key))
            SetTimeWindow(EditResolution->GetValue());
    };
    // The clicked signal comes from the user and not from setChecked, so SetAutoRange can set this
    // same box without starting the handler again.
    connect(CheckAutoRange, &QCheckBox::clicked, this, [this](bool on) {
        SetAutoRange(on);
        RefreshMarkersAndRange();
    });
    connect(CheckLegend, &QCheckBox::clicked, this, [this](bool on) {
        ChartDrt->legend()->setVisible(on);
        MenuLegenda->setChecked(on);
    });
    connect(CheckCursori, &QCheckBox::clicked, this, [this] { CheckCursoriClick(); });
    connect(CheckAutoMarker, &QCheckBox::clicked, this, [this](bool on) { SetAutoMarker(on); });

    // Cursors (their times under them, the arrows below) and markers.
    const int cx = 480;
    ButtonCursorX1 = iconButton("ButtonCursorX1", cx, top, &LabelCursorX1);
    ButtonCursorX2 = iconButton("ButtonCursorX2", cx + 67, top, &LabelCursorX2);
    ButtonCursorDeltaX = iconButton("ButtonCursorDeltaX", cx + 134, top, &LabelCursorDeltaX);
    int tag = 0;
    for (TButtonImage* b : {ButtonCursorX1, ButtonCursorX2, ButtonCursorDeltaX}) {
        b->setEnabled(false);
        // The tag is captured by value, which fixes 0, 1 and 2 to the three buttons; by reference
        // they would share one variable that is gone when the click comes.
        connect(b, &QPushButton::clicked, this, [this, tag] { ButtonCursorClick(tag); });
        ++tag;
    }
    PanelArrows = new QWidget(bottom);
    PanelArrows->setObjectName(QStringLiteral("PanelArrows"));
    PanelArrows->setGeometry(cx, top + 66, 64, 30);
    ButtonImageDecrease = new QPushButton(QStringLiteral("\u25C0"), PanelArrows);
    ButtonImageIncrease = new QPushButton(QStringLiteral("\u25B6"), PanelArrows);
    ButtonImageDecrease->setObjectName(QStringLiteral("ButtonImageDecrease"));
    ButtonImageIncrease->setObjectName(QStringLiteral("ButtonImageIncrease"));
    ButtonImageDecrease->resize(31, 28);
    ButtonImageIncrease->resize(31, 28);
    ButtonImageDecrease->setToolTip(QStringLiteral("Sposta il cursore verso sinistra"));
    ButtonImageIncrease->setToolTip(QStringLiteral("Sposta il cursore verso destra"));
    PanelArrows->hide();
    TimerRepeatButton = new QTimer(this);
    TimerRepeatButton->setInterval(1000);
    connect(TimerRepeatButton, &QTimer::timeout, this, [this] { TimerRepeatButtonTimer(); });
    // Press and release are handled separately because clicked reports only the end of a press,
    // and a held arrow has to be noticed when it goes down.
    connect(ButtonImageDecrease, &QPushButton::pressed, this, [this] { ButtonImageMouseDown(0); });
    connect(ButtonImageIncrease, &QPushButton::pressed, this, [this] { ButtonImageMouseDown(1); });
    connect(ButtonImageDecrease, &QPushButton::released, this, [this] { ButtonImageDecreaseClick(); });
    connect(ButtonImageIncrease, &QPushButton::released, this, [this] { ButtonImageIncreaseClick(); });
    ButtonPrevMarker = iconButton("ButtonPrevMarker", cx + 206, top, nullptr);
    ButtonNextMarker = iconButton("ButtonNextMarker", cx + 273, top, nullptr);
    connect(ButtonPrevMarker, &QPushButton::clicked, this, [this] { ActionPreviousMarkerExecute(); });
    connect(ButtonNextMarker, &QPushButton::clicked, this, [this] { ActionNextMarkerExecute(); });

    // The loading panel.
    PanelLoad = new QWidget(this);
    PanelLoad->setObjectName(QStringLiteral("PanelLoad"));
    PanelLoad->setAutoFillBackground(true);
    PanelLoad->setGeometry(DesignWidth / 2 - 160, 250, 320, 80);
    LabelLoading = new QLabel(PanelLoad);
    LabelLoading->setGeometry(10, 8, 300, 24);
    LabelLoading->setAlignment(Qt::AlignCenter);
    ProgressBarLoadData = new QProgressBar(PanelLoad);
    ProgressBarLoadData->setGeometry(10, 40, 300, 24);
    PanelLoad->hide();
}

void TFormGraficoScope::BuildMenu()
{
    auto* bar = new QMenuBar(this);
    bar->setGeometry(0, 0, DesignWidth, MenuHeight);
    QMenu* menu = bar->addMenu(QStringLiteral("Menu"));
    MenuAvviaFerma = menu->addAction(QString(), this, [this] { ButtonRunStopClick(); });
    MenuSalva = menu->addAction(QString(), this, [this] { ButtonSaveFileClick(); });
    MenuCarica = menu->addAction(QString(), this, [this] { ButtonLoadFileClick(); });
    menu->addSeparator();
    // Qt has already flipped the item's own tick when this runs. The check box is the state that
    // counts: it is turned over, and SetAutoRange then writes it to both, so the two cannot drift
    // apart.
    MenuAutorange = menu->addAction(QString(), this, [this] {
        CheckAutoRange->setChecked(!CheckAutoRange->isChecked());
        SetAutoRange(CheckAutoRange->isChecked());
        RefreshMarkersAndRange();
    });
    MenuAutorange->setCheckable(true);
    MenuLegenda = menu->addAction(QString(), this, [this] {
        CheckLegend->setChecked(!CheckLegend->isChecked());
        ChartDrt->legend()->setVisible(CheckLegend->isChecked());
        // Sets the tick from the check box and not by toggling, for the same reason as with the
        // automatic range.
        MenuLegenda->setChecked(CheckLegend->isChecked());
    });
    MenuLegenda->setCheckable(true);
    menu->addSeparator();
    MenuStampa = menu->addAction(QString(), this, [this] { ButtonPrintClick(); });
    MenuEsporta = menu->addAction(QString(), this, [this] { ButtonEsportaClick(); });
    menu->addSeparator();
    MenuEsci = menu->addAction(QString(), this, [this] { close(); });
    menuZoom = bar->addMenu(QString());
    menuZoom->setObjectName(QStringLiteral("MenuZoom"));
    // The texts come later, so these items are found again by their object names. ApplyTexts uses
    // the pointers without a test, and a renamed item must be renamed there too.
    menuZoom->addAction(QString(), this, [this] { ActionUndoZoomExecute(); })->setObjectName("MenuUndoZoom");
    menuZoom->addAction(QString(), QKeySequence(Qt::Key_F2), this, [this] { ActionZoomInExecute(); })
        ->setObjectName("MenuZoomIn");
    menuZoom->addAction(QString(), QKeySequence(Qt::Key_F3), this, [this] { ActionZoomOutExecute(); })
        ->setObjectName("MenuZoomOut");
    QMenu* utility = bar->addMenu(QString());
    utility->setObjectName(QStringLiteral("MenuUtility"));
    MenuXlmToExcel = utility->addAction(QString(), this, [this] { MenuXlmToExcelClick(); });
    MenuGestioneTracce = bar->addAction(QStringLiteral("Opzioni"), this, [this] { MenuGestioneTracceClick(); });
    // Items kept off the menu bar (an action Qt hides cannot be enabled).
    auto* hidden = new QMenu(this);
    hidden->setObjectName(QStringLiteral("MenuHidden"));
    MenuRimuoviCursore = hidden->addAction(QString(), this, [this] { ActionRimuoviCursoreExecute(); });
    MenuRimuoviCursore->setObjectName(QStringLiteral("MenuRimuoviCursore"));
    QMenu* markers = hidden->addMenu(QString());
    markers->setObjectName(QStringLiteral("MenuMarker"));
    // The submenu's own action is what EnableMarkerNavigation switches. Menu and action carry the
    // same object name, so a search for it has to state the type.
    MenuMarker = markers->menuAction();
    MenuMarker->setObjectName(QStringLiteral("MenuMarker"));
    MenuPreviousMarker = markers->addAction(QString(), this, [this] { ActionPreviousMarkerExecute(); });
    MenuPreviousMarker->setObjectName(QStringLiteral("MenuPreviousMarker"));
    MenuMarkerSuccessivo = markers->addAction(QString(), this, [this] { ActionNextMarkerExecute(); });
    MenuMarkerSuccessivo->setObjectName(QStringLiteral("MenuMarkerSuccessivo"));
    // F12 places a marker.
    auto* marker = new QAction(this);
    marker->setShortcut(QKeySequence(Qt::Key_F12));
    connect(marker, &QAction::triggered, this, [this] { ActionAddMarkerExecute(); });
    // A shortcut works only once its action belongs to a widget; this one is in no menu, so the
    // window itself takes it.
    addAction(marker);
}

void TFormGraficoScope::ApplyTexts()
{
    // Without a translator each text is empty, and the window still works with its icons and
    // layout.
    auto t = [this](int n) { return dm.Translator ? dm.Translator->GetString(n) : QString(); };
    setWindowTitle(t(454));
    // 701 is the caption for a stopped run and 702 the one for a live run, on the button and the
    // menu item alike. ShowStopped puts 701 back.
    LabelRunStop->setText(t(701));
    MenuAvviaFerma->setText(t(701));
    ButtonSaveFile->SetCaption(t(704));
    MenuSalva->setText(t(704));
    ButtonLoadFile->SetCaption(t(703));
    MenuCarica->setText(t(703));
    LabelPrint->setText(t(705));
    MenuStampa->setText(t(705));
    ButtonEsci->SetCaption(t(275));
    MenuEsci->setText(t(275));
    LabelEsporta->setText(t(713));
    MenuEsporta->setText(t(713));
    ButtonCursorX1->setToolTip(t(791));
    ButtonCursorX2->setToolTip(t(792));
    ButtonCursorDeltaX->setToolTip(t(793));
    ButtonPrevMarker->setToolTip(t(718));
    ButtonNextMarker->setToolTip(t(717));
    findChild<QLabel*>(QStringLiteral("LabelMinRange"))->setText(t(706));
    findChild<QLabel*>(QStringLiteral("LabelMaxRange"))->setText(t(707));
    findChild<QLabel*>(QStringLiteral("LabelResolution"))->setText(t(708));
    CheckLegend->setText(t(709));
    MenuLegenda->setText(t(709));
    CheckAutoRange->setText(t(710));
    MenuAutorange->setText(t(710));
    CheckAutoMarker->setText(t(726));
    CheckCursori->setText(t(794));
    menuZoom->setTitle(t(721));
    findChild<QAction*>(QStringLiteral("MenuUndoZoom"))->setText(t(719));
    findChild<QAction*>(QStringLiteral("MenuZoomIn"))->setText(t(714));
    findChild<QAction*>(QStringLiteral("MenuZoomOut"))->setText(t(715));
    MenuRimuoviCursore->setText(t(716));
    MenuMarker->setText(t(720));
    MenuPreviousMarker->setText(t(718));
    MenuMarkerSuccessivo->setText(t(717));
    MenuXlmToExcel->setText(t(785));
    findChild<QMenu*>(QStringLiteral("MenuUtility"))->setTitle(t(786));
    LabelLoading->setText(t(800));
    // This and the next four names belong to the options panel, so BuildOptionsPanel has to run
    // before the texts are applied.
    findChild<QLabel*>(QStringLiteral("LabelTitle"))->setText(t(768));
    findChild<QPushButton*>(QStringLiteral("ButtonColor"))->setText(t(769));
    findChild<QLabel*>(QStringLiteral("Labelwidth"))->setText(t(770));
    findChild<QLabel*>(QStringLiteral("LabelStyle"))->setText(t(771));
    findChild<QLabel*>(QStringLiteral("LabelGraphFactor"))->setText(t(772));
    ButtonOK->setText(t(704));
    ButtonCancel->setText(t(462));
}

// Runs at every showing of the window, so a skin changed while it was closed is picked up. Without
// a skin the plain look stays.
void TFormGraficoScope::ApplySkin()
{
    if (!dm.Skin)
        return;
    const TZorSkin& skin = *dm.Skin;
    ApplyControlSkin(this, skin, srAllControls, "PanelTracce");
    for (TNumericEdit* edit : {EditMinRange, EditMaxRange, EditResolution})
        SkinBackShape(edit->BackShape(), skin);
    auto picture = [&](int n, const QImage& current) {
        // Starts from the picture in use, so that one remains if the skin's loader puts nothing in
        // its place.
        TPicture pic{current};
        skin.LoadSkinPicture(skin.SkinPictureNumber(n), pic, SkinPicturePng);
        return pic.Bitmap;
    };
    if (ShowChartCorners) {
        PanelChart->SetPictureBottomLeft(picture(9, PanelChart->PictureBottomLeft()));
        PanelChart->SetPictureBottomRight(picture(10, PanelChart->PictureBottomRight()));
        PanelChart->SetPictureTopLeft(picture(11, PanelChart->PictureTopLeft()));
        PanelChart->SetPictureTopRight(picture(12, PanelChart->PictureTopRight()));
        // The panel takes the chart's own background colour, so the 6 pixel frame around the view
        // does not stand out between the corner pictures.
        PanelChart->SetColor(ChartDrt->backgroundBrush().color());
    }
    const std::pair<TButtonImage*, int> buttons[] = {
        {ButtonLoadFile, 13},   {ButtonSaveFile, 23}, {ButtonEsci, 19},     {ButtonNextMarker, 45},
        {ButtonPrevMarker, 47}, {ButtonRunStop, 49},  {ButtonPrint, 51},    {ButtonEsporta, 53},
        {ButtonCursorX1, 57},   {ButtonCursorX2, 59}, {ButtonCursorDeltaX, 61},
    };
    for (const auto& [button, n] : buttons)
        SkinButtonImage(button, skin, n);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(skin.GreyColor));
    setPalette(pal);
    setAutoFillBackground(true);
}

void TFormGraficoScope::SetShowChartCorners(bool value)
{
    ShowChartCorners = value;
    ApplySkin();
}

void TFormGraficoScope::showEvent(QShowEvent* event)
{
    ApplySkin();
    QDialog::showEvent(event);
}

void TFormGraficoScope::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Resize events can come while the constructor is still building; without this test the layout
    // would use panels that do not exist yet.
    if (!PanelChart || initialChartHeight == 0)
        return;
    // The chart gives way first: the controls stay whole under it.
    const int panelHeight = std::clamp(height() - (MenuHeight + 4 + ControlsGap + ControlsHeight + ControlsMargin),
                                       std::min(MinChartPanelHeight, initialChartHeight), initialChartHeight);
    // The height comes from what the fixed parts leave: 24 + 4 + 8 + 136 + 15 = 187 pixels. A
    // window 687 high gives the chart 500, one of 600 gives 413, and one of 250 would give 63 and
    // is held at 100.
    PanelChart->resize(width() - 18, panelHeight);
    ChartView->resize(PanelChart->width() - 12, panelHeight - 12);
    PanelBottom->setGeometry(0, PanelChart->y() + panelHeight + ControlsGap, width(), ControlsHeight);
    // The options panel can be anywhere in the window, and a smaller window could leave it
    // outside, so its place is checked again.
    if (PanelTracce->isVisible())
        PlaceOptionsPanel(PanelTracce->pos());
}

void TFormGraficoScope::PlaceOptionsPanel(QPoint p)
{
    // The max keeps the upper bound from falling below the lower one when the panel is larger than
    // the window; std::clamp requires that order. The panel then stays at the left edge, and just
    // under the menu bar.
    const int right = std::max(0, width() - PanelTracce->width());
    const int bottom = std::max(MenuHeight, height() - PanelTracce->height());
    PanelTracce->move(std::clamp(p.x(), 0, right), std::clamp(p.y(), MenuHeight, bottom));
}

// The callers count on the action being finished on return: ButtonRunStopClick looks at
// dm.Recording straight after the call to learn whether the recording began.
void TFormGraficoScope::SendAction(int code)
{
    HWND target = MainForm ? MainForm : dm.NotifyWindow;
    SendMessage(target, WM_DATAMODULE_ACTION, 0, code);
}

void TFormGraficoScope::SetCommandsEnabled(bool enabled)
{
    // The commands that must wait while a run is live. The run button is left out because it is
    // the way to end the run. The casts give the list one element type.
    for (QWidget* w : {static_cast<QWidget*>(ButtonSaveFile), static_cast<QWidget*>(ButtonLoadFile),
                       static_cast<QWidget*>(ButtonEsporta), static_cast<QWidget*>(ButtonPrint),
                       static_cast<QWidget*>(ButtonEsci)})
        w->setEnabled(enabled);
    for (QAction* a : {MenuSalva, MenuCarica, MenuStampa, MenuEsporta, MenuEsci})
        a->setEnabled(enabled);
}

// ---- Live run

void TFormGraficoScope::ButtonRunStopClick()
{
    // A click without a connection changes nothing. A run whose link is lost is therefore ended by
    // LinkEnded and not through here.
    if (!dm.IsConnected())
        return;
    AcquisitionFileName.clear();
    setWindowTitle(dm.Translator ? dm.Translator->GetString(454) : QString());
    // The ticked traces are stored first, because a new run reads the options again just below.
    StoreTraceChecks();
    auto t = [this](int n) { return dm.Translator ? dm.Translator->GetString(n) : QString(); };
    if (running) {
        StopRun();
        return;
    }
    TraceOptions.Load();
    MenuGestioneTracce->setEnabled(false);
    LastZoomIn = LastZoomOut = false;
    ZoomLevel = ZoomStep = 100;
    // Has to come before the new time range is set: it clears the zoom mark, and otherwise a later
    // undo would bring back a range from before this run.
    ActionUndoZoomExecute();
    HideAllSeries();
    CreateLiveTraces(false);
    // The two calls complete each other: ClearMarkers also switches the navigation off, while
    // ResetMarkers also empties the kinds, drops a pending marker and takes the bar ends from the
    // axis.
    ClearMarkers();
    ResetMarkers();
    ButtonRunStop->SetSelected(true);
    LabelRunStop->setText(t(702));
    MenuAvviaFerma->setText(t(702));
    EditResolution->SetValue(TimeWindow);
    // Sample times count from the start of the run, so the axis begins at 0 again. SetTimeWindow
    // would not do here, since it keeps the present left end.
    AxisX->setRange(0, TimeWindow);
    ActionRimuoviCursoreExecute();
    runStartTick = MonotonicMs();
    SetCommandsEnabled(false);
    // Set before the action is sent, so that a sample arriving during the call already finds a
    // live run, and range changes no longer queue a redraw.
    running = true;
    CurrentMarker = -1;
    // The action is a toggle, so it is sent only when no recording is going on; otherwise it would
    // stop the one in progress. The second test then sees whether it took effect.
    if (!dm.Recording)
        SendAction(ScopeActionToggleAcquisition);
    if (!dm.Recording)
        ShowStopped();  // the recording did not start (the user kept an unsaved one): no run
}

// The window as it stands with no live run.
void TFormGraficoScope::ShowStopped()
{
    auto t = [this](int n) { return dm.Translator ? dm.Translator->GetString(n) : QString(); };
    // Changes only the window's own state and never the recording, so it serves both a normal stop
    // and a start that did not succeed.
    running = false;
    ButtonRunStop->SetSelected(false);
    LabelRunStop->setText(t(701));
    MenuAvviaFerma->setText(t(701));
    SetCommandsEnabled(true);
    MenuGestioneTracce->setEnabled(true);
}

void TFormGraficoScope::StopRun()
{
    // The running flag must fall first. The traces are then redrawn in full, and the recording is
    // stopped last, and only if it is still going.
    ShowStopped();
    RedrawTraces();
    if (dm.Recording)
        SendAction(ScopeActionToggleAcquisition);
}

void TFormGraficoScope::LinkEnded()
{
    // Called for a link that has gone, when ButtonRunStopClick would return at its connection
    // test; the same two steps are therefore done here directly.
    if (!running)
        return;
    StoreTraceChecks();
    StopRun();
}

void TFormGraficoScope::AddLiveSample()
{
    // Milliseconds since the start of the run, as seconds: 2500 gives 2.5.
    SampleTime = double(MonotonicMs() - runStartTick) * 0.001;
    // The axis stands still until the first window is full and then scrolls with the newest sample
    // at its right edge. With a window of 30 s a sample at 42 s shows [12, 42].
    if (SampleTime > TimeWindow)
        AxisX->setRange(SampleTime - TimeWindow, SampleTime);
    const double windowStart = AxisX->min();
    for (const auto& trace : traces) {
        double y = 0;
        // A trace whose variable is of another type, or is missing, still gets a point, at 0, so
        // that all traces have one point for each sample.
        if (auto* v = dynamic_cast<TZorPacketData*>(trace->Variable)) {
            const double user = v->GetValue();
            // The rounded value serves the bit test and the whole-number case. With a mask of 4, a
            // value of 5 draws 1 and a value of 3 draws 0. A precision between 0 and 1 keeps the
            // decimals instead: 12.5 with a factor of 10 is drawn at 1.25.
            const int whole = Conversion::RoundHalfAway(user);
            if (trace->BitMask != 0)
                y = (uint32_t(whole) & trace->BitMask) ? 1 : 0;
            else if (v->Precision() > 0 && v->Precision() < 1)
                y = user / trace->GraphFactor;
            else
                y = whole / trace->GraphFactor;
        }
        trace->AddPoint(SampleTime, y);
        trace->AppendLive(windowStart);
    }
    // Comes after the loop because the automatic range needs the newest point of every trace.
    RefreshMarkersAndRange();
    // A marker asked for between two samples is placed at the time of the next one. Several
    // requests before that sample give one marker, since there is only one flag.
    if (MarkerPending) {
        MarkerPending = false;
        AddMarkerPosition(SampleTime);
        AddMarkerKind(mkUser);
        ChartView->viewport()->update();
    }
}

// ---- Markers

void TFormGraficoScope::ActionAddMarkerExecute()
{
    if (!running)
        return;
    // Only notes the request; AddLiveSample places the marker. The data module is told separately,
    // so that a recording in progress gets its own mark.
    MarkerPending = true;
    EnableMarkerNavigation(true);
    if (dm.Recording)
        dm.MarkerRequested = true;
}

void TFormGraficoScope::EnableMarkerNavigation(bool enable)
{
    ButtonPrevMarker->setEnabled(enable);
    ButtonNextMarker->setEnabled(enable);
    MenuMarker->setEnabled(enable);
}

void TFormGraficoScope::ResetMarkers()
{
    // The fraction is cut off towards zero, so the bars end inside the axis: for an axis from -3.4
    // to 15.7 they reach from -3 to 15.
    MarkerTop = MarkerEnd(std::trunc(AxisY->max()));
    MarkerBottom = MarkerEnd(std::trunc(AxisY->min()));
    MarkerPending = false;
    MarkerPositions.clear();
    MarkerKinds.clear();
    CurrentMarker = -1;
}

void TFormGraficoScope::ClearMarkers()
{
    // The kinds are left alone here; a caller that wants them gone too empties them itself, as
    // closeEvent does, or calls ResetMarkers.
    MarkerPositions.clear();
    EnableMarkerNavigation(false);
}

void TFormGraficoScope::ActionNextMarkerExecute()
{
    if (running)
        return;
    // The size is made an int before 1 is taken off. With an empty list this compares -1 with -1
    // and does nothing, where an unsigned size would wrap round to a huge number.
    if (CurrentMarker < int(MarkerPositions.size()) - 1) {
        ++CurrentMarker;
        GoToMarker();
    }
}

void TFormGraficoScope::ActionPreviousMarkerExecute()
{
    if (running || CurrentMarker == 0 || MarkerPositions.empty())
        return;
    // With no marker selected yet the first one is chosen, just as the next command does.
    CurrentMarker = CurrentMarker < 0 ? 0 : CurrentMarker - 1;
    GoToMarker();
}

void TFormGraficoScope::GoToMarker()
{
    if (MarkerPositions.empty() || CurrentMarker < 0 || size_t(CurrentMarker) >= MarkerPositions.size())
        return;
    const double t = MarkerPositions[size_t(CurrentMarker)];
    const double half = (AxisX->max() - AxisX->min()) / 2;
    // Centres the marker and keeps the width of the window, but does not go left of 0. With 30 s
    // shown, a marker at 50 gives [35, 65] and one at 5 gives [0, 30].
    AxisX->setRange(std::max(0.0, t - half), std::max(0.0, t - half) + 2 * half);
    // Needed even if the range stays the same, as between two markers near the start: the triangle
    // still has to move.
    ChartView->viewport()->update();
}

void TFormGraficoScope::TracesYRange(double& minY, double& maxY) const
{
    // The running extremes of the shown traces: no walk over their points.
    bool any = false;
    minY = maxY = 0;
    for (const auto& t : traces)
        if (t->Series->isVisible() && !t->Empty()) {
            // The first shown trace sets the range outright, so the starting 0 is not taken in:
            // values from 5 to 8 give 5 and 8, not 0 and 8. With no shown trace that has points
            // both ends stay 0.
            minY = any ? std::min(minY, t->MinY()) : t->MinY();
            maxY = any ? std::max(maxY, t->MaxY()) : t->MaxY();
            any = true;
        }
}

void TFormGraficoScope::SetLeftAxis(double min, double max)
{
    if (max < min)
        std::swap(min, max);
    // A flat range is opened upwards by one, so 5 and 5 become 5 and 6. Drawable then deals with
    // values so large that both ends meet at the limit.
    if (max == min)
        max = min + 1;
    Drawable(min, max);
    AxisY->setRange(min, max);
}

void TFormGraficoScope::RefreshMarkersAndRange()
{
    double minY = 0, maxY = 0;
    TracesYRange(minY, maxY);
    if (!MarkerPositions.empty()) {
        if (AutoRange) {
            // Rounds outwards to whole numbers, with halves going to the even one in the usual
            // rounding mode: 4.2 gives 5 and 5 gives 6, while 4 gives 4. The axis then takes
            // exactly the ends of the bars.
            MarkerTop = MarkerEnd(std::nearbyint(maxY + 0.5));
            MarkerBottom = MarkerEnd(std::nearbyint(minY - 0.5));
            SetLeftAxis(MarkerBottom, MarkerTop);
        } else {
            // With a fixed range the bars reach the end of the axis if it covers the data, and
            // otherwise just past the data. For an axis up to 15, a highest value of 9 gives 15
            // and one of 20.3 gives 21.
            MarkerTop = MarkerEnd(AxisY->max() > maxY ? std::trunc(AxisY->max()) : std::nearbyint(maxY + 0.5));
            MarkerBottom = MarkerEnd(AxisY->min() > minY ? std::trunc(AxisY->min()) : std::nearbyint(minY - 0.5));
        }
        DrawCursors();
        ChartView->viewport()->update();
    } else if (AutoRange) {
        // With no shown trace both ends round to 0, and SetLeftAxis makes that [0, 1].
        SetLeftAxis(std::nearbyint(minY - 0.5), std::nearbyint(maxY + 0.5));
    }
}

// ---- Zoom

void TFormGraficoScope::NoteUnzoomedRange()
{
    // Only the first zoom notes the range. Later ones would store a range already zoomed, and undo
    // could no longer reach the original.
    if (zoomed)
        return;
    unzoomedX0 = AxisX->min();
    unzoomedX1 = AxisX->max();
    unzoomedY0 = AxisY->min();
    unzoomedY1 = AxisY->max();
    zoomed = true;
}

void TFormGraficoScope::ApplyZoomPercent(int percent)
{
    NoteUnzoomedRange();
    // Around the middle of both axes.
    const double f = 100.0 / percent;
    const double cx = (AxisX->min() + AxisX->max()) / 2, hx = (AxisX->max() - AxisX->min()) / 2 * f;
    const double cy = (AxisY->min() + AxisY->max()) / 2, hy = (AxisY->max() - AxisY->min()) / 2 * f;
    double x0 = cx - hx, x1 = cx + hx;
    Drawable(x0, x1);
    AxisX->setRange(x0, x1);
    SetLeftAxis(cy - hy, cy + hy);
}

void TFormGraficoScope::ActionZoomInExecute()
{
    // ZoomStep is the strength of the single step and starts again from 100 when the direction
    // changes. ZoomLevel is the running total of the steps both ways and is not restarted here.
    if (LastZoomOut)
        ZoomStep = 100;
    ZoomStep += 2;
    ZoomLevel += 2;
    // Back at the starting level the noted range is restored exactly, as the factors in and out do
    // not cancel. After two steps out the level is 96; two steps in bring it to 98 and then 100,
    // where this applies.
    if (ZoomLevel == 100)
        ActionUndoZoomExecute();
    else
        ApplyZoomPercent(ZoomStep);
    LastZoomIn = true;
    LastZoomOut = false;
    DrawCursors();
}

void TFormGraficoScope::ActionZoomOutExecute()
{
    if (LastZoomIn)
        ZoomStep = 100;
    // The level goes down in twos and stops at 2, so it never reaches 0.
    if (ZoomLevel > 2) {
        ZoomStep -= 2;
        ZoomLevel -= 2;
        // The step can reach 0 before the level does. After zooming in to a level of 120, fifty
        // steps out leave the level at 20 but the step at 0, which ApplyZoomPercent would divide
        // by.
        if (ZoomStep == 0)
            ZoomStep = 2;
    }
    if (ZoomLevel == 100)
        ActionUndoZoomExecute();
    else
        ApplyZoomPercent(ZoomStep);
    LastZoomOut = true;
    LastZoomIn = false;
    DrawCursors();
}

void TFormGraficoScope::ActionUndoZoomExecute()
{
    // Lets callers ask for an undo at any time: without a zoom the noted range may be old, and the
    // axes must not be set to it.
    if (!zoomed)
        return;
    zoomed = false;
    // Goes through RestoreRange because a drag can leave the axis a rounding error away from the
    // noted range.
    RestoreRange(AxisX, unzoomedX0, unzoomedX1);
    RestoreRange(AxisY, unzoomedY0, unzoomedY1);
}

// ---- Range and time window

void TFormGraficoScope::SetAutoRange(bool value)
{
    AutoRange = value;
    CheckAutoRange->setChecked(value);
    MenuAutorange->setChecked(value);
    // Switching off returns to the typed range at once. Switching on leaves the axis as it is, so
    // the click handlers call RefreshMarkersAndRange next to fit it to the data.
    if (!value)
        SetLeftAxis(EditMinRange->GetValue(), EditMaxRange->GetValue());
    DrawCursors();
}

void TFormGraficoScope::SetAutoMarker(bool value)
{
    AutoMarker = value;
    CheckAutoMarker->setChecked(value);
}

void TFormGraficoScope::SetTimeWindow(double seconds)
{
    // Refuses zero, negative numbers and NaN, and leaves the old window in force.
    if (!(seconds > 0))
        return;
    TimeWindow = seconds;
    // The edit shows tenths, cut and not rounded, while TimeWindow keeps the full value: 12.37 is
    // shown as 12.3 but used as 12.37.
    EditResolution->SetValue(std::trunc(seconds * 10) * 0.1);
    // The left end stays and the right end moves, so the start of what the user is looking at
    // keeps its place.
    AxisX->setMax(AxisX->min() + seconds);
}

// ---- Printing and the bitmap

void TFormGraficoScope::PrintChart(QPagedPaintDevice& pages, int copies)
{
    // The orientation is chosen before printing starts, as the page layout has to be settled
    // before the first page is painted.
    pages.setPageOrientation(QPageLayout::Landscape);
    ChartView->Print(pages, copies);
}

void TFormGraficoScope::ButtonPrintClick()
{
    // The dialog chooses the device and the number of copies and hands them to PrintChart, which
    // can also be called without a dialog.
    ChartView->PrintFromDialog([this](QPagedPaintDevice& pages, int copies) { PrintChart(pages, copies); },
                               dm.Translator);
}

TSaveResult TFormGraficoScope::SaveChartBitmap(const QString& path)
{
    return ChartView->SaveBitmap(path);
}

void TFormGraficoScope::ButtonEsportaClick()
{
    FileDialogRequest request;
    request.Caption = dm.Translator ? dm.Translator->GetString(722) : QString();
    request.Folder = DialogFolder;
    request.FileName = QStringLiteral("Aquisition");
    request.Filter = QStringLiteral("File bitmap |*.bmp");
    request.DefaultExt = QStringLiteral("bmp");
    const QString path = UserPrompt().SaveFileName(request);
    // An empty path means that no file was chosen, so the command ends without a message.
    if (path.isEmpty())
        return;
    if (const TSaveResult result = SaveChartBitmap(path); result != TSaveResult::Saved)
        ShowError(SaveFailureText(dm.Translator ? dm.Translator->GetString(TScopeChartView::NotSavedText) : QString(),
                                  result, path, dm.Translator));
}

// ---- Closing

void TFormGraficoScope::closeEvent(QCloseEvent* event)
{
    // Ends the recording while the traces and markers still exist. As in StopRun, the toggle is
    // sent only if a recording is going on, since it would start one otherwise.
    if (dm.Recording)
        SendAction(ScopeActionToggleAcquisition);
    running = false;
    // The check states have to be stored before FreeTraces removes the traces they belong to.
    StoreTraceChecks();
    ClearMarkers();
    FreeTraces();
    MarkerKinds.clear();
    FileTraceTags.clear();
    OptionSections.clear();
    // Sent last, so the receiver learns of the closing when the window holds no more run data. The
    // window object itself still exists at this point.
    SendAction(ScopeActionClosed);
    QDialog::closeEvent(event);
}
