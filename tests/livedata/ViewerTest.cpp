// The recorded text viewer.
#include "../datamodule/DataModuleFixture.h"

#include "livedata/GraficoDrt.h"
#include "program/Translator.h"

#include <QChart>
#include <QCheckBox>
#include <QSlider>
#include <QFile>
#include <QLineSeries>
#include <QTemporaryDir>
#include <QValueAxis>

namespace {
class ViewerFixture : public DataModuleFixture {
protected:
    QString Write(const QString& name, const QByteArray& text)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    }
    QTemporaryDir dir;
};
}

TEST_F(ViewerFixture, ShowsThePresentSeriesAndRemembersTheChoice)
{
    TSerialDataModule& dm = Build();
    const QString path = Write("drive.2024.txt", "Recording of ECU Van 1.4\r\nTIME\tRPM\tLAMBDA1\tTEMPGAS\r\n"
                                                 "1000\t850\t0.45\t300\r\n2000\t900\t0.5\t310\r\n");
    {
        TFormGraficoDrt v(nullptr, dm, path);
        ASSERT_TRUE(v.Loaded());
        EXPECT_EQ(v.windowTitle(), dm.Translator->GetString(454) + " - drive");
        EXPECT_EQ(v.ChartDrt->title(), "Van 1.4");
        EXPECT_EQ(v.Series[0]->name(), "RPM x 1000");
        EXPECT_EQ(v.Series[11]->at(1), QPointF(2.0, 31));
        EXPECT_FALSE(v.Series[2]->isVisible());
        EXPECT_EQ(v.CheckBoxes[1]->text(), "LAMBDA1");
        EXPECT_TRUE(v.CheckBoxes[1]->isChecked());
        EXPECT_TRUE(v.CheckBoxes[3]->isHidden());
        v.CheckBoxes[1]->setChecked(false);
        v.VisibleCheckBoxClick(v.CheckBoxes[1]);
        EXPECT_FALSE(v.Series[1]->isVisible());
        v.TrackBar1->setValue(40);
        EXPECT_DOUBLE_EQ(v.AxisX->max(), 40);
    }
    TFormGraficoDrt again(nullptr, dm, path);
    EXPECT_FALSE(again.CheckBoxes[1]->isChecked());
    EXPECT_FALSE(again.Series[1]->isVisible());
}

TEST_F(ViewerFixture, UnreadableFilesAreNotShown)
{
    TSerialDataModule& dm = Build();
    TFormGraficoDrt missing(nullptr, dm, dir.filePath("none.txt"));
    EXPECT_FALSE(missing.Loaded());
    TFormGraficoDrt shortFile(nullptr, dm, Write("s.txt", "*title\r\nstat\r\n"));
    EXPECT_FALSE(shortFile.Loaded());
    ShowTextRecording(nullptr, dm, dir.filePath("none.txt"));
    EXPECT_EQ(prompt.Boxes.back().Text, "Error: the file doesn't exist!");
}
