#include "livedata/GraficoDrt.h"

#include <QChart>
#include <QCheckBox>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPagedPaintDevice>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

#include "datamodule/iodata.h"
#include "controls/ScopeChartView.h"
#include "controls/WindowPlace.h"
#include "platform/UserPrompt.h"
#include "program/Translator.h"

namespace {
// The colours the series are declared with (0: the chart's own).
const QColor SeriesColours[DrtSeriesCount] = {
    QColor(0xFF, 0x40, 0x40), QColor(0x80, 0, 0),       QColor(0x80, 0x80, 0x80), QColor(0xFF, 0, 0xFF),
    QColor(0, 0, 0),          QColor(0, 0xFF, 0),       QColor(0, 0, 0xFF),       QColor(0xFF, 0xFF, 0),
    QColor(0xFF, 0x80, 0),    QColor(0, 0x80, 0x80),    QColor(0xE8, 0xA5, 0x99), QColor(0xFF, 0x80, 0xFF),
    QColor(0x85, 0x91, 0xFC), QColor(0x80, 0x80, 0),    QColor(0x40, 0x80, 0xC0), QColor(0x20, 0xA0, 0x60),
    QColor(0xA0, 0x40, 0xC0)};
constexpr int DesignWidth = 1000;
constexpr int DesignHeight = 700;
// Places: the chart under the menu, the check boxes in a column of rows
// beside it (its right edge SideWidth in from the window's), the time window
// in a row under it, TimeRowUp above the window's lower edge.
constexpr int MenuHeight = 24;
constexpr int ChartLeft = 6;
constexpr int ChartTop = 30;
constexpr int SideWidth = 190;
constexpr int ChartBelow = 90;
constexpr int BoxesLeft = 178;
constexpr int BoxesTop = 34;
constexpr int BoxRow = 28;
constexpr int BoxHeight = 24;
constexpr int BoxRows = 16;
constexpr int SecondColumn = 88;
constexpr int TimeRowUp = 52;
constexpr int TimeRowHeight = 30;
constexpr int TimeRowRight = 584;
constexpr int Margin = 8;
// The smallest window: the time row beside the check boxes, the last row of
// boxes above the lower edge.
constexpr QSize SmallestSize(TimeRowRight + Margin + BoxesLeft, BoxesTop + (BoxRows - 1) * BoxRow + BoxHeight + Margin);

// A check box's place: CheckBox1 .. CheckBox15 in one column, the last two
// side by side in the row under them.
QPoint BoxPlace(int k, int windowWidth)
{
    const int left = windowWidth - BoxesLeft;
    return k < 15 ? QPoint(left, BoxesTop + k * BoxRow)
                  : QPoint(left + (k - 15) * SecondColumn, BoxesTop + 15 * BoxRow);
}
// The notice picture of this chart's help.
constexpr int HelpPicture = 5;

// A series' title with the scale it is plotted at: the rpm in thousands, the
// temperatures in tens.
QString ScaledTitle(int s)
{
    switch (s) {
    case 0: return DrtSeriesTitle(s) + QStringLiteral(" x 1000");
    case 11:
    case 12: return DrtSeriesTitle(s) + QStringLiteral(" x 10");
    default: return DrtSeriesTitle(s);
    }
}
}

TFormGraficoDrt::TFormGraficoDrt(QWidget* owner, TSerialDataModule& dataModule, const QString& fileName)
    : QDialog(owner)
    , dm(dataModule)
{
    setObjectName(QStringLiteral("FormGraficoDrt"));
    resize(DesignWidth, DesignHeight);
    auto t = [this](int n) { return dm.Translator ? dm.Translator->GetString(n) : QString(); };
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        if (area.width() > 1024 && area.height() > 745 && width() <= area.width() && height() <= area.height())
            move(area.center() - rect().center());
        else
            setWindowState(Qt::WindowMaximized);
    }
    const QString base = QFileInfo(fileName).fileName();
    const qsizetype dot = base.indexOf(QLatin1Char('.'));
    setWindowTitle(t(454) + QStringLiteral(" - ") + (dot >= 0 ? base.left(dot) : QString()));

    auto* bar = new QMenuBar(this);
    MenuBar = bar;
    QMenu* menu = bar->addMenu(t(455));
    menu->setObjectName(QStringLiteral("MenuGraficoDrt"));
    menu->addAction(t(456), QKeySequence(Qt::CTRL | Qt::Key_Z), this, [this] { MenuAnnullaZoomClick(); });
    menu->addAction(t(457), QKeySequence(Qt::CTRL | Qt::Key_P), this, [this] { MenuStampaClick(); });
    menu->addAction(t(458), QKeySequence(Qt::Key_Escape), this, [this] { close(); });
    bar->addAction(QStringLiteral("?"), this, [this] { MenuHelpClick(); });

    ChartDrt = new QChart();
    ChartDrt->legend()->hide();
    ChartDrt->setBackgroundRoundness(0);
    AxisX = new QValueAxis(ChartDrt);
    AxisY = new QValueAxis(ChartDrt);
    AxisX->setTitleText(t(463));
    AxisX->setLabelFormat(QStringLiteral("%.1f"));
    ChartDrt->addAxis(AxisX, Qt::AlignBottom);
    ChartDrt->addAxis(AxisY, Qt::AlignLeft);
    ChartView = new TScopeChartView(ChartDrt, this);
    ChartView->setObjectName(QStringLiteral("ChartDrt"));
    ChartView->HorizontalPanning = true;
    ChartView->OnScroll = [this] { ChartDrtScroll(); };
    for (int s = 0; s < DrtSeriesCount; ++s) {
        auto* series = new QLineSeries(ChartDrt);
        series->setName(ScaledTitle(s));
        QPen pen(SeriesColours[s]);
        pen.setWidth(2);
        series->setPen(pen);
        ChartDrt->addSeries(series);
        series->attachAxis(AxisX);
        series->attachAxis(AxisY);
        Series[size_t(s)] = series;
    }
    // One column beside the chart, the last two at the top of a second one.
    for (int k = 0; k < DrtSeriesCount; ++k) {
        auto* box = new QCheckBox(this);
        box->setObjectName(k < 15 ? QStringLiteral("CheckBox%1").arg(k + 1) : QStringLiteral("CheckBox%1").arg(k + 7));
        box->resize(k < 15 ? 170 : 84, BoxHeight);
        box->hide();
        connect(box, &QCheckBox::clicked, this, [this, box] { VisibleCheckBoxClick(box); });
        CheckBoxes[size_t(k)] = box;
    }

    LabelTempo = new QLabel(t(463), this);
    LabelTempo->setObjectName(QStringLiteral("LabelTempo"));
    LabelTempo->resize(90, TimeRowHeight);
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->resize(400, TimeRowHeight);
    TrackBar1->setRange(1, 120);
    TrackBar1->setValue(10);
    NumericEdit1 = new QSpinBox(this);
    NumericEdit1->setObjectName(QStringLiteral("NumericEdit1"));
    NumericEdit1->resize(TimeRowRight - 514, TimeRowHeight);
    NumericEdit1->setRange(1, 120);
    NumericEdit1->setValue(10);
    NumericEdit1->setReadOnly(true);
    NumericEdit1->setButtonSymbols(QAbstractSpinBox::NoButtons);
    connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
    connect(NumericEdit1, &QSpinBox::valueChanged, this, [this] { NumericEdit1Change(); });
    AxisX->setRange(0, 10);
    SetSmallestSize(this, SmallestSize);
    PlaceControls();

    // A file the viewer cannot show is told before anything of it is.
    TDrtRecording recording;
    if (ReadDrtRecording(fileName, recording, Problem, dm.Translator) != TDrtVerdict::Shown)
        return;
    ChartDrt->setTitle(recording.Title);
    double minY = 0, maxY = 1;
    bool any = false;
    int k = 0;
    for (int s = 0; s < DrtSeriesCount; ++s) {
        QLineSeries* series = Series[size_t(s)];
        const auto& points = recording.Points[size_t(s)];
        series->replace(QList<QPointF>(points.begin(), points.end()));
        series->setVisible(recording.Present[size_t(s)]);
        for (const QPointF& p : points) {
            minY = any ? std::min(minY, p.y()) : p.y();
            maxY = any ? std::max(maxY, p.y()) : p.y();
            any = true;
        }
        if (recording.Present[size_t(s)] && !points.empty() && k < DrtSeriesCount) {
            QCheckBox* box = CheckBoxes[size_t(k++)];
            box->setProperty("series", s);
            box->setText(ScaledTitle(s));
            // The box stands for the series in the legend's place: its colour.
            QPixmap swatch(14, 4);
            swatch.fill(SeriesColours[s]);
            box->setIcon(QIcon(swatch));
            box->show();
        }
    }
    AxisY->setRange(std::floor(minY), std::ceil(maxY) > std::floor(minY) ? std::ceil(maxY) : std::floor(minY) + 1);
    Loading = true;
    for (QCheckBox* box : CheckBoxes) {
        if (box->property("series").isNull())
            continue;
        const int s = box->property("series").toInt();
        const bool shown = dm.DrtSeriesMask & (1 << s);
        box->setChecked(shown);
        Series[size_t(s)]->setVisible(shown);
    }
    Loading = false;
    loaded = true;
}

TFormGraficoDrt::~TFormGraficoDrt() = default;

void TFormGraficoDrt::PlaceControls()
{
    const int w = width();
    const int h = height();
    MenuBar->setGeometry(0, 0, w, MenuHeight);
    ChartView->setGeometry(ChartLeft, ChartTop, std::max(0, w - SideWidth), std::max(0, h - ChartBelow));
    for (int k = 0; k < DrtSeriesCount; ++k)
        CheckBoxes[size_t(k)]->move(BoxPlace(k, w));
    const int row = h - TimeRowUp;
    LabelTempo->move(10, row);
    TrackBar1->move(104, row);
    NumericEdit1->move(514, row);
}

void TFormGraficoDrt::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (ChartView)
        PlaceControls();
}

void TFormGraficoDrt::VisibleCheckBoxClick(QCheckBox* box)
{
    if (Loading || box->property("series").isNull())
        return;
    const int s = box->property("series").toInt();
    Series[size_t(s)]->setVisible(box->isChecked());
    if (box->isChecked())
        dm.DrtSeriesMask |= 1 << s;
    else
        dm.DrtSeriesMask &= ~(1 << s);
}

void TFormGraficoDrt::TrackBar1Change()
{
    NumericEdit1->setValue(TrackBar1->value());
    NumericEdit1Change();
}

void TFormGraficoDrt::NumericEdit1Change()
{
    AxisX->setMax(std::max<double>(NumericEdit1->value(), std::trunc(AxisX->min()) + 1));
}

void TFormGraficoDrt::MenuAnnullaZoomClick()
{
    ChartDrt->zoomReset();
}

void TFormGraficoDrt::PrintChart(QPagedPaintDevice& pages, int copies)
{
    // On screen the check boxes name the lines; on paper the legend does
    // (the shown lines only), in a column beside the plot: in a row above
    // it the names would be cut short to fit.
    ChartDrt->legend()->setAlignment(Qt::AlignRight);
    ChartDrt->legend()->show();
    if (QGraphicsLayout* layout = ChartDrt->layout())
        layout->activate();  // the plot makes room for it before it is drawn
    ChartView->Print(pages, copies);
    ChartDrt->legend()->hide();
}

void TFormGraficoDrt::MenuStampaClick()
{
    ChartView->PrintFromDialog([this](QPagedPaintDevice& pages, int copies) { PrintChart(pages, copies); },
                               dm.Translator);
}

void TFormGraficoDrt::MenuHelpClick()
{
    if (ShowNotice)
        ShowNotice(this, HelpPicture, QStringLiteral("HELP"), 5);
}

void TFormGraficoDrt::ChartDrtScroll()
{
    ChartView->viewport()->setCursor(Qt::PointingHandCursor);
}

void ShowTextRecording(QWidget* owner, TSerialDataModule& dataModule, const QString& fileName,
                       const std::function<void(QWidget*, int, const QString&, int)>& showNotice)
{
    TFormGraficoDrt viewer(owner, dataModule, fileName);
    viewer.ShowNotice = showNotice;
    if (!viewer.Loaded()) {
        ShowMessage(viewer.Problem, ApplicationTitle(), MB_OK | MB_ICONERROR);
        return;
    }
    viewer.exec();
}
