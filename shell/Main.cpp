/*
 * Builds and runs the main window: menus, a column of command buttons, a page of large buttons,
 * and an upper and a lower panel. The upper panel hosts the configuration or the diagnosis page
 * set, which HostedPageSet names, and the lower one holds the live-data frame. Buttons and menu
 * items lead to shared click handlers, where Busy turns away a command while a long one runs and
 * toolbarMode decides what is shown or hidden. Closing goes through FormClose, which stops
 * activity and disconnects before it frees the frames and saves the settings.
 */
#include "shell/Main.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "controls/ButtonImage.h"
#include "controls/MenuPicture.h"
#include "controls/PageRoom.h"
#include "controls/PageSet.h"
#include "controls/PanelImage.h"
#include "controls/ScreenScaler.h"
#include "controls/WindowPlace.h"
#include "datamodule/ReprogramCommand.h"
#include "datamodule/iodata.h"
#include "ecu/ZorConnection.h"
#include "ecu/ZorNumber.h"
#include "platform/Messages.h"
#include "platform/SaveFile.h"
#include "platform/ScreenCursor.h"
#include "program/Picture.h"
#include "program/ProgramGlobals.h"
#include "program/SaveNotice.h"
#include "program/Translator.h"
#include "program/Utilities.h"
#include "program/ZorSkin.h"
#include "shell/AboutBox.h"
#include "shell/AlignedPanel.h"
#include "shell/ApplicationTaskbar.h"
#include "shell/ButtonsForm.h"
#include "shell/PageSetCalls.h"
#include "shell/PageSets.h"
#include "shell/PowerManagement.h"
#include "shell/Splash.h"

// Set first thing in the constructor and cleared by the destructor if it still names that window.
TFormMain* FormMain = nullptr;

namespace {
// The client area alone: DesignSize adds the menu bar's height and may make it taller for the
// button column.
constexpr QSize DesignClientSize(1016, 684);
constexpr QSize MinimumSize(652, 492);
constexpr int PanelButtonWidth = 137;
// The column's float button in its top right corner; the column's buttons
// start below it.
constexpr QRect FloatButtonPlace(PanelButtonWidth - 18, 1, 16, 16);
// QRect::bottom() is top + height - 1, so 16 here. One more pixel leaves the float button and
// another makes the gap, which puts the first command button at 18.
constexpr int ColumnTop = FloatButtonPlace.bottom() + 1 + 1;
constexpr int PanelDownHeight = 200;
constexpr int SettingsNotSavedText = 971;

// Sized in pixels, not points, so that the text keeps its proportion to the fixed pixel geometry
// of the buttons whatever the screen's resolution setting.
QFont PixelFont(const QString& family, int pixels, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Adds an item that can be found by its object name. An empty key sequence leaves it without a
// shortcut; connecting it is left to the caller, which needs the returned action for that.
QAction* Item(QMenu* menu, const char* name, const QString& caption, const QKeySequence& keys = {})
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    if (!keys.isEmpty())
        action->setShortcut(keys);
    return action;
}
}

// The steps build on one another: the form's panels must exist before the frames go into them, and
// the frames before the toolbar mode, the skin and the language are applied. The data module is
// held by reference and used again in the destructor, so it must outlive the window.
TFormMain::TFormMain(TSerialDataModule& dataModule, bool showSplash)
    : QMainWindow(nullptr)
    , dm(dataModule)
{
    FormMain = this;
    // 1. The form and its objects.
    BuildForm();

    // 2. Zoom: scaled to the screen and maximised, or the design size.
    const bool zoom = dm.GetZoomFactor() == 1;
    // setChecked sends no triggered signal, so ticking the items here does not run
    // MenuVisualizzaZoomClick.
    MenuVisualizzaZoomSchermoIntero->setChecked(zoom);
    MenuVisualizzaZoomFinestra->setChecked(!zoom);
    if (zoom) {
        // The ratio is noted only when ScaleToScreen reports success; otherwise zoomRatio keeps
        // the value it had.
        if (ScaleToScreen(this, 1))
            zoomRatio = ScreenScaleRatio(ScreenSize());
        setWindowState(Qt::WindowMaximized);
    } else {
        setWindowState(Qt::WindowNoState);
    }

    // 3. The dashboard.
    Dashboard = CreateDashboard(this);
    ApplyDashboardSkin(Dashboard);

    // 4. The live-data frame in the lower panel.
    RealTimeFrame = CreateRealTimeFrame(this, PanelDown, PanelUp);
    RealTimeFrame->setFont(font());
    RealTimeFrame->ApplySkin();
    SetAlign(RealTimeFrame, TAlign::Client);
    RealTimeFrame->setParent(PanelDown);
    // Changing a widget's parent hides it, so show has to come after setParent. The same goes for
    // the configuration set below.
    RealTimeFrame->show();
    ShowDataPanelText();

    // 5. The configuration page set, hosted in the upper panel.
    FrameConfigA = CreateConfigPageSet(this);
    FrameConfigA->setFont(font());  // its own font, not the upper panel's
    connect(FrameConfigA, &TPageSet::ExitRequested, this, [this] { MenuVisualizzaMenuPrincipaleClick(nullptr); });
    SetAlign(FrameConfigA, TAlign::Client);
    // Needed before BtnConfigClick runs further down: ShowConfigPages opens the first page only
    // when a set is already hosted.
    HostedPageSet = FrameConfigA;
    FrameConfigA->setParent(PanelUp);
    FrameConfigA->show();
    FrameConfigA->ApplyZoom();

    // 7. The diagnosis page set: no place of its own until the Diagnosis
    // command gives it the upper panel.
    DiagnosisPageSet = CreateDiagnosisPageSet(this);
    DiagnosisPageSet->setFont(font());
    connect(DiagnosisPageSet, &TPageSet::ExitRequested, this, [this] { MenuVisualizzaMenuPrincipaleClick(nullptr); });
    SetAlign(DiagnosisPageSet, TAlign::Client);
    DiagnosisPageSet->hide();

    // 9.
    MenuAbilitaColoriMappa->setVisible(true);
    // 10.
    ApplySkin();
    // 11. The configuration set shows its first page.
    BtnConfigClick(nullptr);
    // 12.
    SetToolbarMode(dm.ZorRegistryData.GetIntegerValue(QStringLiteral("WinMode")));
    RestoreWindowLayout();
    // 13.
    connect(MenuLingua, &QAction::triggered, this, [this] { ShowLanguageSwitch(); });
    // 14.
    int language = dm.Translator ? dm.Translator->LanguageIndex : 0;
    ApplyLanguage(language);
    // 15.
    ApplyInjectorTypeTable();
    // 16.
    if (showSplash)
        ShowSplash();
    // 18. Every bound control shows the values loaded at start, and the
    // lambda rows only the probes set up, as after a disconnect.
    dm.NotifyAllVariables();
    ShowLambdaRow(1);
    ShowLambdaRow(2);
    // 19.
    ApplyEcuFamilyToFrames();
    // 20.
    ScopeClosed = false;
    // 21. The electrical parameters of the chosen injector.
    // An injector the database does not know has no parameters to apply.
    if (TZorNumber* injector = dm.Number(u"TipoIniettoreSoftware")) {
        // The value is a position in InjectorList because ApplyInjectorTypeTable set up the
        // conversion above, so that call must stay ahead of this one. With five injectors in the
        // list, 0 to 4 are applied, while -1 or 5 is passed over.
        const int index = injector->GetIntValue();
        if (index >= 0 && index < int(dm.InjectorList.size()))
            dm.ApplyInjectorParameters(index);
    }

    // The data module's messages reach it while no window is on record.
    NoteMainWindow(this);
    reprogram = std::make_unique<TReprogramCommand>(dm);
    reprogram->MainForm = this;
    reprogram->ApplyEcuFamilyToFrames = [this] { ApplyEcuFamilyToFrames(); };
    reprogram->StopAcquisitionTimer = [this] {
        // FormClose frees this set and clears the pointer while the reprogram object, and with it
        // this callback, still exists.
        if (FrameConfigA)
            FrameConfigA->StopActivity();
    };

    powerMonitor = new TPowerMonitor(this, QDBusConnection::systemBus(), this);
    ConnectCommands();
    // The recording menu follows the recorder, whoever starts or ends it.
    dm.OnRecordingChanged = [this] { ShowRecordingState(); };
    // These callbacks hold a bare pointer to the window inside a module that outlives it. The
    // destructor therefore empties them; a callback added here needs the same there.
    dm.OnVariableCaption = [this](const TZorSerialData* variable) { return ConfigurationCaption(variable); };
    dm.OnVariableValueText = [this](const TZorSerialData* variable, double value) {
        return ConfigurationValueText(variable, value);
    };
}

TFormMain::~TFormMain()
{
    // No message reaches the window while its parts go.
    NoteWindowDestroyed(this);
    if (FormMain == this)
        FormMain = nullptr;
    // Another window may have put itself on record since, so only this window's own entry is taken
    // out.
    if (dm.NotifyWindow == this)
        dm.NotifyWindow = nullptr;
    // Each of the three captured this window, and a recording or a caption request after its end
    // would call into freed memory.
    dm.OnRecordingChanged = nullptr;
    dm.OnVariableCaption = nullptr;
    dm.OnVariableValueText = nullptr;
    // The unit's link messages must not reach a freed window.
    if (dm.ZorConnection.IsLoaded())
        dm.ZorConnection.Protocol()->SetNotifyWindow(nullptr);
}

// ---- The form

void TFormMain::BuildForm()
{
    // The order of the building steps counts. The two panels come first, because the button column
    // and the menu window are placed in PanelUp. The resize comes last, because DesignSize
    // measures the exit button and the menu bar.
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Quillon Tern"));
    setFont(PixelFont(QStringLiteral("Tahoma"), 11));
    SetSmallestSize(this, MinimumSize);

    Client = new TAlignedPanel(this);
    Client->setObjectName(QStringLiteral("Client"));
    setCentralWidget(Client);

    PanelDown = new TAlignedPanel(Client);
    PanelDown->setObjectName(QStringLiteral("PanelDown"));
    PanelDown->resize(DesignClientSize.width(), PanelDownHeight);
    SetAlign(PanelDown, TAlign::Bottom);

    PanelUp = new TAlignedPanel(Client);
    PanelUp->setObjectName(QStringLiteral("PanelUp"));
    PanelUp->setFont(PixelFont(QStringLiteral("Arial"), 16, true));
    SetAlign(PanelUp, TAlign::Client);

    BuildButtonColumn();
    BuildMenuWindow();
    BuildMenu();
    ConnectCurrentCommands();
    BuildFunctionKeys();

    OpenDialog.DefaultExt = QStringLiteral("hcf");
    OpenDialog.Filter = QStringLiteral("File di configurazione|*.hcf");
    // Copied once the extension and the filter are set, so that opening and saving start with the
    // same two.
    SaveDialog = OpenDialog;
    OpenDialogProg.DefaultExt = QStringLiteral("fql");
    OpenDialogProg.Filter = QStringLiteral("File di programmazione|*.fql");
    // Only the interval is set here, a quarter of a second; the timer is not started.
    GuiTimer.setInterval(250);

    resize(DesignSize());
}

// Makes two buttons for each command at nearly the same place: a plain one with a standard icon,
// and a picture button that starts hidden and disabled. The plain one is therefore in use until
// the picture button is switched on. Both run the same handler.
void TFormMain::BuildButtonColumn()
{
    PanelButton = new TPanelImage(nullptr);
    PanelButton->setObjectName(QStringLiteral("PanelButton"));
    PanelButton->resize(PanelButtonWidth, 540);
    // Its own font: the column keeps it in the floating window too.
    PanelButton->setFont(PixelFont(QStringLiteral("Arial"), 16, true));

    struct TCommand {
        QPushButton** Glyph;
        const char* GlyphName;
        TButtonImage** Picture;
        const char* PictureName;
        void (TFormMain::*Handler)(QObject*);
        QStyle::StandardPixmap Icon;
    };
    // Each row carries the addresses of two member pointers, which the loop fills with the buttons
    // it makes. The order of the rows is the order down the column, and DesignSize relies on the
    // exit button being the last.
    const TCommand commands[] = {
        {&BtnConfig, "BtnConfig", &SkinButtonConfig, "SkinButtonConfig", &TFormMain::BtnConfigClick,
         QStyle::SP_FileDialogDetailedView},
        {&BtnDiagnosi, "BtnDiagnosi", &SkinButtonDiagnosi, "SkinButtonDiagnosi", &TFormMain::BtnDiagnosiClick,
         QStyle::SP_MessageBoxInformation},
        {&BtnSaveConfig, "BtnSaveConfig", &SkinButtonSaveConfig, "SkinButtonSaveConfig", &TFormMain::BtnSaveConfigClick,
         QStyle::SP_DialogSaveButton},
        {&BtnLoadConfig, "BtnLoadConfig", &SkinButtonLoadConfig, "SkinButtonLoadConfig", &TFormMain::BtnLoadConfigClick,
         QStyle::SP_DialogOpenButton},
        {&BtnProgram, "BtnProgram", &SkinButtonProgram, "SkinButtonProgram", &TFormMain::BtnProgramClick,
         QStyle::SP_ComputerIcon},
        {&BtnReset, "BtnReset", &SkinButtonReset, "SkinButtonReset", &TFormMain::BtnResetClick, QStyle::SP_BrowserReload},
        {&BtnExit, "BtnExit", &SkinButtonExit, "SkinButtonExit", &TFormMain::MenuEsciClick, QStyle::SP_DialogCloseButton},
    };
    // Each button lies 74 pixels below the one before, the plain button's 72 and a gap of 2. From
    // 18 the seven tops run 18, 92, 166 and so on to 462 for the exit button.
    int top = ColumnTop;
    for (const TCommand& c : commands) {
        auto* picture = new TButtonImage(PanelButton);
        picture->setObjectName(QLatin1String(c.PictureName));
        picture->setGeometry(10, top, 120, 68);
        picture->setProperty("Tag", 2);
        picture->SetTransparent(true);
        picture->SetCaptionCenter(true);
        picture->SetCaptionTop(44);
        picture->setEnabled(false);
        picture->hide();
        // The row is captured by value, because the table is gone when the click comes. The
        // handler gets the button as its sender, and ShowConfigPages brings pages to the front
        // only for a sender that is not null.
        connect(picture, &QPushButton::clicked, this, [this, c, picture] { (this->*c.Handler)(picture); });
        *c.Picture = picture;

        auto* glyph = new QPushButton(style()->standardIcon(c.Icon), QString(), PanelButton);
        glyph->setObjectName(QLatin1String(c.GlyphName));
        glyph->setGeometry(9, top, 120, 72);
        glyph->setProperty("Tag", 1);
        connect(glyph, &QPushButton::clicked, this, [this, c, glyph] { (this->*c.Handler)(glyph); });
        *c.Glyph = glyph;
        top += 74;
    }

    UndockButton = new QToolButton(PanelButton);
    UndockButton->setObjectName(QStringLiteral("UndockButton"));
    UndockButton->setGeometry(FloatButtonPlace);
    UndockButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarNormalButton));
    UndockButton->setAutoRaise(true);
    UndockButton->setToolTip(QStringLiteral("Undock"));
    connect(UndockButton, &QToolButton::clicked, this, [this] { UndockButtonClick(UndockButton); });

    MainMenuButton = new QPushButton(PanelButton);
    MainMenuButton->setObjectName(QStringLiteral("MainMenuButton"));
    MainMenuButton->hide();
    connect(MainMenuButton, &QPushButton::clicked, this, [this] { SetToolbarMode(ToolbarMenu); });

    // Docked, the column lies at the left edge in a scroll box, so that a
    // window too small for it scrolls each button into view.
    PanelButton->setMinimumSize(PanelButtonWidth, SkinButtonExit->geometry().bottom() + 1 + 10);
    // The minimum height set above comes from the exit button: top 462 and height 68 give a bottom
    // of 529, and 529 + 1 + 10 = 540. A box lower than that has to scroll.
    PanelButtonBox = MakePageScrollBox(PanelButton);
    PanelButtonBox->setParent(PanelUp);
    PanelButtonBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PanelButtonBox->setFocusPolicy(Qt::NoFocus);
    PanelButtonBox->resize(PanelButtonWidth, 540);
    PanelButton->resize(PanelButtonWidth, 540);
    // Lets eventFilter call FitButtonColumn whenever the box changes size.
    PanelButtonBox->installEventFilter(this);
    SetAlign(PanelButtonBox, TAlign::Left);
}

void TFormMain::BuildMenuWindow()
{
    // Takes the same client area of PanelUp as the hosted page set, so the two lie over each other
    // and the commands hide one to show the other.
    MenuWindow = new TPanelImage(PanelUp);
    MenuWindow->setObjectName(QStringLiteral("MenuWindow"));
    SetAlign(MenuWindow, TAlign::Client);
    MenuWindow->installEventFilter(this);

    LabelECU = new QLabel(MenuWindow);
    LabelECU->setObjectName(QStringLiteral("LabelECU"));
    LabelECU->move(10, 17);
    LabelECU->setFont(PixelFont(QStringLiteral("Tahoma"), 16, true));
    LabelECU->setStyleSheet(QStringLiteral("color: #404040;"));
    LabelECU->hide();

    // The buttons' panel sits in a scroll box over the whole menu window, see
    // through, so that a window too small for them scrolls them into view.
    auto* room = new QWidget;
    room->setObjectName(QStringLiteral("MenuWindowRoom"));
    // The room's resize is what makes eventFilter centre the buttons again, so the filter sits on
    // the room as well as on MenuWindow.
    room->installEventFilter(this);
    MenuWindowPanelButton = new QWidget(room);
    MenuWindowPanelButton->setObjectName(QStringLiteral("MenuWindowPanelButton"));
    MenuWindowPanelButton->resize(950, 484);

    struct TBig {
        TButtonImage** Button;
        const char* Name;
        int Left, Top;
        void (TFormMain::*Handler)(QObject*);
    };
    const TBig buttons[] = {
        {&MenuWindowConfigura, "MenuWindowConfigura", 41, 4, &TFormMain::BtnConfigClick},
        {&MenuWindowSalva, "MenuWindowSalva", 503, 4, &TFormMain::BtnSaveConfigClick},
        {&MenuWindowVisualizza, "MenuWindowVisualizza", 41, 119, &TFormMain::MenuWindowVisualizzaClick},
        {&MenuWindowCarica, "MenuWindowCarica", 503, 119, &TFormMain::BtnLoadConfigClick},
        {&MenuWindowDiagnosi, "MenuWindowDiagnosi", 41, 234, &TFormMain::BtnDiagnosiClick},
        {&MenuWindowRiprogramma, "MenuWindowRiprogramma", 503, 234, &TFormMain::BtnProgramClick},
        {&MenuWindowAzzera, "MenuWindowAzzera", 41, 353, &TFormMain::BtnResetClick},
        {&MenuWindowEsci, "MenuWindowEsci", 503, 353, &TFormMain::MenuEsciClick},
    };
    for (const TBig& b : buttons) {
        auto* button = new TButtonImage(MenuWindowPanelButton);
        button->setObjectName(QLatin1String(b.Name));
        button->setGeometry(b.Left, b.Top, 416, 93);
        button->SetTransparent(true);
        button->SetCaptionCenter(true);
        button->SetCaptionTop(33);
        button->setFont(PixelFont(QStringLiteral("Arial"), 22, true));
        connect(button, &QPushButton::clicked, this, [this, b, button] { (this->*b.Handler)(button); });
        *b.Button = button;
    }
    // Room for the buttons with the panel at its top left: up to their right
    // and bottom edges, plus the gap above the first row.
    const QRect buttonsRect = MenuWindowPanelButton->childrenRect();
    // The right column ends at 503 + 416 - 1 = 918 and the last row at 353 + 93 - 1 = 445, while
    // the first row starts at 4. That gives a smallest room of 923 by 450. The buttons must
    // already be placed, or the rectangle would be empty.
    room->setMinimumSize(buttonsRect.right() + 1 + buttonsRect.top(), buttonsRect.bottom() + 1 + buttonsRect.top());
    MenuWindowScrollBox = MakePageScrollBox(room);
    MenuWindowScrollBox->setParent(MenuWindow);
    MenuWindowScrollBox->setGeometry(MenuWindow->rect());
    MenuWindowScrollBox->setFocusPolicy(Qt::NoFocus);
    MenuWindowScrollBox->viewport()->setAutoFillBackground(false);
    // QScrollArea turns this property on for the widget it is given, so it has to be turned off
    // after the box is made, or the room would hide the menu window's picture.
    room->setAutoFillBackground(false);
}

void TFormMain::BuildMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));

    MenuFile = bar->addMenu(QStringLiteral("&File"));
    MenuFile->setObjectName(QStringLiteral("MenuFile"));
    MenuEsci = Item(MenuFile, "MenuEsci", QStringLiteral("E&xit"));
    connect(MenuEsci, &QAction::triggered, this, [this] { MenuEsciClick(MenuEsci); });

    MenuEcu = bar->addMenu(QStringLiteral("&ECU"));
    MenuEcu->setObjectName(QStringLiteral("MenuEcu"));
    MenuConnect = Item(MenuEcu, "MenuConnect", QStringLiteral("Connect"), QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(MenuConnect, &QAction::triggered, this, [this] { BtnConnectClick(MenuConnect); });
    MenuDisconnect = Item(MenuEcu, "MenuDisconnect", QStringLiteral("Disconnect"), QKeySequence(Qt::CTRL | Qt::Key_D));
    MenuDisconnect->setEnabled(false);
    connect(MenuDisconnect, &QAction::triggered, this, [this] { BtnDisconnectClick(MenuDisconnect); });
    MenuEcu->addSeparator();
    MenuEcuOffline = MenuEcu->addMenu(QStringLiteral("Offline ECU Simulation"));
    MenuEcuOffline->setObjectName(QStringLiteral("MenuEcuOffline"));
    MenuZORTERNB = Item(MenuEcuOffline, "MenuZORTERNB", QStringLiteral("TernB"));
    MenuQuillonA = Item(MenuEcuOffline, "MenuQuillonA", QStringLiteral("QuillonA"));
    MenuQuillonB = Item(MenuEcuOffline, "MenuQuillonB", QStringLiteral("QuillonB"));
    int tag = 0;
    // The tags number the models 0, 1 and 2 in the order of this list, so a model put in the
    // middle would renumber those after it.
    for (QAction* model : {MenuZORTERNB, MenuQuillonA, MenuQuillonB}) {
        model->setCheckable(true);
        model->setProperty("Tag", tag++);
    }
    MenuZORTERNB->setChecked(true);
    MenuEcu->addSeparator();

    MenuWireless = bar->addMenu(QStringLiteral("&Wireless"));
    MenuWireless->setObjectName(QStringLiteral("MenuWireless"));
    MenuConfiguraConnessione = Item(MenuWireless, "MenuConfiguraConnessione", QStringLiteral("Connection set-up"));
    // Both the item and its menu stay hidden until ShowSplash finds that the unit's link has a
    // wireless set-up.
    MenuConfiguraConnessione->setVisible(false);
    MenuWireless->menuAction()->setVisible(false);

    // A click on the language menu opens the language chooser.
    MenuLingua = bar->addAction(QStringLiteral("&Language"));
    MenuLingua->setObjectName(QStringLiteral("MenuLingua"));

    MenuVisualizza = bar->addMenu(QStringLiteral("&View"));
    MenuVisualizza->setObjectName(QStringLiteral("MenuVisualizza"));
    MenuVisualizzaMenuPrincipale = Item(MenuVisualizza, "MenuVisualizzaMenuPrincipale", QStringLiteral("Menu principale"),
                                        QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(MenuVisualizzaMenuPrincipale, &QAction::triggered, this, [this] { MenuVisualizzaMenuPrincipaleClick(nullptr); });
    MenuVisualizzaToolbar = Item(MenuVisualizza, "MenuVisualizzaToolbar", QStringLiteral("Toolbar a lato"),
                                 QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(MenuVisualizzaToolbar, &QAction::triggered, this, [this] { MenuVisualizzaToolbarClick(nullptr); });
    MenuVisualizzaUndocked = Item(MenuVisualizza, "MenuVisualizzaUndocked", QStringLiteral("Toolbar sganciata"),
                                  QKeySequence(Qt::CTRL | Qt::Key_U));
    connect(MenuVisualizzaUndocked, &QAction::triggered, this, [this] { MenuVisualizzaUndockedClick(nullptr); });
    MenuVisualizzaZoom = MenuVisualizza->addMenu(QStringLiteral("Zoom"));
    MenuVisualizzaZoom->setObjectName(QStringLiteral("MenuVisualizzaZoom"));
    MenuVisualizzaZoomFinestra = Item(MenuVisualizzaZoom, "MenuVisualizzaZoomFinestra", QStringLiteral("Finestra"),
                                      QKeySequence(Qt::CTRL | Qt::Key_F));
    MenuVisualizzaZoomSchermoIntero = Item(MenuVisualizzaZoom, "MenuVisualizzaZoomSchermoIntero",
                                           QStringLiteral("Schermo intero"), QKeySequence(Qt::CTRL | Qt::Key_I));
    // An action group is exclusive by default, so ticking one zoom item clears the other.
    auto* zoomGroup = new QActionGroup(this);
    for (QAction* a : {MenuVisualizzaZoomFinestra, MenuVisualizzaZoomSchermoIntero}) {
        a->setCheckable(true);
        zoomGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, a] { MenuVisualizzaZoomClick(a); });
    }
    MenuVisualizza->addSeparator();
    MenuShowExtraInj = Item(MenuVisualizza, "MenuShowExtraInj", QStringLiteral("Extra injections"));
    Mappa3D = Item(MenuVisualizza, "Mappa3D", QStringLiteral("Mappa 3D"));
    Mappa3D->setCheckable(true);
    connect(Mappa3D, &QAction::triggered, this, [this] { Mappa3DClick(Mappa3D); });
    MenuAbilitaColoriMappa = Item(MenuVisualizza, "MenuAbilitaColoriMappa", QStringLiteral("Map colours"));
    MenuAbilitaColoriMappa->setCheckable(true);
    // Hidden only while the form is built; the constructor shows it once the page sets exist.
    MenuAbilitaColoriMappa->setVisible(false);
    MenuShowExtraInj->setCheckable(true);

    MenuAcquisizione = bar->addMenu(QStringLiteral("&Acquisition"));
    MenuAcquisizione->setObjectName(QStringLiteral("MenuAcquisizione"));
    // Its picture tells whether a recording or the current acquisition runs.
    ShowMenuBarPictures(bar);
    SetMenuPicture(MenuAcquisizione, mpNeutral);
    MenuStartAcquisizione = Item(MenuAcquisizione, "MenuStartAcquisizione", QStringLiteral("Start"),
                                 QKeySequence(Qt::CTRL | Qt::Key_R));
    MenuStartAcquisizione->setEnabled(false);
    MenuStopAcquisizione = Item(MenuAcquisizione, "MenuStopAcquisizione", QStringLiteral("Stop"),
                                QKeySequence(Qt::CTRL | Qt::Key_S));
    MenuStopAcquisizione->setEnabled(false);
    MenuGrafico = Item(MenuAcquisizione, "MenuGrafico", QStringLiteral("Grafico"));
    N3 = MenuAcquisizione->addSeparator();
    N3->setObjectName(QStringLiteral("N3"));
    N3->setVisible(false);
    MenuAcqCurrInjBenz = Item(MenuAcquisizione, "MenuAcqCurrInjBenz", QString());
    MenuAcqCurrInjBenz->setVisible(false);
    MenuCheckCurrInjBenz = Item(MenuAcquisizione, "MenuCheckCurrInjBenz", QString());
    MenuCheckCurrInjBenz->setVisible(false);

    MenuAbout = bar->addAction(QStringLiteral("A&bout"));
    MenuAbout->setObjectName(QStringLiteral("MenuAbout"));
    connect(MenuAbout, &QAction::triggered, this, [this] { MenuAboutClick(MenuAbout); });
}

void TFormMain::BuildFunctionKeys()
{
    // Makes the window's shortcuts as actions that appear in no menu. The Tag number, not the key,
    // is what identifies an action, so a key can change while its tag stays.
    struct TKey {
        const char* Name;
        QKeySequence Keys;
        int Tag;
    };
    std::vector<TKey> keys;
    static const char* const functionNames[] = {"ActionF1", "ActionF2", "ActionF3", "ActionF4",  "ActionF5",  "ActionF6",
                                                "ActionF7", "ActionF8", "ActionF9", "ActionF10", "ActionF11", "ActionF12"};
    // Qt numbers the function keys in sequence, so i = 4 gives Key_F5 with the name ActionF5 and
    // tag 5.
    for (int i = 0; i < 12; ++i)
        keys.push_back({functionNames[i], QKeySequence(Qt::Key(Qt::Key_F1 + i)), i + 1});
    keys.push_back({"HiddenAction1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F1), 111});
    keys.push_back({"HiddenAction2", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F2), 112});
    keys.push_back({"HiddenAction3", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F3), 113});
    keys.push_back({"HiddenAction4", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F4), 114});
    // The fifth hidden action sits on F12, not F5: its tag follows the numbering of the names, not
    // that of the keys.
    keys.push_back({"HiddenAction5", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12), 115});
    keys.push_back({"ActionCtrlA", QKeySequence(Qt::CTRL | Qt::Key_A), 300});
    keys.push_back({"ActionMarker", QKeySequence(Qt::Key_Insert), 51});
    keys.push_back({"ActionCtrlO", QKeySequence(Qt::CTRL | Qt::Key_O), 52});
    for (const TKey& k : keys) {
        auto* action = new QAction(QLatin1String(k.Name), this);
        action->setObjectName(QLatin1String(k.Name));
        action->setShortcut(k.Keys);
        action->setProperty("Tag", k.Tag);
        // The marker and the switch between the two windows work from the
        // chart window too.
        if (k.Tag == 51 || k.Tag == 52)
            action->setShortcutContext(Qt::ApplicationShortcut);
        // A shortcut works only for an action that belongs to a widget; adding it to the window
        // makes it live without a menu item.
        addAction(action);
        FunctionKeysActionList.push_back(action);
    }
}

// Pairs each injector's type code with its place in the list. With codes 7, 2 and 9 the tables are
// 7, 2, 9 and 0, 1, 2, so code 2 stands for position 1. It has to run again if the list changes,
// since the positions would no longer match.
void TFormMain::ApplyInjectorTypeTable()
{
    // The user value of TipoIniettoreSoftware is the injector's position in
    // the data module's list.
    TZorNumber* injector = dm.Number(u"TipoIniettoreSoftware");
    if (!injector)
        return;
    const int count = int(dm.InjectorList.size());
    std::vector<double> ecuValues(static_cast<size_t>(count)), userValues(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        ecuValues[size_t(i)] = dm.GetInjectorTypeCode(i);
        userValues[size_t(i)] = i;
    }
    // Cleared even when the list is empty, so that no pairs from an earlier list remain.
    injector->ClearConversionTable();
    if (count > 0)
        injector->SetConversionTable(ecuValues.data(), userValues.data(), count);
}

// Shows the splash window from start to finish within this call; it is a local object and gone on
// return. On the way it also settles whether the wireless menu is visible.
void TFormMain::ShowSplash()
{
    TScreenCursorScope cursor(TScreenCursor::AppStart);
    TFormSplash splash(this);
    // The brand library need not offer this entry point, and there may be no skin; in either case
    // the splash keeps its own picture.
    if (BrandLibraryEntryPoints._GetPersSplash && dm.Skin) {
        TPicture picture;
        dm.Skin->LoadSkinPicture(BrandLibraryEntryPoints._GetPersSplash(dm.BrandIndex), picture, SkinPictureBitmap);
        splash.SetSplashPicture(picture.Bitmap);
    }
    if (dm.ZorConnection.IsLoaded()) {
        const bool wireless = dm.ZorConnection.Protocol()->HasWirelessSetup();
        splash.ShowWispImage(wireless);
        MenuWireless->menuAction()->setVisible(wireless);
        MenuConfiguraConnessione->setVisible(wireless);
    }
    // Puts the splash's centre on the screen's centre. On a 1920 x 1080 screen at 0, 0 the centre
    // is 959, 539; a 400 x 300 splash has its own at 199, 149 and so goes to 760, 390.
    splash.move(screen()->geometry().center() - splash.rect().center());
    splash.show();
    // Paints at once, without waiting for the event loop to come round.
    splash.repaint();
    splash.setFocus();
    splash.FadeIn();
    splash.close();
}

QSize TFormMain::DesignSize() const
{
    // Tall enough for the side column above the live-data panel, within the
    // screen.
    const int column = SkinButtonExit->geometry().bottom() + 1 + 10;
    // The column needs 540 and the lower panel 200, so the client height becomes 740 rather than
    // 684. With a menu bar of 22 that makes 762, cut to 720 on a screen with only 720 free.
    const int client = std::max(DesignClientSize.height(), column + PanelDownHeight);
    int height = client + menuBar()->sizeHint().height();
    if (const QScreen* s = screen())
        height = std::min(height, s->availableGeometry().height());
    return {DesignClientSize.width(), height};
}

// ---- Messages

LRESULT TFormMain::HandleMessage(unsigned message, WPARAM wParam, LPARAM lParam)
{
    // A message not listed here is answered with 0 and has no effect.
    switch (message) {
    case WM_POWERBROADCAST: return WMPowerBroadcast(wParam, lParam);
    case WM_DATAMODULE_STATUS: return WMDataModuleStatus(wParam, lParam);
    case WM_DATAMODULE_PROGRESS: return WMDataModuleProgress(wParam, lParam);
    case WM_DATAMODULE_ACTION: return WMDataModuleAction(wParam, lParam);
    default: return 0;
    }
}

LRESULT TFormMain::WMPowerBroadcast(WPARAM wParam, LPARAM lParam)
{
    // A question whether the system may sleep is refused only on systems before Vista. The events
    // that announce sleep, and a low battery, close the connection instead, since the link would
    // not survive the pause.
    switch (int(wParam)) {
    case PBT_APMQUERYSUSPEND:
    case PBT_APMQUERYSTANDBY:
        return IsWindowsVista() || IsWindows7OrLater() ? 0 : BROADCAST_QUERY_DENY;
    case PBT_APMSUSPEND:
    case PBT_APMSTANDBY:
    case PBT_APMBATTERYLOW:
        // A second event finds the link already closed, so a low battery followed by a suspend
        // brings one message, not two.
        if (dm.IsConnected()) {
            dm.Disconnect(false);
            const QString text = ApplicationTitle()
                + QStringLiteral(" closed the connection with ECU as received a power down signal (")
                + QString::number(WM_POWERBROADCAST) + QStringLiteral(" : ") + QString::number(lParam)
                + QStringLiteral(")");
            // After the event has been answered: the system waits for nobody.
            QTimer::singleShot(0, this, [text] {
                // The text is captured by value because the function has returned by then. With
                // the window as the timer's context, the call is dropped if the window is
                // destroyed first.
                ShowMessage(text, QStringLiteral("Power management warning"), MB_OK | MB_ICONWARNING);
            });
        }
        return 0;
    default:
        return 0;
    }
}

void TFormMain::changeEvent(QEvent* event)
{
    // The event comes both when the window gains and when it loses the activation; only the gain
    // is noted.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        NoteWindowActivated(this);
    QMainWindow::changeEvent(event);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == PanelButtonBox)
        FitButtonColumn();
    // MenuWindow gets its filter before the scroll box is made, so a resize in between finds no
    // box yet. Afterwards the resizes run in a chain: MenuWindow sizes the box, the box its room,
    // and the room's own resize centres the buttons.
    if (event->type() == QEvent::Resize && MenuWindowScrollBox) {
        if (watched == MenuWindow)
            MenuWindowScrollBox->setGeometry(MenuWindow->rect());
        else if (watched == MenuWindowScrollBox->widget())
            CentreMenuButtons();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFormMain::BringToFront()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    // The dialog the window shows, when it shows one.
    if (QWidget* popup = QApplication::activeModalWidget(); popup && popup != this) {
        // Done after the window itself, which would otherwise cover the dialog that blocks it.
        popup->raise();
        popup->activateWindow();
    }
}

// ---- Commands

void TFormMain::BtnConfigClick(QObject* sender)
{
    // The test for a running command is made here alone; ShowConfigPages does not repeat it.
    if (!Busy)
        ShowConfigPages(sender);
}

void TFormMain::ShowConfigPages(QObject* sender)
{
    if (!FrameConfigA)
        return;
    // Opens the first page and makes the configuration set the hosted one. The parent is changed
    // only when it differs, because a change of parent would hide the set.
    if (HostedPageSet) {
        ShowFirstConfigPage(FrameConfigA);
        HostedPageSet = FrameConfigA;
        if (FrameConfigA->parentWidget() != PanelUp)
            FrameConfigA->setParent(PanelUp);
    }
    // A null sender, as from the constructor, only prepares the first page and leaves the visible
    // windows as they are.
    if (!sender)
        return;
    // In menu mode the pages replace the menu window and the live-data panel is brought up with
    // them. In the other modes there is only the diagnosis set to hide.
    if (toolbarMode == ToolbarMenu) {
        HostedPageSet->show();
        HostedPageSet->raise();
        MenuWindow->hide();
        // The set beneath is hidden too, so that Tab stays on the pages shown.
        if (DiagnosisPageSet && HostedPageSet != DiagnosisPageSet)
            DiagnosisPageSet->hide();
        ShowRealTimeDataPanel(RealTimeFrame, true);
        KeepFocusInView();
    } else {
        HostedPageSet->show();
        HostedPageSet->raise();
        DiagnosisPageSet->hide();
    }
}

void TFormMain::BtnDiagnosiClick(QObject* sender)
{
    if (Busy || !DiagnosisPageSet)
        return;
    // The configuration set is about to be covered, so its activity ends before the diagnosis
    // values are fetched.
    FrameConfigA->StopActivity();
    // The actions the unit holds, and its operating times.
    ShowDiagnosisValues(DiagnosisPageSet);
    if (DiagnosisPageSet->parentWidget() != PanelUp)
        DiagnosisPageSet->setParent(PanelUp);
    // Set whatever the sender is, so later code that works on the hosted set reaches the diagnosis
    // pages.
    HostedPageSet = DiagnosisPageSet;
    // In menu mode the pages come up even for a null sender; otherwise a null sender only changes
    // the hosted set.
    if (toolbarMode == ToolbarMenu) {
        MenuWindow->hide();
        DiagnosisPageSet->show();
        DiagnosisPageSet->raise();
        FrameConfigA->hide();
        ShowRealTimeDataPanel(RealTimeFrame, true);
        KeepFocusInView();
    } else if (sender) {
        DiagnosisPageSet->show();
        DiagnosisPageSet->raise();
        FrameConfigA->hide();
    }
}

// Runs a command with Busy held, so that the handlers which test it turn the user away until the
// command returns. The result tells whether the command got its turn, not whether it succeeded; an
// empty function also gives true.
bool TFormMain::RunLongCommand(const std::function<void()>& command)
{
    // The scope object converts to false when another command already holds the flag. It must stay
    // a named local, because it holds the flag only as long as it lives.
    TBusyScope busy(Busy);
    if (!busy)
        return false;
    if (command)
        command();
    return true;
}

void TFormMain::BtnProgramClick(QObject*)
{
    RunLongCommand([this] {
        // Read at each run rather than once at start, so the dialogs follow a title or a language
        // changed since.
        reprogram->Caption = windowTitle();
        reprogram->FilterLabel = StatusTexts[9];
        reprogram->Execute();
    });
}

void TFormMain::MenuAboutClick(QObject*)
{
    ShowAboutBox(this);
}

void TFormMain::MenuEsciClick(QObject*)
{
    // close() leads to closeEvent, which makes the same test again for a close that comes from the
    // title bar.
    if (!Busy)
        close();
}

// ---- Closing

void TFormMain::closeEvent(QCloseEvent* event)
{
    // Busy is tested first, so that FormClose does not free the frames under a running command.
    if (Busy || !FormClose()) {
        event->ignore();
        return;
    }
    event->accept();
}

// Takes the window's parts down in a fixed order and returns false only when the user keeps a
// recording. From then on there is no way back: the frames are gone, so later code must expect
// null pointers.
bool TFormMain::FormClose()
{
    // The flag is set only after the recording question, so a close the user cancelled asks again
    // the next time. Once it is set, a second call does nothing and agrees to the close.
    if (Closing)
        return true;
    // 1. A running recording is stopped first and the user chooses its file
    // now, while the unit is connected and the window shown; an unsaved one
    // is offered. A recording the user keeps (Cancel) keeps the program open.
    if (dm.OnCloseQuery && !dm.OnCloseQuery())
        return false;
    // 2.
    Closing = true;
    // 3.
    for (TPageSet* set : {FrameConfigA, DiagnosisPageSet, RealTimeFrame})
        if (set)
            set->StopActivity();
    // Comes after the sets have stopped and before any is freed, so none of them is at work when
    // the link closes.
    dm.Disconnect(false);
    // 4. Each frame freed and forgotten.
    delete std::exchange(ScopeWindow, nullptr);
    // std::exchange clears the member before delete runs, so code reached from the frame's
    // destructor finds null and not a half-destroyed object.
    delete std::exchange(Dashboard, nullptr);
    delete std::exchange(RealTimeFrame, nullptr);
    // This pointer owns nothing; it names one of the two sets freed next and would be left
    // dangling.
    HostedPageSet = nullptr;
    delete std::exchange(FrameConfigA, nullptr);
    delete std::exchange(DiagnosisPageSet, nullptr);
    // 5., 6.
    SaveWindowLayout();
    // A failed save is reported but does not stop the close, since the frames are already gone.
    // When the target is not a regular file, the message names the file recorded with the refusal
    // instead of the settings file. Without a translator there is no text, so nothing is shown.
    if (TSaveResult result; !dm.ZorRegistryData.Save(&result) && dm.Translator)
        ShowMessage(SaveFailureText(dm.Translator->GetString(SettingsNotSavedText), result,
                                    result == TSaveResult::NotRegular ? dm.ZorRegistryData.Refusal.File
                                                                      : dm.ZorRegistryData.FileName(),
                                    dm.Translator),
                    ApplicationTitle(), MB_OK | MB_ICONERROR);
    // 7.
    TaskBar.reset();
    // The floating column goes with the window.
    if (ButtonsUndockedForm)
        ButtonsUndockedForm->hide();
    return true;
}
