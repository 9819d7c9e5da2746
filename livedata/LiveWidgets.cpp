/*
 * Builds the child controls of the live views and changes their colours and texts. The controls
 * are created with a Qt parent, which owns and deletes them, so callers keep plain pointers. The
 * setters compare with the present state first, because live values arrive often and each palette
 * or text change costs a repaint.
 */
#include "livedata/LiveWidgets.h"

#include "controls/ChildLabel.h"
#include "controls/PanelImage.h"
#include "controls/ZorLabel.h"
#include "datamodule/iodata.h"
#include "livedata/LiveImage.h"

#include <QBoxLayout>

#include <QApplication>

TZorLabel* MakeValueLabel(QWidget* parent, const QString& name, TSerialDataModule& dm, const char16_t* variable,
                          const QString& format, QRect bounds)
{
    auto* label = new TZorLabel(parent);
    label->setObjectName(name);
    label->setGeometry(bounds);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The caption shows the same text as the object name. It needs its own show(), since a widget
    // added to a visible parent stays hidden until asked.
    if (TChildLabel* caption = label->ChildLabel()) {
        caption->SetCaption(name);
        caption->show();
    }
    label->SetDataFormat(format);
    // A null variable leaves the label unbound; Bind can be called later.
    if (variable)
        Bind(label, dm, variable);
    return label;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, QRect bounds)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(bounds);
    return label;
}

TPanelImage* MakePanel(QWidget* parent, const QString& name)
{
    auto* panel = new TPanelImage(parent);
    panel->setObjectName(name);
    return panel;
}

void Bind(TZorLabel* label, TSerialDataModule& dm, const char16_t* variable)
{
    label->SetValue(dm.FindVariable(variable));
}

void SetTextColor(QWidget* w, const QColor& color)
{
    if (w->palette().color(QPalette::WindowText) == color)
        return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, color);
    w->setPalette(pal);
}

void SetBackColor(QWidget* w, const QColor& color)
{
    // The colour alone is not enough to return early: without autoFillBackground the widget does
    // not paint its Window colour, even when the palette already holds it.
    if (w->autoFillBackground() && w->palette().color(QPalette::Window) == color)
        return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

QColor TextColor(const QWidget* w)
{
    return w->palette().color(QPalette::WindowText);
}

QColor BtnFaceColor()
{
    // Read from the application's palette, so colours set on single controls by SetBackColor do
    // not affect it.
    return QApplication::palette().color(QPalette::Button);
}

void SetTextIfChanged(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

// The caller gets two results: the layout to add children to, and strip, which it must still place
// itself. The layout belongs to the strip and goes with it.
QBoxLayout* MakeRow(QWidget* parent, const QString& name, int height, QMargins margins, QWidget*& strip)
{
    strip = new QWidget(parent);
    strip->setObjectName(name);
    strip->setFixedHeight(height);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(margins);
    row->setSpacing(2);
    return row;
}

// The images get no picture here; ShowFuelSwitch and ShowKey choose those later.
TFuelSwitchImages MakeFuelSwitchImages(QWidget* parent, QPoint switchAt, QPoint lightsAt, QPoint keyAt,
                                       std::function<void()> onClick)
{
    TFuelSwitchImages out{};
    out.Switch = new TLiveImage(parent, QStringLiteral("CommutatoreImage"));
    out.Switch->setGeometry(QRect(switchAt, QSize(66, 66)));
    out.Switch->setCursor(Qt::PointingHandCursor);
    out.Switch->SetOnClick(std::move(onClick));
    // A Tab stop: Space there switches the fuel as a click does.
    out.Switch->setFocusPolicy(Qt::TabFocus);
    // A step of 16 for lights 15 wide leaves a gap of one pixel: x offsets 0, 16, 32 and 48.
    for (int i = 0; i < 4; ++i) {
        out.Lights[size_t(i)] = new TLiveImage(parent, QStringLiteral("CommutatoreLed%1").arg(i + 1));
        out.Lights[size_t(i)]->setGeometry(QRect(lightsAt + QPoint(i * 16, 0), QSize(15, 15)));
    }
    out.Key = new TLiveImage(parent, QStringLiteral("Chiave"));
    out.Key->setGeometry(QRect(keyAt, QSize(48, 48)));
    return out;
}
