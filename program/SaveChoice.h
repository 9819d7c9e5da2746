#pragma once
// The file a save box's choice is really written to, and the one question
// before an existing file of that name is replaced.
#include <QString>

#include <functional>

#include "platform/UserPrompt.h"

class TTranslator;

// Shows the save box without its own overwrite question, turns the chosen
// name into the path that will be written (`written`; the name as chosen when
// not given) and, when a file stands there, asks whether to replace it (Yes/No,
// No the default). Empty when the box is cancelled, the name gives no path or
// the answer is No: nothing is to be written.
QString ChooseFileToWrite(FileDialogRequest request, const TTranslator* translator, const QString& caption,
                          const std::function<QString(const QString& chosen)>& written = {});

// The question: "The file already exists. Replace it?"
constexpr int ReplaceFileText = 732;
// The question about the file at path, which it names: the name written may
// not be the name typed.
QString ReplaceQuestion(const TTranslator* translator, const QString& path);
