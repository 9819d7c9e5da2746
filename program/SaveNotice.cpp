#include "program/SaveNotice.h"

#include "platform/ReadFile.h"
#include "platform/SaveFile.h"
#include "program/Translator.h"

QString SaveFailureText(const QString& text, TSaveResult result, const TTranslator* translator)
{
    if (result != TSaveResult::WriteFailed || !translator)
        return text;
    const QString note = translator->GetString(FileWriteFailedText);
    return text.isEmpty() ? note : text + u'\n' + note;
}

QString ReadFailureText(const QString& text, TReadResult result, const QString& path, const TTranslator* translator)
{
    if (!translator)
        return text;
    switch (result) {
    case TReadResult::NotRegular:
        return translator->GetFormattedString(NotRegularFileText, path);
    case TReadResult::TooLarge:
        return translator->GetString(FileTooLargeText);
    default:
        return text;
    }
}
