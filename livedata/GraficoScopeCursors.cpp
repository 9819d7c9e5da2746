// The chart window's cursors and legend.
#include "livedata/GraficoScope.h"

#include <QChart>
#include <QCheckBox>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QTimer>
#include <QValueAxis>

#include "controls/ButtonImage.h"
#include "controls/ScopeChartView.h"
#include "controls/Zorlineseries.h"

// Keeps the two time cursors, their captions and the legend readouts in step. Chart clicks, cursor
// buttons, arrows, the repeat timer and undo zoom first change Cursors and then call DrawCursors,
// which holds the cursors inside the time span of the traces and, while CheckCursori is ticked,
// rewrites captions and legend and asks for a repaint. A readout is written into the series name
// itself, so ending the readouts means putting the plain trace names back.
void TFormGraficoScope::DrawCursors()
{
    bool any = false;
    double low = 65535, high = 0;
    for (const auto& t : traces) {
        if (t->Empty())
            continue;
        low = std::min(low, t->MinX());
        high = std::max(high, t->MaxX());
        any = true;
    }
    // With no points, low and high would still be 65535 and 0, an inverted range, so the cursors
    // are left alone. This comes before the check box test, so the positions stay in range while
    // the cursors are off.
    if (any)
        Cursors.PullInto(low, high);
    if (!CheckCursori->isChecked())
        return;
    cursorBarsShown = true;
    LabelCursorX1->setText(Cursors.CaptionX1());
    LabelCursorX2->setText(Cursors.CaptionX2());
    LabelCursorDeltaX->setText(Cursors.CaptionDelta());
    UpdateCursorLegend();
    ChartView->viewport()->update();
}

void TFormGraficoScope::UpdateCursorLegend()
{
    for (const auto& t : traces) {
        if (!t->Series->isVisible() || !t->InLegend)
            continue;
        const bool round = Cursors.Family.RoundReadout;
        const int fileFactor = TraceOptions.FileFactor(t->Tag);
        double value = 0;
        if (Cursors.ActiveCursor == acBoth) {
            value = CursorDelta(t->Points(), NearestPointIndex(t->Points(), Cursors.CursorX1),
                                NearestPointIndex(t->Points(), Cursors.CursorX2), t->GraphFactor, fileFactor, round);
        } else {
            const double x = Cursors.ActiveCursor == acFirst ? Cursors.CursorX1 : Cursors.CursorX2;
            const int index = NearestPointIndex(t->Points(), x);
            // A negative index means that no point was found: the trace shows its plain name,
            // without a stale readout.
            if (index < 0) {
                t->Series->setName(t->Name);
                continue;
            }
            value = CursorValue(t->Points(), index, t->GraphFactor, fileFactor, round);
        }
        t->Series->setName(CursorTitle(t->Name, value, t->Unit));
    }
}

void TFormGraficoScope::SetTraceTitles()
{
    for (const auto& t : traces)
        t->Series->setName(t->Name);
}

void TFormGraficoScope::CheckCursoriClick()
{
    const bool on = CheckCursori->isChecked();
    if (on)
        DrawCursors();
    else
        SetTraceTitles();
    for (TButtonImage* b : {ButtonCursorX1, ButtonCursorX2, ButtonCursorDeltaX})
        b->setEnabled(on);
    PanelArrows->setVisible(on);
    ChartView->viewport()->update();
}

void TFormGraficoScope::ActionRimuoviCursoreExecute()
{
    // CheckCursori is not changed here, so if it is still ticked the next DrawCursors sets this
    // flag again.
    cursorBarsShown = false;
    for (const auto& t : traces)
        if (t->Series->isVisible() && t->InLegend)
            t->Series->setName(t->Name);
    MenuRimuoviCursore->setEnabled(false);
    ChartView->viewport()->update();
}

void TFormGraficoScope::ChartDrtClick(double time)
{
    if (!CheckCursori->isChecked())
        return;
    // ChartDrtClickLegend sets this flag: the click that follows is used up here once and does not
    // move a cursor.
    if (LegendClicked) {
        LegendClicked = false;
        return;
    }
    Cursors.Place(time);
    DrawCursors();
}

void TFormGraficoScope::ChartDrtClickLegend(TZorLineSeries* trace)
{
    // The legend's tick box.
    trace->Series->setVisible(!trace->Series->isVisible());
    // Qt hides a legend marker together with its series. Showing it again, greyed, leaves the user
    // something to click to bring the trace back.
    for (QLegendMarker* marker : ChartDrt->legend()->markers(trace->Series)) {
        marker->setVisible(trace->InLegend);
        marker->setLabelBrush(trace->Series->isVisible() ? QBrush(Qt::white) : QBrush(Qt::gray));
    }
    RefreshMarkersAndRange();
    if (CheckCursori->isChecked()) {
        LegendClicked = true;
        // UpdateCursorLegend passes over hidden traces, so the one just hidden would keep its last
        // readout.
        for (const auto& t : traces)
            if (!t->Series->isVisible() && t->InLegend)
                t->Series->setName(t->Name);
        DrawCursors();
    }
}

void TFormGraficoScope::ChartDrtUndoZoom()
{
    Cursors.RestoreSaved();
    DrawCursors();
}

void TFormGraficoScope::ButtonCursorClick(int tag)
{
    Cursors.ActiveCursor = tag;
    const TButtonImage* button = tag == 0 ? ButtonCursorX1 : tag == 1 ? ButtonCursorX2 : ButtonCursorDeltaX;
    PanelArrows->move(button->x(), PanelArrows->y());
    for (QLabel* l : {LabelCursorX1, LabelCursorX2, LabelCursorDeltaX}) {
        QFont f = l->font();
        f.setBold(l == (tag == 0 ? LabelCursorX1 : tag == 1 ? LabelCursorX2 : LabelCursorDeltaX));
        l->setFont(f);
    }
    DrawCursors();
}

void TFormGraficoScope::ButtonImageDecreaseClick(bool fromTimer)
{
    Cursors.Decrease();
    DrawCursors();
    if (!fromTimer) {
        TimerRepeatButton->stop();
        // TimerRepeatButtonTimer shortens the interval to 50 ms while an arrow is held. The full
        // second is put back here, so that the next press again waits before it repeats.
        TimerRepeatButton->setInterval(1000);
        Cursors.EndRepeat();
    }
}

void TFormGraficoScope::ButtonImageIncreaseClick(bool fromTimer)
{
    Cursors.Increase(AxisX->max());
    DrawCursors();
    if (!fromTimer) {
        TimerRepeatButton->stop();
        TimerRepeatButton->setInterval(1000);
        Cursors.EndRepeat();
    }
}

void TFormGraficoScope::ButtonImageMouseDown(int tag)
{
    TimerRepeatButton->start();
    Cursors.StartRepeat(tag != 0);
}

void TFormGraficoScope::TimerRepeatButtonTimer()
{
    TimerRepeatButton->setInterval(50);
    Cursors.RepeatTick(AxisX->max());
    DrawCursors();
}
