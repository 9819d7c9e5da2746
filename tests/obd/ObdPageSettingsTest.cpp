// The connection, protocol, VAG, erase and scan-mode settings of the OBD page
// against the simulated ECU.
#include "ObdPageFixture.h"

#include "controls/ZorCheckBox.h"
#include "controls/ZorComboBox.h"
#include "controls/ZorRadioGroup.h"

#include "platform/Clock.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

using ObdSettingsTest = ObdPageFixture;

// What the page shows for a descriptor the unit holds, and that showing it writes nothing.
TEST_F(ObdSettingsTest, DescriptorShowsProtocolModeAndConnection)
{
    const struct {
        int Descriptor;
        bool Connect, Vag;
        int Selection, Item;
        bool ComboEnabled;
    } rows[] = {
        {0x81, true, false, 1, 0, true},  {0xA0, true, false, 1, 5, true},   {0x90, true, false, 1, 4, true},
        {0x80, true, false, 0, 0, false}, {0xBF, true, false, 0, 0, false},  {0x83, true, false, 0, 0, false},
        {0x00, false, false, 0, 0, false}, {0x04, false, false, 1, 2, false}, {0xD0, true, true, 1, 4, false},
    };
    TObdPage& p = Page();
    for (const auto& r : rows) {
        Preset(CodeObdDescriptor, 0, r.Descriptor);
        Reread(u"OBDDescriptor");
        ClearLog();
        p.TabOBDShow();
        SCOPED_TRACE(r.Descriptor);
        EXPECT_EQ(p.OBDAbilitaConnessione->isChecked(), r.Connect);
        EXPECT_EQ(p.OBDVag->isChecked(), r.Vag);
        EXPECT_EQ(p.OBDTipoSelezione->ItemIndex(), r.Selection);
        EXPECT_EQ(p.OBDComboProtocollo->currentIndex(), r.Item);
        EXPECT_EQ(p.OBDComboProtocollo->isEnabled(), r.ComboEnabled);
        EXPECT_EQ(p.OBDPanel->isEnabled(), !r.Vag);
        EXPECT_EQ(p.OBDMaskEdit->isEnabled(), r.Connect && !r.Vag);
        EXPECT_EQ(p.OBDCancellazioneErroriCompleta->isEnabled(), r.Connect);
        EXPECT_TRUE(WritesOf(u"OBDDescriptor").empty());
    }
}

// Each change writes the whole descriptor once, never a 0 before it.
TEST_F(ObdSettingsTest, ChangesWriteTheDescriptorInOneStep)
{
    TObdPage& p = Page();
    Preset(CodeObdDescriptor, 0, 0x88);
    Reread(u"OBDDescriptor");
    p.TabOBDShow();
    const struct {
        std::function<void()> Change;
        int Expected;
    } steps[] = {
        {[&] { p.OBDVag->setChecked(true); }, 0xD0},
        {[&] { p.OBDVag->setChecked(false); }, 0x90},
        {[&] { p.OBDTipoSelezione->Button(0)->setChecked(true); }, 0xBF},
        {[&] { p.OBDAbilitaConnessione->setChecked(false); }, 0x3F},
        {[&] { p.OBDAbilitaConnessione->setChecked(true); }, 0xBF},
        {[&] { p.OBDTipoSelezione->Button(1)->setChecked(true); }, 0x90},
    };
    for (const auto& s : steps) {
        ClearLog();
        s.Change();
        SCOPED_TRACE(s.Expected);
        EXPECT_EQ(Peek(CodeObdDescriptor), s.Expected);
        const auto writes = WritesOf(u"OBDDescriptor");
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].second, s.Expected);
    }
    // A chosen protocol from the combo.
    ClearLog();
    p.OBDComboProtocollo->setCurrentIndex(1);
    if (p.OBDComboProtocollo->OnChange)
        p.OBDComboProtocollo->OnChange(p.OBDComboProtocollo);
    EXPECT_EQ(Peek(CodeObdDescriptor), 0x82);
}

// A refused write leaves the unit's descriptor and shows it again; a family
// without the variable gets nothing at all.
TEST_F(ObdSettingsTest, RefusedOrForeignDescriptorWriteLeavesTheUnitAsItWas)
{
    TObdPage& p = Page();
    Preset(CodeObdDescriptor, 0, 0x81);
    Reread(u"OBDDescriptor");
    p.TabOBDShow();
    int beeps = 0;
    SetBeepHook([&] { ++beeps; });
    Fail(SimOpWriteValue, 0x02, 1, 0);
    p.OBDVag->setChecked(true);
    SetBeepHook(nullptr);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(Peek(CodeObdDescriptor), 0x81);
    EXPECT_FALSE(p.OBDVag->isChecked());
    EXPECT_TRUE(p.OBDAbilitaConnessione->isChecked());
    EXPECT_EQ(p.OBDTipoSelezione->ItemIndex(), 1);
    EXPECT_EQ(p.OBDComboProtocollo->currentIndex(), 0);
    ASSERT_EQ(Sim(SimClearFaults), 0);

    dm->FamilyCode = 0x31;
    ClearLog();
    p.OBDAbilitaConnessione->setChecked(false);
    EXPECT_TRUE(WritesOf(u"OBDDescriptor").empty());
    EXPECT_EQ(Peek(CodeObdDescriptor), 0x81);
}

// The protocol the unit then reports in its OBD packet is the one the page
// chose by hand, or the car's own one found when the choice is automatic.
TEST_F(ObdSettingsTest, TheUnitReportsTheProtocolThePageSetsUp)
{
    TObdPage& p = Page();
    Preset(CodeObdDescriptor, 0, 0x81);
    Reread(u"OBDDescriptor");
    p.TabOBDShow();
    const auto choose = [&](int item) {
        p.OBDComboProtocollo->setCurrentIndex(item);
        if (p.OBDComboProtocollo->OnChange)
            p.OBDComboProtocollo->OnChange(p.OBDComboProtocollo);
    };
    const struct {
        std::function<void()> Change;
        int Packet, Status;
    } steps[] = {
        {[&] { choose(2); }, 8, 8},  // CAN 11 bit 250 Kbps
        {[&] { choose(3); }, 8, 6},  // CAN 11 bit 500 Kbps
        {[&] { choose(4); }, 8, 9},  // CAN 29 bit 250 Kbps
        {[&] { choose(5); }, 8, 7},  // CAN 29 bit 500 Kbps
        {[&] { choose(1); }, 8, 5},  // Keyword 2000
        {[&] { choose(0); }, 8, 3},  // ISO 9141
        {[&] { p.OBDTipoSelezione->Button(0)->setChecked(true); }, 8, 6},  // automatic: the car's own
        {[&] { p.OBDVag->setChecked(true); }, 9, 9},
    };
    for (const auto& s : steps) {
        s.Change();
        SCOPED_TRACE(testing::Message() << std::hex << Peek(CodeObdDescriptor));
        ASSERT_TRUE(dm->ReadPacket(s.Packet));
        const QString status = QStringLiteral("Packet%1_StatusConn").arg(s.Packet);
        EXPECT_EQ(dm->Packet(status)->GetValue(), s.Status);
    }
}

TEST_F(ObdSettingsTest, CompleteAndSelectiveEraseExcludeEachOther)
{
    TObdPage& p = Page();
    Preset(CodeObdDescriptor, 0, 0xBF);
    Preset(CodeObdDescriptor2, 0, 0x08);
    Reread(u"OBDDescriptor");
    Reread(u"OBDDescriptor2");
    p.TabOBDShow();
    p.OBDCancellazioneErroriSelettiva->RefreshFromValue();
    p.OBDCancellazioneErroriSoloGiriPresenti->RefreshFromValue();
    EXPECT_TRUE(p.OBDCancellazioneErroriSoloGiriPresenti->isChecked());

    p.OBDCancellazioneErroriSelettiva->setChecked(true);
    EXPECT_EQ(Peek(CodeObdDescriptor2), 0x0A);
    p.OBDCancellazioneErroriCompleta->setChecked(true);
    EXPECT_EQ(Peek(CodeObdDescriptor2), 0x09);
    EXPECT_FALSE(p.OBDCancellazioneErroriSelettiva->isChecked());
    p.OBDCancellazioneErroriSelettiva->setChecked(true);
    EXPECT_EQ(Peek(CodeObdDescriptor2), 0x0A);
    EXPECT_FALSE(p.OBDCancellazioneErroriCompleta->isChecked());
    p.OBDCancellazioneErroriMotoreSpento->setChecked(true);
    EXPECT_EQ(Peek(CodeObdDescriptor2), 0x0E);
}

// The scan-mode field shows the unit's bytes and writes them back only once
// it is complete and changed: never for arrows or other releases.
TEST_F(ObdSettingsTest, ScanModeFieldWritesWhenCompleteAndChanged)
{
    TObdPage& p = Page();
    Preset(CodeObdDescriptor, 0, 0xBF);
    Reread(u"OBDDescriptor");
    Preset(CodeObdAlgorithmType, 0, 0x0A);
    Reread(u"OBDAlgorithmType");
    for (int i = 0; i < 8; ++i)
        Preset(CodeObdScanModeOptions, i, 0x10 + i);
    p.show();
    p.EnterPage();
    EXPECT_EQ(p.OBDMaskEdit->text(), QStringLiteral(" 0A-10-11-12-13-14-15-16-17"));
    EXPECT_TRUE(p.OBDMaskEdit->hasAcceptableInput());

    ClearLog();
    p.OBDMaskEdit->setFocus();
    p.OBDMaskEdit->setCursorPosition(0);
    QTest::keyClick(p.OBDMaskEdit, Qt::Key_Right);
    QTest::keyClick(p.OBDMaskEdit, Qt::Key_Left);
    QTest::keyClick(p.OBDMaskEdit, Qt::Key_Shift);
    EXPECT_TRUE(WritesOf(u"OBDAlgorithmType").empty());
    EXPECT_TRUE(WritesOf(u"OBDScanModeOptions").empty());

    QTest::keyClicks(p.OBDMaskEdit, QStringLiteral("1f"));
    EXPECT_EQ(p.OBDMaskEdit->text(), QStringLiteral(" 1F-10-11-12-13-14-15-16-17"));
    EXPECT_EQ(Peek(CodeObdAlgorithmType), 0x1F);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Peek(CodeObdScanModeOptions, i), 0x10 + i);
    // "1" gave 1A, "F" gave 1F: two complete texts, each written once, the
    // eight bytes before the algorithm type.
    EXPECT_EQ(WritesOf(u"OBDAlgorithmType").size(), 2u);
    EXPECT_EQ(WritesOf(u"OBDScanModeOptions").size(), 16u);
    const auto log = Log();
    const uint32_t options = dm->FindVariable(u"OBDScanModeOptions")->Descriptor();
    const uint32_t algorithm = dm->FindVariable(u"OBDAlgorithmType")->Descriptor();
    const auto firstOptions = std::find_if(log.begin(), log.end(), [&](const SimCallRecord& r) {
        return r.Descriptor == options && r.Op == SimOpWriteArray;
    });
    const auto firstAlgorithm = std::find_if(log.begin(), log.end(), [&](const SimCallRecord& r) {
        return r.Descriptor == algorithm && r.Op == SimOpWriteValue;
    });
    EXPECT_LT(firstOptions - log.begin(), firstAlgorithm - log.begin());

    // A deleted digit leaves the field incomplete: nothing is written.
    ClearLog();
    QTest::keyClick(p.OBDMaskEdit, Qt::Key_End);
    QTest::keyClick(p.OBDMaskEdit, Qt::Key_Backspace);
    EXPECT_FALSE(p.OBDMaskEdit->hasAcceptableInput());
    EXPECT_TRUE(WritesOf(u"OBDScanModeOptions").empty());
    // Letters past F never reach the field.
    QTest::keyClicks(p.OBDMaskEdit, QStringLiteral("g"));
    EXPECT_FALSE(p.OBDMaskEdit->hasAcceptableInput());
    QTest::keyClicks(p.OBDMaskEdit, QStringLiteral("e"));
    EXPECT_EQ(Peek(CodeObdScanModeOptions, 7), 0x1E);

    // A refused write beeps and shows the unit's bytes again.
    int beeps = 0;
    SetBeepHook([&] { ++beeps; });
    Fail(SimOpWriteArray, 0x02, 1, 0);
    QTest::keyClick(p.OBDMaskEdit, Qt::Key_Home);
    QTest::keyClicks(p.OBDMaskEdit, QStringLiteral("5"));
    SetBeepHook(nullptr);
    ASSERT_EQ(Sim(SimClearFaults), 0);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(p.OBDMaskEdit->text(), QStringLiteral(" 1F-10-11-12-13-14-15-16-1E"));
    EXPECT_EQ(Peek(CodeObdAlgorithmType), 0x1F);
}

TEST_F(ObdSettingsTest, TextsFollowTheLanguage)
{
    TObdPage& p = Page();
    for (int language : {0, 1}) {
        dm->Translator->SetLanguage(language);
        p.ApplyTexts();
        EXPECT_EQ(p.OBDAbilitaConnessione->text(), dm->Translator->GetString(370));
        EXPECT_EQ(p.OBDComboProtocollo->itemText(5), dm->Translator->GetString(380));
        EXPECT_EQ(p.OBDTipoSelezione->Items(), QStringList({dm->Translator->GetString(373), dm->Translator->GetString(374)}));
        EXPECT_EQ(p.PageControlErrorOBD->tabText(2), dm->Translator->GetString(822));
        EXPECT_EQ(p.LabelLegendaLatente2->text(), dm->Translator->GetString(549));
    }
    EXPECT_EQ(p.OBDErrorLabel->text(), QStringLiteral("Nessun errore OBD"));
    // New items keep the choice and still report changes.
    Preset(CodeObdDescriptor, 0, 0x84);
    Reread(u"OBDDescriptor");
    p.TabOBDShow();
    p.ApplyTexts();
    EXPECT_EQ(p.OBDTipoSelezione->ItemIndex(), 1);
    EXPECT_EQ(p.OBDComboProtocollo->currentIndex(), 2);
    p.OBDTipoSelezione->Button(0)->setChecked(true);
    EXPECT_EQ(Peek(CodeObdDescriptor), 0xBF);
}

}  // namespace
