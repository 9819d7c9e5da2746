#include "program/SaveChoice.h"

#include <QDir>
#include <QFileInfo>

#include "platform/SaveFile.h"
#include "program/Translator.h"

bool MayReplace(const QString& path, const TTranslator* translator, const QString& caption)
{
    // Nothing to ask about a device, a pipe or a folder: no writer replaces one.
    if (!QFileInfo::exists(path) || NotRegularTarget(path))
        return true;
    const QString question = translator ? translator->GetString(ReplaceFileText)
                                        : QStringLiteral("The file already exists. Replace it?");
    return ShowMessage(question + u'\n' + QDir::toNativeSeparators(path), caption,
                       MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2)
           == IDYES;
}

QString ChooseFileToWrite(FileDialogRequest request, const TTranslator* translator, const QString& caption,
                          const std::function<QString(const QString& chosen)>& written)
{
    // The box would ask about the name it returns, not the file written.
    request.ConfirmOverwrite = false;
    const QString chosen = UserPrompt().SaveFileName(request);
    if (chosen.isEmpty())
        return {};
    const QString path = written ? written(chosen) : chosen;
    if (path.isEmpty() || !MayReplace(path, translator, caption))
        return {};
    return path;
}
