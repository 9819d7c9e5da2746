#include "livedata/RealTime.h"

#include "controls/ChildLabel.h"
#include "controls/ControlSkin.h"
#include "controls/PageRoom.h"
#include "controls/PanelImage.h"
#include "controls/WindowPlace.h"
#include "controls/ZorLabel.h"
#include "datamodule/iodata.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorPacketData.h"
#include "livedata/ConnectPanel.h"
#include "livedata/LiveImage.h"
#include "livedata/LiveIndicators.h"
#include "livedata/LiveWidgets.h"
#include "livedata/RealTimeForm.h"
#include "livedata/StatusBarLayout.h"
#include "platform/Messages.h"
#include "platform/Numbers.h"
#include "program/Translator.h"
#include "program/ZorSkin.h"

#include <QBoxLayout>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

TRealTimeUndockedForm* RealTimeUndockedForm = nullptr;

namespace {
constexpr int DataStripHeight = 100;
constexpr int ObdStripHeight = 75;
constexpr int StatusBarHeight = 25;
constexpr int ConnectPanelWidth = 267;
constexpr int FuelPanelWidth = 80;
constexpr int EightColumnMinWidth = 515;
constexpr int DesignWidth = 1016;
// Columns of the injection times: captions left of the first one. Eight
// columns within the 8-column panel's least width leave beside the eighth,
// up to the panel's border, the room the columns leave between them.
constexpr int TimesLeft = 98;
constexpr int TimesStep = 51;
// The 4-column panel's least width keeps its fourth column inside it, with
// the right margin the 8-column panel leaves beside its eighth.
constexpr int FourColumnMinWidth = EightColumnMinWidth - 4 * TimesStep;

const char16_t* const GasTimes[] = {u"TinjGas", u"TinjGas2", u"TinjGas3", u"TinjGas4"};
const char16_t* const PetrolTimes[] = {u"TinjBenz", u"TinjBenz2", u"TinjBenz3", u"TinjBenz4"};
const char16_t* const GasTimes3[] = {u"Packet3_TinjGas", u"Packet3_TinjGas2", u"Packet3_TinjGas3",
                                     u"Packet3_TinjGas4", u"Packet3_TinjGas5", u"Packet3_TinjGas6",
                                     u"Packet3_TinjGas7", u"Packet3_TinjGas8"};
const char16_t* const PetrolTimes3[] = {u"Packet3_TinjBenz", u"Packet3_TinjBenz2", u"Packet3_TinjBenz3",
                                        u"Packet3_TinjBenz4", u"Packet3_TinjBenz5", u"Packet3_TinjBenz6",
                                        u"Packet3_TinjBenz7", u"Packet3_TinjBenz8"};
const char16_t* const GasExtra3[] = {u"Packet3_TinjGas", u"Packet3_TempoExtraInjGas", u"Packet3_TinjGas3",
                                     u"Packet3_TempoExtraInjGas3"};
const char16_t* const PetrolExtra3[] = {u"Packet3_TinjBenz", u"Packet3_TempoExtraInjBenz", u"Packet3_TinjBenz3",
                                        u"Packet3_TempoExtraInjBenz3"};

// The undock button's picture: a box with an arrow out of it.
QIcon UndockIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.drawRect(1, 5, 9, 9);
    p.drawLine(6, 9, 14, 1);
    p.drawLine(9, 1, 14, 1);
    p.drawLine(14, 1, 14, 6);
    return QIcon(pm);
}

// A box that scrolls the strip sideways (never up and down), as high as it.
QScrollArea* MakeStripBox(QWidget* frame, QWidget* strip)
{
    QScrollArea* box = MakePageScrollBox(strip);
    box->setParent(frame);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setFixedHeight(strip->height());
    return box;
}

// A gas-time label: "----" while the ECU sends 65535 (no injection).
void MarkNoInjection(TZorLabel* label)
{
    label->FixedEnable = true;
    label->FixedEcuValue = 65535;
}

// The height of a widget changes by d; a fixed height stays fixed.
void ChangeHeight(QWidget* w, int d)
{
    if (!w)
        return;
    const int h = qMax(0, w->height() + d);
    if (w->minimumHeight() == w->maximumHeight())
        w->setFixedHeight(h);
    else
        w->resize(w->width(), h);
}
}

TFrameRealTime::TFrameRealTime(QWidget* owner)
    : TPageSet(owner)
    , dm(*SerialDataModule)
{
    setObjectName(QStringLiteral("FrameRealTime"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildDataStrip();
    BuildObdStrip();
    BuildStatusBar();
    dataStripBox = MakeStripBox(this, PanelRealTime);
    obdStripBox = MakeStripBox(this, PanelOBD);
    layout->addWidget(dataStripBox);
    layout->addWidget(obdStripBox);
    layout->addStretch(1);
    layout->addWidget(StatusBar);
    resize(DesignWidth, DataStripHeight + ObdStripHeight + StatusBarHeight);

    tick.PressDiff = dm.Packet(u"PressDiff");
    tick.PressColl = dm.Packet(u"PressColl");
    tick.Diagnosis = {dm.Packet(u"DiagnosiIniettoriGas"), dm.Packet(u"DiagnosiIniettoriBenzina"),
                      dm.Packet(u"DiagnosiOffset28"), dm.Packet(u"DiagnosiOffset29")};

    ShowBankLabels();
    ObdPanelHeight = PanelOBD->height();
    BindObdLabels();
    PanelOBD->hide();
    obdStripBox->hide();
    FitHeight(0);
    Undocked = false;
    ObdRefreshCount = 0;
    ExtraInjectionView = false;

    CommutatoreImage->ShowPicture(lpSwitchGas);
    for (TLiveImage* led : CommutatoreLed)
        led->ShowPicture(lpLightOff);
    Chiave->ShowPicture(lpKeyOff);
    Chiave->Tag = lpKeyOff;
    // The sum of the pressures it holds, as after a disconnect.
    ShowGasPressure();
}

TFrameRealTime::~TFrameRealTime()
{
    // The tool window goes with the frame; the frame leaves it first, so
    // that it is released once.
    if (TRealTimeUndockedForm* form = undockedForm) {
        // Closing the program with the panel undocked keeps its place too.
        StoreUndockedPosition(form->pos());
        undockedForm = nullptr;
        RealTimeUndockedForm = nullptr;
        if (parentWidget() == form)
            setParent(nullptr);
        delete form;
    }
}

void TFrameRealTime::BuildDataStrip()
{
    QBoxLayout* row = MakeRow(this, QStringLiteral("PanelRealTime"), DataStripHeight, {2, 2, 2, 2}, PanelRealTime);

    // Fuel switch, level lights, key, injector errors.
    PanelBenzina = MakePanel(PanelRealTime, QStringLiteral("PanelBenzina"));
    PanelBenzina->setFixedWidth(136);
    const TFuelSwitchImages fuel = MakeFuelSwitchImages(PanelBenzina, {8, 6}, {10, 76}, {80, 8},
                                                        [this] { CommutatoreImageClick(); });
    CommutatoreImage = fuel.Switch;
    CommutatoreLed = fuel.Lights;
    Chiave = fuel.Key;
    GasErrors = new TLiveImage(PanelBenzina, QStringLiteral("GasErrors"));
    GasErrors->setGeometry(94, 66, 20, 20);
    GasErrors->SetPicture(WarningIcon(QColor(0xE1, 0x1F, 0x26)));
    GasErrors->hide();
    row->addWidget(PanelBenzina);

    // Engine speed, probes, cut-off.
    PanelGiri = MakePanel(PanelRealTime, QStringLiteral("PanelGiri"));
    // Narrow enough that, at the design width, the 8-column times get their
    // minimum width beside the fuel and pressure panels.
    PanelGiri->setFixedWidth(148);
    Giri = MakeValueLabel(PanelGiri, QStringLiteral("Giri"), dm, u"Giri", QString(), {76, 8, 62, 18});
    Lambda1 = MakeValueLabel(PanelGiri, QStringLiteral("Lambda1"), dm, u"Lambda1", QStringLiteral("#0.00 V"),
                             {76, 30, 62, 18});
    Lambda2 = MakeValueLabel(PanelGiri, QStringLiteral("Lambda2"), dm, u"Lambda2", QStringLiteral("#0.00 V"),
                             {76, 52, 62, 18});
    Lambda2->hide();
    Cutoff = MakeValueLabel(PanelGiri, QStringLiteral("Cutoff"), dm, u"Cutoff", QString(), {8, 74, 130, 18});
    Cutoff->SetStyle(lsFlag);
    Cutoff->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Cutoff->SetStateText(1, QStringLiteral("CUTOFF"));
    Cutoff->SetStateText(2, QStringLiteral("CUTOFF"));
    Cutoff->SetStateColor(1, Qt::red);
    Cutoff->SetStateColor(2, Qt::red);
    Cutoff->hide();
    for (TZorLabel* l : {Giri, Lambda1, Lambda2})
        l->ChildLabel()->SetLabelSpacing(68);
    row->addWidget(PanelGiri);

    // Injection times, 4 columns: gas on top, petrol below.
    PanelTempi = MakePanel(PanelRealTime, QStringLiteral("PanelTempi"));
    PanelTempi->setMinimumWidth(FourColumnMinWidth);
    static const QString gasNames[] = {QStringLiteral("TInjGas"), QStringLiteral("TInjGas2"),
                                       QStringLiteral("TInjGas3"), QStringLiteral("TInjGas4")};
    static const QString petrolNames[] = {QStringLiteral("TInjBenz"), QStringLiteral("TInjBenz2"),
                                          QStringLiteral("TInjBenz3"), QStringLiteral("TInjBenz4")};
    // The first column carries the row captions: gas on top, petrol below.
    for (int i = 0; i < 4; ++i) {
        TInjGas[size_t(i)] = MakeValueLabel(PanelTempi, gasNames[i], dm, GasTimes[i], QStringLiteral("#0.00"),
                                            {TimesLeft + i * TimesStep, 24, TimesStep - 2, 18});
        MarkNoInjection(TInjGas[size_t(i)]);
        TInjBenz[size_t(i)] = MakeValueLabel(PanelTempi, petrolNames[i], dm, PetrolTimes[i], QStringLiteral("#0.00"),
                                             {TimesLeft + i * TimesStep, 56, TimesStep - 2, 18});
    }
    AdaptiveTrim = MakeLabel(PanelTempi, QStringLiteral("AdaptiveTrim"), QString(), {10, 78, 100, 14});
    AdaptiveTrim->hide();
    row->addWidget(PanelTempi, 1);

    // Injection times, 8 columns.
    PanelTempi8Cil = MakePanel(PanelRealTime, QStringLiteral("PanelTempi8Cil"));
    PanelTempi8Cil->setMinimumWidth(EightColumnMinWidth);
    for (int i = 0; i < 8; ++i) {
        const QString n = i == 0 ? QString() : QString::number(i + 1);
        TInjGas8Cil[size_t(i)] = MakeValueLabel(PanelTempi8Cil, QStringLiteral("TInjGas%1_8Cil").arg(n), dm,
                                                GasTimes3[i], QStringLiteral("#0.00"),
                                                {TimesLeft + i * TimesStep, 24, TimesStep - 2, 18});
        MarkNoInjection(TInjGas8Cil[size_t(i)]);
        TInjBenz8Cil[size_t(i)] = MakeValueLabel(PanelTempi8Cil, QStringLiteral("TInjBenz%1_8Cil").arg(n), dm,
                                                 PetrolTimes3[i], QStringLiteral("#0.00"),
                                                 {TimesLeft + i * TimesStep, 56, TimesStep - 2, 18});
    }
    AdaptiveTrim8Cil = MakeLabel(PanelTempi8Cil, QStringLiteral("AdaptiveTrim_8Cil"), QString(), {10, 78, 100, 14});
    AdaptiveTrim8Cil->hide();
    PanelTempi8Cil->hide();
    row->addWidget(PanelTempi8Cil, 1);
    auto captions = [](auto& gas, auto& petrol, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            if (i == 0) {
                gas[i]->ChildLabel()->SetLabelSpacing(TimesLeft - 8);
                petrol[i]->ChildLabel()->SetLabelSpacing(TimesLeft - 8);
            } else {
                gas[i]->SetStyle(lsValue);
                petrol[i]->SetStyle(lsValue);
            }
        }
    };
    captions(TInjGas, TInjBenz, 4);
    captions(TInjGas8Cil, TInjBenz8Cil, 8);

    // Temperatures and battery.
    PanelTemp = MakePanel(PanelRealTime, QStringLiteral("PanelTemp"));
    PanelTemp->setFixedWidth(176);
    TempGas = MakeValueLabel(PanelTemp, QStringLiteral("TempGas"), dm, u"TempGas", QStringLiteral("##0 °C"),
                             {98, 8, 68, 18});
    TempRid = MakeValueLabel(PanelTemp, QStringLiteral("TempRid"), dm, u"TempRid", QStringLiteral("##0 °C"),
                             {98, 30, 68, 18});
    TempBenz = MakeValueLabel(PanelTemp, QStringLiteral("TempBenz"), dm, u"TempoBenzina", QStringLiteral("#0.00 ms"),
                              {98, 52, 68, 18});
    TempBenz->hide();
    Batteria = MakeValueLabel(PanelTemp, QStringLiteral("Batteria"), dm, u"Batteria", QStringLiteral("#0.0 V"),
                              {98, 74, 68, 18});
    for (TZorLabel* l : {TempGas, TempRid, TempBenz, Batteria})
        l->ChildLabel()->SetLabelSpacing(90);
    row->addWidget(PanelTemp);

    // Pressures.
    PanelPressione = MakePanel(PanelRealTime, QStringLiteral("PanelPressione"));
    // Room on the right for the undock button over the first row.
    PanelPressione->setFixedWidth(206);
    LabelPgas = MakeLabel(PanelPressione, QStringLiteral("LabelPgas"), QStringLiteral("Pgas"), {8, 8, 96, 18});
    ValuePgas = MakeLabel(PanelPressione, QStringLiteral("ValuePgas"), QString(), {104, 8, 46, 18});
    ValuePgas->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelBar = MakeLabel(PanelPressione, QStringLiteral("LabelBar"), QStringLiteral("bar"), {154, 8, 28, 18});
    PressColl = MakeValueLabel(PanelPressione, QStringLiteral("PressColl"), dm, u"PressColl",
                               QStringLiteral("##0.00 bar"), {104, 30, 78, 18});
    PressColl->ChildLabel()->SetCaption(QStringLiteral("MAP"));
    PressDiff = MakeValueLabel(PanelPressione, QStringLiteral("PressDiff"), dm, u"PressDiff",
                               QStringLiteral("##0.00 bar"), {104, 52, 78, 18});
    PressioneBenzina = MakeValueLabel(PanelPressione, QStringLiteral("PressioneBenzina"), dm, u"PressioneBenzina",
                                      QStringLiteral("##0.00 bar"), {104, 74, 78, 18});
    PressioneBenzina->hide();
    for (TZorLabel* l : {PressColl, PressDiff, PressioneBenzina})
        l->ChildLabel()->SetLabelSpacing(96);
    row->addWidget(PanelPressione);

    UndockButton = new QPushButton(PanelRealTime);
    UndockButton->setObjectName(QStringLiteral("UndockButton"));
    UndockButton->setIcon(UndockIcon());
    UndockButton->setFlat(true);
    UndockButton->setFixedSize(16, 16);
    UndockButton->setToolTip(QStringLiteral("Undock"));
    UndockButton->setFocusPolicy(Qt::NoFocus);
    connect(UndockButton, &QPushButton::clicked, this, [this] { UndockButtonClick(); });
    PanelRealTime->installEventFilter(this);
}

void TFrameRealTime::BuildStatusBar()
{
    StatusBar = new QWidget(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setFixedHeight(StatusBarHeight);
    // Each panel shows its text whole or gives way.
    auto* row = new TStatusBarLayout(StatusBar);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(2);
    // A long operation's progress takes the place of the connection and fuel
    // panels at the left.
    ProgressBar = new QProgressBar(StatusBar);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setFixedWidth(FuelPanelWidth);
    ProgressBar->hide();
    row->addWidget(ProgressBar);
    auto panel = [&](QLabel* label, const char* name, int width) {
        label->setObjectName(QLatin1String(name));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setMinimumWidth(width);
        row->addWidget(label);
        return label;
    };
    PanelConnect = new TConnectPanel(StatusBar);
    panel(PanelConnect, "PanelConnect", ConnectPanelWidth);
    PanelCarburante = panel(new QLabel(StatusBar), "PanelCarburante", FuelPanelWidth);
    PanelConfigurazione = panel(new QLabel(StatusBar), "PanelConfigurazione", 260);
    PanelFirmware = panel(new QLabel(StatusBar), "PanelFirmware", 150);
    PanelData = panel(new QLabel(StatusBar), "PanelData", 0);
}

// ---- Page-set operations

void TFrameRealTime::ApplySkin()
{
    const TZorSkin& skin = *dm.Skin;
    ApplyControlSkin(this, skin, srPanelImage);
    SetBackColor(PanelRealTime, ToQColor(skin.GreyColor));
    SetBackColor(StatusBar, ToQColor(skin.GreyColor));
    SetBackColor(this, ToQColor(skin.GreyColor));
    SetTextColor(ConnectionType, ToQColor(skin.MainColor));
}

void TFrameRealTime::ApplyTexts()
{
    const TTranslator& t = *dm.Translator;
    auto caption = [](TZorLabel* label, const QString& text) {
        if (label->ChildLabel())
            label->ChildLabel()->SetCaption(text);
    };
    Batteria->hide();
    Cutoff->SetStateText(1, t.GetString(37));
    Cutoff->SetStateText(2, t.GetString(38));
    caption(Lambda2, t.GetString(41));
    caption(Lambda1, t.GetString(42));
    caption(Giri, t.GetString(43));
    caption(TInjBenz[0], t.GetString(44));
    caption(TInjBenz8Cil[0], t.GetString(44));
    caption(TInjBenz[1], t.GetString(47));
    caption(TInjBenz8Cil[1], t.GetString(47));
    caption(TInjGas[0], t.GetString(45));
    caption(TInjGas8Cil[0], t.GetString(45));
    caption(TInjGas[1], t.GetString(46));
    caption(TInjGas8Cil[1], t.GetString(46));
    caption(TempGas, t.GetString(50));
    caption(TempRid, t.GetString(51));
    caption(PressDiff, t.GetString(53));
    LabelPgas->setText(t.GetString(697));
    caption(PressColl, t.GetString(54));
    caption(PressioneBenzina, t.GetString(885));
    DataMissingLabel->setText(t.GetString(565));
    caption(TempBenz, t.GetString(52));
    caption(Batteria, t.GetString(778));
    QString hint = t.GetString(144);
    if (const int amp = hint.indexOf(QLatin1Char('&')); amp >= 0)
        hint.remove(amp, 1);
    CommutatoreImage->setToolTip(hint);
    caption(OBDTMotore, QStringLiteral("T.Motore"));
    // The connection text is written again in the new language at the next refresh.
    OBDImage2->Tag = 119;
}

void TFrameRealTime::SetEcuFamily(int familyCode)
{
    TPageSet::SetEcuFamily(familyCode);
    FamilyCode = familyCode;
    ShowInjectionTimes(ExtraInjectionView);
}

void TFrameRealTime::StatusChanged(int code)
{
    switch (code) {
    case 0:
        UpdateKeyImage(true);
        ClearObdLabels(true);
        break;
    case dsFuel:
        UpdateFuelSwitch(false);
        break;
    case dsObdPacket8:
        ShowObdPacket8();
        break;
    case dsObdPacket9:
        ShowObdPacket9();
        break;
    case dsObdOff:
        ClearObdLabels(true);
        break;
    case dsLevel:
        UpdateFuelSwitch(true);
        break;
    case dsLivePacket:
        UpdateKeyImage(false);
        ShowGasPressure();
        UpdateGasErrorIcon();
        break;
    case dsLinkState:
        ResetObdValues();
        // The link's live values are cleared: the sum of the pressures too.
        ShowGasPressure();
        break;
    default:
        break;
    }
}

void TFrameRealTime::ShowBankLabels()
{
    const bool twoBanks = NumberInt(dm, u"NumeroBancate") != 0;
    if (!KeyShownForFamily(dm.FamilyCode)) {
        TInjGas[1]->setVisible(twoBanks);
        TInjBenz[1]->setVisible(TInjGas[1]->isVisibleTo(PanelTempi));
        for (size_t i : {2u, 3u}) {
            TInjGas[i]->hide();
            TInjBenz[i]->hide();
        }
    }
    OBDFuelTrimLong2->setVisible(twoBanks);
    OBDFuelTrimShort2->setVisible(twoBanks);
    OBDTensioneSondaPosteriore2->setVisible(twoBanks);
    LabelFuelSystemStatus2->setVisible(twoBanks);
}

// ---- Fuel switch, key, pressure, errors

void TFrameRealTime::UpdateFuelSwitch(bool lightsOnly)
{
    ShowFuelSwitch(dm, CommutatoreImage, CommutatoreLed, lightsOnly);
}

void TFrameRealTime::UpdateKeyImage(bool forceOff)
{
    ShowKey(dm, Chiave, forceOff);
}

void TFrameRealTime::ShowGasPressure()
{
    const double diff = tick.PressDiff ? tick.PressDiff->GetValue() : 0;
    const double coll = tick.PressColl ? tick.PressColl->GetValue() : 0;
    SetTextIfChanged(ValuePgas, FloatToStrF(diff + coll, TFloatFormat::ffFixed, 4, 2));
}

void TFrameRealTime::UpdateGasErrorIcon()
{
    bool error = false;
    for (TZorPacketData* v : tick.Diagnosis)
        error = error || (v && v->RawValue() != 0);
    if (GasErrors->isVisibleTo(PanelBenzina) != error)
        GasErrors->setVisible(error);
}

// ---- Injection times

bool TFrameRealTime::EightColumnView() const
{
    const TZorNumber* cylinders = dm.Number(u"NumeroCilindri");
    return dm.SupportsPerCylinderPacket && FamilyCode == EcuFamilyBackslash && cylinders
        && cylinders->RawValue() > 4;
}

void TFrameRealTime::ShowInjectionTimes(bool extraView)
{
    const TZorNumber* cylinders = dm.Number(u"NumeroCilindri");
    const int n = cylinders ? cylinders->RawValue() : 0;
    const bool perCylinder = dm.SupportsPerCylinderPacket;
    auto fourColumns = [&] {
        PanelTempi8Cil->hide();
        PanelTempi->show();
        PanelTemp->show();
    };
    auto bindRows = [&](const char16_t* const* gas, const char16_t* const* petrol, int count) {
        for (int i = 0; i < count; ++i) {
            Bind(TInjGas[size_t(i)], dm, gas[i]);
            Bind(TInjBenz[size_t(i)], dm, petrol[i]);
        }
    };
    auto showColumn = [&](int i, bool show) {
        TInjGas[size_t(i)]->setVisible(show);
        TInjBenz[size_t(i)]->setVisible(show);
    };
    if (extraView && !perCylinder) {
        fourColumns();
        const char16_t* gas[] = {u"TinjGas", u"TempoExtraInjGas"};
        const char16_t* petrol[] = {u"TinjBenz", u"TempoExtraInjBenz"};
        bindRows(gas, petrol, 2);
        showColumn(2, false);
        showColumn(3, false);
    } else if (extraView) {
        fourColumns();
        bindRows(GasExtra3, PetrolExtra3, 4);
        showColumn(2, true);
        showColumn(3, true);
    } else if (perCylinder && dm.FamilyCode == EcuFamilyBackslash && n > 4) {
        PanelTemp->hide();
        PanelTempi->hide();
        PanelTempi8Cil->show();
        for (int i = 5; i < 8; ++i) {
            TInjGas8Cil[size_t(i)]->setVisible(n >= i + 1);
            TInjBenz8Cil[size_t(i)]->setVisible(n >= i + 1);
        }
    } else {
        fourColumns();
        if (perCylinder)
            bindRows(GasTimes3, PetrolTimes3, 4);
        else
            bindRows(GasTimes, PetrolTimes, 4);
        showColumn(2, true);
        showColumn(3, n >= 4);
    }
    ExtraInjectionView = extraView;
    FrameResize();
    FitHeight(ToolWindowHeight());
}

void TFrameRealTime::resizeEvent(QResizeEvent* event)
{
    TPageSet::resizeEvent(event);
    FrameResize();
    FitHeightLater();
}

bool TFrameRealTime::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PanelRealTime && event->type() == QEvent::Resize)
        FrameResize();
    return TPageSet::eventFilter(watched, event);
}

void TFrameRealTime::FrameResize()
{
    // The undock button sits in the top right corner of the data strip.
    UndockButton->move(PanelRealTime->width() - UndockButton->width() - 4, 4);
    UndockButton->raise();
    if (!dataStripBox || !EightColumnView())
        return;
    // The room the 8-column panel has in the frame's width (the strip's
    // view), with the temperature panel hidden.
    const QMargins m = PanelRealTime->layout()->contentsMargins();
    const int spacing = PanelRealTime->layout()->spacing();
    const int room = width() - m.left() - m.right() - PanelBenzina->width() - PanelGiri->width()
        - PanelPressione->width() - 3 * spacing;
    PanelTemp->setVisible(EightColumnMinWidth + PanelTemp->width() + spacing < room);
    PanelTempi8Cil->show();
}

int TFrameRealTime::FitStrips()
{
    int height = StatusBar->height();
    const auto fit = [&](QWidget* strip, QScrollArea* box) {
        if (box->isHidden())
            return;
        // Narrower than its panels, the strip scrolls sideways: the scroll
        // bar goes below the panels, not over them.
        const bool scrolls = strip->layout()->minimumSize().width() > width();
        const int h = strip->height() + (scrolls ? box->horizontalScrollBar()->sizeHint().height() : 0);
        if (box->minimumHeight() != h || box->maximumHeight() != h)
            box->setFixedHeight(h);
        height += h;
    };
    fit(PanelRealTime, dataStripBox);
    fit(PanelOBD, obdStripBox);
    return height;
}

void TFrameRealTime::FitHeight(int toolHeight)
{
    if (!dataStripBox)
        return;
    const int wanted = FitStrips();
    const int d = wanted - fittedHeight;
    fittedHeight = wanted;
    if (ToolWindowHeight() == 0) {
        // Docked: as high as what it shows, whatever the way there was.
        ChangeHeight(this, wanted - height());
        if (HostPanel)
            ChangeHeight(HostPanel, wanted - HostPanel->height());
        return;
    }
    if (d == 0)
        return;
    // Undocked, the tool window's layout gives the frame its height; the
    // window shrinks by as much as the frame's content, and grows only as
    // far as the content needs (room the user gave it may hold it already).
    // Its layout first takes the frame's new minimum, which would else hold
    // a shrinking window at the old one.
    updateGeometry();
    if (QLayout* layout = undockedForm->layout())
        layout->activate();
    undockedForm->resize(undockedForm->width(),
                         d > 0 ? qMax(toolHeight, undockedForm->minimumHeight()) : qMax(0, toolHeight + d));
    // Grown, the window stays wholly on its screen.
    if (d > 0)
        KeepWindowOnScreen(undockedForm);
}

void TFrameRealTime::FitHeightLater()
{
    // Changed while a resize is handled, the heights would escape the
    // frame's layout and its host's alignment under way.
    if (fitPending)
        return;
    fitPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            fitPending = false;
            FitHeight(ToolWindowHeight());
        },
        Qt::QueuedConnection);
}

// ---- Data strip and its undocking

void TFrameRealTime::ShowDataPanel(bool show)
{
    if (!show && ObdPanelShown)
        ShowObdPanel(false);
    if (show == DataPanelShown)
        return;
    DataPanelShown = show;
    const int toolHeight = ToolWindowHeight();
    PanelRealTime->setVisible(show);
    dataStripBox->setVisible(show);
    UndockButton->setVisible(show);
    // The panel as high as what it shows: without the strip, the room goes
    // to the window above it.
    FitHeight(toolHeight);
}

void TFrameRealTime::CommutatoreImageClick()
{
    // The active form carries out the switch (the main window; the tool
    // window passes it on).
    if (HWND form = ActiveWindow())
        SendMessage(form, WM_DATAMODULE_ACTION, 0, 1);
}

void TFrameRealTime::UndockButtonClick()
{
    const QPoint cursor = QCursor::pos();
    if (!undockedForm || parentWidget() != undockedForm) {
        if (undockedForm || RealTimeUndockedForm)
            return;
        auto* form = new TRealTimeUndockedForm(this);
        form->SetColor(ToQColor(dm.Skin->GreyColor));
        form->DockParent = parentWidget();
        form->resize(width(), height());
        if (HostPanel)
            HostPanel->hide();
        form->Adopt(this);
        // Narrower, the strips scroll sideways and the status bar's panels
        // give way from the right: the connection and fuel panels stay whole.
        // The window's layout keeps it as high as what the panel shows.
        SetSmallestSize(form, QSize(2 + ConnectPanelWidth + 2 + FuelPanelWidth + 2, 0));
        form->move(UndockedPosition(cursor, form->frameGeometry().size()));
        form->show();
        // A window manager's frame, once known, may not fit where the
        // client did.
        KeepWindowOnScreen(form);
        UndockButton->hide();
        Undocked = true;
        undockedForm = form;
        RealTimeUndockedForm = form;
        return;
    }
    TRealTimeUndockedForm* form = undockedForm;
    DockBack();
    form->Release();
}

void TFrameRealTime::DockBack()
{
    TRealTimeUndockedForm* form = undockedForm;
    if (!form)
        return;
    StoreUndockedPosition(form->pos());
    QWidget* dockParent = form->DockParent;
    setParent(dockParent);
    if (dockParent && dockParent->layout())
        dockParent->layout()->addWidget(this);
    show();
    if (HostPanel)
        HostPanel->show();
    undockedForm = nullptr;
    RealTimeUndockedForm = nullptr;
    UndockButton->show();
    Undocked = false;
    // Laid out for the width it has back.
    FrameResize();
    FitHeight(0);
}

QPoint TFrameRealTime::UndockedPlace(QPoint cursor, QPoint stored, QSize frame,
                                     const std::vector<TScreenArea>& screens)
{
    const QPoint corner = stored != QPoint(0, 0) ? stored : cursor;
    return PlaceOnScreen(QRect(corner, frame), corner, screens);
}

QPoint TFrameRealTime::UndockedPosition(QPoint cursor, QSize frame) const
{
    const QPoint stored(dm.ZorRegistryData.GetIntegerValue(QStringLiteral("RealTimeX")),
                        dm.ZorRegistryData.GetIntegerValue(QStringLiteral("RealTimeY")));
    return UndockedPlace(cursor, stored, frame, ScreenAreas());
}

void TFrameRealTime::StoreUndockedPosition(QPoint topLeft)
{
    dm.ZorRegistryData.SetIntegerValue(QStringLiteral("RealTimeX"), topLeft.x());
    dm.ZorRegistryData.SetIntegerValue(QStringLiteral("RealTimeY"), topLeft.y());
}

int TFrameRealTime::ToolWindowHeight() const
{
    return undockedForm && parentWidget() == undockedForm ? undockedForm->height() : 0;
}

void TFrameRealTime::SetHostPanels(QWidget* hostPanel, QWidget* secondPanel)
{
    HostPanel = hostPanel;
    SecondPanel = secondPanel;
    FitHeight(0);
}
