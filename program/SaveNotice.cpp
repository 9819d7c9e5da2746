/*
 * Turns the result code of a save or a read into the message shown to the user. Without a
 * translator both functions hand back the caller's text unchanged.
 */
#include "program/SaveNotice.h"

#include "platform/ReadFile.h"
#include "platform/SaveFile.h"
#include "program/Translator.h"

#include <QFileInfo>

QString SaveFailureText(const QString& text, TSaveResult result, const QString& path, const TTranslator* translator)
{
    if (!translator)
        return text;
    QString note;
    if (result == TSaveResult::NotRegular)
        note = translator->GetFormattedString(NotRegularTargetText, path);
    else if (result == TSaveResult::WriteFailed)
        // A failed save leaves the name as it found it: a file there now was there before.
        note = translator->GetString(QFileInfo::exists(path) ? FileWriteFailedText : NoFileMadeText);
    else
        return text;
    // An empty text gives the note alone, so no blank first line appears.
    return text.isEmpty() ? note : text + u'\n' + note;
}

QString ReadFailureText(const QString& text, TReadResult result, const QString& path, const TTranslator* translator)
{
    if (!translator)
        return text;
    // Here the note replaces the caller's text; in SaveFailureText it follows it on a new line.
    switch (result) {
    case TReadResult::NotRegular:
        return translator->GetFormattedString(NotRegularFileText, path);
    case TReadResult::TooLarge:
        return translator->GetFormattedString(FileTooLargeText, path);
    default:
        return text;
    }
}
