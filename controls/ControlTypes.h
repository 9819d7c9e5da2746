#pragma once
// Types shared by the program's own controls.
#include <QColor>
#include <QString>
#include <QtCore/qnamespace.h>

#include <functional>

class QObject;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TLabelPosition { lpAbove, lpBelow, lpLeft, lpRight };
enum TSkinStyle { asNone, asShape, asImage };
enum TMoveFocusMode { mfNone, mfTabOrder, mfSelected };
enum TDataDefinedAspect { ddNone, ddInvisible, ddDisabled };
enum TComboStyle { csDropDown, csDropDownList };

// Commit events of the unbound entry controls: the handler may change the new
// value or refuse it with Abort.
using TChangeDataEvent = std::function<void(QObject* sender, double& newValue, double existingValue, bool& abort)>;
using TTextChangeEvent =
    std::function<void(QObject* sender, QString& newValue, const QString& existingValue, bool& abort)>;
// A character about to be typed; a handler that sets it to 0 drops it.
using TKeyPressEvent = std::function<void(QObject* sender, QChar& key)>;
// A key pressed (a Qt key code); a handler that sets it to 0 drops it.
using TKeyEvent = std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)>;
using TSenderEvent = std::function<void(QObject* sender)>;

// A colour given as a Windows colour value 0x00BBGGRR.
inline QColor WinColor(unsigned value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// Window messages of the resizer.
constexpr unsigned WM_RESIZER_STOP = 0x8176;
constexpr unsigned WM_RESIZER_START = 0x8177;
