// The configuration-file commands (save and load, with the brand's
// extensions and one remembered folder per fuel), the preview of a file's
// identity in the file dialogs, and the language command.
#include "shell/Main.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QStringConverter>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "controls/PageSet.h"
#include "controls/ValueEditEx.h"
#include "controls/ZorCheckBox.h"
#include "controls/ZorComboBox.h"
#include "controls/ZorGrid.h"
#include "controls/ZorLabel.h"
#include "datamodule/ConfigurationRecords.h"
#include "datamodule/iodata.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "storage/Injectors.h"
#include "platform/Clock.h"
#include "platform/SaveFile.h"
#include "pages/OpenSaveConfiguration.h"
#include "program/ProgramGlobals.h"
#include "program/Translator.h"
#include "shell/BalloonHint.h"
#include "shell/LanguageSwitch.h"
#include "shell/MainControls.h"
#include "shell/PageSetCalls.h"

namespace {
// A number the module does not have reads as 0, so a missing TipoCarburante selects the LPG folder
// and fuel 0 in the commands below.
int UserValue(TSerialDataModule& dm, const char16_t* name)
{
    TZorNumber* n = dm.Number(name);
    return n ? n->GetIntValue() : 0;
}

// An entry point that is null gives an empty text. ExtensionContains finds an empty text in no
// file, so without an old extension no file counts as old.
QString BrandText(const char* (*entry)(int32_t), int brand)
{
    return entry ? QString::fromLatin1(entry(brand)) : QString();
}

// The file's extension contains the text (an empty text is in none).
bool ExtensionContains(const QString& path, const QString& text)
{
    // Only the part after the last dot is searched, so "a.b.cfg" is tested as "cfg". It is a
    // containment test: a longer suffix that includes the text also matches.
    return !text.isEmpty() && QFileInfo(path).suffix().contains(text, Qt::CaseInsensitive);
}
}

// ---- Save

void TFormMain::BtnSaveConfigClick(QObject*)
{
    // Held until the handler returns, through the dialog, the write and the commit. Commands that
    // test Busy, such as the language switch and the reset, refuse meanwhile.
    TBusyScope busy(Busy);
    if (!busy)
        return;
    StopConfigAcquisitionTimer(FrameConfigA);
    const auto& brand = BrandLibraryEntryPoints;
    const QString old = BrandText(brand._GetPersOldConfigExtension, dm.BrandIndex);
    if (dm.ExtendedEmulationTables) {
        SaveDialog.DefaultExt = BrandText(brand._GetPersConfigExtensionEMUBenz14Fasi, dm.BrandIndex);
        SaveDialog.Filter = StatusTexts[8] + QStringLiteral("|*.") + SaveDialog.DefaultExt;
    } else {
        // Two filter entries here, the current extension and then the old one marked by text 471;
        // with the extended tables there is only the first.
        SaveDialog.DefaultExt = BrandText(brand._GetPersConfigExtension, dm.BrandIndex);
        SaveDialog.Filter = StatusTexts[8] + QStringLiteral("|*.") + SaveDialog.DefaultExt + QLatin1Char('|')
            + StatusTexts[8] + QStringLiteral(" (") + TranslatorText(dm.Translator, 471) + QStringLiteral(")|*.") + old;
    }
    // Any fuel value but 0 counts as CNG, and each fuel has its own registry key, so saving for
    // one does not move the other's folder.
    const bool cng = UserValue(dm, u"TipoCarburante") != 0;
    const QString key = cng ? QStringLiteral("LastCNGCfgPath") : QStringLiteral("LastLPGCfgPath");
    QString folder = dm.ZorRegistryData.GetStringValue(key);
    // A remembered folder may have been deleted or its drive removed. The default is then created
    // and stored under the same key, so the next save starts from it.
    if (folder.isEmpty() || !QDir(folder).exists()) {
        folder = ConfigurationsFolder + (cng ? QStringLiteral("/CNG") : QStringLiteral("/LPG"));
        QDir().mkpath(folder);
        dm.ZorRegistryData.SetStringValue(key, folder);
    }
    SaveDialog.Folder = folder;
    SaveDialog.FileName = dm.ConfigurationName.isEmpty() ? QString() : QFileInfo(dm.ConfigurationName).fileName();
    // Each selection in the dialog shows the file's identity in the balloon, and closing the
    // dialog hides it.
    SaveDialog.OnSelectionChange = [this](const QString& path) { OpenDialogConfigSelectionChange(path); };
    SaveDialog.OnClose = [this] { DialogClose(); };
    const QString path = UserPrompt().SaveFileName(SaveDialog);
    if (path.isEmpty())
        return;

    if (ProgramHint)
        ProgramHint->HideHint();
    // Painted at once, because the save and the commit below run on this thread and would delay an
    // ordinary repaint.
    repaint();
    // A name that is no regular file is refused by the save, by name, before any question.
    if (ExtensionContains(path, old) && !NotRegularTarget(path)
        && ShowMessage(TranslatorText(dm.Translator, 472), ApplicationTitle(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)
               != IDYES)
        return;
    // Only the last extension is cut: "test.v2.cfg" gives the configuration name "test.v2", and a
    // name without a dot stays whole.
    QString name = QFileInfo(path).fileName();
    if (const qsizetype dot = name.lastIndexOf(QLatin1Char('.')); dot >= 0)
        name.truncate(dot);
    // The file carries the new name; a file that was not written gives the
    // unit its old name back, and nothing is committed.
    const auto previousName = dm.KeepConfigurationName();
    dm.SetConfigurationName(name);
    // Starts as false, so a save that returns without setting it counts as not written.
    bool written = false;
    dm.SaveConfiguration(path, &written);
    if (!written) {
        dm.RestoreConfigurationName(previousName);
        return;
    }
    {
        // The link lock covers the commit and the wait for the unit, so the signal-strength
        // reading of the GUI timer, which takes the same lock, cannot fall between them. The block
        // releases it before the pages are shown.
        QMutexLocker guard(&dm.ZorConnection.Lock());
        dm.CommitToEcu();
        if (dm.IsConnected()) {
            Pause(500);
            dm.ZorConnection.Protocol()->WaitReady();
        }
    }
    ShowConfigPages(nullptr);
    if (BtnConfig->isVisible())
        BtnConfig->setFocus();
}

// ---- Load

QString TFormMain::ChooseConfigurationToLoad()
{
    const int fuel = UserValue(dm, u"TipoCarburante") != 0 ? 1 : 0;
    // A handler set in OnChooseConfigurationFile replaces the dialog altogether. Both receive the
    // fuel as 0 or 1, and an empty path from either means that nothing was chosen.
    return OnChooseConfigurationFile ? OnChooseConfigurationFile(fuel) : ChooseConfigurationFile(this, fuel);
}

// Loads a chosen file and, if a unit was connected at the start, commits it. The refusals and
// questions use only the path, the header and the module's state, and come before
// LoadConfiguration; a new check belongs among them, so that a refused file is never loaded.
void TFormMain::BtnLoadConfigClick(QObject*)
{
    TBusyScope busy(Busy);
    if (!busy)
        return;
    // Taken before the dialogs, which let events run: the commit below depends on the state at the
    // click, while the waiting loop tests the connection afresh.
    const bool wasConnected = dm.IsConnected();
    StopConfigAcquisitionTimer(FrameConfigA);
    const auto& brand = BrandLibraryEntryPoints;
    const QString old = BrandText(brand._GetPersOldConfigExtension, dm.BrandIndex);
    const QString current = BrandText(dm.ExtendedEmulationTables ? brand._GetPersConfigExtensionEMUBenz14Fasi
                                                                 : brand._GetPersConfigExtension,
                                      dm.BrandIndex);
    // Only shows the message, with whichever icon is passed. The caller must return by itself to
    // refuse the file; after texts 476 and 477 the load goes on.
    const auto error = [this](int text, int icon) {
        ShowMessage(TranslatorText(dm.Translator, text), ApplicationTitle(), MB_OK | icon);
    };
    const QString path = ChooseConfigurationToLoad();
    // Shows the pressure label only while the sensor number is not 0. If the number does not
    // exist, the label stays as it was.
    const auto refreshPressureLabel = [this] {
        if (TZorNumber* sensor = dm.Number(u"SensorePressioneBenzina")) {
            sensor->Refresh();
            if (QWidget* label = Control(RealTimeFrame, "PressioneBenzina"))
                label->setVisible(sensor->GetIntValue() != 0);
        }
    };
    if (path.isEmpty()) {
        refreshPressureLabel();
        return;
    }

    // A header that cannot be read is no header of zeros: the file is refused.
    TConfigurationHeader header;
    if (!dm.ReadConfigurationHeader(path, header)) {
        error(486, MB_ICONERROR);
        refreshPressureLabel();
        return;
    }
    const int family = dm.FamilyCode;
    const bool ownFamily = family == EcuFamilyAt || family == EcuFamilyBackslash;
    // The cylinder limit holds only with a unit connected: a header with 6 cylinders is refused
    // then, but can be loaded offline.
    if (dm.IsConnected() && family == EcuFamilyAt && header.NumeroCilindri > 4) {
        error(473, MB_ICONERROR);
        return;
    }
    // Unlike the cylinder limit, this one also applies offline.
    if (ownFamily && !dm.PetrolPressureAvailable() && header.NeedsPetrolPressureSensor) {
        error(474, MB_ICONERROR);
        return;
    }
    const bool oldFile = ExtensionContains(path, old);
    // The second button, No, is the default, so pressing Enter leaves the old file unloaded.
    if (oldFile && ShowMessage(TranslatorText(dm.Translator, 475), ApplicationTitle(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)
                   != IDYES)
        return;
    if (ownFamily && oldFile)
        error(476, MB_ICONWARNING);
    if (!ownFamily && ExtensionContains(path, current) && header.FileEcuClass == 2)
        error(477, MB_ICONWARNING);

    // A load that fails ends here, before anything is committed and with the pages left as they
    // are.
    if (!dm.LoadConfiguration(path, 0))
        return;
    if (wasConnected) {
        bool ready = false;
        {
            QMutexLocker guard(&dm.ZorConnection.Lock());
            dm.CommitRequested = false;
            dm.CommitToEcu();
            // At most 16 rounds with a pause of 200 each, 3200 in all besides the time WaitReady
            // takes. Events are processed in each round so that the window keeps responding, and
            // the connection is tested before the protocol is used.
            for (int i = 0; i < 16 && !ready; ++i) {
                QCoreApplication::processEvents();
                Pause(200);
                ready = dm.IsConnected() && dm.ZorConnection.Protocol()->WaitReady();
            }
        }
        // Polling is switched on only for a unit that has answered; after 16 rounds without an
        // answer it is left as it was.
        if (ready)
            dm.SetPolling(true);
    }
    ShowConfigPages(nullptr);
    if (BtnConfig->isVisible())
        BtnConfig->setFocus();
    refreshPressureLabel();
}

// ---- Captions of the settings

QString TFormMain::ConfigurationCaption(const TZorSerialData* variable) const
{
    // Searches in a fixed order and returns the first caption that is not empty: controls bound to
    // the variable, grids, the frame's own ValueCaption, then the diagnosis pages.
    if (!FrameConfigA || !variable)
        return QString();
    // A control matches by the address of its variable, not by name. An empty result, also from a
    // matching control without a label, lets the search go on.
    const auto shown = [variable](QWidget* w) -> QString {
        const auto labelText = [](const QLabel* label) { return label ? label->text() : QString(); };
        if (const auto* combo = dynamic_cast<TZorComboBox*>(w); combo && combo->Value() == variable)
            return labelText(combo->ComboLabel());
        if (const auto* edit = dynamic_cast<TValueEditEx*>(w); edit && edit->Value() == variable)
            return labelText(edit->EditLabel());
        if (const auto* box = dynamic_cast<TZorCheckBox*>(w); box && box->Value() == variable)
            return box->text();
        if (const auto* label = dynamic_cast<TZorLabel*>(w); label && label->Value() == variable)
            return labelText(label->ChildLabel());
        return QString();
    };
    // A grid shows its table and its axes, under the label that names it or
    // else under its tab.
    const QList<QLabel*> labels = FrameConfigA->findChildren<QLabel*>();
    // A label without a buddy passes null here; the cast then gives null and the answer is false.
    const auto gridShows = [variable](const QWidget* w) {
        const auto* grid = dynamic_cast<const TZorGrid*>(w);
        return grid
            && (grid->Data() == variable || grid->ColReferences()->Data() == variable
                || grid->RowReferences()->Data() == variable);
    };
    const auto gridCaption = [&](QWidget* w) -> QString {
        if (const auto* label = dynamic_cast<QLabel*>(w); label && gridShows(label->buddy()))
            return label->text();
        // A grid that some label names gives nothing itself, since that label is in the same
        // widget list and supplies the caption.
        if (!gridShows(w) || std::any_of(labels.begin(), labels.end(), [w](const QLabel* l) { return l->buddy() == w; }))
            return QString();
        // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the page's
        // grandparent. The climb stops at the innermost tab that holds the grid.
        for (QWidget* page = w; page; page = page->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget() ? page->parentWidget()->parentWidget() : nullptr);
                tabs && tabs->indexOf(page) >= 0)
                return tabs->tabText(tabs->indexOf(page));
        return QString();
    };
    // " &Pressure : " becomes "Pressure": the mnemonic mark and outer spaces go first, then the
    // colons, then the space that stood before them.
    const auto tidy = [](QString caption) {
        caption = caption.remove(QLatin1Char('&')).trimmed();
        while (caption.endsWith(QLatin1Char(':')))
            caption.chop(1);
        return caption.trimmed();
    };
    const QList<QWidget*> widgets = FrameConfigA->findChildren<QWidget*>();
    for (QWidget* w : widgets)
        if (const QString caption = tidy(shown(w)); !caption.isEmpty())
            return caption;
    // A second pass, so that a control bound directly to the variable wins even over a grid that
    // comes earlier among the children.
    for (QWidget* w : widgets)
        if (const QString caption = tidy(gridCaption(w)); !caption.isEmpty())
            return caption;
    if (const QString caption = tidy(FrameConfigA->ValueCaption(variable->Name)); !caption.isEmpty())
        return caption;
    return DiagnosisPageSet ? tidy(DiagnosisPageSet->ValueCaption(variable->Name)) : QString();
}

QString TFormMain::ConfigurationValueText(const TZorSerialData* variable, double value) const
{
    // Tested before rounding: lround has no defined result for NaN or infinity, and -0.4 would
    // otherwise round to item 0.
    if (!FrameConfigA || !variable || !std::isfinite(value) || value < 0)
        return QString();
    const long index = std::lround(value);
    // The rounded value is the item's index: 1.6 gives index 2, which needs a list of at least
    // three items. Without a fitting combo box the text is empty.
    for (const auto* combo : FrameConfigA->findChildren<TZorComboBox*>())
        if (combo->Value() == variable && index < combo->count())
            return combo->itemText(int(index)).remove(QLatin1Char('&')).trimmed();
    return QString();
}

// ---- Preview

void TFormMain::OpenDialogConfigSelectionChange(const QString& fileName)
{
    // The name as the system's 8-bit code page carries it: a name with other
    // characters is not found.
    auto encoder = QStringEncoder(QStringEncoder::Latin1);
    const QString name = QString::fromLatin1(QByteArray(encoder.encode(fileName)));
    const QFileInfo info(name);
    if (name != fileName || !info.isFile())
        return;
    // Made at the first preview and kept for later ones, so code that hides it must allow for
    // null.
    if (!ProgramHint)
        ProgramHint = new TBalloonHint(this);
    const auto text = [this](int n) { return TranslatorText(dm.Translator, n); };
    ProgramHint->SetTitle(text(479) + QString(10, QLatin1Char(' ')));
    TConfigurationHeader header;
    if (!ReadConfigurationIdentity(name, header)) {
        ProgramHint->SetDescription(text(486));
    } else {
        QString model;
        // mid(5) drops "Type ", so class 2 shows "B" and class 1 shows "A", while class 0 shows
        // the whole "Type A".
        switch (header.FileEcuClass) {
        case 4: model = QStringLiteral("QuillonB"); break;
        case 3: model = QStringLiteral("QuillonA"); break;
        case 2: model = QStringLiteral("Type B").mid(5); break;
        case 1: model = QStringLiteral("Type A").mid(5); break;
        case 0: model = QStringLiteral("Type A"); break;
        default: model = text(480); break;
        }
        QString description = QLatin1Char(' ') + text(481) + QStringLiteral(" = ") + model.trimmed();
        // A negative header field counts as not given and its line is left out; this holds for the
        // injector and the cylinders too.
        if (header.TipoCarburante >= 0)
            description += QStringLiteral("\n ") + text(482) + QStringLiteral(" = ") + text(header.TipoCarburante == 0 ? 86 : 87);
        if (header.TipoIniettoreSoftware >= 0)
            description += QStringLiteral("\n ") + text(483) + QStringLiteral(" = ")
                + FindInjectorName(&dm.InjectorList, header.TipoIniettoreSoftware);
        if (header.NumeroCilindri >= 0)
            description += QStringLiteral("\n ") + text(484) + QStringLiteral(" = ") + QString::number(header.NumeroCilindri);
        // The test for a negative value must stay beside the bit test, because -1 & 1 is 1 and an
        // absent field would pass for a set bit.
        if (header.FileEcuClass == 2 && header.FeaturesHardware >= 0 && (header.FeaturesHardware & 1)
            && header.NeedsPetrolPressureSensor)
            description += QStringLiteral("\n ") + text(410);
        ProgramHint->SetDescription(description + QStringLiteral("\n\n"));
    }
    ProgramHint->ShowHint(QCursor::pos());
}

void TFormMain::DialogClose()
{
    if (ProgramHint)
        ProgramHint->HideHint();
}

// ---- Language

void TFormMain::ShowLanguageSwitch()
{
    // Refused while a long command runs (its progress lets the click
    // through): the texts would change under it.
    if (Busy)
        return;
    TLanguageSwitchForm chooser(this, dm.Translator, dm.Skin.get());
    // The chooser lives on this function's stack, so the member points to it only while exec runs
    // and is cleared straight after.
    LanguageSwitchForm = &chooser;
    chooser.ApplySkin();
    chooser.exec();
    LanguageSwitchForm = nullptr;
    int index = chooser.SelectedIndex;
    if (index == -1)
        return;
    // Caught here because Qt does not support exceptions that pass through its event loop. A
    // failed change is shown as a message, its text read as UTF-8.
    try {
        ApplyLanguage(index);
    } catch (const std::exception& e) {
        ShowMessage(QString::fromUtf8(e.what()), windowTitle(), MB_OK | MB_ICONERROR);
    }
}
