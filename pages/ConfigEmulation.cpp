#include "pages/ConfigEmulation.h"

#include "controls/ControlSkin.h"
#include "controls/EditEx.h"
#include "controls/NumericEditEx.h"
#include "controls/PageControl.h"
#include "datamodule/iodata.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorVector.h"
#include "pages/ConfigA.h"
#include "pages/TabEmulazioneElement.h"
#include "pages/TabEmulazioneElementNew.h"
#include "program/ZorSkin.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr const char* ElementTitles[] = {"RIT PREC EMUL", "PREC EMUL",   "PREC NON EMUL", "RAMPA CORR",
                                         "PICCO CORR",    "DISCESA CORR", "NO EMUL CORR",  "EMUL CORR"};

int HeldElement(TZorVector* v, int i)
{
    return v && i >= 0 && i < v->ArrayDimension() ? v->RawValues()[size_t(i)] : 0;
}

double UserElement(TZorVector* v, int i)
{
    double out = 0;
    if (v && i >= 0 && i < v->ArrayDimension())
        v->GetUserValueAt(&out, i);
    return out;
}

} // namespace

TPageEmulazione::TPageEmulazione(TFrameConfigA* frame, TSerialDataModule* dm, QWidget* area)
    : QObject(area)
    , frame(frame)
    , dm(dm)
{
    setObjectName(QStringLiteral("PageEmulazione"));
    TabellaEmulazione = new QGroupBox(QStringLiteral("Tabella emulazione"), area);
    TabellaEmulazione->setObjectName(QStringLiteral("TabellaEmulazione"));
    const int spacing = 121;
    TabellaEmulazione->setGeometry(10, 152, 8 * spacing + 18, 318);
    SignalPreview = new QLabel(TabellaEmulazione);
    SignalPreview->setObjectName(QStringLiteral("SignalPreview"));
    SignalPreview->setGeometry(10, 20, 8 * spacing - 2, 100);
    for (int i = 0; i < 8; ++i) {
        auto* e = new TEmulazioneElementFrame(TabellaEmulazione);
        e->setObjectName(QStringLiteral("EmulazioneElementFrame%1").arg(i + 1));
        e->move(10 + i * spacing, 126);
        e->SetTitle(QLatin1String(ElementTitles[i]));
        e->setProperty("Tag", i);
        Elements[size_t(i)] = e;
    }
    PanelTiming = new QWidget(TabellaEmulazione);
    PanelTiming->setObjectName(QStringLiteral("PanelTiming"));
    PanelTiming->setGeometry(76, 126 + 149 + 10, 800, 28);
    auto timing = [this](const char* name, const QString& caption, int tag, int left) {
        auto* edit = new TNumericEditEx(PanelTiming);
        edit->setObjectName(QLatin1String(name));
        edit->setGeometry(left, 2, 70, 22);
        edit->SetPrecision(1.0);
        SetLimits(*edit, 0, 65535);
        edit->setProperty("Tag", tag);
        edit->Label()->SetLabelSpacing(250);
        edit->Label()->SetCaption(caption);
        edit->OnDataChange = [this, edit](QObject*, double& value, double, bool&) {
            EmulationTimingDataChange(edit, value);
        };
        return edit;
    };
    EmulationTiming1 = timing("EmulationTiming1", QStringLiteral("Tempo minimo in mappa benzina"), 0, 254);
    EmulationTiming2 = timing("EmulationTiming2", QStringLiteral("Apertura minima per funz. parziale"), 1, 654);
    area->resize(std::max(area->width(), TabellaEmulazione->geometry().right() + 10),
                 std::max(area->height(), TabellaEmulazione->geometry().bottom() + 10));
}

void TPageEmulazione::TabEmulazioneInjBenzShow()
{
    if (!dm)
        return;
    if (dm->FamilyCode != EcuFamilyBackslash) {
        TZorVector* sw = dm->Vector(u"TabellaEmulazioneSwitch");
        TZorVector* time = dm->Vector(u"TabellaEmulazioneTime");
        TZorVector* current = dm->Vector(u"TabellaEmulazioneCurrent");
        for (TZorVector* v : {sw, time, current})
            if (v)
                v->Refresh();
        TZorMatrix* description = dm->Matrix(u"DescrizioneHwFw");
        const bool numeric = description && description->DataAvailable() && dm->IsConnected() &&
                             description->RowCount() > 0 && description->ColCount() > 0 &&
                             (description->RawAt(0, 0) & 0x100) != 0;
        for (int i = 0; i < 8; ++i) {
            TEmulazioneElementFrame* e = Elements[size_t(i)];
            e->OnChange = [this](TEmulazioneElementFrame* sender) { EmulationElementChanged(sender); };
            e->setProperty("Tag", i);
            e->SetNumericMode(numeric);
            e->SetValues(HeldElement(sw, i) == 1, HeldElement(current, i), int(UserElement(time, i)));
        }
    }
    if (TZorVector* timing = dm->Vector(u"EmulationTiming")) {
        timing->Refresh();
        EmulationTiming1->SetValue(int(UserElement(timing, 0)));
        EmulationTiming2->SetValue(int(UserElement(timing, 1)));
    }
    if (frame->VehsetNoteEdit)
        frame->VehsetNoteEdit->SetText(dm->GetVehicleNoteText());
    DrawEmulationPreview();
}

void TPageEmulazione::EmulationElementChanged(TEmulazioneElementFrame* sender)
{
    if (!dm || !sender)
        return;
    const int index = sender->property("Tag").toInt();
    bool on = false;
    int current = 0;
    int time = 0;
    sender->GetValues(on, current, time);
    WritePhase(index, on, current, time);
    DrawEmulationPreview();
}

void TPageEmulazione::WritePhase(int index, bool on, int current, int time)
{
    if (TZorVector* v = dm->Vector(u"TabellaEmulazioneSwitch"); v && index < v->ArrayDimension())
        v->SetUserValueAt(index, on ? 1 : 0);
    if (TZorVector* v = dm->Vector(u"TabellaEmulazioneTime"); v && index < v->ArrayDimension())
        v->SetUserValueAt(index, time);
    if (TZorVector* v = dm->Vector(u"TabellaEmulazioneCurrent"); v && index < v->ArrayDimension())
        v->SetUserValueAt(index, current);
}

void TPageEmulazione::EmulationTimingDataChange(TNumericEditEx* edit, double value)
{
    edit->SetValue(value);
    if (TZorVector* timing = dm ? dm->Vector(u"EmulationTiming") : nullptr) {
        const int index = edit->property("Tag").toInt();
        if (index < timing->ArrayDimension())
            timing->SetUserValueAt(index, edit->Value());
    }
}

void TPageEmulazione::DrawEmulationPreview()
{
    if (!dm || dm->FamilyCode == EcuFamilyBackslash)
        return;
    const int w = SignalPreview->width();
    const int h = SignalPreview->height();
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const QColor main = ToQColor(dm->Skin ? dm->Skin->MainColor : 0x261FE1);
    const QColor second = ToQColor(dm->Skin ? dm->Skin->SecondColor : 0x808080);
    p.setPen(main);
    p.drawRect(0, 0, w - 1, h - 1);
    std::array<int, 8> times{};
    long total = 0;
    for (int i = 0; i < 8; ++i) {
        times[size_t(i)] = std::max(0, Elements[size_t(i)]->Time());
        total += times[size_t(i)];
    }
    if (total > 0) {
        const int w1 = w - 10;
        const int h1 = h - 20;
        std::array<int, 9> x{};
        x[0] = 5;
        p.setPen(QColor(0xC0, 0xC0, 0xC0));
        QFont f = p.font();
        f.setPixelSize(9);
        p.setFont(f);
        for (int i = 0; i < 8; ++i) {
            p.drawLine(x[size_t(i)], 0, x[size_t(i)], h1);
            x[size_t(i) + 1] = x[size_t(i)] + int(long(times[size_t(i)]) * w1 / total);
        }
        const int y0 = int(h1 * 0.9 + 5);
        p.drawLine(5, y0, w1, y0);
        p.setPen(main);
        int level = y0;
        for (int i = 0; i < 8; ++i) {
            if (times[size_t(i)] <= 0)
                continue;
            TEmulazioneElementFrame* e = Elements[size_t(i)];
            const int position = e->Position();
            const double v = position * (e->NumericMode() ? 1 : 125);
            const int yi = int(h1 * 0.9 * (1 - v / 255) + 5);
            p.drawLine(x[size_t(i)], level, x[size_t(i)], yi);
            p.drawLine(x[size_t(i)], yi, x[size_t(i) + 1], yi);
            // The title where it fits in its phase's width.
            if (p.fontMetrics().horizontalAdvance(e->Title()) < x[size_t(i) + 1] - x[size_t(i)] - 6)
                p.drawText(x[size_t(i)] + 5,
                           position > 0 ? yi + 5 + p.fontMetrics().ascent() : yi - 20 + p.fontMetrics().ascent(),
                           e->Title());
            level = yi;
        }
        // The switch strip.
        p.setPen(second);
        p.setBrush(second);
        QPoint last(5, h1 + 5);
        for (int i = 0; i < 8; ++i) {
            const int ys = Elements[size_t(i)]->Switch() ? h1 - 5 : h1 + 10;
            p.drawLine(last, QPoint(x[size_t(i)], ys));
            p.drawLine(QPoint(x[size_t(i)], ys), QPoint(x[size_t(i) + 1], ys));
            last = QPoint(x[size_t(i) + 1], ys);
            p.drawRect(QRect(QPoint(x[size_t(i)], ys), QPoint(x[size_t(i) + 1], h1 + 10)));
        }
    }
    p.end();
    SignalPreview->setPixmap(QPixmap::fromImage(image));
}

QWidget* TPageEmulazione::BuildPhaseRows()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("PanelAcquisizioneCorrente"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(4, 4, 4, 4);
    PageControlInjCurrAcq = new TStylePageControl(content);
    PageControlInjCurrAcq->setObjectName(QStringLiteral("PageControlInjCurrAcq"));
    layout->addWidget(PageControlInjCurrAcq);
    TabEmuBenz = new QWidget;
    TabEmuBenz->setObjectName(QStringLiteral("TabEmuBenz"));
    PageControlInjCurrAcq->addTab(TabEmuBenz, QStringLiteral("EmuBenz"));
    for (int i = 0; i < 14; ++i) {
        auto* row = new TEmuBenzElementFrame(TabEmuBenz);
        row->setObjectName(QStringLiteral("EmuBenzElementFrame%1").arg(i + 1));
        row->move(10, 8 + i * 28);
        row->SetTitle(QStringLiteral("Fase %1").arg(i + 1));
        row->setProperty("Tag", i);
        row->OnChange = [this](TEmuBenzElementFrame* sender) { EmuPhaseChanged(sender); };
        row->OnSelect = [this](TEmuBenzElementFrame* sender) { EmuPhaseSelected(sender); };
        Phases[size_t(i)] = row;
    }
    return content;
}

void TPageEmulazione::TabEmuBenzShow()
{
    if (!dm)
        return;
    TZorVector* sw = dm->Vector(u"TabellaEmulazioneSwitch");
    TZorVector* time = dm->Vector(u"TabellaEmulazioneTime");
    TZorVector* current = dm->Vector(u"TabellaEmulazioneCurrent");
    for (TZorVector* v : {sw, time, current})
        if (v)
            v->Refresh();
    // Rows beyond the tables the unit has show 0.
    for (int i = 0; i < 14; ++i)
        Phases[size_t(i)]->SetValues(HeldElement(sw, i) == 1, HeldElement(current, i), int(UserElement(time, i)));
    if (TZorVector* timing = dm->Vector(u"EmulationTiming")) {
        timing->Refresh();
        EmulationTiming1->SetValue(int(UserElement(timing, 0)));
        EmulationTiming2->SetValue(int(UserElement(timing, 1)));
    }
    frame->PlotCurrentSamples();
}

void TPageEmulazione::EmuPhaseChanged(TEmuBenzElementFrame* sender)
{
    if (!dm || !sender)
        return;
    bool on = false;
    int current = 0;
    int time = 0;
    sender->GetValues(on, current, time);
    WritePhase(sender->property("Tag").toInt(), on, current, time);
    frame->PlotCurrentSamples();
}

void TPageEmulazione::EmuPhaseSelected(TEmuBenzElementFrame* sender)
{
    for (TEmuBenzElementFrame* row : Phases) {
        QPalette pal = row->PanelData->palette();
        pal.setColor(QPalette::Window, row == sender ? QColor(Qt::cyan) : row->palette().color(QPalette::Button));
        row->PanelData->setPalette(pal);
        row->PanelData->update();
    }
}
