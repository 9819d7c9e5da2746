// The page sets the main window hosts; one that does not exist yet is an empty
// frame in its place.
#include "shell/PageSets.h"

#include <QDialog>
#include <QTabWidget>

#include "controls/PageSet.h"
#include "datamodule/iodata.h"
#include "livedata/Obderrordescription.h"
#include "pages/ConfigA.h"
#include "pages/DiagnosiA.h"
#include "pages/ObdPage.h"
#include "pages/VehiclesTreeView.h"
#include "program/Translator.h"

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
    auto* set = new TFrameConfigA(owner);
    auto* obd = new TObdPage(set->TabOBD);
    obd->SetTroubleCodeTexts({DtcCodeText, [](int code) {
                                  const TTranslator* t = SerialDataModule ? SerialDataModule->Translator : nullptr;
                                  return DtcDescription(code, t ? t->LanguageIndex : 0);
                              }});
    set->SetTabContent(set->TabOBD, obd);
    set->OnChooseVehicle = [set](int cylinders, int& vehicleId) { return ChooseVehicle(set, cylinders, vehicleId); };
    set->ApplyMainWindowAdjustments();
    return set;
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
void ShowFirstConfigPage(TPageSet* config)
{
    auto* set = qobject_cast<TFrameConfigA*>(config);
    if (!set)
        return;
    for (int i = 0; i < set->PageConfig->count(); ++i)
        if (QWidget* sheet = set->PageConfig->widget(i); set->IsTabVisible(sheet)) {
            set->SetCurrentSheet(sheet);
            return;
        }
}
void ResetDiagnosisInjectorTest(TPageSet* diagnosis, TSerialDataModule&)
{
    // Stopping the set's activity makes every injector active again and
    // checks the boxes the cylinder count allows.
    if (auto* set = qobject_cast<TFrameDiagnA*>(diagnosis); set && set->InjectorTestChanged)
        set->StopActivity();
}
