#pragma once
// A form with one of each control, dressed in a skin: for the skin tests and
// for a screenshot to look at.
#include <QWidget>

class TZorSkin;
class TButtonImage;
class TPanelImage;
class TValueEditEx;
class TZorComboBox;
class TNumericEdit;
class TZORGauge;

struct TShowcaseForm {
    QWidget Form;
    TPanelImage* Panel = nullptr;
    TPanelImage* PanelChart = nullptr;
    TButtonImage* Button = nullptr;
    TValueEditEx* ValueEdit = nullptr;
    TZorComboBox* Combo = nullptr;
    TNumericEdit* Numeric = nullptr;
    TZORGauge* Gauge = nullptr;

    TShowcaseForm();
    // The form's skin step: the control rules, a button pair, a gauge dial.
    void ApplySkin(const TZorSkin& skin);
};
