// The present OBD trouble codes on the OBD page of the main window, as the
// simulated unit reports them (P0171 and P0300 current, P0420 permanent).
#include "CommandsFixture.h"
#include "../obd/ObdPageFixture.h"

#include "controls/ZorCheckBox.h"
#include "datamodule/iodata.h"
#include "livedata/Obderrordescription.h"
#include "pages/ConfigA.h"
#include "platform/ReadFile.h"
#include "program/SaveNotice.h"
#include "support/OddFiles.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

namespace {
constexpr int ObdOn = 0x80;
const QStringList UnitCodes = {QStringLiteral("P0171"), QStringLiteral("P0300"), QStringLiteral("P0420")};

QStringList Codes(const QTreeWidget* list)
{
    QStringList codes;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        codes << list->topLevelItem(i)->text(0).trimmed();
    return codes;
}
}

class ObdCodesTest : public CommandsFixture {
protected:
    void SetUp() override
    {
        CommandsFixture::SetUp();
        if (HasFatalFailure())
            return;
        PutTroubleCodeFiles();
    }

    // Connected, the OBD page shown and its present codes listed.
    TObdPage& ListedPage()
    {
        TFormMain& main = Main();
        main.show();
        main.BtnConnectClick(nullptr);
        EXPECT_TRUE(module->IsConnected());
        main.BtnConfigClick(main.BtnConfig);
        auto* set = static_cast<TFrameConfigA*>(main.FrameConfigA);
        set->PageConfig->setCurrentWidget(set->TabOBD);
        TObdPage* page = set->findChild<TObdPage*>();
        EXPECT_TRUE(page);
        EXPECT_TRUE(WaitForCodes(*page, UnitCodes));
        return *page;
    }
    bool WaitForCodes(TObdPage& page, const QStringList& codes)
    {
        return QTest::qWaitFor([&] { return Codes(page.OBDErrorsListView) == codes; }, 10000);
    }
    // The OBD packets the live poll reads from now on.
    void WaitForObdPackets(int n)
    {
        const size_t before = Log(SimOpReadPacket, 0x808).size();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Log(SimOpReadPacket, 0x808).size() >= before + size_t(n); }, 10000));
    }
    static QString Description(const QTreeWidget* list, int row) { return list->topLevelItem(row)->text(1); }
};

// A click selects, a ctrl+click adds; the unit's next packets report the
// same codes and leave the selection, and Copy gives both lines.
TEST_F(ObdCodesTest, SelectedCodesStaySelectedWhileConnectedAndCopyTakesThem)
{
    TObdPage& page = ListedPage();
    QTreeWidget* list = page.OBDErrorsListView;
    const QRect first = list->visualItemRect(list->topLevelItem(0));
    const QRect third = list->visualItemRect(list->topLevelItem(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, third.center());
    WaitForObdPackets(8);
    ASSERT_EQ(Codes(list), UnitCodes);
    EXPECT_TRUE(list->topLevelItem(0)->isSelected());
    EXPECT_FALSE(list->topLevelItem(1)->isSelected());
    EXPECT_TRUE(list->topLevelItem(2)->isSelected());
    page.MenuItemOBDCopyClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("P0171 : ") + Description(list, 0) + QStringLiteral(";\r\nP0420 : ") + Description(list, 2)
                  + QStringLiteral(";\r\n"));
}

// With the diagnostic connection off (the box unticked, the unit's set-up
// without OBD as a vehicle without OBD writes it, the link down) the page
// lists no present code; on again, the unit's codes come back. Without a
// link the page says so, not that the car has no errors, in either language.
TEST_F(ObdCodesTest, NoPresentCodesWhileTheDiagnosticConnectionIsOff)
{
    TObdPage& page = ListedPage();
    const auto expectNone = [&](const char* why, int text = 534) {
        SCOPED_TRACE(why);
        EXPECT_TRUE(QTest::qWaitFor([&] { return page.OBDErrorsListView->topLevelItemCount() == 0; }, 5000));
        EXPECT_TRUE(page.PanelErroriOBD->isHidden());
        EXPECT_FALSE(page.OBDErrorLabel->isHidden());
        EXPECT_EQ(page.OBDErrorLabel->text(), module->Translator->GetString(text));
    };
    page.OBDAbilitaConnessione->click();
    ASSERT_FALSE(Peek(CodeObdDescriptor, 0) & ObdOn);
    expectNone("unticked");
    page.OBDAbilitaConnessione->click();
    ASSERT_TRUE(Peek(CodeObdDescriptor, 0) & ObdOn);
    ASSERT_TRUE(WaitForCodes(page, UnitCodes));

    ASSERT_TRUE(module->Number(u"OBDDescriptor")->SetIntValue(0));
    expectNone("a set-up without OBD");
    ASSERT_TRUE(module->Number(u"OBDDescriptor")->SetIntValue(0x84));
    ASSERT_TRUE(WaitForCodes(page, UnitCodes));

    form->BtnDisconnectClick(form->MenuDisconnect);
    ASSERT_FALSE(module->IsConnected());
    expectNone("disconnected", 325);
    for (int language : {1, 0}) {
        int index = language;
        form->ApplyLanguage(index);
        expectNone(language ? "disconnected, in Italian" : "disconnected, in English", 325);
    }
}

// What the page lists is described in the language in use.
TEST_F(ObdCodesTest, ALanguageSwitchDescribesTheListedCodesAgain)
{
    TObdPage& page = ListedPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.OBDErrorsDeletedListView->topLevelItemCount() > 0; }, 5000));
    const int erased = Peek(CodeObdErrorsStat, 0);  // the unit's first erased code
    for (int language : {1, 0}) {
        SCOPED_TRACE(language);
        int index = language;
        form->ApplyLanguage(index);
        ASSERT_EQ(module->Translator->LanguageIndex, language);
        const int codes[] = {0x0171, 0x0300, 0x0420};
        for (int row = 0; row < 3; ++row) {
            EXPECT_FALSE(DtcDescription(codes[row], language).isEmpty());
            EXPECT_EQ(Description(page.OBDErrorsListView, row), DtcDescription(codes[row], language)) << row;
        }
        EXPECT_EQ(Description(page.OBDErrorsDeletedListView, 0), DtcDescription(erased, language));
    }
}

// Texts that are not read (a pipe in their place) are named once, however
// often the list is made again; each code keeps the text of an unknown code.
TEST_F(ObdCodesTest, RefusedTextsAreSaidOnceAndTheCodesReadUnknown)
{
    for (int language : {0, 1})
        MakeOddFile(DtcDescriptionFile(language), TOddFile::Pipe, 0);
    TObdPage& page = ListedPage();
    const QString texts = DtcDescriptionFile(module->Translator->LanguageIndex);
    WaitForObdPackets(4);
    QTest::qWait(50);
    QTreeWidget* list = page.OBDErrorsListView;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        EXPECT_EQ(Description(list, row), UnknownDtcDescription());
    const QString words = ReadFailureText(QString(), TReadResult::NotRegular, texts, module->Translator) + u'\n'
                          + module->Translator->GetString(TroubleCodesWithoutTextsText);
    EXPECT_EQ(std::count_if(prompt.Boxes.begin(), prompt.Boxes.end(), [&](const auto& box) { return box.Text == words; }),
              1);
    for (int language : {0, 1})
        RemoveOddFile(DtcDescriptionFile(language));
}
