#pragma once
// TEmuBenzElementFrame: one row of the fourteen-phase petrol-injector
// emulation table: title, current in amperes, petrol injector on, duration.
#include "pages/EmulationElement.h"

#include <functional>

class QCheckBox;

class TEmuBenzElementFrame : public TEmulationElement {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TEmuBenzElementFrame)

public:
    explicit TEmuBenzElementFrame(QWidget* parent);

    std::function<void(TEmuBenzElementFrame* sender)> OnChange;
    std::function<void(TEmuBenzElementFrame* sender)> OnSelect;

    QCheckBox* PetrolON = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FireChange() override;
};
