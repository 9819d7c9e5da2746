#pragma once
// The injectors page of the configuration page set: the injector
// association (which cut-off wire pair, bank and gas injector serve each
// cylinder) and the gas and petrol injector parameters.
#include <QPointer>
#include <QWidget>

#include "pages/PageColumn.h"

#include <cstdint>
#include <initializer_list>
#include <tuple>
#include <utility>
#include <vector>

class QComboBox;
class QTabWidget;
class TCustomDrawGrid;
class TFrameConfigA;
class TSerialDataModule;
class TValueEditEx;
class TZorCheckBox;
class TZorComboBox;

// One cylinder's byte of SequenzaGas: bits 0..3 the wire pair, 4..7 the gas injector.
inline int WirePairOf(int v) { return v & 0x0F; }
inline int GasInjectorOf(int v) { return (v >> 4) & 0x0F; }
inline uint8_t WithWirePair(int v, int index) { return uint8_t((v & ~0x0F) | (index & 0x0F)); }
inline uint8_t WithGasInjector(int v, int index) { return uint8_t((v & ~0xF0) | ((index & 0x0F) << 4)); }
// The bank bits with cylinder (from 1) set to bank (0 or 1); other bits kept.
// A cylinder outside the 16 bits changes nothing.
int WithBank(int banks, int cylinder, int bank);
// The bank (0 or 1) of a cylinder (from 1); 0 outside the 16 bits.
int BankOf(int banks, int cylinder);
// The item a list of count items shows for index: none (-1) when the list
// does not hold it.
inline int ItemOrNone(int index, int count) { return index >= 0 && index < count ? index : -1; }
// The cylinders whose wire pair (first) or gas injector (second) another
// cylinder shares, among the first cylinders bytes; 0-based rows.
std::pair<std::vector<int>, std::vector<int>> AssociationConflicts(const std::vector<int>& bytes, int cylinders);

class TPageIniettori : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPageIniettori)

public:
    TPageIniettori(TFrameConfigA* frame, TSerialDataModule* dm, QWidget* parent);

    void AssociazioneIniettoriShow();
    void GridSequenzaSelectCell(int col, int row);
    void ComboBoxExStaccaInjChange(int index);
    void ComboBoxBankChange(int index);
    void ComboBoxInjGasChange(int index);
    void SfasamentoIniettoriComboBoxChange(int index);
    void DemagModeSelectionClick();
    void PageControlIniettoriChange();
    // The number of cylinder rows: the ECU's count bounded by the table.
    int Cylinders() const;
    // The element of SequenzaGas for a cylinder row (from 1), as held.
    int SequenceByte(int row) const;

    QTabWidget* PageControlIniettori = nullptr;
    QWidget* AssociazioneIniettori = nullptr;
    QWidget* ParametriIniettoriGasVN14 = nullptr;
    QWidget* ParametriIniettoriGasL99 = nullptr;
    QWidget* ParametriIniettoriBenzina = nullptr;
    QWidget* ParametriIniettoriBenzina1 = nullptr;
    QComboBox* SfasamentoInjComboBox = nullptr;
    TCustomDrawGrid* GridSequenza = nullptr;
    QComboBox* ComboBoxExStaccaInj = nullptr;
    QComboBox* ComboBoxBank = nullptr;
    QComboBox* ComboBoxInjGas = nullptr;
    TZorCheckBox* DemagModeSelection = nullptr;
    TValueEditEx* DurataRicircolo = nullptr;
    // Not offered by the page set: null unless a page makes it.
    QPointer<TValueEditEx> OffestIniettoreBenzExtra;

private:
    void BuildAssociation();
    void BuildGasParameters();
    TPageColumn ReadOnlyEdits(QWidget* panel,
                              std::initializer_list<std::tuple<const char*, const char*, const char*, const char*>> rows);
    void BuildPetrolParameters();
    void DrawSequenceCell(QPainter& painter, int col, int row, const QRect& rect);
    void DrawAssociationWarnings(QPainter& painter);
    void WriteSequence(int row, uint8_t value);

    TFrameConfigA* frame;
    TSerialDataModule* dm;
    int lastPhaseIndex = -1;
    bool loading = false;
};
