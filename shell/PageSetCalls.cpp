/*
 * Forwards the main window's commands to the concrete configuration, diagnosis, live-data,
 * dashboard and chart classes, so that callers need only base pointers such as TPageSet, QDialog
 * or QWidget. A function casts the pointer it is given, or looks inside the set for a child
 * object, and acts only when that succeeds. A pointer of another kind therefore leads to no
 * action, or to false or -1 where there is a result. No state is kept here; it lives in the
 * objects passed in.
 */
#include "shell/PageSetCalls.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "controls/PageSet.h"
#include "controls/ZorGrid.h"
#include "livedata/GraficoScope.h"
#include "livedata/RealTime.h"
#include "livedata/Visualizza.h"
#include "pages/ConfigA.h"
#include "pages/ConfigMaps.h"
#include "pages/DiagnosiA.h"
#include "pages/DoppieIniettateFrame.h"
#include "pages/ObdPage.h"
#include "shell/MainControls.h"

namespace {
// qobject_cast passes null through, so one check of the result covers both a missing set and a set
// of another kind.
TFrameConfigA* ConfigSet(TPageSet* set)
{
    return qobject_cast<TFrameConfigA*>(set);
}
}

void SelectConfigPageByKey(TPageSet* config, int key)
{
    TFrameConfigA* set = ConfigSet(config);
    if (!set)
        return;
    if (QWidget* page = set->PageForFunctionKey(key))
        set->SetCurrentSheet(page);
    set->PageConfigChange();
}

int ActiveConfigPageIndex(TPageSet* config)
{
    TFrameConfigA* set = ConfigSet(config);
    // An empty page control has the current index -1. It is raised to 0 so that -1 keeps its one
    // meaning, no configuration set.
    return set ? std::max(0, set->PageConfig->currentIndex()) : -1;
}

bool SelectConfigPage(TPageSet* config, const char* page, bool refresh)
{
    TFrameConfigA* set = ConfigSet(config);
    QWidget* sheet = Control(set, page);
    if (!sheet)
        return false;
    set->SetCurrentSheet(sheet);
    if (refresh)
        set->PageConfigChange();
    return true;
}

bool SelectConfigPageIndex(TPageSet* config, int index)
{
    TFrameConfigA* set = ConfigSet(config);
    // With 5 pages the indexes 0 to 4 pass; 5 or -1 gives false and leaves the active page as it
    // was.
    if (!set || index < 0 || index >= set->PageConfig->count())
        return false;
    set->PageConfig->setCurrentIndex(index);
    return true;
}

bool ConfigPageIs(TPageSet* config, const char* page)
{
    TFrameConfigA* set = ConfigSet(config);
    // currentWidget is null while the page control is empty, so it is tested before its object
    // name is read.
    return set && set->PageConfig->currentWidget() && set->PageConfig->currentWidget()->objectName() == QLatin1String(page);
}

void ResetExtraInjectionsMode(TPageSet* config)
{
    if (auto* frame = config ? config->findChild<TFrameExtraIniettate*>() : nullptr)
        frame->SetMode(0);
}

void RefreshConfigExtraInjectionMap(TPageSet* config)
{
    if (TFrameConfigA* set = ConfigSet(config))
        set->SetExtraInjectionMap(true);
}

void ConfigCylindersChanged(TPageSet* config)
{
    if (TFrameConfigA* set = ConfigSet(config))
        set->NumeroCilindriChange();
}

void StopConfigAcquisitionTimer(TPageSet* config)
{
    if (auto* timer = Control<QTimer>(config, "TimerAcquisizione"))
        timer->stop();
}

bool SwitchConfigMap3D(TPageSet* config)
{
    TFrameConfigA* set = ConfigSet(config);
    if (!set || !set->PageMappe)
        return false;
    TPageMappe* maps = set->PageMappe;
    // Asks for the opposite of the present view, then goes by what ShowMap3D returns: the help
    // button and the caller's menu check follow the view reported, not the one requested.
    const bool shown = maps->ShowMap3D(!maps->Map3DShown());
    maps->ButtonHelp3D->setVisible(shown);
    return shown;
}

void SetConfigMapColour(TPageSet* config, bool on)
{
    if (TFrameConfigA* set = ConfigSet(config))
        set->SetMapColor(on);
}

void ShowObdErrorList(TPageSet* config, int counts)
{
    if (auto* page = config ? config->findChild<TObdPage*>() : nullptr)
        page->ShowObdErrorList(counts);
}

void ShowDeletedObdErrorList(TPageSet* config)
{
    if (auto* page = config ? config->findChild<TObdPage*>() : nullptr)
        page->ShowDeletedErrorList();
}

void RefreshRealTimeView(TPageSet* realTime)
{
    // The frame's own setting is handed back to it, so the chosen view is kept.
    if (auto* frame = qobject_cast<TFrameRealTime*>(realTime))
        frame->ShowInjectionTimes(frame->ExtraInjectionView);
}

void ShowDiagnosisValues(TPageSet* diagnosis)
{
    auto* set = qobject_cast<TFrameDiagnA*>(diagnosis);
    if (!set)
        return;
    set->ShowActions(true);
    set->Update();
    set->ButtonTimeRefreshClick(nullptr);
}

void ShowRealTimeInjectionTimes(TPageSet* realTime, bool extraView)
{
    if (auto* frame = qobject_cast<TFrameRealTime*>(realTime))
        frame->ShowInjectionTimes(extraView);
}

void UpdateDashboardFuelSwitch(QDialog* dashboard)
{
    if (auto* form = qobject_cast<TFormVisualizza*>(dashboard))
        form->UpdateFuelSwitch(false);
}

void PrepareDashboard(QDialog* dashboard)
{
    if (auto* form = qobject_cast<TFormVisualizza*>(dashboard))
        form->PrepareShow();
}

QWidget* CreateScopeWindow(QWidget* owner, TSerialDataModule& dataModule, const QString& folder)
{
    auto* scope = new TFormGraficoScope(owner, dataModule, QString());
    // This cast across base classes gives null when the owner is not also a MessageTarget.
    scope->MainForm = dynamic_cast<MessageTarget*>(owner);
    scope->SetAutoMarker(false);
    scope->DialogFolder = folder;
    scope->SetAutoRange(true);
    return scope;
}

void AddScopeMarker(QWidget* scope)
{
    if (auto* window = qobject_cast<TFormGraficoScope*>(scope))
        window->AddMarker();
}

void StopScopeLiveRun(QWidget* scope)
{
    if (auto* window = qobject_cast<TFormGraficoScope*>(scope))
        window->LinkEnded();
}
