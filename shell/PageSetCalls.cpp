#include "shell/PageSetCalls.h"

#include <QTabWidget>
#include <QTimer>

#include "controls/PageSet.h"
#include "pages/ConfigA.h"
#include "pages/ObdPage.h"
#include "shell/MainControls.h"

namespace {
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
    if (!set || index < 0 || index >= set->PageConfig->count())
        return false;
    set->PageConfig->setCurrentIndex(index);
    return true;
}

bool ConfigPageIs(TPageSet* config, const char* page)
{
    TFrameConfigA* set = ConfigSet(config);
    return set && set->PageConfig->currentWidget() && set->PageConfig->currentWidget()->objectName() == QLatin1String(page);
}

void ResetExtraInjectionsMode(TPageSet*) {}
void RefreshConfigExtraInjectionMap(TPageSet*) {}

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

void RefreshRealTimeView(TPageSet*) {}
void UpdateDashboardFuelSwitch(QDialog*) {}
