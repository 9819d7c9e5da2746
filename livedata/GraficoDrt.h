#pragma once
// TFormGraficoDrt: the viewer of an older tab-separated recording: seventeen
// fixed series with a check box each, a time window, zoom undo, printing and
// a help notice.
#include <QDialog>

#include <array>
#include <functional>

#include "livedata/TextRecording.h"

class QChart;
class QCheckBox;
class QLabel;
class QLineSeries;
class QMenuBar;
class QPagedPaintDevice;
class QSlider;
class QSpinBox;
class QValueAxis;
class TSerialDataModule;
class TScopeChartView;

class TFormGraficoDrt : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormGraficoDrt)

public:
    // Reads and shows the file; Loaded() is false (and Problem says why) when
    // it could not be read, is no text recording or holds nothing to draw.
    TFormGraficoDrt(QWidget* owner, TSerialDataModule& dataModule, const QString& fileName);
    ~TFormGraficoDrt() override;

    bool Loaded() const { return loaded; }
    QString Problem;

    std::array<QLineSeries*, DrtSeriesCount> Series{};
    // The visibility boxes: CheckBox1 .. CheckBox15, then CheckBox22, CheckBox23.
    std::array<QCheckBox*, DrtSeriesCount> CheckBoxes{};
    QChart* ChartDrt = nullptr;
    TScopeChartView* ChartView = nullptr;
    QValueAxis* AxisX = nullptr;
    QValueAxis* AxisY = nullptr;
    QSlider* TrackBar1 = nullptr;
    QSpinBox* NumericEdit1 = nullptr;
    QMenuBar* MenuBar = nullptr;
    QLabel* LabelTempo = nullptr;
    bool Loading = false;

    void VisibleCheckBoxClick(QCheckBox* box);
    void TrackBar1Change();
    void NumericEdit1Change();
    void MenuAnnullaZoomClick();
    void PrintChart(QPagedPaintDevice& pages, int copies);
    void MenuStampaClick();
    void MenuHelpClick();
    // The chart pans: the hand cursor on it until the drag ends.
    void ChartDrtScroll();
    // The notice pop-up (owner, picture, text, seconds) that the help shows;
    // no help without it.
    std::function<void(QWidget*, int, const QString&, int)> ShowNotice;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The chart fills the window but for the column of check boxes at its
    // right and the row of the time window under it.
    void PlaceControls();

    TSerialDataModule& dm;
    bool loaded = false;
};

// The recorder's text-file command: the viewer shown modally, or the reason
// it could not read the file. The viewer's help shows its picture with
// showNotice.
void ShowTextRecording(QWidget* owner, TSerialDataModule& dataModule, const QString& fileName,
                       const std::function<void(QWidget*, int, const QString&, int)>& showNotice);
