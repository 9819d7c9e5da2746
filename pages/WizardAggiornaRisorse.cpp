#include "pages/WizardAggiornaRisorse.h"

#include "controls/WindowPlace.h"

TWizardForm::TWizardForm(QWidget* owner, const QString& versionText, const QString& path)
    : QDialog(owner, Qt::Tool)
{
    Q_UNUSED(versionText);
    Q_UNUSED(path);
    setObjectName(QStringLiteral("WizardForm"));
    setWindowTitle(QStringLiteral("Aggiornamento delle risorse"));
    resize(647, 320);
    SetSmallestSize(this, size());
}
