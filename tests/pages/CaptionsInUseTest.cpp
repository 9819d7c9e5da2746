// Captions of the map grid's modify dialog and of the current acquisition's
// status panel, in each language: the language in use, and wholly shown.
#include "ConfigPagesFixture.h"

#include "controls/ButtonImage.h"
#include "controls/ModificaMappa.h"
#include "controls/ZorGrid.h"
#include "pages/ConfigCurrent.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {
// One caption as shown: its text and the widths it needs and has.
struct TShownCaption {
    // Names the caption in the failure message; it takes no part in the comparison.
    QString Where;
    QString Text;
    // Both widths are in pixels, and a caption is whole when Needed is at most Room. Left at 0
    // they make the width check pass, for captions where only the text matters.
    int Needed = 0;
    int Room = 0;
};

QString Value(const QString& line)
{
    // Takes what follows the first equals sign, so "Name=Mode" gives "Mode". Without one, indexOf
    // returns -1 and the whole line is kept.
    return line.mid(line.indexOf(QLatin1Char('=')) + 1);
}
}

// Collects the captions of two windows as lists of text, needed width and available width, which
// the test then compares by position with the translator's texts. The order in which captions are
// pushed is therefore part of the contract with the expected lists.
class CaptionsInUseTest : public ConfigPagesFixture {
protected:
    // The modify dialog of the gas map as Enter opens it, measured while it shows.
    std::vector<TShownCaption> ModifyDialogCaptions(TZorGrid& grid)
    {
        std::vector<TShownCaption> shown;
        // The dialog is modal, so the key click below doesn't return while it is open. The
        // measuring is queued beforehand and runs in the dialog's own event loop, while the
        // captured list is still alive.
        QTimer::singleShot(0, [&shown] {
            auto* dialog = qobject_cast<TFormModMappa*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no modify dialog";
                return;
            }
            const QRect group = dialog->GroupModalita->geometry();
            // The window title gets no widths, so only its wording is checked.
            shown.push_back({QStringLiteral("title"), dialog->windowTitle(), 0, 0});
            shown.push_back({QStringLiteral("GroupModalita"), dialog->GroupModalita->title(),
                             dialog->GroupModalita->fontMetrics().horizontalAdvance(dialog->GroupModalita->title()) + 16,
                             group.width()});
            for (QRadioButton* item : dialog->ModeItems) {
                // Wholly inside the group, and the group beside the buttons.
                const int room = std::min(item->width(), group.width() - item->x());
                shown.push_back({QStringLiteral("item"), item->text(), item->sizeHint().width(), room});
            }
            for (QPushButton* button : {dialog->ButtonOK, dialog->ButtonAnnulla}) {
                const int room = std::min(dialog->width() - button->x(), button->width());
                // The ampersand marks the shortcut letter and isn't drawn, so it is left out of
                // the width. The stored text keeps it, as the translator's text has it too.
                const QString plain = QString(button->text()).remove(QLatin1Char('&'));
                shown.push_back({button->objectName(), button->text(),
                                 button->fontMetrics().horizontalAdvance(plain) + 8, room});
                EXPECT_GE(button->x(), group.right()) << "the buttons lie over the operations";
            }
            EXPECT_LE(dialog->EditValore->geometry().right(), group.right());
            // Closes the dialog without accepting it, which lets the key click return and leaves
            // the grid ready for the next language.
            dialog->reject();
        });
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Return);
        return shown;
    }

    std::vector<TShownCaption> StatusPanelCaptions(TPageAcquisizioneCorrente& page)
    {
        std::vector<TShownCaption> shown;
        QGroupBox* group = page.GroupBoxStatusPanel;
        // The group's title comes first and the lamps follow in the order of the expected panel
        // texts. The 16 pixels are allowed for the frame around the title.
        shown.push_back({group->objectName(), group->title(), group->fontMetrics().horizontalAdvance(group->title()) + 16,
                         group->width()});
        for (TButtonImage* lamp : {page.ButtonAcqRunStop, page.ButtonAcqGiri, page.ButtonAcqInjTime,
                                   page.ButtonAcqDelay, page.ButtonAcqGas, page.ButtonAcqDiagnosi, page.ButtonImagePlay})
            shown.push_back({lamp->objectName(), lamp->Caption(), lamp->fontMetrics().horizontalAdvance(lamp->Caption()),
                             lamp->width()});
        return shown;
    }
};

TEST_F(CaptionsInUseTest, ModifyDialogAndStatusPanelSpeakTheLanguageInUseWhole)
{
    TFrameConfigA& f = Frame(true, 0x5C, 1);
    auto* grid = f.findChild<TZorGrid*>(QStringLiteral("MappaGas"));
    ASSERT_NE(grid, nullptr);
    TTranslator& t = *Dm().Translator;
    for (int language : {0, 1}) {
        t.SetLanguage(language);
        f.ApplyTexts();
        // The grid's page is shown after the texts are applied and before the dialog is asked for,
        // since the grid must be able to take the focus and the key.
        ShowPage(f.TabMappe);
        // The texts each caption must show, in the order measured.
        const std::vector<QString> dialogTexts = {
            Value(t.GetString(137)), Value(t.GetString(140)), Value(t.GetString(141)), Value(t.GetString(142)),
            Value(t.GetString(143)), Value(t.GetString(138)), Value(t.GetString(139))};
        // The panel's title is expected with one space after the translator's text.
        const std::vector<QString> panelTexts = {t.GetString(886) + QLatin1Char(' '),
                                                 t.GetString(887),
                                                 t.GetString(910),
                                                 t.GetString(911),
                                                 t.GetString(912),
                                                 t.GetString(913),
                                                 t.GetString(914),
                                                 t.GetString(888)};
        // The entries are evaluated in order, so the modify dialog has opened and closed before
        // the panel is measured. The pointers refer to the two lists above, which outlive the
        // loop.
        const std::pair<std::vector<TShownCaption>, const std::vector<QString>*> windows[] = {
            {ModifyDialogCaptions(*grid), &dialogTexts},
            {StatusPanelCaptions(*f.PageCorrente), &panelTexts},
        };
        for (const auto& [shown, texts] : windows) {
            // Stops the test when a caption is missing or extra, as the pairs below would be
            // shifted. The dialog must give seven: title, group, three operations and two buttons.
            ASSERT_EQ(shown.size(), texts->size());
            for (size_t i = 0; i < shown.size(); ++i) {
                const TShownCaption& c = shown[i];
                SCOPED_TRACE("language " + std::to_string(language) + ", " + c.Where.toStdString());
                // An empty translation would equal an empty caption and pass. Trimming also
                // catches a panel title made of the added space alone.
                EXPECT_FALSE(texts->at(i).trimmed().isEmpty());
                EXPECT_EQ(c.Text, texts->at(i));
                EXPECT_LE(c.Needed, c.Room) << c.Text.toStdString() << " is cut";
            }
        }
    }
}
