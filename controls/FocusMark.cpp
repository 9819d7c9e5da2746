#include "controls/FocusMark.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>

namespace {

// The style's focus frame of buttons, tab rows, list items, a group box's
// check and the current well of the colour dialog's colour grids is the mark
// (a tool button's over its picture, which would hide it);
// a focused list or slider is marked round its whole face too (a list
// without a current item shows no item's frame), a drop-down list or a spin
// box round its text. Each shows it however it got the focus: the style's own frames of
// tabs and drop-down lists show only after a key moved the focus.
class TFocusMarkStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_FrameFocusRect && widget && widget->property(OwnFocusMark).toBool())
            return;
        // A tool button's frame lies under its picture: it is drawn over it.
        if (element == PE_FrameFocusRect && qobject_cast<const QToolButton*>(widget))
            return;
        if (element == PE_FrameFocusRect && painter && option
            && (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QTabBar*>(widget)
                || qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QGroupBox*>(widget)
                || (widget && widget->inherits("QWellArray")))) {
            const bool selected = option->state & State_Selected;
            DrawFocusMark(*painter, option->rect,
                          option->palette.color(selected ? QPalette::HighlightedText : widget->foregroundRole()));
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // A tab row's current tab: the mark in place of the style's frame.
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
            tab && element == CE_TabBarTabLabel && painter && (tab->state & State_HasFocus)
            && !(widget && widget->property(OwnFocusMark).toBool())) {
            QStyleOptionTab plain(*tab);
            plain.state &= ~State_HasFocus;
            QProxyStyle::drawControl(element, &plain, painter, widget);
            DrawFocusMark(*painter, tab->rect.adjusted(3, 3, -3, -3), tab->palette.color(QPalette::WindowText));
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
        if (!painter || !option || !(option->state & State_HasFocus))
            return;
        // A push button's face shows no focus frame of the style's own.
        if (element == CE_PushButton && qobject_cast<const QPushButton*>(widget))
            DrawFocusMark(*painter, subElementRect(SE_PushButtonFocusRect, option, widget),
                          option->palette.color(QPalette::ButtonText));
        if (element == CE_ShapedFrame && qobject_cast<const QAbstractItemView*>(widget))
            DrawFocusMark(*painter, option->rect, option->palette.color(QPalette::WindowText));
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (!painter || !option || !(option->state & State_HasFocus))
            return;
        if (control == CC_Slider)
            DrawFocusMark(*painter, option->rect, option->palette.color(QPalette::WindowText));
        if (control == CC_ToolButton && qobject_cast<const QToolButton*>(widget)
            && !widget->property(OwnFocusMark).toBool())
            DrawFocusMark(*painter, option->rect.adjusted(1, 1, -1, -1),
                          option->palette.color(widget->foregroundRole()));
        if (control == CC_ComboBox)
            DrawFocusMark(*painter, subControlRect(CC_ComboBox, option, SC_ComboBoxEditField, widget).adjusted(-1, 1, 1, -1),
                          option->palette.color(QPalette::Text));
        if (control == CC_SpinBox)
            DrawFocusMark(*painter, subControlRect(CC_SpinBox, option, SC_SpinBoxEditField, widget).adjusted(-1, -1, 1, 1),
                          option->palette.color(QPalette::Text));
    }
};

} // namespace

void DrawFocusMark(QPainter& painter, const QRect& rect, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, 1, Qt::DotLine));
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

bool IsPlainSpace(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Space && !(event.modifiers() & ~Qt::KeypadModifier);
}

bool IsPlainEnter(const QKeyEvent& event)
{
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) && !(event.modifiers() & ~Qt::KeypadModifier);
}

bool IsMenuKey(const QObject* receiver, const QKeyEvent& event)
{
    return qobject_cast<const QMenu*>(receiver)
        || (qobject_cast<const QMenuBar*>(receiver) && event.key() != Qt::Key_Escape);
}

void InstallFocusMarkStyle()
{
    if (dynamic_cast<TFocusMarkStyle*>(QApplication::style()))
        return;
    // The application takes the style; the proxy, the style it wraps.
    QApplication::setStyle(new TFocusMarkStyle(QStyleFactory::create(QApplication::style()->name())));
}
