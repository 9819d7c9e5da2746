#pragma once
// The main window over the simulated ECU (through the real library loader),
// with a fake clock, the window active, and the live-data frame's status bar
// controls in place (the frame's own when it has them).
#include "ShellFixture.h"
#include "../ecu/SimAccess.h"

#include "controls/PageSet.h"
#include "ecu/ZorNumber.h"
#include "program/Translator.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

class CommandsFixture : public ShellFixture, public TSimAccess {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        if (HasFatalFailure())
            return;
        LoadStepped();
        if (HasFatalFailure())
            return;
        Preset(1, 0, 0);  // an initialised unit
    }

    void TearDown() override
    {
        ShellFixture::TearDown();
        if (library)
            Free();
    }

    TFormMain& Main()
    {
        TFormMain& main = BuildMain();
        NoteWindowActivated(&main);
        for (const char* name : {"PanelConnect", "PanelCarburante", "PanelConfigurazione", "PanelFirmware", "PanelData",
                                 "PressioneBenzina", "Cutoff", "TInjGas2", "TInjBenz2", "TInjGas3", "TInjGas4",
                                 "TInjBenz3", "TInjBenz4", "Lambda1", "Lambda2", "OBDErrors", "OBDErrorsDeleted"})
            if (!main.RealTimeFrame->findChild<QWidget*>(QLatin1String(name))) {
                auto* label = new QLabel(main.RealTimeFrame);
                label->setObjectName(QLatin1String(name));
                label->resize(160, 20);
            }
        if (!main.RealTimeFrame->findChild<QProgressBar*>(QStringLiteral("ProgressBar"))) {
            auto* bar = new QProgressBar(main.RealTimeFrame);
            bar->setObjectName(QStringLiteral("ProgressBar"));
            bar->hide();
        }
        return main;
    }

    // The window active, as a click on it leaves it: setFocus reaches its controls.
    static void MakeActive(QWidget& window)
    {
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QLabel* Label(QObject* owner, const char* name) { return owner->findChild<QLabel*>(QLatin1String(name)); }
    QString Text(int n) { return module->Translator->GetString(n, 0); }

    // The unit asks to be initialised and has no serial number yet.
    void MakeFresh()
    {
        Preset(1, 0, 1);  // EcuInit
        const QByteArray placeholder("SerialNumberNotInEcu");
        for (int i = 0; i < placeholder.size(); ++i)
            Preset(0, i, placeholder[i]);
    }

    int Commits() { return int(Log(SimOpSendCommand, 18).size()); }

    // The main window shown and connected to the unit.
    TFormMain& ConnectedMain()
    {
        TFormMain& main = Main();
        main.show();
        main.BtnConnectClick(main.MenuConnect);
        EXPECT_TRUE(module->IsConnected());
        return main;
    }

    // The main window at size, shown, active and connected to the unit.
    TFormMain& ConnectedAtSize(QSize size)
    {
        TFormMain& main = Main();
        main.resize(size);
        main.show();
        MakeActive(main);
        main.BtnConnectClick(main.MenuConnect);
        EXPECT_TRUE(module->IsConnected());
        EXPECT_EQ(main.size(), size);
        MakeActive(main);
        return main;
    }

    static void WriteContents(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    TFakeClock clock;
};
