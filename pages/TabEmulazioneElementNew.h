#pragma once
// TEmuBenzElementFrame: one row of the fourteen-phase petrol-injector
// emulation table: title, current in amperes, petrol injector on, duration.
#include <QFrame>

#include <functional>

class QCheckBox;
class QLabel;
class TNumericEditEx;

class TEmuBenzElementFrame : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TEmuBenzElementFrame)

public:
    explicit TEmuBenzElementFrame(QWidget* parent);

    void SetValues(bool petrolOn, int current, int time);
    void GetValues(bool& petrolOn, int& current, int& time);
    void SetTitle(const QString& text);
    virtual void DoChange();

    std::function<void(TEmuBenzElementFrame* sender)> OnChange;
    std::function<void(TEmuBenzElementFrame* sender)> OnSelect;

    QWidget* PanelData = nullptr;
    QLabel* TitleLabel = nullptr;
    TNumericEditEx* CurrentNumericEdit = nullptr;
    QCheckBox* PetrolON = nullptr;
    TNumericEditEx* TimeNumericEdit = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool updating = false;
};
