#pragma once
// The main window reaches the published controls of the frames it hosts by
// their names; a control a frame does not have (or has removed) is null and
// its step is skipped.
#include <QObject>
#include <QString>

template <class T = QWidget>
T* Control(const QObject* owner, const char* name)
{
    return owner ? owner->findChild<T*>(QLatin1String(name)) : nullptr;
}

// The text shown for a number of the translator.
class TTranslator;
QString TranslatorText(const TTranslator* translator, int number);
