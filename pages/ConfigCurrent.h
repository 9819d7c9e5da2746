#pragma once
// The petrol-injector current acquisition: the page that starts it and
// follows the unit's status word (emulation mode, algorithm parameters,
// averaged results, status indicators, the table of samples) and the current
// chart with its range, resolution, legend, print, export and cursor
// controls. The chart lives on the simplified page of the set.
#include "controls/ChartCursors.h"
#include "controls/PageSet.h"

#include <QScrollArea>

#include <memory>
#include <vector>

enum class TSaveResult;
class QChart;
class QCheckBox;
class QLabel;
class QPainter;
class QPagedPaintDevice;
class QSlider;
class QTabWidget;
class QTimer;
class QValueAxis;
class TButtonImage;
class TFrameConfigA;
class TNumericEditEx;
class TScopeChartView;
class TSerialDataModule;
class TZorCheckBox;
class TZorComboBox;
class TZorGrid;
class TZorGroupBox;
class TZorLineSeries;
class TZorSerialData;

// AcqStatus bits.
enum : int {
    AcqRunning = 0x8000,
    AcqRpmLow = 0x4000,
    AcqInjectionTimeLow = 0x2000,
    AcqInitialDelay = 0x1000,
    AcqOnGas = 0x0800,
    AcqDiagnosis = 0x0400,
};

// The sample period of the current acquisition in ns from the unit's
// description row (0, and the unread 0xFFFF, mean 4800 ns).
int CurrentSamplePeriodNs(int descriptionRow);

class TPageAcquisizioneCorrente : public QScrollArea, public TPageContent {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPageAcquisizioneCorrente)

public:
    // The chart page (the simplified page's scroll box); the acquisition
    // sub-pages go into pageControl (the full page's inner page control)
    // before its first page.
    TPageAcquisizioneCorrente(TFrameConfigA* frame, TSerialDataModule* dm, QTabWidget* pageControl);
    ~TPageAcquisizioneCorrente() override;

    // ---- Acquisition
    void ButtonRunStopClick();
    void ButtonImagePlayClick();
    // The run indicator stops the acquisition it shows running (held ones too).
    void ButtonAcqRunStopClick();
    void TimerAcquisizioneTimer();
    void SliderEmuCurrentChange(int position);
    // The chart page is entered: the status panel comes to it, the samples are plotted.
    void TabAcquisizioneCorrenteSimplifiedShow();
    void CheckBoxSaveLastClick();
    void ResetAcquisitionPanel();
    void PlotCurrentSamples();
    // The full page is entered: the timer runs, the status panel returns to
    // the mode sub-page and the timing panel goes to the phase sub-page.
    void TabAcquisizioneCorrenteShow();
    // The timing panel back on the emulation page it came from.
    void ReturnTimingPanel();
    // The status word shown on the indicators.
    void ShowStatus(int status);

    // ---- Chart controls
    void EditResolutionKeyPress(QChar key);
    void CheckAutoRangeClick();
    void EditMinRangeKeyPress(QChar key);
    void CheckLegendClick();
    void ButtonPrintClick();
    void PrintChart(QPagedPaintDevice& pages, int copies);
    void ButtonEsportaClick();
    TSaveResult SaveChartBitmap(const QString& path);
    void CheckBoxCursoriClick();
    void ButtonCursorX1Click(int tag);
    void ButtonImageDecreaseClick(bool fromTimer);
    void ButtonImageIncreaseClick(bool fromTimer);
    void ButtonImageDecreaseMouseDown(int tag);
    void TimerRepeatButtonTimer();
    void ChartDrtClick(double time);
    void ChartDrtZoom();
    void DrawChartCursors();
    void UpdateCursorReadout();

    void EnterPage() override { TabAcquisizioneCorrenteSimplifiedShow(); }
    void ApplyTexts() override;
    void ApplySkin(const TZorSkin& skin) override;

    // ---- State
    bool CurrentPlotted = false;
    TChartCursors ChartCursorState{CurrentChartCursorFamily()};
    // The cursor bars (drawn over the chart while active).
    bool CursorBarsActive = false;
    std::vector<std::unique_ptr<TZorLineSeries>> Traces;  // the saved trace, then the current one

    // ---- Controls of the acquisition sub-pages
    QTabWidget* PageControlInjCurrAcq = nullptr;
    QWidget* TabSheetEmuMode = nullptr;
    QWidget* TabSheetISamples = nullptr;
    TZorComboBox* ComboTipoEmulazioneInjBenz = nullptr;
    TZorCheckBox* EmuCurrentTaglioPrecarica = nullptr;
    TZorCheckBox* EmuCurrentAcqOnly = nullptr;
    TZorCheckBox* EMUCurAcqAndVerify = nullptr;
    TZorGroupBox* GroupBoxParametri = nullptr;
    TZorGroupBox* GroupBoxValori = nullptr;
    TZorGroupBox* GroupBoxStatusPanel = nullptr;
    QSlider* SliderEmuCurrent = nullptr;
    QLabel* ValueSliderEmuCurrent = nullptr;
    TButtonImage* ButtonAcqRunStop = nullptr;
    TButtonImage* ButtonAcqGiri = nullptr;
    TButtonImage* ButtonAcqInjTime = nullptr;
    TButtonImage* ButtonAcqDelay = nullptr;
    TButtonImage* ButtonAcqGas = nullptr;
    TButtonImage* ButtonAcqDiagnosi = nullptr;
    TButtonImage* ButtonImagePlay = nullptr;
    TZorGrid* GridCampioni = nullptr;
    QTimer* TimerAcquisizione = nullptr;

    // ---- Chart and its controls
    QWidget* PanelChart = nullptr;
    QChart* ChartDrt = nullptr;
    TScopeChartView* ChartView = nullptr;
    QValueAxis* AxisX = nullptr;
    QValueAxis* AxisY = nullptr;
    TZorGroupBox* GroupBoxGraph = nullptr;
    QWidget* PanelParametriOscilloscopio = nullptr;
    TButtonImage* ButtonRunStop = nullptr;
    TButtonImage* ButtonPrint = nullptr;
    TButtonImage* ButtonEsporta = nullptr;
    QCheckBox* CheckBoxSaveLast = nullptr;
    QCheckBox* CheckAutoRange = nullptr;
    QCheckBox* CheckLegend = nullptr;
    QCheckBox* CheckBoxCursori = nullptr;
    TNumericEditEx* EditMinRange = nullptr;
    TNumericEditEx* EditMaxRange = nullptr;
    TNumericEditEx* EditResolution = nullptr;
    QWidget* PanelCursor = nullptr;
    TButtonImage* ButtonCursorX1 = nullptr;
    TButtonImage* ButtonCursorX2 = nullptr;
    TButtonImage* ButtonCursorDeltaX = nullptr;
    QWidget* PanelArrows = nullptr;
    TButtonImage* ButtonImageDecrease = nullptr;
    TButtonImage* ButtonImageIncrease = nullptr;
    QTimer* TimerRepeatButton = nullptr;

    // Where the bitmap export starts.
    QString DialogFolder;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildEmulationModeSheet();
    void BuildSamplesSheet();
    void BuildChart(QWidget* area);
    void BuildChartControls(QWidget* area);
    // The chart, its controls and (while it is here) the status panel over the page's height.
    void LayoutChartPage();
    // The run indicator: selected, with its hint, and stopping on a click while running.
    void ShowRunIndicator(bool running);
    bool Active() const;
    bool Connected() const;
    void ReadResults();
    void SendCurrentMenus();
    void PaintCursorBars(QPainter& painter);
    void RedrawTraces();
    void ApplyLeftAxis();
    void ApplyTimeTicks();
    QString Text(int n) const;

    TFrameConfigA* frame;
    TSerialDataModule* dm;
    QWidget* area = nullptr;
    int designChartHeight = 0;
    QWidget* timingHome = nullptr;
    QPoint statusPlace;  // of the status panel on the mode sub-page
    QRect timingPlace;
    QPoint secondTimingPlace;
};
