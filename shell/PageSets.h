#pragma once
// The page sets and frames the main window hosts, made in one place: the
// configuration and diagnosis page sets, the live-data frame and the
// dashboard, with the few operations of theirs that the main window calls
// beyond the common page-set interface.
class QDialog;
class QWidget;
class TPageSet;
class TSerialDataModule;

TPageSet* CreateConfigPageSet(QWidget* owner);
TPageSet* CreateDiagnosisPageSet(QWidget* owner);
// The live-data frame, hosted in hostPanel; secondPanel is the upper panel.
TPageSet* CreateRealTimeFrame(QWidget* owner, QWidget* hostPanel, QWidget* secondPanel);
QDialog* CreateDashboard(QWidget* owner);

void ApplyDashboardSkin(QDialog* dashboard);
void ApplyDashboardTexts(QDialog* dashboard);
// The live-data frame's data panel shown or hidden.
void ShowRealTimeDataPanel(TPageSet* realTime, bool show);
// The configuration set's first page whose tab is visible becomes active.
void ShowFirstConfigPage(TPageSet* config);
// After an injector test on the diagnosis set: every injector active again
// and the set's injector boxes checked as the cylinder count allows.
void ResetDiagnosisInjectorTest(TPageSet* diagnosis, TSerialDataModule& dataModule);
