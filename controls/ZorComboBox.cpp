#include "controls/ZorComboBox.h"

#include "controls/NumberEntry.h"
#include "controls/Resizer.h"
#include "ecu/ZorNumber.h"

#include <cmath>

TZorComboBox::TZorComboBox(QWidget* parent)
    : TDropListCombo(parent, false)
    , m_resizer(new TResizer(this))
{
    m_companions.CreateCaptionLabel();
}

TZorComboBox::~TZorComboBox() = default;

void TZorComboBox::SelectFromValue(double value)
{
    int index = -1;
    if (value >= 0 && std::isfinite(value)) {
        const int n = TruncToInt(value + 0.5);
        index = n < count() ? n : -1;
    }
    SetIndexQuietly(index);
    SaveIndex();
}

bool TZorComboBox::RefreshFromValue()
{
    if (!Value())
        return true;
    double value = 0;
    const bool ok = m_binding.Reread(value);
    SelectFromValue(value);
    return ok;
}

LRESULT TZorComboBox::HandleMessage(unsigned message, WPARAM wParam, LPARAM)
{
    double value = 0;
    if (m_binding.MessageValue(message, wParam, value))
        SelectFromValue(value);
    return 0;
}

void TZorComboBox::Commit(int index)
{
    // No item chosen: nothing to write.
    if (Value() && index >= 0)
        Value()->SetUserValue(index);
}

bool TZorComboBox::ClosedArrow(bool down)
{
    if (!m_arrowMoveFocus)
        return false;  // the next item, written at once
    if (down)
        FocusNextControl();
    else
        FocusPrevControl();
    return true;
}
