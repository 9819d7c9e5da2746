// The main window's toolbar modes, the floating button column, the skin of
// its buttons, its stored positions, its resizing and the zoom command.
#include "shell/Main.h"

#include <QAction>
#include <QCursor>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "controls/ButtonImage.h"
#include "controls/ControlSkin.h"
#include "controls/FocusKeeper.h"
#include "controls/PageSet.h"
#include "controls/PanelImage.h"
#include "controls/ScreenScaler.h"
#include "controls/WindowPlace.h"
#include "datamodule/iodata.h"
#include "program/ZorSkin.h"
#include "shell/AlignedPanel.h"
#include "shell/ApplicationTaskbar.h"
#include "shell/ButtonsForm.h"
#include "shell/PageSets.h"

namespace {

// A plain child widget doesn't paint its own background; without autoFillBackground the grey in
// the palette would not show.
void SetGrey(QWidget* widget, const TZorSkin& skin)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ToQColor(skin.GreyColor));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
}

// Looks at the direct children of PanelButton only and picks them by class name, so QPushButton
// matches through "Button". A button without a Tag property is listed with 0, which ApplySkin
// leaves as it is.
std::vector<std::pair<QWidget*, int>> TFormMain::SideButtons() const
{
    std::vector<std::pair<QWidget*, int>> buttons;
    for (QObject* o : PanelButton->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w)
            continue;
        const QByteArray cls = w->metaObject()->className();
        if (cls.contains("Button") || cls.contains("Btn"))
            buttons.emplace_back(w, w->property("Tag").toInt());
    }
    return buttons;
}

// dock() builds the common docked state, and the undocked and menu modes start from it. The page
// sets, the menu window and the button column must exist before the first call. toolbarMode keeps
// the previous mode until the switch is done.
void TFormMain::SetToolbarMode(int mode)
{
    const auto dock = [this] {
        MenuWindow->hide();
        PanelButtonBox->show();
        PanelButton->show();
        FrameConfigA->ShowExitButton(false);
        DiagnosisPageSet->ShowExitButton(false);
        // setWidget makes the scroll box the column's parent again. This has to come before the
        // form is deleted, since a deleted widget takes its children with it.
        if (ButtonsUndockedForm && PanelButton->parentWidget() == ButtonsUndockedForm) {
            // The column goes back into its box at the left edge.
            PanelButtonBox->setWidget(PanelButton);
            // A widget is hidden when its parent changes, so it must be shown again.
            PanelButton->show();
            delete ButtonsUndockedForm;
            ButtonsUndockedForm = nullptr;
            UndockButton->show();
        }
        FrameConfigA->show();
        if (DiagnosisPageSet->parentWidget() == PanelUp)
            DiagnosisPageSet->show();
        // Last, so that the hosted set lies above the ones just shown.
        if (HostedPageSet)
            HostedPageSet->raise();
        ShowRealTimeDataPanel(RealTimeFrame, true);
    };

    switch (mode) {
    case ToolbarSide:
        dock();
        break;
    case ToolbarUndocked: {
        // Docking also removes an existing floating form, so choosing this mode again builds a new
        // one at the mouse pointer.
        dock();
        const QPoint cursor = QCursor::pos();
        if (!ButtonsUndockedForm) {
            ButtonsUndockedForm = new TButtonsUndockedForm(this, dm.GetZoomFactor());
            if (dm.Skin)
                SetGrey(ButtonsUndockedForm, *dm.Skin);
            ButtonsUndockedForm->OldParent = PanelButtonBox;
            ButtonsUndockedForm->MainForm = this;
            // takeWidget releases the column from the scroll box, and setParent then gives it to
            // the form. The form owns it until dock() brings it back.
            PanelButtonBox->takeWidget();
            PanelButtonBox->hide();
            PanelButton->setParent(ButtonsUndockedForm);
            PanelButton->move(0, 0);
            // The exit button's lower right corner sets the form's size. right() and bottom() name
            // the last pixel inside, hence the + 1: a button at 5, 200 measuring 90 by 40 gives a
            // form of 95 by 250, including 10 pixels of margin below.
            const QRect exit = SkinButtonExit->geometry();
            ButtonsUndockedForm->setFixedSize(exit.right() + 1, exit.bottom() + 1 + 10);
            PlaceWindowAt(ButtonsUndockedForm, cursor);
            PanelButton->resize(PanelButton->width(), ButtonsUndockedForm->height());
            PanelButton->show();
            ButtonsUndockedForm->show();
            KeepWindowOnScreen(ButtonsUndockedForm);
            UndockButton->hide();
        }
        ShowRealTimeDataPanel(RealTimeFrame, true);
        break;
    }
    case ToolbarMenu:
        // Coming from another mode, dock() first fetches a floating column home. If the menu is
        // already shown this is left out, as it would hide the menu and show the page sets in
        // between.
        if (toolbarMode != ToolbarMenu)
            dock();
        PanelButton->hide();
        PanelButtonBox->hide();
        MenuWindow->show();
        MenuWindow->raise();
        FrameConfigA->ShowExitButton(false);
        DiagnosisPageSet->ShowExitButton(false);
        FrameConfigA->hide();
        DiagnosisPageSet->hide();
        ResetDiagnosisInjectorTest(DiagnosisPageSet, dm);
        ShowRealTimeDataPanel(RealTimeFrame, false);
        CentreMenuButtons();
        // The controls that may have had the focus are hidden now, so it moves to a button of the
        // menu window.
        MenuWindowConfigura->setFocus();
        break;
    default:
        break;
    }
    // A mode outside the range from ToolbarSide to ToolbarMenu is stored as ToolbarSide.
    toolbarMode = mode >= ToolbarSide && mode <= ToolbarMenu ? mode : ToolbarSide;
    if (toolbarMode != ToolbarMenu)
        KeepFocusInView();
}

// Switching modes hides and moves widgets, which can leave the focus on one that is out of view or
// on none. A visible focus is kept; otherwise ShelterFocus gets the old widget, which may be null.
void TFormMain::KeepFocusInView()
{
    const QWidget* focus = focusWidget();
    if (focus && focus->isVisible())
        return;
    ShelterFocus(this, focus);
}

// The first choice is the tab row of the hosted set, then a button of the menu window, then
// BtnConfig. isVisibleTo asks relative to this window, so the answer also holds while the window
// itself isn't shown yet.
QWidget* TFormMain::FocusRefuge() const
{
    if (HostedPageSet && HostedPageSet->isVisibleTo(this))
        if (QWidget* row = HostedPageSet->TabRow(); row && row->isVisibleTo(this))
            return row;
    if (MenuWindow->isVisibleTo(this))
        return MenuWindowConfigura;
    return BtnConfig;
}

void TFormMain::UndockButtonClick(QObject*)
{
    // From the menu mode, too, this leads back to the side column.
    SetToolbarMode(toolbarMode == ToolbarSide ? ToolbarUndocked : ToolbarSide);
}

void TFormMain::RestoreWindowLayout()
{
    TZorRegistryData& settings = dm.ZorRegistryData;
    // Stored places count only in the undocked mode, so SetToolbarMode has to run first: it sets
    // the mode and creates the form placed below.
    if (toolbarMode != ToolbarUndocked) {
        // Centres the window including its frame. On a free area of 1920 by 1040 the centre is
        // 959, 519; a window of 1000 by 700 has its own at 499, 349 and so moves to 460, 170.
        if (!isMaximized())
            move(screen()->availableGeometry().center() - QRect(QPoint(), frameGeometry().size()).center());
        return;
    }
    // Places stored on another screen come back onto this one.
    PlaceWindowAt(this, QPoint(settings.GetIntegerValue(QStringLiteral("MainWinX")),
                               settings.GetIntegerValue(QStringLiteral("MainWinY"))));
    if (ButtonsUndockedForm)
        PlaceWindowAt(ButtonsUndockedForm, QPoint(settings.GetIntegerValue(QStringLiteral("ToolBarX")),
                                                  settings.GetIntegerValue(QStringLiteral("ToolBarY"))));
}

void TFormMain::SaveWindowLayout()
{
    TZorRegistryData& settings = dm.ZorRegistryData;
    settings.SetIntegerValue(QStringLiteral("WinMode"), toolbarMode);
    // Places stored earlier remain untouched when the program is left in another mode.
    if (toolbarMode != ToolbarUndocked)
        return;
    settings.SetIntegerValue(QStringLiteral("MainWinX"), x());
    settings.SetIntegerValue(QStringLiteral("MainWinY"), y());
    if (ButtonsUndockedForm) {
        settings.SetIntegerValue(QStringLiteral("ToolBarX"), ButtonsUndockedForm->x());
        settings.SetIntegerValue(QStringLiteral("ToolBarY"), ButtonsUndockedForm->y());
    }
}

void TFormMain::ApplySkin()
{
    // Without a skin the method ends here, so the glyph buttons aren't replaced by picture buttons
    // that would have no images.
    if (!dm.Skin)
        return;
    const TZorSkin& skin = *dm.Skin;
    // 1. Each picture button takes its pair of the skin.
    const std::pair<TButtonImage*, int> pairs[] = {
        {MenuWindowConfigura, 15},  {MenuWindowCarica, 13},      {MenuWindowSalva, 23},      {MenuWindowDiagnosi, 17},
        {MenuWindowAzzera, 25},     {MenuWindowRiprogramma, 21}, {MenuWindowEsci, 19},       {MenuWindowVisualizza, 41},
        {SkinButtonConfig, 29},     {SkinButtonLoadConfig, 27},  {SkinButtonSaveConfig, 37}, {SkinButtonDiagnosi, 31},
        {SkinButtonReset, 39},      {SkinButtonProgram, 35},     {SkinButtonExit, 33},
    };
    for (const auto& [button, n] : pairs)
        SkinButtonImage(button, skin, n);
    // 2. The picture buttons take the place of the glyph buttons.
    for (const auto& [button, tag] : SideButtons()) {
        // Tag 1 marks the glyph buttons and tag 2 the picture buttons that replace them; other
        // tags keep their state.
        if (tag == 1) {
            button->setEnabled(false);
            button->hide();
        } else if (tag == 2) {
            button->setEnabled(true);
            button->show();
        }
    }
    // 3.
    for (TPanelImage* panel : {MenuWindow, PanelButton})
        panel->SetColor(ToQColor(skin.GreyColor));
    SetGrey(Client, skin);
    // 4. The page sets' exit buttons are dressed by their own skin; the
    // live-data panel and the dashboard follow a changed skin too.
    FrameConfigA->ApplySkin();
    DiagnosisPageSet->ApplySkin();
    RealTimeFrame->ApplySkin();
    ApplyDashboardSkin(Dashboard);
}

void TFormMain::CentreMenuButtons()
{
    // Centred across and a third of the free height down the menu window's
    // scroll box, never cut off at its top or left.
    const QSize free = MenuWindowPanelButton->parentWidget()->size() - MenuWindowPanelButton->size();
    // A box of 800 by 600 around a panel of 400 by 300 leaves 400 by 300 free and puts the panel
    // at 200, 100. If the panel is larger than the box the free size is negative and the position
    // becomes 0.
    MenuWindowPanelButton->move(std::max(0, free.width() / 2), std::max(0, free.height() / 3));
}

void TFormMain::FitButtonColumn()
{
    // The scroll bar takes its width from inside the box, so the box grows by that much once the
    // column is higher than it: a column of 120 with a bar of 17 needs 137.
    const bool scrolls = PanelButton->minimumHeight() > PanelButtonBox->height();
    const int width = PanelButton->minimumWidth() + (scrolls ? PanelButtonBox->verticalScrollBar()->sizeHint().width() : 0);
    if (PanelButtonBox->width() != width)
        PanelButtonBox->resize(width, PanelButtonBox->height());
}

void TFormMain::RecreateTaskBar()
{
    // The old object is destroyed before the new one is built; assigning alone would have both
    // alive for a moment.
    TaskBar.reset();
    TaskBar = std::make_unique<TW6TaskBar>(this);
}

void TFormMain::resizeEvent(QResizeEvent* event)
{
    // The base class handles the new size first. During closing no new taskbar object is made.
    QMainWindow::resizeEvent(event);
    if (Closing)
        return;
    RecreateTaskBar();
    CentreMenuButtons();
}

void TFormMain::MenuVisualizzaZoomClick(QObject*)
{
    // Read before the new factor is stored, as the comparison below needs the old one.
    const int before = dm.GetZoomFactor();
    const int after = MenuVisualizzaZoomSchermoIntero->isChecked() ? 1 : 0;
    dm.SetZoomFactor(after);
    if (before == after)
        return;
    if (after == 1) {
        // From the design size to the screen, maximised.
        if (zoomRatio.IsIdentity()) {
            zoomRatio = ScreenScaleRatio(ScreenSize());
            ChangeScale(this, zoomRatio);
        }
        setWindowState(Qt::WindowMaximized);
    } else {
        // Back to the design size, in the normal state.
        if (!zoomRatio.IsIdentity()) {
            // The inverse must be applied before the ratio is reset, because it is the only record
            // of how far the window was scaled.
            ChangeScale(this, zoomRatio.Inverse());
            zoomRatio = TScaleRatio();
        }
        // The window leaves the maximised state first, so that the design size applies to the
        // normal window.
        setWindowState(Qt::WindowNoState);
        resize(DesignSize());
    }
    FrameConfigA->ApplyZoom();
}
