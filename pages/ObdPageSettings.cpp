// The OBD page's settings: connection, protocol and VAG mode in
// OBDDescriptor, the erase options in OBDDescriptor2, the scan-mode bytes.
#include "pages/ObdPage.h"

#include "controls/ZorCheckBox.h"
#include "controls/ZorComboBox.h"
#include "controls/ZorRadioGroup.h"
#include "datamodule/iodata.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "platform/Clock.h"
#include "platform/Numbers.h"

#include <QLineEdit>
#include <QWidget>

#include <array>

namespace {

// Translates between the page's controls and the unit's variables: a descriptor with connection,
// VAG mode and protocol as bits, and scan-mode bytes edited as one text of hexadecimal fields.
// Loading fills the controls, and UpdateObdControls then settles which of them can be used; a
// user's change runs the same update before the whole descriptor is written. A refused write loads
// the unit's values back. Three flags, ObdLoading, m_updatingControls and m_eraseClickBusy, keep
// events raised by the page's own changes from writing or recursing.
constexpr int ObdConnectBit = 0x80;
constexpr int ObdVagBit = 0x40;
// Bits 0 to 5, one for each entry a single protocol can have; all are set when no single one is
// chosen.
constexpr int ObdAllProtocols = 0x3F;
// The protocol the VAG mode runs on: CAN, 29 bit, 250 Kbps.
constexpr int VagProtocolItem = 4;
constexpr int ScanFields = 9;

// A field of the scan-mode text: blanks skipped, hexadecimal digits up to
// the first other character, 0 without digits.
int ScanField(QStringView field)
{
    qsizetype i = 0;
    while (i < field.size() && field[i] == u' ')
        ++i;
    // "1F" gives 1, then 1 * 16 + 15 = 31; "1G" stops at the G and gives 1.
    int value = 0;
    for (; i < field.size() && HexDigitValue(field[i]) >= 0; ++i)
        value = value * 16 + HexDigitValue(field[i]);
    return value;
}

// The scan-mode bytes: the algorithm type and the eight options.
struct TScanVariables {
    // Both pointers stay null without a data module, so users of the struct test them before any
    // access.
    TZorVector* Options = nullptr;
    TZorNumber* Algorithm = nullptr;

    TScanVariables()
    {
        if (SerialDataModule) {
            Options = SerialDataModule->Vector(u"OBDScanModeOptions");
            Algorithm = SerialDataModule->Number(u"OBDAlgorithmType");
        }
    }
};

}  // namespace

// Expects the caller to have set ObdLoading, as WriteObdDescriptor does: the changes made here
// raise control events, and OBDChange would otherwise write half-loaded settings.
void TObdPage::LoadObdSettings()
{
    TSerialDataModule* dm = SerialDataModule;
    if (!dm)
        return;
    if (dm->IsObdVagMode()) {
        OBDVag->setChecked(true);
        OBDAbilitaConnessione->setChecked(true);
        OBDAbilitaConnessione->setEnabled(false);
        OBDComboProtocollo->setEnabled(false);
        OBDPanel->setEnabled(false);
    } else {
        OBDPanel->setEnabled(true);
        OBDVag->setChecked(false);
        OBDAbilitaConnessione->setEnabled(true);
        const bool enabled = dm->IsObdEnabled();
        OBDAbilitaConnessione->setChecked(enabled);
        OBDComboProtocollo->setEnabled(dm->GetObdProtocolIndex() != 7 && enabled);
    }
    const int index = dm->GetObdProtocolIndex();
    // Indexes 1 to 6 name a single protocol while the combo box counts from 0, so index 5 selects
    // item 4. Other indexes show item 0 and the first radio choice.
    const bool single = index >= 1 && index <= 6;
    OBDComboProtocollo->setCurrentIndex(single ? index - 1 : 0);
    OBDTipoSelezione->SetItemIndex(single ? 1 : 0);
    UpdateObdControls();
}

void TObdPage::OBDChange()
{
    // The changes UpdateObdControls makes itself come back here: the outer
    // call writes once they are all made.
    if (m_updatingControls)
        return;
    // Runs before the write because ticking the VAG box also ticks the connection box, which
    // WriteObdDescriptor reads.
    UpdateObdControls();
    if (!ObdLoading)
        WriteObdDescriptor();
}

void TObdPage::UpdateObdControls()
{
    // The former value is put back at the end, not false, so a nested call does not lift the guard
    // of the outer one.
    const bool saved = m_updatingControls;
    m_updatingControls = true;
    if (OBDVag->isChecked()) {
        OBDPanel->setEnabled(false);
        // VAG mode dictates connection, single selection and protocol, so these are set and locked
        // together.
        OBDAbilitaConnessione->setChecked(true);
        OBDTipoSelezione->SetItemIndex(1);
        OBDComboProtocollo->setCurrentIndex(VagProtocolItem);
        OBDComboProtocollo->setEnabled(false);
        OBDTipoSelezione->setEnabled(false);
        OBDAbilitaConnessione->setEnabled(false);
        OBDMaskEdit->setEnabled(false);
        ObdLabelScanMode->setEnabled(false);
    } else {
        OBDPanel->setEnabled(true);
        OBDAbilitaConnessione->setEnabled(true);
        const bool connect = OBDAbilitaConnessione->isChecked();
        OBDTipoSelezione->setEnabled(connect);
        OBDMaskEdit->setEnabled(connect);
        ObdLabelScanMode->setEnabled(connect);
        // The protocol can be chosen only while connected and with the second radio choice, the
        // single protocol.
        OBDComboProtocollo->setEnabled(connect && OBDTipoSelezione->ItemIndex() == 1);
    }
    // Read again, since the VAG branch may just have ticked the box. The erase options are only
    // disabled without a connection; their ticks stay.
    const bool connect = OBDAbilitaConnessione->isChecked();
    OBDCancellazioneErroriCompleta->setEnabled(connect);
    OBDCancellazioneErroriSelettiva->setEnabled(connect);
    OBDCancellazioneErroriMotoreSpento->setEnabled(connect);
    m_updatingControls = saved;
}

void TObdPage::WriteObdDescriptor()
{
    TSerialDataModule* dm = SerialDataModule;
    TZorNumber* descriptor = dm ? dm->Number(u"OBDDescriptor") : nullptr;
    if (!descriptor || !dm->IsFamilyVariable(descriptor))
        return;
    const int connect = OBDAbilitaConnessione->isChecked() ? ObdConnectBit : 0;
    int value = 0;
    if (OBDVag->isChecked()) {
        // VAG mode ignores the radio and combo choices: 0x40 | 0x10 = 0x50, with the connection
        // bit 0xD0.
        value = ObdVagBit | (1 << VagProtocolItem) | connect;
    } else if (OBDTipoSelezione->ItemIndex() == 1) {
        const int item = OBDComboProtocollo->currentIndex();
        // Item 2 with the connection on gives 0x80 | 0x04 = 0x84. An index outside 0 to 5, such as
        // -1 for no selection, sets no protocol bit.
        value = connect | (item >= 0 && item < 6 ? 1 << item : 0);
    } else {
        // With the connection on this is 0x80 | 0x3F = 0xBF.
        value = connect | ObdAllProtocols;
    }
    // One write: the unit never sees a switched-off descriptor in between.
    // A refused write beeps as the bound controls do, and the page shows the
    // value the unit kept.
    if (!descriptor->SetIntValue(value)) {
        ErrorBeep();
        const bool loading = ObdLoading;
        // Without this the reload's control events would reach OBDChange and start another write,
        // which could be refused in turn.
        ObdLoading = true;
        LoadObdSettings();
        ObdLoading = loading;
    }
}

// Keeps the complete and the selective erase from being ticked together: the box clicked last
// wins. Both may be off, as nothing is ticked when the other box was clear.
void TObdPage::OBDCancellazioneErroriClick(QObject* sender)
{
    // The boxes changed here fire this handler again: those calls do nothing.
    if (m_eraseClickBusy)
        return;
    m_eraseClickBusy = true;
    if (sender == OBDCancellazioneErroriCompleta && OBDCancellazioneErroriSelettiva->isChecked()) {
        OBDCancellazioneErroriSelettiva->setChecked(false);
        // Ticked explicitly, so that the pair ends with just the sender on, whatever state the
        // click left it in.
        OBDCancellazioneErroriCompleta->setChecked(true);
    } else if (sender == OBDCancellazioneErroriSelettiva && OBDCancellazioneErroriCompleta->isChecked()) {
        OBDCancellazioneErroriCompleta->setChecked(false);
        OBDCancellazioneErroriSelettiva->setChecked(true);
    }
    m_eraseClickBusy = false;
}

void TObdPage::ShowObdScanOptions()
{
    const TScanVariables scan;
    TZorVector* options = scan.Options;
    TZorNumber* algorithm = scan.Algorithm;
    if (!options || !algorithm)
        return;
    options->Refresh();
    std::array<double, 8> values{};
    // Only a vector of exactly eight elements is read; with another size the eight option fields
    // show 00.
    if (options->ArrayDimension() == int(values.size()))
        options->GetUserValues(values);
    // Algorithm 1 with options 3, 16 and six zeros gives " 01-03-10-00-00-00-00-00-00". Masking to
    // a byte holds each field to two digits.
    QString text = QStringLiteral(" ") + IntToHex(algorithm->GetIntValue() & 0xFF, 2);
    for (double v : values)
        text += QLatin1Char('-') + IntToHex(int(v) & 0xFF, 2);
    OBDMaskEdit->setText(text);
    // Taken back from the field and not from text, because OBDMaskEditKeyUp compares with what the
    // field itself returns.
    m_lastScanText = OBDMaskEdit->text();
}

bool TObdPage::OBDMaskEditKeyPress(QChar key)
{
    const char16_t c = key.unicode();
    // Discards everything above 'f' and what lies between 'F' and 'a': 'G' is dropped, 'C' and 'c'
    // pass. Lower characters, including control characters such as Backspace, are left to the
    // field.
    return !(c > 0x66 || (c > 0x46 && c <= 0x60));
}

bool TObdPage::OBDMaskEditKeyUp(int key)
{
    if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down)
        return false;
    // Written once every field is filled in, and only when the text changed.
    if (OBDMaskEdit->hasAcceptableInput() && OBDMaskEdit->text() != m_lastScanText) {
        // Remembered before the write, so a further key release with the same text writes nothing;
        // after a refusal ShowObdScanOptions replaces it.
        m_lastScanText = OBDMaskEdit->text();
        WriteObdScanOptions();
    }
    return true;
}

void TObdPage::WriteObdScanOptions()
{
    const TScanVariables scan;
    TZorVector* options = scan.Options;
    TZorNumber* algorithm = scan.Algorithm;
    if (!options || !algorithm)
        return;
    const QStringList fields = OBDMaskEdit->text().split(u'-');
    // Fields missing from the text stay 0, and those beyond the ninth are ignored.
    std::array<int, ScanFields> values{};
    for (qsizetype i = 0; i < fields.size() && i < ScanFields; ++i)
        values[size_t(i)] = ScanField(fields[i]);
    std::vector<double> bytes(size_t(options->ArrayDimension()), 0.0);
    // Field 0 is the algorithm type, so option i comes from field i + 1; elements beyond the
    // eighth stay 0.
    for (size_t i = 0; i < bytes.size() && i + 1 < values.size(); ++i)
        bytes[i] = values[i + 1];
    // A refused write beeps and shows the unit's bytes again.
    if (!options->SetUserValues(bytes) || !algorithm->SetIntValue(values[0])) {
        ErrorBeep();
        ShowObdScanOptions();
    }
}

void TObdPage::ButtonResetOBDStatClick()
{
    if (SerialDataModule)
        SerialDataModule->ResetObdErrorStatistics();
}

// Ticking the box resets existing statistics at once, without waiting for the next report;
// unticking does nothing.
void TObdPage::ZorCheckBoxResetErroriCancellatiClick()
{
    TSerialDataModule* dm = SerialDataModule;
    TZorNumber* deleted = dm ? dm->Number(u"OBDErrorsDeletedCount") : nullptr;
    // A non-null deleted implies a data module, so dm needs no test of its own.
    if (ZorCheckBoxResetErroriCancellati->isChecked() && deleted && deleted->GetIntValue() > 0)
        dm->ResetObdErrorStatistics();
}
