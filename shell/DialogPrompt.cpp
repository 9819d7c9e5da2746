#include "shell/DialogPrompt.h"

#include "platform/SaveFile.h"
#include "storage/QtDialogState.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>
#include <QTreeView>

#include <algorithm>
#include <memory>

namespace {
// The file dialog's side bar, the frame and the gaps beside its detail view.
constexpr int SideBarRoom = 260;

QWidget* DialogParent()
{
    return QApplication::activeWindow();
}

QMessageBox::Icon IconOf(int flags)
{
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

struct TButtonAnswer {
    QMessageBox::StandardButton Button;
    int Answer;
};

std::vector<TButtonAnswer> ButtonsOf(int flags)
{
    switch (flags & MB_BUTTONMASK) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default: return {{QMessageBox::Ok, IDOK}};
    }
}

int CancelAnswer(int flags)
{
    switch (flags & MB_BUTTONMASK) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDCANCEL;
    }
}

// Widens the detail columns (size, type, date) to the files listed, then
// makes the whole header fit the list: the name column gives room down to
// its own names, then the dialog grows as far as its screen allows.
void FitDetailColumns(QFileDialog& dialog, QTreeView& details)
{
    QHeaderView* header = details.header();
    const QAbstractItemView& rows = details;  // the contents' widths are public there
    int others = 0;
    for (int i = 1; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        const int wanted = std::max(header->sectionSizeHint(i), rows.sizeHintForColumn(i));
        if (wanted > header->sectionSize(i))
            header->resizeSection(i, wanted);
        others += header->sectionSize(i);
    }
    const int room = details.viewport()->width();
    const int names = std::max(header->sectionSizeHint(0), rows.sizeHintForColumn(0));
    if (header->sectionSize(0) + others > room)
        header->resizeSection(0, std::max(names, room - others));
    const int missing = header->length() - room;
    if (missing <= 0)
        return;
    QRect frame = dialog.geometry();
    frame.setWidth(frame.width() + missing);
    if (const QScreen* screen = dialog.screen()) {
        const QRect area = screen->availableGeometry();
        frame.setWidth(std::min(frame.width(), area.width()));
        frame.moveLeft(std::clamp(frame.left(), area.left(), area.right() + 1 - frame.width()));
    }
    dialog.setGeometry(frame);
}

QString FolderOf(const FileDialogRequest& request)
{
    if (request.FileName.isEmpty())
        return request.Folder;
    if (request.Folder.isEmpty())
        return request.FileName;
    return request.Folder + QLatin1Char('/') + request.FileName;
}

// Qt's save dialog asks before it returns the name of anything that
// exists; only a regular file is asked about. A device, a pipe or a link to
// one goes back to the caller without the question, whose writer refuses it
// by name; a folder is opened as before.
class TFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QStringList files = selectedFiles();
        const bool pass = acceptMode() == AcceptSave && !testOption(DontConfirmOverwrite) && !files.isEmpty()
                          && NotRegularTarget(files.constFirst()) && !QFileInfo(files.constFirst()).isDir();
        if (!pass) {
            QFileDialog::accept();
            return;
        }
        setOption(DontConfirmOverwrite, true);
        QFileDialog::accept();
        setOption(DontConfirmOverwrite, false);
    }
};

// Selects the chosen filter's number and adds the default extension to a
// name without one.
QString Finish(FileDialogRequest& request, const QString& chosen, const QString& selectedFilter, const QString& filters)
{
    if (chosen.isEmpty())
        return chosen;
    const QStringList list = filters.split(QStringLiteral(";;"));
    const qsizetype index = list.indexOf(selectedFilter);
    if (index >= 0)
        request.FilterIndex = int(index) + 1;
    return chosen;
}
}

QString QtFileFilter(const QString& windowsFilter)
{
    static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
    static const QRegularExpression trailingGroup(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const QStringList parts = windowsFilter.split(QLatin1Char('|'));
    // A lone pattern list without a label ("*.TXT") is the filter itself.
    if (parts.size() == 1 && !parts.front().trimmed().isEmpty())
        return parts.front().split(separators, Qt::SkipEmptyParts).join(QLatin1Char(' '));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = parts[i + 1].split(separators, Qt::SkipEmptyParts);
        const QString group = QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
        QString label = parts[i].trimmed();
        // A label that already shows its patterns keeps them once, in the
        // form the dialog reads.
        const QRegularExpressionMatch shown = trailingGroup.match(label);
        if (shown.hasMatch() && shown.captured(1).split(separators, Qt::SkipEmptyParts) == patterns)
            label = label.left(shown.capturedStart()).trimmed();
        filters << (label.isEmpty() ? group : label + QLatin1Char(' ') + group);
    }
    return filters.join(QStringLiteral(";;"));
}

TDialogPrompt::TDialogPrompt()
{
    SetUserPrompt(this);
}

TDialogPrompt::~TDialogPrompt()
{
    if (&UserPrompt() == this)
        SetUserPrompt(nullptr);
}

int TDialogPrompt::MessageBox(const QString& text, const QString& caption, int flags)
{
    QMessageBox box(IconOf(flags), caption, text, QMessageBox::NoButton, DialogParent());
    const std::vector<TButtonAnswer> buttons = ButtonsOf(flags);
    for (const TButtonAnswer& b : buttons)
        box.addButton(b.Button);
    box.setDefaultButton(buttons.size() > 1 && (flags & MB_DEFBUTTON2) ? buttons[1].Button : buttons.front().Button);
    const int pressed = box.exec();
    for (const TButtonAnswer& b : buttons)
        if (pressed == b.Button)
            return b.Answer;
    return CancelAnswer(flags);
}

// Qt's own dialog (a path typed into its name field and Enter choose a
// file), with the request's selection and closing events. The dialog reads
// its remembered state as it is made and writes it as it goes: both only
// from and to regular files.
static QString RunFileDialog(FileDialogRequest& request, QFileDialog::AcceptMode mode)
{
    const QString filters = QtFileFilter(request.Filter);
    const QStringList list = filters.split(QStringLiteral(";;"));
    const QString selected
        = request.FilterIndex >= 1 && request.FilterIndex <= list.size() ? list[request.FilterIndex - 1] : QString();
    TQtDialogStateGuard guard;
    auto made = std::make_unique<TFileDialog>(DialogParent(), request.Caption, FolderOf(request), filters);
    QFileDialog& dialog = *made;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.DefaultExt);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.ConfirmOverwrite);
    if (!selected.isEmpty())
        dialog.selectNameFilter(selected);
    // The detail columns start at widths for English sample values; each is
    // made wide enough for its heading in the language in use.
    if (auto* details = dialog.findChild<QTreeView*>()) {
        QHeaderView* header = details->header();
        for (int i = 0; i < header->count(); ++i)
            header->resizeSection(i, std::max(header->sectionSize(i), header->sectionSizeHint(i)));
        // Room for every column beside the side bar, as far as the screen allows.
        const QSize size = dialog.sizeHint();
        int width = std::max(size.width(), header->length() + SideBarRoom);
        if (const QScreen* screen = dialog.screen())
            width = std::min(width, screen->availableGeometry().width());
        dialog.resize(width, size.height());
        // A folder's files are read in the background: their details are
        // fitted once they are listed, and again when another filter shows others.
        const auto fit = [&dialog, details] { FitDetailColumns(dialog, *details); };
        if (auto* model = dialog.findChild<QFileSystemModel*>())
            QObject::connect(model, &QFileSystemModel::directoryLoaded, details, fit, Qt::QueuedConnection);
        QObject::connect(&dialog, &QFileDialog::filterSelected, details, fit, Qt::QueuedConnection);
    }
    if (request.OnSelectionChange)
        QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog, request.OnSelectionChange);
    const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (request.OnClose)
        request.OnClose();
    const QString chosen
        = accepted ? Finish(request, dialog.selectedFiles().constFirst(), dialog.selectedNameFilter(), filters) : QString();
    guard.Check();
    made.reset();
    return chosen;
}

QString TDialogPrompt::OpenFileName(FileDialogRequest& request)
{
    return RunFileDialog(request, QFileDialog::AcceptOpen);
}

QString TDialogPrompt::SaveFileName(FileDialogRequest& request)
{
    return RunFileDialog(request, QFileDialog::AcceptSave);
}
