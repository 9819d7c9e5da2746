// The extra-injection map of every 0x5C unit the simulation offers, as it
// ships and fresh once set up with the brand's default: rising axes on the
// maps page.
#include "CommandsFixture.h"

#include "controls/ZorGrid.h"
#include "support/TestEnvironment.h"

#include <QFile>

namespace {

// Each breakpoint above the one before, within lo .. hi.
void ExpectRising(const std::vector<double>& axis, double lo, double hi)
{
    ASSERT_FALSE(axis.empty());
    for (size_t i = 0; i < axis.size(); ++i) {
        EXPECT_GE(axis[i], lo) << i;
        EXPECT_LE(axis[i], hi) << i;
        if (i > 0) {
            EXPECT_GT(axis[i], axis[i - 1]) << i;
        }
    }
}

TEST_F(CommandsFixture, EveryBackslashUnitShowsRisingExtraInjectionAxes)
{
    TFormMain& main = Main();
    auto* grid = main.FrameConfigA->findChild<TZorGrid*>(QStringLiteral("MappaDoppieIniettate"));
    ASSERT_NE(grid, nullptr);
    const QString profile = TestHome() + QStringLiteral("/fresh.ini");
    for (const bool fresh : {false, true}) {
        QFile f(profile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_GT(f.write(fresh ? "fresh=1\n" : "fresh=0\n"), 0);
        f.close();
        ASSERT_EQ(SimData(SimLoadProfileFile, QFile::encodeName(profile).constData()), 0);
        for (int sub : {1, 2, 3, 4}) {
            SCOPED_TRACE(testing::Message() << "sub-family " << sub << (fresh ? ", fresh" : ""));
            main.BtnDisconnectClick(nullptr);
            ASSERT_EQ(Sim(SimSelectUnit, 0x5C, sub), 0);
            ASSERT_EQ(Peek(1), fresh ? 1 : 0);  // EcuInit
            if (fresh) {
                ASSERT_EQ(Peek(152, 5), 0);  // no rows until the default goes in
            }
            prompt.Boxes.clear();
            main.BtnConnectClick(nullptr);
            ASSERT_TRUE(module->IsConnected());
            EXPECT_TRUE(prompt.Boxes.empty());
            EXPECT_EQ(Peek(1), 0);
            // Petrol extra-injection time in ms; rpm.
            ExpectRising(grid->RowReferences()->Values(), 0.1, 6);
            ExpectRising(grid->ColReferences()->Values(), 500, 8000);
        }
    }
}

}
