// The Tab chain of each dialog of the program, walked by real Tab keys: every
// stop is a control that acts, none a container nor one hidden under
// another, and each shows plainly that it has the focus, also when the mouse
// gave it.
#include "CommandsFixture.h"

#include "controls/ModificaMappa.h"
#include "controls/NumericEdit.h"
#include "controls/RiferimentiMappa.h"
#include "livedata/GraficoDrt.h"
#include "pages/CodiciOBDSelettivi.h"
#include "pages/ObdPage.h"
#include "pages/OpenSaveConfiguration.h"
#include "pages/VehiclesTreeView.h"
#include "pages/WizardAggiornaRisorse.h"
#include "program/ZorSkin.h"
#include "shell/AboutBox.h"
#include "shell/Deny.h"
#include "shell/DialogPrompt.h"
#include "shell/LanguageSwitch.h"
#include "shell/PageSetCalls.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <typeinfo>

namespace {

QString Name(const QWidget* w)
{
    return w ? QString::fromLatin1(w->metaObject()->className()) + u':' + w->objectName() : QStringLiteral("none");
}

// A stop that only holds others: a scroll box, a frame, a caption.
bool Container(const QWidget* w)
{
    if (qobject_cast<const QScrollArea*>(w) || qobject_cast<const QDialog*>(w))
        return true;
    if (const auto* group = qobject_cast<const QGroupBox*>(w))
        return !group->isCheckable();
    // A plain caption, frame or widget (a class of the program made from one acts).
    const std::type_info& kind = typeid(*w);
    return kind == typeid(QLabel) || kind == typeid(QFrame) || kind == typeid(QWidget);
}

// A stop under a control above it that covers its middle: nothing of it shows.
bool Covered(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    if (!parent)
        return false;
    const QObjectList& siblings = parent->children();
    const QPoint middle = w->geometry().center();
    for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size(); ++i)
        if (const auto* above = qobject_cast<const QWidget*>(siblings[i]);
            above && !above->isHidden() && !above->isWindow() && above->geometry().contains(middle))
            return true;
    return false;
}

// The pixels that change by much (a mark one sees at a glance, not a tint).
int PlainlyChanged(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            changed += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) >= 96;
    return changed;
}

// The walk of the active window's Tab chain from its focus round to it
// again; each stop reported as a failure when it is a container or shows
// its focus by no plain mark.
void WalkTabChain(QWidget* window)
{
    SCOPED_TRACE(Name(window).toStdString());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget* first = QApplication::focusWidget();
    if (!first || first->window() != window) {
        QTest::keyClick(window, Qt::Key_Tab);
        first = QApplication::focusWidget();
    }
    if (!first || first->window() != window)
        return;  // no stop at all
    // On the window's ground (a translucent control's own picture has none).
    const auto look = [window](QWidget* w) {
        if (!w)
            return QImage();
        QImage image(w->size(), QImage::Format_RGB32);
        image.fill(window->palette().color(QPalette::Window));
        QPainter painter(&image);
        painter.drawPixmap(0, 0, w->grab());
        return image;
    };
    std::vector<QPointer<QWidget>> stops;
    std::vector<QImage> focused;
    std::vector<QImage> unfocused;
    for (QWidget* focus = first; focus && stops.size() < 60;) {
        stops.emplace_back(focus);
        focused.push_back(look(focus));
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = QApplication::focusWidget();
        unfocused.push_back(look(stops.back()));
        if (std::find(stops.begin(), stops.end(), focus) != stops.end())
            break;
    }
    if (stops.size() == 1) {
        first->clearFocus();
        unfocused.back() = look(first);
    }
    for (size_t i = 0; i < stops.size(); ++i) {
        QWidget* stop = stops[i];
        if (!stop)
            continue;
        SCOPED_TRACE(Name(stop).toStdString());
        EXPECT_FALSE(Container(stop)) << "an empty stop";
        EXPECT_FALSE(Covered(stop)) << "a stop hidden under another control";
        EXPECT_GE(PlainlyChanged(focused[i], unfocused[i]), 12) << "no plain focus mark";
    }
    // The same stops given the focus by the mouse, before any key moved it.
    window->setAttribute(Qt::WA_KeyboardFocusChange, false);
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        QWidget* stop = stops[i];
        QWidget* other = stops[i + 1];
        if (!stop || !other)
            continue;
        SCOPED_TRACE(Name(stop).toStdString());
        stop->setFocus(Qt::MouseFocusReason);
        const QImage clicked = look(stop);
        other->setFocus(Qt::MouseFocusReason);
        EXPECT_GE(PlainlyChanged(clicked, look(stop)), 12) << "no plain focus mark after a click";
    }
}

} // namespace

class DialogTabs : public CommandsFixture {
protected:
    // The dialog shown and active, its chain walked.
    static void Walk(QWidget& dialog)
    {
        dialog.show();
        dialog.activateWindow();
        QApplication::setActiveWindow(&dialog);
        WalkTabChain(&dialog);
        dialog.close();
    }
};

TEST_F(DialogTabs, EveryStopOfEachDialogActsAndShowsItsFocus)
{
    PutInBinFolder(QStringLiteral(QUILLON_DATA_FOLDER "/Vehicles.fdn"));
    Preset(182, 0, 0x0133);  // a selective OBD code
    TFormMain& main = ConnectedMain();
    {
        TFormModMappa dialog(&main);
        Walk(dialog);
    }
    {
        TFormRiferimenti dialog(&main);
        for (int i = 0; i < 12; ++i)
            dialog.AddReference(QStringLiteral("Rpm"), false, 0, 10000, 1, 1000 + 500 * i);
        dialog.Edit(0)->setFocus();
        Walk(dialog);
    }
    {
        auto* obd = main.FrameConfigA->findChild<TObdPage*>();
        ASSERT_NE(obd, nullptr);
        TFormCodiciSelettivi dialog(obd, obd->ListaErroriSelettiviOBD->topLevelItem(0), obd->TroubleCodeTexts);
        Walk(dialog);
    }
    {
        TFormConfigurationDialog dialog(&main, 0);
        Walk(dialog);
    }
    {
        std::unique_ptr<TVehiclesForm> dialog = CreateVehiclesForm(&main, 4);
        ASSERT_TRUE(dialog);
        Walk(*dialog);
    }
    {
        TWizardForm dialog(&main, QString(), QString());
        Walk(dialog);
    }
    {
        TLanguageSwitchForm dialog(&main, module->Translator, module->Skin.get());
        Walk(dialog);
    }
    {
        TFormAbout dialog(&main);
        Walk(dialog);
    }
    {
        TDenyForm dialog(&main, NoticeConnection, QStringLiteral("Connect"), 1);
        Walk(dialog);
    }
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("drive.txt"));
        WriteContents(path, "Recording of ECU Van 1.4\r\nTIME\tRPM\tLAMBDA1\r\n1000\t850\t0.45\r\n2000\t900\t0.5\r\n");
        TFormGraficoDrt dialog(&main, *module, path);
        Walk(dialog);
    }
    // The dashboard and the chart window.
    Walk(*main.Dashboard);
    {
        std::unique_ptr<QWidget> chart(CreateScopeWindow(&main, *module, QString()));
        Walk(*chart);
    }
    // A question of the program, its buttons walked while it waits.
    TDialogPrompt boxes;
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no question";
            return;
        }
        WalkTabChain(box);
        box->reject();
    });
    ShowMessage(QStringLiteral("Reset the gas map?"), QStringLiteral("Quillon"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    SetUserPrompt(&prompt);
}
