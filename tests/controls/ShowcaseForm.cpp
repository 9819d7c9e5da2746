/*
 * Builds a 1024 by 768 form filled with sample controls and dresses it in a skin. The constructor
 * places everything at fixed positions with sample texts and values; ApplySkin then runs the
 * general control skinning over the whole form and treats the button, the gauge and the background
 * on their own. Some controls stay reachable through members, while the others are kept only in
 * local pointers and belong to their parent panel.
 */
#include "ShowcaseForm.h"

#include "program/ZorSkin.h"
#include "controls/ButtonImage.h"
#include "controls/ControlSkin.h"
#include "controls/EditEx.h"
#include "controls/Gauge.h"
#include "controls/KeyComboBox.h"
#include "controls/NumericEdit.h"
#include "controls/NumericEditEx.h"
#include "controls/PanelImage.h"
#include "controls/ValueEditEx.h"
#include "controls/ZorCheckBox.h"
#include "controls/ZorComboBox.h"
#include "controls/ZorGroupBox.h"
#include "controls/ZorLabel.h"
#include "controls/ZorLabeledEdit.h"
#include "controls/ZorRadioGroup.h"

TShowcaseForm::TShowcaseForm()
{
    Form.resize(1024, 768);
    Form.setAutoFillBackground(true);
    Panel = new TPanelImage(&Form);
    Panel->setObjectName(QStringLiteral("PanelMain"));
    Panel->setGeometry(10, 10, 660, 740);
    PanelChart = new TPanelImage(&Form);
    // ApplySkin passes this same name to ApplyControlSkin as a string, so the two must change
    // together.
    PanelChart->setObjectName(QStringLiteral("PanelChart"));
    PanelChart->setGeometry(690, 420, 320, 330);

    ValueEdit = new TValueEditEx(Panel);
    ValueEdit->setObjectName(QStringLiteral("EditPressure"));
    ValueEdit->setGeometry(200, 40, 96, 22);
    ValueEdit->EditLabel()->SetCaption(QStringLiteral("Pressione"));
    ValueEdit->SetUseUnitLabel(true);
    ValueEdit->SetUnitText(QStringLiteral("bar"));
    ValueEdit->setText(QStringLiteral("1.25"));

    Combo = new TZorComboBox(Panel);
    Combo->setGeometry(200, 90, 140, 24);
    Combo->ComboLabel()->SetCaption(QStringLiteral("Iniettori"));
    Combo->addItems({QStringLiteral("Tipo A"), QStringLiteral("Tipo B")});

    // Has a unit label but no caption set, whereas ValueEdit has both and numericEx only a
    // caption.
    Numeric = new TNumericEdit(Panel);
    Numeric->setGeometry(200, 140, 80, 22);
    Numeric->SetUseUnitLabel(true);
    Numeric->SetUnitText(QStringLiteral("ms"));
    Numeric->SetValue(2.5);

    auto* numericEx = new TNumericEditEx(Panel);
    numericEx->setGeometry(200, 190, 80, 22);
    numericEx->Label()->SetCaption(QStringLiteral("Corrente"));
    numericEx->SetValue(4);

    auto* text = new TEditEx(Panel);
    text->setGeometry(200, 240, 200, 22);
    text->Label()->SetCaption(QStringLiteral("Note"));
    text->SetText(QStringLiteral("Vettura di prova"));

    auto* labeled = new TZorLabeledEdit(Panel);
    labeled->setGeometry(200, 300, 60, 22);
    labeled->EditLabel()->SetCaption(QStringLiteral("Errors deleted count:"));
    labeled->EditLabel()->SetLabelSpacing(20);
    // The caption sits left of the edit, which starts at 200 to leave room for the long text and
    // its spacing of 20.
    labeled->EditLabel()->SetLabelPosition(lpLeft);

    auto* keyCombo = new TKeyComboBox(Panel);
    keyCombo->setGeometry(200, 350, 140, 24);
    keyCombo->addItems({QStringLiteral("Uno"), QStringLiteral("Due")});

    auto* check = new TZorCheckBox(Panel);
    check->setGeometry(40, 400, 200, 22);
    check->setText(QStringLiteral("Abilitazione"));
    check->setChecked(true);

    auto* label = new TZorLabel(Panel);
    label->setGeometry(200, 440, 120, 22);
    label->ChildLabel()->SetCaption(QStringLiteral("Giri"));
    label->SetDataFormat(QStringLiteral("##0 rpm"));

    auto* group = new TZorGroupBox(Panel);
    group->setGeometry(40, 490, 250, 100);
    group->setTitle(QStringLiteral("Controlli"));
    group->SetTransparent(true);

    auto* radio = new TZorRadioGroup(Panel);
    radio->setGeometry(320, 490, 250, 120);
    radio->setTitle(QStringLiteral("Carburante"));
    radio->SetItems({QStringLiteral("Benzina"), QStringLiteral("GPL"), QStringLiteral("Metano")});
    radio->SetItemIndex(1);

    Button = new TButtonImage(&Form);
    Button->setGeometry(700, 20, 120, 60);
    Button->SetCaption(QStringLiteral("Esci"));
    Button->SetCaptionCenter(true);
    Button->SetCaptionTop(40);

    Gauge = new TZORGauge(&Form);
    Gauge->move(690, 95);
    // The scale runs from 23 to 337, a sweep of 314 that leaves a gap of 46 split evenly around 0.
    Gauge->SetStartAngle(23);
    Gauge->SetEndAngle(337);
    Gauge->SetMaxValue(7000);
}

void TShowcaseForm::ApplySkin(const TZorSkin& skin)
{
    ApplyControlSkin(&Form, skin, srAllControls, "PanelChart");
    SkinButtonImage(Button, skin, 19);
    // The gauge's picture number goes through the skin first, while the button's 19 is passed as
    // it is.
    SkinGauge(Gauge, skin, skin.SkinPictureNumber(68));
    // Set after SkinGauge, so that these values stand whatever that call sets.
    Gauge->SetAngoloWidthLancetta(45);
    Gauge->SetRaggio(40);
    Gauge->SetRaggioPallino(10);
    Gauge->SetCentroX(159);
    Gauge->SetCentroY(159);
    Gauge->SetValue(2500);
    // Changes one colour in a copy and keeps the others. Coming after ApplyControlSkin, this
    // Window colour is the one that stays, and the form fills its background with it.
    QPalette pal = Form.palette();
    pal.setColor(QPalette::Window, ToQColor(skin.GreyColor));
    Form.setPalette(pal);
}
