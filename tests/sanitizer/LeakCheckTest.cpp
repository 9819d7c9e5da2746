// The leak check at the end of a process in the environment the tests get:
// a thread-local block of a loaded library that starts 16 bytes into a page
// does not make the check itself fail, and a lost block is still reported.
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace {
struct TProbeRun {
    int Code = -1;
    QString Output;
};

// The probe with this process's environment.
TProbeRun RunProbe(const QStringList& extra = {})
{
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(BuildBinFolder() + "/leak_probe", QStringList{BuildBinFolder() + "/libleak_probe_tls.so"} + extra);
    TProbeRun run;
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit)
        return run;
    run.Code = probe.exitCode();
    run.Output = QString::fromLocal8Bit(probe.readAll());
    return run;
}
}  // namespace

TEST(LeakCheckTest, ThreadLocalBlockAtAPageStartEndsCleanly)
{
    const TProbeRun run = RunProbe();
    EXPECT_EQ(run.Code, 0) << run.Output.toStdString();
    EXPECT_FALSE(run.Output.contains("LeakSanitizer has encountered a fatal error")) << run.Output.toStdString();
}

TEST(LeakCheckTest, ALostBlockIsStillReported)
{
    const TProbeRun run = RunProbe({"leak"});
    EXPECT_NE(run.Code, 0);
    EXPECT_NE(run.Code, 3) << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains("detected memory leaks")) << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains("77 byte(s)")) << run.Output.toStdString();
}
