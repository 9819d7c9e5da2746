#pragma once
// The caption label of a control: a sibling label that keeps itself beside
// its control.
#include "controls/ControlTypes.h"

#include <QLabel>
#include <QPointer>

class TChildLabel : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TChildLabel)

public:
    // How the label stands against its anchor: the caption-label rule, or the
    // rule of an edit's own bound label (lpLeft and lpAbove keep the label
    // wholly outside the control).
    enum TPlacement { plChild, plBound };

    // Created beside control, on the control's parent; captioned with its name.
    explicit TChildLabel(QWidget* control, TPlacement placement = plChild);

    QWidget* Control() const { return m_control; }

    TLabelPosition LabelPosition() const { return m_position; }
    void SetLabelPosition(TLabelPosition position);
    int LabelSpacing() const { return m_spacing; }
    void SetLabelSpacing(int spacing);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);

    // Sets the text, fits the size to it and re-places the label.
    void SetCaption(const QString& caption);
    QString Caption() const { return text(); }

    // Fits the size to the text and re-places the label beside its control.
    void AdjustBounds();

    TSenderEvent OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<QWidget> m_control;
    TPlacement m_placement;
    TLabelPosition m_position = lpLeft;
    int m_spacing = 80;
    TAlignment m_alignment = taLeftJustify;
};
