#include "controls/ZorCheckBox.h"

#include "controls/FocusMark.h"
#include "controls/NumberEntry.h"
#include "controls/Resizer.h"
#include "ecu/ZorNumber.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

TZorCheckBox::TZorCheckBox(QWidget* parent)
    : QCheckBox(parent)
    , m_resizer(new TResizer(this))
{
    setTristate(false);
    // Tab reaches the box; a click toggles it without taking the focus.
    setFocusPolicy(Qt::TabFocus);
    setProperty(OwnFocusMark, true);
    connect(this, &QCheckBox::toggled, this, [this] { Click(); });
}

TZorCheckBox::~TZorCheckBox() = default;

void TZorCheckBox::SetCondition(TCheckCondition condition)
{
    m_condition = condition;
    RefreshFromValue();
}

void TZorCheckBox::SetConditionValue(double value)
{
    m_conditionValue = value;
    RefreshFromValue();
}

void TZorCheckBox::SetCheckedZero(bool on)
{
    m_checkedZero = on;
    if (on)
        m_checkedValue = 0;
}

void TZorCheckBox::SetPictureChecked(const QImage& picture)
{
    m_pictureChecked = picture;
    update();
}

void TZorCheckBox::SetPictureNotChecked(const QImage& picture)
{
    m_pictureNotChecked = picture;
    update();
}

void TZorCheckBox::SetTransparent(bool on)
{
    m_transparent = on;
    update();
}

void TZorCheckBox::SetAutoAdjustTheme(bool on)
{
    m_autoAdjustTheme = on;
    // No themed parent background is drawn here, so partial drawing is off.
    if (on)
        m_disablePartialDraw = true;
}

bool TZorCheckBox::RefreshFromValue()
{
    if (!Value())
        return true;
    // A failed read keeps the previous raw value, which still decides the mark.
    double value = 0;
    const bool ok = m_binding.Reread(value);
    ApplyCondition(value);
    return ok;
}

void TZorCheckBox::ApplyCondition(double value)
{
    const bool saved = m_clicksDisabled;
    m_clicksDisabled = true;
    bool checked = false;
    switch (m_condition) {
    case ccEqualTo:
        checked = value == m_conditionValue;
        break;
    case ccNotEqualTo:
        checked = value != m_conditionValue;
        break;
    case ccMinorOf:
        checked = value < m_conditionValue;
        break;
    case ccGreaterOf:
        checked = value > m_conditionValue;
        break;
    case ccMaskedBit:
        checked = double(TruncToInt(value) & TruncToInt(m_conditionValue)) == m_checkedValue;
        break;
    }
    setChecked(checked);
    m_clicksDisabled = saved;
}

void TZorCheckBox::Click()
{
    if (m_clicksDisabled)
        return;
    if (OnClick)
        OnClick(this);
    TZorNumber* v = Value();
    if (!v)
        return;
    const double c = isChecked() ? m_checkedValue : m_uncheckedValue;
    if (m_condition == ccMaskedBit) {
        double current = 0;
        if (!v->ReadUserValue(current))
            return;
        const int mask = TruncToInt(m_conditionValue);
        v->SetUserValue((TruncToInt(current) & ~mask) | (TruncToInt(c) & mask));
        return;
    }
    const bool saved = v->DisableLimits;
    v->DisableLimits = true;
    v->SetUserValue(c);
    v->DisableLimits = saved;
}

LRESULT TZorCheckBox::HandleMessage(unsigned message, WPARAM wParam, LPARAM)
{
    double value = 0;
    if (m_binding.MessageValue(message, wParam, value))
        ApplyCondition(value);
    return 0;
}

void TZorCheckBox::paintEvent(QPaintEvent* event)
{
    const QImage& picture = isChecked() ? m_pictureChecked : m_pictureNotChecked;
    if (!m_transparent || picture.isNull()) {
        QCheckBox::paintEvent(event);
        if (hasFocus()) {
            QPainter p(this);
            QStyleOptionButton option;
            initStyleOption(&option);
            const QRect mark = style()->subElementRect(QStyle::SE_CheckBoxFocusRect, &option, this);
            DrawFocusMark(p, mark.adjusted(-1, 0, 1, 0).intersected(rect()), palette().color(QPalette::WindowText));
        }
        return;
    }
    QPainter p(this);
    const bool enabled = isEnabled();
    p.setOpacity(enabled ? 1.0 : 150 / 255.0);
    p.drawImage(QPoint(0, (height() - picture.height()) / 2), picture);
    p.setOpacity(1.0);
    p.setPen(enabled ? palette().color(QPalette::WindowText) : QColor(Qt::gray));
    const QRect textRect(picture.width() + 5, 0, width() - picture.width() - 5, height());
    QRect drawn;
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text(), &drawn);
    if (hasFocus())
        DrawFocusMark(p, drawn.isEmpty() ? rect() : drawn.adjusted(-2, -1, 2, 1), palette().color(QPalette::WindowText));
}

void TZorCheckBox::mousePressEvent(QMouseEvent* event)
{
    // The box toggles on the press, takes no focus and fires no mouse-down event.
    if (event->button() == Qt::LeftButton) {
        setChecked(!isChecked());
        update();
    }
}

void TZorCheckBox::mouseReleaseEvent(QMouseEvent*) {}

void TZorCheckBox::mouseMoveEvent(QMouseEvent*) {}

void TZorCheckBox::keyPressEvent(QKeyEvent* event)
{
    // Space toggles the box that has the focus (once per press); every
    // other key goes on to the parent.
    if (IsPlainSpace(*event)) {
        if (!event->isAutoRepeat()) {
            setChecked(!isChecked());
            update();
        }
        event->accept();
        return;
    }
    event->ignore();
}

void TZorCheckBox::keyReleaseEvent(QKeyEvent* event)
{
    event->setAccepted(IsPlainSpace(*event));
}

void TZorCheckBox::changeEvent(QEvent* event)
{
    QCheckBox::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}
