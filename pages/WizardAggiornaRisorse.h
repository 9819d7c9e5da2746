#pragma once
// The resource-update window the vehicle chooser's update buttons open: an
// empty window that updates nothing.
#include <QDialog>

class TWizardForm : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TWizardForm)

public:
    // The version text and the path are accepted and not used.
    TWizardForm(QWidget* owner, const QString& versionText, const QString& path);

    // Whether resources were updated; nothing sets it.
    bool ResourcesUpdated = false;

public slots:
    void ChoosePathButtonClick() {}
};
