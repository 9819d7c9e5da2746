// Pictures of the diagnosis page set under a real X server, for a look:
// <bin>/screenshots/diagnosis-*.png. The unit reports some faults, a
// connection check runs and the injection order has been read.
#include "DiagnosisFixture.h"

#include "controls/ButtonImage.h"
#include "controls/PageControl.h"
#include "program/ZorSkin.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QLabel>
#include <QTest>

namespace {
class DiagnosisScreenshot : public DiagnosisFixture {
protected:
    void Save(TFrameDiagnA& f, const QString& name)
    {
        const QString folder = BuildBinFolder() + QStringLiteral("/screenshots");
        ASSERT_TRUE(QDir().mkpath(folder));
        QTest::qWait(50);
        const QImage shot = f.grab().toImage();
        ASSERT_TRUE(shot.save(folder + QStringLiteral("/diagnosis-%1.png").arg(name)));
    }
};
} // namespace

TEST_F(DiagnosisScreenshot, BothPagesInTheSkins)
{
    ConnectUnit();
    SetCylinders(4);
    for (int code : {72, 74, 75})
        Preset(code, 0, 0xFF);
    Preset(74, 0, 0xBF);
    Preset(113, 0, 431);
    Preset(128, 0, 1250);
    Preset(114, 0, 97);
    TFrameDiagnA& f = Frame();
    ASSERT_TRUE(dm().ReadAllFromEcu());
    PollPacket1({{26, 0x05}, {28, 0x41}});  // gas injectors, changeover switch, tank valve
    f.resize(1024, 600);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.LabelIniettoriGas->setText(QStringLiteral("A C "));
    f.LabelIniettoriGas->show();
    f.BevelGas->show();
    f.LabelIniettori->show();
    for (int8_t s : {0, 1, 2}) {
        dm().Skin->SetSkin(s);
        f.ApplySkin();
        f.PageControlDiagnosi->setCurrentWidget(f.TabSheetDiagnosi);
        Save(f, QStringLiteral("page-skin%1").arg(int(s)));
    }
    dm().Skin->SetSkin(0);
    f.ApplySkin();
    f.PageControlDiagnosi->setCurrentWidget(f.TabSheetCheck);
    f.ButtonTimeRefreshClick();
    f.ButtonImagePlay->click();
    SetGasSequence({0, 0x15, 34, 51});
    ASSERT_EQ(Sim(SimSetInjectorOrder, -1), 0);
    f.ButtonOrdineInj->click();
    Save(f, QStringLiteral("checks"));
    // The Italian texts are the longer ones.
    dm().Translator->SetLanguage(1);
    f.ApplyTexts();
    Save(f, QStringLiteral("checks-it"));
    f.PageControlDiagnosi->setCurrentWidget(f.TabSheetDiagnosi);
    Save(f, QStringLiteral("page-it"));
}
