/*
 * Builds a dialog with a scrolling column of numeric edits and, when a sort type is set, refuses
 * to close with OK until their values are strictly ordered. AddReference appends one row at a time
 * and links it to the row before, so rows must be added in breakpoint order. Both buttons end in
 * done, which runs FormCloseQuery for an accepted result. Row position, label number and the order
 * check all go by an edit's index in edits.
 */
#include "controls/RiferimentiMappa.h"

#include "controls/ModificaMappa.h"
#include "controls/NumericEdit.h"
#include "platform/UserPrompt.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

TFormRiferimenti::TFormRiferimenti(QWidget* parent) : QDialog(parent)
{
    PrepareMapDialog(this, QStringLiteral("Modifica riferimenti mappa"), 226, 355);

    LabelTitolo = new QLabel(QStringLiteral("Riferimenti"), this);
    LabelTitolo->move(16, 8);
    BoxRiferimenti = new QScrollArea(this);
    BoxRiferimenti->setGeometry(16, 32, 193, 273);
    // No Tab stop of its own: Tab goes from the last value to OK.
    BoxRiferimenti->setFocusPolicy(Qt::NoFocus);
    box = new QWidget;
    QPalette cream = box->palette();
    cream.setColor(QPalette::Window, QColor(0xFF, 0xFB, 0xF0));
    box->setPalette(cream);
    box->setAutoFillBackground(true);
    box->resize(170, 20);
    // box has no parent until here; the scroll area takes ownership and destroys it together with
    // the labels and edits created in it, so edits holds plain pointers.
    BoxRiferimenti->setWidget(box);
    BoxRiferimenti->setPalette(cream);

    ButtonOk = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOk->setGeometry(32, 320, 75, 22);
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    ButtonAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    ButtonAnnulla->setGeometry(120, 320, 75, 22);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

TFormRiferimenti::~TFormRiferimenti() = default;

void TFormRiferimenti::AddReference(const QString& label, bool disableLimit, double minValue, double maxValue,
                                    double precision, double value)
{
    // The count before the insertion is the new row's index. The third row has i = 2: its label
    // ends in 3, its edit is named Edit2 and sits at y = 76, and box grows to 116 pixels.
    const int i = Count();
    auto* caption = new QLabel(label + QChar(' ') + QString::number(i + 1), box);
    caption->move(16, 32 * i + 20);
    auto* edit = new TNumericEdit(box);
    edit->setObjectName(QStringLiteral("Edit%1").arg(i));
    edit->setGeometry(88, 32 * i + 12, 60, edit->sizeHint().height());
    edit->SetValidation(false);
    edit->SetDisableLimit(disableLimit);
    SetLimits(*edit, minValue, maxValue);
    edit->SetPrecision(precision);
    edit->SetValue(value);
    edit->installEventFilter(this);
    if (!edits.empty()) {
        edits.back()->SetNextControl(edit);
        edit->SetPrevControl(edits.back());
    }
    edits.push_back(edit);
    box->resize(170, 32 * (i + 1) + 20);
}

TNumericEdit* TFormRiferimenti::Edit(int index) const
{
    return index >= 0 && index < Count() ? edits[index] : nullptr;
}

bool TFormRiferimenti::FormCloseQuery()
{
    if (sortType != 1 && sortType != 2)
        return true;
    // The order is checked on the values that will reach the unit, and the
    // edits show them.
    for (int i = 0; i < Count(); ++i) {
        // The limits are applied first, because heldValue converts the limited value. This loop
        // finishes before the comparison starts, since each comparison also needs the converted
        // value of the following edit.
        edits[i]->TakeLimited();
        if (heldValue)
            edits[i]->SetValue(heldValue(i, edits[i]->GetValue()));
    }
    for (int i = 0; i + 1 < Count(); ++i) {
        const double a = edits[i]->GetValue();
        const double b = edits[i + 1]->GetValue();
        // Equal neighbours are refused in both directions: 10, 10 fails for type 1 (rising) and
        // for type 2 (falling).
        const bool wrong = sortType == 1 ? a >= b : a <= b;
        if (wrong) {
            ShowMessage(sortError, windowTitle(), MB_OK | MB_ICONERROR);
            edits[i]->setFocus(Qt::OtherFocusReason);
            BoxRiferimenti->ensureWidgetVisible(edits[i]);
            return false;
        }
    }
    return true;
}

void TFormRiferimenti::done(int result)
{
    // Returning without the base call keeps the dialog open; a rejected result skips the check, so
    // cancelling works with unsorted values.
    if (result == QDialog::Accepted && !FormCloseQuery())
        return;
    QDialog::done(result);
}

bool TFormRiferimenti::eventFilter(QObject* watched, QEvent* event)
{
    // However an edit gets the focus (arrows, Enter, Tab, the order check),
    // the box scrolls it into view.
    if (event->type() == QEvent::FocusIn)
        if (auto* edit = qobject_cast<TNumericEdit*>(watched))
            BoxRiferimenti->ensureWidgetVisible(edit);
    return QDialog::eventFilter(watched, event);
}
