#include "pages/TabEmulazioneElementNew.h"

#include "controls/NumericEditEx.h"
#include "pages/TabEmulazioneElement.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>

TEmuBenzElementFrame::TEmuBenzElementFrame(QWidget* parent)
    : QFrame(parent)
{
    // Wide enough for the captions of this system's fonts.
    resize(276, 28);
    PanelData = new QWidget(this);
    PanelData->setObjectName(QStringLiteral("PanelData"));
    PanelData->setGeometry(0, 0, 276, 28);
    PanelData->setAutoFillBackground(true);
    TitleLabel = new QLabel(PanelData);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    TitleLabel->setAlignment(Qt::AlignCenter);
    TitleLabel->setAutoFillBackground(true);
    QPalette pal = TitleLabel->palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    TitleLabel->setPalette(pal);
    TitleLabel->setGeometry(2, 3, 60, 22);
    TitleLabel->installEventFilter(this);
    CurrentNumericEdit = new TNumericEditEx(PanelData);
    CurrentNumericEdit->setObjectName(QStringLiteral("CurrentNumericEdit"));
    CurrentNumericEdit->setGeometry(64, 3, 40, 22);
    CurrentNumericEdit->SetPrecision(0.01);
    CurrentNumericEdit->SetMaxValue(25.0);
    CurrentNumericEdit->SetUseUnitLabel(true);
    CurrentNumericEdit->SetUnitText(QStringLiteral("A"));
    PetrolON = new QCheckBox(QStringLiteral("Petrol ON"), PanelData);
    PetrolON->setObjectName(QStringLiteral("PetrolON"));
    PetrolON->setGeometry(130, 3, 76, 22);
    QFont small = PetrolON->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    PetrolON->setFont(small);
    TimeNumericEdit = new TNumericEditEx(PanelData);
    TimeNumericEdit->setObjectName(QStringLiteral("TimeNumericEdit"));
    TimeNumericEdit->setGeometry(206, 3, 40, 22);
    TimeNumericEdit->SetPrecision(1.0);
    TimeNumericEdit->SetMaxValue(65535);
    TimeNumericEdit->SetUseUnitLabel(true);
    TimeNumericEdit->SetUnitText(QStringLiteral("us"));
    connect(PetrolON, &QCheckBox::clicked, this, [this] { DoChange(); });
    auto edited = [this](QObject* sender, double& value, double, bool&) {
        static_cast<TNumericEditEx*>(sender)->SetValue(value);
        DoChange();
    };
    CurrentNumericEdit->OnDataChange = edited;
    TimeNumericEdit->OnDataChange = edited;
}

void TEmuBenzElementFrame::DoChange()
{
    if (!updating && OnChange)
        OnChange(this);
}

void TEmuBenzElementFrame::SetTitle(const QString& text)
{
    TitleLabel->setText(text.toUpper());
}

void TEmuBenzElementFrame::SetValues(bool petrolOn, int current, int time)
{
    updating = true;
    PetrolON->setChecked(petrolOn);
    CurrentNumericEdit->SetValue(current * 0.1);
    TimeNumericEdit->SetValue(time);
    updating = false;
}

void TEmuBenzElementFrame::GetValues(bool& petrolOn, int& current, int& time)
{
    petrolOn = PetrolON->isChecked();
    current = CurrentFromAmps(CurrentNumericEdit->Value());
    time = TimeFromValue(TimeNumericEdit->Value());
}

bool TEmuBenzElementFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TitleLabel) {
        // A phase without time cannot be chosen.
        const bool selectable = TimeNumericEdit->Value() != 0;
        if (event->type() == QEvent::Enter)
            TitleLabel->setCursor(selectable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        else if (event->type() == QEvent::Leave)
            TitleLabel->unsetCursor();
        else if (event->type() == QEvent::MouseButtonRelease && selectable && OnSelect)
            OnSelect(this);
    }
    return QFrame::eventFilter(watched, event);
}
