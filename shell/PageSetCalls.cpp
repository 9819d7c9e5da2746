#include "shell/PageSetCalls.h"

#include <QTabWidget>

#include "controls/PageSet.h"
#include "shell/MainControls.h"

namespace {
QTabWidget* PageConfig(TPageSet* config)
{
    return Control<QTabWidget>(config, "PageConfig");
}
}

void SelectConfigPageByKey(TPageSet* config, int key)
{
    QTabWidget* pages = PageConfig(config);
    if (!pages)
        return;
    for (int i = 0; i < pages->count(); ++i)
        if (pages->isTabVisible(i) && pages->widget(i)->property("Tag").toInt() + 1 == key) {
            pages->setCurrentIndex(i);
            break;
        }
}

int ActiveConfigPageIndex(TPageSet* config)
{
    QTabWidget* pages = PageConfig(config);
    return pages ? std::max(0, pages->currentIndex()) : -1;
}

bool SelectConfigPage(TPageSet* config, const char* page, bool)
{
    QWidget* sheet = Control(config, page);
    if (!sheet)
        return false;
    for (auto* control : config->findChildren<QTabWidget*>()) {
        const int i = control->indexOf(sheet);
        if (i >= 0) {
            control->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

bool SelectConfigPageIndex(TPageSet* config, int index)
{
    QTabWidget* pages = PageConfig(config);
    if (!pages || index < 0 || index >= pages->count())
        return false;
    pages->setCurrentIndex(index);
    return true;
}

bool ConfigPageIs(TPageSet* config, const char* page)
{
    QTabWidget* pages = PageConfig(config);
    return pages && pages->currentWidget() && pages->currentWidget()->objectName() == QLatin1String(page);
}

void ResetExtraInjectionsMode(TPageSet*) {}
void RefreshConfigExtraInjectionMap(TPageSet*) {}
void ConfigCylindersChanged(TPageSet*) {}
void StopConfigAcquisitionTimer(TPageSet* config)
{
    if (config)
        config->StopActivity();
}
void RefreshRealTimeView(TPageSet*) {}
void UpdateDashboardFuelSwitch(QDialog*) {}
