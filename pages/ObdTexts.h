#pragma once
// Texts by number for the OBD page and its dialog, from the data module's
// translator in the current language (empty while there is none), and the
// named labels both build.
#include "datamodule/iodata.h"
#include "program/Translator.h"

#include <QLabel>
#include <QString>

inline QString ObdText(int number)
{
    return SerialDataModule && SerialDataModule->Translator ? SerialDataModule->Translator->GetString(number) : QString();
}

inline QLabel* ObdLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}
