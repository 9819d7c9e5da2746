// The checks page of the diagnosis page set: the connection check of one
// output, the injector test, the operating times and the injection order.
// A running check and injectors switched off do not outlive the page, the
// page set or the link: they are stopped and restored, at once or, when the
// link is down, as soon as it is up again.
#include "pages/DiagnosiA.h"

#include "controls/ButtonImage.h"
#include "controls/PanelImage.h"
#include "controls/ZorCheckBox.h"
#include "controls/ZorGroupBox.h"
#include "controls/ZorRadioGroup.h"
#include "datamodule/DiagnosticCommands.h"
#include "datamodule/iodata.h"
#include "ecu/Conversion.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "pages/DiagnosisRules.h"
#include "controls/NumberEntry.h"
#include "platform/UserPrompt.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The group rectangles below are in the coordinates of this panel, while the panel itself is
// placed in the widget that scrolls.
constexpr QRect PanelRect{28, 10, 820, 465};
constexpr QRect RadioRect{20, 13, 330, 135};
// Play and stop share this rectangle, 60 by 60 at 265, 58, which lies over the right part of the
// radio group. They are siblings of the group created after it, so they are drawn on top of it.
constexpr QRect CheckButtonRect{RadioRect.x() + 245, RadioRect.y() + 45, 60, 60};
constexpr QRect TestInjRect{20, 154, 755, 91};
constexpr QRect TimesRect{355, 13, 420, 135};
constexpr QRect OrderRect{20, 260, 755, 139};
constexpr int BallSize = 30;
constexpr int OrderImageTop = 87;
constexpr int OrderLabelTop = 62;
constexpr int OrderFirstLeft = 40;
// The row of eight balls sits in the middle of the box, under the injector
// boxes, so that the last caption centred over its ball stays inside the frame.
constexpr int OrderPitch = 92;
// The last box starts at 24 + 7 * 92 = 668 and is 70 wide, so it ends at 738, inside the 755 of
// the group. A wider pitch would soon push I8 out.
constexpr int BoxPitch = 92;
constexpr int OffScreen = -20000;
// One bit for each injector: 255 sets the bits of boxes I1 to I8.
constexpr int AllInjectors = 255;
constexpr int TextNoOrder = 876;
// The status of a unit whose link has come up.
constexpr int LinkUp = 1;

// The gradient's centre sits at 35 % of the size rather than in the middle, which gives the ball
// its highlight at the upper left. The circle is inset by 1.5 pixels so that its outline is not
// cut at the edge of the pixmap.
QPixmap Ball(QColor colour)
{
    QPixmap ball(BallSize, BallSize);
    ball.fill(Qt::transparent);
    QPainter p(&ball);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient shade(QPointF(BallSize * 0.35, BallSize * 0.35), BallSize * 0.6);
    shade.setColorAt(0, colour.lighter(170));
    shade.setColorAt(1, colour.darker(130));
    p.setPen(QPen(colour.darker(170), 1));
    p.setBrush(shade);
    p.drawEllipse(QRectF(1.5, 1.5, BallSize - 3, BallSize - 3));
    return ball;
}

// The play (triangle) or stop (square) picture of a check button.
QImage CheckPicture(bool play, bool selected)
{
    QImage picture(CheckButtonRect.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor base = play ? QColor(0x2E, 0x9E, 0x4F) : QColor(0xC8, 0x2A, 0x2A);
    p.setPen(QPen(base.darker(150), 2));
    p.setBrush(selected ? base.darker(120) : base);
    p.drawEllipse(QRectF(3, 3, picture.width() - 6, picture.height() - 6));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    if (play) {
        // The corners average to 30, 30, the middle of the 60 pixel picture, so the triangle looks
        // centred in the disc. The numbers fit this size only and must change with
        // CheckButtonRect.
        const QPointF triangle[] = {{23, 17}, {23, 43}, {44, 30}};
        p.drawPolygon(triangle, 3);
    } else {
        p.drawRect(QRectF(20, 20, 20, 20));
    }
    return picture;
}

// Both check buttons get the same geometry, so one of them has to be hidden at any time:
// BuildChecksPage hides stop at first, and ShowCheckRunning swaps them later.
TButtonImage* NewCheckButton(QWidget* parent, const char* name, bool play)
{
    auto* button = new TButtonImage(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(CheckButtonRect);
    button->SetPictureNotSelected(CheckPicture(play, false));
    // No focused picture: the darker one would show the keyboard focus by a
    // tint only, where the button draws the focus mark.
    button->SetPictureSelected(CheckPicture(play, true));
    button->SetTransparent(true);
    return button;
}

} // namespace

void TFrameDiagnA::BuildChecksPage()
{
    auto* layout = new QVBoxLayout(TabSheetCheck);
    layout->setContentsMargins(0, 0, 0, 0);
    ScrollBoxCheck = new QScrollArea(TabSheetCheck);
    ScrollBoxCheck->setObjectName(QStringLiteral("ScrollBoxCheck"));
    ScrollBoxCheck->setFrameShape(QFrame::NoFrame);
    ScrollBoxCheck->setFocusPolicy(Qt::NoFocus);
    ScrollBoxCheck->setWidgetResizable(true);
    auto* inside = new QWidget;
    // QRect::right() is x + width - 1, so the minimum is 847 + 28 = 875 wide and 474 + 10 = 484
    // high. That leaves nearly the same margin right and below as left and above, and a smaller
    // page scrolls instead of squeezing the panel.
    inside->setMinimumSize(PanelRect.right() + PanelRect.x(), PanelRect.bottom() + PanelRect.y());
    ScrollBoxCheck->setWidget(inside);
    layout->addWidget(ScrollBoxCheck);

    PanelImageDiagnosiDinamica = new TPanelImage(inside);
    PanelImageDiagnosiDinamica->setObjectName(QStringLiteral("PanelImageDiagnosiDinamica"));
    PanelImageDiagnosiDinamica->setGeometry(PanelRect);
    QWidget* panel = PanelImageDiagnosiDinamica;

    RadioGroupDiagnosiConnessioni = new TZorRadioGroup(panel);
    RadioGroupDiagnosiConnessioni->setObjectName(QStringLiteral("RadioGroupDiagnosiConnessioni"));
    RadioGroupDiagnosiConnessioni->setGeometry(RadioRect);
    RadioGroupDiagnosiConnessioni->setTitle(QStringLiteral("Verifica collegamenti"));
    RadioGroupDiagnosiConnessioni->SetItems(
        {QStringLiteral("Commutatore"), QStringLiteral("Elettrovalvola 1"), QStringLiteral("Elettrovalvola 2")});
    // An item is chosen from the start, so that play has an output to check: item 0 gives kind 8.
    RadioGroupDiagnosiConnessioni->SetItemIndex(0);
    ButtonImagePlay = NewCheckButton(panel, "ButtonImagePlay", true);
    ButtonImageStop = NewCheckButton(panel, "ButtonImageStop", false);
    ButtonImageStop->hide();
    connect(ButtonImagePlay, &QAbstractButton::clicked, this, [this] { ButtonImagePlayClick(ButtonImagePlay); });
    connect(ButtonImageStop, &QAbstractButton::clicked, this, [this] { ButtonImageStopClick(ButtonImageStop); });

    ZorGroupBoxTestInj = new TZorGroupBox(panel);
    ZorGroupBoxTestInj->setObjectName(QStringLiteral("ZorGroupBoxTestInj"));
    ZorGroupBoxTestInj->setGeometry(TestInjRect);
    ZorGroupBoxTestInj->setTitle(QStringLiteral("Test iniettori "));
    for (int i = 0; i < InjectorCount; ++i) {
        auto* box = new TZorCheckBox(ZorGroupBoxTestInj);
        box->setObjectName(QStringLiteral("ZorCheckBoxInj%1").arg(i + 1));
        box->setText(QStringLiteral("I%1").arg(i + 1));
        box->setGeometry(24 + i * BoxPitch, 42, 70, 26);
        // The zero-based number of the injector. The click handler compares it with the cylinder
        // count, so it must match the box's index in ZorCheckBoxInj.
        box->setProperty("Tag", i);
        box->SetCheckedValue(1);
        // Ticked before OnClick is assigned, because setChecked runs that handler, which reads the
        // whole array of boxes while it is still being filled here.
        box->setChecked(i < 4);
        box->OnClick = [this](QObject* sender) { ZorCheckBoxInj1Click(sender); };
        ZorCheckBoxInj[size_t(i)] = box;
    }

    GroupTempi = new QGroupBox(QStringLiteral("Tempi di funzionamento (hh:mm)"), panel);
    GroupTempi->setObjectName(QStringLiteral("GroupTempi"));
    GroupTempi->setGeometry(TimesRect);
    const auto timeLabel = [this](const char* name, const QString& text, QRect r, Qt::Alignment align) {
        auto* label = new QLabel(text, GroupTempi);
        label->setObjectName(QLatin1String(name));
        label->setGeometry(r);
        label->setAlignment(align | Qt::AlignVCenter);
        return label;
    };
    LabelGas = timeLabel("LabelGas", QStringLiteral("Gas"), {20, 32, 160, 26}, Qt::AlignLeft);
    LabelTempoGas = timeLabel("LabelTempoGas", QStringLiteral("0:00 "), {190, 32, 120, 26}, Qt::AlignRight);
    LabelBenzina = timeLabel("LabelBenzina", QStringLiteral("Benzina"), {20, 62, 160, 26}, Qt::AlignLeft);
    LabelTempoBenzina = timeLabel("LabelTempoBenzina", QStringLiteral("0:00 "), {190, 62, 120, 26}, Qt::AlignRight);
    ButtonAzzeraTempi = new QPushButton(QStringLiteral("Azzera tempi"), GroupTempi);
    ButtonAzzeraTempi->setObjectName(QStringLiteral("ButtonAzzeraTempi"));
    ButtonAzzeraTempi->setGeometry(20, 96, 180, 30);
    // No command resets the operating times: the button is shown greyed.
    ButtonAzzeraTempi->setEnabled(false);
    connect(ButtonAzzeraTempi, &QPushButton::clicked, this, [this] { ButtonAzzeraTempiClick(ButtonAzzeraTempi); });
    ButtonTimeRefresh = new QPushButton(QStringLiteral("Aggiorna"), GroupTempi);
    ButtonTimeRefresh->setObjectName(QStringLiteral("ButtonTimeRefresh"));
    ButtonTimeRefresh->setGeometry(220, 96, 180, 30);
    ButtonTimeRefresh->hide();
    connect(ButtonTimeRefresh, &QPushButton::clicked, this, [this] { ButtonTimeRefreshClick(ButtonTimeRefresh); });

    ZorGroupBoxOrdineIniezione = new TZorGroupBox(panel);
    ZorGroupBoxOrdineIniezione->setObjectName(QStringLiteral("ZorGroupBoxOrdineIniezione"));
    ZorGroupBoxOrdineIniezione->setGeometry(OrderRect);
    ZorGroupBoxOrdineIniezione->setTitle(QStringLiteral("Ordine di iniezione"));
    ButtonOrdineInj = new QPushButton(QStringLiteral("Leggi ordine di iniezione"), ZorGroupBoxOrdineIniezione);
    ButtonOrdineInj->setObjectName(QStringLiteral("ButtonOrdineInj"));
    ButtonOrdineInj->setGeometry(20, 32, 300, 26);
    connect(ButtonOrdineInj, &QPushButton::clicked, this, [this] { ButtonOrdineInjClick(ButtonOrdineInj); });
    // Drawn once and kept: the same two pixmaps serve the fixed balls of this box and the ball of
    // a firing position.
    m_redBall = Ball(QColor(0xD0, 0x20, 0x20));
    m_grayBall = Ball(QColor(0x90, 0x90, 0x90));
    for (int i = 0; i < InjectorCount; ++i) {
        auto* image = new QLabel(ZorGroupBoxOrdineIniezione);
        image->setObjectName(QStringLiteral("ImageInjOrder%1").arg(i + 1));
        image->setGeometry(OrderFirstLeft + i * OrderPitch, OrderImageTop, BallSize, BallSize);
        image->hide();
        auto* label = new QLabel(QStringLiteral("8 Yellow"), ZorGroupBoxOrdineIniezione);
        label->setObjectName(QStringLiteral("InjOrder%1").arg(i + 1));
        label->move(OrderFirstLeft + i * OrderPitch, OrderLabelTop);
        label->adjustSize();
        label->hide();
    }
    const auto ball = [this](const char* name, const QPixmap& picture, int left) {
        auto* label = new QLabel(ZorGroupBoxOrdineIniezione);
        label->setObjectName(QLatin1String(name));
        label->setGeometry(left, 24, BallSize, BallSize);
        label->setPixmap(picture);
        return label;
    };
    RedBall = ball("RedBall", m_redBall, 680);
    GrayBall = ball("GrayBall", m_grayBall, 715);
}

// ---- Entering the page

int TFrameDiagnA::CylinderCount() const
{
    // A missing variable counts as 0 cylinders. Callers must cope with that: no box from the
    // fourth on is ticked, and the click handler sets no upper limit.
    TZorNumber* cylinders = SerialDataModule->Number(u"NumeroCilindri");
    return cylinders ? cylinders->RawValue() : 0;
}

void TFrameDiagnA::EnterChecksPage()
{
    // For k from 3 the test n > k ticks boxes 4 to 8 up to the cylinder count: 6 cylinders tick
    // I4, I5 and I6 and untick I7 and I8. Boxes I1 to I3 keep their state.
    const int n = CylinderCount();
    for (int k = 3; k < InjectorCount; ++k)
        ZorCheckBoxInj[size_t(k)]->setChecked(n > k);
    // An injection order read on an earlier visit is taken off the page until it is read again.
    for (int i = 0; i < InjectorCount; ++i) {
        OrderLabels[size_t(i)]->hide();
        OrderImages[size_t(i)]->hide();
    }
}

// ---- Injector test

void TFrameDiagnA::ZorCheckBoxInj1Click(QObject* sender)
{
    auto* box = qobject_cast<TZorCheckBox*>(sender);
    if (!box)
        return;
    // The limit applies from 3 cylinders up; a lower count, 0 for a missing variable included,
    // blocks no box. With 4 cylinders a tick on I5 (Tag 4) is taken back. The nested run then
    // finds the box unticked and goes on to send the mask, so this run returns without sending it
    // a second time.
    const int n = CylinderCount();
    if (n >= 3 && box->property("Tag").toInt() >= n && box->isChecked()) {
        // No injector beyond the cylinder count; the uncheck runs this again.
        box->setChecked(false);
        return;
    }
    // Set before the link is looked at, so that ticks changed without a link are also put back by
    // StopActivity.
    InjectorTestChanged = true;
    TSerialDataModule& dm = *SerialDataModule;
    if (!dm.IsConnected())
        return;
    // The command takes the state of the whole set, not of one box, so the boxes are gathered anew
    // on each click.
    std::array<bool, InjectorCount> ticked{};
    for (int k = 0; k < InjectorCount; ++k)
        ticked[size_t(k)] = ZorCheckBoxInj[size_t(k)]->isChecked();
    // Set once the unit has taken a mask, and kept even if a later click ticks the last box again;
    // StopActivity clears it. A refused command leaves the flag as it was.
    if (dm.SetActiveInjectors(InjectorTestMask(ticked, dm.FamilyCode, dm.SubFamily)))
        m_injectorsLimited = true;
    UpdateWatch();
}

// The handler is taken out for the time of the change and put back afterwards. Without this,
// setting eight boxes in a row would send a mask for the changed ones and mark the injector test
// as changed.
void TFrameDiagnA::SetBoxQuietly(TZorCheckBox* box, bool checked)
{
    const TSenderEvent click = std::move(box->OnClick);
    // Moving from the handler does not promise to leave it empty, so it is cleared explicitly
    // before the box changes.
    box->OnClick = nullptr;
    box->setChecked(checked);
    box->OnClick = click;
}

void TFrameDiagnA::ShowAllInjectorsActive()
{
    // With 6 cylinders I1 to I6 end up ticked; with an unknown count of 0, I1 to I3.
    const int n = CylinderCount();
    for (int k = 0; k < InjectorCount; ++k)
        SetBoxQuietly(ZorCheckBoxInj[size_t(k)], k < 3 || n > k);
    // The boxes no longer hold a choice of the user, so StopActivity has nothing to put back on
    // their account.
    InjectorTestChanged = false;
}

// ---- Connection check

void TFrameDiagnA::ShowCheckRunning(bool running)
{
    // The output being checked stays chosen until the check stops.
    RadioGroupDiagnosiConnessioni->setEnabled(!running);
    // The focus goes from the button that hides to the one in its place, so
    // that the next Space stops or starts the check again.
    TButtonImage* shown = running ? ButtonImageStop : ButtonImagePlay;
    TButtonImage* hidden = running ? ButtonImagePlay : ButtonImageStop;
    // Read before either button changes, since hiding a focused widget makes Qt pass its focus on.
    const bool focused = hidden->hasFocus();
    // The new button has to be visible before it can take the focus, and it must take it before
    // the old one hides. Otherwise the focus would move to another control of the page.
    shown->setVisible(true);
    if (focused)
        shown->setFocus(Qt::OtherFocusReason);
    hidden->setVisible(false);
    ButtonImageStop->SetSelected(running);
    ButtonImagePlay->SetSelected(running);
}

void TFrameDiagnA::ButtonImagePlayClick(QObject*)
{
    // The item is read at the moment of the click. After a refused command the page stays as it
    // is, with play still shown; after an accepted one the radio group is locked, so the item
    // shown remains the one being checked.
    const int kind = ConnectionCheckKind(RadioGroupDiagnosiConnessioni->ItemIndex());
    if (!SerialDataModule->SetConnectionCheck(true, kind))
        return;
    m_checkRunning = true;
    ShowCheckRunning(true);
    UpdateWatch();
}

void TFrameDiagnA::ButtonImageStopClick(QObject*)
{
    // If the command is refused, the check still counts as running and stop stays visible, so a
    // further click or StopActivity can try again.
    if (!SerialDataModule->SetConnectionCheck(false, 0))
        return;
    m_checkRunning = false;
    ShowCheckRunning(false);
    UpdateWatch();
}

// ---- Stopping and restoring what the page drives

void TFrameDiagnA::StopActivity()
{
    // The link state is taken once, so both halves decide on the same basis. Each half clears its
    // running flag, which makes a second call harmless: with nothing driven and no box changed it
    // sends nothing.
    TSerialDataModule& dm = *SerialDataModule;
    const bool linked = dm.IsConnected();
    if (m_checkRunning) {
        // With the link down no command is tried; the stop is left pending, and SendPendingRestore
        // sends it later.
        if (!linked || !dm.SetConnectionCheck(false, 0))
            m_stopCheckPending = !linked;
        m_checkRunning = false;
        ShowCheckRunning(false);
    }
    // Three cases: a unit that took a mask but is now unreachable gets its restore later; with a
    // link, the full mask goes out now; ticks changed without a link never reached the unit, so
    // just the boxes are put back.
    if (InjectorTestChanged || m_injectorsLimited) {
        if (m_injectorsLimited && !linked)
            m_restoreInjectorsPending = true;
        else if (linked)
            dm.SetActiveInjectors(AllInjectors);
        m_injectorsLimited = false;
        ShowAllInjectorsActive();
    }
    // Comes after the flags have changed: a pending restore keeps the timer going, and with
    // nothing pending it stops.
    UpdateWatch();
}

void TFrameDiagnA::WatchLink()
{
    TSerialDataModule& dm = *SerialDataModule;
    if (!dm.IsConnected()) {
        // StopActivity turns what was running into pending restores and clears both flags, so
        // later calls during the same outage simply return here.
        if (m_checkRunning || m_injectorsLimited)
            StopActivity();
        return;
    }
    // Not in the middle of a long transfer: the restore waits for its end.
    if (!dm.BulkTransfer && !dm.FileOperationActive)
        SendPendingRestore();
}

void TFrameDiagnA::SendPendingRestore()
{
    // May be called with nothing pending, as WatchLink does while a check is running normally;
    // then no command goes out. The check is stopped first, then the full injector mask is sent.
    TSerialDataModule& dm = *SerialDataModule;
    if (m_stopCheckPending) {
        dm.SetConnectionCheck(false, 0);
        m_stopCheckPending = false;
    }
    if (m_restoreInjectorsPending) {
        dm.SetActiveInjectors(AllInjectors);
        m_restoreInjectorsPending = false;
    }
    UpdateWatch();
}

// To be called after a change to any of the four flags; it is the one place here that starts or
// stops the timer.
void TFrameDiagnA::UpdateWatch()
{
    const bool needed = m_checkRunning || m_injectorsLimited || m_stopCheckPending || m_restoreInjectorsPending;
    // A running timer is left alone, because starting it again would restart its interval, and
    // frequent calls could keep putting the timeout off.
    if (needed && !m_linkWatch.isActive())
        m_linkWatch.start();
    else if (!needed)
        m_linkWatch.stop();
}

void TFrameDiagnA::StatusChanged(int code)
{
    // Every status of the link, the live packets included, is a moment to look.
    if (m_checkRunning || m_injectorsLimited || m_stopCheckPending || m_restoreInjectorsPending)
        WatchLink();
    // A unit just connected drives every injector it has: the boxes show
    // that, not what was ticked while there was no link.
    if (code == LinkUp && SerialDataModule->IsConnected() && !m_injectorsLimited)
        ShowAllInjectorsActive();
}

// ---- Operating times

void TFrameDiagnA::ButtonTimeRefreshClick(QObject*)
{
    TSerialDataModule& dm = *SerialDataModule;
    // Two pairs in the order the texts below use them: the first of a pair counts units of 20
    // minutes, the second seconds. A counter that does not exist leaves its 0 in values.
    const char16_t* names[] = {u"TempoTotaleGas", u"TempoParzialeGas", u"TempoTotaleBenzina", u"TempoParzialeBenzina"};
    std::array<int, 4> values{};
    for (size_t i = 0; i < values.size(); ++i)
        if (TZorNumber* counter = dm.Number(names[i]))
            counter->Refresh();
    // A counter that could not be read keeps its last value.
    for (size_t i = 0; i < values.size(); ++i)
        if (TZorNumber* counter = dm.Number(names[i]))
            values[i] = Conversion::RoundHalfAway(counter->ConvertToUser(counter->RawValue()));
    // Gas takes entries 0 and 1, petrol 2 and 3; a change to the order of names has to be followed
    // here.
    LabelTempoGas->setText(OperatingTimeText(values[0], values[1]));
    LabelTempoBenzina->setText(OperatingTimeText(values[2], values[3]));
}

void TFrameDiagnA::ButtonAzzeraTempiClick(QObject*)
{
}

// ---- Injection order

void TFrameDiagnA::ButtonOrdineInjClick(QObject*)
{
    // If the unit does not answer, the method leaves without a change or a message. The message at
    // the end is for an answer that holds no injector.
    TSerialDataModule& dm = *SerialDataModule;
    std::array<uint8_t, InjectorOrderBytes> answer{};
    int length = 0;
    if (!dm.ReadInjectorOrder(answer, length))
        return;
    TZorVector* sequence = dm.Vector(u"SequenzaGas");
    // The length comes from the answer and is held to 0 to 8, since there are eight labels and
    // images to fill.
    const int positions = std::clamp(length, 0, InjectorCount);
    bool shown = false;
    for (int i = 0; i < positions; ++i) {
        TOrderPosition position;
        // The byte is read as signed, so 0xFF becomes -1. That is not 0 and lies outside the
        // sequence, so it is captioned "-1 ?".
        position.Injector = int8_t(answer[size_t(i)]);
        // A zero byte names no injector, so the position gets no caption and does not count as
        // shown.
        if (position.Injector == 0)
            continue;
        // Only injectors the gas sequence has get a colour.
        double element = 0;
        // Injector n is element n - 1 of the sequence, hence the range test before the read. An
        // element that is not finite has no integer value and leaves the colour empty. Of the
        // number, the low four bits are the code: 22 gives 6, which is "Green" with the red ball.
        if (sequence && position.Injector >= 1 && position.Injector <= sequence->ArrayDimension()
            && sequence->GetUserValueAt(&element, position.Injector - 1) && std::isfinite(element))
            position.ColourCode = TruncToInt(element) & 0x0F;
        QLabel* label = OrderLabels[size_t(i)];
        QLabel* image = OrderImages[size_t(i)];
        label->setText(OrderCaption(position));
        label->adjustSize();
        // The caption's width varies with its text, so it is centred over the ball after
        // adjustSize: a caption 50 wide over the 30 wide ball starts 10 pixels to its left. The
        // height on the page stays the same.
        label->move(image->x() + (image->width() - label->width()) / 2, label->y());
        label->show();
        if (position.ColourCode) {
            image->setPixmap(RedBallFor(*position.ColourCode) ? m_redBall : m_grayBall);
            image->show();
        } else {
            // Removes the ball an earlier reading may have left at this position.
            image->hide();
        }
        shown = true;
    }
    if (!shown)
        ShowMessage(Text(TextNoOrder), ApplicationTitle(), MB_OK | MB_ICONINFORMATION);
}
