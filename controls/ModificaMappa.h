#pragma once
// TFormModMappa: the modify dialog of the map grid. It takes one number and
// how to apply it to the selected cells: set, add, or change by a percentage.
#include <QDialog>

struct TNumberFilter;

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The frame of the map dialogs: caption, tool-window border, fixed client
// size and the 11-pixel font.
void PrepareMapDialog(QDialog* dialog, const QString& caption, int width, int height);

class TFormModMappa : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormModMappa)

public:
    explicit TFormModMappa(QWidget* parent);
    ~TFormModMappa() override;

    QLineEdit* EditValore;
    QGroupBox* GroupModalita;
    QRadioButton* ModeItems[3];
    QPushButton* ButtonOK;
    QPushButton* ButtonAnnulla;

    // The edit text as a number; 0 when it is not one.
    double GetDouble() const;
    // False when the text is not a number (empty, "-").
    bool TryGetDouble(double& value) const;
    void SetDouble(double value);
    int GetInt() const;
    void SetInt(int value);
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The mode chosen when the dialog closed.
    int Mode() const { return mode; }
    bool RealNumbers = true;

    // The typed character after the number filter (0 when swallowed).
    QChar EditValoreKeyPress(QChar key) const;

    // Shown, the dialog first fits its captions.
    void setVisible(bool visible) override;

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Widens the edit, the operations and the dialog until every operation's
    // caption shows whole; the buttons stay beside the operations.
    void FitCaptions();
    TNumberFilter ValueRules() const;

    int mode = 0;
};
