// The diagnosis page set: its pages, the component rows of the first page
// and the page-set operations. The checks page is in DiagnosiChecks.cpp.
#include "pages/DiagnosiA.h"

#include "controls/ButtonImage.h"
#include "controls/ChildLabel.h"
#include "controls/ControlSkin.h"
#include "controls/PageControl.h"
#include "controls/PanelImage.h"
#include "controls/ScreenScaler.h"
#include "controls/ZorCheckBox.h"
#include "controls/ZorComboBox.h"
#include "controls/ZorGroupBox.h"
#include "controls/ZorRadioGroup.h"
#include "controls/ZorLabel.h"
#include "datamodule/iodata.h"
#include "ecu/Conversion.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorPacketData.h"
#include "platform/UserPrompt.h"
#include "program/Translator.h"
#include "program/ZorSkin.h"

#include <QEvent>
#include <QHideEvent>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// One watched component, top to bottom; the rows not offered come last.
struct TRowSpec {
    const char* State;      // status label, bound to the packet variable of the same name
    // Kept apart from State because one row differs: the label CalcoloFasiEmulazione shows the
    // packet variable DiagnosiAcquisizione.
    const char* Packet;     // the packet variable
    // Must begin with "AbilitaDiagnosi": BuildRows cuts off that many characters to name the row's
    // bevel.
    const char* Enable;     // enable box and its variable
    // Rows may share a mask, as 0x01 does for the tank valve and the pressure sensor, because each
    // row has an enable variable of its own.
    int EnableMask;         // 0: the whole byte (255 on, 0 off)
    const char* Action;     // action combo and its variable
    // Unique in the table but not in row order: row 1 has tag 2. ActionCombo searches for it, so
    // it must not be used as an index.
    int Tag;                // the action's number
    // With 0 ApplyTexts skips the row, so the two state texts set in BuildRows stay as well as the
    // caption.
    int Text;               // caption of the component; 0 keeps the form's
    const char* FormCaption;
    bool Shown;
};

// An entry's position is also its index in Rows and sets its height on the page. Moving an entry
// means adjusting PressureSensorRow and PetrolInjectorRow too.
constexpr TRowSpec RowSpecs[TFrameDiagnA::RowCount] = {
    {"DiagnosiIniettoriGas", "DiagnosiIniettoriGas", "AbilitaDiagnosiIniettoriGas", 0, "AzioneIniettoriGas", 0, 67,
     "Iniettori gas", true},
    {"DiagnosiCommutatore", "DiagnosiCommutatore", "AbilitaDiagnosiCommutatore", 0x40, "AzioneCommutatore", 2, 65,
     "Commutatore", true},
    {"DiagnosiTemperaturaGas", "DiagnosiTemperaturaGas", "AbilitaDiagnosiTemperaturaGas", 0x10,
     "AzioneTemperaturaGas", 4, 63, "Sensore temperatura gas", true},
    {"DiagnosiTemperaturaRiduttore", "DiagnosiTemperaturaRiduttore", "AbilitaDiagnosiTemperaturaRiduttore", 0x20,
     "AzioneTemperaturaRiduttore", 3, 64, "Sensore temperatura riduttore", true},
    {"DiagnosiMap", "DiagnosiMap", "AbilitaDiagnosiMap", 0x08, "AzioneMap", 5, 62, "Sensore MAP", true},
    {"DiagnosiPressioneGas", "DiagnosiPressioneGas", "AbilitaDiagnosiPressioneGas", 0x04, "AzionePressioneGas", 6, 61,
     "Sensore pressione gas", true},
    {"DiagnosiElettrovalvolaRiduttore", "DiagnosiElettrovalvolaRiduttore", "AbilitaDiagnosiElettrovalvolaRiduttore",
     0x02, "AzioneElettrovalvolaRiduttore", 7, 60, "Elettrovalvola riduttore", true},
    {"DiagnosiElettrovalvolaSerbatoio", "DiagnosiElettrovalvolaSerbatoio", "AbilitaDiagnosiElettrovalvolaSerbatoio",
     0x01, "AzioneElettrovalvolaSerbatoio", 8, 59, "Elettrovalvola serbatoio", true},
    {"DiagnosiOBD", "DiagnosiOBD", "AbilitaDiagnosiOBD", 0x80, "AzioneOBD", 9, 541, "Connessione OBD", true},
    {"DiagnosiSensorePressione", "DiagnosiSensorePressione", "AbilitaDiagnosiSensorePressione", 0x01,
     "AzioneSensorePressione", 10, 488, "Sensore pressione benzina", true},
    {"DiagnosiBatteria", "DiagnosiBatteria", "AbilitaDiagnosiBatteria", 0x02, "AzioneBatteria", 11, 778, "Batteria",
     false},
    {"DiagnosiUscitaEmulata", "DiagnosiUscitaEmulata", "AbilitaDiagnosiUscitaEmulata", 0x10, "AzioneUscitaEmulata", 13,
     834, "Uscita emulata", false},
    {"DiagnosiParametrizzazioneSensore", "DiagnosiParametrizzazioneSensore",
     "AbilitaDiagnosiParametrizzazioneSensore", 0x20, "AzioneParametrizzazioneSensore", 14, 835,
     "Parametrizzazione sensore", false},
    {"DiagnosiIniettoriBenzina", "DiagnosiIniettoriBenzina", "AbilitaDiagnosiIniettoriBenzina", 0,
     "AzioneIniettoriBenzina", 1, 66, "Iniettori benzina", false},
    {"CalcoloFasiEmulazione", "DiagnosiAcquisizione", "AbilitaDiagnosiCalcoloFasiEmul", 0x04, "AzioneCalcoloFasiEmul",
     12, 836, "Calcolo fasi emulazione", false},
    {"DiagnosiCorrenteInjBenz", "DiagnosiCorrenteInjBenz", "AbilitaDiagnosiCorrenteInjBenz", 0x40,
     "AzioneCorrenteInjBenz", 15, 0, "Corrente iniettori benzina", false},
};
// The last row with Shown set. The constructor places the two buttons below it, so offering a
// further row after it means moving this index.
constexpr int PressureSensorRow = 9;  // AbilitaDiagnosiSensorePressione
constexpr int PetrolInjectorRow = 13;

// Geometry of the first page (design size).
constexpr QRect PanelTopRect{3, 2, 869, 597};
constexpr QRect HeaderRect{10, 12, 850, 36};
// Row i starts at RowTop + i * RowPitch before scaling: row 0 at 64, row 9 at 64 + 9 * 40 = 424.
constexpr int RowTop = 64;
constexpr int RowPitch = 40;
constexpr int RowHeight = 26;
constexpr int EnableLeft = 50;
constexpr int NameLeft = 100;
constexpr int StateLeft = 440;
constexpr int StateWidth = 140;
constexpr int ActionLeft = 612;
constexpr int ActionWidth = 230;
constexpr int BevelMargin = 3;
constexpr int InjectorLettersLeft = 262;
constexpr int InjectorLettersWidth = 156;
constexpr int ButtonsGap = 40;
constexpr int PanelBottomMargin = 30;
// Far enough left to be out of sight; widgets sent there keep their y.
constexpr int OffScreen = -20000;
constexpr QSize ExitButtonSize{200, 49};
constexpr int ExitButtonMargin = 10;
constexpr int TabHeight = 24;
constexpr int TabFontPx = 13;
constexpr int FrameFontPx = 16;

// The first 16 values come from Packet11 and the other 8 from Packet12, shown as three columns of
// eight.
constexpr int AnalogCount = 24;
constexpr int Packet11Values = 16;

constexpr int TextFault = 57;
constexpr int TextOk = 58;
constexpr int TextReportOnly = 74;
constexpr int TextSwitchToPetrol = 75;
constexpr int TextResetQuestion = 76;
constexpr int TextSelectAll = 423;
constexpr int TextDeselectAll = 424;

// Works from the raw value already in the number, converted to user units and rounded to the
// nearest integer with halves away from zero. ShowActions uses it where no read from the unit may
// be started.
int HeldIntValue(TZorNumber& number)
{
    return Conversion::RoundHalfAway(number.ConvertToUser(number.RawValue()));
}

// A null object gives -1, but an object without the property gives 0, which is also the tag of the
// gas injector action. A tag alone therefore does not prove that a combo belongs to a row;
// ComboAzioneChange compares the pointer as well.
int Tag(const QObject* o)
{
    return o ? o->property("Tag").toInt() : -1;
}

void SetTag(QObject* o, int tag)
{
    o->setProperty("Tag", tag);
}

// The frame stands 3 pixels outside the given rectangle on each side: a state label at 440, 64
// sized 140 by 26 gets a bevel at 437, 61 sized 146 by 32.
QFrame* NewBevel(QWidget* parent, const QString& name, const QRect& around)
{
    auto* bevel = new QFrame(parent);
    bevel->setObjectName(name);
    bevel->setFrameShape(QFrame::Box);
    bevel->setFrameShadow(QFrame::Plain);
    QPalette pal = bevel->palette();
    pal.setColor(QPalette::WindowText, QColor(0xA0, 0xA0, 0xA0));
    bevel->setPalette(pal);
    bevel->setGeometry(around.adjusted(-BevelMargin, -BevelMargin, BevelMargin, BevelMargin));
    // Sent behind its siblings, since it covers the whole area of the label it surrounds.
    bevel->lower();
    return bevel;
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, const QRect& r,
                 Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(r);
    label->setAlignment(align);
    return label;
}

// A scroll box whose content keeps at least the size of what it holds.
QScrollArea* NewScrollBox(QWidget* parent, const char* name, QSize content)
{
    auto* box = new QScrollArea(parent);
    box->setObjectName(QLatin1String(name));
    box->setFrameShape(QFrame::NoFrame);
    box->setFocusPolicy(Qt::NoFocus);
    // The content stretches with the box, and scroll bars appear once the box is smaller than the
    // content's minimum size.
    box->setWidgetResizable(true);
    auto* inside = new QWidget;
    inside->setMinimumSize(content);
    box->setWidget(inside);
    return box;
}

} // namespace

// Gives an empty string while there is no data module or no translator, so callers need no check
// of their own.
QString TFrameDiagnA::Text(int n)
{
    return SerialDataModule && SerialDataModule->Translator ? SerialDataModule->Translator->GetString(n) : QString();
}

// The order matters: the pages are built first, then their widgets are looked up by name, scaled,
// and placed again from their scaled positions. Signals and event filters are connected last, so
// the handlers see a finished frame.
TFrameDiagnA::TFrameDiagnA(QWidget* owner)
    : TPageSet(owner)
{
    setObjectName(QStringLiteral("FrameDiagnA"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(FrameFontPx);
    setFont(f);
    resize(894, 640);

    BuildFramePages();
    BuildDiagnosisPage();
    BuildChecksPage();
    BuildAnalogPage();

    ButtonSelezionaTutto->setText(Text(TextSelectAll));
    // The object names count from 1 and the arrays from 0: InjOrder1 goes into OrderLabels[0]. The
    // labels have to exist by now, as findChild gives null for a name it does not find.
    for (int i = 0; i < InjectorCount; ++i) {
        OrderLabels[size_t(i)] = findChild<QLabel*>(QStringLiteral("InjOrder%1").arg(i + 1));
        OrderImages[size_t(i)] = findChild<QLabel*>(QStringLiteral("ImageInjOrder%1").arg(i + 1));
    }
    RedBall->move(OffScreen, RedBall->y());
    GrayBall->move(OffScreen, GrayBall->y());
    if (SerialDataModule)
        ScaleToScreen(this, SerialDataModule->GetZoomFactor());

    // The tab is hidden rather than removed, so the page keeps its index and its widgets.
    PageControlDiagnosi->setTabVisible(PageControlDiagnosi->indexOf(TabSheetAnalogici), false);
    HideUnofferedRows();

    // Read after scaling, so that the buttons follow the real position of the last offered row.
    // Unscaled this gives 424 + 40 = 464, and the panel becomes 464 + 34 + 30 = 528 high instead
    // of 597.
    const int buttonsTop = Rows[PressureSensorRow].Enable->y() + ButtonsGap;
    ButtonSelezionaTutto->move(ButtonSelezionaTutto->x(), buttonsTop);
    ButtonAzzera->move(ButtonAzzera->x(), buttonsTop);
    PanelImageTop->resize(PanelImageTop->width(), buttonsTop + ButtonSelezionaTutto->height() + PanelBottomMargin);
    // The scrolled area ends just past the shortened panel, with the same margin as at its top
    // left. Unscaled, a panel at 3, 2 sized 869 by 528 gives a minimum of 871 + 3 = 874 by 529 + 2
    // = 531.
    ScrollBoxDiagnosi->widget()->setMinimumSize(PanelImageTop->geometry().bottomRight().x() + PanelTopRect.x(),
                                                PanelImageTop->geometry().bottom() + PanelTopRect.y());

    // Chosen before currentChanged is connected, so this first selection runs neither page
    // handler. m_shownPage has to start out equal to the current page.
    PageControlDiagnosi->setCurrentWidget(TabSheetDiagnosi);
    m_shownPage = TabSheetDiagnosi;
    PanelImageTop->SetBevelInner(TPanelImage::bvNone);
    PanelImageDiagnosiDinamica->SetBevelInner(TPanelImage::bvNone);

    // currentChanged arrives when the new page is already current and carries just the new index.
    // The page being left is therefore remembered in m_shownPage, handed to the leaving handler
    // first, and replaced before the entering handler runs.
    connect(PageControlDiagnosi, &QTabWidget::currentChanged, this, [this](int) {
        bool allow = true;
        PageControlDiagnosiChanging(m_shownPage, allow);
        m_shownPage = PageControlDiagnosi->currentWidget();
        PageControlDiagnosiChange(PageControlDiagnosi);
    });
    PageControlDiagnosi->TabBar()->OnDrawTab = [this](QPainter& p, int index, bool active, const QRect& r) {
        PageControlDiagnosiDrawTab(p, index, active, r);
    };
    // The viewports are watched rather than the boxes, because a scroll bar appearing changes the
    // viewport's width while the box keeps its size.
    ScrollBoxDiagnosi->viewport()->installEventFilter(this);
    ScrollBoxCheck->viewport()->installEventFilter(this);

    m_linkWatch.setInterval(500);
    connect(&m_linkWatch, &QTimer::timeout, this, [this] { WatchLink(); });
}

// The stop runs in the destructor's body, while the child widgets and members still exist; Qt
// deletes the children later, in the base class.
TFrameDiagnA::~TFrameDiagnA()
{
    // Closing without the main window's stop still leaves the unit as found.
    if (SerialDataModule)
        StopActivity();
}

// Nests the panel, an outer scroll box and the page control, then adds four empty pages. The other
// build methods fill these pages and so must run afterwards.
void TFrameDiagnA::BuildFramePages()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    PanelDiagnosi = new QFrame(this);
    PanelDiagnosi->setObjectName(QStringLiteral("PanelDiagnosi"));
    outer->addWidget(PanelDiagnosi);
    auto* panelLayout = new QVBoxLayout(PanelDiagnosi);
    panelLayout->setContentsMargins(0, 0, 0, 0);

    ScrollBoxMainDiagnosi = new QScrollArea(PanelDiagnosi);
    ScrollBoxMainDiagnosi->setObjectName(QStringLiteral("ScrollBoxMainDiagnosi"));
    ScrollBoxMainDiagnosi->setFrameShape(QFrame::NoFrame);
    ScrollBoxMainDiagnosi->setFocusPolicy(Qt::NoFocus);
    ScrollBoxMainDiagnosi->setWidgetResizable(true);
    panelLayout->addWidget(ScrollBoxMainDiagnosi);

    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    PageControlDiagnosi = new TPageControl(nullptr);
    PageControlDiagnosi->setObjectName(QStringLiteral("PageControlDiagnosi"));
    PageControlDiagnosi->setDocumentMode(true);
    PageControlDiagnosi->TabBar()->SetTabHeight(TabHeight);
    QFont tabFont(QStringLiteral("Tahoma"));
    tabFont.setPixelSize(TabFontPx);
    PageControlDiagnosi->TabBar()->setFont(tabFont);
    ScrollBoxMainDiagnosi->setWidget(PageControlDiagnosi);

    // The order of the calls is the order of the tabs. The captions given here stand until
    // ApplyTexts replaces them; it leaves that of the analog page alone.
    const auto page = [this](const char* name, const char* caption) {
        auto* sheet = new QWidget;
        sheet->setObjectName(QLatin1String(name));
        PageControlDiagnosi->addTab(sheet, QLatin1String(caption));
        return sheet;
    };
    TabSheetDiagnosi = page("TabSheetDiagnosi", "Diagnosi");
    TabSheetCheck = page("TabSheetCheck", "Controlli");
    TabSheetAnalogici = page("TabSheetAnalogici", "Analogici");
    // Stays empty because it works as a button: PageControlDiagnosiChange goes back to the first
    // page and clicks ButtonEsci when it is selected.
    TabEsci = page("TabEsci", "Esci");
}

// Builds the header, the component rows and the two buttons in design coordinates. The buttons are
// created at y 0 and get their height in the constructor, after scaling.
void TFrameDiagnA::BuildDiagnosisPage()
{
    auto* layout = new QVBoxLayout(TabSheetDiagnosi);
    layout->setContentsMargins(0, 0, 0, 0);
    ScrollBoxDiagnosi = NewScrollBox(TabSheetDiagnosi, "ScrollBoxDiagnosi", PanelTopRect.size());
    layout->addWidget(ScrollBoxDiagnosi);
    QWidget* inside = ScrollBoxDiagnosi->widget();

    PanelImageTop = new TPanelImage(inside);
    PanelImageTop->setObjectName(QStringLiteral("PanelImageTop"));
    PanelImageTop->setGeometry(PanelTopRect);

    // Lies beside the panel in the scrolled content, hidden until ShowExitButton. The exit tab
    // clicks it too, so both ways out end in ExitRequested.
    ButtonEsci = new TButtonImage(inside);
    ButtonEsci->setObjectName(QStringLiteral("ButtonEsci"));
    ButtonEsci->resize(ExitButtonSize);
    ButtonEsci->SetCaption(QStringLiteral("Esci"));
    ButtonEsci->SetCaptionCenter(true);
    ButtonEsci->hide();
    connect(ButtonEsci, &QAbstractButton::clicked, this, &TPageSet::ExitRequested);

    PanelHeader = new QFrame(PanelImageTop);
    PanelHeader->setObjectName(QStringLiteral("PanelHeader"));
    PanelHeader->setGeometry(HeaderRect);
    PanelHeader->setAutoFillBackground(true);
    const Qt::Alignment centred = Qt::AlignCenter;
    // The width centres the heading over the check boxes. These are 22 wide at 50, so their middle
    // is 61, or 51 inside the header that starts at 10; a label from 0 with width 102 has its
    // middle there.
    LabelAbilitazione = NewLabel(PanelHeader, "LabelAbilitazione", QStringLiteral("Abilitazione"),
                                 {0, 0, 2 * (EnableLeft + 11 - HeaderRect.x()), HeaderRect.height()}, centred);
    LabelIniettori = NewLabel(PanelHeader, "LabelIniettori", QStringLiteral("Iniettori"),
                              {InjectorLettersLeft - HeaderRect.x(), 0, InjectorLettersWidth, HeaderRect.height()},
                              centred);
    LabelIniettori->hide();
    // Twenty pixels wider than the state column on both sides, which leaves room for a longer
    // translation and keeps the middle at 510 in the panel.
    LabelStato = NewLabel(PanelHeader, "LabelStato", QStringLiteral("Stato"),
                          {StateLeft - HeaderRect.x() - 20, 0, StateWidth + 40, HeaderRect.height()}, centred);
    LabelAzione = NewLabel(PanelHeader, "LabelAzione", QStringLiteral("Azione"),
                           {ActionLeft - HeaderRect.x(), 0, ActionWidth, HeaderRect.height()}, centred);

    // Must come before the injector letters, which take their height from the state labels of rows
    // 0 and 13.
    BuildRows(PanelImageTop);

    const int gasTop = Rows[0].State->y();
    LabelIniettoriGas = NewLabel(PanelImageTop, "LabelIniettoriGas", QStringLiteral("A B C D E F G H"),
                                 {InjectorLettersLeft, gasTop, InjectorLettersWidth, RowHeight}, Qt::AlignCenter);
    BevelGas = NewBevel(PanelImageTop, QStringLiteral("BevelGas"), LabelIniettoriGas->geometry());
    const int petrolTop = Rows[PetrolInjectorRow].State->y();
    LabelIniettoriBenzina = NewLabel(PanelImageTop, "LabelIniettoriBenzina", QStringLiteral("A B C D E F G H"),
                                     {InjectorLettersLeft, petrolTop, InjectorLettersWidth, RowHeight},
                                     Qt::AlignCenter);
    BevelBenzina = NewBevel(PanelImageTop, QStringLiteral("BevelBenzina"), LabelIniettoriBenzina->geometry());
    for (QWidget* w : {static_cast<QWidget*>(LabelIniettoriGas), static_cast<QWidget*>(BevelGas),
                       static_cast<QWidget*>(LabelIniettoriBenzina), static_cast<QWidget*>(BevelBenzina)})
        w->hide();

    ButtonSelezionaTutto = new QPushButton(PanelImageTop);
    ButtonSelezionaTutto->setObjectName(QStringLiteral("ButtonSelezionaTutto"));
    ButtonSelezionaTutto->setGeometry(NameLeft, 0, 220, 34);
    // The tag holds what the next click does: 1 selects, 0 deselects.
    SetTag(ButtonSelezionaTutto, 1);
    connect(ButtonSelezionaTutto, &QPushButton::clicked, this, [this] { ButtonSelezionaTuttoClick(ButtonSelezionaTutto); });
    ButtonAzzera = new QPushButton(QStringLiteral("Azzera guasti"), PanelImageTop);
    ButtonAzzera->setObjectName(QStringLiteral("ButtonAzzera"));
    ButtonAzzera->setGeometry(ActionLeft, 0, ActionWidth, 34);
    connect(ButtonAzzera, &QPushButton::clicked, this, [this] { ButtonAzzeraClick(ButtonAzzera); });
}

// Creates the widgets of each row, including those not offered, so later loops over Rows need no
// null checks. The data module must be there, as the enable boxes and state labels are bound to
// its variables here.
void TFrameDiagnA::BuildRows(QWidget* panel)
{
    TSerialDataModule& dm = *SerialDataModule;
    for (int i = 0; i < RowCount; ++i) {
        const TRowSpec& spec = RowSpecs[i];
        TDiagnosisRow& row = Rows[size_t(i)];
        const int top = RowTop + i * RowPitch;
        // What follows the common prefix: AbilitaDiagnosiMap gives "Map" and the bevel name
        // "BevelMap".
        const QString suffix = QLatin1String(spec.Enable).mid(int(qstrlen("AbilitaDiagnosi")));

        row.Bevel = NewBevel(panel, QStringLiteral("Bevel") + suffix, {StateLeft, top, StateWidth, RowHeight});

        row.Enable = new TZorCheckBox(panel);
        row.Enable->setObjectName(QLatin1String(spec.Enable));
        row.Enable->setGeometry(EnableLeft, top, 22, RowHeight);
        // A masked row uses its mask both as the condition and as the checked value, 0x40 for the
        // changeover row for instance. An unmasked row compares the whole byte with 255.
        if (spec.EnableMask) {
            row.Enable->SetCondition(ccMaskedBit);
            row.Enable->SetConditionValue(spec.EnableMask);
            row.Enable->SetCheckedValue(spec.EnableMask);
        } else {
            row.Enable->SetCondition(ccEqualTo);
            row.Enable->SetConditionValue(255);
            row.Enable->SetCheckedValue(255);
        }
        row.Enable->SetUncheckedValue(0);
        // Bound last, when the condition and the checked and unchecked values are already in
        // place.
        row.Enable->SetValue(dm.Number(QString::fromLatin1(spec.Enable)));

        row.State = new TZorLabel(panel);
        row.State->setObjectName(QLatin1String(spec.State));
        row.State->setGeometry(StateLeft, top, StateWidth, RowHeight);
        row.State->setAlignment(Qt::AlignCenter);
        row.State->SetStyle(lsLabeledFlag);
        // State 1 is the fault, shown in red, and state 2 is OK. ApplyTexts replaces the texts
        // under the same two numbers.
        row.State->SetStateText(1, QStringLiteral("ERRORE"));
        row.State->SetStateText(2, QStringLiteral("OK"));
        row.State->SetStateColor(1, Qt::red);
        // The distance from the state column back to the name column, 440 - 100 = 340.
        row.State->ChildLabel()->SetLabelSpacing(StateLeft - NameLeft);
        row.State->ChildLabel()->SetCaption(QLatin1String(spec.FormCaption));
        row.State->SetValue(dm.Packet(QString::fromLatin1(spec.Packet)));

        row.Action = new TZorComboBox(panel);
        row.Action->setObjectName(QLatin1String(spec.Action));
        row.Action->setGeometry(ActionLeft, top, ActionWidth, RowHeight);
        // The position in the list is the value exchanged with the unit: 0 reports only, 1
        // switches to petrol. ApplyTexts must fill the list in the same order.
        row.Action->addItems({QStringLiteral("Solo segnalazione"), QStringLiteral("Passaggio benzina")});
        // Nothing is selected until ShowActions puts in the value held.
        row.Action->setCurrentIndex(-1);
        row.Action->SetArrowMoveFocus(false);
        SetTag(row.Action, spec.Tag);
        TZorComboBox* combo = row.Action;
        // Assigned after the list is filled and its selection cleared, so that setting up the
        // combo writes nothing to the action variable.
        row.Action->OnChange = [this, combo](QObject*) { ComboAzioneChange(combo); };
    }
}

// Puts away the rows whose Shown is false, together with the letters and bevel of the petrol
// injectors, whose row is one of them. The widgets remain in Rows, and because they are hidden the
// select-all button and the combo skinning pass over them.
void TFrameDiagnA::HideUnofferedRows()
{
    const auto away = [](QWidget* w) {
        w->hide();
        w->move(OffScreen, w->y());
    };
    for (int i = 0; i < RowCount; ++i) {
        if (RowSpecs[i].Shown)
            continue;
        const TDiagnosisRow& row = Rows[size_t(i)];
        for (QWidget* w : {static_cast<QWidget*>(row.Enable), static_cast<QWidget*>(row.Action),
                           static_cast<QWidget*>(row.State), static_cast<QWidget*>(row.Bevel)})
            away(w);
    }
    away(BevelBenzina);
    away(LabelIniettoriBenzina);
}

void TFrameDiagnA::BuildAnalogPage()
{
    auto* layout = new QVBoxLayout(TabSheetAnalogici);
    layout->setContentsMargins(0, 0, 0, 0);
    ScrollBoxAnalogici = NewScrollBox(TabSheetAnalogici, "ScrollBoxAnalogici", {840, 360});
    layout->addWidget(ScrollBoxAnalogici);
    for (int i = 0; i < AnalogCount; ++i) {
        auto* label = new TZorLabel(ScrollBoxAnalogici->widget());
        label->setObjectName(QStringLiteral("Analog%1").arg(i));
        // Eight labels to a column: number 17 falls in column 2, row 1, at x = 130 + 2 * 270 = 670
        // and y = 20 + 40 = 60.
        label->setGeometry(130 + (i / 8) * 270, 20 + (i % 8) * 40, 80, RowHeight);
        label->ChildLabel()->SetLabelSpacing(110);
        label->ChildLabel()->SetCaption(QStringLiteral("Canal %1").arg(i));
        label->SetDataFormat(QStringLiteral("##0"));
        label->FixedEnable = true;
        label->FixedEcuValue = 65535;
        label->FixedText = QStringLiteral("--");
        // The numbering starts again with the second packet: label 15 shows Packet11_Data15, label
        // 16 Packet12_Data0 and label 23 Packet12_Data7.
        const QString packet = i < Packet11Values ? QStringLiteral("Packet11_Data%1").arg(i)
                                                  : QStringLiteral("Packet12_Data%1").arg(i - Packet11Values);
        label->SetValue(SerialDataModule->Packet(packet));
        Analog[size_t(i)] = label;
    }
}

// Relies on Rows having the same order as RowSpecs. Tag 2 is found at index 1 and gives the combo
// AzioneCommutatore; an unknown tag, -1 included, gives null.
TZorComboBox* TFrameDiagnA::ActionCombo(int tag) const
{
    for (int i = 0; i < RowCount; ++i)
        if (RowSpecs[i].Tag == tag)
            return Rows[size_t(i)].Action;
    return nullptr;
}

// Sets each action list from the variable that bears the combo's object name. A row whose variable
// the data module does not have keeps its present selection.
void TFrameDiagnA::ShowActions(bool readInvalid)
{
    // Without readInvalid the values held: a change of texts sends nothing
    // to the unit.
    for (const TDiagnosisRow& row : Rows)
        if (TZorNumber* action = SerialDataModule->Number(row.Action->objectName()))
            row.Action->setCurrentIndex(readInvalid ? action->GetIntValue() : HeldIntValue(*action));
}

// ---- Page-set interface

void TFrameDiagnA::ApplySkin()
{
    const TZorSkin& skin = *SerialDataModule->Skin;
    for (TPanelImage* panel : findChildren<TPanelImage*>())
        SkinPanelImage(panel, skin, false);
    // isVisibleTo asks whether the combo would show if the frame did, so the test also works
    // before the frame is on screen. It leaves out the combos of the rows put away.
    for (TZorComboBox* combo : findChildren<TZorComboBox*>())
        if (combo->isVisibleTo(this))
            SkinComboBox(combo, skin);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(skin.GreyColor));
    setPalette(pal);
    QPalette header = PanelHeader->palette();
    header.setColor(QPalette::Window, ToQColor(skin.MainColor));
    header.setColor(QPalette::WindowText, ToQColor(skin.WhiteColor));
    PanelHeader->setPalette(header);
    PageControlDiagnosi->TabBar()->update();
}

// Can be called again at a change of language: the texts are set anew and the action selections
// restored from the held values. It needs the widgets of the checks page as well, so it must
// follow the constructor.
void TFrameDiagnA::ApplyTexts()
{
    const QString fault = Text(TextFault);
    const QString ok = Text(TextOk);
    for (int i = 0; i < RowCount; ++i) {
        if (RowSpecs[i].Text == 0)
            continue;
        TZorLabel* state = Rows[size_t(i)].State;
        state->SetStateText(1, fault);
        state->SetStateText(2, ok);
        state->ChildLabel()->SetCaption(Text(RowSpecs[i].Text));
    }
    const QStringList actions{Text(TextReportOnly), Text(TextSwitchToPetrol)};
    // Clearing a list also drops its selection, which is why ShowActions has to run after the
    // refill.
    for (const TDiagnosisRow& row : Rows) {
        row.Action->clear();
        row.Action->addItems(actions);
    }
    ShowActions();
    LabelAzione->setText(Text(69));
    LabelAbilitazione->setText(Text(70));
    LabelStato->setText(Text(71));
    LabelIniettori->setText(Text(72));
    ButtonAzzera->setText(Text(73));
    ButtonAzzeraTempi->setText(Text(353));
    ButtonTimeRefresh->setText(Text(354));
    GroupTempi->setTitle(Text(355));
    LabelGas->setText(Text(356));
    LabelBenzina->setText(Text(357));
    RadioGroupDiagnosiConnessioni->setTitle(Text(571));
    RadioGroupDiagnosiConnessioni->SetItems({Text(572), Text(573), Text(574)});
    ButtonEsci->SetCaption(Text(275));
    ApplySkin();
    ZorGroupBoxTestInj->setTitle(Text(667) + QLatin1Char(' '));
    // The caption of TabEsci matters beyond its wording: the tab drawing recognises the exit tab
    // by it.
    PageControlDiagnosi->SetPageCaption(TabSheetDiagnosi, Text(280));
    PageControlDiagnosi->SetPageCaption(TabSheetCheck, Text(767));
    PageControlDiagnosi->SetPageCaption(TabEsci, Text(275));
    ZorGroupBoxOrdineIniezione->setTitle(Text(869));
    ButtonOrdineInj->setText(Text(870));
}

// Places the button against the right edge at each call: a frame 894 wide and a button 200 wide
// give x = 894 - 200 - 10 = 684.
void TFrameDiagnA::ShowExitButton(bool show)
{
    ButtonEsci->setVisible(show);
    ButtonEsci->move(width() - ButtonEsci->width() - ExitButtonMargin, ButtonEsci->y());
}

// ---- First page

void TFrameDiagnA::ComboAzioneChange(QObject* sender)
{
    // Accepts just a combo that is the one registered under its own tag; another sender, or null,
    // is ignored.
    auto* combo = qobject_cast<TZorComboBox*>(sender);
    if (!combo || combo != ActionCombo(Tag(combo)))
        return;
    // The combo's object name is also the name of its variable, so renaming the widget would break
    // the link to the unit.
    if (TZorNumber* action = SerialDataModule->Number(combo->objectName()))
        action->SetIntValue(combo->currentIndex());
}

void TFrameDiagnA::ButtonAzzeraClick(QObject*)
{
    // No is the default button, so pressing Enter at the question leaves the faults stored.
    if (ShowMessage(Text(TextResetQuestion), ApplicationTitle(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDNO)
        return;
    // Zero is written to the four reset variables, whatever rows are offered, so the petrol
    // injectors are included though their row is hidden. A variable that is not found is skipped.
    for (const char16_t* name : {u"AzzeraDiagnosiIniettoriGas", u"AzzeraDiagnosiIniettoriBenzina",
                                 u"AzzeraDiagnosiVarie", u"AzzeraDiagnosiVarie2"})
        if (TZorNumber* reset = SerialDataModule->Number(name))
            reset->SetIntValue(0);
}

void TFrameDiagnA::ButtonSelezionaTuttoClick(QObject*)
{
    // Both ways only the rows shown: the hidden ones keep what the unit holds.
    const bool select = Tag(ButtonSelezionaTutto) == 1;
    // Visibility is asked relative to the panel, so the result depends on which rows were put away
    // and not on whether the page is on screen.
    for (const TDiagnosisRow& row : Rows)
        if (row.Enable->isVisibleTo(PanelImageTop))
            row.Enable->setChecked(select);
    // The caption and the tag must change together, since the caption announces what the tag makes
    // the next click do.
    if (select) {
        ButtonSelezionaTutto->setText(Text(TextDeselectAll));
        SetTag(ButtonSelezionaTutto, 0);
    } else {
        ButtonSelezionaTutto->setText(Text(TextSelectAll));
        SetTag(ButtonSelezionaTutto, 1);
    }
}

// ---- Pages

QWidget* TFrameDiagnA::TabRow() const
{
    return PageControlDiagnosi->tabBar();
}

// Gives a readable name for a variable, made of the row's component and the column heading: with
// the form's own texts AbilitaDiagnosiMap becomes "Sensore MAP, Abilitazione" and AzioneMap
// "Sensore MAP, Azione". The result is empty when no enable box or action list matches, or when
// the component has no caption.
QString TFrameDiagnA::ValueCaption(const QString& variable) const
{
    // An action list is named as its variable, which it shows unbound.
    const auto bound = [&variable](const auto* control) {
        // Matches by the bound value's name or by the object name. The second test is what finds
        // the action lists, which BuildRows leaves without a bound value.
        return control && ((control->Value() && control->Value()->Name == variable) || control->objectName() == variable);
    };
    for (const TDiagnosisRow& row : Rows) {
        const QLabel* component = row.State ? row.State->ChildLabel() : nullptr;
        const QLabel* column = bound(row.Enable) ? LabelAbilitazione : bound(row.Action) ? LabelAzione : nullptr;
        if (component && column && !component->text().trimmed().isEmpty())
            return component->text().trimmed() + QStringLiteral(", ") + column->text().trimmed();
    }
    return QString();
}

void TFrameDiagnA::PageControlDiagnosiChange(QObject*)
{
    // setCurrentWidget below emits currentChanged at once and comes back into this method; the
    // flag ends that inner call here.
    if (m_changingPage)
        return;
    if (PageControlDiagnosi->currentWidget() == TabEsci) {
        m_changingPage = true;
        // The first page is made current again before the click, so the exit tab does not remain
        // selected if the page set is kept or shown again.
        PageControlDiagnosi->setCurrentWidget(TabSheetDiagnosi);
        m_shownPage = TabSheetDiagnosi;
        m_changingPage = false;
        ButtonEsci->click();
    }
    if (PageControlDiagnosi->currentWidget() == TabSheetCheck)
        EnterChecksPage();
}

// Called from the currentChanged handler with the remembered page, so the switch has already
// happened. It ends what the left page kept running: the extra packets of the analog page or the
// activity of the checks page.
void TFrameDiagnA::PageControlDiagnosiChanging(QWidget* leaving, bool& allowChange)
{
    if (leaving == TabSheetAnalogici)
        SerialDataModule->PollExtraPackets = false;
    // What the checks page drives does not outlive it.
    if (leaving == TabSheetCheck)
        StopActivity();
    allowChange = true;
}

void TFrameDiagnA::PageControlDiagnosiDrawTab(QPainter& painter, int tabIndex, bool active, const QRect& rect)
{
    const TZorSkin& skin = *SerialDataModule->Skin;
    QFont font = PageControlDiagnosi->TabBar()->font();
    font.setBold(active);
    painter.setFont(font);
    painter.setPen(ToQColor(active ? skin.WhiteColor : skin.BlackColor));
    const QColor brush = ToQColor(active ? skin.MainColor : skin.GreyColor);
    painter.fillRect(rect, brush);
    QWidget* page = PageControlDiagnosi->widget(tabIndex);
    // Without a page behind the index just the background is painted.
    if (!page)
        return;
    const QString caption = PageControlDiagnosi->tabText(tabIndex);
    const QFontMetrics fm(font);
    const int w = fm.horizontalAdvance(caption);
    const int h = fm.height();
    const int x = rect.left() + (rect.width() - w) / 2;
    // A third of the spare height goes above the text, which puts it slightly over the middle: in
    // a tab 24 high a font 16 high starts 2 pixels down instead of 4.
    const int y = rect.top() + (rect.height() - h) / 3;
    // The exit tab is drawn like a button, white with an outline. Its text is painted before the
    // pen changes to MainColor, so that colour applies to the outline alone.
    if (caption == PageControlDiagnosi->PageCaption(TabEsci)) {
        painter.fillRect(rect, ToQColor(skin.WhiteColor));
        painter.drawText(QRect(x, y, w, h), Qt::AlignLeft | Qt::AlignTop, caption);
        painter.setPen(ToQColor(skin.MainColor));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom edges just outside the rectangle, so it is
        // made one pixel smaller to keep the outline inside the tab.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    } else {
        painter.drawText(QRect(x, y, w, h), Qt::AlignLeft | Qt::AlignTop, caption);
    }
}

void TFrameDiagnA::FrameResize(QObject*)
{
    // Centred in the page's width; never pushed past the left edge.
    const int left = std::max(PanelTopRect.x(), (ScrollBoxDiagnosi->viewport()->width() - PanelImageTop->width()) / 2);
    // Both panels take the position worked out from the first page. A viewport 1000 wide and a
    // panel 869 wide give 65; with a viewport of 800 the difference is negative and the margin of
    // 3 is used.
    PanelImageTop->move(left, PanelImageTop->y());
    PanelImageDiagnosiDinamica->move(left, PanelImageDiagnosiDinamica->y());
}

// A hide requested by the program, such as going to another page set, stops the activity; one
// reported by the window system does not.
void TFrameDiagnA::hideEvent(QHideEvent* event)
{
    TPageSet::hideEvent(event);
    // Not when only the program's window is minimised.
    if (!event->spontaneous())
        StopActivity();
}

bool TFrameDiagnA::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is only observed: the event still goes on to the base class, so the scroll areas
    // do their own layout.
    if (event->type() == QEvent::Resize
        && (watched == ScrollBoxDiagnosi->viewport() || watched == ScrollBoxCheck->viewport()))
        FrameResize(this);
    return TPageSet::eventFilter(watched, event);
}
