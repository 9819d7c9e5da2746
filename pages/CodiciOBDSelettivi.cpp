#include "pages/CodiciOBDSelettivi.h"

#include "controls/ControlSkin.h"
#include "controls/PanelImage.h"
#include "controls/ScreenScaler.h"
#include "pages/ObdTexts.h"
#include "platform/Numbers.h"
#include "program/ZorSkin.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

TFormCodiciSelettivi::TFormCodiciSelettivi(QWidget* owner, const QTreeWidgetItem* item, const TTroubleCodeTexts& texts)
    : QDialog(owner)
    , Texts(texts)
{
    setObjectName(QStringLiteral("FormCodiciSelettivi"));
    setWindowTitle(QStringLiteral("Errori selettivi OBD"));
    setFixedSize(480, 300);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    PanelImageErroriSelettiviOBD = new TPanelImage(this);
    PanelImageErroriSelettiviOBD->setObjectName(QStringLiteral("PanelImageErroriSelettiviOBD"));
    outer->addWidget(PanelImageErroriSelettiviOBD);

    auto* panel = new QVBoxLayout(PanelImageErroriSelettiviOBD);
    panel->setContentsMargins(22, 16, 22, 16);
    panel->setSpacing(10);
    LabelOBDErroriSelettiviTitolo = ObdLabel(PanelImageErroriSelettiviOBD, "LabelOBDErroriSelettiviTitolo", QString());
    QFont title = ScaledFont(LabelOBDErroriSelettiviTitolo->font(), 1.2);
    title.setBold(true);
    LabelOBDErroriSelettiviTitolo->setFont(title);
    panel->addWidget(LabelOBDErroriSelettiviTitolo);

    auto* code = new QHBoxLayout;
    code->setSpacing(4);
    LabelCodiceErrore = ObdLabel(PanelImageErroriSelettiviOBD, "LabelCodiceErrore", QString());
    LabelHexPrefix = ObdLabel(PanelImageErroriSelettiviOBD, "LabelHexPrefix", QStringLiteral("0x"));
    EditCodiceErrore = new QLineEdit(PanelImageErroriSelettiviOBD);
    EditCodiceErrore->setObjectName(QStringLiteral("EditCodiceErrore"));
    EditCodiceErrore->setMaxLength(4);
    EditCodiceErrore->setFixedWidth(70);
    // Pasted text obeys the same rule as typed keys.
    EditCodiceErrore->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,4}")), EditCodiceErrore));
    EditCodiceErrore->installEventFilter(this);
    LabelCodiceErrore->setBuddy(EditCodiceErrore);
    code->addWidget(LabelCodiceErrore);
    code->addSpacing(10);
    code->addWidget(LabelHexPrefix);
    code->addWidget(EditCodiceErrore);
    code->addStretch(1);
    panel->addLayout(code);

    DescrizioneCodice = ObdLabel(PanelImageErroriSelettiviOBD, "DescrizioneCodice", QString());
    DescrizioneCodice->setWordWrap(true);
    DescrizioneCodice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DescrizioneCodice->setMinimumHeight(2 * fontMetrics().lineSpacing() + 4);
    panel->addWidget(DescrizioneCodice);

    GroupBoxAzione = new QGroupBox(PanelImageErroriSelettiviOBD);
    GroupBoxAzione->setObjectName(QStringLiteral("GroupBoxAzione"));
    auto* actions = new QVBoxLayout(GroupBoxAzione);
    CancellaAMotoreSpento = new QCheckBox(GroupBoxAzione);
    CancellaAMotoreSpento->setObjectName(QStringLiteral("CancellaAMotoreSpento"));
    CancellaAllaProssimaConnessione = new QCheckBox(GroupBoxAzione);
    CancellaAllaProssimaConnessione->setObjectName(QStringLiteral("CancellaAllaProssimaConnessione"));
    actions->addWidget(CancellaAMotoreSpento);
    actions->addWidget(CancellaAllaProssimaConnessione);
    panel->addWidget(GroupBoxAzione);
    panel->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ButtonOK = new QPushButton(QStringLiteral("OK"), PanelImageErroriSelettiviOBD);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonCancel = new QPushButton(PanelImageErroriSelettiviOBD);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    for (QPushButton* b : {ButtonOK, ButtonCancel}) {
        // Enter in the code field shows its description; it closes nothing.
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
        buttons->addWidget(b);
    }
    panel->addLayout(buttons);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    setWindowTitle(ObdText(822));
    LabelOBDErroriSelettiviTitolo->setText(ObdText(828));
    LabelCodiceErrore->setText(ObdText(530));
    GroupBoxAzione->setTitle(ObdText(829) + QLatin1Char(' '));
    CancellaAMotoreSpento->setText(ObdText(823));
    CancellaAllaProssimaConnessione->setText(ObdText(824));
    ButtonCancel->setText(ObdText(462));

    if (SerialDataModule && SerialDataModule->Skin) {
        const TZorSkin& skin = *SerialDataModule->Skin;
        SkinPanelImage(PanelImageErroriSelettiviOBD, skin);
        QPalette p = palette();
        p.setColor(QPalette::Window, ToQColor(skin.WhiteColor));
        setPalette(p);
    }

    const QString caption = item ? item->text(0).trimmed() : SelectiveNotDefinedText;
    if (caption != SelectiveNotDefinedText && !caption.isEmpty()) {
        const QString action = item->text(2).trimmed();
        if (action == ObdText(824)) {
            CancellaAllaProssimaConnessione->setChecked(true);
        } else if (action == ObdText(823)) {
            CancellaAMotoreSpento->setChecked(true);
        } else if (action == ObdText(825)) {
            CancellaAMotoreSpento->setChecked(true);
            CancellaAllaProssimaConnessione->setChecked(true);
        }
        int value = HexTextToInt(caption.mid(1));
        const QChar letter = caption.front().toUpper();
        if (value >= 0) {
            value |= letter == u'C' ? 0x4000 : letter == u'B' ? 0x8000 : letter == u'U' ? 0xC000 : 0;
            EditCodiceErrore->setText(IntToHex(value & 0xFFFF, 4));
            DescrizioneCodice->setText(Texts.Describe(value));
        }
    }

    if (QScreen* screen = owner ? owner->screen() : nullptr)
        move(screen->availableGeometry().center() - rect().center());
}

TFormCodiciSelettivi::~TFormCodiciSelettivi() = default;

int TFormCodiciSelettivi::HexTextToInt(const QString& text)
{
    uint32_t result = 0;
    for (const QChar c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return -1;
        result = result * 16u + uint32_t(digit);
    }
    return int(result);
}

bool TFormCodiciSelettivi::EditCodiceErroreKeyPress(int key, const QString& text)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        DescrizioneCodice->setText(Texts.Describe(HexTextToInt(EditCodiceErrore->text())));
        return true;
    }
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        return true;
    default:
        break;
    }
    return text.size() == 1 && QStringLiteral("0123456789abcdefABCDEF").contains(text.front());
}

bool TFormCodiciSelettivi::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditCodiceErrore && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!EditCodiceErroreKeyPress(key->key(), key->text()))
            return true;
        // Enter stays in the dialog.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
