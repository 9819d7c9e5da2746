#pragma once
// The companions that the entry controls share: caption label, skin
// background (back shape or back image), unit label and the scale rule. The
// companions are siblings of their control (children of its parent) and are
// owned by it.
#include "controls/ChildLabel.h"
#include "controls/ControlTypes.h"
#include "controls/ZorShapes.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>

class TCompanions {
public:
    struct TTraits {
        bool Skinned = false;           // skin background and unit label
        bool LabelFollowsEnabled = false;
    };

    TCompanions(QWidget* control, TTraits traits);
    ~TCompanions();
    TCompanions(const TCompanions&) = delete;
    TCompanions& operator=(const TCompanions&) = delete;

    // Caption label.
    TChildLabel* CaptionLabel() const { return m_caption; }
    TChildLabel* CreateCaptionLabel(TChildLabel::TPlacement placement = TChildLabel::plChild);
    void FreeCaptionLabel();

    // Skin background and unit label.
    TSkinStyle SkinStyle() const { return m_style; }
    void SetSkinStyle(TSkinStyle style);
    TZorShape* BackShape() const { return m_shape; }
    TZorImage* BackImage() const { return m_image; }
    bool FixedShape() const { return m_fixedShape; }
    void SetFixedShape(bool fixed) { m_fixedShape = fixed; }
    int ShapeLeftSpacing() const { return m_leftSpacing; }
    void SetShapeLeftSpacing(int spacing, bool refit = true);
    int ShapePenWidth() const { return m_penWidth; }
    void SetShapePenWidth(int width);
    bool UseUnitLabel() const { return m_useUnitLabel; }
    void SetUseUnitLabel(bool use);
    QLabel* UnitLabel() const { return m_unit; }
    // Sets the unit text and fits the unit label to it.
    void SetUnitText(const QString& text);

    // What the control reports.
    void BoundsChanged();
    void ParentChanged();
    void VisibleChanged(bool visible);
    void EnabledChanged(bool enabled);
    // The form's scaling: the control's bounds by m / d, the companions kept in place.
    void ChangeScale(int m, int d);
    bool Scaling() const { return m_scaling; }

private:
    QWidget* CompanionParent() const;
    void Adopt(QWidget* companion);
    void FitBackShape();
    void PlaceUnitLabel();
    int UnitWidth() const;

    QWidget* m_control;
    TTraits m_traits;
    QPointer<TChildLabel> m_caption;
    QPointer<TZorShape> m_shape;
    QPointer<TZorImage> m_image;
    QPointer<QLabel> m_unit;
    TSkinStyle m_style = asNone;
    bool m_fixedShape = false;
    int m_leftSpacing = 0;
    int m_penWidth = 2;
    bool m_useUnitLabel = false;
    bool m_scaling = false;
    QRect m_bounds;
};

// Routes a control's geometry, parent, visibility and enabled changes to its
// companions.
template <class Base>
class TCompanionHost : public Base {
public:
    void setVisible(bool visible) override
    {
        Base::setVisible(visible);
        m_companions.VisibleChanged(visible);
    }
    // Called by the form's scaling with its multiplier and divisor.
    virtual void ChangeScale(int m, int d) { m_companions.ChangeScale(m, d); }

protected:
    TCompanionHost(QWidget* parent, TCompanions::TTraits traits)
        : Base(parent)
        , m_companions(this, traits)
    {
    }

    void moveEvent(QMoveEvent* event) override
    {
        Base::moveEvent(event);
        m_companions.BoundsChanged();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        Base::resizeEvent(event);
        m_companions.BoundsChanged();
    }
    void changeEvent(QEvent* event) override
    {
        Base::changeEvent(event);
        if (event->type() == QEvent::EnabledChange)
            m_companions.EnabledChanged(this->isEnabled());
        else if (event->type() == QEvent::ParentChange)
            m_companions.ParentChanged();
    }

    TCompanions m_companions;
};

// A control with skin background and unit label.
template <class Base>
class TSkinnedHost : public TCompanionHost<Base> {
public:
    TSkinStyle SkinStyle() const { return this->m_companions.SkinStyle(); }
    void SetSkinStyle(TSkinStyle style) { this->m_companions.SetSkinStyle(style); }
    TZorShape* BackShape() const { return this->m_companions.BackShape(); }
    TZorImage* BackImage() const { return this->m_companions.BackImage(); }
    bool FixedShape() const { return this->m_companions.FixedShape(); }
    void SetFixedShape(bool fixed) { this->m_companions.SetFixedShape(fixed); }
    int ShapeLeftSpacing() const { return this->m_companions.ShapeLeftSpacing(); }
    virtual void SetShapeLeftSpacing(int spacing) { this->m_companions.SetShapeLeftSpacing(spacing); }
    int ShapePenWidth() const { return this->m_companions.ShapePenWidth(); }
    void SetShapePenWidth(int width) { this->m_companions.SetShapePenWidth(width); }
    bool UseUnitLabel() const { return this->m_companions.UseUnitLabel(); }
    void SetUseUnitLabel(bool use) { this->m_companions.SetUseUnitLabel(use); }
    QLabel* UnitLabel() const { return this->m_companions.UnitLabel(); }
    void SetUnitText(const QString& text) { this->m_companions.SetUnitText(text); }

protected:
    TSkinnedHost(QWidget* parent, bool labelFollowsEnabled)
        : TCompanionHost<Base>(parent, {true, labelFollowsEnabled})
    {
    }
};
