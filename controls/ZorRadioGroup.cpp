#include "controls/ZorRadioGroup.h"

#include "controls/FocusMark.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>

TZorRadioGroup::TZorRadioGroup(QWidget* parent)
    : QGroupBox(parent)
{
    // One Tab stop for the group: the arrows choose the item, the buttons
    // themselves take no focus.
    setFocusPolicy(Qt::TabFocus);
}

void TZorRadioGroup::SetItems(const QStringList& items)
{
    const int index = ItemIndex();
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_items = items;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(this);
        button->setFocusPolicy(Qt::NoFocus);
        m_buttons.append(button);
    }
    SetItemIndex(index);
}

int TZorRadioGroup::ItemIndex() const
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i]->isChecked())
            return i;
    }
    return -1;
}

void TZorRadioGroup::SetItemIndex(int index)
{
    // An exclusive button refuses to be unchecked: -1 leaves none checked
    // only with the exclusion off while the states are set.
    for (QRadioButton* button : m_buttons)
        button->setAutoExclusive(false);
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(i == index);
    for (QRadioButton* button : m_buttons)
        button->setAutoExclusive(true);
    Arrange();
}

void TZorRadioGroup::SetColumns(int columns)
{
    m_columns = qMax(1, columns);
    Arrange();
}

void TZorRadioGroup::SetTransparent(bool transparent)
{
    m_transparent = transparent;
    setAttribute(Qt::WA_NoSystemBackground, transparent);
    update();
}

void TZorRadioGroup::SetPictureChecked(const QImage& picture)
{
    m_checked = picture;
    Arrange();
}

void TZorRadioGroup::SetPictureNotChecked(const QImage& picture)
{
    m_notChecked = picture;
    Arrange();
}

QRadioButton* TZorRadioGroup::Button(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

QSize TZorRadioGroup::ButtonSize() const
{
    const QStyle* s = style();
    return QSize(std::max(12, s->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, this)),
                 std::max(12, s->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, this)));
}

int TZorRadioGroup::FontHeight() const
{
    return QFontInfo(font()).pixelSize();
}

void TZorRadioGroup::Arrange()
{
    const int n = m_buttons.size();
    if (n == 0) {
        update();
        return;
    }
    // Columns side by side; the tops are one step apart whatever the columns.
    const int step = height() / (n + 1);
    const int perColumn = (n + m_columns - 1) / m_columns;
    const int columnWidth = (width() - 10) / m_columns;
    // Room for the style's whole ring, which may be drawn larger than 12.
    const QSize size = ButtonSize();
    for (int i = 0; i < n; ++i) {
        QRadioButton* button = m_buttons[i];
        const QImage& picture = button->isChecked() ? m_checked : m_notChecked;
        button->setGeometry((i / perColumn) * columnWidth + 8, step * (i + 1), size.width(), size.height());
        if (picture.isNull()) {
            button->setText(QString());
            button->show();
        } else {
            button->hide();
        }
    }
    update();
}

int TZorRadioGroup::TextTop(int index) const
{
    const QRadioButton* b = m_buttons[index];
    return b->y() + b->height() / 3 - FontHeight() / 2;
}

bool TZorRadioGroup::InBand(int index, int y) const
{
    const QRadioButton* b = m_buttons[index];
    return TextTop(index) <= y && y <= b->y() + b->height() / 2 + FontHeight() / 2;
}

void TZorRadioGroup::paintEvent(QPaintEvent* event)
{
    QGroupBox::paintEvent(event);
    QPainter p(this);
    for (int i = 0; i < m_buttons.size(); ++i) {
        const QRadioButton* b = m_buttons[i];
        const QImage& picture = b->isChecked() ? m_checked : m_notChecked;
        int textX = b->x() + 20;
        if (!picture.isNull()) {
            const QRect target(b->x(), b->y() + b->height() / 2 - picture.height() / 2, picture.width(),
                               picture.height());
            p.drawImage(target, picture);
            textX = target.x() + target.width() + 10;
        }
        p.drawText(QPoint(textX, TextTop(i) + fontMetrics().ascent()), m_items.value(i));
        // The focus mark goes round the chosen item (the first while none is).
        if (hasFocus() && i == qMax(0, ItemIndex())) {
            const QRect text(textX, TextTop(i), fontMetrics().horizontalAdvance(m_items.value(i)), fontMetrics().height());
            DrawFocusMark(p, text.adjusted(-3, -1, 3, 1), palette().color(QPalette::WindowText));
        }
    }
}

void TZorRadioGroup::keyPressEvent(QKeyEvent* event)
{
    // The arrows choose the item before or after the chosen one, Space the
    // first while none is chosen; each choice clicks its button as a mouse
    // click does.
    const int n = int(m_buttons.size());
    const int index = ItemIndex();
    int wanted = -2;
    if (!(event->modifiers() & ~Qt::KeypadModifier)) {
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            wanted = index < 0 ? 0 : qMax(0, index - 1);
            break;
        case Qt::Key_Down:
        case Qt::Key_Right:
            wanted = index < 0 ? 0 : qMin(n - 1, index + 1);
            break;
        case Qt::Key_Space:
            wanted = qMax(0, index);
            break;
        default:
            break;
        }
    }
    if (wanted == -2 || n == 0) {
        QGroupBox::keyPressEvent(event);
        return;
    }
    event->accept();
    if (wanted != index && isEnabled() && m_buttons[wanted]->isEnabled()) {
        m_buttons[wanted]->click();
        Arrange();
    }
}

void TZorRadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    Arrange();
}

void TZorRadioGroup::mousePressEvent(QMouseEvent* event)
{
    if (focusPolicy() != Qt::NoFocus && isEnabled())
        setFocus(Qt::MouseFocusReason);
    const int y = int(event->position().y());
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (InBand(i, y)) {
            // The user's choice clicks its button, so that what listens to
            // the buttons hears it; the same item again is no choice.
            if (i != ItemIndex())
                m_buttons[i]->click();
            Arrange();
            return;
        }
    }
    update();
}
