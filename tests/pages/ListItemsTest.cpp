// Every list, combo box and radio group of the pages: the value each item
// writes to the simulated unit and the words its text carries, in English and
// in Italian, chosen as the user chooses.
#include "ConfigPagesFixture.h"

#include "controls/ButtonImage.h"
#include "controls/ZorRadioGroup.h"
#include "pages/DiagnosiA.h"
#include "pages/DoppieIniettateFrame.h"
#include "pages/ObdPage.h"
#include "program/ProgramGlobals.h"
#include "storage/Injectors.h"

#include <QComboBox>
#include <QRadioButton>

#include <functional>

namespace {

constexpr int Italian = 1;

struct TItem {
    int Writes;                      // the value the unit holds after the choice
    std::vector<const char*> En;     // words the English text carries
    std::vector<const char*> It;     // words the Italian text carries
};

struct TListCase {
    TListCase(const char* control, std::function<int()> written, std::vector<TItem> items, bool lastItems = false,
              int itemsOn40 = 0, std::function<void()> before = {})
        : Control(control), Written(std::move(written)), Items(std::move(items)), LastItems(lastItems),
          ItemsOn40(itemsOn40), Before(std::move(before))
    {
    }
    const char* Control;
    std::function<int()> Written;    // what the unit holds for this control
    std::vector<TItem> Items;
    bool LastItems;                  // the items are the last ones of a longer list
    int ItemsOn40;                   // a family 0x40 unit offers only the first ones
    std::function<void()> Before;    // what the user does before choosing
};

} // namespace

class ListItemsTest : public ConfigPagesFixture, public testing::WithParamInterface<std::pair<int, int>> {
protected:
    void TearDown() override
    {
        diagnosis.reset();
        ConfigPagesFixture::TearDown();
    }

    QWidget* Control(const char* name)
    {
        if (QWidget* w = frame->findChild<QWidget*>(QLatin1String(name)))
            return w;
        return diagnosis->findChild<QWidget*>(QLatin1String(name));
    }

    // A click in the item's band of a radio group, or on an option.
    static void ClickItem(TZorRadioGroup* group, int index)
    {
        QRadioButton* b = group->Button(index);
        QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(b->x() + 30, b->y() + b->height() / 2));
    }
    static void Choose(QComboBox* combo, int index)
    {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    int Count(QWidget* w)
    {
        if (auto* combo = qobject_cast<QComboBox*>(w))
            return combo->count();
        if (auto* group = qobject_cast<TZorRadioGroup*>(w))
            return int(group->Items().size());
        return 1;
    }
    void ChooseItem(QWidget* w, int index)
    {
        if (auto* combo = qobject_cast<QComboBox*>(w))
            Choose(combo, index);
        else if (auto* group = qobject_cast<TZorRadioGroup*>(w))
            ClickItem(group, index);
        else if (auto* option = qobject_cast<QRadioButton*>(w))
            QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    }
    static QString ItemText(QWidget* w, int index)
    {
        if (auto* combo = qobject_cast<QComboBox*>(w))
            return combo->itemText(index);
        if (auto* group = qobject_cast<TZorRadioGroup*>(w))
            return group->Items().value(index);
        if (auto* option = qobject_cast<QRadioButton*>(w))
            return option->text();
        return QString();
    }

    void ApplyLanguage(int language)
    {
        Dm().Translator->SetLanguage(language);
        frame->ApplyTexts();
        diagnosis->ApplyTexts();
    }

    // The command byte of the connection check the page starts for the item chosen.
    int ConnectionCheckByte()
    {
        ClearLog();
        diagnosis->ButtonImagePlay->click();
        const auto sent = Log(SimOpSendCommand, 35);
        diagnosis->ButtonImageStop->click();
        return sent.empty() ? -1 : sent.front().Row;
    }

    std::vector<TListCase> Cases();

    std::unique_ptr<TFrameDiagnA> diagnosis;
};

std::vector<TListCase> ListItemsTest::Cases()
{
    auto raw = [this](int code, int mask, int index = 0) {
        return [this, code, mask, index] { return Peek(code, index) & mask; };
    };
    auto show = [this](QWidget* const& sheet) {
        return [this, &sheet] { ShowPage(sheet); };
    };
    auto* obd = frame->findChild<TZorRadioGroup*>(QStringLiteral("OBDTipoSelezione"));
    auto* obdLink = frame->findChild<TZorCheckBox*>(QStringLiteral("OBDAbilitaConnessione"));
    auto obdManual = [this, obd, obdLink] {
        ShowPage(frame->TabOBD);
        if (!obdLink->isChecked())
            obdLink->click();
        ClickItem(obd, 1);
    };
    auto* extra = frame->FrameExtraIniettate;
    auto extraOnGas = [this, extra] {
        ShowPage(frame->TabStrategieIniezione);
        ClickItem(extra->RadioGroupDoppieIniettate, 0);
    };
    // The diagnosis actions: user value 0 only reports, 1 switches to petrol.
    auto action = [raw](const char* name, int code, int mask) {
        return TListCase{name, raw(code, mask), {{0, {"report"}, {"segnalazione"}}, {mask, {"petrol"}, {"benzina"}}}};
    };

    std::vector<TListCase> cases = {
        // Vehicle page.
        {"Carburante", raw(3, 0x01), {{0, {"LPG"}, {"GPL"}}, {1, {"CNG"}, {"Metano"}}}},
        {"Accensione", raw(57, 0x07),
         {{1, {"single coil"}, {"monobobina"}},
          {2, {"double coil"}, {"bibobina"}},
          {3, {"rev counter"}, {"contagiri"}},
          {4, {"rev counter 2"}, {"contagiri 2"}}}},
        {"SegnaleGiri", raw(3, 0x02), {{0, {"standard"}, {"standard"}}, {2, {"weak"}, {"debole"}}}},
        // Injectors page, four cylinders: the phase offsets and the first
        // cylinder's wire pair, bank and gas injector.
        {"SfasamentoInjComboBox", raw(155, 0x0F),
         {{0, {"0"}, {"0"}}, {1, {"1"}, {"1"}}, {2, {"2"}, {"2"}}, {3, {"3"}, {"3"}}},
         false, 0, show(frame->TabIniettori)},
        {"ComboBoxExStaccaInj", raw(169, 0x0F),
         {{0, {"blue", "blue-black"}, {"blue", "blue-black"}},
          {1, {"red", "red-black"}, {"red", "red-black"}},
          {2, {"green", "green-black"}, {"green", "green-black"}},
          {3, {"yellow", "yellow-black"}, {"yellow", "yellow-black"}},
          {4, {"blue", "blue-black"}, {"blue", "blue-black"}},
          {5, {"red", "red-black"}, {"red", "red-black"}},
          {6, {"green", "green-black"}, {"green", "green-black"}},
          {7, {"yellow", "yellow-black"}, {"yellow", "yellow-black"}}},
         false, 4, show(frame->TabIniettori)},
        {"ComboBoxInjGas", raw(169, 0xF0),
         {{0x00, {"A"}, {"A"}}, {0x10, {"B"}, {"B"}}, {0x20, {"C"}, {"C"}}, {0x30, {"D"}, {"D"}},
          {0x40, {"E"}, {"E"}}, {0x50, {"F"}, {"F"}}, {0x60, {"G"}, {"G"}}, {0x70, {"H"}, {"H"}}},
         false, 4, show(frame->TabIniettori)},
        {"ComboBoxBank", raw(174, 0x01), {{0, {"bank 1"}, {"bank 1"}}, {1, {"bank 2"}, {"bank 2"}}},
         false, 0, show(frame->TabIniettori)},
        {"InjBenzTipoCaratteristica", raw(176, 0x1F),
         {{0, {"car 1"}, {"car 1"}}, {1, {"car 2"}, {"car 2"}}, {2, {"car 3"}, {"car 3"}}, {3, {"car 4"}, {"car 4"}}}},
        // The cylinders last on the vehicle page: they change the lists above.
        {"NumeroCilindri", raw(4, 0xFF),
         {{3, {"3 cylinders"}, {"3 cilindri"}},
          {4, {"4 cylinders"}, {"4 cilindri"}},
          {5, {"5 cylinders"}, {"5 cilindri"}},
          {6, {"6 cylinders"}, {"6 cilindri"}},
          {8, {"8 cylinders"}, {"8 cilindri"}}},
         false, 2},
        // Changeover page.
        {"Cambio", raw(3, 0x04), {{0, {"acceleration"}, {"accelerazione"}}, {4, {"deceleration"}, {"decelerazione"}}}},
        // Sensors and emissions pages.
        {"Lambda1", raw(12, 0x0F),
         {{0, {"not connected"}, {"non connessa"}}, {1, {"front"}, {"anteriore"}}, {3, {"rear"}, {"posteriore"}}}},
        {"Lambda2", raw(12, 0xF0),
         {{0, {"not connected"}, {"non connessa"}}, {16, {"front"}, {"anteriore"}}, {48, {"rear"}, {"posteriore"}}}},
        {"TipoSondaLambda", raw(11, 0x06),
         {{2, {"0-1 V"}, {"0-1 V"}}, {0, {"0-5 V"}, {"0-5 V"}}, {4, {"wide band"}, {"banda larga"}}}},
        // The brand's level sensors come first; the two generic ones end the list.
        {"SensoreLivello", raw(23, 0xFF),
         {{4, {"generic sensor"}, {"sensore generico"}}, {131, {"generic", "inverted"}, {"generico", "invertito"}}},
         true},
        // Temperature page: the thermistor of the gas temperature sensor.
        {"SensoreTemperatura", raw(26, 0xFF),
         {{0, {"4k7"}, {"4k7"}}, {1, {"2k2"}, {"2k2"}}, {2, {"10k"}, {"10k"}}}},
        // Strategies page: extra injections on gas or on petrol, and how gas takes them.
        {"RadioGroupDoppieIniettate", raw(124, 0x0F), {{4, {"gas"}, {"gas"}}, {1, {"petrol"}, {"benzina"}}},
         false, 0, show(frame->TabStrategieIniezione)},
        {"DIOption1_1", raw(124, 0x0F), {{2, {"fixed contribution"}, {"contributo fisso"}}}, false, 0, extraOnGas},
        {"DIOption1_2", raw(124, 0x0F), {{4, {"extra injections"}, {"extrainj"}}}, false, 0, extraOnGas},
        // OBD page: automatic is every protocol, manual the one chosen (item 0 shown).
        {"OBDTipoSelezione", raw(122, 0x3F), {{0x3F, {"automatic"}, {"automatica"}}, {0x01, {"manual"}, {"manuale"}}},
         false, 0,
         [this, obdLink] {
             ShowPage(frame->TabOBD);
             if (!obdLink->isChecked())
                 obdLink->click();
             frame->findChild<QComboBox*>(QStringLiteral("OBDComboProtocollo"))->setCurrentIndex(0);
         }},
        {"OBDComboProtocollo", raw(122, 0x3F),
         {{0x01, {"ISO 9141"}, {"ISO 9141"}},
          {0x02, {"Keyword 2000", "ISO 14230"}, {"Keyword 2000", "ISO 14230"}},
          {0x04, {"CAN", "11 bit", "250 Kbps"}, {"CAN", "11 bit", "250 Kbps"}},
          {0x08, {"CAN", "11 bit", "500 Kbps"}, {"CAN", "11 bit", "500 Kbps"}},
          {0x10, {"CAN", "29 bit", "250 Kbps"}, {"CAN", "29 bit", "250 Kbps"}},
          {0x20, {"CAN", "29 bit", "500 Kbps"}, {"CAN", "29 bit", "500 Kbps"}}},
         false, 0, obdManual},
        // Current acquisition page: the emulation mode (the system's own words).
        {"ComboTipoEmulazioneInjBenz", raw(203, 0x0F),
         {{0, {"emulazione standard"}, {"emulazione standard"}},
          {1, {"riduzione corrente", "prima del picco"}, {"riduzione corrente", "prima del picco"}},
          {2, {"taglio", "prima del picco"}, {"taglio", "prima del picco"}},
          {3, {"taglio", "dopo il picco"}, {"taglio", "dopo il picco"}},
          {4, {"taglio", "dopo l'hold"}, {"taglio", "dopo l'hold"}}}},
        // Diagnosis page: what an error of each component does.
        action("AzioneIniettoriGas", 82, 0xFF),
        action("AzioneIniettoriBenzina", 83, 0xFF),
        action("AzioneCommutatore", 84, 0x40),
        action("AzioneTemperaturaRiduttore", 84, 0x20),
        action("AzioneTemperaturaGas", 84, 0x10),
        action("AzioneMap", 84, 0x08),
        action("AzionePressioneGas", 84, 0x04),
        action("AzioneElettrovalvolaRiduttore", 84, 0x02),
        action("AzioneElettrovalvolaSerbatoio", 84, 0x01),
        action("AzioneOBD", 84, 0x80),
        action("AzioneSensorePressione", 85, 0x01),
        action("AzioneBatteria", 85, 0x02),
        action("AzioneCalcoloFasiEmul", 85, 0x04),
        action("AzioneUscitaEmulata", 85, 0x10),
        action("AzioneParametrizzazioneSensore", 85, 0x20),
        action("AzioneCorrenteInjBenz", 85, 0x40),
        // Checks page: the output the connection check drives (command byte kind | 1).
        {"RadioGroupDiagnosiConnessioni", [this] { return ConnectionCheckByte(); },
         {{9, {"changeover switch"}, {"commutatore"}},
          {5, {"solenoid valve 1"}, {"elettrovalvola 1"}},
          {3, {"solenoid valve 2"}, {"elettrovalvola 2"}}}},
    };
    return cases;
}

TEST_P(ListItemsTest, EachItemWritesWhatItsTextSays)
{
    const auto [family, sub] = GetParam();
    SetProfile(family, sub);
    Preset(4, 0, 4);  // four cylinders: four phase offsets and wire pairs
    TFrameConfigA& f = Frame(true, family, sub);
    // The OBD page plugs in as the main window plugs it.
    f.SetTabContent(f.TabOBD, new TObdPage(f.TabOBD));
    f.ApplyTexts();
    f.SetEcuFamily(family);
    diagnosis = std::make_unique<TFrameDiagnA>(nullptr);
    diagnosis->ApplyTexts();

    const std::vector<TListCase> cases = Cases();
    // Item by item: the value written, and the English words.
    for (const TListCase& c : cases) {
        SCOPED_TRACE(c.Control);
        QWidget* w = Control(c.Control);
        ASSERT_NE(w, nullptr);
        if (c.Before)
            c.Before();
        const int count = Count(w);
        const int items = family == 0x40 && c.ItemsOn40 > 0 ? c.ItemsOn40 : int(c.Items.size());
        if (c.LastItems)
            ASSERT_GE(count, items);
        else
            EXPECT_EQ(count, items);
        const int first = c.LastItems ? count - items : 0;
        for (int k = 0; k < items; ++k) {
            SCOPED_TRACE(k);
            ChooseItem(w, first + k);
            EXPECT_EQ(c.Written(), c.Items[size_t(k)].Writes);
            const QString text = ItemText(w, first + k);
            for (const char* word : c.Items[size_t(k)].En)
                EXPECT_TRUE(text.contains(QLatin1String(word), Qt::CaseInsensitive)) << text.toStdString() << " / " << word;
        }
    }
    // Lists of the brand and of the injector database: the brand's level
    // sensors write their type codes under their names, the injectors the
    // type codes of their entries.
    const TGasLevelSensorList* sensors = BrandLibraryEntryPoints._GetPersGasLevelSensor(Dm().BrandIndex);
    const int sensorCount = BrandLibraryEntryPoints._GetPersGasLevelSensorCount(Dm().BrandIndex);
    ASSERT_EQ(f.SensoreLivello->count(), sensorCount + 2);
    for (int i = 0; i < sensorCount; ++i) {
        SCOPED_TRACE(i);
        Choose(f.SensoreLivello, i);
        EXPECT_EQ(Peek(23) & 0xFF, sensors->Items[i]->TypeCode);
        EXPECT_EQ(f.SensoreLivello->itemText(i), QString::fromLatin1(sensors->Items[i]->Name));
    }
    QStringList injectors;
    ASSERT_TRUE(ListInjectorNames(Dm().InjectorList, &injectors));
    ASSERT_EQ(f.TipoIniettore->count(), injectors.size());
    for (int i = 0; i < injectors.size(); ++i) {
        SCOPED_TRACE(i);
        Choose(f.TipoIniettore, i);
        EXPECT_EQ(Peek(55) & 0xFF, Dm().GetInjectorTypeCode(i));
        EXPECT_EQ(f.TipoIniettore->itemText(i), injectors[i]);
    }

    // The same items in Italian.
    ApplyLanguage(Italian);
    for (const TListCase& c : cases) {
        SCOPED_TRACE(c.Control);
        QWidget* w = Control(c.Control);
        if (c.Before)
            c.Before();
        const int count = Count(w);
        const int items = std::min(count, int(c.Items.size()));
        const int first = c.LastItems ? count - items : 0;
        for (int k = 0; k < items; ++k) {
            SCOPED_TRACE(k);
            const QString text = ItemText(w, first + k);
            for (const char* word : c.Items[size_t(k)].It)
                EXPECT_TRUE(text.contains(QString::fromUtf8(word), Qt::CaseInsensitive))
                    << text.toStdString() << " / " << word;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Families, ListItemsTest,
                         testing::Values(std::pair{0x40, 1}, std::pair{0x5C, 1}));
