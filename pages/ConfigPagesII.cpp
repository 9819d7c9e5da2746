// The maps, injector, petrol-pressure and emulation pages of the page set:
// built into their tab sheets and refreshed when their tab is entered.
#include "pages/ConfigA.h"

#include "pages/ConfigCurrent.h"
#include "pages/ConfigEmulation.h"
#include "pages/ConfigInjectors.h"
#include "pages/ConfigMaps.h"
#include "pages/ConfigPetrolPressure.h"
#include "controls/ButtonImage.h"
#include "controls/ZorGrid.h"
#include "datamodule/iodata.h"
#include "pages/DoppieIniettateFrame.h"

#include <QScrollArea>

// AttachPopup covers the map grids of the whole page set, so it comes last, when the other pages
// and their grids exist. PageMappe, PagePressioneBenzina and PageIniettori are made
// unconditionally; FrameExtraIniettate, PageEmulazione and PageCorrente stay unset when their tab
// sheet has no scroll area with a content widget.
void TFrameConfigA::BuildPagesII()
{
    PageMappe = new TPageMappe(this, dm, nullptr);
    SetTabContent(TabMappe, PageMappe);

    // The extra-injection frame on its sub-page of the strategies.
    if (auto* area = TabStratInj1->findChild<QScrollArea*>())
        if (QWidget* content = area->widget()) {
            FrameExtraIniettate = new TFrameExtraIniettate(dm, content);
            FrameExtraIniettate->move(10, 6);
            // Twice the top offset of 6, so that the same margin remains below the frame; the
            // width is left as it was.
            content->resize(content->width(), FrameExtraIniettate->height() + 12);
            WireRangeHint(FrameExtraIniettate);
        }

    PagePressioneBenzina = new TPagePressioneBenzina(this, dm, nullptr);
    SetTabContent(TabPressioneBenzina, PagePressioneBenzina);

    PageIniettori = new TPageIniettori(this, dm, nullptr);
    SetTabContent(TabIniettori, PageIniettori);

    if (auto* area = TabEmulazioneInjBenz->findChild<QScrollArea*>())
        if (area->widget())
            PageEmulazione = new TPageEmulazione(this, dm, area->widget());
    // PageCorrente is built on a page control owned by PageEmulazione, so it can exist only
    // together with that page, and a test of PageCorrente covers both.
    if (PageEmulazione) {
        QWidget* phases = PageEmulazione->BuildPhaseRows();
        PageCorrente = new TPageAcquisizioneCorrente(this, dm, PageEmulazione->PageControlInjCurrAcq);
        SetTabContent(TabAcquisizioneCorrente, phases);
        SetTabContent(TabAcquisizioneCorrenteSimplified, PageCorrente);
    }

    PageMappe->AttachPopup();
}

// Needs BuildPagesII to have run: the pages made there unconditionally are used without a null
// test, the optional ones are tested first. A sheet not named here is ignored.
void TFrameConfigA::PagesIIChange(QWidget* page)
{
    if (page == TabMappe)
        PageMappe->Refresh();
    else if (page == TabStrategieIniezione && FrameExtraIniettate)
        FrameExtraIniettate->Refresh();
    else if (page == TabEmulazioneInjBenz && PageEmulazione) {
        // Done before the emulation page refreshes itself, so that its show handler runs with the
        // panel already returned.
        if (PageCorrente)
            PageCorrente->ReturnTimingPanel();
        PageEmulazione->TabEmulazioneInjBenzShow();
    } else if (page == TabAcquisizioneCorrente && PageCorrente)
        PageCorrente->TabAcquisizioneCorrenteShow();
    else if (page == TabPressioneBenzina)
        PagePressioneBenzina->TabPressioneBenzinaShow();
    else if (page == TabIniettori)
        PageIniettori->AssociazioneIniettoriShow();
}

void TFrameConfigA::SetMapColor(bool on)
{
    PageMappe->SetMapColor(on);
}

void TFrameConfigA::SetExtraInjectionMap(bool on)
{
    PageMappe->SetExtraInjectionMap(on);
}

void TFrameConfigA::UpdatePetrolPressureControls(bool sensorOn)
{
    if (PagePressioneBenzina)
        PagePressioneBenzina->UpdatePetrolPressureControls(sensorOn);
}

void TFrameConfigA::StartCurrentAcquisition()
{
    if (!PageCorrente || !dm || !dm->SupportsPetrolInjectorCurrent)
        return;
    // The button is disabled before the run starts, and the handler is called directly, so the
    // disabled state does not block it.
    PageCorrente->ButtonRunStop->setEnabled(false);
    PageCorrente->ButtonRunStopClick();
}

void TFrameConfigA::PlotCurrentSamples()
{
    if (PageCorrente)
        PageCorrente->PlotCurrentSamples();
}

void TFrameConfigA::ResetAcquisitionPanel()
{
    if (PageCorrente)
        PageCorrente->ResetAcquisitionPanel();
}
