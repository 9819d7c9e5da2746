// The page sets the main window hosts; one that does not exist yet is an empty
// frame in its place.
#include "shell/PageSets.h"

#include <QDialog>

#include "controls/PageSet.h"
#include "pages/DiagnosiA.h"

namespace {
TPageSet* EmptyPageSet(QWidget* owner, const char* name)
{
    auto* set = new TPageSet(owner);
    set->setObjectName(QLatin1String(name));
    set->setFrameShape(QFrame::StyledPanel);
    set->setFrameShadow(QFrame::Sunken);
    return set;
}
}

TPageSet* CreateConfigPageSet(QWidget* owner)
{
    return EmptyPageSet(owner, "FrameConfigA");
}

TPageSet* CreateDiagnosisPageSet(QWidget* owner)
{
    return new TFrameDiagnA(owner);
}

TPageSet* CreateRealTimeFrame(QWidget* owner, QWidget*, QWidget*)
{
    return EmptyPageSet(owner, "FrameRealTime");
}

QDialog* CreateDashboard(QWidget* owner)
{
    auto* dashboard = new QDialog(owner);
    dashboard->setObjectName(QStringLiteral("FormVisualizza"));
    return dashboard;
}

void ApplyDashboardSkin(QDialog*) {}
void ApplyDashboardTexts(QDialog*) {}
void ShowRealTimeDataPanel(TPageSet*, bool) {}
void ShowFirstConfigPage(TPageSet*) {}
void ResetDiagnosisInjectorTest(TPageSet* diagnosis, TSerialDataModule&)
{
    // Stopping the set's activity makes every injector active again and
    // checks the boxes the cylinder count allows.
    if (auto* set = qobject_cast<TFrameDiagnA*>(diagnosis); set && set->InjectorTestChanged)
        set->StopActivity();
}
