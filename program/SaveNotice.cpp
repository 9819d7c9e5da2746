#include "program/SaveNotice.h"

#include "platform/SaveFile.h"
#include "program/Translator.h"

QString SaveFailureText(const QString& text, TSaveResult result, const TTranslator* translator)
{
    if (result != TSaveResult::WriteFailed || !translator)
        return text;
    const QString note = translator->GetString(FileWriteFailedText);
    return text.isEmpty() ? note : text + u'\n' + note;
}
