#pragma once
// TFormRiferimenti: the references dialog of the map grid. One numeric edit
// per breakpoint, the focused one always in view; closing with OK can insist
// that they are strictly sorted as the unit will hold them.
#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class TNumericEdit;

class TFormRiferimenti : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormRiferimenti)

public:
    explicit TFormRiferimenti(QWidget* parent);
    ~TFormRiferimenti() override;

    QLabel* LabelTitolo;
    QScrollArea* BoxRiferimenti;
    QPushButton* ButtonOk;
    QPushButton* ButtonAnnulla;

    void SetSortType(int type) { sortType = type; }
    void SetSortErrorText(const QString& text) { sortError = text; }
    // The value breakpoint i holds once the value is written (within the
    // write's limits, converted and rounded as the unit keeps it); without
    // it, the edit's value.
    void SetHeldValue(std::function<double(int, double)> held) { heldValue = std::move(held); }
    // Adds the label and the edit ("Edit" and the index) of the next breakpoint.
    void AddReference(const QString& label, bool disableLimit, double minValue, double maxValue, double precision,
                      double value);
    int Count() const { return int(edits.size()); }
    TNumericEdit* Edit(int index) const;

    // The sort check of closing with OK: false (after the message) when refused.
    bool FormCloseQuery();

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* box;
    std::vector<TNumericEdit*> edits;
    int sortType = 0;
    QString sortError;
    std::function<double(int, double)> heldValue;
};
