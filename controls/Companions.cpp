/*
 * Creates, places and deletes the widgets that accompany one control: caption, back shape or back
 * image, and unit label. TCompanionHost reports the control's changes, and the companions are then
 * placed, re-parented or shown to match. They are held in QPointers, so null means that a
 * companion does not exist. m_bounds remembers the control's last handled geometry, from which
 * BoundsChanged gets the change in width, and m_scaling holds that work off while ChangeScale sets
 * the geometry.
 */
#include "controls/Companions.h"

namespace {
const QColor ShapeColor = WinColor(0x261FE1);
}

TCompanions::TCompanions(QWidget* control, TTraits traits)
    : m_control(control)
    , m_traits(traits)
    , m_bounds(control->geometry())
{
}

TCompanions::~TCompanions()
{
    // As children of the control's parent, the companions would outlive the control. Those the
    // parent has already destroyed read as null here, and deleting null does nothing.
    delete m_caption.data();
    delete m_shape.data();
    delete m_image.data();
    delete m_unit.data();
}

QWidget* TCompanions::CompanionParent() const
{
    // Without a parent the companions wait, hidden, inside the control.
    return m_control->parentWidget() ? m_control->parentWidget() : m_control;
}

void TCompanions::Adopt(QWidget* companion)
{
    if (companion->parentWidget() != CompanionParent())
        companion->setParent(CompanionParent());
    // setParent hides a widget, so visibility is set after it. isHidden, unlike isVisible, is
    // false for a control that merely waits for its window to open, so its companions appear
    // together with it.
    companion->setVisible(m_control->parentWidget() && !m_control->isHidden());
}

TChildLabel* TCompanions::CreateCaptionLabel(TChildLabel::TPlacement placement)
{
    // An existing label is returned as it is, and placement is then ignored.
    if (!m_caption) {
        m_caption = new TChildLabel(m_control, placement);
        Adopt(m_caption);
        if (m_traits.LabelFollowsEnabled)
            m_caption->setEnabled(m_control->isEnabled());
    }
    return m_caption;
}

void TCompanions::FreeCaptionLabel()
{
    delete m_caption.data();
}

void TCompanions::SetSkinStyle(TSkinStyle style)
{
    if (!m_traits.Skinned)
        return;
    const QRect c = m_control->geometry();
    switch (style) {
    case asNone:
        delete m_shape.data();
        delete m_image.data();
        break;
    case asShape:
        delete m_image.data();
        // An existing shape is kept together with the colours it was given since; ShapeColor is
        // just for a new one.
        if (!m_shape) {
            m_shape = new TZorShape(CompanionParent());
            m_shape->setObjectName(QStringLiteral("BackShape"));
            m_shape->SetBrushColor(ShapeColor);
            m_shape->SetPenColor(ShapeColor);
            Adopt(m_shape);
        }
        m_shape->SetPenWidth(m_penWidth);
        m_shape->stackUnder(m_control);
        FitBackShape();
        // The fitted shape reaches under the unit label, which must therefore stand above it.
        if (m_unit)
            m_unit->raise();
        m_shape->update();
        break;
    case asImage:
        delete m_shape.data();
        if (!m_image) {
            m_image = new TZorImage(CompanionParent());
            m_image->setObjectName(QStringLiteral("BackImage"));
            Adopt(m_image);
        }
        if (m_unit) {
            // For a control at x 50, 100 wide, with a unit label 30 wide, the image runs from 48
            // to 202; the label, 10 to the right of the control, ends at 190.
            m_image->setGeometry(c.x() - 2, c.y() - 2, UnitWidth() + c.width() + 24, c.height() + 4);
            m_unit->raise();
        } else {
            m_image->setGeometry(c.x() - 2, c.y() - 2, c.width() + 4, c.height() + 4);
        }
        m_image->stackUnder(m_control);
        m_image->update();
        m_bounds = c;
        break;
    }
    m_style = style;
}

void TCompanions::SetShapeLeftSpacing(int spacing, bool refit)
{
    m_leftSpacing = spacing;
    if (refit && m_shape && !m_fixedShape)
        FitBackShape();
}

void TCompanions::SetShapePenWidth(int width)
{
    // Noted even without a shape or with a fixed one; the next SetSkinStyle(asShape) applies it.
    m_penWidth = width;
    if (m_shape && !m_fixedShape) {
        m_shape->SetPenWidth(width);
        FitBackShape();
        if (m_unit)
            m_unit->raise();
        m_shape->update();
    }
}

void TCompanions::SetUseUnitLabel(bool use)
{
    if (!m_traits.Skinned)
        return;
    if (use) {
        if (!m_unit) {
            m_unit = new QLabel(CompanionParent());
            m_unit->setObjectName(QStringLiteral("UnitLabel"));
            m_unit->setText(QStringLiteral("UnitLabel"));
            m_unit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            QPalette pal = m_unit->palette();
            pal.setColor(QPalette::WindowText, Qt::white);
            m_unit->setPalette(pal);
            Adopt(m_unit);
            // Gives the label its width, which FitBackShape reads below through UnitWidth.
            PlaceUnitLabel();
            m_unit->update();
        }
        if (m_shape && !m_fixedShape) {
            FitBackShape();
            m_unit->raise();
            m_shape->update();
        }
    } else {
        // Goes first: with m_unit null, FitBackShape takes its narrow width.
        delete m_unit.data();
        // The shape loses the unit label's room even when it is fixed.
        if (m_shape)
            FitBackShape();
    }
    m_useUnitLabel = use;
}

void TCompanions::SetUnitText(const QString& text)
{
    if (!m_unit || m_unit->text() == text)
        return;
    m_unit->setText(text);
    m_unit->resize(m_unit->sizeHint());
}

int TCompanions::UnitWidth() const
{
    return m_unit ? m_unit->width() : 0;
}

void TCompanions::FitBackShape()
{
    if (!m_shape)
        return;
    const QRect c = m_control->geometry();
    const int p = m_penWidth;
    const int s = m_leftSpacing != 0 ? m_leftSpacing : p;
    // With pen width 2, no left spacing and a control 100 wide, the shape is 2 + 100 + 2 = 104
    // wide; a unit label 30 wide makes it 2 + 100 + 30 + 24 = 156.
    const int w = m_unit ? s + c.width() + UnitWidth() + 24 : s + c.width() + p;
    m_shape->setGeometry(c.x() - s, c.y() - p, w, c.height() + 2 * p);
    m_bounds = c;
}

void TCompanions::PlaceUnitLabel()
{
    if (!m_unit)
        return;
    const QRect c = m_control->geometry();
    const QSize size = m_unit->sizeHint();
    m_unit->setGeometry(c.x() + c.width() + 10, c.y() + (c.height() - size.height()) / 2, size.width(),
                        size.height());
}

void TCompanions::BoundsChanged()
{
    const QRect c = m_control->geometry();
    // Read before m_bounds is overwritten. When one setGeometry both moves and resizes, two events
    // arrive: the first call takes the whole change in width and the second adds 0.
    const int oldWidth = m_bounds.width();
    m_bounds = c;
    if (!m_scaling) {
        PlaceUnitLabel();
        if (m_shape && !m_fixedShape) {
            const int p = m_penWidth;
            const int s = m_leftSpacing != 0 ? m_leftSpacing : p;
            // Growing by the difference keeps the room for a unit label: a shape of 156 becomes
            // 176 when the control goes from 100 to 120.
            m_shape->setGeometry(c.x() - s, c.y() - p, m_shape->width() + c.width() - oldWidth, c.height() + 2 * p);
        }
        if (m_image)
            m_image->setGeometry(c.x() - 2, c.y() - 2, m_image->width() + c.width() - oldWidth, c.height() + 4);
    }
    if (m_caption)
        m_caption->AdjustBounds();
}

void TCompanions::ParentChanged()
{
    for (QWidget* w : {static_cast<QWidget*>(m_caption.data()), static_cast<QWidget*>(m_shape.data()),
                       static_cast<QWidget*>(m_image.data()), static_cast<QWidget*>(m_unit.data())}) {
        if (w)
            Adopt(w);
    }
    // A re-parented widget lands on top of its new siblings, so the backgrounds go under the
    // control again; stackUnder needs both to share a parent, hence after Adopt.
    if (m_shape)
        m_shape->stackUnder(m_control);
    if (m_image)
        m_image->stackUnder(m_control);
    if (m_caption)
        m_caption->AdjustBounds();
    BoundsChanged();
}

void TCompanions::VisibleChanged(bool visible)
{
    // Without a parent the companions are children of the control and must stay hidden when it is
    // shown.
    const bool shown = visible && m_control->parentWidget();
    for (QWidget* w : {static_cast<QWidget*>(m_caption.data()), static_cast<QWidget*>(m_shape.data()),
                       static_cast<QWidget*>(m_image.data()), static_cast<QWidget*>(m_unit.data())}) {
        if (w)
            w->setVisible(shown);
    }
}

void TCompanions::EnabledChanged(bool enabled)
{
    if (m_traits.LabelFollowsEnabled && m_caption)
        m_caption->setEnabled(enabled);
}

void TCompanions::ChangeScale(int m, int d)
{
    if (d == 0)
        return;
    if (m_caption)
        m_caption->SetLabelSpacing(m * m_caption->LabelSpacing() / d);
    // setGeometry can send move and resize events at once, and BoundsChanged would then adjust the
    // shape, image and unit label that are handled below.
    m_scaling = true;
    const QRect c = m_control->geometry();
    // Multiplying before the integer division keeps precision: 25 by 3 / 2 gives 37, where 25 * (3
    // / 2) would give 25.
    m_control->setGeometry(c.x() * m / d, c.y() * m / d, c.width() * m / d, c.height() * m / d);
    // Qt holds back the events of a hidden control until it is shown; with m_bounds current, that
    // late BoundsChanged finds no change in width.
    m_bounds = m_control->geometry();
    m_scaling = false;
    if (m_caption)
        m_caption->AdjustBounds();
    if (!m_traits.Skinned)
        return;
    PlaceUnitLabel();
    if (m_shape && !m_fixedShape) {
        FitBackShape();
        if (m_unit)
            m_unit->raise();
        m_shape->update();
    }
    if (m_image)
        m_image->resize(m_image->width() * m / d, m_image->height() * m / d);
}
