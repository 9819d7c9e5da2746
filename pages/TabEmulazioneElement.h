#pragma once
// TEmulazioneElementFrame: one phase of the eight-phase petrol-injector
// emulation table: the petrol-injector switch, the current as a level
// (min, middle, MAX) or as a number, and the duration.
#include <QFrame>

#include <functional>

class QCheckBox;
class QLabel;
class QSlider;
class TNumericEditEx;

// The current byte of the three-level mode: 0, 125 or 250.
int CurrentFromLevel(int position);
// The level shown for a current byte: 0 for 0, 2 for 128..255, else 1.
int LevelFromCurrent(int current);
// The current byte for a number of amperes (tenths, rounded).
int CurrentFromAmps(double amps);
// A time as written: rounded half away from zero.
int TimeFromValue(double value);

class TEmulazioneElementFrame : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TEmulazioneElementFrame)

public:
    explicit TEmulazioneElementFrame(QWidget* parent);

    void SetValues(bool enabled, int current, int time);
    void GetValues(bool& enabled, int& current, int& time);
    void SetTitle(const QString& text);
    void SetNumericMode(bool on);
    bool NumericMode() const { return numericMode; }
    // The level for the preview: the position (the byte in numeric mode).
    int Position();
    bool Switch() const;
    int Time();
    QString Title() const;
    virtual void DoChange();

    std::function<void(TEmulazioneElementFrame* sender)> OnChange;

    QLabel* TitleLabel = nullptr;
    QWidget* PanelData = nullptr;
    QCheckBox* EnableCheckBox = nullptr;
    QSlider* TrackBar = nullptr;
    QLabel* LabelMin = nullptr;
    QLabel* LabelMax = nullptr;
    QLabel* LabelCurrent = nullptr;
    TNumericEditEx* CurrentNumericEdit = nullptr;
    TNumericEditEx* TimeNumericEdit = nullptr;

private:
    bool updating = false;
    bool numericMode = false;
};
