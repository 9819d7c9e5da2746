#pragma once
// How the skin appliers of the forms dress the program's own controls: one
// function per rule, and a walk over a form's controls for the rules a form
// applies. The pictures come from the brand library by the running skin's
// numbers.
class QWidget;
class TButtonImage;
class TNumericEdit;
class TNumericEditEx;
class TPanelImage;
class TValueEditEx;
class TZORGauge;
class TZorComboBox;
class TZorShape;
class TZorSkin;

// The rules of the walk, by number: 1 picture panels, 3 combo boxes, 6 value
// edits, 7 numeric edits with a Value, 8 plain numeric edits.
enum TSkinRule : unsigned {
    srPanelImage = 1u << 1,
    srComboBox = 1u << 3,
    srValueEdit = 1u << 6,
    srNumericEditEx = 1u << 7,
    srNumericEdit = 1u << 8,
    srAllControls = srPanelImage | srComboBox | srValueEdit | srNumericEditEx | srNumericEdit,
};

// Rule 1: the eight border pieces of the skin, the panel colour WhiteColor,
// and (with clearBevel) no inner bevel.
void SkinPanelImage(TPanelImage* panel, const TZorSkin& skin, bool clearBevel = true);
// Rule 3: a back shape in MainColor, style csDropDown.
void SkinComboBox(TZorComboBox* combo, const TZorSkin& skin);
// Rule 6: a back shape in MainColor; a unit label keeps its text and takes MainColor.
void SkinValueEdit(TValueEditEx* edit, const TZorSkin& skin);
// Rule 7: the unit label keeps its text and takes MainColor.
void SkinNumericEditEx(TNumericEditEx* edit, const TZorSkin& skin);
// Rule 8: as rule 7, then a back shape.
void SkinNumericEdit(TNumericEdit* edit, const TZorSkin& skin);
// A back shape's brush and pen in MainColor (none: nothing).
void SkinBackShape(TZorShape* shape, const TZorSkin& skin);
// A picture button from the skin pair n (not selected), n + 1 (selected and focused).
void SkinButtonImage(TButtonImage* button, const TZorSkin& skin, int n);
// A gauge's dial from a bitmap of the brand library, needle and hub in the
// skin's colours, the needle drawn at value 1.
void SkinGauge(TZORGauge* gauge, const TZorSkin& skin, int dialNumber);

// Applies the chosen rules to every control under root, by exact class; the
// panels named in skipPanel keep their own pictures.
void ApplyControlSkin(QWidget* root, const TZorSkin& skin, unsigned rules, const char* skipPanel = nullptr);
