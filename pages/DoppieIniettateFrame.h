#pragma once
// TFrameExtraIniettate: how the ECU treats extra petrol injections while
// running on gas (left to petrol, a fixed gas contribution, or extra gas
// injections), on the strategies page. With the extra-injection map on the
// choice stays visible and the values it governs are locked.
#include <QFrame>

class QRadioButton;
class TSerialDataModule;
class TValueEditEx;
class TZorRadioGroup;

class TFrameExtraIniettate : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrameExtraIniettate)

public:
    TFrameExtraIniettate(TSerialDataModule* dm, QWidget* parent);

    // 0 and 1: the extra-injection map off; 2: on.
    void SetMode(unsigned mode);
    unsigned Mode() const { return mode; }
    void ApplyTexts();
    void Refresh();
    void ApplySkin();
    // A user's choice on the radio group (fromGroup) or on an option.
    void ObjClick(bool fromGroup);

    QWidget* PanelDoppieIniettate = nullptr;
    TZorRadioGroup* RadioGroupDoppieIniettate = nullptr;
    QWidget* DIPanelOption1 = nullptr;
    QRadioButton* DIOption1_1 = nullptr;
    QRadioButton* DIOption1_2 = nullptr;
    TValueEditEx* ContributoFissoValue = nullptr;
    TValueEditEx* OffestIniettoreGasExtra = nullptr;
    TValueEditEx* TempoAperturaMinimoExtra = nullptr;

private:
    void GroupClicked() { ObjClick(true); }
    void WriteOptions();
    // Extra injections left to petrol: the options locked.
    void ShowNotManaged();
    bool Locked() const;
    int Options() const;
    void WireGroup();
    void SetEdits(bool fixed, bool offset, bool minimum);

    TSerialDataModule* dm;
    unsigned mode = 0;
    bool updating = false;
    bool reentry = false;
};
