/*
 * Holds the widgets and number conversions that emulation phase frames have in common. An edit or
 * a click on the switch ends in DoChange, which calls the frame's own FireChange unless the
 * updating flag is up, and SetValues raises that flag while it fills the widgets. The building
 * calls must come first, because showing and reading values use the widgets without a null check.
 */
#include "pages/EmulationElement.h"

#include "controls/NumericEditEx.h"

#include <QCheckBox>
#include <QLabel>

#include <algorithm>
#include <cmath>

// Rounds before it limits: 7.26 A gives 72.6 and so 73, 30 A gives 300 and is cut to 255, and a
// negative current ends as 0.
int CurrentFromAmps(double amps)
{
    // The result of lround is unspecified for NaN and infinity, so these become 0 here.
    if (!std::isfinite(amps))
        return 0;
    return int(std::clamp(std::lround(amps * 10), 0L, 255L));
}

int TimeFromValue(double value)
{
    if (!std::isfinite(value))
        return 0;
    // Ties leave zero on both sides, 2.5 to 3 and -2.5 to -3. No range is applied here; the 0 to
    // 65535 limit sits on the edit.
    return int(std::lround(value));
}

TEmulationElement::TEmulationElement(QWidget* parent)
    : QFrame(parent)
{
}

void TEmulationElement::BuildTitle(QWidget* parent, const QRect& geometry)
{
    TitleLabel = new QLabel(parent);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    TitleLabel->setAlignment(Qt::AlignCenter);
    TitleLabel->setAutoFillBackground(true);
    QPalette pal = TitleLabel->palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    TitleLabel->setPalette(pal);
    TitleLabel->setGeometry(geometry);
}

void TEmulationElement::BuildEdits(QWidget* parent, double currentPrecision, const QRect& current,
                                   const QString& timeUnit, const QRect& time)
{
    CurrentNumericEdit = new TNumericEditEx(parent);
    CurrentNumericEdit->setObjectName(QStringLiteral("CurrentNumericEdit"));
    CurrentNumericEdit->setGeometry(current);
    CurrentNumericEdit->SetPrecision(currentPrecision);
    SetLimits(*CurrentNumericEdit, 0, 25.0);
    CurrentNumericEdit->SetUseUnitLabel(true);
    CurrentNumericEdit->SetUnitText(QStringLiteral("A"));
    TimeNumericEdit = new TNumericEditEx(parent);
    TimeNumericEdit->setObjectName(QStringLiteral("TimeNumericEdit"));
    TimeNumericEdit->setGeometry(time);
    TimeNumericEdit->SetPrecision(1.0);
    SetLimits(*TimeNumericEdit, 0, 65535);
    TimeNumericEdit->SetUseUnitLabel(true);
    TimeNumericEdit->SetUnitText(timeUnit);
    // The handler stores the new value in the edit before it reports the change, so a FireChange
    // that calls GetValues reads the new number and not the previous one.
    auto edited = [this](QObject* sender, double& value, double, bool&) {
        static_cast<TNumericEditEx*>(sender)->SetValue(value);
        DoChange();
    };
    CurrentNumericEdit->OnDataChange = edited;
    TimeNumericEdit->OnDataChange = edited;
}

void TEmulationElement::SetSwitchBox(QCheckBox* box)
{
    switchBox = box;
    // Qt sends clicked for the user's action but not for setChecked, so filling the box in
    // SetValues does not come through here.
    connect(box, &QCheckBox::clicked, this, [this] { DoChange(); });
}

void TEmulationElement::DoChange()
{
    if (!updating)
        FireChange();
}

void TEmulationElement::SetTitle(const QString& text)
{
    TitleLabel->setText(text.toUpper());
}

QString TEmulationElement::Title() const
{
    return TitleLabel->text();
}

void TEmulationElement::ShowCurrent(int current)
{
    // Tenths go back to amperes, 73 to 7.3, and the rounding in CurrentFromAmps returns 73 despite
    // the inexact binary fraction.
    CurrentNumericEdit->SetValue(current * 0.1);
}

int TEmulationElement::CurrentValue()
{
    return CurrentFromAmps(CurrentNumericEdit->Value());
}

void TEmulationElement::SetValues(bool on, int current, int time)
{
    updating = true;
    switchBox->setChecked(on);
    // Goes through the virtual call so that a frame showing levels can put its own form of the
    // current in the edit; CurrentValue is the matching way back.
    ShowCurrent(current);
    TimeNumericEdit->SetValue(time);
    updating = false;
}

void TEmulationElement::GetValues(bool& on, int& current, int& time)
{
    on = switchBox->isChecked();
    current = CurrentValue();
    time = TimeFromValue(TimeNumericEdit->Value());
}
