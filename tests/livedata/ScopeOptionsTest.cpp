// The trace options panel: edits go to the store, the save puts them on
// disk and on the chart, a new window (a restart) draws with them.
#include "ScopeFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "controls/PanelImage.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QLineSeries>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTreeWidget>

namespace {
// Drives the trace options panel through the window's own handlers and follows an edit to the
// places it can reach: the window's TraceOptions, the options file on disk and the traces of a
// later run. The helper finds a section's row, relying on OptionSections and the tree's top-level
// items being in the same order. The first test saves and opens a second window, the second
// cancels and reads the file through a store of its own, and the third sends mouse events to the
// panel.
int IndexOf(const TFormGraficoScope& w, const QString& section)
{
    // Gives -1 for a section that is not listed, which a caller has to rule out before using it as
    // a row.
    return int(w.OptionSections.indexOf(section));
}
}

TEST_F(ScopeFixture, OptionsPanelChangesSurviveARestart)
{
    TSerialDataModule& dm = Connected(true);
    TAcquisitionRecorder recorder(dm);
    main.Recorder = &recorder;
    {
        // This window lives in its own block, so it is gone before the second one is made, and the
        // edits can reach that one only through what was saved.
        auto w = Window(dm);
        w->MenuGestioneTracceClick();
        EXPECT_TRUE(w->PanelTracce->isVisibleTo(w.get()));
        // The sections of a live run of this ECU; the first is selected.
        ASSERT_EQ(w->TreeView->topLevelItemCount(), w->OptionSections.size());
        EXPECT_EQ(w->OptionSections.first(), "P001");
        EXPECT_EQ(w->LabelSeriesName->text(), "RPM x1000");
        const int section = IndexOf(*w, "P046");
        ASSERT_GE(section, 0);
        // Selecting a row fills the controls with that section, and the edits below go to
        // whichever section is selected.
        w->TreeView->setCurrentItem(w->TreeView->topLevelItem(section));
        EXPECT_EQ(w->LabelSeriesName->text(), "MAP");
        w->ComboBoxStyle->setCurrentIndex(2);  // "Dash Dot"
        w->ComboBoxStyleChange();
        // Unlike the style, the width needs no handler call: the changed value reaches the store
        // by itself.
        w->UpDown1->setValue(4);
        // Stands in for the colour choice, so PanelColorClick gets a fixed answer and waits for
        // nobody.
        w->ChooseColour = [](const QColor&) { return QColor(0x12, 0x34, 0x56); };
        w->PanelColorClick();
        // The store has the new style before OK is pressed; OK is what writes it to disk.
        EXPECT_EQ(w->TraceOptions.Read("P046").Style, tlsDashDot);
        // Lambda1 visible from now on.
        w->TreeView->setCurrentItem(w->TreeView->topLevelItem(IndexOf(*w, "P002")));
        EXPECT_FALSE(w->CheckBoxTraceVisible->isChecked());
        // A double click on the row flips the visibility, here from hidden to shown.
        w->TreeViewDblClick();
        EXPECT_TRUE(w->CheckBoxTraceVisible->isChecked());
        w->ButtonOKClick();
        EXPECT_FALSE(w->PanelTracce->isVisibleTo(w.get()));
        EXPECT_EQ(prompt.Boxes.back().Flags, MB_OK | MB_ICONINFORMATION);
        w->close();
    }
    // A new window: the run draws MAP dash-dotted, 4 wide, in the new colour,
    // and charts Lambda1.
    auto w = Window(dm);
    // The live poll feeds the window registered here, so this comes before the run starts.
    dm.ScopeWindow = w.get();
    w->ButtonRunStopClick();
    ASSERT_TRUE(w->Running());
    const TZorLineSeries* map = TraceOf(*w, "P046");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->Series->pen().style(), Qt::DashDotLine);
    EXPECT_EQ(map->Series->pen().width(), 4);
    EXPECT_EQ(map->Series->pen().color(), QColor(0x12, 0x34, 0x56));
    // Lambda1 is hidden by default and gets a trace here just because its visibility was saved.
    EXPECT_NE(TraceOf(*w, "P002"), nullptr);
    w->ButtonRunStopClick();
    // Reopening the panel shows "Dash Dot" again.
    w->MenuGestioneTracceClick();
    w->TreeView->setCurrentItem(w->TreeView->topLevelItem(IndexOf(*w, "P046")));
    EXPECT_EQ(w->ComboBoxStyle->currentText(), "Dash Dot");
}

TEST_F(ScopeFixture, CancelLeavesTheDiskAndZeroFactorsAreRefused)
{
    TSerialDataModule& dm = Build();
    auto w = Window(dm);
    w->MenuGestioneTracceClick();
    w->TreeView->setCurrentItem(w->TreeView->topLevelItem(0));
    w->ComboBoxStyle->setCurrentIndex(4);  // "Dot"
    w->ComboBoxStyleChange();
    // The factor divides recorded values for the chart, so 0 cannot be accepted.
    w->EditGraphFactor->setText("0");
    w->EditFactorEnter();
    EXPECT_EQ(prompt.Boxes.back().Text, "Error: this value is not valid!");
    w->ButtonCancelClick();
    // A second store reads the file from disk, since the window's own store still holds the edit.
    TTraceOptions onDisk;
    onDisk.Path = TTraceOptions::DefaultPath();
    ASSERT_TRUE(onDisk.Load());
    EXPECT_EQ(onDisk.Read("P001").Style, tlsSolid);
    // The refused 0 did not get through either: RPM keeps its factor of 1000, which draws 800 as
    // 0.8.
    EXPECT_FLOAT_EQ(onDisk.Read("P001").GraphFactor, 1000.0f);
    // The edit stays in the store for traces made before the next reload.
    EXPECT_EQ(w->TraceOptions.Read("P001").Style, tlsDot);
}

TEST_F(ScopeFixture, TheOptionsPanelMovesOnlyWithCtrl)
{
    TSerialDataModule& dm = Build();
    auto w = Window(dm);
    w->MenuGestioneTracceClick();
    const QPoint start = w->PanelTracce->pos();
    auto drag = [&](Qt::KeyboardModifiers modifiers) {
        const QPointF local(20, 20);
        // Taken before the press, because the panel moves under the pointer during the drag and a
        // later mapping would give another point.
        const QPointF global = w->PanelTracce->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(w->PanelTracce, &press);
        // A move event names no button of its own; the held one is passed in the buttons argument.
        QMouseEvent move(QEvent::MouseMove, local + QPointF(30, 10), global + QPointF(30, 10), Qt::NoButton,
                         Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(w->PanelTracce, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, local + QPointF(30, 10), global + QPointF(30, 10),
                            Qt::LeftButton, Qt::NoButton, modifiers);
        QCoreApplication::sendEvent(w->PanelTracce, &release);
    };
    drag(Qt::NoModifier);
    EXPECT_EQ(w->PanelTracce->pos(), start);
    drag(Qt::ControlModifier);
    EXPECT_EQ(w->PanelTracce->pos(), start + QPoint(30, 10));
}
