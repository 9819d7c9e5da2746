#pragma once
// The maps page of the configuration page set: the gas map with its 3-D
// view, the petrol map, the optional extra-injection map, the pop-up menu
// shared by every map grid of the set and the reset of the gas map.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QEvent;
class QKeyEvent;
class QMenu;
class QPushButton;
class QTabWidget;
class TFrameConfigA;
class TSerialDataModule;
class TValueEditEx;
class TZor3DMap;
class TZorCheckBox;
class TZorGrid;
class TZorLabel;
class TZorShape;

// The blue-green level of a coloured gas-map cell: 255 (white) at the least
// value down to 128 (pale red) at the greatest; 255 for an empty range.
int MapCellShade(int value, double greatest, double least);
// A petrol-map cell that the emulation timing t0 marks: t0 and the cell's
// value a not 0, and 0.1 x t0 < a x t1 with t1 the row's reference.
bool PetrolCellMarked(double t0, int a, double t1);
// The nine navigation characters of the 3-D view, in the order its
// SetNavigationKeys takes them, from the page's keys by meaning.
QString MapViewNavigationKeys();

class TPageMappe : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPageMappe)

public:
    TPageMappe(TFrameConfigA* frame, TSerialDataModule* dm, QWidget* parent);

    // Attaches the pop-up menu to the map grids of the whole page set.
    void AttachPopup();
    void SetMapColor(bool on);
    void SetExtraInjectionMap(bool on);
    // The refresh when the maps page is entered.
    void Refresh();
    void CheckBoxMappaExtraInjClick();
    void ButtonGasMapResetClick();
    void EnableMap3DButtonClick();
    // The 3-D view in place of the grid (show) or the grid again; the one
    // shown takes the focus when it can. True when the 3-D view is shown.
    bool ShowMap3D(bool show);
    bool Map3DShown() const;
    void MappaGas3DClick();
    void ButtonHelp3DClick();
    // The pop-up menu opened on a grid: enables its items.
    void PopupMappaPopup(TZorGrid* grid);
    // The items enabled as they stand for the grid: paste by the clipboard, undo by the grid.
    void RefreshItems(TZorGrid* grid);
    void MenuCopiaClick();
    void MenuIncollaClick();
    void MenuEstendiRaggio(int tag);
    void MenuUndoClick();
    // The grid of the page set that has the keyboard focus, or null.
    TZorGrid* FocusedGrid() const;
    TZorGrid* PopupGrid() const { return popupGrid; }
    // The 3-D view of the gas map, made when first needed.
    TZor3DMap* Map3D();

    // Shows the help of the 3-D view (the notice pop-up of the main window).
    std::function<void()> OnHelp3D;

    QTabWidget* PageControlMappe = nullptr;
    QWidget* TabMappeGas = nullptr;
    QWidget* TabMappaBenzina = nullptr;
    TZorGrid* MappaGas = nullptr;
    TZor3DMap* MappaGas3D = nullptr;  // null until first shown
    QWidget* PanelMappaDoppieIniettate = nullptr;
    TZorGrid* MappaDoppieIniettate = nullptr;
    TZorLabel* TempoExtraInjBenz = nullptr;
    TZorLabel* TempoExtraInjGas = nullptr;
    TZorLabel* QuantitaExtraInjBenz = nullptr;
    TZorLabel* QuantitaExtraInjGas = nullptr;
    TZorCheckBox* CheckBoxMappaExtraInj = nullptr;
    TZorShape* ShapeMappaGas = nullptr;
    QWidget* PanelQ = nullptr;
    TZorLabel* LabelQBenz = nullptr;
    TZorLabel* LabelQGas = nullptr;
    TValueEditEx* TempoAperturaMinimo = nullptr;
    QPointer<TValueEditEx> ValueEditExKMappa;
    QPushButton* ButtonGasMapReset = nullptr;
    QPushButton* EnableMap3DButton = nullptr;
    QPushButton* ButtonHelp3D = nullptr;
    TZorGrid* MappaBenzina = nullptr;
    QWidget* PanelQBenz = nullptr;
    TValueEditEx* RitardoIngressoMappaBenzNumericEdit = nullptr;
    QMenu* PopupMappa = nullptr;
    QAction* MenuCopia = nullptr;
    QAction* MenuIncolla = nullptr;
    QAction* MenuEstendi = nullptr;
    QAction* MenuEstendiRiga = nullptr;
    QAction* MenuEstendiColonna = nullptr;
    QAction* MenuUndo = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildGasTab();
    void BuildPetrolTab();
    void BuildPopup();
    // The menu's item whose key was pressed, or null.
    QAction* KeyItem(const QKeyEvent* key) const;
    // A key on a map grid: its menu item's key is taken (true) and, when pressed, runs the item.
    bool GridKey(TZorGrid* grid, QEvent* event);
    TZorGrid* MapGrid(QWidget* parent, const char* name, const char* matrix, const char* cols, const char* rows);
    // Cell colours of the gas map and of the extra-injection map.
    void DrawColouredCell(TZorGrid* grid, QPainter& painter, int col, int row, const QRect& rect, bool selected);
    void DrawPetrolCell(QPainter& painter, int col, int row, const QRect& rect, bool selected);
    // The two last header cells in the accent colour.
    bool DrawLastHeader(TZorGrid* grid, QPainter& painter, int col, int row, const QRect& rect);

    TFrameConfigA* frame;
    TSerialDataModule* dm;
    QPointer<TZorGrid> popupGrid;
};
