/*
 * The frame shows one phase's current either on a three-step slider or in a number edit, and both
 * ways are converted to and from the same current byte. numericMode picks the path: ShowCurrent,
 * CurrentValue and Position branch on it, and SetNumericMode swaps the visible controls and the
 * slider's range. Changes of the slider go to DoChange of the base class, and FireChange hands the
 * frame to the OnChange callback.
 */
#include "pages/TabEmulazioneElement.h"

#include "controls/NumericEditEx.h"
#include "controls/ScreenScaler.h"
#include "controls/WheelFocus.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>

#include <algorithm>

int CurrentFromLevel(int position)
{
    // Positions outside 0..2 are pulled in first, so 1 gives 125 and 5 gives 250.
    return std::clamp(position, 0, 2) * 125;
}

int LevelFromCurrent(int current)
{
    if (current == 0)
        return 0;
    // The three bytes of CurrentFromLevel map back to their own level: 125 is below 128 and gives
    // 1, 250 gives 2.
    return current >= 128 ? 2 : 1;
}

TEmulazioneElementFrame::TEmulazioneElementFrame(QWidget* parent)
    : TEmulationElement(parent)
{
    resize(119, 149);
    BuildTitle(this, QRect(0, 0, 119, 18));
    TitleLabel->setFont(ScaledFont(TitleLabel->font(), 0.85));

    PanelData = new QWidget(this);
    PanelData->setObjectName(QStringLiteral("PanelData"));
    PanelData->setGeometry(0, 19, 119, 130);
    EnableCheckBox = new QCheckBox(QStringLiteral("Switch Benz"), PanelData);
    EnableCheckBox->setObjectName(QStringLiteral("EnableCheckBox"));
    EnableCheckBox->setGeometry(4, 2, 112, 22);
    LabelCurrent = new QLabel(QStringLiteral("Current"), PanelData);
    LabelCurrent->setObjectName(QStringLiteral("LabelTrackCurrent"));
    LabelCurrent->setGeometry(4, 26, 110, 16);
    TrackBar = new QSlider(Qt::Horizontal, PanelData);
    TrackBar->setObjectName(QStringLiteral("TrackBar"));
    TrackBar->setRange(0, 2);
    TrackBar->setPageStep(1);
    TrackBar->setTickPosition(QSlider::TicksBelow);
    TrackBar->setGeometry(4, 42, 110, 24);
    WheelOnlyWhenFocused(TrackBar);
    LabelMin = new QLabel(QStringLiteral("min"), PanelData);
    LabelMin->setObjectName(QStringLiteral("LabelTrackMin"));
    LabelMin->setGeometry(4, 66, 40, 14);
    LabelMax = new QLabel(QStringLiteral("MAX"), PanelData);
    LabelMax->setObjectName(QStringLiteral("LabelTrackMax"));
    LabelMax->setAlignment(Qt::AlignRight);
    LabelMax->setGeometry(74, 66, 40, 14);
    BuildEdits(PanelData, 0.1, QRect(4, 44, 70, 22), QStringLiteral("us"), QRect(4, 92, 70, 22));
    // The current edit lies over the slider's place, so one of the two has to be hidden; the frame
    // starts in level mode.
    CurrentNumericEdit->hide();

    SetSwitchBox(EnableCheckBox);
    connect(TrackBar, &QSlider::valueChanged, this, [this] { DoChange(); });
}

void TEmulazioneElementFrame::FireChange()
{
    if (OnChange)
        OnChange(this);
}

void TEmulazioneElementFrame::SetNumericMode(bool on)
{
    numericMode = on;
    // Lowering the maximum from 255 to 2 clamps a higher value and emits valueChanged, which runs
    // DoChange; the updating flag is up meanwhile.
    SetUpdating(true);
    TrackBar->setTickInterval(on ? 128 : 1);
    TrackBar->setMaximum(on ? 255 : 2);
    SetUpdating(false);
    for (QWidget* w : {static_cast<QWidget*>(TrackBar), static_cast<QWidget*>(LabelMin),
                       static_cast<QWidget*>(LabelMax), static_cast<QWidget*>(LabelCurrent)})
        w->setVisible(!on);
    CurrentNumericEdit->setVisible(on);
}

void TEmulazioneElementFrame::ShowCurrent(int current)
{
    if (numericMode) {
        // The hidden track bar holds the byte for the preview.
        TrackBar->setValue(current);
        TEmulationElement::ShowCurrent(current);
    } else {
        TrackBar->setValue(LevelFromCurrent(current));
    }
}

int TEmulazioneElementFrame::CurrentValue()
{
    // Level mode is coarser than the byte: a current of 200 is shown as level 2 and reads back as
    // 250.
    return numericMode ? TEmulationElement::CurrentValue() : CurrentFromLevel(TrackBar->value());
}

int TEmulazioneElementFrame::Position()
{
    return numericMode ? TEmulationElement::CurrentValue() : TrackBar->value();
}

bool TEmulazioneElementFrame::Switch() const
{
    return EnableCheckBox->isChecked();
}

int TEmulazioneElementFrame::Time()
{
    // The cast drops a fraction.
    return int(TimeNumericEdit->Value());
}
