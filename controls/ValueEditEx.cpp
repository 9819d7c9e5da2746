/*
 * Connects a line edit to a variable in both directions. Values arrive in HandleMessage, which
 * shows them and notes whether the variable is defined; typed text leaves through the key filter
 * and CommitValue. ShowVariable puts the variable's own value back when an entry is abandoned or
 * refused. The aspect and the defined flag together decide whether the field is visible and
 * enabled.
 */
#include "controls/ValueEditEx.h"

#include "controls/NumberEntry.h"
#include "controls/Resizer.h"
#include "ecu/ZorNumber.h"
#include "platform/Clock.h"
#include "platform/Numbers.h"

#include <QKeyEvent>

TValueEditEx::TValueEditEx(QWidget* parent)
    : TNumberLineEdit(parent, true)
    , m_resizer(new TResizer(this))
{
    m_companions.CreateCaptionLabel();
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    resize(96, sizeHint().height());
    setText(QStringLiteral("0"));
}

TValueEditEx::~TValueEditEx() = default;

void TValueEditEx::SetAutoSize(bool on)
{
    if (m_autoSize == on)
        return;
    m_autoSize = on;
    ApplyAutoSize();
}

void TValueEditEx::ApplyAutoSize()
{
    if (m_autoSize && hasFrame()) {
        setFixedHeight(sizeHint().height());
    } else {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

void TValueEditEx::changeEvent(QEvent* event)
{
    TNumberLineEdit::changeEvent(event);
    if (m_autoSize && event->type() == QEvent::FontChange)
        ApplyAutoSize();
}

void TValueEditEx::ShowNumber(double value)
{
    const QString t = FloatToStr(value);
    // setText drops the selection and the undo history and moves the cursor, so an unchanged text
    // is left alone.
    if (t != text())
        setText(t);
}

void TValueEditEx::ShowVariable()
{
    if (TZorNumber* v = Value())
        ShowNumber(v->GetValue());
}

bool TValueEditEx::CommitValue()
{
    TZorNumber* v = Value();
    if (!v)
        return false;
    double typed = 0;
    // Text that is not a number is replaced at once by the held value; a number that SetUserValue
    // refuses stays in the field, and the caller decides what to show.
    if (!TryStrToFloat(text(), typed)) {
        double held = 0;
        v->ReadUserValue(held);
        setText(FloatToStr(held));
        return false;
    }
    return v->SetUserValue(typed);
}

void TValueEditEx::SetDataNotDefinedAspect(TDataDefinedAspect aspect)
{
    if (aspect == m_aspect)
        return;
    if (aspect == ddNone) {
        // This must run while m_aspect still has its old value, as with ddNone the call does
        // nothing and the field would stay hidden or disabled.
        ApplyDataDefinedAspect(true);  // a hidden or disabled field comes back
        m_aspect = ddNone;
        return;
    }
    m_aspect = aspect;
    ApplyDataDefinedAspect(m_defined);
}

void TValueEditEx::ApplyDataDefinedAspect(bool defined)
{
    switch (m_aspect) {
    case ddInvisible:
        // Each aspect sets both visibility and enabling, so switching from one to the other undoes
        // what the first had done.
        setVisible(defined);
        setEnabled(true);
        break;
    case ddDisabled:
        setVisible(true);
        setEnabled(defined);
        break;
    case ddNone:
        break;
    }
}

LRESULT TValueEditEx::HandleMessage(unsigned message, WPARAM wParam, LPARAM lParam)
{
    double value = 0;
    switch (message) {
    case WM_SERIALDATA_REFRESH:
    case WM_SERIALDATA_CHANGED:
        if (m_binding.MessageValue(message, wParam, value))
            ShowNumber(value);
        // Either message proves that the variable exists, even when MessageValue yields no number
        // to show.
        ApplyDataDefinedAspect(true);
        m_defined = true;
        break;
    case WM_SERIALDATA_ERROR:
        // Other errors leave the text and the aspect as they are.
        if (lParam & StatusVariableAbsent) {
            ApplyDataDefinedAspect(false);
            m_defined = false;
        }
        break;
    default:
        break;
    }
    return 0;
}

void TValueEditEx::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        ShowVariable();
        selectAll();
        QLineEdit::keyPressEvent(event);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // With the option off, the arrows go on to the number filter like other keys.
        if (m_arrowMoveFocus) {
            if (event->key() == Qt::Key_Up)
                FocusPrevControl();
            else
                FocusNextControl();
            return;
        }
        break;
    default:
        break;
    }
    TNumberFilter rules;
    if (TZorNumber* v = Value()) {
        rules.DecimalAllowed = PrecisionAllowsDecimals(v->Precision());
        // A range of 0 to 100 bars the minus sign and -40 to 120 allows it; when both limits are 0
        // it is allowed too.
        rules.MinusAllowed = v->ValueMin() < 0 || (v->ValueMin() == 0 && v->ValueMax() == 0);
    }
    if (TypeNumberKey(event, rules, {}) != tkEnter)
        return;
    if (CommitValue()) {
        FocusNextControl();
    } else {
        // The focus stays here after a failure, and the selected text lets the next key replace
        // it.
        ErrorBeep();
        ShowVariable();
        selectAll();
    }
}

void TValueEditEx::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (IsFocusMove(event))
        selectAll();
}

void TValueEditEx::focusOutEvent(QFocusEvent* event)
{
    if (IsFocusMove(event)) {
        // With validation on, leaving a bound field discards what was typed, so Enter is what
        // writes it; with validation off, leaving writes it. An unbound field also reaches
        // CommitValue, which returns false and keeps the text.
        if (m_validation && Value())
            ShowVariable();
        else
            CommitValue();
    }
    QLineEdit::focusOutEvent(event);
}
