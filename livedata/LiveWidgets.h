#pragma once
// Small helpers the live views use to build and colour their controls.
#include <QColor>
#include <QRect>
#include <QMargins>
#include <QString>

#include <array>
#include <functional>

class QBoxLayout;
class QLabel;
class QWidget;
class TLiveImage;
class TPanelImage;
class TSerialDataModule;
class TZorLabel;

// A bound label at (x, y, w, h) on parent, bound to a variable of the data
// module (none for an empty name), with a number format; its caption label
// shows caption.
TZorLabel* MakeValueLabel(QWidget* parent, const QString& name, TSerialDataModule& dm, const char16_t* variable,
                          const QString& format, QRect bounds);
// A plain label at bounds.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, QRect bounds);
TPanelImage* MakePanel(QWidget* parent, const QString& name);

// Binds a label to a variable of the data module by name (none when absent).
void Bind(TZorLabel* label, TSerialDataModule& dm, const char16_t* variable);

// Text and background colours of a control, set only when they change.
void SetTextColor(QWidget* w, const QColor& color);
void SetBackColor(QWidget* w, const QColor& color);
QColor TextColor(const QWidget* w);
// The system colour of a control's face (a label at rest).
QColor BtnFaceColor();
// Sets the text only when it differs.
void SetTextIfChanged(QLabel* label, const QString& text);

// A plain strip of fixed height on parent whose children lie in a row; the
// row's layout is returned.
QBoxLayout* MakeRow(QWidget* parent, const QString& name, int height, QMargins margins, QWidget*& strip);

// The fuel switch (66 x 66, clickable) at switchAt with its four 15 x 15
// level lights in a row at lightsAt, and the key picture at keyAt (48 x 48).
struct TFuelSwitchImages {
    TLiveImage* Switch;
    std::array<TLiveImage*, 4> Lights;
    TLiveImage* Key;
};
TFuelSwitchImages MakeFuelSwitchImages(QWidget* parent, QPoint switchAt, QPoint lightsAt, QPoint keyAt,
                                       std::function<void()> onClick);
