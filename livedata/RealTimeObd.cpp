// The OBD strip of the live-data panel: fuel trims, oxygen sensors, petrol
// pressures and engine temperature of the car, from packet 8 or packet 9.
#include "livedata/RealTime.h"

#include "controls/ChildLabel.h"
#include "controls/PanelImage.h"
#include "controls/ZorLabel.h"
#include "datamodule/iodata.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorPacketData.h"
#include "livedata/LiveImage.h"
#include "livedata/LiveIndicators.h"
#include "livedata/LiveWidgets.h"
#include "platform/Clock.h"
#include "program/ZorSkin.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>

#include <cmath>

namespace {
// Text colour of a value that was seen earlier but is not in the latest packet, or whose bank is
// not being read.
constexpr QColor GreyText(0x80, 0x80, 0x80);
// The data-missing sign blinks at most this often: one change every 250 ms
// is two flashes a second.
constexpr int64_t BlinkHalfPeriodMs = 250;

// Pairs a label, named by pointer to member so that the table can be constant, with its variable
// in either packet form.
struct TObdBinding {
    TZorLabel* TFrameRealTime::*Label;
    const char16_t* Packet9;
    const char16_t* Packet8;
};
// The two front probes are not listed, because they exist here only for packet 8 and are bound
// once in BuildObdStrip.
const TObdBinding ObdBindings[] = {
    {&TFrameRealTime::OBDFuelTrimLong1, u"Packet9_FuelTrimBankLong1", u"Packet8_FuelTrimBankLong1"},
    {&TFrameRealTime::OBDFuelTrimShort1, u"Packet9_FuelTrimBankShort1", u"Packet8_FuelTrimBankShort1"},
    {&TFrameRealTime::OBDFuelTrimLong2, u"Packet9_FuelTrimBankLong2", u"Packet8_FuelTrimBankLong2"},
    {&TFrameRealTime::OBDFuelTrimShort2, u"Packet9_FuelTrimBankShort2", u"Packet8_FuelTrimBankShort2"},
    {&TFrameRealTime::OBDTensioneSondaPosteriore1, u"Packet9_OxySensBOutVolt1", u"Packet8_OxySensBOutVolt1"},
    {&TFrameRealTime::OBDTensioneSondaPosteriore2, u"Packet9_OxySensBOutVolt2", u"Packet8_OxySensBOutVolt2"},
    {&TFrameRealTime::OBDPressTarget, u"Packet9_PressBenzTarget", u"Packet8_PressBenzTarget"},
    {&TFrameRealTime::OBDPressEmul, u"Packet9_PressBenzEmulata", u"Packet8_PressBenzEmulata"},
    {&TFrameRealTime::OBDTMotore, u"Packet9_TMotore", u"Packet8_TMotore"},
};

// The name of a packet variable of the form read.
QString PacketName(bool packet9, const char* name)
{
    return QStringLiteral("Packet%1_%2").arg(packet9 ? 9 : 8).arg(QLatin1String(name));
}

// A variable that does not exist reads as 0, so its availability bits count as not set and its
// label stays hidden.
int PacketValue(TSerialDataModule& dm, bool packet9, const char* name)
{
    TZorPacketData* v = dm.Packet(PacketName(packet9, name));
    return v ? v->GetIntValue() : 0;
}

// The connection status: the value truncated, as a signed byte.
int8_t StatusConn(TSerialDataModule& dm, bool packet9)
{
    TZorPacketData* v = dm.Packet(PacketName(packet9, "StatusConn"));
    // 2.7 gives 2, while 255 wraps to -1 and so fails the status > 0 tests that callers make.
    return v ? int8_t(int(std::trunc(v->GetValue()))) : int8_t(0);
}
}

// Builds three panels side by side: connection, bank values and pressures. The value labels start
// without a variable, except the front probes; BindObdLabels attaches the others, so it has to run
// before they can show anything.
void TFrameRealTime::BuildObdStrip()
{
    QBoxLayout* row = MakeRow(this, QStringLiteral("PanelOBD"), 75, {2, 0, 2, 2}, PanelOBD);

    // Connection state.
    OBDPanel = MakePanel(PanelOBD, QStringLiteral("OBDPanel"));
    OBDPanel->setFixedWidth(138);
    OBDImage2 = new TLiveImage(OBDPanel, QStringLiteral("OBDImage2"));
    OBDImage2->setGeometry(6, 6, 36, 36);
    OBDImage2->Tag = 119;
    ConnectionType = MakeLabel(OBDPanel, QStringLiteral("ConnectionType"), QString(), {46, 3, 88, 64});
    ConnectionType->setWordWrap(true);
    ConnectionType->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont small = ConnectionType->font();
    small.setPixelSize(10);
    ConnectionType->setFont(small);
    OBDErrors = new TLiveImage(OBDPanel, QStringLiteral("OBDErrors"));
    OBDErrors->setGeometry(4, 48, 18, 18);
    OBDErrors->SetPicture(WarningIcon(QColor(0xE1, 0x1F, 0x26), 18));
    OBDErrors->setToolTip(QStringLiteral("OBD Errors"));
    OBDErrors->hide();
    OBDErrorsDeleted = new TLiveImage(OBDPanel, QStringLiteral("OBDErrorsDeleted"));
    OBDErrorsDeleted->setGeometry(24, 48, 18, 18);
    OBDErrorsDeleted->SetPicture(WarningIcon(GreyText, 18));
    OBDErrorsDeleted->setToolTip(QStringLiteral("OBD Errors"));
    OBDErrorsDeleted->SetOnDblClick([this] { OBDErrorsDeletedDblClick(); });
    OBDErrorsDeleted->hide();
    row->addWidget(OBDPanel);

    // Bank values: bank 1 on the first row (its captions head the columns),
    // bank 2 below.
    TrimPanel = MakePanel(PanelOBD, QStringLiteral("TrimPanel"));
    // Places a label on a grid of 66 by 22 pixels: column 2 of bank index 1 lands at x 142, y 48.
    // The bank argument counts from 0 here, whereas ColourBank counts from 1.
    auto bankLabel = [&](const QString& name, const QString& caption, const QString& format, int column, int bank) {
        TZorLabel* l = MakeValueLabel(TrimPanel, name, dm, nullptr, format, {10 + column * 66, 26 + bank * 22, 60, 18});
        if (bank == 0) {
            l->ChildLabel()->SetLabelPosition(lpAbove);
            l->ChildLabel()->SetAlignment(taRightJustify);
            l->ChildLabel()->SetLabelSpacing(1);
            l->ChildLabel()->SetCaption(caption);
        } else {
            l->SetStyle(lsValue);
        }
        return l;
    };
    const QString trim = QStringLiteral("##0.0 %");
    const QString volt = QStringLiteral("#0.00 V");
    OBDFuelTrimShort1 = bankLabel(QStringLiteral("OBDFuelTrimShort1"), QStringLiteral("STFT"), trim, 0, 0);
    OBDFuelTrimLong1 = bankLabel(QStringLiteral("OBDFuelTrimLong1"), QStringLiteral("LTFT"), trim, 1, 0);
    OBDTensioneSondaPosteriore1 = bankLabel(QStringLiteral("OBDTensioneSondaPosteriore1"), QStringLiteral("O2 rear"),
                                            volt, 2, 0);
    OBDTensioneSondaAnteriore1 = bankLabel(QStringLiteral("OBDTensioneSondaAnteriore1"),
                                           QStringLiteral("O2 front"), volt, 3, 0);
    OBDFuelTrimShort2 = bankLabel(QStringLiteral("OBDFuelTrimShort2"), QString(), trim, 0, 1);
    OBDFuelTrimLong2 = bankLabel(QStringLiteral("OBDFuelTrimLong2"), QString(), trim, 1, 1);
    OBDTensioneSondaPosteriore2 = bankLabel(QStringLiteral("OBDTensioneSondaPosteriore2"), QString(), volt, 2, 1);
    OBDTensioneSondaAnteriore2 = bankLabel(QStringLiteral("OBDTensioneSondaAnteriore2"), QString(), volt, 3, 1);
    // Kept apart from its label because ShowFrontProbes must show this caption even when only bank
    // 2 has a probe.
    frontProbeCaption = OBDTensioneSondaAnteriore1->ChildLabel();
    Bind(OBDTensioneSondaAnteriore1, dm, u"Packet8_LambdaAnt_1");
    Bind(OBDTensioneSondaAnteriore2, dm, u"Packet8_LambdaAnt_2");
    OBDTensioneSondaAnteriore1->hide();
    OBDTensioneSondaAnteriore2->hide();
    LabelFuelSystemStatus1 = MakeLabel(TrimPanel, QStringLiteral("LabelFuelSystemStatus1"), QString(),
                                       {10 + 4 * 66 + 8, 26, 260, 18});
    LabelFuelSystemStatus2 = MakeLabel(TrimPanel, QStringLiteral("LabelFuelSystemStatus2"), QString(),
                                       {10 + 4 * 66 + 8, 48, 260, 18});
    // Its status texts stay inside it.
    TrimPanel->setMinimumWidth(LabelFuelSystemStatus1->geometry().right() + 1 + 8);
    row->addWidget(TrimPanel, 1);

    // Petrol pressures and engine temperature.
    PanelOBDPress = MakePanel(PanelOBD, QStringLiteral("PanelOBDPress"));
    PanelOBDPress->setFixedWidth(197);
    // The pressure labels begin hidden; ShowObdPacket reveals them once the unit reports the
    // matching flag.
    auto pressLabel = [&](const QString& name, const QString& caption, const QString& format, int y) {
        TZorLabel* l = MakeValueLabel(PanelOBDPress, name, dm, nullptr, format, {100, y, 86, 18});
        l->ChildLabel()->SetCaption(caption);
        l->ChildLabel()->SetLabelSpacing(90);
        l->hide();
        return l;
    };
    OBDPressTarget = pressLabel(QStringLiteral("OBDPressTarget"), QStringLiteral("P. target"),
                                QStringLiteral("##0.00 bar"), 8);
    OBDPressEmul = pressLabel(QStringLiteral("OBDPressEmul"), QStringLiteral("P. emulated"),
                              QStringLiteral("##0.00 bar"), 28);
    OBDTMotore = pressLabel(QStringLiteral("OBDTMotore"), QStringLiteral("T.Motore"), QStringLiteral("##0 °C"), 48);
    // Created after the three labels and filled with its own background, so when shown it lies
    // over them and covers their area.
    VagDataMissingPanel = new QWidget(PanelOBDPress);
    VagDataMissingPanel->setObjectName(QStringLiteral("VagDataMissingPanel"));
    VagDataMissingPanel->setGeometry(6, 6, 185, 61);
    VagDataMissingPanel->setAutoFillBackground(true);
    ImageVagDataMissing = new TLiveImage(VagDataMissingPanel, QStringLiteral("ImageVagDataMissing"));
    ImageVagDataMissing->setGeometry(4, 20, 20, 20);
    ImageVagDataMissing->SetPicture(WarningIcon(QColor(0xE1, 0x1F, 0x26)));
    ImageVagDataMissing->setToolTip(QStringLiteral("Data missing"));
    DataMissingLabel = MakeLabel(VagDataMissingPanel, QStringLiteral("DataMissingLabel"), QString(), {30, 2, 152, 57});
    DataMissingLabel->setWordWrap(true);
    VagDataMissingPanel->hide();
    row->addWidget(PanelOBDPress);
}

// Points the labels at the packet form in ObdBoundToPacket9, which must be set beforehand. The
// collected availability bits are dropped because they describe the packet form bound before.
void TFrameRealTime::BindObdLabels()
{
    for (const TObdBinding& b : ObdBindings)
        Bind(this->*b.Label, dm, ObdBoundToPacket9 ? b.Packet9 : b.Packet8);
    ObdAvailable1 = 0;
    ObdAvailable2 = 0;
    ObdAvailableFlags = 0;
}

void TFrameRealTime::ShowObdPacket8()
{
    ShowObdPacket(false);
}

void TFrameRealTime::ShowObdPacket9()
{
    ShowObdPacket(true);
}

// Refreshes the whole strip from one packet form. Visibility follows the bits collected over all
// packets since the last binding or reset, while colour follows the bits of the latest packet. A
// value that drops out therefore stays in place and turns grey instead of making the strip
// flicker.
void TFrameRealTime::ShowObdPacket(bool packet9)
{
    if (ObdBoundToPacket9 != packet9) {
        // Set before the two calls because both read it: ClearObdLabels restarts the refresh count
        // only when the new form is packet 9, and BindObdLabels picks the variable names by it.
        ObdBoundToPacket9 = packet9;
        ClearObdLabels(false);
        BindObdLabels();
    }
    ShowObdPanel(true);
    // Stops at 10, the number of refreshes the data-missing check below waits for, so that values
    // still arriving are not reported as missing.
    if (ObdRefreshCount < 10)
        ++ObdRefreshCount;
    const int available1 = PacketValue(dm, packet9, "AvailableData1");
    const int available2 = PacketValue(dm, packet9, "AvailableData2");
    const int flags = PacketValue(dm, packet9, "AvailableDataFlags");
    // Bits only accumulate here: a packet with 0x02 followed by one with 0x04 gives 0x06, and both
    // trims stay visible.
    ObdAvailable1 |= available1;
    ObdAvailable2 |= available2;
    ObdAvailableFlags |= flags;

    OBDFuelTrimShort1->setVisible(ObdAvailable1 & 0x02);
    OBDFuelTrimLong1->setVisible(ObdAvailable1 & 0x04);
    OBDTensioneSondaPosteriore1->setVisible(ObdAvailable1 & 0x08);
    OBDFuelTrimShort2->setVisible(ObdAvailable2 & 0x02);
    OBDFuelTrimLong2->setVisible(ObdAvailable2 & 0x04);
    OBDTensioneSondaPosteriore2->setVisible(ObdAvailable2 & 0x08);

    const int8_t status = StatusConn(dm, packet9);
    const bool family = FamilyCode == 0x3F || FamilyCode == EcuFamilyAt || FamilyCode == EcuFamilyBackslash;
    // Pressures need a matching family, a unit that offers petrol pressure and a live connection.
    // Packet 9 also requires the VAG mode; packet 8 does not.
    if (family && dm.PetrolPressureAvailable() && (!packet9 || dm.IsObdVagMode()) && status > 0) {
        OBDPressTarget->setVisible(ObdAvailableFlags & 0x02);
        OBDPressEmul->setVisible(ObdAvailableFlags & 0x04);
        DataMissingLabel->hide();
        OBDTMotore->setVisible(ObdAvailableFlags & 0x08);
        if (OBDTMotore->isVisibleTo(PanelOBDPress))
            SetTextColor(OBDTMotore, (flags & 0x08) ? ToQColor(dm.Skin->BlackColor) : GreyText);
        if (ObdRefreshCount >= 10) {
            // Packet 9 must have delivered both pressure bits, so 0x02 alone counts as missing.
            // Packet 8 needs only the target bit, and only with a nonzero OBDAlgorithmType; with 0
            // the sign keeps whatever state it has.
            bool missing = false;
            if (packet9)
                missing = (ObdAvailableFlags & 0x06) != 0x06;
            else if (NumberInt(dm, u"OBDAlgorithmType") != 0)
                missing = !(ObdAvailableFlags & 0x02);
            else
                missing = VagDataMissingPanel->isVisibleTo(PanelOBDPress);
            VagDataMissingPanel->setVisible(missing);
            if (missing) {
                // Blinks, but no faster than two flashes a second.
                const bool on = (MonotonicMs() / BlinkHalfPeriodMs) % 2 == 0;
                if (ImageVagDataMissing->isVisibleTo(VagDataMissingPanel) != on)
                    ImageVagDataMissing->setVisible(on);
            }
        }
    } else {
        OBDPressTarget->hide();
        OBDPressEmul->hide();
        OBDTMotore->hide();
    }

    // Visibility has to be settled before this, since ColourBank checks whether the long trim is
    // shown. It gets the latest packet's bits, not the collected ones.
    ColourBank(1, packet9, status, available1, PacketValue(dm, packet9, "FuelSystemStatus1"));
    ColourBank(2, packet9, status, available2, PacketValue(dm, packet9, "FuelSystemStatus2"));
    if (packet9) {
        const QColor black = ToQColor(dm.Skin->BlackColor);
        // Same rule as for the engine temperature: grey marks a pressure reported earlier but
        // absent from this packet.
        if (OBDPressTarget->isVisibleTo(PanelOBDPress))
            SetTextColor(OBDPressTarget, (flags & 0x02) ? black : GreyText);
        if (OBDPressEmul->isVisibleTo(PanelOBDPress))
            SetTextColor(OBDPressEmul, (flags & 0x04) ? black : GreyText);
    }
    if (packet9) {
        OBDTensioneSondaAnteriore1->hide();
        OBDTensioneSondaAnteriore2->hide();
    } else {
        ShowFrontProbes();
    }
    ShowConnectionStatus(status);
    ShowFuelSystemStatus(!packet9);
}

// Colours the three values of one bank and, for packet 8 only, its status text. A bank being read
// gets the closed-loop or open-loop colours; otherwise it goes grey, unless the exception for bank
// 1 applies. The bank is 1 or 2, and any value other than 1 is taken as bank 2.
void TFrameRealTime::ColourBank(int bank, bool packet9, int statusConn, int available, int fuelSystemStatus)
{
    TZorLabel* longTrim = bank == 1 ? OBDFuelTrimLong1 : OBDFuelTrimLong2;
    TZorLabel* labels[] = {bank == 1 ? OBDFuelTrimShort1 : OBDFuelTrimShort2, longTrim,
                           bank == 1 ? OBDTensioneSondaPosteriore1 : OBDTensioneSondaPosteriore2};
    QLabel* status = bank == 1 ? LabelFuelSystemStatus1 : LabelFuelSystemStatus2;
    // isVisibleTo asks whether the label would show with its panel; isVisible would be false
    // whenever a parent is hidden.
    const bool trimShown = longTrim->isVisibleTo(TrimPanel);
    const bool closedLoop = IsClosedLoop(fuelSystemStatus);
    const TZorSkin& skin = *dm.Skin;
    // Needs all three: the long trim shown, a positive connection status, and bit 0x01 in this
    // packet's availability.
    if (trimShown && statusConn > 0 && (available & 0x01)) {
        for (TZorLabel* l : labels)
            SetTextColor(l, ToQColor(closedLoop ? skin.BlackColor : skin.MainColor));
        if (!packet9)
            SetTextColor(status, ToQColor(closedLoop ? skin.SecondColor : skin.MainColor));
        return;
    }
    // Bank 1 without its long trim or without a connection stays as it was
    // in packet-9 mode, and keeps its status text in packet-8 mode.
    const bool bankOneIdle = bank == 1 && (!trimShown || statusConn <= 0);
    if (packet9 && bankOneIdle)
        return;
    for (TZorLabel* l : labels) {
        SetTextColor(l, GreyText);
        SetBackColor(l, BtnFaceColor());
    }
    // The status text takes the button-face colour rather than being emptied, so its wording stays
    // in the label until the next change.
    if (!packet9 && !bankOneIdle)
        SetTextColor(status, BtnFaceColor());
}

// Sets the scale, the number format and the visibility of the front probes together, because the
// unit may report either of two probe kinds for a bank.
void TFrameRealTime::ShowFrontProbes()
{
    auto probe = [&](TZorLabel* label, int available) {
        auto* v = static_cast<TZorPacketData*>(label->Value());
        // Bit 0x10 is tested first and wins when both bits are set. Coefficient and format must
        // change together, or the number would be shown with the other kind's scale.
        if (available & 0x10) {
            if (v)
                v->CoeffD = 200;
            label->SetDataFormat(QStringLiteral("#0.00V"));
            label->show();
        } else if (available & 0x20) {
            if (v)
                v->CoeffD = 128;
            label->SetDataFormat(QStringLiteral("#0.00"));
            label->show();
        } else {
            label->hide();
        }
        return label->isVisibleTo(TrimPanel);
    };
    // Unlike the other labels, these follow the latest packet alone, so a probe disappears as soon
    // as its bit does.
    probe(OBDTensioneSondaAnteriore1, PacketInt(dm, u"Packet8_AvailableData1"));
    // Stored before the test below so that the second probe is updated whatever the first one
    // shows.
    const bool second = probe(OBDTensioneSondaAnteriore2, PacketInt(dm, u"Packet8_AvailableData2"));
    // The bank-1 caption heads the column: shown while either bank shows a probe.
    const bool any = second || OBDTensioneSondaAnteriore1->isVisibleTo(TrimPanel);
    if (frontProbeCaption->isVisibleTo(TrimPanel) != any)
        frontProbeCaption->setVisible(any);
}

void TFrameRealTime::ShowConnectionStatus(int8_t status)
{
    ShowObdConnection(dm, {OBDPanel, OBDImage2, ConnectionType, LabelFuelSystemStatus1, LabelFuelSystemStatus2}, status,
                      false);
}

// Writes the fuel-system texts. Packet 8 or 9 is chosen by the argument, not by the current
// binding, and a text is written only when it differs.
void TFrameRealTime::ShowFuelSystemStatus(bool packet8)
{
    const bool packet9 = !packet8;
    const QString s1 = FuelSystemStatusText(PacketValue(dm, packet9, "FuelSystemStatus1"));
    const QString s2 = FuelSystemStatusText(PacketValue(dm, packet9, "FuelSystemStatus2"));
    // A nonzero NumeroBancate labels both lines with their bank, and an empty text leaves the
    // previous line standing. With 0, the first line has no prefix and may become empty, and the
    // second is always emptied.
    if (NumberInt(dm, u"NumeroBancate") != 0) {
        if (OBDFuelTrimLong1->isVisibleTo(TrimPanel) && !s1.isEmpty())
            SetTextIfChanged(LabelFuelSystemStatus1, QStringLiteral("Bank 1: ") + s1);
        if (OBDFuelTrimLong2->isVisibleTo(TrimPanel) && !s2.isEmpty())
            SetTextIfChanged(LabelFuelSystemStatus2, QStringLiteral("Bank 2: ") + s2);
    } else {
        if (OBDFuelTrimLong1->isVisibleTo(TrimPanel))
            SetTextIfChanged(LabelFuelSystemStatus1, s1);
        SetTextIfChanged(LabelFuelSystemStatus2, QString());
    }
}

// Hides the values without unbinding them. ShowObdPacket calls it without status when the packet
// form changes; ResetObdValues calls it with status, which also closes the strip.
void TFrameRealTime::ClearObdLabels(bool withStatus)
{
    // Done before the early return, so in packet-9 mode the wait for missing data restarts even
    // while the strip is not shown.
    if (ObdBoundToPacket9)
        ObdRefreshCount = 0;
    if (!ObdPanelShown)
        return;
    for (TZorLabel* l : {OBDFuelTrimShort1, OBDFuelTrimLong1, OBDTensioneSondaPosteriore1, OBDFuelTrimShort2,
                         OBDFuelTrimLong2, OBDTensioneSondaPosteriore2}) {
        l->hide();
        SetTextColor(l, BtnFaceColor());
    }
    OBDPressTarget->hide();
    OBDPressEmul->hide();
    VagDataMissingPanel->hide();
    OBDErrors->hide();
    if (withStatus) {
        // With OBD disabled the status is forced to 0, so a value left in the packet variable is
        // not shown as a connection.
        ShowConnectionStatus(dm.IsObdEnabled() ? StatusConn(dm, ObdBoundToPacket9) : int8_t(0));
        ShowObdPanel(false);
    }
}

// Forgets everything collected, so the next packet starts from nothing. The refresh count is
// cleared here for both packet forms, because ClearObdLabels does so only for packet 9.
void TFrameRealTime::ResetObdValues()
{
    ObdAvailable1 = 0;
    ObdAvailable2 = 0;
    ObdAvailableFlags = 0;
    ObdRefreshCount = 0;
    OBDPressTarget->clear();
    OBDPressEmul->clear();
    ClearObdLabels(true);
}

void TFrameRealTime::ShowObdPanel(bool show)
{
    // Without a strip height, or with the data strip hidden, the request is dropped and
    // ObdPanelShown keeps its old value.
    if (ObdPanelHeight == 0 || !PanelRealTime->isVisibleTo(this))
        return;
    if (show != PanelOBD->isVisibleTo(this)) {
        // The tool window's height is taken first: the strip shown in its
        // layout may grow the window to the frame's new minimum at once.
        const int toolHeight = ToolWindowHeight();
        PanelOBD->setVisible(show);
        // The scroll box has to follow its strip, and FitHeight must run after both so that it
        // measures the new state.
        obdStripBox->setVisible(show);
        FitHeight(toolHeight);
    }
    ObdPanelShown = show;
}

void TFrameRealTime::OBDErrorsDeletedDblClick()
{
    dm.ResetObdErrorStatistics();
}
