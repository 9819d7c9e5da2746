// The readers of recordings and of the trace options open regular files only
// and bound their size: a name that links to a device, a pipe or a folder is
// refused at once, without waiting and without writing anything beside it.
#include "livedata/AcquisitionFile.h"
#include "livedata/TextRecording.h"
#include "livedata/TraceOptions.h"
#include "platform/ReadFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace {
class RegularFilesTest : public testing::Test {
protected:
    QTemporaryDir dir;
    // The name n standing for a device, a pipe or a folder.
    QString Make(const QString& kind, const QString& n)
    {
        const QString path = dir.filePath(n);
        if (kind == u"device")
            EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        else if (kind == u"pipe")
            EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    QStringList Entries() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System); }
};
}

TEST_F(RegularFilesTest, DevicesPipesAndFoldersAreNotRead)
{
    const std::pair<const char*, std::function<void(const QString&)>> readers[] = {
        {"acquisition file",
         [](const QString& path) {
             const TAcquisitionFileData data = ReadAcquisitionFile(path);
             EXPECT_EQ(data.Result, arUnreadable);
             EXPECT_EQ(data.Read, TReadResult::NotRegular);
         }},
        {"text recording",
         [](const QString& path) {
             QStringList lines;
             QString problem;
             EXPECT_FALSE(ReadTextRecordingLines(path, lines, problem));
             EXPECT_TRUE(lines.isEmpty());
         }},
        {"trace options",
         [](const QString& path) {
             TTraceOptions o;
             o.Path = path;
             EXPECT_FALSE(o.Load());
             EXPECT_EQ(o.LastRead, TReadResult::NotRegular);
             // Opened: nothing copied aside or written in its place; the
             // defaults hold in memory.
             EXPECT_EQ(o.Open(), TTraceOptions::orNotRegular);
             EXPECT_TRUE(o.DamagedCopy.isEmpty());
             EXPECT_EQ(o.Read(QStringLiteral("P001")).Name, "RPM x1000");
             EXPECT_FALSE(o.Save());
         }},
    };
    for (const char* kind : {"device", "pipe", "folder"})
        for (const auto& [reader, read] : readers) {
            SCOPED_TRACE(std::string(kind) + " read as " + reader);
            const QString name = QStringLiteral("%1-%2").arg(QLatin1String(kind), QLatin1String(reader));
            const QString path = Make(QLatin1String(kind), name);
            const QStringList before = Entries();
            read(path);
            EXPECT_EQ(Entries(), before);
            EXPECT_FALSE(QFileInfo(path).isFile());
        }
}

TEST_F(RegularFilesTest, FilesAboveTheirBoundAreNotRead)
{
    // Sparse files: their size is all that counts.
    auto sized = [&](const QString& n, qint64 size) {
        QFile f(dir.filePath(n));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(size));
        return f.fileName();
    };
    EXPECT_EQ(ReadAcquisitionFile(sized("big.lxm", MaxAcquisitionFileBytes + 1)).Read, TReadResult::TooLarge);
    QStringList lines;
    QString problem;
    EXPECT_FALSE(ReadTextRecordingLines(sized("big.txt", MaxTextRecordingBytes + 1), lines, problem));
    TTraceOptions o;
    o.Path = sized("OscConfig.osc", TTraceOptions::MaxTraceOptionsBytes + 1);
    EXPECT_FALSE(o.Load());
    EXPECT_EQ(o.LastRead, TReadResult::TooLarge);

    QByteArray bytes;
    EXPECT_EQ(ReadRegularFile(sized("small", 10), 10, bytes), TReadResult::Read);
    EXPECT_EQ(bytes, QByteArray(10, '\0'));
    EXPECT_EQ(ReadRegularFile(dir.filePath("none"), 10, bytes), TReadResult::Missing);
    EXPECT_TRUE(bytes.isEmpty());
}
