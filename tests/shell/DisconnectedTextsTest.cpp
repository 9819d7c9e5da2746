// While no unit is connected the windows show nothing the last unit said:
// every text a language change (either way), the skin, the end of a file
// operation or a toolbar mode rebuilds is the text a disconnect leaves.
#include "CommandsFixture.h"

#include "controls/ButtonImage.h"
#include "controls/PanelImage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>

#include <functional>
#include <map>

namespace {
// Every text the main window and the windows it owns show, by the control's
// place among its parents, and whether the control is hidden; controls in a
// hidden panel are left out.
std::map<QString, QString> ShownTexts(QWidget& main)
{
    std::map<QString, QString> texts;
    const auto place = [](const QObject* o) {
        QString path;
        for (; o; o = o->parent())
            path.prepend(QLatin1Char('/') + (o->objectName().isEmpty() ? QLatin1String(o->metaObject()->className())
                                                                        : o->objectName()));
        return path;
    };
    // A control inside a hidden panel is not seen (the pages of a tab control
    // are, the one after the other).
    const auto unseen = [&main](const QWidget* w) {
        for (const QWidget* p = w->parentWidget(); p && p != &main; p = p->parentWidget())
            if (p->isHidden() && !qobject_cast<const QStackedWidget*>(p->parentWidget()))
                return true;
        return false;
    };
    for (QWidget* w : main.findChildren<QWidget*>()) {
        if (unseen(w))
            continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w))
            text = label->text();
        else if (auto* picture = qobject_cast<TButtonImage*>(w))
            text = picture->Caption();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            text = button->text();
        else if (auto* panel = qobject_cast<TPanelImage*>(w))
            text = panel->Caption();
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            text = edit->text();
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            text = combo->currentText();
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            text = group->title();
        else if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                text += tabs->tabText(i) + u'|';
        if (w->isWindow())
            text += QStringLiteral(" [") + w->windowTitle() + u']';
        if (!text.isEmpty())
            texts[place(w)] += text + (w->isHidden() ? QStringLiteral(" (hidden)") : QString());
    }
    return texts;
}

// The texts that differ, one a line: place, then "shown" against "expected".
QString Differences(const std::map<QString, QString>& shown, const std::map<QString, QString>& expected)
{
    QString out;
    for (const auto& [place, text] : expected) {
        const auto it = shown.find(place);
        const QString now = it == shown.end() ? QStringLiteral("(none)") : it->second;
        if (now != text)
            out += place + QStringLiteral(": \"") + now + QStringLiteral("\" in place of \"") + text + QStringLiteral("\"\n");
    }
    for (const auto& [place, text] : shown)
        if (!expected.count(place))
            out += place + QStringLiteral(": \"") + text + QStringLiteral("\" is new\n");
    return out;
}
}

class DisconnectedTextsTest : public CommandsFixture {
protected:
    static int Language(TFormMain& main, int language)
    {
        int index = language;
        main.ApplyLanguage(index);
        return language;
    }
    // The unit connected and disconnected in a language: what it leaves.
    std::map<QString, QString> AfterADisconnect(TFormMain& main, int language)
    {
        Language(main, language);
        main.BtnConnectClick(nullptr);
        EXPECT_TRUE(module->IsConnected());
        EXPECT_NE(module->FirmwareText, QStringLiteral("0.0"));  // the unit said its own
        main.BtnDisconnectClick(nullptr);
        EXPECT_FALSE(module->IsConnected());
        EXPECT_EQ(Label(main.RealTimeFrame, "PanelFirmware")->text(), main.StatusTexts[3] + QStringLiteral(" 0.0"));
        return ShownTexts(main);
    }
};

TEST_F(DisconnectedTextsTest, RebuildsWhileDisconnectedShowWhatADisconnectLeaves)
{
    TFormMain& main = Main();
    // The pages and the live-data panel in view.
    main.SetToolbarMode(TFormMain::ToolbarSide);
    const std::map<QString, QString> disconnected[] = {AfterADisconnect(main, 0), AfterADisconnect(main, 1)};
    ASSERT_FALSE(HasFailure());

    const std::pair<const char*, std::function<int()>> rebuilds[] = {
        {"to English", [&] { return Language(main, 0); }},
        {"to Italian", [&] { return Language(main, 1); }},
        {"back to English", [&] { return Language(main, 0); }},
        {"the skin", [&] { main.ApplySkin(); return 0; }},
        {"the end of a file operation",
         [&] {
             main.HandleMessage(WM_DATAMODULE_PROGRESS, pkSaveConfiguration, ppStart);
             main.HandleMessage(WM_DATAMODULE_PROGRESS, 0, ppEnd);
             return 0;
         }},
        {"the floating column and back",
         [&] {
             main.SetToolbarMode(TFormMain::ToolbarUndocked);
             main.SetToolbarMode(TFormMain::ToolbarSide);
             return 0;
         }},
        {"the menu window and back",
         [&] {
             main.SetToolbarMode(TFormMain::ToolbarMenu);
             main.SetToolbarMode(TFormMain::ToolbarSide);
             return 0;
         }},
    };
    for (const auto& [name, rebuild] : rebuilds) {
        SCOPED_TRACE(name);
        const int language = rebuild();
        EXPECT_EQ(Differences(ShownTexts(main), disconnected[language]), QString());
    }
}
