// The petrol strategy options of the strategies page: each box switches a
// strategy and enables the values it governs; the two idle boxes share the
// idle speed.
#include "pages/ConfigA.h"

#include "controls/PageControl.h"
#include "controls/ValueEditEx.h"
#include "controls/ZorCheckBox.h"
#include "controls/ZorGrid.h"
#include "controls/ZorGroupBox.h"
#include "datamodule/iodata.h"
#include "ecu/Conversion.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "pages/PageColumn.h"

#include <QEvent>
#include <QTabWidget>

#include <functional>

namespace {

// Runs a handler each time a watched widget is shown.
class TShowHook : public QObject {
public:
    // The hook is a child of the widget it watches, so Qt deletes it with that widget and the
    // caller need not keep the pointer.
    TShowHook(QWidget* watched, std::function<void()> handler)
        : QObject(watched)
        , handler(std::move(handler))
    {
        watched->installEventFilter(this);
    }

protected:
    // An event filter sees the event before the widget does, so the handler runs before the
    // widget's own show handling. Returning false lets the event go on to the widget.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            handler();
        return false;
    }

private:
    std::function<void()> handler;
};

// One column of the petrol transients table, bound to a four-row table.
TZorGrid* TransientsGrid(TSerialDataModule* dm, QWidget* parent, const char* name, const char* table,
                         const QString& column, const QString& format, std::vector<TZorSerialData*>* bound)
{
    // The parent owns the grid. It is returned even when the table is not found, in which case it
    // has no data and nothing is added to the bound list, so callers can lay it out without a
    // check.
    auto* grid = new TZorGrid(parent);
    grid->setObjectName(QLatin1String(name));
    grid->SetDataFormat(format);
    grid->ColReferences()->SetType(rtStrings);
    grid->ColReferences()->SetDescriptions({column});
    // Row captions are off by default because the grids stand side by side; the leftmost one turns
    // them on again for the whole row of grids.
    grid->RowReferences()->SetVisible(false);
    if (TZorMatrix* m = dm ? dm->Matrix(QString::fromLatin1(table)) : nullptr) {
        grid->SetData(m);
        bound->push_back(m);
    }
    return grid;
}

} // namespace

// Creates the inner tabs before their contents, then fills the petrol page in two columns. The
// click handlers come last, when all the boxes of both columns exist.
void TFrameConfigA::BuildStrategiesPage()
{
    // Sub-pages: the petrol strategies, the extra injections (built with
    // the other parts' pages) and the research page, which the main window hides.
    PageControlStratInj = new TStylePageControl;
    PageControlStratInj->setObjectName(QStringLiteral("PageControlStratInj"));
    SetTabContent(TabStrategieIniezione, PageControlStratInj);
    TabStratInj0 = AddTab("TabStratInj0", QStringLiteral("Passaggio"), PageControlStratInj);
    TabStratInj1 = AddTab("TabStratInj1", QStringLiteral("Iniettate extra"), PageControlStratInj);
    TabStrategie = AddTab("TabStrategie", QStringLiteral("R+D"), PageControlStratInj);
    new TShowHook(TabStrategie, [this] { TabStrategieShow(); });
    PageArea(TabStratInj1, "ScrollBoxStratInj1");
    BuildResearchPage();

    QWidget* area = PageArea(TabStratInj0, "ScrollBoxStrategie");
    // The group ends at 6 + 290 = 296, so a height of 302 leaves the same margin of 6 below it as
    // above.
    area->resize(area->width(), 302);
    GroupBoxStrategieBenzina = PageGroup(area, "GroupBoxStrategieBenzina", QString(), 10, 6, 840, 290);

    // Left: idle and low loads; right: enrichments, pre-charge, periodic and persistence.
    TPageColumn left(dm, GroupBoxStrategieBenzina, 12, 290, 14, &boundVariables);
    left.RowWidth = 410;
    left.RowStep = 29;
    // Bound to no variable, since its state is worked out from others: ZorCheckBoxUpdateStatus
    // checks it when the idle speed is above its minimum and the return-to-idle flag is clear.
    // RientroMinimoBenzina, by contrast, has a flag of its own.
    FunzMinimoBenzina = left.Check("FunzMinimoBenzina", nullptr, 0, QStringLiteral("Funzionamento al minimo a benzina"));
    RientroMinimoBenzina = left.Check("RientroMinimoBenzina", "CheckRientroGiriDiMinimo", 1,
                                      QStringLiteral("Rientro al minimo a benzina"));
    GiriDiMinimo = left.Edit("GiriDiMinimo", "GiriDiMinimo", QStringLiteral("Giri di minimo"), QStringLiteral("rpm"));
    left.Gap(6);
    ZorCheckBoxBasCar = left.Check("ZorCheckBoxBasCar", "BassiCarichiABenzina", 16,
                                   QStringLiteral("Bassi carichi a benzina"));
    TempoIniezBenzina = left.Edit("TempoIniezBenzina", "TempoIniezioneBenzina",
                                  QStringLiteral("Tempo iniezione benzina"), QStringLiteral("ms"));
    GiriPerValidita = left.Edit("GiriPerValidita", "GiriPerValidita", QStringLiteral("Giri"), QStringLiteral("rpm"));
    BassiCarichiABenzRitardo = left.Edit("BassiCarichiABenzRitardo", "BassiCarichiABenzinaRitardo",
                                         QStringLiteral("Ritardo bassi carichi"), QStringLiteral("s"));
    BassiCarichiABenzRifMap = left.Edit("BassiCarichiABenzRifMap", "BassiCarichiABenzinaRifMap",
                                        QStringLiteral("Riferimento MAP bassi carichi"), QStringLiteral("bar"));

    TPageColumn right(dm, GroupBoxStrategieBenzina, 440, 660, 14, &boundVariables);
    right.RowWidth = 390;
    right.RowStep = 29;
    ZorCheckBoxArricchimenti = right.Check("ZorCheckBoxArricchimenti", "ArricchimentiABenzina", 4096,
                                           QStringLiteral("Arricchimenti a benzina"));
    DeltaMAP = right.Edit("DeltaMAP", "DeltaP", QStringLiteral("Delta MAP"), QStringLiteral("mbar"));
    right.Gap(6);
    ZorCheckBoxCompensaCarbConPrecarica = right.Check("ZorCheckBoxCompensaCarbConPrecarica",
                                                      "CompensaCarbConTempoPrecarica", 2048,
                                                      QStringLiteral("Compensa carburazione con tempo di precarica"));
    TempoDiPrecarica = right.Edit("TempoDiPrecarica", "TempoDiPrecarica", QStringLiteral("Tempo di precarica"),
                                  QStringLiteral("ms"));
    right.Gap(6);
    ZorCheckBoxPeriodicoBenz = right.Check("ZorCheckBoxPeriodicoBenz", "FunzPeriodicoABenzina", 1024,
                                           QStringLiteral("Funzionamento periodico a benzina"));
    ZorCheckBoxPersistiBenz = right.Check("ZorCheckBoxPersistiBenz", "PersistiBenzUscMinimoSeAltiCarichi", 512,
                                          QStringLiteral("Persisti a benzina all'uscita dal minimo"));

    // One handler serves all the boxes and tells them apart by the sender. A new box that governs
    // edits therefore also needs an entry in the table inside ZorCheckBoxUpdateStatus.
    for (TZorCheckBox* box : {ZorCheckBoxBasCar, ZorCheckBoxArricchimenti, ZorCheckBoxCompensaCarbConPrecarica,
                              ZorCheckBoxPeriodicoBenz, ZorCheckBoxPersistiBenz})
        box->OnClick = [this](QObject* sender) { ZorCheckBoxUpdateStatus(sender); };
    FunzMinimoBenzina->OnClick = [this](QObject* sender) { ZorCheckBoxUpdateStatus(sender); };
    RientroMinimoBenzina->OnClick = [this](QObject* sender) { ZorCheckBoxUpdateStatus(sender); };
}

// Presents three separately bound tables as one. Each is a single column with the same four rows,
// so they can be read across as long as their tops and heights agree.
void TFrameConfigA::BuildResearchPage()
{
    QWidget* area = PageArea(TabStrategie, "ScrollBoxStrategieRD");
    area->resize(area->width(), 240);
    TPageColumn top(dm, area, 12, 0, 10, &boundVariables);
    top.RowWidth = 400;
    // The returned box is not kept, as no handler is attached to it and its binding is given here.
    top.Check("ZorCheckBoxPassProg2", "PassaggioProgressivo", 0x4000, QStringLiteral("Passaggio progressivo"));

    // Rows: the load ranges; columns: revolutions, progression and petrol time.
    auto* group = PageGroup(area, "GroupBoxTransistoriBenzina", QStringLiteral("Transitori benzina"), 10, 44, 520, 178);
    TZorGrid* minimum = TransientsGrid(dm, group, "ZorGridIniettateMinime2", "IniettateMinime",
                                       QStringLiteral("Giri"), QStringLiteral("0"), &boundVariables);
    // The row captions are shown just on this first grid, and the other two rely on them. That is
    // why it is given the greatest width.
    minimum->RowReferences()->SetVisible(true);
    minimum->RowReferences()->SetType(rtStrings);
    minimum->RowReferences()->SetDescriptions({QStringLiteral("Minimo"), QStringLiteral("Basso carico"),
                                               QStringLiteral("Medio carico"), QStringLiteral("Alto carico")});
    minimum->SetFixedColWidth(150);
    TZorGrid* progression = TransientsGrid(dm, group, "ZorGridIniettatePerProgressione2", "IniettatePerProgressione",
                                           QStringLiteral("Progressione"), QStringLiteral("0"), &boundVariables);
    TZorGrid* petrolTime = TransientsGrid(dm, group, "ZorGridDeltaTBenz2", "DeltaTBenz",
                                          QStringLiteral("Tempo benzina"), QStringLiteral("0"), &boundVariables);
    // Side by side, so that the three read as one table.
    minimum->setGeometry(12, 30, 250, 134);
    // right() is the last pixel inside a rectangle. The first grid ends at 12 + 250 - 1 = 261, so
    // this one starts at 265 and ends at 384, and the third runs from 388 to 507, inside the
    // group's width of 520.
    progression->setGeometry(minimum->geometry().right() + 4, 30, 120, 134);
    petrolTime->setGeometry(progression->geometry().right() + 4, 30, 120, 134);
}

// A null sender asks for a full refresh from the variables instead of the handling of one click.
void TFrameConfigA::TabStrategieShow()
{
    ZorCheckBoxUpdateStatus(nullptr);
}

// Has two modes. With no sender it derives the idle boxes from the variables and refreshes the
// edits of every box in the table. With a sender it handles just that box, and the two idle boxes
// go to IdleBoxClick because they depend on each other. Both modes end by updating the petrol
// pressure controls.
void TFrameConfigA::ZorCheckBoxUpdateStatus(QObject* sender)
{
    // The values each box governs.
    const std::vector<std::pair<TZorCheckBox*, std::vector<QWidget*>>> governs = {
        {ZorCheckBoxBasCar, {TempoIniezBenzina, GiriPerValidita, BassiCarichiABenzRitardo, BassiCarichiABenzRifMap}},
        {ZorCheckBoxArricchimenti, {DeltaMAP}},
        {ZorCheckBoxCompensaCarbConPrecarica, {TempoDiPrecarica}},
        {ZorCheckBoxEmulPressBenzPressRealeFissa, {ValueEditEmulPressBenzPressRealeFissa}},
    };
    // Null boxes and null edits are passed over, so a table entry whose controls do not exist is
    // simply ignored.
    auto enableGoverned = [](TZorCheckBox* box, const std::vector<QWidget*>& edits) {
        if (!box)
            return;
        for (QWidget* edit : edits)
            if (edit)
                edit->setEnabled(box->isChecked());
    };
    TZorNumber* idle = dm ? dm->Number(u"GiriDiMinimo") : nullptr;
    if (!sender) {
        TZorNumber* returnToIdle = dm ? dm->Number(u"CheckRientroGiriDiMinimo") : nullptr;
        const bool returning = returnToIdle && returnToIdle->GetIntValue() != 0;
        // With a minimum of 0, a speed of 900 and the flag clear, petrol idling is on. The same
        // speed with the flag set belongs to the return-to-idle box, and a speed at the minimum
        // means that idling is off. A missing variable also gives off.
        const bool idling = idle && idle->GetIntValue() > idle->ValueMin() && !returning;
        // Checked from the unit: the click handlers change nothing without the focus.
        if (FunzMinimoBenzina->isChecked() != idling)
            FunzMinimoBenzina->setChecked(idling);
        // Both boxes use the same idle speed, so either of them makes it editable. This has to
        // follow the correction of FunzMinimoBenzina above, whose new state it reads.
        GiriDiMinimo->setEnabled(FunzMinimoBenzina->isChecked() || RientroMinimoBenzina->isChecked());
        for (const auto& [box, edits] : governs)
            enableGoverned(box, edits);
    } else if (sender == FunzMinimoBenzina || sender == RientroMinimoBenzina) {
        // The cast is sound because the sender has just been compared with these two boxes.
        auto* self = static_cast<TZorCheckBox*>(sender);
        IdleBoxClick(self, self == FunzMinimoBenzina ? RientroMinimoBenzina : FunzMinimoBenzina);
    } else {
        for (const auto& [box, edits] : governs)
            if (box == sender)
                enableGoverned(box, edits);
    }
    // Runs for every sender, null included. A sensor box that does not exist counts as unchecked.
    UpdatePetrolPressureControls(GUISensorePressioneBenzina && GUISensorePressioneBenzina->isChecked());
}

// Keeps the two idle boxes exclusive and moves the shared speed between the variable and
// SavedIdleSpeed. The minimum speed stands for off, so switching off would lose the user's value
// if it were not saved first.
void TFrameConfigA::IdleBoxClick(TZorCheckBox* self, TZorCheckBox* other)
{
    TZorNumber* idle = dm ? dm->Number(u"GiriDiMinimo") : nullptr;
    // A click by the user gives the box the focus, while a change made by code need not. Leaving
    // here without the focus keeps a refresh from writing the idle speed.
    if (!self->hasFocus() || !idle)
        return;
    if (self->isChecked()) {
        // If the other box was on, the variable already holds a speed in use: it is saved and left
        // as it is. If both were off, the variable holds the off value, so the saved speed is
        // written back.
        if (other->isChecked())
            SavedIdleSpeed = idle->GetIntValue();
        else
            idle->SetUserValue(SavedIdleSpeed);
        // The other box goes off without its own click step.
        const auto handler = std::move(other->OnClick);
        // Cleared explicitly because a moved-from std::function has an unspecified value. The
        // handler is put back once the box is off.
        other->OnClick = nullptr;
        other->setChecked(false);
        other->OnClick = handler;
    } else {
        const int current = idle->GetIntValue();
        // With a minimum of 0 and a speed of 900, 900 is saved and 0 is written, and checking a
        // box again restores 900. If the speed is already at the minimum, the default is saved
        // instead, so that the next check does not restore the off value.
        SavedIdleSpeed = current > idle->ValueMin() ? current : RoundHalfAway(idle->DefaultValue);
        idle->SetUserValue(RoundHalfAway(idle->ValueMin()));
    }
    // Testing this box alone is enough: if it was checked, the other has just been switched off.
    GiriDiMinimo->setEnabled(self->isChecked());
}

// Enables the two edits that depend on this box. Every control involved may be absent, so each is
// tested before use.
void TFrameConfigA::TGasDaTBenzStessoCilClick()
{
    if (!TGasDaTBenzStessoCil)
        return;
    // The casts give both entries the same pointer type, without which the list in the loop would
    // not compile.
    for (QWidget* edit : {static_cast<QWidget*>(VariazioneMaxTBenzPerStazionario.data()),
                          static_cast<QWidget*>(NumInjMinInTransitorio.data())})
        if (edit)
            edit->setEnabled(TGasDaTBenzStessoCil->isChecked());
}
