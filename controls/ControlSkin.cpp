/*
 * Applies a skin's colours and pictures to the program's controls. ApplyControlSkin walks the
 * widgets below a root and hands those whose class and rule bit match to the Skin function of that
 * class; buttons, gauges and single shapes are not in that walk and need direct calls. Pictures
 * are loaded through TZorSkin, and the helpers at the top recolour back shapes and unit labels.
 */
#include "controls/ControlSkin.h"

#include "program/Picture.h"
#include "program/ZorSkin.h"
#include "controls/ButtonImage.h"
#include "controls/Gauge.h"
#include "controls/NumericEdit.h"
#include "controls/NumericEditEx.h"
#include "controls/PanelImage.h"
#include "controls/ValueEditEx.h"
#include "controls/ZorComboBox.h"

namespace {
QImage SkinPng(const TZorSkin& skin, int n, const QImage& current)
{
    // Starting from the current image means that whatever the loader leaves untouched stays on the
    // control.
    TPicture picture{current};
    skin.LoadSkinPicture(skin.SkinPictureNumber(n), picture, SkinPicturePng);
    return picture.Bitmap;
}

void ColourShape(TZorShape* shape, const QColor& color)
{
    // A control without the shape style has no back shape.
    if (!shape)
        return;
    shape->SetBrushColor(color);
    shape->SetPenColor(color);
}

void ColourUnitLabel(QLabel* unit, const QColor& color)
{
    if (!unit)
        return;
    QPalette pal = unit->palette();
    pal.setColor(QPalette::Window, color);
    unit->setPalette(pal);
    // A child label does not paint its palette's Window colour unless it fills its own background.
    unit->setAutoFillBackground(true);
}

// The unit label of a skinned edit again, with its text kept, in MainColor.
template <class Edit>
void RenewUnitLabel(Edit* edit, const TZorSkin& skin)
{
    if (!edit->UseUnitLabel())
        return;
    // Copied out first, so the text survives whatever SetUseUnitLabel does to the label.
    const QString text = edit->UnitLabel()->text();
    edit->SetUseUnitLabel(true);
    edit->SetUnitText(text);
    ColourUnitLabel(edit->UnitLabel(), ToQColor(skin.MainColor));
}
}

void SkinPanelImage(TPanelImage* panel, const TZorSkin& skin, bool clearBevel)
{
    // Pieces 0 to 7: bottom centre, bottom left, bottom right, centre left,
    // centre right, top centre, top left, top right.
    static const TPanelImage::TPiece order[] = {
        TPanelImage::pBottomCenter, TPanelImage::pBottomLeft, TPanelImage::pBottomRight, TPanelImage::pCenterLeft,
        TPanelImage::pCenterRight,  TPanelImage::pTopCenter,  TPanelImage::pTopLeft,     TPanelImage::pTopRight,
    };
    // The position in order is the piece's picture number, so the array must keep its sequence: n
    // = 6 loads the top left.
    for (int n = 0; n < 8; ++n)
        panel->SetPicture(order[n], SkinPng(skin, n, panel->Picture(order[n])));
    panel->SetColor(ToQColor(skin.WhiteColor));
    if (clearBevel)
        panel->SetBevelInner(TPanelImage::bvNone);
}

void SkinComboBox(TZorComboBox* combo, const TZorSkin& skin)
{
    // The shape style comes first, because ColourShape does nothing while there is no back shape.
    combo->SetSkinStyle(asShape);
    ColourShape(combo->BackShape(), ToQColor(skin.MainColor));
    combo->SetStyle(csDropDown);
}

void SkinValueEdit(TValueEditEx* edit, const TZorSkin& skin)
{
    // The unit's use and text are noted before the style changes, then set again on the finished
    // edit.
    const bool hadUnit = edit->UseUnitLabel();
    const QString text = hadUnit ? edit->UnitLabel()->text() : QString();
    edit->SetSkinStyle(asShape);
    ColourShape(edit->BackShape(), ToQColor(skin.MainColor));
    if (hadUnit) {
        edit->SetUseUnitLabel(true);
        edit->SetUnitText(text);
        ColourUnitLabel(edit->UnitLabel(), ToQColor(skin.MainColor));
    }
}

void SkinNumericEditEx(TNumericEditEx* edit, const TZorSkin& skin)
{
    RenewUnitLabel(edit, skin);
}

void SkinNumericEdit(TNumericEdit* edit, const TZorSkin& skin)
{
    // The unit label is renewed before the style is set. Unlike SkinValueEdit, this leaves the
    // back shape's colours alone.
    RenewUnitLabel(edit, skin);
    edit->SetSkinStyle(asShape);
}

void SkinBackShape(TZorShape* shape, const TZorSkin& skin)
{
    ColourShape(shape, ToQColor(skin.MainColor));
}

void SkinButtonImage(TButtonImage* button, const TZorSkin& skin, int n)
{
    button->SetPictureNotSelected(SkinPng(skin, n, button->PictureNotSelected()));
    // A button takes two consecutive pictures, and the second serves both selected and focused: n
    // = 4 uses 4 and 5.
    button->SetPictureSelected(SkinPng(skin, n + 1, button->PictureSelected()));
    button->SetPictureFocused(SkinPng(skin, n + 1, button->PictureFocused()));
}

void SkinGauge(TZORGauge* gauge, const TZorSkin& skin, int dialNumber)
{
    gauge->SetColoreLancetta(ToQColor(skin.MainColor));
    gauge->SetColoreCerchioLancetta(ToQColor(skin.BlackColor));
    TPicture dial;
    // dialNumber goes to the loader as it is, without the SkinPictureNumber step of SkinPng, and
    // the picture starts empty, so the old dial is no fallback.
    skin.LoadSkinPicture(dialNumber, dial, SkinPictureBitmap);
    gauge->DialImage() = dial.Bitmap;
    // Replaces the gauge's value, so a reading has to be set after skinning.
    gauge->SetValue(1);
}

void ApplyControlSkin(QWidget* root, const TZorSkin& skin, unsigned rules, const char* skipPanel)
{
    // The list is complete before the loop starts, so shapes and labels created by the skinning
    // are not visited; root itself is not in it.
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // The exact class name decides, and it is what makes the static_casts below valid. A
        // subclass with its own Q_OBJECT has another name and is passed over.
        const QByteArray cls = w->metaObject()->className();
        if ((rules & srPanelImage) && cls == "TPanelImage") {
            // Just the named panel is left out; the controls inside it are in the list themselves
            // and are still skinned.
            if (!skipPanel || w->objectName() != QLatin1String(skipPanel))
                SkinPanelImage(static_cast<TPanelImage*>(w), skin);
        } else if ((rules & srComboBox) && cls == "TZorComboBox") {
            SkinComboBox(static_cast<TZorComboBox*>(w), skin);
        } else if ((rules & srValueEdit) && cls == "TValueEditEx") {
            SkinValueEdit(static_cast<TValueEditEx*>(w), skin);
        } else if ((rules & srNumericEditEx) && cls == "TNumericEditEx") {
            SkinNumericEditEx(static_cast<TNumericEditEx*>(w), skin);
        } else if ((rules & srNumericEdit) && cls == "TNumericEdit") {
            SkinNumericEdit(static_cast<TNumericEdit*>(w), skin);
        }
    }
}
