/*
 * Runs the live dashboard, a modal dialog showing engine speed, pressures, temperatures, injection
 * times, diagnosis, fuel switch and OBD state. The constructor builds the controls in code and
 * needs SerialDataModule to exist; ApplyTexts and ApplySkin dress them, and PrepareShow and
 * showEvent fit them to the unit at hand. From then on status messages drive it: HandleMessage
 * passes them to WMDataModuleStatus, which picks the part to redraw. Readings are fetched from the
 * data module by name at each refresh, and the recording menu follows dm.Recording, which can
 * change without a click here.
 */
#include "livedata/Visualizza.h"

#include "controls/ButtonImage.h"
#include "controls/ChildLabel.h"
#include "controls/ControlSkin.h"
#include "controls/FocusMark.h"
#include "controls/Gauge.h"
#include "controls/MenuPicture.h"
#include "controls/NumericEditEx.h"
#include "controls/PageRoom.h"
#include "controls/PanelImage.h"
#include "controls/WindowPlace.h"
#include "controls/ZorLabel.h"
#include "controls/ZorShapes.h"
#include "datamodule/iodata.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorPacketData.h"
#include "livedata/LiveImage.h"
#include "livedata/LiveIndicators.h"
#include "livedata/LiveWidgets.h"
#include "livedata/MailSender.h"
#include "livedata/TextRecording.h"
#include "platform/Messages.h"
#include "platform/Numbers.h"
#include "platform/UserPrompt.h"
#include "platform/Win1252.h"
#include "program/Picture.h"
#include "program/ProgramGlobals.h"
#include "program/Translator.h"
#include "program/ZorSkin.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
constexpr unsigned WM_POWERBROADCAST = 0x0218;
// Pixels of bar for 100 degrees. With the base of 77 it also fixes the bottom edge of both bars at
// y = 128 + 77 = 205 inside their area.
constexpr int TemperatureBarTag = 128;
// The highest temperature the bar still follows: 114 * 128 / 100 gives 145 pixels, so its top
// stops at y = 60. The text beside it is not limited.
constexpr int TemperatureBarMax = 114;
constexpr int TemperatureBarBase = 77;
// The OBD picture's Tag while no status is shown: any status is drawn next.
constexpr int ObdNoStatus = 119;
// The panel keeps this width however wide the window gets; eventFilter centres it in the room that
// is left.
constexpr int CenterPanelWidth = 1017;

// Ties a packet variable to the light and label that show it. The ten rows below use each index
// from 0 to 9 once, so each line of the panel is set exactly once per refresh.
struct TDiagnosisRow {
    const char16_t* Variable;
    int Line;  // 0-based: DiagnosiLabel<Line + 1>
};
// In the order processed.
const TDiagnosisRow DiagnosisRows[] = {
    {u"DiagnosiIniettoriGas", 0},          {u"DiagnosiElettrovalvolaSerbatoio", 7},
    {u"DiagnosiElettrovalvolaRiduttore", 6}, {u"DiagnosiPressioneGas", 5},
    {u"DiagnosiMap", 4},                   {u"DiagnosiTemperaturaGas", 2},
    {u"DiagnosiTemperaturaRiduttore", 3},  {u"DiagnosiCommutatore", 1},
    {u"DiagnosiOBD", 8},                   {u"DiagnosiSensorePressione", 9},
};
// Texts of DiagnosiLabel1 .. DiagnosiLabel10.
constexpr int DiagnosisTexts[] = {67, 65, 63, 64, 62, 61, 60, 59, 383, 488};

// A pixel size of 0 leaves the size of the label's own font, and with bold off as well the font is
// not touched at all.
QLabel* Centred(QWidget* parent, const QString& name, QRect bounds, int pixelSize = 0, bool bold = false)
{
    QLabel* l = MakeLabel(parent, name, QString(), bounds);
    l->setAlignment(Qt::AlignCenter);
    if (pixelSize > 0 || bold) {
        QFont f = l->font();
        if (pixelSize > 0)
            f.setPixelSize(pixelSize);
        f.setBold(bold);
        l->setFont(f);
    }
    return l;
}

// A name the data module does not know reads as 0, so callers cannot tell it from a real zero.
double PacketValue(TSerialDataModule& dm, const char16_t* name)
{
    TZorPacketData* v = dm.Packet(name);
    return v ? v->GetValue() : 0;
}

// The dial of a gauge from a skin bitmap, needle and hub in MainColor, the
// needle drawn at value 1.
void DressGauge(TZORGauge* gauge, const TZorSkin& skin, int n, int radius, bool halfDial)
{
    TPicture dial;
    skin.LoadSkinPicture(skin.SkinPictureNumber(n), dial, SkinPictureBitmap);
    // Without a bitmap in the skin the gauge keeps the dial it already has.
    if (!dial.Empty())
        gauge->SetDialImage(dial.Bitmap);
    gauge->SetRaggio(radius);
    gauge->SetRaggioPallino(halfDial ? 12 : 8);
    // A half dial turns about the middle of its bottom edge, so only the upper half of the circle
    // falls inside the control.
    if (halfDial)
        gauge->SetCentroY(gauge->height());
    gauge->SetColoreLancetta(ToQColor(skin.MainColor));
    gauge->SetColoreCerchioLancetta(ToQColor(skin.MainColor));
    // This overwrites the reading shown so far; the next LiveRefresh puts the live value back.
    gauge->SetValue(1);
}
}

TFormVisualizza::TFormVisualizza(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , dm(*SerialDataModule)
{
    setObjectName(QStringLiteral("FormVisualizza"));
    setModal(true);
    // The menu comes first because its height goes into the window size and the placing of
    // everything below it.
    BuildMenu();
    // The panel with the controls lies in a room, and the room goes into the scroll box made
    // further down. The room takes the size of the view, while the panel inside keeps its own
    // width.
    CenterRoom = new QWidget;
    CenterRoom->setObjectName(QStringLiteral("CenterRoom"));
    CenterPanel = new QWidget(CenterRoom);
    CenterPanel->setObjectName(QStringLiteral("CenterPanel"));
    CenterPanel->resize(CenterPanelWidth, 705);
    const int menuHeight = VisualizzaMenu->sizeHint().height();
    // CenterBox does not exist yet. Qt holds back the resize event of a window that is not shown,
    // so resizeEvent does not get to PlaceCenter too early.
    resize(1018, 688 + menuHeight);
    BuildGauges();
    BuildTemperatures();
    BuildInjectionTimes();
    BuildDiagnosis();
    BuildFuelAndObd();

    ButtonEsci = new TButtonImage(CenterPanel);
    ButtonEsci->setObjectName(QStringLiteral("ButtonEsci"));
    ButtonEsci->setGeometry(8, 524, 208, 46);
    ButtonEsci->SetCaptionCenter(true);
    ButtonEsci->SetCaptionTop(14);
    ButtonEsci->SetTransparent(true);
    connect(ButtonEsci, &QPushButton::clicked, this, [this] { ButtonEsciClick(); });
    RecordingLabel = MakeLabel(CenterPanel, QStringLiteral("RecordingLabel"), QString(), {232, 530, 248, 30});
    QFont f = RecordingLabel->font();
    f.setPixelSize(18);
    f.setBold(true);
    RecordingLabel->setFont(f);
    SetTextColor(RecordingLabel, Qt::red);
    // Shown only while a recording runs; ShowRecordingState switches it and LiveRefresh compares
    // it with dm.Recording.
    RecordingLabel->hide();

    // The room reaches the controls' right and bottom edges plus the margin
    // they keep at the top left; the window is no smaller unless its screen
    // is, and then the room scrolls.
    const QRect used = CenterPanel->childrenRect();
    // The panels placed above start at 8, 8 and end at x = 1008 and y = 675, which gives 1017 by
    // 684. The measure is right only after all the Build calls, so a new control must be added
    // before this point.
    const QSize whole(std::max(CenterPanelWidth, used.right() + 1 + used.left()), used.bottom() + 1 + used.top());
    CenterRoom->setMinimumSize(whole);
    CenterBox = MakePageScrollBox(CenterRoom);
    CenterBox->setParent(this);
    CenterBox->viewport()->setAutoFillBackground(false);
    CenterRoom->setAutoFillBackground(false);
    // Installed before PlaceCenter, whose new geometry may already resize the room. The loop at
    // the end installs the same filter again, which in Qt only moves it to the front and does not
    // make it run twice.
    CenterRoom->installEventFilter(this);
    SetSmallestSize(this, whole + QSize(0, menuHeight));
    PlaceCenter();

    VisualizzazioneTimer = new QTimer(this);
    VisualizzazioneTimer->setInterval(2000);
    connect(VisualizzazioneTimer, &QTimer::timeout, this, [this] { VisualizzazioneTimerTimer(); });
    MailSender = new TMailSender(this);
    // Send only starts the mail; its exit code comes back later through this callback.
    MailSender->OnFinished = [this](int code) { MailFinished(code); };

    // Makes the parent folders too and accepts an existing one, so the file dialog of
    // ActionInviaExecute has a folder to open in.
    QDir().mkpath(AcquisitionsFolder);
    for (TLiveImage* light : DiagnosiImage)
        light->ShowPicture(lpLightOff);
    // Lets the temperature tool tips, set in SetTemperature, appear even while the window is not
    // the active one.
    for (QWidget* w : std::initializer_list<QWidget*>{TempGasImage, TempRidImage, TempGasIndicator, TempRidIndicator})
        w->setAttribute(Qt::WA_AlwaysShowToolTips);
    EscPressed = false;
    // Both calls touch controls from several Build methods and so must follow all of them.
    ApplyTexts();
    ShowObdOff();
    // Keys reach the form first.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

// Defined here, where TFuelSwitchView is a complete type, as deleting the owned fuelView requires.
TFormVisualizza::~TFormVisualizza() = default;

void TFormVisualizza::BuildMenu()
{
    VisualizzaMenu = new QMenuBar(this);
    VisualizzaMenu->setObjectName(QStringLiteral("VisualizzaMenu"));
    MenuAcquisizione = VisualizzaMenu->addMenu(QStringLiteral("Acquisizione"));
    MenuAcquisizione->setObjectName(QStringLiteral("MenuAcquisizione"));
    ShowMenuBarPictures(VisualizzaMenu);
    SetMenuPicture(MenuAcquisizione, mpNeutral);
    // Makes one menu entry. The name serves as object name and also as first text, until
    // ApplyTexts puts the translated one in its place.
    auto action = [&](const char* name, const QKeySequence& key, void (TFormVisualizza::*handler)()) {
        QAction* a = MenuAcquisizione->addAction(QLatin1String(name));
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return a;
    };
    MenuStartAcquisizione = action("MenuStartAcquisizione", QKeySequence(Qt::CTRL | Qt::Key_R),
                                   &TFormVisualizza::MenuStartAcquisizioneClick);
    Stopacquisizione1 = action("Stopacquisizione1", QKeySequence(Qt::CTRL | Qt::Key_S),
                               &TFormVisualizza::Stopacquisizione1Click);
    MenuGrafico = action("MenuGrafico", QKeySequence(), &TFormVisualizza::MenuGraficoClick);
    MenuInvia = action("MenuInvia", QKeySequence(), &TFormVisualizza::ActionInviaExecute);
    // A disabled action ignores its shortcut as well, so Ctrl+R and Ctrl+S do nothing until there
    // is a link or a recording.
    MenuStartAcquisizione->setEnabled(false);
    Stopacquisizione1->setEnabled(false);
    VisualizzaMenu->adjustSize();
    VisualizzaMenu->setGeometry(0, 0, 1018, VisualizzaMenu->sizeHint().height());
}

// Gives the menu bar the full width at its present height and the scroll box all that is left
// below it.
void TFormVisualizza::PlaceCenter()
{
    const int menuHeight = VisualizzaMenu->height();
    VisualizzaMenu->setGeometry(0, 0, width(), menuHeight);
    // A window lower than the menu bar would give a negative height, so the box stops at 0.
    CenterBox->setGeometry(0, menuHeight, width(), std::max(0, height() - menuHeight));
}

void TFormVisualizza::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    PlaceCenter();
}

void TFormVisualizza::BuildGauges()
{
    PanelImageGiri = MakePanel(CenterPanel, QStringLiteral("PanelImageGiri"));
    PanelImageGiri->setGeometry(212, 8, 340, 360);
    ZORGaugeGiri = new TZORGauge(PanelImageGiri);
    ZORGaugeGiri->setObjectName(QStringLiteral("ZORGaugeGiri"));
    ZORGaugeGiri->setGeometry(11, 8, 318, 318);
    ZORGaugeGiri->SetStartAngle(23);
    ZORGaugeGiri->SetEndAngle(337);
    // The speed is passed to this gauge as it is, unlike the small gauges, which work in
    // thousandths.
    ZORGaugeGiri->SetMaxValue(7000);
    ZORGaugeGiri->SetAngoloWidthLancetta(45);
    LabelGiri = Centred(PanelImageGiri, QStringLiteral("LabelGiri"), {11, 326, 318, 28}, 22, true);

    // Builds one half-dial gauge with title, end marks and value, and names its controls after the
    // suffix: "Map" gives ZORGaugeMap, LabelMapMin and LabelMap.
    auto small = [&](TSmallGauge& g, const QString& suffix, QPoint at, int max, const QString& minText,
                     const QString& maxText) {
        g.Panel = MakePanel(CenterPanel, QStringLiteral("PanelImage") + suffix);
        g.Panel->setGeometry(QRect(at, QSize(196, 170)));
        g.Title = Centred(g.Panel, QStringLiteral("LabelTitle") + suffix, {8, 8, 180, 18}, 0, true);
        g.Gauge = new TZORGauge(g.Panel);
        g.Gauge->setObjectName(QStringLiteral("ZORGauge") + suffix);
        g.Gauge->setGeometry(16, 30, 164, 82);
        g.Gauge->SetStartAngle(94);
        g.Gauge->SetEndAngle(266);
        g.Gauge->SetMaxValue(max);
        g.Gauge->SetAngoloWidthLancetta(45);
        g.Min = MakeLabel(g.Panel, QStringLiteral("Label%1Min").arg(suffix), minText, {16, 114, 40, 16});
        g.Max = MakeLabel(g.Panel, QStringLiteral("Label%1Max").arg(suffix), maxText, {140, 114, 40, 16});
        g.Max->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g.Value = Centred(g.Panel, QStringLiteral("Label") + suffix, {38, 130, 120, 28}, 20, true);
    };
    // The gauges count in thousandths of the value shown, so 2500 belongs to the end mark 2.5 and
    // 4000 to 4. The limits given here for the two Lambda gauges are replaced in PrepareShow.
    small(Lambda1, QStringLiteral("Lambda1"), {8, 8}, 20, QStringLiteral("0"), QStringLiteral("1"));
    small(Lambda2, QStringLiteral("Lambda2"), {8, 188}, 100, QStringLiteral("0"), QStringLiteral("1"));
    small(Map, QStringLiteral("Map"), {560, 8}, 2500, QStringLiteral("0"), QStringLiteral("2.5"));
    small(PressGas, QStringLiteral("PressGas"), {560, 188}, 4000, QStringLiteral("0"), QStringLiteral("4"));
}

void TFormVisualizza::BuildTemperatures()
{
    PanelImageTemperature = MakePanel(CenterPanel, QStringLiteral("PanelImageTemperature"));
    PanelImageTemperature->setGeometry(764, 8, 245, 360);
    TempGasLabel = Centred(PanelImageTemperature, QStringLiteral("TempGasLabel"), {12, 12, 100, 20}, 0, true);
    TempRidLabel = Centred(PanelImageTemperature, QStringLiteral("TempRidLabel"), {132, 12, 100, 20}, 0, true);
    // The bars' coordinates are those of the bar pictures.
    auto* area = new QWidget(PanelImageTemperature);
    area->setObjectName(QStringLiteral("TemperatureArea"));
    area->setGeometry(0, 36, 245, 232);
    // Makes a bar picture and the shape that fills it. The shape is 10 wide and starts 15 in from
    // the left, which centres it on the 40 wide picture; it starts with height 0 at the fixed
    // bottom edge.
    auto bar = [&](const QString& name, int x, TZorImage*& image, TZorShape*& indicator) {
        image = new TZorImage(area);
        image->setObjectName(name + QStringLiteral("Image"));
        image->setGeometry(x, 0, 40, 230);
        indicator = new TZorShape(area);
        indicator->setObjectName(name + QStringLiteral("Indicator"));
        indicator->setGeometry(x + 15, TemperatureBarTag + TemperatureBarBase, 10, 0);
        indicator->SetPenWidth(1);
        indicator->hide();
    };
    bar(QStringLiteral("TempGas"), 42, TempGasImage, TempGasIndicator);
    bar(QStringLiteral("TempRid"), 162, TempRidImage, TempRidIndicator);
    TempGasLabelValue = Centred(PanelImageTemperature, QStringLiteral("TempGasLabelValue"), {12, 276, 100, 28}, 20, true);
    TempRidLabelValue = Centred(PanelImageTemperature, QStringLiteral("TempRidLabelValue"), {132, 276, 100, 28}, 20, true);
}

void TFormVisualizza::BuildInjectionTimes()
{
    PanelImage3 = MakePanel(CenterPanel, QStringLiteral("PanelImage3"));
    PanelImage3->setGeometry(8, 376, 474, 132);
    // Builds one frame with a title and four value labels in two columns and two rows. The labels
    // are children of the panel and not of the picture, so their positions include the frame's x.
    auto container = [&](const QString& name, int x, QLabel*& title, std::array<TZorLabel*, 4>& labels,
                         const QString& labelName) {
        auto* image = new TZorImage(PanelImage3);
        image->setObjectName(name);
        image->setGeometry(x, 10, 220, 110);
        title = Centred(PanelImage3, labelName + QStringLiteral("Title"), {x + 6, 13, 208, 18}, 0, true);
        for (int i = 0; i < 4; ++i) {
            // The remainder picks the column and the quotient the row: i = 3 lands at x + 148, y =
            // 78 and is captioned C4.
            const QRect r(x + 44 + (i % 2) * 104, 44 + (i / 2) * 34, 62, 22);
            // No variable is given yet; showEvent binds the labels, since the choice depends on
            // the packets the unit supports.
            TZorLabel* l = MakeValueLabel(PanelImage3, labelName + QString::number(i + 1), dm, nullptr,
                                          QStringLiteral("##0.00"), r);
            QFont f = l->font();
            f.setPixelSize(16);
            f.setBold(true);
            l->setFont(f);
            l->ChildLabel()->SetCaption(QStringLiteral("C%1").arg(i + 1));
            l->ChildLabel()->SetLabelSpacing(34);
            labels[size_t(i)] = l;
        }
        return image;
    };
    ImageContainer1 = container(QStringLiteral("ImageContainer1"), 10, LabelTInjBenzTitle, ZorLabelTInjBenz,
                                QStringLiteral("ZorLabelTInjBenz"));
    ImageContainer2 = container(QStringLiteral("ImageContainer2"), 244, LabelTInjGasTitle, ZorLabelTInjGas,
                                QStringLiteral("ZorLabelTInjGas"));
    // Labels are created after both pictures, so they lie above them.
    for (TZorLabel* l : ZorLabelTInjBenz)
        l->raise();
    for (TZorLabel* l : ZorLabelTInjGas)
        l->raise();
    LabelTInjBenzTitle->raise();
    LabelTInjGasTitle->raise();

    // The consumption panel: declared, not shown.
    PanelConsumi = new QWidget(PanelImage3);
    PanelConsumi->setObjectName(QStringLiteral("PanelConsumi"));
    PanelConsumi->setGeometry(10, 10, 454, 110);
    PanelConsumi->setAutoFillBackground(true);
    LabelConsumi = MakeLabel(PanelConsumi, QStringLiteral("LabelConsumi"), QString(), {8, 8, 300, 20});
    LabelSommaInj = MakeLabel(PanelConsumi, QStringLiteral("LabelSommaInj"), QString(), {8, 34, 300, 20});
    auto* reset = new QPushButton(PanelConsumi);
    reset->setObjectName(QStringLiteral("ButtonAzzera"));
    reset->setGeometry(330, 8, 110, 26);
    connect(reset, &QPushButton::clicked, this, [this] { ButtonAzzeraClick(); });
    ButtonAzzera = reset;
    TmNumericEditEx = new TNumericEditEx(PanelConsumi);
    TmNumericEditEx->setObjectName(QStringLiteral("TmNumericEditEx"));
    TmNumericEditEx->setGeometry(330, 60, 80, 22);
    // The value is read in microseconds and goes into GetConsumptionPercent.
    SetLimits(*TmNumericEditEx, 0, 1000);
    TmNumericEditEx->SetUseUnitLabel(true);
    TmNumericEditEx->SetUnitText(QStringLiteral("us"));
    // The panel spans x = 10 to 464, the same as both frames together, and was created after them.
    // Without this call it would appear with its parent and cover the injection times.
    PanelConsumi->hide();
}

void TFormVisualizza::BuildDiagnosis()
{
    PanelImageDiagnosi = MakePanel(CenterPanel, QStringLiteral("PanelImageDiagnosi"));
    PanelImageDiagnosi->setGeometry(490, 376, 266, 300);
    DiagnosiTitleLabel = Centred(PanelImageDiagnosi, QStringLiteral("DiagnosiTitleLabel"), {10, 8, 246, 20}, 0, true);
    for (int i = 0; i < 10; ++i) {
        // Light and label of a line share an index, the one TDiagnosisRow calls Line. Lines are 25
        // apart, so the tenth label ends at y = 280 inside the 300 high panel.
        DiagnosiImage[size_t(i)] = new TLiveImage(PanelImageDiagnosi, QStringLiteral("DiagnosiImage%1").arg(i + 1));
        DiagnosiImage[size_t(i)]->setGeometry(14, 38 + i * 25, 15, 15);
        DiagnosiLabel[size_t(i)] = MakeLabel(PanelImageDiagnosi, QStringLiteral("DiagnosiLabel%1").arg(i + 1),
                                             QString(), {36, 35 + i * 25, 220, 20});
    }
}

void TFormVisualizza::BuildFuelAndObd()
{
    PanelBenzina = MakePanel(CenterPanel, QStringLiteral("PanelBenzina"));
    PanelBenzina->setGeometry(764, 376, 245, 300);
    HiddenPanelBenz = new QWidget(PanelBenzina);
    HiddenPanelBenz->setObjectName(QStringLiteral("HiddenPanelBenz"));
    HiddenPanelBenz->setGeometry(8, 8, 229, 100);
    // A click on the switch picture runs the same handler as the space bar in FormKeyPress.
    const TFuelSwitchImages fuel = MakeFuelSwitchImages(HiddenPanelBenz, {10, 6}, {12, 78}, {110, 16},
                                                        [this] { CommutatoreImageClick(); });
    CommutatoreImage = fuel.Switch;
    CommutatoreLed = fuel.Lights;
    Chiave = fuel.Key;
    // Made after the pictures it draws on; each later change of the switch goes through
    // UpdateFuelSwitch.
    fuelView = std::make_unique<TFuelSwitchView>(dm, CommutatoreImage, CommutatoreLed);

    OBDPanel = new QWidget(PanelBenzina);
    OBDPanel->setObjectName(QStringLiteral("OBDPanel"));
    OBDPanel->setGeometry(8, 116, 229, 176);
    OBDImage2 = new TLiveImage(OBDPanel, QStringLiteral("OBDImage2"));
    OBDImage2->setGeometry(4, 0, 48, 48);
    OBDImage2->Tag = ObdNoStatus;
    ConnectionType = MakeLabel(OBDPanel, QStringLiteral("ConnectionType"), QString(), {58, 0, 168, 48});
    ConnectionType->setWordWrap(true);
    LabelFuelSystemStatus1 = MakeLabel(OBDPanel, QStringLiteral("LabelFuelSystemStatus1"), QString(), {4, 56, 222, 20});
    LabelFuelSystemStatus2 = MakeLabel(OBDPanel, QStringLiteral("LabelFuelSystemStatus2"), QString(), {4, 78, 222, 20});
    OBDErrors = new TLiveImage(OBDPanel, QStringLiteral("OBDErrors"));
    OBDErrors->setGeometry(4, 104, 20, 20);
    OBDErrors->SetPicture(WarningIcon(QColor(0xE1, 0x1F, 0x26)));
    OBDErrors->setToolTip(QStringLiteral("OBD Errors"));
    // Stays hidden until a dsObdErrorCount message brings a count other than 0.
    OBDErrors->hide();
}

// ---- Texts and skin

void TFormVisualizza::ApplyTexts()
{
    // Sets each text afresh from the translator, so it can run again whenever the language
    // changes.
    const TTranslator& t = *dm.Translator;
    ButtonEsci->SetCaption(t.GetString(275));
    RecordingLabel->setText(t.GetString(426));
    DiagnosiTitleLabel->setText(t.GetString(425));
    MenuAcquisizione->setTitle(t.GetString(496));
    // The data module's actions carry the same texts as the menu entries and are kept in step
    // here.
    dm.ActionStartAcquisizione.Caption = t.GetString(497);
    dm.ActionStopAcquisizione.Caption = t.GetString(498);
    MenuStartAcquisizione->setText(t.GetString(497));
    Stopacquisizione1->setText(t.GetString(498));
    MenuGrafico->setText(t.GetString(499));
    MenuInvia->setText(t.GetString(500));
    TempGasLabel->setText(t.GetString(501));
    TempRidLabel->setText(t.GetString(502));
    Map.Title->setText(t.GetString(503));
    PressGas.Title->setText(t.GetString(504));
    Lambda1.Title->setText(t.GetString(505));
    Lambda2.Title->setText(t.GetString(506));
    LabelTInjBenzTitle->setText(t.GetString(507));
    LabelTInjGasTitle->setText(t.GetString(508));
    // The cast holds because BuildInjectionTimes puts a QPushButton into ButtonAzzera; another
    // kind of control there would need a change here too.
    static_cast<QPushButton*>(ButtonAzzera)->setText(t.GetString(542));
    for (size_t i = 0; i < DiagnosiLabel.size(); ++i)
        DiagnosiLabel[i]->setText(t.GetString(DiagnosisTexts[i]));
    // The connection text is written again in the new language at the next refresh.
    OBDImage2->Tag = ObdNoStatus;
}

void TFormVisualizza::ApplySkin()
{
    const TZorSkin& skin = *dm.Skin;
    // The general skin goes on first, so that the colours and pictures set below for single
    // controls are not overwritten by it.
    ApplyControlSkin(this, skin, srPanelImage);
    SetBackColor(this, ToQColor(skin.GreyColor));
    const QColor main = ToQColor(skin.MainColor);
    QList<QLabel*> mainLabels = {LabelGiri,          LabelTInjBenzTitle, LabelTInjGasTitle, TempGasLabelValue,
                                 TempRidLabelValue, TempGasLabel,       TempRidLabel};
    for (const TSmallGauge* g : {&Lambda1, &Lambda2, &Map, &PressGas})
        mainLabels << g->Value << g->Title << g->Min << g->Max;
    for (QLabel* l : mainLabels)
        SetTextColor(l, main);
    // The bars are plain shapes without a skin picture of their own, so outline and filling are
    // coloured directly.
    for (TZorShape* bar : {TempGasIndicator, TempRidIndicator}) {
        bar->SetPenColor(main);
        bar->SetBrushColor(main);
    }
    SkinButtonImage(ButtonEsci, skin, 19);
    // One picture object serves both loads in turn, so each SetPicture pair must come before the
    // next load.
    TPicture picture;
    skin.LoadSkinPicture(skin.SkinPictureNumber(64), picture, SkinPictureBitmap);
    TempGasImage->SetPicture(picture.Bitmap);
    TempRidImage->SetPicture(picture.Bitmap);
    skin.LoadSkinPicture(skin.SkinPictureNumber(67), picture, SkinPictureBitmap);
    ImageContainer1->SetPicture(picture.Bitmap);
    ImageContainer2->SetPicture(picture.Bitmap);
    DressGauge(ZORGaugeGiri, skin, 68, 45, false);
    for (TSmallGauge* g : {&Lambda1, &Lambda2, &Map, &PressGas})
        DressGauge(g->Gauge, skin, 66, 90, true);
}

// ---- Showing

void TFormVisualizza::PrepareShow()
{
    // The configuration decides which probes have a panel; one set to 0 is not shown at all.
    Lambda1.Panel->setVisible(NumberInt(dm, u"SondaLambda1") != 0);
    Lambda2.Panel->setVisible(NumberInt(dm, u"SondaLambda2") != 0);
    // Scale and end mark must change together: a five volt probe runs to 5000 thousandths and
    // reads 5, any other to 1000 and reads 1.
    const bool fiveVolt = NumberInt(dm, u"TipoSondaLambdaAnteriore") == 1;
    for (TSmallGauge* g : {&Lambda1, &Lambda2}) {
        g->Gauge->SetMaxValue(fiveVolt ? 5000 : 1000);
        g->Max->setText(fiveVolt ? QStringLiteral("5") : QStringLiteral("1"));
    }
    const bool family = KeyShownForFamily(dm.FamilyCode);
    // Indexes 2 and 3 are the labels C3 and C4; C1 and C2 do not depend on the family.
    for (size_t i : {2u, 3u}) {
        ZorLabelTInjBenz[i]->setVisible(family);
        ZorLabelTInjGas[i]->setVisible(family);
    }
    OBDImage2->setVisible(family);
    ConnectionType->setVisible(family);
    MenuStartAcquisizione->setEnabled(dm.IsConnected());
}

void TFormVisualizza::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    setWindowOpacity(1.0);
    // The same form can be shown again, and an Esc from the last time would let ButtonEsciClick
    // skip its pointer test.
    EscPressed = false;
    // The four names stand in label order, so index i binds the label C(i + 1) in each of these
    // lists.
    static const char16_t* const petrol[] = {u"TinjBenz", u"TinjBenz2", u"TinjBenz3", u"TinjBenz4"};
    static const char16_t* const gas[] = {u"TinjGas", u"TinjGas2", u"TinjGas3", u"TinjGas4"};
    static const char16_t* const petrol3[] = {u"Packet3_TinjBenz", u"Packet3_TinjBenz2", u"Packet3_TinjBenz3",
                                              u"Packet3_TinjBenz4"};
    static const char16_t* const gas3[] = {u"Packet3_TinjGas", u"Packet3_TinjGas2", u"Packet3_TinjGas3",
                                           u"Packet3_TinjGas4"};
    // A unit with the per-cylinder packet has its times read from the Packet3 variables, any other
    // from the common ones.
    const bool perCylinder = dm.SupportsPerCylinderPacket;
    for (size_t i = 0; i < 4; ++i) {
        Bind(ZorLabelTInjBenz[i], dm, perCylinder ? petrol3[i] : petrol[i]);
        Bind(ZorLabelTInjGas[i], dm, perCylinder ? gas3[i] : gas[i]);
    }
    if (perCylinder) {
        const TZorNumber* cylinders = dm.Number(u"NumeroCilindri");
        // Needs more than 3 in the cylinder count, so a count of 3 hides C4; a missing count hides
        // it too. This replaces for C4 the choice PrepareShow made by family.
        const bool four = cylinders && cylinders->RawValue() > 3;
        ZorLabelTInjBenz[3]->setVisible(four);
        ZorLabelTInjGas[3]->setVisible(four);
    }
    UpdateKeyImage(false);
    UpdateFuelSwitch(false);
    // Without a link nothing the unit said before is shown as live.
    if (!dm.IsConnected()) {
        // Zeroes the gauges, temperatures and diagnosis and turns the key off, whatever the
        // packets still hold.
        LiveRefresh(true);
        ShowObdOff();
    }
    // Hands the picture's own Tag back in. After ShowObdOff that is 119, which still fits into
    // int8_t.
    ShowConnectionStatus(int8_t(OBDImage2->Tag));
    // A recording may have started or ended while the form was hidden, so the menu is set from the
    // data module on each showing.
    ShowRecordingState(dm.Recording);
}

void TFormVisualizza::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The event comes on losing the focus as well; only gaining it is noted.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        NoteWindowActivated(this);
}

// ---- Messages

LRESULT TFormVisualizza::HandleMessage(unsigned message, WPARAM wParam, LPARAM lParam)
{
    // Each message is answered with 0, whether it was acted on or not.
    if (message == WM_DATAMODULE_STATUS)
        WMDataModuleStatus(wParam, lParam);
    else if (message == WM_POWERBROADCAST)
        return 0;
    return 0;
}

// The code names what changed and wParam carries a value for some codes. Here only dsObdErrorCount
// uses wParam, as the number of errors.
void TFormVisualizza::WMDataModuleStatus(WPARAM wParam, LPARAM code)
{
    switch (code) {
    case 0:
        UpdateKeyImage(true);
        MenuStartAcquisizione->setEnabled(false);
        // A hidden form has no dialog to end, but its key picture and menu are still brought up to
        // date.
        if (isVisible())
            done(QDialog::Rejected);
        break;
    case 1:
        MenuStartAcquisizione->setEnabled(true);
        break;
    case dsFuel:
        UpdateFuelSwitch(false);
        break;
    case dsObdPacket8:
        // The value is cut to an integer first and narrowed second, because converting a double
        // outside the int8_t range directly is undefined. 2.9 gives 2 and 255 arrives as -1.
        ShowConnectionStatus(int8_t(int(std::trunc(PacketValue(dm, u"Packet8_StatusConn")))));
        ShowFuelSystemStatus(true);
        break;
    case dsObdPacket9:
        ShowConnectionStatus(int8_t(int(std::trunc(PacketValue(dm, u"Packet9_StatusConn")))));
        ShowFuelSystemStatus(false);
        break;
    case dsLevel:
        // Only the lights are redrawn for a new level; the position of the switch is left to
        // dsFuel.
        UpdateFuelSwitch(true);
        break;
    case dsObdErrorCount:
        OBDErrors->setVisible(wParam != 0);
        LiveRefresh();
        break;
    case dsLivePacket:
        LiveRefresh();
        break;
    default:
        break;
    }
}

void TFormVisualizza::LiveRefresh(bool cleared)
{
    // Cleared: every reading 0, as the live-data panel shows a closed link.
    const auto integer = [&](const char16_t* variable) { return cleared ? 0 : PacketInt(dm, variable); };
    const int giri = integer(u"Giri");
    ZORGaugeGiri->SetValue(giri);
    // The text is set only when it differs, which spares a repaint at each packet.
    SetTextIfChanged(LabelGiri, FloatToStrF(giri, TFloatFormat::ffFixed, 4, 0));
    // Each temperature has its own remembered value, so a change of one does not redraw the other.
    SetTemperature(integer(u"TempGas"), TempGasIndicator, TempGasLabelValue, TempGasImage, LastGasTemperature);
    SetTemperature(integer(u"TempRid"), TempRidIndicator, TempRidLabelValue, TempRidImage, LastReducerTemperature);
    // Needle and text come from the same value: 1.25 sets the needle to 1250, half of the Map
    // gauge's 2500, and the text shows it with two decimals.
    auto gauge = [&](TSmallGauge& g, const char16_t* variable) {
        const double v = cleared ? 0 : PacketValue(dm, variable);
        g.Gauge->SetValue(int(std::trunc(v * 1000)));
        SetTextIfChanged(g.Value, FloatToStrF(v, TFloatFormat::ffNumber, 4, 2));
    };
    gauge(Lambda1, u"Lambda1");
    gauge(Lambda2, u"Lambda2");
    gauge(PressGas, u"PressDiff");
    gauge(Map, u"PressColl");
    ShowDiagnosis(cleared);
    // A cleared refresh also forces the key picture off.
    UpdateKeyImage(cleared);
    // A recording that ended on its own gives the menu back.
    if (RecordingLabel->isVisibleTo(CenterPanel) != dm.Recording)
        ShowRecordingState(dm.Recording);
}

void TFormVisualizza::SetTemperature(int t, QWidget* bar, QLabel* value, QWidget* image, double& last)
{
    // Whole degrees are exact in a double, so the plain comparison is reliable. An unchanged
    // temperature leaves bar, text and tool tips alone.
    if (t == last)
        return;
    const QString text = FloatToStrF(t, TFloatFormat::ffNumber, 3, 0) + QStringLiteral(" °C");
    bar->setToolTip(text);
    value->setText(text);
    image->setToolTip(text);
    // Grows upward from a fixed bottom; a temperature below zero is an empty bar.
    const int height = qMax(0, qMin(t, TemperatureBarMax) * TemperatureBarTag / 100);
    // At 50 degrees the height is 64 and the top 128 - 64 + 77 = 141, which keeps the bottom at
    // 205.
    bar->setGeometry(bar->x(), TemperatureBarTag - height + TemperatureBarBase, bar->width(), height);
    // At 0 degrees and below the height is 0 and the bar is hidden, while the text still shows the
    // number.
    bar->setVisible(height > 0);
    last = t;
}

void TFormVisualizza::ShowDiagnosis(bool cleared)
{
    const TZorSkin& skin = *dm.Skin;
    bool anyClear = false;
    for (const TDiagnosisRow& row : DiagnosisRows) {
        // With cleared set the packets are not read at all, and each line shows as without error.
        const bool error = !cleared && PacketInt(dm, row.Variable) != 0;
        anyClear = anyClear || !error;
        SetTextColor(DiagnosiLabel[size_t(row.Line)], ToQColor(error ? skin.MainColor : skin.GreyColor));
        DiagnosiImage[size_t(row.Line)]->ShowPicture(error ? lpLightReserve : lpLightOff);
    }
    SetTextColor(DiagnosiTitleLabel, ToQColor(anyClear ? skin.MainColor : skin.GreyColor));
}

// With lightsOnly set the view is asked for the level lights alone, as dsLevel needs.
void TFormVisualizza::UpdateFuelSwitch(bool lightsOnly)
{
    fuelView->Show(lightsOnly);
}

void TFormVisualizza::UpdateKeyImage(bool forceOff)
{
    ShowKey(dm, Chiave, forceOff);
}

void TFormVisualizza::ShowConnectionStatus(int8_t status)
{
    // The text as the system's 8-bit code page holds it.
    ShowObdConnection(dm, {OBDPanel, OBDImage2, ConnectionType, LabelFuelSystemStatus1, LabelFuelSystemStatus2}, status,
                      true);
}

void TFormVisualizza::ShowObdOff()
{
    // Resets the Tag together with the picture, so that the same status arriving again after a
    // break is drawn once more.
    OBDImage2->Tag = ObdNoStatus;
    OBDImage2->ShowPicture(lpObdOff);
    ConnectionType->clear();
    LabelFuelSystemStatus1->clear();
    LabelFuelSystemStatus2->clear();
    OBDErrors->hide();
}

// Both OBD packets carry the two status values under their own names; the flag picks the pair that
// has just arrived.
void TFormVisualizza::ShowFuelSystemStatus(bool packet8)
{
    const QString s1 = FuelSystemStatusText(PacketInt(dm, packet8 ? u"Packet8_FuelSystemStatus1"
                                                                  : u"Packet9_FuelSystemStatus1"));
    const QString s2 = FuelSystemStatusText(PacketInt(dm, packet8 ? u"Packet8_FuelSystemStatus2"
                                                                  : u"Packet9_FuelSystemStatus2"));
    // With banks configured, each status gets its own line with a prefix, and an empty text leaves
    // the last one standing. Without banks only the first status is shown and the second line is
    // emptied.
    if (NumberInt(dm, u"NumeroBancate") != 0) {
        if (!s1.isEmpty())
            SetTextIfChanged(LabelFuelSystemStatus1, QStringLiteral("Bank 1: ") + s1);
        if (!s2.isEmpty())
            SetTextIfChanged(LabelFuelSystemStatus2, QStringLiteral("Bank 2: ") + s2);
    } else {
        SetTextIfChanged(LabelFuelSystemStatus1, s1);
        SetTextIfChanged(LabelFuelSystemStatus2, QString());
    }
}

// ---- Keys, fuel switch and exit

bool TFormVisualizza::FormKeyPress(int key)
{
    // Tells the caller whether the key was used, so that unused keys go on to the control or
    // dialog they were meant for.
    if (key == Qt::Key_Space) {
        CommutatoreImageClick();
        return true;
    }
    if (key == Qt::Key_Escape) {
        // Set before the exit handler runs, because that handler otherwise wants the pointer over
        // the button.
        EscPressed = true;
        ButtonEsciClick();
        return true;
    }
    return false;
}

bool TFormVisualizza::eventFilter(QObject* watched, QEvent* event)
{
    // Keeps the panel in the middle of the room: at a room width of 1217 it starts at x = 100. The
    // event is not consumed, so the room still handles its own resize.
    if (watched == CenterRoom && event->type() == QEvent::Resize)
        CenterPanel->setGeometry((CenterRoom->width() - CenterPanelWidth) / 2, 0, CenterPanelWidth, CenterRoom->height());
    if (event->type() == QEvent::KeyPress) {
        // Keys typed into an open menu are the menu's; Esc on the menu bar
        // still leaves the dashboard.
        const auto* key = static_cast<QKeyEvent*>(event);
        // A used key stops here. Otherwise a focused button would also take the space bar as a
        // click on itself.
        if (!IsMenuKey(watched, *key) && FormKeyPress(key->key()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Takes the keys that arrive at the form itself, which the filter on its children does not see.
// Esc goes through ButtonEsciClick and does not reach the handling in QDialog.
void TFormVisualizza::keyPressEvent(QKeyEvent* event)
{
    if (!FormKeyPress(event->key()))
        QDialog::keyPressEvent(event);
}

// Passes the wish to switch fuel to the main window, found by its class name. Nothing is redrawn
// here; the switch picture changes with the next dsFuel message. Without a main window the click
// has no effect.
void TFormVisualizza::CommutatoreImageClick()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const QByteArray name = w->metaObject()->className();
        // The second test also matches the class inside a namespace, whose name then comes before
        // it.
        if (name == "TFormMain" || name.endsWith("::TFormMain")) {
            // The window is known only as a QWidget, so the cast at run time finds out whether it
            // takes messages.
            if (auto* main = dynamic_cast<MessageTarget*>(w))
                SendMessage(main, WM_DATAMODULE_ACTION, 0, 1);
            return;
        }
    }
}

void TFormVisualizza::ButtonEsciClick()
{
    // The pointer is mapped into the button's own coordinates, in which its rectangle starts at 0,
    // 0. A click raised by the keyboard with the pointer elsewhere does not close the form; only
    // Esc does.
    const bool pointerOver = ButtonEsci->rect().contains(ButtonEsci->mapFromGlobal(QCursor::pos()));
    if (pointerOver || EscPressed)
        done(QDialog::Rejected);
}

// ---- Recording

void TFormVisualizza::ShowRecordingState(bool recording)
{
    // Start and stop exclude each other and the graph waits until the recording has ended. All
    // parts of the display change together here, so label, menu and menu picture cannot disagree.
    MenuGrafico->setEnabled(!recording);
    Stopacquisizione1->setEnabled(recording);
    // Starting needs a link as well as no running recording, so the entry stays disabled after a
    // recording that ended with the link.
    MenuStartAcquisizione->setEnabled(!recording && dm.IsConnected());
    RecordingLabel->setVisible(recording);
    MenuAcquisizionePicture = recording ? mpRecording : mpNeutral;
    SetMenuPicture(MenuAcquisizione, MenuAcquisizionePicture);
}

void TFormVisualizza::MenuStartAcquisizioneClick()
{
    // A running recording is never replaced (it would be lost unsaved).
    if (!dm.IsConnected() || dm.Recording)
        return;
    // Shown as recording before the action runs, then set again from dm.Recording, so a start that
    // failed gives the menu back.
    ShowRecordingState(true);
    if (dm.ActionStartAcquisizione.OnExecute)
        dm.ActionStartAcquisizione.OnExecute();
    // The menu tells what the recorder did.
    ShowRecordingState(dm.Recording);
}

void TFormVisualizza::Stopacquisizione1Click()
{
    // Only a running recording is ended; one that ended on its own is not
    // ended (and saved) twice.
    if (dm.Recording && dm.ActionStopAcquisizione.OnExecute)
        dm.ActionStopAcquisizione.OnExecute();
    // Runs even when nothing was stopped, which brings a menu that still showed a finished
    // recording up to date.
    ShowRecordingState(dm.Recording);
}

void TFormVisualizza::MenuGraficoClick()
{
    // The handler is supplied from outside; while it is unset the entry does nothing.
    if (dm.ActionGrafico.OnExecute)
        dm.ActionGrafico.OnExecute();
}

// ---- E-mail

void TFormVisualizza::ActionInviaExecute()
{
    FileDialogRequest request;
    request.Folder = AcquisitionsFolder;
    request.Filter = QStringLiteral("TXT|*.TXT");
    request.DefaultExt = QStringLiteral("TXT");
    // An empty path means that no file was chosen; then neither check nor mail follows and the
    // form only comes back to the front.
    const QString path = UserPrompt().OpenFileName(request);
    TDrtRecording recording;
    QString problem;
    // The file is read just for the verdict, and its contents are not used further. Only
    // NotARecording stops the sending.
    if (!path.isEmpty() && ReadDrtRecording(path, recording, problem, dm.Translator) == TDrtVerdict::NotARecording) {
        // Only a recording the viewer can read is sent.
        ShowMessage(problem, windowTitle(), MB_OK | MB_ICONERROR);
    } else if (!path.isEmpty()) {
        // The subject as the system code page holds it.
        const QString subject = FromWin1252(ToWin1252(QStringLiteral("File : ") + QFileInfo(path).fileName()));
        const TMailSender::TResult result = MailSender->Send(subject, path);
        // A mail that has started says nothing yet about its end, which MailFinished reports; any
        // other result is a failure to start and is shown at once.
        if (result != TMailSender::mrStarted)
            ShowMessage(TMailSender::ResultText(result, dm.Translator), windowTitle(), MB_OK | MB_ICONERROR);
    }
    // The file dialog and messages may have left another window in front, so the dashboard is
    // brought forward on each path.
    raise();
    activateWindow();
}

void TFormVisualizza::MailFinished(int exitCode)
{
    const QString text = TMailSender::ExitCodeText(exitCode, dm.Translator);
    // An exit code without a text needs no message, but the form is still brought to the front.
    if (!text.isEmpty())
        ShowMessage(text, windowTitle(), MB_OK | MB_ICONERROR);
    raise();
    activateWindow();
}

// ---- Consumption (declared by the form; nothing shows it)

void TFormVisualizza::VisualizzazioneTimerTimer()
{
    const TTranslator& t = *dm.Translator;
    // The field's value is read anew at each tick, so a change there counts from the next one. The
    // percentage is shown with two decimals.
    LabelConsumi->setText(t.GetString(543) + QStringLiteral(" = ")
                          + FloatToStrF(dm.GetConsumptionPercent(TmNumericEditEx->Value()), TFloatFormat::ffFixed, 5, 2)
                          + QStringLiteral("%"));
    LabelSommaInj->setText(QStringLiteral("Somma T.Inj. = ")
                           + FloatToStrF(dm.GetInjectionTimeSum(), TFloatFormat::ffFixed, 10, 2) + QStringLiteral(" s"));
}

void TFormVisualizza::ButtonAzzeraClick()
{
    const TTranslator& t = *dm.Translator;
    // No is the default button, so pressing Enter without reading keeps the totals; any answer but
    // Yes leaves them as they are.
    if (ShowMessage(t.GetString(545), t.GetString(544), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    // The data module does the reset and tells whether it worked, which decides between the two
    // closing messages.
    if (dm.ResetConsumption())
        ShowMessage(t.GetString(546), t.GetString(544), MB_OK);
    else
        ShowMessage(t.GetString(547), t.GetString(544), MB_OK | MB_ICONERROR);
}
