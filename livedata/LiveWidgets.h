#pragma once
// Small helpers the live views use to build and colour their controls.
#include <QColor>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;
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
