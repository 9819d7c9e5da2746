/*
 * Builds the maps page: a gas sheet and a petrol sheet whose grids show matrices and axis vectors
 * fetched by name from the data module, a 3-D view of the gas map, and a pop-up menu shared with
 * grids elsewhere in the page set. The constructor makes the sheets and the menu; AttachPopup then
 * hooks the menu to the named grids that exist at that moment. Cell colours are worked out at
 * paint time in the OnDrawCell handlers, and menu keys and 3-D clicks arrive through eventFilter.
 * The data module may be null, which leaves the controls unbound, but the frame is used without a
 * check and must outlive the page's work.
 */
#include "pages/ConfigMaps.h"

#include "controls/ControlSkin.h"
#include "controls/HeldValues.h"
#include "controls/PageControl.h"
#include "controls/PageRoom.h"
#include "controls/ValueEditEx.h"
#include "controls/Zor3DMap.h"
#include "controls/ZorCheckBox.h"
#include "controls/ZorGrid.h"
#include "controls/ZorLabel.h"
#include "controls/ZorShapes.h"
#include "datamodule/iodata.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "pages/ConfigA.h"
#include "pages/DoppieIniettateFrame.h"
#include "pages/PageColumn.h"
#include "platform/UserPrompt.h"
#include "program/ProgramGlobals.h"
#include "program/Translator.h"
#include "program/ZorSkin.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace {

// The question before the gas map is reset to the default configuration.
constexpr int ResetGasMapText = 601;

// The grids of the page set that carry the maps' pop-up menu.
constexpr const char* PopupGrids[] = {
    "MappaGas",          "MappaBenzina",          "MappaDoppieIniettate", "MappaBenzinaGiriMap",
    "CaratteristicaSensoreMotore", "CorrezioniTempRid", "CorrezioniTempGas", "CorrezioniPressione",
    "CorrezioniPressioneAssoluta", "VettoreByte",  "VettoreWord",          "VettoreTime",
    "MappaEmissioni"};

// The member pointer picks which colour of the skin to read, so one helper serves every skin
// colour here. The fallback applies when there is no data module or no skin is loaded.
QColor Skin(const TSerialDataModule* dm, TColor TZorSkin::*field, TColor fallback)
{
    return ToQColor(dm && dm->Skin ? (*dm->Skin).*field : fallback);
}

} // namespace

// Gives the green and blue part of a cell's colour, so that 255 is white and 128 the strongest
// red. The greatest value maps to 128 and the least to 255: with extremes 200 and 100, a value of
// 150 gives 50 * 127 / 100 + 128 = 191.5, rounded to 192.
int MapCellShade(int value, double greatest, double least)
{
    // Written as a negated comparison so that a flat map, which would divide by zero, and extremes
    // that are not numbers both end as white.
    if (!(greatest > least))
        return 255;
    const double b = std::round((greatest - value) * 127.0 / (greatest - least) + 128.0);
    // A value outside the extremes would leave the range of a colour component: with extremes 200
    // and 100, a value of 80 gives 280 and is held at 255.
    return int(std::clamp(b, 0.0, 255.0));
}

// Marks a cell when its value times the row's time exceeds a tenth of t0. With t0 = 50 and t1 = 3,
// a cell of 2 is marked (5 < 6) and a cell of 1 is not (5 < 3 fails). A zero t0 or a zero cell is
// left unmarked whatever the other values are.
bool PetrolCellMarked(double t0, int a, double t1)
{
    return t0 != 0 && a != 0 && 0.1 * t0 < a * t1;
}

// The position in the string is the action and the character there is its key, so the result must
// be nkCount characters long. Filling by the nk constants keeps the keys right if the constants
// are reordered; a slot left unassigned would hold a null character.
QString MapViewNavigationKeys()
{
    // The page's keys by what they do.
    std::array<QChar, nkCount> keys{};
    keys[nkRotateLeft] = u'l';
    keys[nkRotateRight] = u'r';
    keys[nkForward] = u'f';
    keys[nkBackward] = u'b';
    keys[nkUp] = u'u';
    keys[nkDown] = u'd';
    keys[nkTiltUp] = u'p';
    keys[nkTiltDown] = u't';
    keys[nkReset] = u'x';
    return QString(keys.data(), int(keys.size()));
}

TPageMappe::TPageMappe(TFrameConfigA* frame, TSerialDataModule* dm, QWidget* parent)
    : QWidget(parent)
    , frame(frame)
    , dm(dm)
{
    setObjectName(QStringLiteral("PanelMappe"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    PageControlMappe = new TStylePageControl(this);
    PageControlMappe->setObjectName(QStringLiteral("PageControlMappe"));
    layout->addWidget(PageControlMappe);
    TabMappeGas = new QWidget;
    TabMappeGas->setObjectName(QStringLiteral("TabMappeGas"));
    TabMappaBenzina = new QWidget;
    TabMappaBenzina->setObjectName(QStringLiteral("TabMappaBenzina"));
    PageControlMappe->addTab(TabMappeGas, QStringLiteral("Mappa Gas"));
    PageControlMappe->addTab(TabMappaBenzina, QStringLiteral("Mappa Benzina"));
    BuildGasTab();
    // KeepRoomForChildren
    BuildPetrolTab();
    // In a small window the page scrolls to each of the sheets' controls.
    KeepRoomForChildren(TabMappeGas, 6);
    // Both calls come after the sheets have been filled, since the room to keep depends on the
    // children already placed there.
    KeepRoomForChildren(TabMappaBenzina, 6);
    BuildPopup();
    // Leaving the gas map: the PC changeover button is never visible, so
    // the change is always allowed and nothing is switched off.
}

// Makes a grid bound to a matrix and its two axes, all looked up by name. A name the data module
// does not know leaves that part of the grid unbound instead of failing. Only the horizontal
// packet of the working point is set here; the vertical one of the gas and petrol maps depends on
// the extra-injection mode and is chosen in CheckBoxMappaExtraInjClick.
TZorGrid* TPageMappe::MapGrid(QWidget* parent, const char* name, const char* matrix, const char* cols,
                              const char* rows)
{
    auto* grid = new TZorGrid(parent);
    grid->setObjectName(QLatin1String(name));
    grid->SetDataFormat(QStringLiteral("0"));
    grid->ColReferences()->SetDataFormat(QStringLiteral("0"));
    grid->RowReferences()->SetDataFormat(QStringLiteral("0.00"));
    // Both axes rise: the references dialog refuses any other order.
    grid->ColReferences()->SortType = stAscent;
    grid->RowReferences()->SortType = stAscent;
    grid->WorkingPoint()->SetVisible(true);
    grid->WorkingPoint()->SetShowActiveRef(true);
    grid->WorkingPoint()->SetEnabled(true);
    if (dm) {
        if (TZorVector* v = dm->Vector(QString::fromLatin1(cols)))
            grid->ColReferences()->SetData(v);
        if (TZorVector* v = dm->Vector(QString::fromLatin1(rows)))
            grid->RowReferences()->SetData(v);
        if (TZorMatrix* m = dm->Matrix(QString::fromLatin1(matrix)))
            grid->SetData(m);
        grid->WorkingPoint()->SetHorizontalPosition(dm->Packet(u"Giri"));
    }
    return grid;
}

void TPageMappe::BuildGasTab()
{
    // Made before the grid so that it lies beneath it in the stacking order. Its rectangle is 4
    // pixels larger than the grid's on each side (2 to 532 against 6 to 528 across), so only a
    // border round the map is seen. Keep the two geometries in step.
    ShapeMappaGas = new TZorShape(TabMappeGas);
    ShapeMappaGas->setObjectName(QStringLiteral("ShapeMappaGas"));
    ShapeMappaGas->SetBrushColor(Qt::transparent);
    ShapeMappaGas->SetPenWidth(3);
    ShapeMappaGas->setGeometry(2, 2, 530, 330);
    ShapeMappaGas->hide();

    MappaGas = MapGrid(TabMappeGas, "MappaGas", "MappaGas", "RiferimentiGiriMappa", "RiferimentiTempiMappa");
    MappaGas->setGeometry(6, 6, 522, 322);
    MappaGas->WorkingPoint()->SetColorProperty(1, 0x0000FF);
    MappaGas->WorkingPoint()->SetColorProperty(2, 0xFFFF00);
    MappaGas->OnDrawCell = [this](TCustomDrawGrid*, QPainter& p, int col, int row, const QRect& r,
                                  const TGridDrawState& s) { DrawColouredCell(MappaGas, p, col, row, r, s.Selected); };


    // The right-hand column: options, edits and the extra-injection map.
    const int left = 545;
    CheckBoxMappaExtraInj = new TZorCheckBox(TabMappeGas);
    CheckBoxMappaExtraInj->setObjectName(QStringLiteral("CheckBoxMappaExtraInj"));
    CheckBoxMappaExtraInj->setText(QStringLiteral("Abilita mappa extra iniettate"));
    CheckBoxMappaExtraInj->setGeometry(left, 6, 290, 22);
    CheckBoxMappaExtraInj->SetCondition(ccMaskedBit);
    CheckBoxMappaExtraInj->SetConditionValue(1);
    CheckBoxMappaExtraInj->SetCheckedValue(1);
    CheckBoxMappaExtraInj->SetUncheckedValue(0);
    // The value is bound before toggled is connected. A change of state at this point would
    // otherwise run the click handler, which uses the extra-injection panel and the petrol grid,
    // and neither has been built yet.
    if (dm)
        CheckBoxMappaExtraInj->SetValue(dm->Number(u"FlagDoppiaMappa"));
    // Disabling blocks only the user's clicks: a change made by code still alters the state and
    // emits toggled.
    CheckBoxMappaExtraInj->setEnabled(false);
    connect(CheckBoxMappaExtraInj, &QAbstractButton::toggled, this, [this] { CheckBoxMappaExtraInjClick(); });

    PanelMappaDoppieIniettate = new QWidget(TabMappeGas);
    PanelMappaDoppieIniettate->setObjectName(QStringLiteral("PanelMappaDoppieIniettate"));
    PanelMappaDoppieIniettate->setGeometry(left, 32, 300, 214);
    MappaDoppieIniettate = MapGrid(PanelMappaDoppieIniettate, "MappaDoppieIniettate", "MappaDoppieIniettate",
                                   "RiferimentiColonneDoppieIniettate", "RiferimentiRigheDoppieIniettate");
    MappaDoppieIniettate->setGeometry(0, 0, 296, 150);
    MappaDoppieIniettate->OnDrawCell = [this](TCustomDrawGrid*, QPainter& p, int col, int row, const QRect& r,
                                              const TGridDrawState& s) {
        DrawColouredCell(MappaDoppieIniettate, p, col, row, r, s.Selected);
    };
    // Two columns of two labels share the strip under the 150-pixel grid. RowStep is set before
    // the first label is added so that it counts for both rows.
    TPageColumn extra(dm, PanelMappaDoppieIniettate, 0, 84, 156, nullptr);
    extra.RowStep = 28;
    TempoExtraInjBenz = extra.Label("TempoExtraInjBenz", "TempoExtraInjBenz", QStringLiteral("T benz"),
                                    QStringLiteral("##0.00 ms"), 66);
    TempoExtraInjGas = extra.Label("TempoExtraInjGas", "TempoExtraInjGas", QStringLiteral("T gas"),
                                   QStringLiteral("##0.00 ms"), 66);
    TPageColumn quantities(dm, PanelMappaDoppieIniettate, 160, 230, 156, nullptr);
    quantities.RowStep = 28;
    QuantitaExtraInjBenz = quantities.Label("QuantitaExtraInjBenz", "QuantitaExtraInjBenz", QStringLiteral("Q benz"),
                                            QStringLiteral("##0.00"), 60);
    QuantitaExtraInjGas = quantities.Label("QuantitaExtraInjGas", "QuantitaExtraInjGas", QStringLiteral("Q gas"),
                                           QStringLiteral("##0.00"), 60);
    // An explicit hide is needed: a child that was never hidden by a call is shown together with
    // its parent.
    PanelMappaDoppieIniettate->hide();

    TPageColumn column(dm, TabMappeGas, left, left + 210, 254, nullptr);
    TempoAperturaMinimo = column.Edit("TempoAperturaMinimo", "TempoAperturaMinGas",
                                      QStringLiteral("Tempo di apertura minimo iniettori gas"), QStringLiteral("ms"));
    ValueEditExKMappa = column.Edit("ValueEditExKMappa", "KMappa", QStringLiteral("KMap"), QString());

    // The buttons and PanelQ take their height from column.Top() once both edits are in the
    // column, so an edit added above moves them down with it. They must stay after the last Edit
    // call.
    ButtonGasMapReset = new QPushButton(QStringLiteral("Reset mappa"), TabMappeGas);
    ButtonGasMapReset->setObjectName(QStringLiteral("ButtonGasMapReset"));
    ButtonGasMapReset->setGeometry(left, column.Top() + 4, 170, 28);
    connect(ButtonGasMapReset, &QPushButton::clicked, this, &TPageMappe::ButtonGasMapResetClick);
    EnableMap3DButton = new QPushButton(QStringLiteral("3D"), TabMappeGas);
    EnableMap3DButton->setObjectName(QStringLiteral("EnableMap3DButton"));
    EnableMap3DButton->setGeometry(left + 180, column.Top() + 4, 50, 28);
    EnableMap3DButton->hide();
    connect(EnableMap3DButton, &QPushButton::clicked, this, &TPageMappe::EnableMap3DButtonClick);
    ButtonHelp3D = new QPushButton(QStringLiteral("?"), TabMappeGas);
    ButtonHelp3D->setObjectName(QStringLiteral("ButtonHelp3D"));
    ButtonHelp3D->setGeometry(left + 236, column.Top() + 4, 28, 28);
    ButtonHelp3D->hide();
    connect(ButtonHelp3D, &QPushButton::clicked, this, &TPageMappe::ButtonHelp3DClick);

    PanelQ = new QWidget(TabMappeGas);
    PanelQ->setObjectName(QStringLiteral("PanelQ"));
    PanelQ->setGeometry(left, column.Top() + 40, 300, 30);
    TPageColumn q(dm, PanelQ, 0, 50, 2, nullptr);
    LabelQBenz = q.Label("LabelQBenz", "QBenz", QStringLiteral("Q benz"), QStringLiteral("#0.00"), 60);
    TPageColumn q2(dm, PanelQ, 130, 180, 2, nullptr);
    LabelQGas = q2.Label("LabelQGas", "QGas", QStringLiteral("Q gas"), QStringLiteral("#0.00"), 60);
    PanelQ->hide();
}

void TPageMappe::BuildPetrolTab()
{
    // Uses the same two axis vectors as the gas map, so a cell at the same column and row stands
    // for the same pair of references on both sheets.
    MappaBenzina = MapGrid(TabMappaBenzina, "MappaBenzina", "MappaBenzina", "RiferimentiGiriMappa",
                           "RiferimentiTempiMappa");
    MappaBenzina->setGeometry(6, 6, 522, 322);
    MappaBenzina->WorkingPoint()->SetColorProperty(1, 0x0000FF);
    MappaBenzina->WorkingPoint()->SetColorProperty(2, 0x00FFFF);
    MappaBenzina->OnDrawCell = [this](TCustomDrawGrid*, QPainter& p, int col, int row, const QRect& r,
                                      const TGridDrawState& s) { DrawPetrolCell(p, col, row, r, s.Selected); };
    PanelQBenz = new QWidget(TabMappaBenzina);
    PanelQBenz->setObjectName(QStringLiteral("PanelQBenz"));
    PanelQBenz->setGeometry(545, 6, 200, 30);
    TPageColumn q(dm, PanelQBenz, 0, 60, 2, nullptr);
    // Shows the same QBenz number as the label on the gas sheet, under an object name of its own
    // so that a lookup by name can tell the two apart.
    q.Label("LabelQBenzPetrol", "QBenz", QStringLiteral("Q benz"), QStringLiteral("#0.00"), 60);
    PanelQBenz->hide();
    TPageColumn column(dm, TabMappaBenzina, 545, 755, 40, nullptr);
    RitardoIngressoMappaBenzNumericEdit = column.Edit("RitardoIngressoMappaBenzNumericEdit", "RitardoIngressoMappaBenz",
                                                      QStringLiteral("Ritardo ingresso in mappa"), QString());
}

// Creates one menu for all the grids. The keys given here are also the table that KeyItem
// searches, so changing a shortcut changes what the grids react to. Copy and paste are given no
// key and are therefore never matched there.
void TPageMappe::BuildPopup()
{
    PopupMappa = new QMenu(this);
    PopupMappa->setObjectName(QStringLiteral("PopupMappa"));
    auto item = [this](const char* name, const QString& caption, const QKeySequence& key) {
        auto* a = new QAction(caption, PopupMappa);
        a->setObjectName(QLatin1String(name));
        // The menu shows the key; the map grids take it themselves (GridKey),
        // so that it never competes with the main window's keys.
        a->setShortcut(key);
        PopupMappa->addAction(a);
        return a;
    };
    MenuCopia = item("MenuCopia", QStringLiteral("Copia"), {});
    MenuIncolla = item("MenuIncolla", QStringLiteral("Incolla"), {});
    MenuEstendi = item("MenuEstendi", QStringLiteral("Estendi selezione"), QKeySequence(Qt::CTRL | Qt::Key_E));
    MenuEstendiRiga = item("MenuEstendiRiga", QStringLiteral("Estendi seleziona a riga"),
                           QKeySequence(Qt::CTRL | Qt::Key_R));
    MenuEstendiColonna = item("MenuEstendiColonna", QStringLiteral("Estendi selezione a colonna"),
                              QKeySequence(Qt::CTRL | Qt::Key_K));
    MenuUndo = item("MenuUndo", QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    // The data is the tag handed to MenuEstendiRaggio: 1 extends to whole rows, 2 to whole
    // columns, and 0 grows the selection.
    MenuEstendiRiga->setData(1);
    MenuEstendiColonna->setData(2);
    MenuEstendi->setData(0);
    connect(MenuCopia, &QAction::triggered, this, &TPageMappe::MenuCopiaClick);
    connect(MenuIncolla, &QAction::triggered, this, &TPageMappe::MenuIncollaClick);
    for (QAction* a : {MenuEstendi, MenuEstendiRiga, MenuEstendiColonna})
        connect(a, &QAction::triggered, this, [this, a] { MenuEstendiRaggio(a->data().toInt()); });
    connect(MenuUndo, &QAction::triggered, this, &TPageMappe::MenuUndoClick);
}

// Searches the whole frame, because the named grids also sit on other pages. Names not found are
// skipped, so a later call can pick up grids made in the meantime.
void TPageMappe::AttachPopup()
{
    for (const char* name : PopupGrids) {
        auto* grid = frame->findChild<TZorGrid*>(QLatin1String(name));
        if (!grid || grid->property("PopupMappa").toBool())
            continue;
        // This property marks a grid as done, so that a repeated call does not connect it twice
        // and open the menu twice. The event filter also reads it to recognise the grids whose
        // keys it handles.
        grid->setProperty("PopupMappa", true);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        grid->installEventFilter(this);
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
            PopupMappaPopup(grid);
            PopupMappa->popup(grid->mapToGlobal(at));
        });
    }
}

// ---- Cells

bool TPageMappe::DrawLastHeader(TZorGrid* grid, QPainter& painter, int col, int row, const QRect& rect)
{
    // Column 0 and row 0 hold the references, so with a ColCount of 13 the last header is column
    // 12 of row 0. The tests for greater than zero keep the corner cell out when a grid has no
    // data columns or rows.
    const int cols = grid->ColCount() - 1;
    const int rows = grid->RowCount() - 1;
    if ((row == 0 && col == cols && col > 0) || (col == 0 && row == rows && row > 0)) {
        painter.fillRect(rect, Skin(dm, &TZorSkin::MainColor, 0x261FE1));
        // The pen stays white on the painter after the return, to stand out against the filled
        // header.
        painter.setPen(Skin(dm, &TZorSkin::WhiteColor, 0xFFFFFF));
        return true;
    }
    return false;
}

// Tints a data cell by its value when map colouring is on. Selected cells are skipped so that the
// tint does not cover the selection, and a cell whose value cannot be read keeps its usual
// background.
void TPageMappe::DrawColouredCell(TZorGrid* grid, QPainter& painter, int col, int row, const QRect& rect,
                                  bool selected)
{
    if (DrawLastHeader(grid, painter, col, row, rect))
        return;
    if (!frame->MapColouring || row <= 0 || col <= 0 || selected || !grid->Data())
        return;
    TZorMatrix* m = grid->Data();
    double v = 0;
    // Grid indices count the header row and column while the matrix starts at 0, and the matrix
    // takes the row first: the cell at column 3, row 2 is element (1, 2).
    if (!HeldUserValueAt(m, row - 1, col - 1, v))
        return;
    // The data module keeps the matrix's extremes in CoeffA and CoeffC.
    const int b = MapCellShade(int(v), m->CoeffA, m->CoeffC);
    painter.fillRect(rect, QColor(255, b, b));
}

// Compares each cell with the first element of EmulationTiming and the time of its own row. Unlike
// the gas map it does not look at MapColouring, so the marks appear whether or not colouring is
// on. If one of the three values cannot be read, nothing is painted.
void TPageMappe::DrawPetrolCell(QPainter& painter, int col, int row, const QRect& rect, bool selected)
{
    if (DrawLastHeader(MappaBenzina, painter, col, row, rect))
        return;
    if (row <= 0 || col <= 0 || selected || !dm)
        return;
    double t0 = 0;
    double a = 0;
    double t1 = 0;
    TZorVector* timing = dm->Vector(u"EmulationTiming");
    TZorVector* rows = dm->Vector(u"RiferimentiTempiMappa");
    if (!timing || !rows || !MappaBenzina->Data() || !HeldUserValueAt(timing, 0, t0) ||
        !HeldUserValueAt(MappaBenzina->Data(), row - 1, col - 1, a) || !HeldUserValueAt(rows, row - 1, t1))
        return;
    painter.fillRect(rect, PetrolCellMarked(t0, int(a), t1) ? QColor(0xEF, 0x89, 0x8B) : palette().color(QPalette::Base));
}

// ---- Options

void TPageMappe::SetMapColor(bool on)
{
    frame->MapColouring = on;
    if (dm)
        dm->ZorRegistryData.SetIntegerValue(QStringLiteral("MapColor"), on ? 1 : 0);
    MappaGas->update();
    MappaDoppieIniettate->update();
}

// Brings everything that depends on the check box into line with it: the panel, the border round
// the gas map, the mode of the extra-injection frame and the packets behind the working points. It
// reads the state from the box itself, so the box must be set before the call.
void TPageMappe::CheckBoxMappaExtraInjClick()
{
    const bool on = CheckBoxMappaExtraInj->isChecked();
    PanelMappaDoppieIniettate->setVisible(on);
    ShapeMappaGas->SetPenColor(Skin(dm, &TZorSkin::MainColor, 0x261FE1));
    ShapeMappaGas->setVisible(on);
    if (frame->FrameExtraIniettate)
        frame->FrameExtraIniettate->SetMode(on ? 2 : 1);
    // Switching off leaves the vertical packets as they were last set.
    if (!on || !dm)
        return;
    // Picks the first name when the data module supports per-cylinder packets and the second when
    // it does not. In quantity mode the gas and petrol maps follow different packets; otherwise
    // both follow the same one.
    auto packet = [this](const char16_t* perCylinder, const char16_t* plain) {
        return dm->Packet(dm->SupportsPerCylinderPacket ? QStringView(perCylinder) : QStringView(plain));
    };
    if (dm->ExtraInjectionAsQuantity) {
        MappaGas->WorkingPoint()->SetVerticalPosition(packet(u"TinjGas2", u"QGas"));
        MappaBenzina->WorkingPoint()->SetVerticalPosition(packet(u"TinjGas", u"QBenz"));
    } else {
        MappaGas->WorkingPoint()->SetVerticalPosition(packet(u"Packet3_TinjBenz", u"TinjBenz"));
        MappaBenzina->WorkingPoint()->SetVerticalPosition(packet(u"Packet3_TinjBenz", u"TinjBenz"));
    }
}

void TPageMappe::SetExtraInjectionMap(bool on)
{
    // toggled fires only on a change of state. Blocking it and calling the handler directly makes
    // the handler run exactly once, even when the box already had the wanted state.
    const QSignalBlocker block(CheckBoxMappaExtraInj);
    CheckBoxMappaExtraInj->setChecked(on);
    CheckBoxMappaExtraInjClick();
}

// Adapts the page to what the data module reports. Connected with map support, or not connected,
// the panel follows the check box; connected without map support, it follows
// SupportsExtraInjections. The border is only ever hidden here, since showing it belongs to the
// click handler.
void TPageMappe::Refresh()
{
    if (!dm)
        return;
    if (!dm->SupportsExtraInjections)
        ShapeMappaGas->hide();
    if (dm->IsConnected() && dm->SupportsExtraInjectionMap) {
        PanelMappaDoppieIniettate->setVisible(CheckBoxMappaExtraInj->isChecked());
        if (!CheckBoxMappaExtraInj->isChecked())
            ShapeMappaGas->hide();
    } else if (dm->IsConnected()) {
        PanelMappaDoppieIniettate->setVisible(dm->SupportsExtraInjections);
        if (!dm->SupportsExtraInjections) {
            // The box is cleared silently, so the click handler does not run and the mode of the
            // extra-injection frame is not touched from here.
            const QSignalBlocker block(CheckBoxMappaExtraInj);
            CheckBoxMappaExtraInj->setChecked(false);
        }
    } else {
        PanelMappaDoppieIniettate->setVisible(CheckBoxMappaExtraInj->isChecked());
    }
    if (ValueEditExKMappa)
        if (TZorNumber* k = dm->Number(u"KMappa"))
            ValueEditExKMappa->setEnabled(k->Tag == 1);
    // A Tag of 1 on the number decides whether its edit is offered. A number that is not found
    // leaves the edit as it was.
    if (TZorNumber* delay = dm->Number(u"RitardoIngressoMappaBenz"))
        RitardoIngressoMappaBenzNumericEdit->setVisible(delay->Tag == 1);
}

void TPageMappe::ButtonGasMapResetClick()
{
    if (!dm)
        return;
    const QString question = dm->Translator ? dm->Translator->GetString(ResetGasMapText) : QString();
    // No is the default button, so pressing Enter by reflex does not reset the map.
    if (ShowMessage(question, ApplicationTitle(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    if (!BasesetF01)
        return;
    TZorNumber* fuel = dm->Number(u"TipoCarburante");
    TZorNumber* injector = dm->Number(u"TipoIniettoreSoftware");
    const auto clientCode = BrandLibraryEntryPoints._GetPersClientCode;
    // The default set is chosen from the fuel, the injector type and the client code of the brand.
    // A missing number or entry point counts as 0.
    const int r = BasesetF01(fuel ? fuel->GetIntValue() : 0, injector ? injector->GetIntValue() : 0,
                             clientCode ? clientCode(dm->BrandIndex) : 0);
    dm->LoadDefaultSubset(r, false, false, true);
}

// ---- 3-D view

TZor3DMap* TPageMappe::Map3D()
{
    // Made when first shown: an OpenGL view turns its whole window into a
    // composed one, which the page set needs only once the view is used.
    if (MappaGas3D)
        return MappaGas3D;
    MappaGas3D = new TZor3DMap(TabMappeGas);
    MappaGas3D->setObjectName(QStringLiteral("MappaGas3D"));
    // Takes the grid's place exactly, as only one of the two is shown at a time. The geometry is
    // copied once, when the view is made.
    MappaGas3D->setGeometry(MappaGas->geometry());
    MappaGas3D->SetBackGroundColor(0xFFFFFF);
    // The largest sphere the view allows: visible at the default distance.
    MappaGas3D->SetSphereRadius(0.25);
    MappaGas3D->SetDefaultDistance(true);
    MappaGas3D->SetSphereColor(0x0000FF);
    MappaGas3D->SetNavigationKeys(MapViewNavigationKeys());
    if (dm) {
        MappaGas3D->SetData(dm->Matrix(u"MappaGas"));
        MappaGas3D->SetColRef(dm->Vector(u"RiferimentiGiriMappa"));
        MappaGas3D->SetRowRef(dm->Vector(u"RiferimentiTempiMappa"));
    }
    // Without the filter the clicks on the view would not reach MappaGas3DClick.
    MappaGas3D->installEventFilter(this);
    MappaGas3D->hide();
    return MappaGas3D;
}

void TPageMappe::EnableMap3DButtonClick()
{
    // ShowMap3D returns the state it has set, and the caption names the other view, the one the
    // next click brings.
    EnableMap3DButton->setText(ShowMap3D(!Map3DShown()) ? QStringLiteral("2D") : QStringLiteral("3D"));
}

bool TPageMappe::Map3DShown() const
{
    // Asks for the view's own hidden flag and not isVisible, which would also be false while
    // another tab covers the sheet and would make the button switch the wrong way.
    return MappaGas3D && !MappaGas3D->isHidden();
}

bool TPageMappe::ShowMap3D(bool show)
{
    // Makes the view on first use, so MappaGas3D can be used without a check in both branches
    // below.
    Map3D();
    if (!show) {
        MappaGas3D->hide();
        MappaGas->show();
        if (MappaGas->isEnabled())
            MappaGas->setFocus();
        return false;
    }
    // The view is shown and given the focus before the grid is hidden. Hiding a focused widget
    // first would make Qt pass the focus to some other control, and the navigation keys would go
    // there.
    MappaGas3D->show();
    if (MappaGas3D->isEnabled())
        MappaGas3D->setFocus();
    MappaGas->hide();
    MappaGas3D->Redraw();
    return true;
}

// Each left click flips between the default distance and the other one. The focus is taken as
// well, so that the navigation keys work after a click.
void TPageMappe::MappaGas3DClick()
{
    if (!MappaGas3D)
        return;
    if (MappaGas3D->isEnabled())
        MappaGas3D->setFocus();
    MappaGas3D->SetDefaultDistance(!MappaGas3D->DefaultDistance());
}

void TPageMappe::ButtonHelp3DClick()
{
    if (OnHelp3D)
        OnHelp3D();
    // Clicking the help button may have taken the focus, so it is given back to the view if that
    // is on screen.
    if (MappaGas3D && MappaGas3D->isVisible() && MappaGas3D->isEnabled())
        MappaGas3D->setFocus();
}

// Compares key and modifiers together, so Ctrl+Z matches while Z alone or Ctrl+Shift+Z does not.
// Items without a shortcut are passed over.
QAction* TPageMappe::KeyItem(const QKeyEvent* key) const
{
    const QKeySequence pressed(key->keyCombination());
    for (QAction* a : PopupMappa->actions())
        if (!a->shortcut().isEmpty() && a->shortcut() == pressed)
            return a;
    return nullptr;
}

// Qt first sends a ShortcutOverride; accepting it makes the key come back as an ordinary KeyPress
// instead of firing a window shortcut. Ctrl+Z thus passes here twice and runs its item only the
// second time. Returning true keeps the grid from handling the key too.
bool TPageMappe::GridKey(TZorGrid* grid, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    QAction* item = KeyItem(static_cast<QKeyEvent*>(event));
    if (!item)
        return false;
    // A map grid with the focus takes its menu's keys before any shortcut
    // of the window; the press then runs the item.
    event->accept();
    if (event->type() == QEvent::KeyPress) {
        // A disabled action ignores trigger, and the enabled states may date from another grid or
        // an earlier menu, so they are renewed for this grid first.
        RefreshItems(grid);
        item->trigger();
    }
    return true;
}

bool TPageMappe::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* grid = qobject_cast<TZorGrid*>(watched); grid && grid->property("PopupMappa").toBool() &&
                                                        GridKey(grid, event))
        return true;
    // The release is only observed: it is not consumed and still reaches the view.
    if (MappaGas3D && watched == MappaGas3D && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        MappaGas3DClick();
    return QWidget::eventFilter(watched, event);
}

// ---- Pop-up menu

void TPageMappe::PopupMappaPopup(TZorGrid* grid)
{
    popupGrid = grid;
    RefreshItems(grid);
}

void TPageMappe::RefreshItems(TZorGrid* grid)
{
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    MenuIncolla->setEnabled(clip && clip->hasText());
    MenuUndo->setEnabled(grid && grid->CanUndo());
}

void TPageMappe::MenuCopiaClick()
{
    if (popupGrid)
        popupGrid->CopyToClipboard();
}

void TPageMappe::MenuIncollaClick()
{
    if (popupGrid)
        popupGrid->PasteFromClipboard();
}

// Extend and undo can come from a key with no menu open, when popupGrid may be unset or name
// another grid, so they act on the grid that has the focus. Null means that no grid has it, and
// the callers then do nothing.
TZorGrid* TPageMappe::FocusedGrid() const
{
    for (TZorGrid* grid : frame->findChildren<TZorGrid*>())
        if (grid->focusPolicy() != Qt::NoFocus && grid->hasFocus())
            return grid;
    return nullptr;
}

void TPageMappe::MenuEstendiRaggio(int tag)
{
    TZorGrid* grid = FocusedGrid();
    if (!grid)
        return;
    if (tag == 1)
        grid->SelectWholeRows();
    else if (tag == 2)
        grid->SelectWholeColumns();
    else
        grid->GrowSelection();
}

void TPageMappe::MenuUndoClick()
{
    if (TZorGrid* grid = FocusedGrid(); grid && grid->CanUndo())
        grid->Undo();
}
