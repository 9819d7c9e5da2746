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
    m_committed = currentIndex();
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

void TZorComboBox::KeyPress(QChar key, QKeyEvent* event)
{
    if (key == QChar(13)) {
        if (m_pending) {
            CloseUp();
            m_committed = currentIndex();
            // No item chosen: nothing to write.
            if (Value() && m_committed >= 0)
                Value()->SetUserValue(m_committed);
        } else {
            showPopup();
        }
    }
    if (OnKeyPress)
        OnKeyPress(this, key);
    if (event && key != QChar(13) && !key.isNull())
        TypeIntoList(event);  // incremental search
    m_pending = DroppedDown();
}

void TZorComboBox::EscapeOpenList()
{
    CloseUp();
    m_pending = false;
    SetIndexQuietly(m_committed);
}

void TZorComboBox::Change()
{
    if (OnChange)
        OnChange(this);
    // A change made with the list closed is written at once.
    if (!DroppedDown()) {
        m_pending = true;
        KeyPress(QChar(13), nullptr);
    }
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

void TZorComboBox::DoEnter()
{
    m_pending = false;
    m_committed = currentIndex();
}
