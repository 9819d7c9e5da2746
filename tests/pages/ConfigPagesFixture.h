#pragma once
// The configuration page set in a plain host window, with the data module
// built as start-up builds it and connected to the simulated ECU.
#include "datamodule/ConnectFixture.h"

#include "controls/ValueEditEx.h"
#include "controls/ZorCheckBox.h"
#include "controls/ZorComboBox.h"
#include "controls/ZorGroupBox.h"
#include "program/Translator.h"
#include "pages/ConfigA.h"
#include "program/ZorSkin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

class ConfigPagesFixture : public ConnectFixture {
protected:
    void TearDown() override
    {
        host.reset();
        ConnectFixture::TearDown();
    }

    // The injector table the main window gives TipoIniettoreSoftware: the
    // user value is the injector's position in the list.
    static void ApplyInjectorTable(TSerialDataModule& dm)
    {
        TZorSerialData* injector = dm.FindVariable(u"TipoIniettoreSoftware");
        std::vector<double> ecu;
        std::vector<double> user;
        for (int i = 0; i < int(dm.InjectorList.size()); ++i) {
            ecu.push_back(dm.GetInjectorTypeCode(i));
            user.push_back(i);
        }
        injector->ClearConversionTable();
        injector->SetConversionTable(ecu.data(), user.data(), int(ecu.size()));
    }

    // The frame as the main window builds it, on a unit read whole.
    TFrameConfigA& Frame(bool connected = true, int family = 0x40, int sub = 1)
    {
        SetProfile(family, sub);
        TSerialDataModule& dm = connected ? Connected() : Build();
        ApplyInjectorTable(dm);
        if (connected) {
            dm.ReadAllFromEcu();
            dm.UpdateOptionalVariableTags(false);
        }
        host = std::make_unique<QWidget>();
        host->setFont(MainWindowFont());
        host->resize(880, 484);
        frame = new TFrameConfigA(host.get());
        frame->setFont(MainWindowFont());
        frame->setGeometry(0, 0, 880, 484);
        frame->ApplyMainWindowAdjustments();
        frame->ApplyZoom();
        frame->ApplyTexts();
        dm.NotifyAllVariables();
        frame->SetEcuFamily(dm.FamilyCode);
        host->show();
        QApplication::setActiveWindow(host.get());
        (void)QTest::qWaitForWindowActive(host.get(), 1000);
        ClearLog();
        form.Messages.clear();
        prompt.Boxes.clear();
        return *frame;
    }

    // The font the main window gives itself and its page sets: set in pixels.
    static QFont MainWindowFont()
    {
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(11);
        return font;
    }

    TSerialDataModule& Dm() { return *module; }
    TZorNumber* Num(const char* name) { return module->Number(QString::fromLatin1(name)); }

    // A user's choice of an item.
    static void Choose(TZorComboBox* combo, int index)
    {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // A user's click on a check box: it takes the focus first.
    void Click(TZorCheckBox* box)
    {
        box->setFocus(Qt::MouseFocusReason);
        box->setChecked(!box->isChecked());
    }
    // Typing a value and Enter.
    static bool Type(TValueEditEx* edit, const QString& text)
    {
        edit->setText(text);
        return edit->CommitValue();
    }
    void ShowPage(QWidget* sheet) { frame->PageConfig->setCurrentWidget(sheet); }

    // The unit keeps its memory in a file of dir that holds only this
    // cylinder count (0: nothing), as a unit seeded so by an installer; read
    // when the next protocol object is made or the unit is chosen.
    void SeedCylinders(const QTemporaryDir& dir, int n)
    {
        const auto write = [](const QString& path, const QByteArray& text) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(text), text.size());
        };
        const QString memory = dir.filePath(QStringLiteral("memory.txt"));
        const QString profile = dir.filePath(QStringLiteral("ProtoZor.ini"));
        write(memory, n > 0 ? "4 0 " + QByteArray::number(n) + "\n" : QByteArray());
        write(profile, "memory=" + QFile::encodeName(memory) + "\n");
        ASSERT_EQ(SimData(SimLoadProfileFile, QFile::encodeName(profile).constData()), 0);
    }

    size_t Commits() { return Log(SimOpSendCommand, 18).size(); }

    std::unique_ptr<QWidget> host;
    TFrameConfigA* frame = nullptr;
};

// The pages under a real X server, saved for a look in <bin>/screenshots.
class ConfigScreenshotFixture : public ConfigPagesFixture {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != u"xcb")
            GTEST_SKIP() << "needs an X server (run under xvfb-run)";
        ConfigPagesFixture::SetUp();
    }
    // The host as it stands once pending events are through, and where its picture goes.
    QString ScreenshotPath(const QString& name)
    {
        QApplication::processEvents();
        QTest::qWait(50);
        const QString folder = BuildBinFolder() + QStringLiteral("/screenshots");
        EXPECT_TRUE(QDir().mkpath(folder));
        return folder + QLatin1Char('/') + name;
    }
};
