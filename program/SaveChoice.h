#pragma once
// The file a save box's choice is really written to, and the one question
// before an existing file of that name is replaced.
#include <QString>

#include <functional>

#include "platform/UserPrompt.h"

class TTranslator;

// Shows the save box without its own overwrite question, turns the chosen
// name into the path that will be written (`written`; the name as chosen when
// not given) and asks MayReplace about it. Empty when the box is cancelled,
// the name gives no path or the answer is No: nothing is to be written.
QString ChooseFileToWrite(FileDialogRequest request, const TTranslator* translator, const QString& caption,
                          const std::function<QString(const QString& chosen)>& written = {});

// True when no file stands at path (or what stands there is no regular file,
// which the writer refuses), or the user answers Yes to the question
// whether to replace it (Yes/No, No the default), which names the file: the
// name written may not be the name typed.
bool MayReplace(const QString& path, const TTranslator* translator, const QString& caption);

// The question: "The file already exists. Replace it?"
constexpr int ReplaceFileText = 732;
