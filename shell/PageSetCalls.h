#pragma once
// The operations of the hosted page sets beyond the common page-set
// interface that the main window's commands call. Each does nothing when the
// set is not there (or not of its kind).
class QDialog;
class QString;
class QWidget;
class TPageSet;
class TSerialDataModule;

// ---- Configuration page set
// Makes the visible page of function key n (1..12) active, then runs the
// set's page refresh whether or not a page matched.
void SelectConfigPageByKey(TPageSet* config, int key);
// The index of the active page, and making page index active; -1 / false
// without the set.
int ActiveConfigPageIndex(TPageSet* config);
// The named page (of the set's page control or an inner one) made active;
// refresh runs the set's page refresh afterwards. False when the set has no
// such page.
bool SelectConfigPage(TPageSet* config, const char* page, bool refresh);
bool SelectConfigPageIndex(TPageSet* config, int index);
// The page control's active page is the named page.
bool ConfigPageIs(TPageSet* config, const char* page);
// The extra-injections frame back to its first mode.
void ResetExtraInjectionsMode(TPageSet* config);
void RefreshConfigExtraInjectionMap(TPageSet* config);
void ConfigCylindersChanged(TPageSet* config);
void StopConfigAcquisitionTimer(TPageSet* config);
// The gas map's 3-D view in place of its grid, or the grid again, with the
// view's help button; true when the 3-D view is shown afterwards.
bool SwitchConfigMap3D(TPageSet* config);
void SetConfigMapColour(TPageSet* config, bool on);
// The OBD page's lists of present and of erased trouble codes.
void ShowObdErrorList(TPageSet* config, int counts);
void ShowDeletedObdErrorList(TPageSet* config);

// ---- Diagnosis page set
// Each action combo shows its variable's action (read from the unit when
// not yet valid), then the operating times from the unit.
void ShowDiagnosisValues(TPageSet* diagnosis);

// ---- Live-data frame, dashboard and chart window
void RefreshRealTimeView(TPageSet* realTime);
void ShowRealTimeInjectionTimes(TPageSet* realTime, bool extraView);
void UpdateDashboardFuelSwitch(QDialog* dashboard);
// The dashboard made ready for the connected unit before it is shown.
void PrepareDashboard(QDialog* dashboard);
// A new chart window (owner the main window, which gets its action
// messages) with automatic range, no automatic markers and its dialogs in
// folder.
QWidget* CreateScopeWindow(QWidget* owner, TSerialDataModule& dataModule, const QString& folder);
// A marker at the next live sample of a running chart window.
void AddScopeMarker(QWidget* scope);
// The link has ended: a running chart window stops its live run.
void StopScopeLiveRun(QWidget* scope);
