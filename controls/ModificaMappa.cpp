/*
 * Lays out a fixed-size dialog with one number edit, three mode buttons, OK and Annulla, and turns
 * its text and checked button into values for the caller. Key presses for the edit go through
 * eventFilter, which applies rules built from RealNumbers at each key. Showing the dialog first
 * widens it to its captions, and closing it by either button records the checked mode. The number
 * is not stored apart: the getters parse the edit's text on each call.
 */
#include "controls/ModificaMappa.h"

#include "controls/NumberEntry.h"
#include "platform/Numbers.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

void PrepareMapDialog(QDialog* dialog, const QString& caption, int width, int height)
{
    dialog->setWindowTitle(caption);
    dialog->setWindowFlag(Qt::Tool);
    dialog->setFixedSize(width, height);
    QFont small = dialog->font();
    small.setPixelSize(11);
    dialog->setFont(small);
}

TFormModMappa::TFormModMappa(QWidget* parent) : QDialog(parent)
{
    PrepareMapDialog(this, QStringLiteral("Modifica valore"), 231, 144);
    QFont large = font();
    large.setPixelSize(13);

    EditValore = new QLineEdit(this);
    EditValore->setObjectName(QStringLiteral("EditValore"));
    EditValore->setGeometry(8, 16, 129, 24);
    EditValore->setFont(large);
    // Qt runs the filter installed last first, so the paste check added by KeepToTypedKeys sees a
    // key before the dialog's number filter does.
    EditValore->installEventFilter(this);
    KeepToTypedKeys(EditValore);

    GroupModalita = new QGroupBox(QString::fromUtf8("Modalità"), this);
    GroupModalita->setObjectName(QStringLiteral("GroupModalita"));
    GroupModalita->setGeometry(8, 46, 129, 83);
    GroupModalita->setFont(large);
    const char* items[] = {"A&ssoluta", "&Relativa", "&Percentuale"};
    // The buttons are children of the group, so their places count from its corner, with rows at
    // 18, 38 and 58.
    for (int i = 0; i < 3; ++i) {
        ModeItems[i] = new QRadioButton(QString::fromUtf8(items[i]), GroupModalita);
        ModeItems[i]->setGeometry(8, 18 + 20 * i, 115, 20);
    }

    ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setGeometry(143, 16, 75, 49);
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    ButtonAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
    ButtonAnnulla->setGeometry(143, 80, 75, 49);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);

    EditValore->setText(QStringLiteral("0"));
    EditValore->selectAll();
    // Starting with a checked button keeps ItemIndex from returning -1.
    SetItemIndex(0);
    setTabOrder(ButtonOK, ButtonAnnulla);
    setTabOrder(ButtonAnnulla, EditValore);
}

TFormModMappa::~TFormModMappa() = default;

bool TFormModMappa::TryGetDouble(double& value) const
{
    return TryStrToFloat(EditValore->text(), value);
}

double TFormModMappa::GetDouble() const
{
    double value = 0;
    return TryGetDouble(value) ? value : 0;
}

void TFormModMappa::SetDouble(double value)
{
    EditValore->setText(FloatToStr(value));
}

int TFormModMappa::GetInt() const
{
    bool ok = false;
    // toInt takes whole numbers only: "12.5" or a number beyond the int range gives 0, not a
    // truncated or clamped value.
    const int value = EditValore->text().trimmed().toInt(&ok);
    return ok ? value : 0;
}

void TFormModMappa::SetInt(int value)
{
    EditValore->setText(QString::number(value));
}

int TFormModMappa::ItemIndex() const
{
    for (int i = 0; i < 3; ++i)
        if (ModeItems[i]->isChecked())
            return i;
    return -1;
}

void TFormModMappa::SetItemIndex(int index)
{
    // An index outside 0 to 2 leaves the checked mode as it is.
    if (index >= 0 && index < 3)
        ModeItems[index]->setChecked(true);
}

TNumberFilter TFormModMappa::ValueRules() const
{
    TNumberFilter rules;
    // With RealNumbers false both separators are dropped, since the thousands one is turned into
    // the decimal one before that is tested.
    rules.DecimalAllowed = RealNumbers;
    return rules;
}

QChar TFormModMappa::EditValoreKeyPress(QChar key) const
{
    return FilterNumberChar(key, EditValore, ValueRules());
}

bool TFormModMappa::eventFilter(QObject* watched, QEvent* event)
{
    // Enter and Escape reach the buttons, Tab the next control.
    if (watched == EditValore && event->type() == QEvent::KeyPress
        && TakeNumberKey(EditValore, static_cast<QKeyEvent*>(event), ValueRules()))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Starts from the designed widths, not the current ones, so repeated calls do not add up. An item
// width of 115 gives a group of 129, buttons at 143 and a dialog of 231, as the constructor sets;
// an item needing 150 gives 164, 178 and 266.
void TFormModMappa::FitCaptions()
{
    // The form's places: operations 8 in from the group's sides, the buttons
    // 6 beside the group and 13 in from the right edge.
    constexpr int Margin = 8, Gap = 6, ButtonWidth = 75, RightEdge = 13;
    constexpr int FormItemWidth = 115, FormGroupWidth = 129;
    int itemWidth = FormItemWidth;
    for (QRadioButton* item : ModeItems)
        itemWidth = std::max(itemWidth, item->sizeHint().width());
    const int titleWidth = GroupModalita->fontMetrics().horizontalAdvance(GroupModalita->title()) + 2 * Margin;
    const int groupWidth = std::max({FormGroupWidth, itemWidth + Margin + Gap, titleWidth});
    for (QRadioButton* item : ModeItems)
        item->resize(groupWidth - Margin - Gap, item->height());
    GroupModalita->resize(groupWidth, GroupModalita->height());
    EditValore->resize(groupWidth, EditValore->height());
    const int buttonsLeft = Margin + groupWidth + Gap;
    ButtonOK->move(buttonsLeft, ButtonOK->y());
    ButtonAnnulla->move(buttonsLeft, ButtonAnnulla->y());
    setFixedSize(buttonsLeft + ButtonWidth + RightEdge, height());
}

void TFormModMappa::setVisible(bool visible)
{
    // Fitting comes before the base call so that the window appears at its final size.
    if (visible)
        FitCaptions();
    QDialog::setVisible(visible);
}

void TFormModMappa::done(int result)
{
    // Accept and reject both end here. The mode is read before the base call, which emits the
    // closing signals, so their handlers already see it.
    mode = ItemIndex();
    QDialog::done(result);
}
