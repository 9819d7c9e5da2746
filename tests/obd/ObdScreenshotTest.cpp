// Pictures of the OBD page and the selective-code dialog under a real X
// server, for a look: <bin>/screenshots/obd-*.png (obd-page-erased-unit.png:
// the erased codes of the simulated unit as it ships; obd-page-not-connected-it.png:
// the present codes after the link has closed).
#include "ObdPageFixture.h"

#include "controls/ZorCheckBox.h"
#include "program/ZorSkin.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// Drives one page through a series of states and saves a picture of each, without comparing the
// pictures to anything; it fails when a window is not exposed or a file cannot be saved. Unit
// memory is preset, reread into the module and then shown, and each state builds on the one
// before, so moving a step changes the later pictures.
class ObdScreenshot : public ObdPageFixture {
protected:
    void Shoot(QWidget& w, const char* name)
    {
        const QString folder = BuildBinFolder() + QStringLiteral("/screenshots");
        ASSERT_TRUE(QDir().mkpath(folder));
        // Lets the event loop run, so that pending layout and repainting are done before the grab.
        QTest::qWait(50);
        // An assertion here leaves just this helper; the test goes on to its next picture.
        ASSERT_TRUE(w.grab().toImage().save(folder + QLatin1Char('/') + QLatin1String(name)));
    }
};

TEST_F(ObdScreenshot, PageTabsAndDialog)
{
    TObdPage& p = Page();
    // The erased codes the unit holds as it ships.
    p.resize(1010, 560);
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    // Taken before any Preset, so this picture shows the unit's own starting values.
    Reread(u"OBDDescriptor");
    Reread(u"OBDErrorsDeletedCount");
    p.TabOBDShow();
    p.ShowDeletedErrorList();
    p.PageControlErrorOBD->setCurrentWidget(p.TabErrorriCancellati);
    Shoot(p, "obd-page-erased-unit.png");
    p.PageControlErrorOBD->setCurrentWidget(p.TabErroriPresenti);
    p.hide();

    Preset(CodeObdDescriptor, 0, 0x84);
    Preset(CodeObdDescriptor2, 0, 0x0A);
    Preset(CodeObdAlgorithmType, 0, 0x01);
    for (int i = 0; i < 8; ++i)
        Preset(CodeObdScanModeOptions, i, 0x10 * i);
    // Pairs of code and action, with four different actions and one code for each letter: P0133,
    // B1234, C0301 and U0073.
    const int selective[][2] = {{0x0133, 0x80}, {0x9234, 0xC0}, {0x4301, 0x40}, {0xC073, 0}};
    // The remaining places are set to zero so that nothing the unit already holds there gets into
    // the pictures.
    for (int i = 0; i < SelectivePlaces; ++i) {
        Preset(CodeSelectiveCodes, i, i < 4 ? selective[i][0] : 0);
        Preset(CodeSelectiveActions, i, i < 4 ? selective[i][1] : 0);
    }
    Preset(CodeObdErrorsDeletedCount, 0, 2);
    // Mask 1 sets the bit of slot 0 alone, so P0171 and P0420 show the two different pictures.
    Preset(CodeObdErrorsMask, 0, 1);
    Preset(CodeObdErrorsStat, 0, 0x0171);
    Preset(CodeObdErrorsStat, 1, 0x0420);
    Preset(CodeObdErrorsItemCount, 0, 3);
    Preset(CodeObdErrorsItemCount, 1, 1);
    for (const char16_t* name : {u"OBDDescriptor", u"OBDDescriptor2", u"OBDAlgorithmType", u"OBDErrorsDeletedCount",
                                  u"ErroriSelettiviOBD", u"AzionePerErroreSelettivoOBD"})
        Reread(name);
    dm->LastReportedValues.ObdErrors[0] = 0x0133;
    dm->LastReportedValues.ObdErrors[1] = 0x0301;
    dm->LastReportedValues.ObdErrors[2] = 0x4301;
    dm->LastReportedValues.ObdPermanentErrors[0] = 0x0420;
    dm->LastReportedValues.ObdPermanentErrors[1] = 0xC073;

    p.resize(1010, 560);
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    p.EnterPage();
    // The reported codes are already set, but the list stays empty until ShowObdErrorList is
    // called.
    Shoot(p, "obd-page-empty.png");

    // Three current and two permanent codes, five rows in all.
    p.ShowObdErrorList(3 | (2 << 8));
    p.OBDErrorsListView->topLevelItem(1)->setSelected(true);
    Shoot(p, "obd-page.png");

    p.ShowDeletedErrorList();
    p.PageControlErrorOBD->setCurrentWidget(p.TabErrorriCancellati);
    Shoot(p, "obd-page-erased.png");

    p.PageControlErrorOBD->setTabVisible(2, true);
    p.PageControlErrorOBD->setCurrentWidget(p.TabErroriCondizionati);
    p.ListaErroriSelettiviOBD->setCurrentItem(p.ListaErroriSelettiviOBD->topLevelItem(1));
    Shoot(p, "obd-page-selective.png");
    // At the size of its tab sheet in the page set.
    p.resize(880, 450);
    Shoot(p, "obd-page-selective-design.png");
    p.resize(1010, 560);

    // The box stays ticked from here on, so the later pictures of the page show the VAG state too.
    p.OBDVag->setChecked(true);
    p.PageControlErrorOBD->setCurrentWidget(p.TabErroriPresenti);
    Shoot(p, "obd-page-vag.png");

    TFormCodiciSelettivi dialog(&p, p.ListaErroriSelettiviOBD->topLevelItem(1), p.TroubleCodeTexts);
    // Shown with show() and not run modally, which would block before the picture could be taken.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Shoot(dialog, "obd-selective-dialog.png");
    dialog.close();

    dm->Translator->SetLanguage(1);
    p.ApplyTexts();
    // ApplyTexts is not relied on for the rows; listing the codes again fetches their descriptions
    // in the new language.
    p.ShowObdErrorList(3 | (2 << 8));
    TFormCodiciSelettivi italian(&p, p.ListaErroriSelettiviOBD->topLevelItem(2), p.TroubleCodeTexts);
    italian.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&italian));
    Shoot(italian, "obd-selective-dialog-it.png");
    Shoot(p, "obd-page-it.png");
    italian.close();

    // The link closed: no present code, and the page says why.
    dm->Disconnect(true);
    // The test passes the zero count itself, after the disconnect, so that the page can show the
    // reason in place of the list.
    p.ShowObdErrorList(0);
    Shoot(p, "obd-page-not-connected-it.png");
}

}  // namespace
