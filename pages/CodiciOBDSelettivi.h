#pragma once
// The dialog in which the installer enters or edits one selective OBD code
// and its erase actions. The caller shows it modally for a row of the
// selective list and, on OK, reads the code field and the two action boxes;
// the dialog itself writes nothing to the unit.
#include "pages/TroubleCodeTexts.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class TPanelImage;

// The caption of an empty place of the selective list.
inline const QString SelectiveNotDefinedText = QStringLiteral("Not Defined");

class TFormCodiciSelettivi : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormCodiciSelettivi)

public:
    // item: a row of the selective list ("Not Defined", or two blanks and
    // the code text with the action text as its second sub-item).
    TFormCodiciSelettivi(QWidget* owner, const QTreeWidgetItem* item, const TTroubleCodeTexts& texts);
    ~TFormCodiciSelettivi() override;

    // The code field as a number: upper-cased, every character a hexadecimal
    // digit (else -1), 0 for an empty text.
    static int HexTextToInt(const QString& text);

    // False when the key is discarded: only hexadecimal digits and the
    // editing keys reach the code field; Enter shows the code's description.
    bool EditCodiceErroreKeyPress(int key, const QString& text);

    TPanelImage* PanelImageErroriSelettiviOBD;
    QLabel* LabelOBDErroriSelettiviTitolo;
    QLabel* LabelCodiceErrore;
    QLabel* LabelHexPrefix;
    QLineEdit* EditCodiceErrore;
    QLabel* DescrizioneCodice;
    QGroupBox* GroupBoxAzione;
    QCheckBox* CancellaAMotoreSpento;
    QCheckBox* CancellaAllaProssimaConnessione;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TTroubleCodeTexts Texts;
};
