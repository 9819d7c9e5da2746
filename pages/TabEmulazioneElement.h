#pragma once
// TEmulazioneElementFrame: one phase of the eight-phase petrol-injector
// emulation table: the petrol-injector switch, the current as a level
// (min, middle, MAX) or as a number, and the duration.
#include "pages/EmulationElement.h"

#include <functional>

class QCheckBox;
class QLabel;
class QSlider;

// The current byte of the three-level mode: 0, 125 or 250.
int CurrentFromLevel(int position);
// The level shown for a current byte: 0 for 0, 2 for 128..255, else 1.
int LevelFromCurrent(int current);

class TEmulazioneElementFrame : public TEmulationElement {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TEmulazioneElementFrame)

public:
    explicit TEmulazioneElementFrame(QWidget* parent);

    void SetNumericMode(bool on);
    bool NumericMode() const { return numericMode; }
    // The level for the preview: the position (the byte in numeric mode).
    int Position();
    bool Switch() const;
    int Time();

    std::function<void(TEmulazioneElementFrame* sender)> OnChange;

    QCheckBox* EnableCheckBox = nullptr;
    QSlider* TrackBar = nullptr;
    QLabel* LabelMin = nullptr;
    QLabel* LabelMax = nullptr;
    QLabel* LabelCurrent = nullptr;

protected:
    void ShowCurrent(int current) override;
    int CurrentValue() override;

private:
    void FireChange() override;

    bool numericMode = false;
};
