#pragma once
// TFormAbout: the brand's About picture, the product name and the versions
// of the program and of the data files it uses.
#include <QDialog>

class QLabel;
class QPushButton;
class TPanelImage;
class TZorSkin;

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
};

// The "Version" of section "General" of an enciphered database, read in
// memory; "0.0.0.0" when the file is missing or cannot be read.
QString DatabaseVersion(const QString& path);
// The version text of the About box: program, vehicle resources, vehicle
// list and injector list, one a line, and an empty line at the end.
QString AboutVersionText();

// The About command: the box over owner with the brand's picture, modal.
void ShowAboutBox(QWidget* owner);
