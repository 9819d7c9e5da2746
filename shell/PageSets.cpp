// The page sets and frames the main window hosts, made in one place.
#include "shell/PageSets.h"

#include <QApplication>
#include <QDialog>
#include <QTabWidget>
#include <QTimer>

#include <memory>

#include "controls/PageSet.h"
#include "controls/ZorGrid.h"
#include "datamodule/iodata.h"
#include "livedata/Obderrordescription.h"
#include "livedata/RealTime.h"
#include "livedata/Visualizza.h"
#include "pages/ConfigA.h"
#include "pages/ConfigMaps.h"
#include "pages/DiagnosiA.h"
#include "pages/ObdPage.h"
#include "pages/VehiclesTreeView.h"
#include "platform/ReadFile.h"
#include "platform/UserPrompt.h"
#include "program/SaveNotice.h"
#include "program/Translator.h"
#include "shell/Deny.h"

// Builds the set and its OBD page, gives the page its source of code texts, and only then places
// it in its tab and hooks up the set's callbacks.
TPageSet* CreateConfigPageSet(QWidget* owner)
{
    auto* set = new TFrameConfigA(owner);
    auto* obd = new TObdPage(set->TabOBD);
    // A device, a pipe, a folder or a file too large in place of the texts is
    // named once, after the list in hand is made; its codes read as unknown.
    auto said = std::make_shared<QString>();
    // The shared string holds the last failure notice. Copies of the lambda share it, and it can
    // be changed although the lambda itself is not mutable.
    obd->SetTroubleCodeTexts({DtcCodeText, [said](int code) {
                                  // The translator is looked up at each call, so a change of
                                  // language counts from the next code on. Without a data module
                                  // or translator, language 0 is used.
                                  const TTranslator* t = SerialDataModule ? SerialDataModule->Translator : nullptr;
                                  const int language = t ? t->LanguageIndex : 0;
                                  TReadResult read = TReadResult::Read;
                                  const QString text = DtcDescription(code, language, &read);
                                  // A text that was not refused also forgets the last notice, so a
                                  // later failure is reported again even if its words are the
                                  // same.
                                  if (!RefusedUnread(read)) {
                                      said->clear();
                                      return text;
                                  }
                                  const QString file = DtcDescriptionFile(language);
                                  QString words = ReadFailureText(QString(), read, file, t);
                                  if (t)
                                      words += u'\n' + t->GetString(TroubleCodesWithoutTextsText);
                                  // If 20 codes in a row fail on the same file with the same
                                  // reason, the words match from the second code on and one
                                  // message results. Another file or reason gives other words and
                                  // a message of its own.
                                  if (*said != words) {
                                      *said = words;
                                      // The zero timer runs from the event loop, after the present
                                      // call has returned. The words are captured by value because
                                      // the local string is gone by then.
                                      QTimer::singleShot(0, qApp, [words] {
                                          ShowMessage(words, ApplicationTitle(), MB_OK | MB_ICONWARNING);
                                      });
                                  }
                                  return UnknownDtcDescription();
                              }});
    set->SetTabContent(set->TabOBD, obd);
    // The callback is stored in the set it points to, so the raw pointer does not outlive its
    // target there.
    set->OnChooseVehicle = [set](int cylinders, int& vehicleId) { return ChooseVehicle(set, cylinders, vehicleId); };
    set->ApplyMainWindowAdjustments();
    // The set's window is asked for when help is requested, not now, so the notice belongs to the
    // window that hosts the set at that moment.
    if (set->PageMappe)
        set->PageMappe->OnHelp3D = [set] { ShowNotice(set->window(), Notice3DMapHelp, QStringLiteral("HELP"), 5); };
    return set;
}

TPageSet* CreateDiagnosisPageSet(QWidget* owner)
{
    return new TFrameDiagnA(owner);
}

TPageSet* CreateRealTimeFrame(QWidget* owner, QWidget* hostPanel, QWidget* secondPanel)
{
    auto* frame = new TFrameRealTime(owner);
    frame->SetHostPanels(hostPanel, secondPanel);
    return frame;
}

QDialog* CreateDashboard(QWidget* owner)
{
    return new TFormVisualizza(owner);
}

void ApplyDashboardSkin(QDialog* dashboard)
{
    if (auto* form = qobject_cast<TFormVisualizza*>(dashboard))
        form->ApplySkin();
}

void ApplyDashboardTexts(QDialog* dashboard)
{
    if (auto* form = qobject_cast<TFormVisualizza*>(dashboard))
        form->ApplyTexts();
}

void ShowRealTimeDataPanel(TPageSet* realTime, bool show)
{
    if (auto* frame = qobject_cast<TFrameRealTime*>(realTime))
        frame->ShowDataPanel(show);
}

void ShowFirstConfigPage(TPageSet* config)
{
    auto* set = qobject_cast<TFrameConfigA*>(config);
    if (!set)
        return;
    // Hidden tabs are skipped: with tabs 0 and 1 hidden and 2 visible, page 2 becomes active. If
    // none is visible, the active page stays.
    for (int i = 0; i < set->PageConfig->count(); ++i)
        if (QWidget* sheet = set->PageConfig->widget(i); set->IsTabVisible(sheet)) {
            set->SetCurrentSheet(sheet);
            return;
        }
}
// Does nothing unless the set reports that an injector test changed something, so activity is not
// stopped needlessly.
void ResetDiagnosisInjectorTest(TPageSet* diagnosis, TSerialDataModule&)
{
    // Stopping the set's activity makes every injector active again and
    // checks the boxes the cylinder count allows.
    if (auto* set = qobject_cast<TFrameDiagnA*>(diagnosis); set && set->InjectorTestChanged)
        set->StopActivity();
}
