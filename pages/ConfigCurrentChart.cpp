// The current chart of the acquisition page: its traces, range, resolution,
// legend, printing, bitmap export and the two measuring cursors.
#include "pages/ConfigCurrent.h"

#include "controls/ButtonImage.h"
#include "controls/NumericEditEx.h"
#include "controls/ScopeChartView.h"
#include "controls/ZorGroupBox.h"
#include "controls/Zorlineseries.h"
#include "datamodule/iodata.h"
#include "pages/ConfigA.h"
#include "pages/PageColumn.h"
#include "platform/Numbers.h"
#include "platform/SaveFile.h"
#include "platform/UserPrompt.h"
#include "program/ProgramGlobals.h"
#include "program/SaveChoice.h"
#include "program/SaveNotice.h"
#include "program/Translator.h"
#include "program/ZorSkin.h"

#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QTimer>
#include <QValueAxis>

#include <cmath>

namespace {

constexpr uint32_t SavedTraceColour = 0x808080;
// Colours here carry red in the lowest byte: 0x0000FF is the red of the current trace, not blue.
// The grey above reads the same either way round.
constexpr uint32_t CurrentTraceColour = 0x0000FF;
const QColor CursorColour = ToQColor(0x4080FF);
// Both starting times lie inside the first 1.5 ms window, so both bars are in view when the
// cursors are first switched on.
constexpr double FirstCursorMs = 0.3;
constexpr double SecondCursorMs = 1.0;
// Holding an arrow button waits this long before the first repeat. TimerRepeatButtonTimer then
// shortens the interval to RepeatIntervalMs, which gives about 20 ticks a second.
constexpr int RepeatDelayMs = 1000;
constexpr int RepeatIntervalMs = 50;

constexpr int ExportCaptionText = 722;
constexpr int CurrentAxisText = 862;
constexpr int TimeAxisText = 863;

// Geometry of the chart page at the design size; the cursor buttons show
// their picture in the top part and the time below it.
constexpr int CursorPictureHeight = 40;
constexpr int CaptionHeight = 18;
constexpr double ChartLabelPoints = 8.25;
constexpr double ChartTitlePoints = 7.75;
// Used both as the starting height and, through designChartHeight, as the floor below which
// LayoutChartPage does not shrink the chart, apart from the height it gives up to the status
// panel.
constexpr int ChartHeight = 296;
constexpr int GraphBoxHeight = 122;

// An arrow for the cursor buttons: left when pointing is -1, right when 1.
QImage Arrow(const QSize& size, int pointing, const QColor& colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(130), 1));
    p.setBrush(colour);
    const double cx = size.width() / 2.0;
    const double cy = size.height() / 2.0;
    // Half the triangle's extent, taken from the height so that wide buttons do not stretch it. At
    // 40 x 26 the centre is (20, 13) and w is 9.1, so pointing -1 puts the tip at x 10.9 and the
    // base at x 29.1, from y 3.9 to 22.1.
    const double w = size.height() * 0.35;
    const QPointF tip(cx + pointing * w, cy);
    const QPointF points[] = {tip, QPointF(cx - pointing * w, cy - w), QPointF(cx - pointing * w, cy + w)};
    p.drawPolygon(points, 3);
    return image;
}

TButtonImage* ArrowButton(QWidget* parent, const char* name, int tag, int pointing, const QString& hint)
{
    auto* b = new TButtonImage(parent);
    b->setObjectName(QLatin1String(name));
    b->setProperty("Tag", tag);
    // The size has to be set before the pictures, because Arrow draws them at b->size().
    b->resize(40, 26);
    b->SetTransparent(true);
    b->SetPictureNotSelected(Arrow(b->size(), pointing, QColor(90, 90, 90)));
    b->SetPictureFocused(Arrow(b->size(), pointing, QColor(30, 30, 30)));
    b->setToolTip(hint);
    return b;
}

TButtonImage* CommandButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new TButtonImage(parent);
    b->setObjectName(QLatin1String(name));
    // The caption under the picture, not over it.
    b->resize(64, 64 + CaptionHeight);
    b->SetPictureHeight(64);
    b->SetCaption(caption);
    b->SetCaptionCenter(true);
    // Two pixels below the 64 pixel picture, inside the CaptionHeight strip that the button's
    // height adds for it.
    b->SetCaptionTop(66);
    b->SetTransparent(true);
    return b;
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const QString& caption, int left, int top)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(left, top, 128, 22);
    return box;
}

TNumericEditEx* RangeEdit(QWidget* parent, const char* name, const QString& text, double precision, int left,
                          int top)
{
    auto* edit = new TNumericEditEx(parent);
    edit->setObjectName(QLatin1String(name));
    edit->SetLabelPresent(false);
    edit->SetPrecision(precision);
    edit->setGeometry(left, top, 52, EditHeight);
    edit->SetValue(StrToFloat(text, 0));
    return edit;
}

QLabel* Caption(QWidget* parent, const char* name, const QString& text, int left, int top, int width)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(left, top, width, EditHeight);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

// ---- Building

void TPageAcquisizioneCorrente::BuildChart(QWidget* page)
{
    PanelChart = new QWidget(page);
    PanelChart->setObjectName(QStringLiteral("PanelChart"));
    PanelChart->setGeometry(2, 4, 852, ChartHeight);
    PanelChart->setMinimumHeight(ChartHeight);
    // Kept apart from the panel's own minimum height, which LayoutChartPage lowers and raises
    // again as the status panel comes and goes.
    designChartHeight = ChartHeight;

    ChartDrt = new QChart;
    ChartDrt->setObjectName(QStringLiteral("ChartDrt"));
    ChartDrt->setBackgroundBrush(Qt::white);
    ChartDrt->setBackgroundRoundness(0);
    ChartDrt->setMargins(QMargins(4, 4, 8, 4));
    ChartDrt->legend()->setAlignment(Qt::AlignTop);
    ChartDrt->legend()->setLabelColor(Qt::black);
    AxisX = new QValueAxis;
    AxisY = new QValueAxis;
    // The chart's texts in sizes of their own, small enough for the page.
    QFont labels = ChartDrt->legend()->font();
    labels.setPointSizeF(ChartLabelPoints);
    QFont titles = labels;
    titles.setPointSizeF(ChartTitlePoints);
    ChartDrt->legend()->setFont(labels);
    for (QValueAxis* axis : {AxisX, AxisY}) {
        axis->setLabelsColor(Qt::black);
        axis->setLabelsFont(labels);
        axis->setGridLineColor(QColor(220, 220, 220));
        axis->setTitleBrush(Qt::black);
        axis->setTitleFont(titles);
    }
    AxisX->setLabelFormat(QStringLiteral("%.1f"));
    AxisX->setTitleText(QStringLiteral("Tempo (ms)"));
    AxisY->setLabelFormat(QStringLiteral("%.1f"));
    AxisY->setTitleText(QStringLiteral("Corrente (A)"));
    // Provisional ranges that match the edits' starting texts (0, 15 and 1.5). BuildChartControls
    // sets both axes again at its end, the left one automatically.
    AxisX->setRange(0, 1.5);
    AxisY->setRange(0, 15);
    ChartDrt->addAxis(AxisX, Qt::AlignBottom);
    ChartDrt->addAxis(AxisY, Qt::AlignLeft);

    // The saved trace (grey, hidden, not listed) and the current one (red).
    Traces.push_back(std::make_unique<TZorLineSeries>(ChartDrt, QString(), QStringLiteral("I InjBenz Old"),
                                                      QStringLiteral("A"), SavedTraceColour, 0, false, false, nullptr,
                                                      1.0f, 1, 1, 0));
    Traces.push_back(std::make_unique<TZorLineSeries>(ChartDrt, QString(), QStringLiteral("I InjBenz"),
                                                      QStringLiteral("A"), CurrentTraceColour, 0, true, true, nullptr,
                                                      1.0f, 1, 1, 0));

    ChartView = new TScopeChartView(ChartDrt, PanelChart);
    ChartView->setObjectName(QStringLiteral("ChartView"));
    ChartView->setGeometry(0, 0, PanelChart->width(), PanelChart->height());
    // The bars belong to the view's overlay and not to the chart's series, so moving a cursor
    // needs only a change of ChartCursorState and an update of the viewport.
    ChartView->OnPaintOverlay = [this](QPainter& p) { PaintCursorBars(p); };
    ChartView->OnChartClick = [this](double time) { ChartDrtClick(time); };
    // The zoom brings the cursors back to their times from before the drag.
    ChartView->OnBeforeZoom = [this] { ChartCursorState.Save(); };
    ChartView->OnZoom = [this] { ChartDrtZoom(); };
}

// BuildChart must have run before this: the calls at the end to EditResolutionKeyPress and
// ApplyLeftAxis use the axes, the traces and the chart view. The edits get their change handlers
// only after their first values are set, so building does not switch the automatic range off.
void TPageAcquisizioneCorrente::BuildChartControls(QWidget* page)
{
    GroupBoxGraph = PageGroup(page, "GroupBoxGraph", QString(), 2, 4 + ChartHeight + 2, 852, GraphBoxHeight);
    GroupBoxGraph->setAutoFillBackground(true);

    ButtonRunStop = CommandButton(GroupBoxGraph, "ButtonRunStop", QStringLiteral("Run/Stop"));
    ButtonRunStop->move(10, 14);
    ButtonPrint = CommandButton(GroupBoxGraph, "ButtonPrint", QStringLiteral("Stampa"));
    ButtonPrint->move(10, 14);
    ButtonPrint->hide();
    ButtonEsporta = CommandButton(GroupBoxGraph, "ButtonEsporta", QStringLiteral("Esporta"));
    ButtonEsporta->move(78, 14);
    connect(ButtonRunStop, &QPushButton::clicked, this, [this] { ButtonRunStopClick(); });
    connect(ButtonPrint, &QPushButton::clicked, this, [this] { ButtonPrintClick(); });
    connect(ButtonEsporta, &QPushButton::clicked, this, [this] { ButtonEsportaClick(); });

    CheckLegend = CheckBox(GroupBoxGraph, "CheckLegend", QStringLiteral("Legenda"), 148, 14);
    CheckLegend->setChecked(true);
    CheckBoxCursori = CheckBox(GroupBoxGraph, "CheckBoxCursori", QStringLiteral("Cursori"), 282, 14);
    CheckBoxSaveLast = CheckBox(GroupBoxGraph, "CheckBoxSaveLast", QStringLiteral("Salva ultima"), 148, 88);
    connect(CheckLegend, &QCheckBox::clicked, this, [this] { CheckLegendClick(); });
    connect(CheckBoxCursori, &QCheckBox::clicked, this, [this] { CheckBoxCursoriClick(); });
    connect(CheckBoxSaveLast, &QCheckBox::clicked, this, [this] { CheckBoxSaveLastClick(); });

    // Range and resolution, one aligned row of caption and field each.
    PanelParametriOscilloscopio = new QWidget(GroupBoxGraph);
    PanelParametriOscilloscopio->setObjectName(QStringLiteral("PanelParametriOscilloscopio"));
    PanelParametriOscilloscopio->setGeometry(146, 40, 380, 52);
    CheckAutoRange = CheckBox(PanelParametriOscilloscopio, "CheckAutoRange", QStringLiteral("Auto range"), 2, 2);
    CheckAutoRange->setChecked(true);
    // The clicked signal comes from the user only, not from setChecked. EditMinRangeKeyPress
    // relies on this when it clears the box: CheckAutoRangeClick does not run as well.
    connect(CheckAutoRange, &QCheckBox::clicked, this, [this] { CheckAutoRangeClick(); });
    Caption(PanelParametriOscilloscopio, "LabelMin", QStringLiteral("Min"), 136, 2, 40);
    EditMinRange = RangeEdit(PanelParametriOscilloscopio, "EditMinRange", QStringLiteral("0"), 0.01, 182, 2);
    // The limits of the two edits meet at 0 (-100 to 0 here, 0 to 100 for the maximum), so a typed
    // minimum cannot end up above the maximum.
    SetLimits(*EditMinRange, -100, 0);
    EditMinRange->setProperty("Tag", 1);
    Caption(PanelParametriOscilloscopio, "LabelMax", QStringLiteral("Max"), 240, 2, 40);
    EditMaxRange = RangeEdit(PanelParametriOscilloscopio, "EditMaxRange", QStringLiteral("15"), 0.01, 286, 2);
    SetLimits(*EditMaxRange, 0, 100);
    EditMaxRange->setProperty("Tag", 1);
    Caption(PanelParametriOscilloscopio, "LabelResolution", QStringLiteral("Risoluzione"), 136, 28, 86);
    EditResolution = RangeEdit(PanelParametriOscilloscopio, "EditResolution", QStringLiteral("1.5"), 0.1, 228, 28);
    // The lower limit keeps the time axis from collapsing to no width, since
    // EditResolutionKeyPress adds this value to the axis' left end.
    SetLimits(*EditResolution, 0.1, 5.0);
    auto* unit = new QLabel(QStringLiteral("ms"), PanelParametriOscilloscopio);
    unit->setObjectName(QStringLiteral("LabelResolutionUnit"));
    unit->setGeometry(284, 28, 30, EditHeight);
    // The edits take a value with Enter (or on leaving them).
    EditResolution->OnDataChange = [this](QObject*, double& value, double, bool&) {
        // Posted to the event loop so that it runs once the edit has finished its own change
        // handling. EditResolutionKeyPress reads the edit's Value and writes it back with
        // SetValue, which does not belong inside the edit's callback. With the page as context,
        // the call is dropped if the page is gone by then.
        QTimer::singleShot(0, this, [this] { EditResolutionKeyPress(QChar(u'\r')); });
        (void)value;
    };
    // One handler serves both edits, because it reads the two values together whichever of them
    // changed.
    for (TNumericEditEx* edit : {EditMinRange, EditMaxRange})
        edit->OnDataChange = [this](QObject*, double&, double, bool&) {
            QTimer::singleShot(0, this, [this] { EditMinRangeKeyPress(QChar(u'\r')); });
        };

    // The cursors: the two times and their difference, the arrows below the chosen one.
    PanelCursor = new QWidget(GroupBoxGraph);
    PanelCursor->setObjectName(QStringLiteral("PanelCursor"));
    PanelCursor->setGeometry(540, 10, 304, 104);
    PanelCursor->hide();
    int left = 0;
    for (auto [button, name, tag] : {std::tuple{&ButtonCursorX1, "ButtonCursorX1", 0},
                                     std::tuple{&ButtonCursorX2, "ButtonCursorX2", 1},
                                     std::tuple{&ButtonCursorDeltaX, "ButtonCursorDeltaX", 2}}) {
        auto* b = new TButtonImage(PanelCursor);
        b->setObjectName(QLatin1String(name));
        b->setProperty("Tag", tag);
        b->setGeometry(left, 0, 96, CursorPictureHeight + 20);
        b->SetCaptionCenter(true);
        b->SetCaptionTop(CursorPictureHeight + 2);
        // The init-capture gives each button its own copy of the tag; a plain capture of a
        // structured binding is not allowed before C++20. The tag ends up as the active cursor in
        // ButtonCursorX1Click.
        connect(b, &QPushButton::clicked, this, [this, tag = tag] { ButtonCursorX1Click(tag); });
        *button = b;
        // A button's 96 pixels and a gap of 6: the buttons start at 0, 102 and 204 and end at 300,
        // inside the panel's 304.
        left += 102;
    }
    PanelArrows = new QWidget(PanelCursor);
    PanelArrows->setObjectName(QStringLiteral("PanelArrows"));
    PanelArrows->setGeometry(0, CursorPictureHeight + 24, 96, 30);
    ButtonImageDecrease = ArrowButton(PanelArrows, "ButtonImageDecrease", 0, -1,
                                      QStringLiteral("Sposta il cursore verso sinistra"));
    ButtonImageDecrease->move(4, 2);
    ButtonImageIncrease = ArrowButton(PanelArrows, "ButtonImageIncrease", 1, 1,
                                      QStringLiteral("Sposta il cursore verso destra"));
    ButtonImageIncrease->move(52, 2);
    TimerRepeatButton = new QTimer(this);
    TimerRepeatButton->setObjectName(QStringLiteral("TimerRepeatButton"));
    TimerRepeatButton->setInterval(RepeatDelayMs);
    connect(TimerRepeatButton, &QTimer::timeout, this, [this] { TimerRepeatButtonTimer(); });
    // A press starts the repeat timer and the click takes a step of its own. A short tap therefore
    // moves the cursor once: the click stops the timer before its first second is over.
    connect(ButtonImageDecrease, &QPushButton::pressed, this, [this] { ButtonImageDecreaseMouseDown(0); });
    connect(ButtonImageIncrease, &QPushButton::pressed, this, [this] { ButtonImageDecreaseMouseDown(1); });
    connect(ButtonImageDecrease, &QPushButton::clicked, this, [this] { ButtonImageDecreaseClick(false); });
    connect(ButtonImageIncrease, &QPushButton::clicked, this, [this] { ButtonImageIncreaseClick(false); });

    // On this page the print button takes the place of the run button and
    // the previous curve is not kept.
    ButtonPrint->move(ButtonRunStop->pos());
    ButtonPrint->show();
    ButtonPrint->raise();
    ButtonRunStop->hide();
    // Moved out of sight as well as hidden, so it stays off the page even if it is shown again.
    CheckBoxSaveLast->move(-10000, CheckBoxSaveLast->y());
    CheckBoxSaveLast->hide();

    // The page's cursor state and resolution as the set starts them.
    ChartCursorState.CursorX1 = ChartCursorState.SavedCursorX1 = FirstCursorMs;
    ChartCursorState.CursorX2 = ChartCursorState.SavedCursorX2 = SecondCursorMs;
    ChartCursorState.CursorStep = ChartCursorState.Family.ClickStep;
    // Takes the same path as Enter in the field, so the axis end and the tick step both follow
    // from the 1.5 already in the edit.
    EditResolutionKeyPress(QChar(u'\r'));
    CursorBarsActive = false;
    ApplyLeftAxis();
}

// ---- Texts and skin

void TPageAcquisizioneCorrente::ApplyTexts()
{
    // Without a translator the Italian texts set while building stay in place.
    if (!dm || !dm->Translator)
        return;
    AxisY->setTitleText(Text(CurrentAxisText));
    AxisX->setTitleText(Text(TimeAxisText));
    // The hints that follow the status are shown again in the new language.
    ShowRunIndicator(ButtonAcqRunStop->Selected());
    // The hint depends on the button's state, so it is chosen again from Selected instead of being
    // fixed once.
    ButtonAcqDiagnosi->setToolTip(Text(ButtonAcqDiagnosi->Selected() ? 861 : 860));
}

void TPageAcquisizioneCorrente::ApplySkin(const TZorSkin& skin)
{
    // The Window colour shows because BuildChartControls turned on the box's automatic background
    // fill.
    QPalette pal = GroupBoxGraph->palette();
    pal.setColor(QPalette::Window, ToQColor(skin.GreyColor));
    GroupBoxGraph->setPalette(pal);
    // The cursor pictures over the top of their buttons, the times below them.
    for (TButtonImage* b : {ButtonCursorX1, ButtonCursorX2, ButtonCursorDeltaX}) {
        const QImage picture = b->PictureNotSelected();
        if (picture.isNull())
            continue;
        // The picture is extended downwards with transparent rows in the proportion of button
        // height to picture height. For a button 60 high and a picture of 96 x 40 the result is 96
        // x 60, with the lower third left free for the time.
        QImage padded(picture.width(), picture.height() * b->height() / CursorPictureHeight,
                      QImage::Format_ARGB32_Premultiplied);
        padded.fill(Qt::transparent);
        // The painter is a temporary that ends with this statement, so painting on the image is
        // finished before the image is handed to the button.
        QPainter(&padded).drawImage(0, 0, picture);
        b->SetPictureNotSelected(padded);
        b->SetPictureSelected(padded);
        b->SetPictureFocused(padded);
    }
}

// ---- Layout

void TPageAcquisizioneCorrente::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    LayoutChartPage();
}

// Works from top to bottom, each panel placed from the bottom edge of the one above, so the order
// of the steps matters. It expects the chart, its controls and the area to exist already.
void TPageAcquisizioneCorrente::LayoutChartPage()
{
    // The chart takes the page's width and the height the controls leave;
    // the status panel, while it is on this page, lies under the controls
    // and takes its height from the chart's, so that the page still fits.
    QWidget* status = GroupBoxStatusPanel && GroupBoxStatusPanel->parentWidget() == area ? GroupBoxStatusPanel : nullptr;
    const int statusHeight = status ? status->height() + 3 : 0;
    // Lowered before setGeometry below, which would otherwise be held at the old minimum and push
    // the controls and the status panel down.
    PanelChart->setMinimumHeight(designChartHeight - statusHeight);
    const int w = std::max(852, viewport()->width() - 8);
    // With a viewport 600 high and no status panel the chart gets 600 - 122 - 10 = 468. A status
    // panel 100 high counts as 103 and leaves 365. In a viewport 400 high the floor of 296 wins
    // over 268, and the page becomes taller than the viewport.
    const int h = std::max(designChartHeight - statusHeight, viewport()->height() - GraphBoxHeight - statusHeight - 10);
    PanelChart->setGeometry(2, 4, w, h);
    ChartView->setGeometry(0, 0, w, h);
    // QRect's bottom is the last row inside the rectangle, so adding 3 leaves a gap of two pixels:
    // a chart at 4 with height 296 has its bottom at 299 and the box starts at 302, as in
    // BuildChartControls.
    GroupBoxGraph->setGeometry(2, PanelChart->geometry().bottom() + 3, w, GraphBoxHeight);
    if (status)
        status->move(2, GroupBoxGraph->geometry().bottom() + 3);
    area->resize(w + 4, (status ? status : GroupBoxGraph)->geometry().bottom() + 4);
    RedrawTraces();
}

// ---- Traces and axes

void TPageAcquisizioneCorrente::RedrawTraces()
{
    for (const auto& t : Traces) {
        if (t->Empty()) {
            // The old curve has to be removed here, since an empty trace is skipped before it
            // reaches Redraw.
            t->Series->clear();
            continue;
        }
        // Every point: a plot holds a few hundred.
        t->Redraw(t->MinX(), t->MaxX(), int(t->Points().size()) * 2 + 2);
    }
    // Comes after the series are redrawn because new samples can change the extremes. In manual
    // mode it only applies the two edits again.
    ApplyLeftAxis();
    ChartView->viewport()->update();
}

void TPageAcquisizioneCorrente::ApplyLeftAxis()
{
    if (!CheckAutoRange->isChecked()) {
        AxisY->setRange(EditMinRange->Value(), EditMaxRange->Value());
        return;
    }
    // Automatic: the shown traces' extremes, with a little room above.
    bool any = false;
    double low = 0;
    double high = 0;
    for (const auto& t : Traces)
        if (t->Series->isVisible() && !t->Empty()) {
            // The first trace that counts sets both extremes outright. Starting from 0 instead
            // would give a false maximum for a trace that lies wholly below zero.
            low = any ? std::min(low, t->MinY()) : t->MinY();
            high = any ? std::max(high, t->MaxY()) : t->MaxY();
            any = true;
        }
    // With nothing to show, or a flat trace, the span could be zero. An empty chart gets 0 to 1
    // here, and a flat trace at 5 gets 0 to 5.
    if (!any || high - low < 1e-9) {
        low = std::min(low, 0.0);
        high = std::max(high, low + 1.0);
    }
    // Zero stays on the axis unless the whole trace lies below it, and 8 percent of the span is
    // added on top. Samples from 0.2 to 12 give 0 to 12.96, and from -1 to 12 give -1 to 13.04.
    // applyNiceNumbers then adjusts these ends to round figures.
    AxisY->setRange(std::min(0.0, low), high + (high - std::min(0.0, low)) * 0.08);
    AxisY->applyNiceNumbers();
}

// ---- Chart controls

void TPageAcquisizioneCorrente::EditResolutionKeyPress(QChar key)
{
    if (key != QChar(u'\r'))
        return;
    const double r = EditResolution->Value();
    // Cut down to tenths, not rounded: 1.57 is shown as 1.5. The 1e-9 keeps a product that falls a
    // hair short, such as 14.9999999999, from losing a whole tenth.
    const double shown = std::trunc(r * 10 + 1e-9) * 0.1;
    EditResolution->SetValue(shown);
    // Only the right end moves. If a zoom has left the axis starting at 0.4, a resolution of 1.5
    // shows 0.4 to 1.9.
    AxisX->setMax(AxisX->min() + r);
    ApplyTimeTicks();
    ChartView->viewport()->update();
}

void TPageAcquisizioneCorrente::ApplyTimeTicks()
{
    // Round steps of time, at most ten of them across the axis.
    const double range = AxisX->max() - AxisX->min();
    // Stays in force when the range is wider than 10 ms and none of the steps below fits.
    double step = 1;
    // The steps must stay in ascending order, as the first that fits is taken. For 1.5 ms, 0.05
    // would give 30 intervals and 0.1 would give 15, so 0.2 with 7.5 is chosen; 5 ms gets 0.5.
    for (const double s : {0.05, 0.1, 0.2, 0.25, 0.5, 1.0})
        if (range / s <= 10) {
            step = s;
            break;
        }
    AxisX->setTickType(QValueAxis::TicksDynamic);
    // Ticks are counted from 0 and not from the axis' left end, so they stay on multiples of the
    // step after a zoom to an odd start.
    AxisX->setTickAnchor(0);
    AxisX->setTickInterval(step);
    // Steps of 0.05 and 0.25 need two decimals; with one, neighbouring ticks would show rounded
    // and partly repeated times.
    AxisX->setLabelFormat(step < 0.1 || step == 0.25 ? QStringLiteral("%.2f") : QStringLiteral("%.1f"));
}

void TPageAcquisizioneCorrente::CheckAutoRangeClick()
{
    const bool bars = CursorBarsActive;
    CursorBarsActive = false;
    ApplyLeftAxis();
    DrawChartCursors();
    // Put back before the event loop can repaint: the updates above are only posted, so the next
    // paint finds the bars in their former state and draws them to the height that suits the new
    // range.
    CursorBarsActive = bars;
    ChartView->viewport()->update();
}

// Serves the minimum and the maximum alike. Entering either value means that the user wants a
// fixed range, so the automatic one is switched off.
void TPageAcquisizioneCorrente::EditMinRangeKeyPress(QChar key)
{
    if (key != QChar(u'\r'))
        return;
    CheckAutoRange->setChecked(false);
    AxisY->setRange(EditMinRange->Value(), EditMaxRange->Value());
    ChartView->viewport()->update();
}

void TPageAcquisizioneCorrente::CheckLegendClick()
{
    ChartDrt->legend()->setVisible(CheckLegend->isChecked());
}

void TPageAcquisizioneCorrente::PrintChart(QPagedPaintDevice& pages, int copies)
{
    // The chart prints in its own colours, which it keeps afterwards.
    pages.setPageOrientation(QPageLayout::Landscape);
    ChartView->Print(pages, copies);
}

void TPageAcquisizioneCorrente::ButtonPrintClick()
{
    // The dialog's device and number of copies go through PrintChart, so the landscape setting is
    // made there for every print.
    ChartView->PrintFromDialog([this](QPagedPaintDevice& pages, int copies) { PrintChart(pages, copies); },
                               dm ? dm->Translator : nullptr);
}

TSaveResult TPageAcquisizioneCorrente::SaveChartBitmap(const QString& path)
{
    return ChartView->SaveBitmap(path);
}

void TPageAcquisizioneCorrente::ButtonEsportaClick()
{
    FileDialogRequest request;
    request.Caption = Text(ExportCaptionText);
    // The acquisitions' folder, as every other export, until a folder is chosen.
    request.Folder = DialogFolder.isEmpty() ? AcquisitionsFolder : DialogFolder;
    request.FileName = QStringLiteral("Aquisition");
    request.Filter = QStringLiteral("File bitmap |*.bmp");
    request.DefaultExt = QStringLiteral("bmp");
    const QString path = ChooseFileToWrite(request, dm ? dm->Translator : nullptr, QApplication::applicationName());
    // An empty path means that no file was chosen; the remembered folder stays as it was.
    if (path.isEmpty())
        return;
    // Remembered before the result is known, so after a failed save the dialog opens in the folder
    // just tried.
    DialogFolder = QFileInfo(path).absolutePath();
    if (const TSaveResult result = SaveChartBitmap(path); result != TSaveResult::Saved)
        ShowMessage(SaveFailureText(Text(TScopeChartView::NotSavedText), result, path, dm ? dm->Translator : nullptr),
                    QApplication::applicationName(), MB_OK | MB_ICONERROR);
}

// ---- Cursors

void TPageAcquisizioneCorrente::CheckBoxCursoriClick()
{
    const bool on = CheckBoxCursori->isChecked();
    PanelCursor->setVisible(on);
    if (on)
        DrawChartCursors();
    // Hidden cursors leave the titles with their last readout.
    CursorBarsActive = on;
    // When the cursors are switched off this is the only repaint requested; without it the bars
    // would stay on the screen.
    ChartView->viewport()->update();
}

// The common last step of each cursor change: the callers alter ChartCursorState first and then
// come here. It paints nothing itself and only asks for a repaint.
void TPageAcquisizioneCorrente::DrawChartCursors()
{
    // The bars are drawn by the chart view's overlay (also while hidden,
    // when they are inactive); the captions and the readout follow.
    ButtonCursorX1->SetCaption(ChartCursorState.CaptionX1());
    ButtonCursorX2->SetCaption(ChartCursorState.CaptionX2());
    ButtonCursorDeltaX->SetCaption(ChartCursorState.CaptionDelta());
    UpdateCursorReadout();
    ChartView->viewport()->update();
}

void TPageAcquisizioneCorrente::PaintCursorBars(QPainter& painter)
{
    if (!CursorBarsActive)
        return;
    double top = AxisY->max();
    // In automatic range the bars end at the highest sample and not at the axis end, which lies
    // above it: with a peak of 12 they stop at 12. In manual range they reach the top of the axis.
    if (CheckAutoRange->isChecked()) {
        double largest = 0;
        bool any = false;
        for (const auto& t : Traces)
            if (!t->Empty()) {
                largest = any ? std::max(largest, t->MaxY()) : t->MaxY();
                any = true;
            }
        if (any)
            top = largest;
    }
    for (double x : {ChartCursorState.CursorX1, ChartCursorState.CursorX2}) {
        ChartView->PaintBar(painter, x, 0, top, CursorColour);
        // The part below zero. It has no length when the axis starts at 0.
        ChartView->PaintBar(painter, x, AxisY->min(), 0, CursorColour);
    }
}

void TPageAcquisizioneCorrente::UpdateCursorReadout()
{
    if (Traces.empty())
        return;
    const TChartCursors& c = ChartCursorState;
    for (const auto& t : Traces) {
        // The readout is part of the series name, which is seen in the legend, so hidden and
        // unlisted traces are passed over.
        if (!t->Series->isVisible() || !t->InLegend)
            continue;
        double value = 0;
        if (c.ActiveCursor == acBoth) {
            value = CursorDelta(t->Points(), NearestPointIndex(t->Points(), c.CursorX1),
                                NearestPointIndex(t->Points(), c.CursorX2), t->GraphFactor, t->FileFactor, false);
        } else {
            const int index = NearestPointIndex(t->Points(), c.ActiveCursor == acFirst ? c.CursorX1 : c.CursorX2);
            // No sample was found near the cursor, so the title goes back to the plain name and
            // does not keep an old value.
            if (index < 0) {
                t->Series->setName(t->Name);
                continue;
            }
            value = CursorValue(t->Points(), index, t->GraphFactor, t->FileFactor, false);
        }
        t->Series->setName(CursorTitle(t->Name, value, t->Unit));
    }
}

void TPageAcquisizioneCorrente::ButtonCursorX1Click(int tag)
{
    // The tag is stored unchanged, so the numbering of the buttons has to agree with the values
    // that UpdateCursorReadout compares, acFirst and acBoth.
    ChartCursorState.ActiveCursor = tag;
    const TButtonImage* button = tag == 0 ? ButtonCursorX1 : tag == 1 ? ButtonCursorX2 : ButtonCursorDeltaX;
    PanelArrows->move(button->x(), PanelArrows->y());
    for (TButtonImage* b : {ButtonCursorX1, ButtonCursorX2, ButtonCursorDeltaX}) {
        QFont f = b->font();
        f.setBold(b == button);
        b->setFont(f);
    }
    // Needed although no bar has moved: the legend shows the value of the active cursor, or the
    // difference for the third button.
    DrawChartCursors();
}

void TPageAcquisizioneCorrente::ButtonImageDecreaseClick(bool fromTimer)
{
    ChartCursorState.Decrease();
    DrawChartCursors();
    // A real click ends the hold. The delay is set back to its long value because the timer may
    // have shortened it to 50 ms, and the next press would then repeat almost at once.
    if (!fromTimer) {
        TimerRepeatButton->stop();
        TimerRepeatButton->setInterval(RepeatDelayMs);
        ChartCursorState.EndRepeat();
    }
}

void TPageAcquisizioneCorrente::ButtonImageIncreaseClick(bool fromTimer)
{
    // The axis end is passed on each call because the resolution and the zoom change it.
    ChartCursorState.Increase(AxisX->max());
    DrawChartCursors();
    if (!fromTimer) {
        TimerRepeatButton->stop();
        TimerRepeatButton->setInterval(RepeatDelayMs);
        ChartCursorState.EndRepeat();
    }
}

void TPageAcquisizioneCorrente::ButtonImageDecreaseMouseDown(int tag)
{
    TimerRepeatButton->start();
    ChartCursorState.StartRepeat(tag != 0);
}

void TPageAcquisizioneCorrente::TimerRepeatButtonTimer()
{
    // Runs at each timeout but matters at the first one, where 1000 ms become 50. A button held
    // for 1.5 s gets about 11 ticks, at 1000, 1050 and so on up to 1500.
    TimerRepeatButton->setInterval(RepeatIntervalMs);
    ChartCursorState.RepeatTick(AxisX->max());
    DrawChartCursors();
}

void TPageAcquisizioneCorrente::ChartDrtClick(double time)
{
    // With the cursors off a click on the chart leaves their times alone, so they come back where
    // they were.
    if (!CheckBoxCursori->isChecked())
        return;
    ChartCursorState.Place(time);
    DrawChartCursors();
}

void TPageAcquisizioneCorrente::ChartDrtZoom()
{
    // The zoom has changed the time range, so the step is chosen anew: 0.3 to 0.7 ms gives steps
    // of 0.05 with two decimals. The cursor times saved by OnBeforeZoom are restored next, before
    // the captions and the readout are made from them.
    ApplyTimeTicks();
    ChartCursorState.RestoreSaved();
    DrawChartCursors();
}
