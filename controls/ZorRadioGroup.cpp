#include "controls/ZorRadioGroup.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>

TZorRadioGroup::TZorRadioGroup(QWidget* parent)
    : QGroupBox(parent)
{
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
    for (int i = 0; i < n; ++i) {
        QRadioButton* button = m_buttons[i];
        const QImage& picture = button->isChecked() ? m_checked : m_notChecked;
        button->setGeometry((i / perColumn) * columnWidth + 8, step * (i + 1), 12, 12);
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
