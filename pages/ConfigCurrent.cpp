// The petrol-injector current acquisition: starting and stopping it, the
// status panel that follows the unit's status word, the results and the plot
// of the sampled current.
#include "pages/ConfigCurrent.h"

#include "controls/ButtonImage.h"
#include "controls/NumericEditEx.h"
#include "controls/ValueEditEx.h"
#include "controls/WheelFocus.h"
#include "controls/ZorCheckBox.h"
#include "controls/ZorComboBox.h"
#include "controls/ZorGrid.h"
#include "controls/ZorGroupBox.h"
#include "controls/Zorlineseries.h"
#include "datamodule/iodata.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "pages/ConfigA.h"
#include "pages/ConfigEmulation.h"
#include "pages/PageColumn.h"
#include "platform/Messages.h"
#include "platform/UserPrompt.h"
#include "program/Translator.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QChart>
#include <QPainter>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>

namespace {

// Sample period assumed when the unit's description gives none. At 4800 ns one sample is 4.8 µs,
// so 31 samples span 148.8 µs.
constexpr int DefaultSamplePeriodNs = 4800;
// Zero-based row, so the description needs at least 17 rows before it may be read.
constexpr int SamplePeriodRow = 16;
constexpr int AcquisitionIntervalMs = 250;
constexpr int CurrentAcquisitionCommand = 1;
constexpr int StopAcquisitionCommand = 0;

// Numbers of translated strings, resolved through Text(), which gives an empty string when there
// is no translator.
constexpr int StartHintText = 858;
constexpr int StopHintText = 859;
constexpr int NoDiagnosisText = 860;
constexpr int DiagnosisText = 861;
constexpr int StartRefusedText = 979;

// The result values read when an acquisition has finished, with the
// captions and units the page shows them with.
struct TResultRow {
    // Looks the variable up in the data module and also serves as the object name of its edit, so
    // each name has to be unique on the page.
    const char* Variable;
    const char* Caption;
    const char* Unit;
};
// The order here is the order on the page: the first 12 entries fill the left column, the other 9
// start the right one, and BuildEmulationModeSheet appends two more values after them.
constexpr TResultRow ResultRows[] = {
    {"IPrecarica", "I precarica", "A"},
    {"IPeak", "I picco", "A"},
    {"IFinePrimoHold", "I fine 1\u00b0 hold", "A"},
    {"IEmulPicco", "I emul. picco", "A"},
    {"TempoPrecarica", "T precarica", "\u00b5s"},
    {"TempoPicco", "T picco", "\u00b5s"},
    {"TempoFinePrimoHold", "T fine 1\u00b0 hold", "\u00b5s"},
    {"TempoSalitaIPrecarica", "T salita I prec.", "\u00b5s"},
    {"TempoSalitaIFinoSoglia", "T salita I soglia", "\u00b5s"},
    {"CurrInjBenz9", "Valore 9", ""},
    {"CurrInjBenz10", "Valore 10", ""},
    {"CurrInjBenz11", "Valore 11", ""},
    {"CurrInjBenz12", "Valore 12", ""},
    {"CurrInjBenz13", "Valore 13", ""},
    {"RitardoAttivazioneEmulazione", "Rit. attiv. emul.", ""},
    {"IPrecaricaStored", "I prec. memor.", "A"},
    {"IpeakStored", "I picco memor.", "A"},
    {"IFinePrimoHoldStored", "I fine hold mem.", "A"},
    {"TempoPrecaricaStored", "T prec. memor.", "\u00b5s"},
    {"TempoPiccoStored", "T picco memor.", "\u00b5s"},
    {"TempoFinePrimoHoldStored", "T fine hold mem.", "\u00b5s"},
};

// The algorithm parameters, two columns of eight.
constexpr TResultRow ParameterRows[] = {
    {"NAcquisizioni", "N. acquisizioni", ""},
    {"SamplesFilter", "Filtro campioni", ""},
    {"RitardoDopoGiri", "Ritardo dopo giri", ""},
    {"GiriMinimi", "Giri minimi", ""},
    {"CurrentReduction", "Riduzione corrente", ""},
    {"PeriodoCurrentReduction", "Periodo riduzione", ""},
    {"OffsetDerivata", "Offset derivata", ""},
    {"DurataPiccoEmulato", "Durata picco emul.", ""},
    {"CurrentOverPeak", "Corrente oltre picco", ""},
    {"AnticipoFine1Hold", "Anticipo fine hold", ""},
    {"DurataEmulazioneFinale", "Durata emul. finale", ""},
    {"EmuConfig11", "Configurazione 11", ""},
    {"EmuConfig12", "Configurazione 12", ""},
    {"EmuConfig13", "Configurazione 13", ""},
    {"EmuConfig14", "Configurazione 14", ""},
    {"EmuConfig15", "Configurazione 15", ""},
};

// An indicator of the status panel: a lamp, dark while off, in its colour
// while on, with its caption below.
QImage Lamp(const QSize& size, const QColor& colour, bool on)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before painting on it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Leaves 18 pixels at the bottom for the caption and a 3 pixel margin around the disc. For the
    // 56 x 54 indicators this gives min(56, 36) - 6 = 30, a disc at x 13 ending at y 33, just
    // above the caption at 36.
    const int d = std::min(size.width(), size.height() - 18) - 6;
    const QRectF disc((size.width() - d) / 2.0, 3, d, d);
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    // The centre of the gradient sits up and to the left of the disc's centre, which makes the
    // lamp look lit from that side.
    QRadialGradient light(disc.center() - QPointF(d / 6.0, d / 6.0), d / 1.6);
    light.setColorAt(0, on ? colour.lighter(160) : QColor(215, 215, 215));
    light.setColorAt(1, on ? colour : QColor(150, 150, 150));
    p.setBrush(light);
    p.drawEllipse(disc);
    return image;
}

// A warning indicator is lit whenever it is shown: it is shown only while
// its reason holds.
TButtonImage* Indicator(QWidget* parent, const char* name, const QString& caption, const QColor& colour,
                        const QString& hint, bool warning = false)
{
    auto* b = new TButtonImage(parent);
    b->setObjectName(QLatin1String(name));
    b->resize(56, 54);
    b->setFocusPolicy(Qt::NoFocus);
    b->SetTransparent(true);
    // An ordinary indicator is dark unless selected, so its state is shown with SetSelected(). A
    // warning gets the lit lamp in all three pictures and is switched with show and hide instead.
    b->SetPictureNotSelected(Lamp(b->size(), colour, warning));
    b->SetPictureFocused(Lamp(b->size(), colour, warning));
    b->SetPictureSelected(Lamp(b->size(), colour, true));
    b->SetCaption(caption);
    b->SetCaptionCenter(true);
    b->SetCaptionTop(36);
    b->setToolTip(hint);
    return b;
}

// The widget has no parent yet; the tab widget takes ownership when the constructor inserts it.
QWidget* Sheet(const char* name)
{
    auto* w = new QWidget;
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

// Gives the sample period in nanoseconds. Zero, negative values and 0xFFFF count as no value and
// yield 4800; anything else is taken as it is, so 2400 gives 2400 ns.
int CurrentSamplePeriodNs(int descriptionRow)
{
    return descriptionRow <= 0 || descriptionRow == 0xFFFF ? DefaultSamplePeriodNs : descriptionRow;
}

TPageAcquisizioneCorrente::TPageAcquisizioneCorrente(TFrameConfigA* frame, TSerialDataModule* dm,
                                                     QTabWidget* pageControl)
    : frame(frame)
    , dm(dm)
{
    setObjectName(QStringLiteral("ScrollBoxAcq"));
    setFrameShape(QFrame::NoFrame);
    // No Tab stop of its own: it shows nothing of a focus.
    setFocusPolicy(Qt::NoFocus);
    // The inner area keeps its own 860 x 430 size and is scrolled when the page is smaller,
    // because its children are placed by fixed coordinates.
    setWidgetResizable(false);
    area = new QWidget;
    area->setObjectName(QStringLiteral("TabAcquisizioneCorrenteSimplifiedArea"));
    area->resize(860, 430);
    setWidget(area);

    PageControlInjCurrAcq = pageControl;
    if (PageControlInjCurrAcq) {
        TabSheetEmuMode = Sheet("TabSheetEmuMode");
        TabSheetISamples = Sheet("TabSheetISamples");
        // Inserting at 0 and 1 puts the two sheets before tabs that are already there and moves
        // those to the right.
        PageControlInjCurrAcq->insertTab(0, TabSheetEmuMode, QStringLiteral("Modalit\u00e0 Emulazione"));
        PageControlInjCurrAcq->insertTab(1, TabSheetISamples, QStringLiteral("Campionamento Corrente"));
        PageControlInjCurrAcq->setCurrentIndex(0);
        BuildEmulationModeSheet();
        BuildSamplesSheet();
    }

    // Only created here. The two Show methods and ButtonRunStopClick start it, and from then on
    // each tick decides for itself whether there is anything to poll.
    TimerAcquisizione = new QTimer(this);
    TimerAcquisizione->setObjectName(QStringLiteral("TimerAcquisizione"));
    TimerAcquisizione->setInterval(AcquisitionIntervalMs);
    connect(TimerAcquisizione, &QTimer::timeout, this, [this] { TimerAcquisizioneTimer(); });

    BuildChart(area);
    BuildChartControls(area);
    // Has to come last: it uses the indicators and ButtonRunStop, which must exist by then.
    ResetAcquisitionPanel();
}

TPageAcquisizioneCorrente::~TPageAcquisizioneCorrente()
{
    // The traces take their series off the chart first.
    Traces.clear();
}

QString TPageAcquisizioneCorrente::Text(int n) const
{
    return dm && dm->Translator ? dm->Translator->GetString(n) : QString();
}

bool TPageAcquisizioneCorrente::Connected() const
{
    return dm && dm->IsConnected();
}

// ---- The sub-pages of the acquisition

void TPageAcquisizioneCorrente::BuildEmulationModeSheet()
{
    // Builds the sheet from top to bottom in two halves. The editors are tied to the unit's
    // variables by name through TPageColumn, while the status panel and the slider are wired by
    // hand.
    QWidget* page = TabSheetEmuMode;
    // Left: the mode and the algorithm's parameters.
    TPageColumn mode(dm, page, 10, 120, 6, nullptr);
    // The position of an entry matters: Active() takes index 0 as no acquisition wanted and every
    // other index as a mode that needs one.
    ComboTipoEmulazioneInjBenz = mode.Combo(
        "ComboTipoEmulazioneInjBenz", "ModalitaEmulazione", QStringLiteral("Tipo emulazione"),
        {QStringLiteral("Emulazione standard (\"manuale\")"), QStringLiteral("Riduzione corrente inj PRIMA del picco"),
         QStringLiteral("Taglio inj PRIMA del picco"), QStringLiteral("Taglio inj DOPO il picco"),
         QStringLiteral("Taglio inj DOPO l'Hold")},
        296);
    mode.RowStep = 23;
    mode.RowWidth = 410;
    // The three check boxes share one variable and differ in their bit: 0x80, 0x40 and 0x20. Only
    // the last two make Active() true.
    EmuCurrentTaglioPrecarica =
        mode.Check("EmuCurrentTaglioPrecarica", "ModalitaEmulazioneBis", 0x80, QStringLiteral("Taglio precarica"));
    EmuCurrentAcqOnly = mode.Check("EmuCurrentAcqOnly", "ModalitaEmulazioneBis", 0x40,
                                   QStringLiteral("Esegui acquisizione della corrente e verifica l'emulazione"));
    EMUCurAcqAndVerify = mode.Check("EMUCurAcqAndVerify", "ModalitaEmulazioneBis", 0x20,
                                    QStringLiteral("Esegui acquisizione e verifica della corrente"));

    GroupBoxParametri =
        PageGroup(page, "GroupBoxParametri", QStringLiteral(" Parametri di configurazione algoritmo "), 6, 108, 420, 290);
    for (int column = 0; column < 2; ++column) {
        // Column 0 takes parameters 0 to 7 from x 8, column 1 takes 8 to 15 from x 216.
        TPageColumn c(dm, GroupBoxParametri, 8 + column * 208, 8 + column * 208 + 134, 24, nullptr);
        c.RowStep = 33;
        for (int i = column * 8; i < column * 8 + 8; ++i)
            c.Edit(ParameterRows[i].Variable, ParameterRows[i].Variable, QString::fromUtf8(ParameterRows[i].Caption),
                   QString(), 56);
    }

    // Right: the status panel, the emulation slider and the results.
    GroupBoxStatusPanel =
        PageGroup(page, "GroupBoxStatusPanel", QStringLiteral(" Status Panel acquisizione "), 432, 2, 408, 80);
    const QColor green(40, 170, 60);
    const QColor amber(235, 160, 20);
    const QColor red(210, 40, 40);
    ButtonAcqRunStop = Indicator(GroupBoxStatusPanel, "ButtonAcqRunStop", QStringLiteral("Run"), green, Text(StartHintText));
    ButtonAcqGiri = Indicator(GroupBoxStatusPanel, "ButtonAcqGiri", QStringLiteral("Giri bassi"), amber,
                              QStringLiteral("Giri bassi"), true);
    ButtonAcqInjTime = Indicator(GroupBoxStatusPanel, "ButtonAcqInjTime", QStringLiteral("Tinj bassi"), amber,
                                 QStringLiteral("Tempi iniezione benzina bassi"), true);
    ButtonAcqDelay = Indicator(GroupBoxStatusPanel, "ButtonAcqDelay", QStringLiteral("Attesa"), amber,
                               QStringLiteral("Ritardo iniziale dalla comparsa giri, attendere ..."), true);
    ButtonAcqGas = Indicator(GroupBoxStatusPanel, "ButtonAcqGas", QStringLiteral("A gas"), amber,
                             QStringLiteral("Funzionamento a gas, pasare a benzina!"), true);
    ButtonAcqDiagnosi =
        Indicator(GroupBoxStatusPanel, "ButtonAcqDiagnosi", QStringLiteral("Diagnosi"), red, Text(NoDiagnosisText));
    ButtonImagePlay = Indicator(GroupBoxStatusPanel, "ButtonImagePlay", QStringLiteral("Play"), green,
                                QStringLiteral("Avvia acquisizione della corrente"));
    // Stays disabled until ShowStatus() finds the unit not running.
    ButtonImagePlay->setEnabled(false);
    // A step of 57 leaves one pixel between the 56 pixel indicators. The seventh starts at 346 and
    // ends at 402, inside the panel's 408; an eighth would not fit.
    int left = 4;
    for (TButtonImage* b : {ButtonAcqRunStop, ButtonAcqGiri, ButtonAcqInjTime, ButtonAcqDelay, ButtonAcqGas,
                            ButtonAcqDiagnosi, ButtonImagePlay}) {
        b->move(left, 22);
        left += 57;
    }
    connect(ButtonImagePlay, &QPushButton::clicked, this, [this] { ButtonImagePlayClick(); });
    connect(ButtonAcqRunStop, &QPushButton::clicked, this, [this] { ButtonAcqRunStopClick(); });
    // Kept because the simplified page moves the panel under the chart, and
    // TabAcquisizioneCorrenteShow() puts it back at this spot.
    statusPlace = GroupBoxStatusPanel->pos();

    auto* sliderCaption = new QLabel(QStringLiteral("Emulazione"), page);
    sliderCaption->setObjectName(QStringLiteral("LabelSliderEmuCurrent"));
    sliderCaption->setGeometry(440, 88, 84, 22);
    SliderEmuCurrent = new QSlider(Qt::Horizontal, page);
    SliderEmuCurrent->setObjectName(QStringLiteral("SliderEmuCurrent"));
    SliderEmuCurrent->setRange(0, 255);
    SliderEmuCurrent->setGeometry(526, 88, 262, 22);
    WheelOnlyWhenFocused(SliderEmuCurrent);
    ValueSliderEmuCurrent = new QLabel(QStringLiteral("0"), page);
    ValueSliderEmuCurrent->setObjectName(QStringLiteral("ValueSliderEmuCurrent"));
    ValueSliderEmuCurrent->setGeometry(792, 88, 44, 22);
    ValueSliderEmuCurrent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label follows every change; only the user's moves are written (the
    // main window sets the position from the unit's value).
    connect(SliderEmuCurrent, &QSlider::valueChanged, this,
            [this](int position) { ValueSliderEmuCurrent->setText(QString::number(position)); });
    // A drag is written once, when the handle is let go, instead of at every position it passes.
    connect(SliderEmuCurrent, &QSlider::sliderReleased, this,
            [this] { SliderEmuCurrentChange(SliderEmuCurrent->value()); });
    // Covers moves made by steps and pages. Qt emits this signal before value() has taken the new
    // position, so the write is put off to the next pass of the event loop; read at once, it would
    // send the old value. SliderMove is left out because a drag is written on release.
    connect(SliderEmuCurrent, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove)
            QTimer::singleShot(0, this, [this] { SliderEmuCurrentChange(SliderEmuCurrent->value()); });
    });

    // The results: read only, in dark text although the group is disabled.
    GroupBoxValori =
        PageGroup(page, "GroupBoxValori", QStringLiteral(" Valori mediati su 16 acquisizioni "), 432, 114, 408, 284);
    // Disabling the group disables the edits in it as well, and the palette below undoes the
    // greyed text this would bring.
    GroupBoxValori->setEnabled(false);
    QPalette readable = GroupBoxValori->palette();
    readable.setColor(QPalette::Disabled, QPalette::Text, QColor(40, 40, 40));
    readable.setColor(QPalette::Disabled, QPalette::WindowText, QColor(60, 60, 60));
    GroupBoxValori->setPalette(readable);
    constexpr int RowsPerColumn = 12;
    // 21 result rows plus the delay and the status make 23 values: 12 in the left column, 11 in
    // the right. The std::min in the loop stops the second column at 23 instead of 24.
    const int values = int(std::size(ResultRows)) + 2;
    for (int column = 0; column < 2; ++column) {
        TPageColumn c(dm, GroupBoxValori, 6 + column * 202, 6 + column * 202 + 110, 20, nullptr);
        c.RowStep = 22;
        for (int i = column * RowsPerColumn; i < std::min(values, (column + 1) * RowsPerColumn); ++i) {
            TValueEditEx* edit = nullptr;
            if (i < int(std::size(ResultRows)))
                edit = c.Edit(ResultRows[i].Variable, ResultRows[i].Variable, QString::fromUtf8(ResultRows[i].Caption),
                              QString::fromUtf8(ResultRows[i].Unit), 50);
            else if (i == int(std::size(ResultRows)))
                edit = c.Edit("AcqDelay", "RitardoAcq", QStringLiteral("Ritardo acq."), QStringLiteral("\u00b5s"), 50);
            else
                edit = c.Edit("AcqStatus", "AcqStatus", QStringLiteral("Stato acq."), QString(), 50);
            edit->setReadOnly(true);
            // Lower than usual so that the edits do not touch at a row step of 22.
            edit->resize(edit->width(), 20);
        }
    }
}

void TPageAcquisizioneCorrente::BuildSamplesSheet()
{
    // The captions are plain numbers counted from 1. There are always 31 columns, while the rows
    // follow the matrix, or number 17 when there is none.
    GridCampioni = new TZorGrid(TabSheetISamples);
    GridCampioni->setObjectName(QStringLiteral("CampioniCorrenteInjBenzina"));
    GridCampioni->SetDataFormat(QStringLiteral("0.0"));
    QStringList columns;
    for (int c = 1; c <= 31; ++c)
        columns << QString::number(c);
    GridCampioni->ColReferences()->SetType(rtStrings);
    GridCampioni->ColReferences()->SetDescriptions(columns);
    GridCampioni->RowReferences()->SetType(rtStrings);
    TZorMatrix* samples = dm ? dm->Matrix(u"CampioniCorrenteInjBenzina") : nullptr;
    QStringList rows;
    for (int r = 1; r <= (samples ? samples->RowCount() : 17); ++r)
        rows << QString::number(r);
    GridCampioni->RowReferences()->SetDescriptions(rows);
    if (samples)
        GridCampioni->SetData(samples);
    // The samples are for viewing only.
    GridCampioni->setEnabled(false);
    GridCampioni->setGeometry(6, 6, 838, 376);
}

// ---- Acquisition

bool TPageAcquisizioneCorrente::Active() const
{
    // A disabled ButtonRunStop stands for a run started by hand, which keeps the polling alive
    // even with mode 0 and both boxes clear. In that case ShowStatus() enables the button once the
    // run has ended, Active() turns false, and the next tick resets the panel.
    return ComboTipoEmulazioneInjBenz->currentIndex() != 0 || EmuCurrentAcqOnly->isChecked() ||
           EMUCurAcqAndVerify->isChecked() || !ButtonRunStop->isEnabled();
}

void TPageAcquisizioneCorrente::ButtonRunStopClick()
{
    if (!Connected())
        return;
    TZorNumber* status = dm->Number(u"AcqStatus");
    if (status) {
        // Read afresh, as the value held may date from before a run the unit has since begun. If
        // it is already running, no second start is sent.
        status->Refresh();
        if (status->GetIntValue() & AcqRunning)
            return;
    }
    // A start the unit refused leaves the page as it was: the results it
    // holds are the last run's, not news.
    if (!dm->SetInjectorCurrentAcquisition(CurrentAcquisitionCommand)) {
        ShowMessage(Text(StartRefusedText), QApplication::applicationName(), MB_OK | MB_ICONERROR);
        return;
    }
    // Arms the tick: the first one that finds the running bit clear reads and plots the results.
    CurrentPlotted = false;
    // Blocks a second start and also marks the run as active for Active(), so it has to be set
    // before the first tick.
    ButtonRunStop->setEnabled(false);
    TimerAcquisizione->start();
}

void TPageAcquisizioneCorrente::ButtonImagePlayClick()
{
    if (!Connected())
        return;
    // Sends the same command value as a stop, but leaves the flag false, so that the results are
    // read and plotted at the next tick that finds the unit not running.
    CurrentPlotted = false;
    dm->SetInjectorCurrentAcquisition(StopAcquisitionCommand);
    ButtonImagePlay->SetSelected(false);
    ButtonImagePlay->setEnabled(false);
    // Shown at once, without waiting for the unit; the next tick that reads the status overwrites
    // it.
    ShowRunIndicator(true);
}

void TPageAcquisizioneCorrente::ButtonAcqRunStopClick()
{
    // Only an acquisition shown running; one the unit holds waits there
    // until it is stopped.
    if (!Connected() || !ButtonAcqRunStop->Selected())
        return;
    if (!dm->SetInjectorCurrentAcquisition(StopAcquisitionCommand))
        return;  // the ticks show what the unit reports
    // A stopped acquisition brings no results: the last ones are no news.
    CurrentPlotted = true;
    // Called directly so that the panel follows the click without waiting up to 250 ms for the
    // timer.
    TimerAcquisizioneTimer();
}

void TPageAcquisizioneCorrente::ShowRunIndicator(bool running)
{
    // More than appearance: ButtonAcqRunStopClick() reads this selected state to decide whether
    // there is a run to stop.
    ButtonAcqRunStop->SetSelected(running);
    ButtonAcqRunStop->setToolTip(Text(running ? StopHintText : StartHintText));
    // While it shows an acquisition running, a click stops it.
    ButtonAcqRunStop->setCursor(running ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Puts the panel in its idle state, at construction and at each tick that finds nothing active or
// no connection. Enabling ButtonRunStop here also ends the mark of a run started by hand, so after
// a lost connection such a run no longer counts in Active().
void TPageAcquisizioneCorrente::ResetAcquisitionPanel()
{
    ShowRunIndicator(false);
    for (TButtonImage* b : {ButtonAcqGiri, ButtonAcqInjTime, ButtonAcqDelay, ButtonAcqGas})
        b->hide();
    ButtonAcqDiagnosi->SetSelected(false);
    ButtonAcqDiagnosi->setToolTip(Text(NoDiagnosisText));
    ButtonImagePlay->SetSelected(false);
    ButtonImagePlay->setEnabled(false);
    ButtonRunStop->setEnabled(true);
}

void TPageAcquisizioneCorrente::TimerAcquisizioneTimer()
{
    // The timer itself goes on, so polling resumes by itself once a mode is chosen or the unit is
    // connected again.
    if (!Active() || !Connected()) {
        ResetAcquisitionPanel();
        return;
    }
    // A bulk transfer holds the unit: the events it lets through read nothing.
    if (dm->UnitBusy())
        return;
    TZorNumber* statusVariable = dm->Number(u"AcqStatus");
    if (!statusVariable)
        return;
    statusVariable->Refresh();
    const int status = statusVariable->GetIntValue();
    const bool running = status & AcqRunning;
    // Acts once per run: ShowStatus() clears the flag while the unit runs, and the first tick
    // after that finds it false with the running bit gone.
    if (!running && !CurrentPlotted) {
        // Must precede the plot, which draws the samples as last read and would otherwise show
        // those of the previous run.
        ReadResults();
        // Set before plotting, since the plot can show an error message; should timer events get
        // through meanwhile, they find the results already taken.
        CurrentPlotted = true;
        PlotCurrentSamples();
        SendCurrentMenus();
    }
    ShowStatus(status);
}

void TPageAcquisizioneCorrente::ShowStatus(int status)
{
    const bool running = status & AcqRunning;
    ShowRunIndicator(running);
    // Each warning has its own bit, so several can be visible together.
    ButtonAcqGiri->setVisible(status & AcqRpmLow);
    ButtonAcqInjTime->setVisible(status & AcqInjectionTimeLow);
    ButtonAcqDelay->setVisible(status & AcqInitialDelay);
    ButtonAcqGas->setVisible(status & AcqOnGas);
    const bool diagnosis = status & AcqDiagnosis;
    ButtonAcqDiagnosi->SetSelected(diagnosis);
    ButtonAcqDiagnosi->setToolTip(Text(diagnosis ? DiagnosisText : NoDiagnosisText));
    // Play is the exact opposite of the run indicator, so at any time just one of the two accepts
    // a click.
    ButtonImagePlay->SetSelected(!running);
    ButtonImagePlay->setEnabled(!running);
    ButtonRunStop->setEnabled(!running);
    if (running)
        CurrentPlotted = false;
}

void TPageAcquisizioneCorrente::ReadResults()
{
    if (TZorMatrix* samples = dm->Matrix(u"CampioniCorrenteInjBenzina"))
        samples->Refresh();
    // A name the data module does not know is skipped, and the others are still read.
    for (const TResultRow& r : ResultRows)
        if (TZorSerialData* v = dm->FindVariable(QString::fromLatin1(r.Variable)))
            v->Refresh();
    if (TZorSerialData* delay = dm->FindVariable(u"RitardoAcq"))
        delay->Refresh();
    if (TZorVector* timing = dm->Vector(u"EmulationTiming")) {
        timing->Refresh();
        // The two timing edits belong to the emulation page and are filled from here: element 0
        // goes to the first, element 1 to the second. An edit keeps its old value when the array
        // is too short or the element cannot be converted.
        if (TPageEmulazione* emulation = frame->PageEmulazione) {
            double value = 0;
            if (timing->ArrayDimension() > 0 && timing->GetUserValueAt(&value, 0))
                emulation->EmulationTiming1->SetValue(value);
            if (timing->ArrayDimension() > 1 && timing->GetUserValueAt(&value, 1))
                emulation->EmulationTiming2->SetValue(value);
            // Only the tab in front is brought up to date here.
            if (PageControlInjCurrAcq && PageControlInjCurrAcq->currentWidget() == emulation->TabEmuBenz)
                emulation->TabEmuBenzShow();
        }
    }
}

void TPageAcquisizioneCorrente::SendCurrentMenus()
{
    // Without an active window the notice is simply dropped.
    if (HWND form = ActiveWindow())
        SendMessage(form, WM_DATAMODULE_ACTION, 0, daCurrentMenus);
}

void TPageAcquisizioneCorrente::SliderEmuCurrentChange(int position)
{
    // The position, 0 to 255, is passed on in user units; without a data module or the variable
    // nothing is written.
    if (TZorNumber* slider = dm ? dm->Number(u"SliderEmulazione") : nullptr)
        slider->SetUserValue(position);
}

void TPageAcquisizioneCorrente::TabAcquisizioneCorrenteSimplifiedShow()
{
    // The status panel of the mode sub-page comes along under the chart, and
    // the timer keeps it up to date as on the full page.
    if (GroupBoxStatusPanel && GroupBoxStatusPanel->parentWidget() != area) {
        // Qt hides a widget when its parent changes, hence the show() after it. LayoutChartPage()
        // follows because the chart page now has one more child to place.
        GroupBoxStatusPanel->setParent(area);
        GroupBoxStatusPanel->show();
        LayoutChartPage();
    }
    TimerAcquisizione->start();
    PlotCurrentSamples();
}

void TPageAcquisizioneCorrente::TabAcquisizioneCorrenteShow()
{
    TimerAcquisizione->start();
    if (GroupBoxStatusPanel && TabSheetEmuMode && GroupBoxStatusPanel->parentWidget() != TabSheetEmuMode) {
        GroupBoxStatusPanel->setParent(TabSheetEmuMode);
        GroupBoxStatusPanel->move(statusPlace);
        GroupBoxStatusPanel->show();
        LayoutChartPage();
    }
    TPageEmulazione* emulation = frame->PageEmulazione;
    if (!emulation || !emulation->PanelTiming || !emulation->TabEmuBenz)
        return;
    // Saved the first time only. Later calls may find the panel already moved to TabEmuBenz, and
    // saving again would make ReturnTimingPanel() restore it to the wrong place.
    if (!timingHome) {
        timingHome = emulation->PanelTiming->parentWidget();
        timingPlace = emulation->PanelTiming->geometry();
        secondTimingPlace = emulation->EmulationTiming2->pos();
    }
    // The timing values beside the phase rows, one under the other.
    int right = 0;
    // Finds the right edge of the widest row. The panel itself is left out, because it may already
    // be a child here and would then move further right at each call.
    for (QWidget* row : emulation->TabEmuBenz->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (row != emulation->PanelTiming)
            right = std::max(right, row->geometry().right());
    emulation->PanelTiming->setParent(emulation->TabEmuBenz);
    emulation->EmulationTiming2->move(emulation->EmulationTiming1->x(), emulation->EmulationTiming1->y() + 30);
    // With a row ending at 399 the panel starts at 429. Its width follows the first edit, with 60
    // pixels to spare on the right.
    emulation->PanelTiming->setGeometry(right + 30, 8, emulation->EmulationTiming1->geometry().right() + 60, 56);
    emulation->PanelTiming->show();
    if (PageControlInjCurrAcq && PageControlInjCurrAcq->currentWidget() == emulation->TabEmuBenz)
        emulation->TabEmuBenzShow();
}

void TPageAcquisizioneCorrente::ReturnTimingPanel()
{
    TPageEmulazione* emulation = frame->PageEmulazione;
    // Does nothing until the panel has been moved at least once. The saved place is kept, so the
    // panel can go back and forth any number of times.
    if (!timingHome || !emulation || !emulation->PanelTiming)
        return;
    emulation->PanelTiming->setParent(timingHome);
    emulation->PanelTiming->setGeometry(timingPlace);
    emulation->EmulationTiming2->move(secondTimingPlace);
    emulation->PanelTiming->show();
}

void TPageAcquisizioneCorrente::CheckBoxSaveLastClick()
{
    // Trace 0 is the kept run and trace 1 the current one, here and in PlotCurrentSamples().
    TZorLineSeries* saved = Traces[0].get();
    const bool keep = CheckBoxSaveLast->isChecked();
    saved->Series->setVisible(keep);
    saved->InLegend = keep;
    for (QLegendMarker* marker : ChartDrt->legend()->markers(saved->Series))
        marker->setVisible(keep);
    // Plots again because the box decides what the saved trace holds: unticked, it is emptied and
    // filled with the current samples.
    PlotCurrentSamples();
}

void TPageAcquisizioneCorrente::PlotCurrentSamples()
{
    TZorLineSeries* saved = Traces[0].get();
    TZorLineSeries* current = Traces[1].get();
    const bool keep = CheckBoxSaveLast->isChecked();
    current->Clear();
    // While nothing is kept, the saved trace gets the same points as the current one. When the box
    // is then ticked, it already holds the last run and is left alone from there on.
    if (!keep)
        saved->Clear();
    TZorMatrix* samples = dm ? dm->Matrix(u"CampioniCorrenteInjBenzina") : nullptr;
    if (samples) {
        int row16 = 0;
        // A missing or short description leaves row16 at 0, which CurrentSamplePeriodNs() turns
        // into the default period.
        if (TZorMatrix* description = dm->Matrix(u"DescrizioneHwFw"); description && description->RowCount() > SamplePeriodRow)
            row16 = description->RawAt(SamplePeriodRow, 0);
        const double t = CurrentSamplePeriodNs(row16) * 1e-9;
        double d = 0;
        // Microseconds to seconds, the unit of t as well; the chart's x is in milliseconds, hence
        // the factor 1000 below.
        if (TZorNumber* delay = dm->Number(u"RitardoAcq"))
            d = delay->GetValue() * 1e-6;
        if (d > 0) {
            // Draws a flat line at zero from the origin to the first sample, for the time before
            // sampling began. A kept trace is passed as null and skipped.
            for (TZorLineSeries* trace : {current, keep ? nullptr : saved})
                if (trace) {
                    trace->AddPoint(0, 0);
                    trace->AddPoint(d * 1000, 0);
                }
        }
        // The samples as last read (read now when they never were); the
        // table's own rows, never more than the unit described. Offline,
        // samples never read are no fault: there is nothing to plot.
        if (!samples->Valid() && !Connected()) {
            // The traces were cleared above, so the chart has to be redrawn even when there is
            // nothing to plot.
            RedrawTraces();
            return;
        }
        if (!samples->Valid() && !samples->Refresh()) {
            RedrawTraces();
            ShowMessage(QStringLiteral("Error reading data from Matrix (##02) !!!"), QApplication::applicationName(),
                        MB_OK | MB_ICONERROR);
            return;
        }
        // n counts through all rows without starting again, as the matrix is one long recording
        // cut into lines. With 31 columns, row 1 column 0 is sample 31; at 4.8 µs and a delay of
        // 100 µs it lies at 148.8 + 100 = 248.8 µs, that is x = 0.2488.
        int n = 0;
        for (int r = 0; r < samples->RowCount(); ++r)
            for (int c = 0; c < samples->ColCount(); ++c, ++n) {
                const double value = samples->ConvertToUser(samples->RawAt(r, c));
                const double x = (n * t + d) * 1000;
                // Each trace divides by its own GraphFactor, so the same current can be drawn at a
                // different scale in each.
                current->AddPoint(x, value / current->GraphFactor);
                if (!keep)
                    saved->AddPoint(x, value / saved->GraphFactor);
            }
    }
    RedrawTraces();
    // Comes after the redraw, so that the cursors are drawn against the new traces.
    if (CheckBoxCursori->isChecked())
        DrawChartCursors();
}
