#pragma once
// TFormGraficoScope: the oscilloscope-style chart window. It draws the live
// values while a live run is on (every sample of the recorder is also
// plotted here), shows recorded acquisition files and older text recordings,
// places and walks markers, zooms, reads values at two cursors, edits the
// trace options, prints, exports the chart as a bitmap and an acquisition
// as a spreadsheet.
#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "datamodule/iodata.h"
#include "controls/ChartCursors.h"
#include "livedata/TraceOptions.h"

enum class TSaveResult;
struct TAcquisitionFileData;
struct TTextColumns;
class QAction;
class QCheckBox;
class QChart;
class QComboBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QMenu;
class QPagedPaintDevice;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;
class QTreeWidget;
class QValueAxis;
class TButtonImage;
class TNumericEdit;
class TPanelImage;
class TScopeChartView;
class TZorLineSeries;

// WM_DATAMODULE_ACTION codes of the chart window.
constexpr int ScopeActionToggleAcquisition = 3;  // start, or stop without a save dialog
constexpr int ScopeActionClosed = 6;

// Text numbers of the window's notes: an acquisition file read in part, a
// text recording read in part (%s: the lines left out).
constexpr int PartlyReadAcquisitionText = 935;
constexpr int PartlyReadTextRecordingText = 936;

// The chart's marker kinds.
enum TMarkerKind : int { mkUser = 0, mkAutomatic = 1, mkEcu = 2 };

class TFormGraficoScope : public QDialog, public TScopeWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormGraficoScope)

public:
    // A non-empty file name is loaded as a text recording.
    TFormGraficoScope(QWidget* owner, TSerialDataModule& dataModule, const QString& fileName = QString());
    ~TFormGraficoScope() override;

    // ---- Called by the main window
    void SetAutoMarker(bool value);
    void SetAutoRange(bool value);
    QString DialogFolder;
    void AddMarker() { ActionAddMarkerExecute(); }
    // Where the window's action messages go (the main window); the data
    // module's notify window when not set.
    HWND MainForm = nullptr;

    // ---- The live poll (TScopeWindow)
    bool Running() const override { return running; }
    void AddLiveSample() override;

    // ---- Traces
    void AddTrace(const QString& tag, const QString& name, const QString& unit, TTraceColor colour, int penStyle,
                  bool checked, bool inLegend, TZorSerialData* variable, float graphFactor, int width, int fileFactor,
                  uint32_t bitMask);
    bool CreateChannelTrace(int channel, bool collectOnly = false);
    // Whether a load makes a trace of the channel (a text recording's
    // channels whatever their option Visible).
    bool ChannelCharted(int channel, bool textFile) const;
    void CreateLiveTraces(bool collectOnly);
    void HideAllSeries();
    void FreeTraces();
    void StoreTraceChecks();
    void ApplyTraceOptions();
    const std::vector<std::unique_ptr<TZorLineSeries>>& Traces() const { return traces; }
    // Every trace shows the current time range again (decimated).
    void RedrawTraces();
    QStringList FileTraceTags;
    QStringList OptionSections;
    TTraceOptions TraceOptions;

    // ---- Loading recordings: a file that is refused (with a message) or
    // holds nothing to draw leaves the window as it was.
    void ButtonLoadFileClick();
    void LoadRealTimeText(const QString& fileName);
    void LoadAcquisitionXml();
    static int TextColumnChannel(const QString& name);
    QString AcquisitionFileName;
    bool LoadingTextFile = false;

    // ---- Markers, range, zoom
    void RefreshMarkersAndRange();
    void EnableMarkerNavigation(bool enable);
    void ResetMarkers();
    void ClearMarkers();
    void GoToMarker();
    void AddMarkerPosition(double time) { MarkerPositions.push_back(time); }
    void AddMarkerKind(int kind) { MarkerKinds.push_back(kind); }
    std::vector<double> MarkerPositions;
    std::vector<int> MarkerKinds;
    int CurrentMarker = -1;
    int MarkerTop = 15;
    int MarkerBottom = 0;
    bool MarkerPending = false;
    double SampleTime = 0;
    double TimeWindow = 30.0;
    int ZoomLevel = 100;
    int ZoomStep = 100;
    bool LastZoomIn = false;
    bool LastZoomOut = false;
    bool AutoRange = false;
    bool AutoMarker = false;
    void SetTimeWindow(double seconds);
    void ActionAddMarkerExecute();
    void ActionZoomInExecute();
    void ActionZoomOutExecute();
    void ActionUndoZoomExecute();
    void ActionNextMarkerExecute();
    void ActionPreviousMarkerExecute();
    void ActionRimuoviCursoreExecute();
    // Whether the cursor bars are drawn: DrawCursors draws them while the
    // cursors are on, ActionRimuoviCursoreExecute takes them off.
    bool CursorBarsShown() const { return cursorBarsShown; }

    // ---- Commands
    void ButtonRunStopClick();
    // The link has ended: a live run stops as the stop button stops it.
    void LinkEnded();
    void ButtonSaveFileClick();
    // The chart on its pages, landscape, copies times.
    void PrintChart(QPagedPaintDevice& pages, int copies);
    void ButtonPrintClick();
    TSaveResult SaveChartBitmap(const QString& path);
    void ButtonEsportaClick();
    void MenuXlmToExcelClick();

    // ---- Cursors and legend
    TChartCursors Cursors;
    bool LegendClicked = false;
    void DrawCursors();
    void UpdateCursorLegend();
    void CheckCursoriClick();
    void ChartDrtClick(double time);
    void ChartDrtClickLegend(TZorLineSeries* trace);
    void ChartDrtUndoZoom();
    void ButtonCursorClick(int tag);
    void ButtonImageDecreaseClick(bool fromTimer = false);
    void ButtonImageIncreaseClick(bool fromTimer = false);
    void ButtonImageMouseDown(int tag);
    void TimerRepeatButtonTimer();

    // ---- The trace options panel
    void MenuGestioneTracceClick();
    void TreeViewChange();
    void TreeViewDblClick();
    void CheckBoxTraceVisibleClick();
    void PanelColorClick();
    void ComboBoxStyleChange();
    void UpDown1Click();
    void EditFactorEnter();
    void ButtonOKClick();
    void ButtonCancelClick();
    // The colour dialog (replaceable for tests).
    std::function<QColor(const QColor& initial)> ChooseColour;

    // ---- Widgets the tests and the main window reach
    QChart* ChartDrt = nullptr;
    TScopeChartView* ChartView = nullptr;
    QValueAxis* AxisX = nullptr;
    QValueAxis* AxisY = nullptr;
    TPanelImage* PanelChart = nullptr;
    TPanelImage* PanelParametriOscilloscopio = nullptr;
    TButtonImage* ButtonRunStop = nullptr;
    TButtonImage* ButtonSaveFile = nullptr;
    TButtonImage* ButtonLoadFile = nullptr;
    TButtonImage* ButtonPrint = nullptr;
    TButtonImage* ButtonEsporta = nullptr;
    TButtonImage* ButtonEsci = nullptr;
    TButtonImage* ButtonCursorX1 = nullptr;
    TButtonImage* ButtonCursorX2 = nullptr;
    TButtonImage* ButtonCursorDeltaX = nullptr;
    TButtonImage* ButtonPrevMarker = nullptr;
    TButtonImage* ButtonNextMarker = nullptr;
    // Captions under the icon buttons.
    QLabel* LabelRunStop = nullptr;
    QLabel* LabelPrint = nullptr;
    QLabel* LabelEsporta = nullptr;
    QLabel* LabelCursorX1 = nullptr;
    QLabel* LabelCursorX2 = nullptr;
    QLabel* LabelCursorDeltaX = nullptr;
    QWidget* PanelArrows = nullptr;
    QPushButton* ButtonImageDecrease = nullptr;
    QPushButton* ButtonImageIncrease = nullptr;
    TNumericEdit* EditMinRange = nullptr;
    TNumericEdit* EditMaxRange = nullptr;
    TNumericEdit* EditResolution = nullptr;
    QCheckBox* CheckAutoRange = nullptr;
    QCheckBox* CheckLegend = nullptr;
    QCheckBox* CheckCursori = nullptr;
    QCheckBox* CheckAutoMarker = nullptr;
    // The row of controls under the chart.
    QWidget* PanelBottom = nullptr;
    QWidget* PanelLoad = nullptr;
    QLabel* LabelLoading = nullptr;
    QProgressBar* ProgressBarLoadData = nullptr;
    QTimer* TimerRepeatButton = nullptr;
    QAction* MenuAvviaFerma = nullptr;
    QAction* MenuSalva = nullptr;
    QAction* MenuCarica = nullptr;
    QAction* MenuAutorange = nullptr;
    QAction* MenuLegenda = nullptr;
    QAction* MenuStampa = nullptr;
    QAction* MenuEsporta = nullptr;
    QAction* MenuEsci = nullptr;
    QAction* MenuGestioneTracce = nullptr;
    QAction* MenuXlmToExcel = nullptr;
    // Hidden items: the cursor removal and the marker menu (previous, next).
    QAction* MenuRimuoviCursore = nullptr;
    QAction* MenuMarker = nullptr;
    QAction* MenuPreviousMarker = nullptr;
    QAction* MenuMarkerSuccessivo = nullptr;
    // The options panel.
    TPanelImage* PanelTracce = nullptr;
    QTreeWidget* TreeView = nullptr;
    QLabel* LabelSeriesName = nullptr;
    QCheckBox* CheckBoxTraceVisible = nullptr;
    QPushButton* PanelColor = nullptr;
    QSpinBox* UpDown1 = nullptr;
    QComboBox* ComboBoxStyle = nullptr;
    QChart* ChartPreview = nullptr;
    QLineSeries* PreviewSeries = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QLineEdit* EditGraphFactor = nullptr;
    QLineEdit* EditFileFactor = nullptr;

    void ApplySkin();
    // The skin's chart corners on PanelChart (set at creation).
    bool ShowChartCorners = true;
    void SetShowChartCorners(bool value);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildChart();
    void BuildControls();
    void BuildMenu();
    void BuildOptionsPanel();
    void ApplyTexts();
    void OpenTraceOptions();
    // The store from disk, a step for each trace, the store back to disk.
    void PassOverTraces(const std::function<void(TZorLineSeries&)>& step);
    void SendAction(int code);
    void SetCommandsEnabled(bool enabled);
    // The live run stopped: Run again, the commands back, the traces whole,
    // and the recording it runs with ended (no file asked for).
    void StopRun();
    void ShowStopped();
    // The range that Undo zoom brings back, noted before the first zoom.
    void NoteUnzoomedRange();
    void ApplyZoomPercent(int percent);
    void SetLeftAxis(double min, double max);
    void TracesYRange(double& minY, double& maxY) const;
    void SetTraceTitles();
    QColor PanelColour() const;
    void SetPanelColour(const QColor& colour);
    void UpdatePreview();
    QString SelectedSection() const;
    void ShowError(const QString& text);
    // A recording read and checked before anything shown changes: false,
    // with the message shown, when the window is to stay as it was.
    bool ReadAcquisitionForChart(const QString& path, TAcquisitionFileData& data);
    bool ReadTextForChart(const QString& path, TTextColumns& table);
    void ShowNothingToDraw(const QString& path, const QString& caption);
    // The checked recording in new traces, in place of what was shown; an
    // acquisition's values are let go as its traces take them.
    void ClearShownRecording();
    void ShowAcquisition(TAcquisitionFileData& data);
    // The loading panel's bar at value (of LoadSteps); painted at once.
    void ShowLoadProgress(int value);
    static constexpr int LoadSteps = 100;
    static constexpr int ReadSteps = 90;
    void ShowTextColumns(const TTextColumns& table);
    // The options panel at p, moved as little as needed to lie whole under
    // the menu bar.
    void PlaceOptionsPanel(QPoint p);

    TSerialDataModule& dm;
    std::vector<std::unique_ptr<TZorLineSeries>> traces;
    bool running = false;
    int64_t runStartTick = 0;
    bool zoomed = false;
    double unzoomedX0 = 0, unzoomedX1 = 30, unzoomedY0 = 0, unzoomedY1 = 15;
    bool draggingOptionsPanel = false;
    QPoint dragPoint;
    int initialChartHeight = 0;
    bool redrawQueued = false;
    bool cursorBarsShown = false;
    QMenu* menuZoom = nullptr;
};
