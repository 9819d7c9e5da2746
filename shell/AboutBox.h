#pragma once
// TFormAbout: the brand's About picture, the product name and the versions
// of the program and of the data files it uses.
#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class TPanelImage;
class TZorSkin;
enum class TReadResult;

class TFormAbout : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormAbout)

public:
    explicit TFormAbout(QWidget* owner);

    // Picture panel dressed from the skin, without its bevel change.
    void ApplySkin(const TZorSkin& skin);

    TPanelImage* Panel = nullptr;
    QLabel* AboutImage = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Notice = nullptr;
    QPushButton* OKButton = nullptr;
    // Why a database was not read: a device, a pipe or a folder in its
    // place, or a file too large (shown before the box).
    QStringList Refusals;
};

// The "Version" of section "General" of an enciphered database of at most
// maxBytes, read in memory; "0.0.0.0" when the file is missing or cannot be
// read (read, when given, tells why).
QString DatabaseVersion(const QString& path, qint64 maxBytes, TReadResult* read = nullptr);
// The version text of the About box: program, vehicle resources, vehicle
// list and injector list, one a line, and an empty line at the end. The
// reasons a database was not read, in the user's language, go to refusals
// when given.
QString AboutVersionText(QStringList* refusals = nullptr);

// The About command: the box over owner with the brand's picture, modal.
void ShowAboutBox(QWidget* owner);
