/*
 * Each row call places one control at the running top, binds it by variable name and then moves
 * top down by RowStep, so rows come out in the order they are called. Bind looks the variable up
 * in the data module and records it in the caller's list, whichever control asks for it. A row
 * whose variable is unnamed or not found is still built and placed, just without a value attached.
 * PageGroup stands apart and makes a titled box.
 */
#include "pages/PageColumn.h"

#include "controls/ValueEditEx.h"
#include "controls/ZorCheckBox.h"
#include "controls/ZorComboBox.h"
#include "controls/ZorGroupBox.h"
#include "controls/ZorLabel.h"
#include "datamodule/iodata.h"
#include "ecu/ZorNumber.h"

TPageColumn::TPageColumn(TSerialDataModule* dm, QWidget* parent, int captionLeft, int fieldLeft, int top,
                         std::vector<TZorSerialData*>* bound)
    : dm(dm)
    , parent(parent)
    , captionLeft(captionLeft)
    , fieldLeft(fieldLeft)
    , top(top)
    , bound(bound)
{
}

TZorSerialData* TPageColumn::Bind(const char* variable)
{
    // A null module, a null name and an unknown name end alike in a null result, and nothing is
    // added to bound.
    TZorSerialData* v = dm && variable ? dm->FindVariable(QString::fromLatin1(variable)) : nullptr;
    if (v && bound)
        bound->push_back(v);
    return v;
}

TValueEditEx* TPageColumn::Edit(const char* name, const char* variable, const QString& caption, const QString& unit,
                                int width)
{
    auto* edit = new TValueEditEx(parent);
    edit->setObjectName(QLatin1String(name));
    // The 22-pixel edit sits in the middle of a 24-pixel combo row: (24 - 22) / 2 puts it one
    // pixel below top.
    edit->setGeometry(fieldLeft, top + (ComboHeight - EditHeight) / 2, width, EditHeight);
    edit->EditLabel()->SetLabelSpacing(fieldLeft - captionLeft);
    edit->EditLabel()->SetCaption(caption);
    if (!unit.isEmpty()) {
        edit->SetUseUnitLabel(true);
        edit->SetUnitText(unit);
    }
    // The cast lets through number variables; for another kind the edit stays unattached.
    if (auto* v = dynamic_cast<TZorNumber*>(Bind(variable)))
        edit->SetValue(v);
    top += RowStep;
    return edit;
}

TZorComboBox* TPageColumn::Combo(const char* name, const char* variable, const QString& caption,
                                 const QStringList& items, int width)
{
    auto* combo = new TZorComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setGeometry(fieldLeft, top, width, ComboHeight);
    combo->addItems(items);
    combo->ComboLabel()->SetLabelSpacing(fieldLeft - captionLeft);
    combo->ComboLabel()->SetCaption(caption);
    if (auto* v = dynamic_cast<TZorNumber*>(Bind(variable)))
        combo->SetValue(v);
    top += RowStep;
    return combo;
}

TZorCheckBox* TPageColumn::Check(const char* name, const char* variable, int bit, const QString& caption)
{
    auto* box = new TZorCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setText(caption);
    // Without a RowWidth the box takes its own hint plus 8 pixels, measured after the caption is
    // set.
    const int width = RowWidth > 0 ? RowWidth : box->sizeHint().width() + 8;
    box->setGeometry(captionLeft, top, width, ComboHeight);
    if (auto* v = dynamic_cast<TZorNumber*>(Bind(variable))) {
        // The condition and both values are in place before the variable is attached, so the box
        // is never bound without its rule.
        box->SetCondition(ccMaskedBit);
        box->SetConditionValue(bit);
        box->SetCheckedValue(bit);
        box->SetUncheckedValue(0);
        box->SetValue(v);
    }
    top += RowStep;
    return box;
}

TZorLabel* TPageColumn::Label(const char* name, const char* variable, const QString& caption, const QString& format,
                              int width)
{
    auto* label = new TZorLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(fieldLeft, top + (ComboHeight - EditHeight) / 2, width, EditHeight);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->SetDataFormat(format);
    label->ChildLabel()->SetLabelSpacing(fieldLeft - captionLeft);
    label->ChildLabel()->SetCaption(caption);
    // No cast here: a label shows other variables than numbers too.
    if (TZorSerialData* v = Bind(variable))
        label->SetValue(v);
    top += RowStep;
    return label;
}

TZorGroupBox* PageGroup(QWidget* parent, const char* name, const QString& title, int left, int top, int width,
                        int height)
{
    auto* group = new TZorGroupBox(parent);
    group->setObjectName(QLatin1String(name));
    group->setTitle(title);
    group->setGeometry(left, top, width, height);
    return group;
}
