#pragma once
// TEmulationElement: what the two kinds of emulation phase frames share:
// the title, the petrol-injector switch, the current and time edits, the
// values shown without a change event and read back as the unit holds them.
#include <QFrame>

class QCheckBox;
class QLabel;
class TNumericEditEx;

// The current byte for a number of amperes (tenths, rounded).
int CurrentFromAmps(double amps);
// A time as written: rounded half away from zero.
int TimeFromValue(double value);

class TEmulationElement : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TEmulationElement)

public:
    // Shows the values without a change event.
    void SetValues(bool on, int current, int time);
    void GetValues(bool& on, int& current, int& time);
    // The title in upper case.
    void SetTitle(const QString& text);
    QString Title() const;
    // The frame's change handler, unless values are being shown.
    virtual void DoChange();

    QWidget* PanelData = nullptr;
    QLabel* TitleLabel = nullptr;
    TNumericEditEx* CurrentNumericEdit = nullptr;
    TNumericEditEx* TimeNumericEdit = nullptr;

protected:
    explicit TEmulationElement(QWidget* parent);

    // The title on a silver ground, centred.
    void BuildTitle(QWidget* parent, const QRect& geometry);
    // The current (amperes) and time edits with their units.
    void BuildEdits(QWidget* parent, double currentPrecision, const QRect& current, const QString& timeUnit,
                    const QRect& time);
    // The switch box; its clicks and the edits' changes fire DoChange.
    void SetSwitchBox(QCheckBox* box);
    // The current as shown and as read; in amperes unless a frame shows levels.
    virtual void ShowCurrent(int current);
    virtual int CurrentValue();
    bool Updating() const { return updating; }
    void SetUpdating(bool on) { updating = on; }

private:
    // Calls the frame's typed change handler.
    virtual void FireChange() = 0;

    QCheckBox* switchBox = nullptr;
    bool updating = false;
};
