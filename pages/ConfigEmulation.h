#pragma once
// The petrol-injector emulation page: eight phases, each with its switch,
// current and duration, the two timing values and a drawn preview of the
// emulated signal.
#include <QObject>

#include <array>

class QGroupBox;
class QLabel;
class QWidget;
class QTabWidget;
class TEmuBenzElementFrame;
class TEmulazioneElementFrame;
class TFrameConfigA;
class TNumericEditEx;
class TSerialDataModule;

class TPageEmulazione : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPageEmulazione)

public:
    // Builds the page's content into area (the page's scrolled content).
    TPageEmulazione(TFrameConfigA* frame, TSerialDataModule* dm, QWidget* area);

    void TabEmulazioneInjBenzShow();
    void EmulationElementChanged(TEmulazioneElementFrame* sender);
    void EmulationTimingDataChange(TNumericEditEx* edit, double value);
    void DrawEmulationPreview();
    // The fourteen phase rows of the longer tables, on their own sub-page.
    QWidget* BuildPhaseRows();
    void TabEmuBenzShow();
    void EmuPhaseChanged(TEmuBenzElementFrame* sender);
    void EmuPhaseSelected(TEmuBenzElementFrame* sender);

    QGroupBox* TabellaEmulazione = nullptr;
    QLabel* SignalPreview = nullptr;
    std::array<TEmulazioneElementFrame*, 8> Elements{};
    QWidget* PanelTiming = nullptr;
    TNumericEditEx* EmulationTiming1 = nullptr;
    TNumericEditEx* EmulationTiming2 = nullptr;
    QTabWidget* PageControlInjCurrAcq = nullptr;
    QWidget* TabEmuBenz = nullptr;
    std::array<TEmuBenzElementFrame*, 14> Phases{};

private:
    // One phase written element by element to the three tables.
    void WritePhase(int index, bool on, int current, int time);
    TFrameConfigA* frame;
    TSerialDataModule* dm;
};
