#pragma once
// Texts by number for the OBD page and its dialog, from the data module's
// translator in the current language (empty while there is none).
#include "datamodule/iodata.h"
#include "program/Translator.h"

#include <QString>

inline QString ObdText(int number)
{
    return SerialDataModule && SerialDataModule->Translator ? SerialDataModule->Translator->GetString(number) : QString();
}
