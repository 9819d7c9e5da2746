#include "pages/ConfigInjectors.h"

#include "controls/DrawGrid.h"
#include "controls/PageControl.h"
#include "controls/PageRoom.h"
#include "controls/ValueEditEx.h"
#include "controls/WheelFocus.h"
#include "controls/ZorCheckBox.h"
#include "controls/ZorComboBox.h"
#include "datamodule/iodata.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "pages/ConfigA.h"
#include "pages/PageColumn.h"
#include "program/Translator.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int DefaultRowHeight = 34;
constexpr int ColumnWidths[] = {20, 250, 150, 150};

// The grid of the association: whole rows selected; a change of the
// current row places the in-place combos.
class TSequenceGrid : public TCustomDrawGrid {
public:
    explicit TSequenceGrid(QWidget* parent)
        : TCustomDrawGrid(parent)
    {
    }
    std::function<void(int col, int row)> OnSelectCell;
    std::function<void(QPainter&)> OnPaintOver;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        TCustomDrawGrid::mousePressEvent(event);
        Selected();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        TCustomDrawGrid::keyPressEvent(event);
        Selected();
    }
    void PaintOverCells(QPainter& painter) override
    {
        if (OnPaintOver)
            OnPaintOver(painter);
    }

private:
    void Selected()
    {
        SetSelection({1, Row(), ColCount() - 1, Row()});
        if (OnSelectCell)
            OnSelectCell(Col(), Row());
    }
};

const QStringList WirePairs = {QStringLiteral("Blue <-> Blue-Black"), QStringLiteral("Red <-> Red-Black"),
                               QStringLiteral("Green <-> Green-Black"), QStringLiteral("Yellow <-> Yellow-Black")};

QIcon Ball(const QColor& colour)
{
    QPixmap p(14, 14);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(5, 5, 8);
    g.setColorAt(0, colour.lighter(170));
    g.setColorAt(1, colour);
    painter.setBrush(g);
    painter.setPen(colour.darker(150));
    painter.drawEllipse(1, 1, 12, 12);
    return QIcon(p);
}

void DrawWarning(QPainter& painter, const QPoint& centre)
{
    QPainterPath triangle;
    triangle.moveTo(centre.x(), centre.y() - 8);
    triangle.lineTo(centre.x() + 8, centre.y() + 7);
    triangle.lineTo(centre.x() - 8, centre.y() + 7);
    triangle.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x80, 0x60, 0), 1));
    painter.setBrush(QColor(0xFF, 0xD0, 0x20));
    painter.drawPath(triangle);
    painter.setPen(Qt::black);
    QFont f = painter.font();
    f.setBold(true);
    f.setPixelSize(10);
    painter.setFont(f);
    painter.drawText(QRect(centre.x() - 4, centre.y() - 4, 8, 11), Qt::AlignCenter, QStringLiteral("!"));
    painter.restore();
}

} // namespace

int WithBank(int banks, int cylinder, int bank)
{
    if (cylinder < 1 || cylinder > 16)
        return banks;
    const int bit = cylinder - 1;
    return (banks & ~(1 << bit)) | ((bank & 1) << bit);
}

int BankOf(int banks, int cylinder)
{
    return cylinder >= 1 && cylinder <= 16 ? (banks >> (cylinder - 1)) & 1 : 0;
}

std::pair<std::vector<int>, std::vector<int>> AssociationConflicts(const std::vector<int>& bytes, int cylinders)
{
    std::pair<std::vector<int>, std::vector<int>> out;
    const int n = std::min(cylinders, int(bytes.size()));
    for (int j = 0; j < n; ++j) {
        bool wire = false;
        bool injector = false;
        for (int k = 0; k < n; ++k) {
            if (k == j)
                continue;
            wire = wire || WirePairOf(bytes[size_t(j)]) == WirePairOf(bytes[size_t(k)]);
            injector = injector || GasInjectorOf(bytes[size_t(j)]) == GasInjectorOf(bytes[size_t(k)]);
        }
        if (wire)
            out.first.push_back(j);
        if (injector)
            out.second.push_back(j);
    }
    return out;
}

TPageIniettori::TPageIniettori(TFrameConfigA* frame, TSerialDataModule* dm, QWidget* parent)
    : QWidget(parent)
    , frame(frame)
    , dm(dm)
{
    setObjectName(QStringLiteral("PanelIniettori"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    PageControlIniettori = new TStylePageControl(this);
    PageControlIniettori->setObjectName(QStringLiteral("PageControlIniettori"));
    layout->addWidget(PageControlIniettori);
    auto sheet = [this](const char* name, const QString& caption) {
        auto* w = new QWidget;
        w->setObjectName(QLatin1String(name));
        PageControlIniettori->addTab(w, caption);
        return w;
    };
    AssociazioneIniettori = sheet("AssociazioneIniettori", QStringLiteral("Associazione Iniettori"));
    ParametriIniettoriGasVN14 = sheet("ParametriIniettoriGasVN14", QStringLiteral("Parametri Gas"));
    ParametriIniettoriGasL99 = sheet("ParametriIniettoriGasL99", QStringLiteral("Parametri Gas"));
    ParametriIniettoriBenzina = sheet("ParametriIniettoriBenzina", QStringLiteral("Parametri Benzina"));
    ParametriIniettoriBenzina1 = sheet("ParametriIniettoriBenzina1", QStringLiteral("Altri ParametriIniettori Benzina"));
    BuildAssociation();
    BuildGasParameters();
    BuildPetrolParameters();
    // In a small window the page scrolls to each of the sheets' controls.
    for (int i = 0; i < PageControlIniettori->count(); ++i)
        KeepRoomForChildren(PageControlIniettori->widget(i), 6);
    connect(PageControlIniettori, &QTabWidget::currentChanged, this, [this] { PageControlIniettoriChange(); });
}

void TPageIniettori::BuildAssociation()
{
    QWidget* page = AssociazioneIniettori;
    auto* phase = new TZorComboBox(page);
    SfasamentoInjComboBox = phase;
    SfasamentoInjComboBox->setObjectName(QStringLiteral("SfasamentoInjComboBox"));
    SfasamentoInjComboBox->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    SfasamentoInjComboBox->setGeometry(330, 10, 70, ComboHeight);
    phase->ComboLabel()->SetLabelSpacing(320);
    phase->ComboLabel()->SetCaption(QStringLiteral("Sfasamento iniettori gas rispetto benzina"));
    connect(SfasamentoInjComboBox, &QComboBox::activated, this, &TPageIniettori::SfasamentoIniettoriComboBoxChange);

    auto* grid = new TSequenceGrid(page);
    GridSequenza = grid;
    grid->setObjectName(QStringLiteral("GridSequenza"));
    grid->SetColCount(4);
    grid->SetRowCount(2);
    grid->SetFixedCols(1);
    grid->SetFixedRows(1);
    grid->SetDefaultRowHeight(DefaultRowHeight);
    for (int c = 0; c < 4; ++c)
        grid->SetColWidths(c, ColumnWidths[c]);
    grid->SetScrollBars(ssNone);
    grid->SetOptions(0);
    grid->DefaultDrawing = false;
    grid->move(10, 44);
    grid->OnDrawCell = [this](TCustomDrawGrid*, QPainter& p, int col, int row, const QRect& r, const TGridDrawState&) {
        DrawSequenceCell(p, col, row, r);
    };
    grid->OnPaintOver = [this](QPainter& p) { DrawAssociationWarnings(p); };
    grid->OnSelectCell = [this](int col, int row) { GridSequenzaSelectCell(col, row); };

    ComboBoxExStaccaInj = new QComboBox(page);
    ComboBoxExStaccaInj->setObjectName(QStringLiteral("ComboBoxExStaccaInj"));
    ComboBoxExStaccaInj->resize(ColumnWidths[1] - 6, 24);
    ComboBoxBank = new QComboBox(page);
    ComboBoxBank->setObjectName(QStringLiteral("ComboBoxBank"));
    ComboBoxBank->addItems({QStringLiteral("Bank 1"), QStringLiteral("Bank 2")});
    ComboBoxBank->resize(ColumnWidths[2] - 6, 24);
    ComboBoxInjGas = new QComboBox(page);
    ComboBoxInjGas->setObjectName(QStringLiteral("ComboBoxInjGas"));
    ComboBoxInjGas->resize(ColumnWidths[3] - 6, 24);
    for (QComboBox* combo : {ComboBoxExStaccaInj, ComboBoxBank, ComboBoxInjGas})
        WheelNeverTaken(combo);
    connect(ComboBoxExStaccaInj, &QComboBox::activated, this, &TPageIniettori::ComboBoxExStaccaInjChange);
    connect(ComboBoxBank, &QComboBox::activated, this, &TPageIniettori::ComboBoxBankChange);
    connect(ComboBoxInjGas, &QComboBox::activated, this, &TPageIniettori::ComboBoxInjGasChange);

    TPageColumn same(dm, page, 600, 780, 44, nullptr);
    same.RowWidth = 250;
    frame->TGasDaTBenzStessoCil = same.Check("TGasDaTBenzStessoCil", "TGasDaTBenzStessoCil", 0x80,
                                             QStringLiteral("Calcolo tempo gas con tempo benzina stesso cilindro (stazionario)"));
    same.Check("SfasaturaSuStessaBank", "SfasaturaSuStessaBank", 0x40, QStringLiteral("Sfasatura su stessa bank"));
    frame->VariazioneMaxTBenzPerStazionario = same.Edit("VariazioneMaxTBenzPerStazionario",
                                                        "VariazioneMaxTBenzPerStazionario",
                                                        QStringLiteral("Variazione max T benz"), QString());
    frame->NumInjMinInTransitorio = same.Edit("NumInjMinInTransitorio", "NumInjMinInTransitorio",
                                              QStringLiteral("Iniezioni min. in transitorio"), QString());
    frame->TGasDaTBenzStessoCil->OnClick = [this](QObject*) { this->frame->TGasDaTBenzStessoCilClick(); };
    // Hidden when the page set is created.
    for (const char* name :
         {"TGasDaTBenzStessoCil", "SfasaturaSuStessaBank", "VariazioneMaxTBenzPerStazionario", "NumInjMinInTransitorio"})
        if (QWidget* w = page->findChild<QWidget*>(QLatin1String(name)))
            w->hide();
}

TPageColumn TPageIniettori::ReadOnlyEdits(QWidget* panel,
                                          std::initializer_list<std::tuple<const char*, const char*, const char*, const char*>> rows)
{
    // Shown as the unit holds them: the injector's own data.
    TPageColumn column(dm, panel, 0, 280, 4, nullptr);
    for (const auto& [name, variable, caption, unit] : rows)
        column.Edit(name, variable, QString::fromUtf8(caption), QString::fromUtf8(unit))->setEnabled(false);
    return column;
}

void TPageIniettori::BuildGasParameters()
{
    auto* readOnly = new QWidget(ParametriIniettoriGasVN14);
    readOnly->setObjectName(QStringLiteral("InjectorReadOnlyPanel"));
    readOnly->setGeometry(10, 10, 420, 230);
    ReadOnlyEdits(readOnly,
                  {std::tuple{"CorrenteMantenimento", "CorrenteMantenimento", "Corrente di mantenimento", "A"},
          std::tuple{"ImpedenzaIniettori", "ImpedenzaIniettori", "Impedenza iniettori", "Ohm"},
          std::tuple{"TempoChiusura", "TempoChiusuraIniettori", "Tempo di chiusura", "ms"},
          std::tuple{"TempoInterspegnimento", "TempoInterspegnimento", "Tempo di interspegnimento", "ms"},
          std::tuple{"TempoMassimaCorrente", "TempoMassimaCorrente", "Tempo di massima corrente", "ms"},
          std::tuple{"TempoMassimaCorrenteCutoff", "TempoMassimaCorrenteCutoff", "Tempo massima corrente cutoff", "ms"}});
    TPageColumn gasOffset(dm, ParametriIniettoriGasVN14, 10, 290, 250, nullptr);
    gasOffset.Edit("OffestIniettoreGas", "OffsetGas", QStringLiteral("Offset iniettore gas"), QStringLiteral("ms"));

    auto* newDriver = new QWidget(ParametriIniettoriGasL99);
    newDriver->setObjectName(QStringLiteral("InjectorForNewDriver"));
    newDriver->setGeometry(10, 10, 420, 300);
    TPageColumn l99 = ReadOnlyEdits(newDriver,
                  {std::tuple{"CorrentePicco", "CorrenteDiPicco", "Corrente di picco", "A"},
          std::tuple{"DurataFase2", "DurataFase2", "Durata fase 2", "ms"},
          std::tuple{"DurataRicircolo", "DurataRicircolo", "Durata ricircolo", "us"},
          std::tuple{"CorrenteDiHold", "CorrenteDiHold", "Corrente di hold", "A"},
          std::tuple{"DurataMaxFase1", "DurataMaxFase1", "Durata max fase 1", "ms"},
          std::tuple{"DurataHoldTemp", "DurataHoldTemp", "Durata hold temporaneo", "ms"},
          std::tuple{"CorrenteDiHoldTemp", "CorrenteDiHoldTemp", "Corrente di hold temporaneo", "A"},
          std::tuple{"FrequenzaCommutazione", "FrequenzaDiCommutazione", "Frequenza di commutazione", "Hz"}});
    DurataRicircolo = newDriver->findChild<TValueEditEx*>(QStringLiteral("DurataRicircolo"));
    DemagModeSelection = l99.Check("DemagModeSelection", "DemagMode", 0x01, QStringLiteral("Fast Demag Mode"));
    DemagModeSelection->setEnabled(false);
    connect(DemagModeSelection, &QAbstractButton::toggled, this, [this] { DemagModeSelectionClick(); });
    newDriver->hide();
}

void TPageIniettori::BuildPetrolParameters()
{
    auto* def = new QWidget(ParametriIniettoriBenzina);
    def->setObjectName(QStringLiteral("PanelDefInj"));
    def->setGeometry(10, 6, 400, 150);
    TPageColumn d(dm, def, 0, 230, 2, nullptr);
    d.Combo("InjBenzTipoCaratteristica", "InjBenzFlagsbis", QStringLiteral("Caratteristica"),
            {QStringLiteral("car 1"), QStringLiteral("car 2"), QStringLiteral("car 3"), QStringLiteral("car 4")}, 100);
    for (const char* name : {"TempoInjBenz1", "TempoInjBenz2", "TempoInjBenz3"})
        d.Edit(name, name, QString::fromLatin1(name), QStringLiteral("ms"));
    auto* obsolete = new QLabel(QStringLiteral("Nota: Car 1 è OBSOLETA"), def);
    obsolete->setObjectName(QStringLiteral("LabelObsoleta"));
    obsolete->setGeometry(0, d.Top(), 300, 20);

    auto* flags = new QWidget(ParametriIniettoriBenzina);
    flags->setObjectName(QStringLiteral("PanelInjBenz"));
    flags->setGeometry(420, 6, 430, 330);
    TPageColumn f(dm, flags, 0, 300, 2, nullptr);
    f.RowWidth = 420;
    f.RowStep = 26;
    for (const auto& [name, bit, caption] :
         {std::tuple{"InjBenzPositivoComune", 0x8000, "Positivo comune"},
          std::tuple{"InjBenzLeggiPositivo", 0x4000, "Leggi positivo"},
          std::tuple{"InjBenzPullUp5V", 0x2000, "Pullup a 5V"},
          std::tuple{"InjBenzPullUp12V1K", 0x1000, "Pullup 1K a 12V"},
          std::tuple{"InjBenzAntiNoise", 0x0800, "Anti Noise"},
          std::tuple{"LasciaPolarizzazioneTagliaInjBenz", 0x0400, "Lascia polarizzazione taglia iniettore benzina"},
          std::tuple{"InjBenzPullUp12V10K", 0x0200, "Pullup 10K a 12V"}})
        f.Check(name, "InjBenzFlags", bit, QString::fromUtf8(caption));
    f.Edit("RitardoVerificaChiusuraInjBenz", "InjWord2", QStringLiteral("Ritardo verifica chiusura"), QString());
    f.Edit("SogliaTaglioNegInjBenz", "SogliaTaglioNegInjBenz", QStringLiteral("Soglia taglio negativo"), QString());
    f.Edit("SogliaLetturaNegInjBenz", "SogliaLetturaNegInjBenz", QStringLiteral("Soglia lettura negativo"), QString());

    // The petrol offsets are not offered (the page set frees them).

    auto* versA = new QWidget(ParametriIniettoriBenzina1);
    versA->setObjectName(QStringLiteral("PanelInjBenzVersA"));
    versA->setGeometry(10, 6, 420, 140);
    TPageColumn a(dm, versA, 0, 230, 2, nullptr);
    for (const char* name : {"TempoInjBenz4", "InjWord3", "InjWord4"})
        a.Edit(name, name, QString::fromLatin1(name), QString());
    a.RowWidth = 300;
    a.Check("InjBenzFlag0200", "InjBenzFlags", 0x0200, QStringLiteral("Flag 0x0200"));
}

// ---- Association

int TPageIniettori::Cylinders() const
{
    TZorNumber* count = dm ? dm->Number(u"NumeroCilindri") : nullptr;
    TZorVector* sequence = dm ? dm->Vector(u"SequenzaGas") : nullptr;
    if (!count || !sequence)
        return 0;
    // A count from the ECU beyond the table shows the table's rows only.
    return std::clamp(count->RawValue(), 0, std::min(sequence->ArrayDimension(), 16));
}

int TPageIniettori::SequenceByte(int row) const
{
    TZorVector* sequence = dm ? dm->Vector(u"SequenzaGas") : nullptr;
    if (!sequence || row < 1 || row > sequence->ArrayDimension())
        return 0;
    return sequence->RawValues()[size_t(row - 1)];
}

void TPageIniettori::AssociazioneIniettoriShow()
{
    const int cylinders = Cylinders();
    GridSequenza->SetRowCount(cylinders + 1);
    int width = 2;
    for (int c = 0; c < 4; ++c)
        width += ColumnWidths[c] + 1;
    GridSequenza->resize(width, (cylinders + 1) * (DefaultRowHeight + 1) + 2);
    if (dm) {
        const bool fourCylinderKind = dm->FamilyCode == EcuFamilyAt ||
                                      (dm->FamilyCode == EcuFamilyBackslash && (dm->SubFamily == 3 || dm->SubFamily == 4));
        if (fourCylinderKind && ComboBoxExStaccaInj->count() != 4) {
            ComboBoxExStaccaInj->clear();
            ComboBoxExStaccaInj->addItems(WirePairs);
            ComboBoxInjGas->clear();
            ComboBoxInjGas->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
        } else if (!fourCylinderKind && dm->FamilyCode == EcuFamilyBackslash && ComboBoxExStaccaInj->count() < 8) {
            ComboBoxExStaccaInj->clear();
            ComboBoxExStaccaInj->addItems(WirePairs + WirePairs);
            ComboBoxInjGas->clear();
            for (char c = 'A'; c <= 'H'; ++c)
                ComboBoxInjGas->addItem(QString(QLatin1Char(c)));
        }
    }
    for (int i = 0; i < ComboBoxExStaccaInj->count(); ++i)
        ComboBoxExStaccaInj->setItemIcon(i, Ball(i < 4 ? QColor(0x90, 0x90, 0x90) : QColor(0xD0, 0x20, 0x20)));
    if (TZorNumber* phase = dm ? dm->Number(u"SfasamentoIniettoriGas") : nullptr) {
        loading = true;
        SfasamentoInjComboBox->setCurrentIndex(ItemOrNone(phase->GetIntValue(), SfasamentoInjComboBox->count()));
        loading = false;
    }
    GridSequenza->update();
    GridSequenzaSelectCell(1, std::max(1, std::min(GridSequenza->Row(), cylinders)));
}

void TPageIniettori::DrawSequenceCell(QPainter& painter, int col, int row, const QRect& rect)
{
    if (col == 0 && row == 0)
        return;
    painter.setPen(Qt::black);
    const bool fixed = col == 0 || row == 0;
    painter.fillRect(rect, fixed ? GridSequenza->FixedColor() : QColor(Qt::white));
    QString text;
    int textLeft = rect.left() + 2;
    if (row == 0) {
        const TTranslator* t = dm ? dm->Translator : nullptr;
        const int numbers[] = {0, 675, 676, 677};
        text = t ? t->GetString(numbers[col]) : QString();
    } else if (col == 0) {
        text = QString::number(row);
    } else if (row == GridSequenza->Row() && !ComboBoxExStaccaInj->isHidden()) {
        // The row being edited: its drop-down lists stand over these cells.
        return;
    } else {
        const int v = SequenceByte(row);
        if (col == 1) {
            const int pair = ItemOrNone(WirePairOf(v), ComboBoxExStaccaInj->count());
            if (pair >= 0) {
                text = ComboBoxExStaccaInj->itemText(pair);
                const QIcon ball = Ball(pair > 3 ? QColor(0xD0, 0x20, 0x20) : QColor(0x90, 0x90, 0x90));
                ball.paint(&painter, QRect(rect.left() + 2, rect.center().y() - 7, 14, 14));
                textLeft = rect.left() + 20;
            }
        } else if (col == 2) {
            const int banks = dm && dm->Number(u"AssociazioneCilBank") ? dm->Number(u"AssociazioneCilBank")->RawValue() : 0;
            text = ComboBoxBank->itemText(BankOf(banks, row));
        } else {
            text = ComboBoxInjGas->itemText(ItemOrNone(GasInjectorOf(v), ComboBoxInjGas->count()));
        }
    }
    painter.drawText(QRect(textLeft, rect.top(), rect.right() - textLeft, rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
}

void TPageIniettori::DrawAssociationWarnings(QPainter& painter)
{
    std::vector<int> bytes;
    for (int row = 1; row <= Cylinders(); ++row)
        bytes.push_back(SequenceByte(row));
    const auto [wires, injectors] = AssociationConflicts(bytes, Cylinders());
    for (int j : wires) {
        const QRect r = GridSequenza->CellRect(1, j + 1);
        DrawWarning(painter, QPoint(r.right() - 20, r.center().y()));
    }
    for (int j : injectors) {
        const QRect r = GridSequenza->CellRect(3, j + 1);
        DrawWarning(painter, QPoint(r.right() - 20, r.center().y()));
    }
}

void TPageIniettori::GridSequenzaSelectCell(int col, int row)
{
    if (col < 1 || row < 1 || row >= GridSequenza->RowCount()) {
        for (QWidget* w : {static_cast<QWidget*>(ComboBoxExStaccaInj), static_cast<QWidget*>(ComboBoxBank),
                           static_cast<QWidget*>(ComboBoxInjGas)})
            w->setVisible(false);
        GridSequenza->update();
        return;
    }
    GridSequenza->SetCurrent(std::max(col, 1), row);
    GridSequenza->SetSelection({1, row, 3, row});
    QComboBox* combos[] = {ComboBoxExStaccaInj, ComboBoxBank, ComboBoxInjGas};
    for (int c = 1; c <= 3; ++c) {
        const QRect r = GridSequenza->CellRect(c, row);
        QComboBox* combo = combos[c - 1];
        combo->move(GridSequenza->x() + r.left() + (r.width() - combo->width()) / 2 + 1,
                    GridSequenza->y() + r.top() + (r.height() - combo->height()) / 2);
        combo->setVisible(true);
        combo->raise();
    }
    const int v = SequenceByte(row);
    const int banks = dm && dm->Number(u"AssociazioneCilBank") ? dm->Number(u"AssociazioneCilBank")->RawValue() : 0;
    ComboBoxExStaccaInj->setCurrentIndex(ItemOrNone(WirePairOf(v), ComboBoxExStaccaInj->count()));
    ComboBoxBank->setCurrentIndex(BankOf(banks, row));
    ComboBoxInjGas->setCurrentIndex(ItemOrNone(GasInjectorOf(v), ComboBoxInjGas->count()));
}

void TPageIniettori::WriteSequence(int row, uint8_t value)
{
    TZorVector* sequence = dm ? dm->Vector(u"SequenzaGas") : nullptr;
    if (!sequence || row < 1 || row > sequence->ArrayDimension())
        return;
    sequence->SetUserValueAt(row - 1, value);
    GridSequenza->update();
}

void TPageIniettori::ComboBoxExStaccaInjChange(int index)
{
    const int row = GridSequenza->Row();
    WriteSequence(row, WithWirePair(SequenceByte(row), index));
}

void TPageIniettori::ComboBoxInjGasChange(int index)
{
    const int row = GridSequenza->Row();
    WriteSequence(row, WithGasInjector(SequenceByte(row), index));
}

void TPageIniettori::ComboBoxBankChange(int index)
{
    TZorNumber* banks = dm ? dm->Number(u"AssociazioneCilBank") : nullptr;
    if (banks)
        banks->SetIntValue(WithBank(banks->RawValue(), GridSequenza->Row(), index));
}

void TPageIniettori::SfasamentoIniettoriComboBoxChange(int index)
{
    if (loading || index < 0 || !dm || !dm->IsConnected())
        return;
    // Only from the association page or the strategies' research page.
    QWidget* rd = frame->TabStrategie;
    if (!AssociazioneIniettori->isVisible() && !(rd && rd->isVisible()))
        return;
    if (index == lastPhaseIndex)
        return;
    lastPhaseIndex = index;
    if (TZorNumber* phase = dm->Number(u"SfasamentoIniettoriGas"))
        phase->SetIntValue(index);
    dm->CommitAndResync();
}

void TPageIniettori::DemagModeSelectionClick()
{
    TZorNumber* time = dm ? dm->Number(u"DurataRicircolo") : nullptr;
    if (!time)
        return;
    double kept = 0;
    if (!time->ReadUserValue(kept))
        return;
    const double scale = DemagModeSelection->isChecked() ? 500 : 10000;
    time->SetValueMax(scale);
    time->CoeffA = scale;
    time->SetUserValue(kept);
    time->ReadFromEcu();
}

void TPageIniettori::PageControlIniettoriChange()
{
    if (PageControlIniettori->currentWidget() != ParametriIniettoriBenzina)
        return;
    auto* extraMap = frame->findChild<QAbstractButton*>(QStringLiteral("CheckBoxMappaExtraInj"));
    if (OffestIniettoreBenzExtra)
        OffestIniettoreBenzExtra->setEnabled(!(extraMap && extraMap->isChecked()));
}
