// The petrol-injector current pages under a real X server, after an
// acquisition on the simulated ECU: the chart page with its cursors and the
// status panel, the acquisition sub-pages, saved for a look as
// <bin>/screenshots/config-current-*.png.
#include "ConfigPagesFixture.h"

#include "controls/NumericEditEx.h"
#include "pages/ConfigCurrent.h"
#include "pages/ConfigEmulation.h"

#include <QCheckBox>
#include <QDir>

class ConfigCurrentScreenshots : public ConfigScreenshotFixture {
protected:
    void Save(const QString& name)
    {
        // The chart lays out its changed titles on a posted request.
        QCoreApplication::processEvents();
        ASSERT_TRUE(host->grab().save(ScreenshotPath(name)));
    }
};

TEST_F(ConfigCurrentScreenshots, TheChartAndTheAcquisitionPagesAfterAnAcquisition)
{
    TFrameConfigA& f = Frame(true, 0x5C, 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    f.ApplySkin();
    TPageAcquisizioneCorrente& p = *f.PageCorrente;
    ASSERT_EQ(Sim(SimSetCurrentAcquisition, 100, 0), 0);
    f.SetTabVisible(f.TabAcquisizioneCorrenteSimplified, true);
    ShowPage(f.TabAcquisizioneCorrenteSimplified);
    f.StartCurrentAcquisition();
    for (int i = 0; i < 60 && !p.CurrentPlotted; ++i)
        p.TimerAcquisizioneTimer();
    ASSERT_TRUE(p.CurrentPlotted);
    p.CheckBoxCursori->click();
    p.EditResolution->SetValue(3.0);
    p.EditResolutionKeyPress(QChar(u'\r'));
    Save(QStringLiteral("config-current-chart.png"));

    // The full page, as it would be shown: mode and results, samples, phases.
    f.SetTabVisible(f.TabAcquisizioneCorrente, true);
    for (QWidget* sheet : {p.TabSheetEmuMode, p.TabSheetISamples, f.PageEmulazione->TabEmuBenz})
        f.SetSheetVisible(sheet, true);
    ShowPage(f.TabAcquisizioneCorrente);
    p.TimerAcquisizione->stop();
    // Every reason at once, to see each indicator's caption.
    const int everything = AcqRunning | AcqRpmLow | AcqInjectionTimeLow | AcqInitialDelay | AcqOnGas | AcqDiagnosis;
    p.ShowStatus(everything);
    f.SetCurrentSheet(p.TabSheetEmuMode);
    Save(QStringLiteral("config-current-mode.png"));
    f.SetCurrentSheet(p.TabSheetISamples);
    Save(QStringLiteral("config-current-samples.png"));
    f.SetCurrentSheet(f.PageEmulazione->TabEmuBenz);
    f.PageEmulazione->TabEmuBenzShow();
    Save(QStringLiteral("config-current-phases.png"));

    // In Italian, the chart again.
    Dm().Translator->SetLanguage(1);
    f.ApplyTexts();
    ShowPage(f.TabAcquisizioneCorrenteSimplified);
    p.TimerAcquisizione->stop();
    p.ShowStatus(everything);
    Save(QStringLiteral("config-current-chart-it.png"));
}
