#include "pages/TabEmulazioneElement.h"

#include "controls/NumericEditEx.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>

#include <algorithm>
#include <cmath>

int CurrentFromLevel(int position)
{
    return std::clamp(position, 0, 2) * 125;
}

int LevelFromCurrent(int current)
{
    if (current == 0)
        return 0;
    return current >= 128 ? 2 : 1;
}

int CurrentFromAmps(double amps)
{
    if (!std::isfinite(amps))
        return 0;
    return int(std::clamp(std::lround(amps * 10), 0L, 255L));
}

int TimeFromValue(double value)
{
    if (!std::isfinite(value))
        return 0;
    return int(std::lround(value));
}

TEmulazioneElementFrame::TEmulazioneElementFrame(QWidget* parent)
    : QFrame(parent)
{
    resize(119, 149);
    TitleLabel = new QLabel(this);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    TitleLabel->setAlignment(Qt::AlignCenter);
    TitleLabel->setAutoFillBackground(true);
    QPalette pal = TitleLabel->palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    TitleLabel->setPalette(pal);
    TitleLabel->setGeometry(0, 0, 119, 18);
    QFont small = TitleLabel->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    TitleLabel->setFont(small);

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
    LabelMin = new QLabel(QStringLiteral("min"), PanelData);
    LabelMin->setObjectName(QStringLiteral("LabelTrackMin"));
    LabelMin->setGeometry(4, 66, 40, 14);
    LabelMax = new QLabel(QStringLiteral("MAX"), PanelData);
    LabelMax->setObjectName(QStringLiteral("LabelTrackMax"));
    LabelMax->setAlignment(Qt::AlignRight);
    LabelMax->setGeometry(74, 66, 40, 14);
    CurrentNumericEdit = new TNumericEditEx(PanelData);
    CurrentNumericEdit->setObjectName(QStringLiteral("CurrentNumericEdit"));
    CurrentNumericEdit->setGeometry(4, 44, 70, 22);
    CurrentNumericEdit->SetPrecision(0.1);
    CurrentNumericEdit->SetMaxValue(25.0);
    CurrentNumericEdit->SetUseUnitLabel(true);
    CurrentNumericEdit->SetUnitText(QStringLiteral("A"));
    CurrentNumericEdit->hide();
    TimeNumericEdit = new TNumericEditEx(PanelData);
    TimeNumericEdit->setObjectName(QStringLiteral("TimeNumericEdit"));
    TimeNumericEdit->setGeometry(4, 92, 70, 22);
    TimeNumericEdit->SetPrecision(1.0);
    TimeNumericEdit->SetMaxValue(65535);
    TimeNumericEdit->SetUseUnitLabel(true);
    TimeNumericEdit->SetUnitText(QStringLiteral("ms"));

    connect(EnableCheckBox, &QCheckBox::clicked, this, [this] { DoChange(); });
    connect(TrackBar, &QSlider::valueChanged, this, [this] { DoChange(); });
    auto edited = [this](QObject* sender, double& value, double, bool&) {
        static_cast<TNumericEditEx*>(sender)->SetValue(value);
        DoChange();
    };
    CurrentNumericEdit->OnDataChange = edited;
    TimeNumericEdit->OnDataChange = edited;
}

void TEmulazioneElementFrame::DoChange()
{
    if (!updating && OnChange)
        OnChange(this);
}

void TEmulazioneElementFrame::SetTitle(const QString& text)
{
    TitleLabel->setText(text.toUpper());
}

QString TEmulazioneElementFrame::Title() const
{
    return TitleLabel->text();
}

void TEmulazioneElementFrame::SetNumericMode(bool on)
{
    numericMode = on;
    updating = true;
    TrackBar->setTickInterval(on ? 128 : 1);
    TrackBar->setMaximum(on ? 255 : 2);
    updating = false;
    for (QWidget* w : {static_cast<QWidget*>(TrackBar), static_cast<QWidget*>(LabelMin),
                       static_cast<QWidget*>(LabelMax), static_cast<QWidget*>(LabelCurrent)})
        w->setVisible(!on);
    CurrentNumericEdit->setVisible(on);
}

void TEmulazioneElementFrame::SetValues(bool enabled, int current, int time)
{
    updating = true;
    EnableCheckBox->setChecked(enabled);
    if (numericMode) {
        TrackBar->setValue(current);
        CurrentNumericEdit->SetValue(current * 0.1);
    } else {
        TrackBar->setValue(LevelFromCurrent(current));
    }
    TimeNumericEdit->SetValue(time);
    updating = false;
}

void TEmulazioneElementFrame::GetValues(bool& enabled, int& current, int& time)
{
    enabled = EnableCheckBox->isChecked();
    current = numericMode ? CurrentFromAmps(CurrentNumericEdit->Value()) : CurrentFromLevel(TrackBar->value());
    time = TimeFromValue(TimeNumericEdit->Value());
}

int TEmulazioneElementFrame::Position()
{
    return numericMode ? CurrentFromAmps(CurrentNumericEdit->Value()) : TrackBar->value();
}

bool TEmulazioneElementFrame::Switch() const
{
    return EnableCheckBox->isChecked();
}

int TEmulazioneElementFrame::Time()
{
    return int(TimeNumericEdit->Value());
}
