/*
 * The row lets the user edit a phase and also pick it by clicking its title. Edits are reported
 * through FireChange to OnChange, while the event filter on the title label turns a mouse release
 * into OnSelect.
 */
#include "pages/TabEmulazioneElementNew.h"

#include "controls/NumericEditEx.h"
#include "controls/ScreenScaler.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>

TEmuBenzElementFrame::TEmuBenzElementFrame(QWidget* parent)
    : TEmulationElement(parent)
{
    // Wide enough for the captions of this system's fonts.
    resize(276, 28);
    PanelData = new QWidget(this);
    PanelData->setObjectName(QStringLiteral("PanelData"));
    PanelData->setGeometry(0, 0, 276, 28);
    PanelData->setAutoFillBackground(true);
    BuildTitle(PanelData, QRect(2, 3, 60, 22));
    // The label has no click signal of its own, so its mouse events are caught in eventFilter.
    TitleLabel->installEventFilter(this);
    BuildEdits(PanelData, 0.01, QRect(64, 3, 40, 22), QStringLiteral("us"), QRect(206, 3, 40, 22));
    PetrolON = new QCheckBox(QStringLiteral("Petrol ON"), PanelData);
    PetrolON->setObjectName(QStringLiteral("PetrolON"));
    PetrolON->setGeometry(130, 3, 76, 22);
    PetrolON->setFont(ScaledFont(PetrolON->font(), 0.85));
    SetSwitchBox(PetrolON);
    // BuildEdits made both edits before the check box existed; this puts the box between them, as
    // on screen.
    setTabOrder(CurrentNumericEdit, PetrolON);
    setTabOrder(PetrolON, TimeNumericEdit);
}

void TEmuBenzElementFrame::FireChange()
{
    if (OnChange)
        OnChange(this);
}

bool TEmuBenzElementFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TitleLabel) {
        // A phase without time cannot be chosen.
        const bool selectable = TimeNumericEdit->Value() != 0;
        // The cursor is chosen on entry from the duration at that moment, while a release tests
        // the duration afresh.
        if (event->type() == QEvent::Enter)
            TitleLabel->setCursor(selectable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        else if (event->type() == QEvent::Leave)
            TitleLabel->unsetCursor();
        else if (event->type() == QEvent::MouseButtonRelease && selectable && OnSelect)
            OnSelect(this);
    }
    return QFrame::eventFilter(watched, event);
}
