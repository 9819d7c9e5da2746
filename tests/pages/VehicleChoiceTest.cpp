// Every vehicle of the shipped database chosen on the vehicle tab, through
// the real chooser and the shipped vehicle resources, on the simulated unit:
// the running car keeps rising map axes, a petrol map that injects and gets
// the OBD set-up of the vehicle, with no message.
#include "ConfigPagesFixture.h"

#include "pages/VehiclesTreeView.h"
#include "program/Translator.h"
#include "program/ProgramGlobals.h"
#include "storage/VehicleDatabase.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr int RpmAxisCode = 29;
constexpr int TimeAxisCode = 30;
constexpr int PetrolMapCode = 31;
constexpr int ObdDescriptorCode = 122;
constexpr int ObdDescriptor2Code = 123;
constexpr int MapSize = 12;

struct TShippedVehicle {
    int VehicleId;
    int ResourceId;
    bool Offered;  // false: DISABLED in the database, applied by its id
    int Family;
    int Cylinders;
    int Obd;       // OBDDescriptor the vehicle names
    int Obd2;
};

// data/Vehicles.txt, one row per engine entry (Velmara Ponente shares
// resource 4 with the Stelo SW and suits no unit: a family 0x40 one drives
// at most four cylinders).
constexpr TShippedVehicle ShippedVehicles[] = {
    {101, 1, true, 0x40, 4, 0x81, 0x05},   // Arietta 1.2 8V: ISO 9141
    {101, 3, true, 0x40, 4, 0x88, 0x05},   // Arietta 1.4 16V: CAN 11 bit 500 Kbps
    {102, 2, true, 0x40, 4, 0x82, 0x05},   // Brezza 1.6 16V: KWP 2000, petrol pressure sensor
    {103, 4, true, 0x5C, 6, 0xA0, 0x05},   // Stelo SW 3.0 V6: CAN 29 bit 500 Kbps
    {104, 5, false, 0x40, 4, 0x88, 0x05},  // Nuvola 1.4 Turbo
    {201, 6, true, 0x5C, 4, 0xBF, 0x05},   // Torretta 2.0 16V: automatic selection
    {202, 7, false, 0x40, 3, 0x82, 0x05},  // Città 1.0 12V
    {202, 8, true, 0x40, 4, 0x00, 0x00},   // Città 0.9 8V: no OBD
    {301, 9, false, 0x5C, 5, 0x81, 0x05},  // Fiordo 2.4 20V
};

class VehicleChoice : public ConfigPagesFixture {
protected:
    void SetUp() override
    {
        ConfigPagesFixture::SetUp();
        if (!HasFatalFailure())
            PutInBinFolder(QStringLiteral(QUILLON_DATA_FOLDER "/Vehicles.fdn"));
    }

    // The engine node of the chooser for a resource of a model, or null.
    static QTreeWidgetItem* EngineNode(TVehiclesForm& form, int vehicleId, int resourceId)
    {
        QTreeWidgetItem* root = form.VehiclesTreeView->invisibleRootItem();
        for (int m = 0; m < root->childCount(); ++m)
            for (int i = 0; i < root->child(m)->childCount(); ++i) {
                QTreeWidgetItem* model = root->child(m)->child(i);
                for (int e = 0; e < model->childCount(); ++e) {
                    const VehicleData* record = form.RecordOf(model->child(e));
                    if (record && record->VehicleID == vehicleId && record->ResourceID == resourceId)
                        return model->child(e);
                }
            }
        return nullptr;
    }

    std::vector<int> Cells(int code, int count)
    {
        std::vector<int> out;
        for (int i = 0; i < count; ++i)
            out.push_back(Peek(code, i));
        return out;
    }

    static bool StrictlyRising(const std::vector<int>& axis)
    {
        for (size_t i = 0; i < axis.size(); ++i)
            if (axis[i] <= 0 || (i > 0 && axis[i] <= axis[i - 1]))
                return false;
        return true;
    }
};

TEST_F(VehicleChoice, EveryShippedVehicleLeavesTheCarSensible)
{
    for (const TShippedVehicle& v : ShippedVehicles) {
        SCOPED_TRACE(testing::Message() << "resource " << v.ResourceId);
        TFrameConfigA& f = Frame(true, v.Family, 1);
        const int position[] = {3, 4, 5, 6, 8};
        Num("NumeroCilindri")->SetUserValue(double(std::find(std::begin(position), std::end(position), v.Cylinders)
                                                   - std::begin(position)));
        ASSERT_EQ(Num("NumeroCilindri")->RawValue(), v.Cylinders);

        // The tab opens the chooser with the unit's cylinders; the installer
        // highlights the engine and presses Select.
        bool offered = false;
        f.OnChooseVehicle = [&](int cylinders, int& vehicleId) {
            std::unique_ptr<TVehiclesForm> form = CreateVehiclesForm(&f, cylinders);
            if (!form)
                return -1;
            form->ApplySkin();
            QTreeWidgetItem* node = EngineNode(*form, v.VehicleId, v.ResourceId);
            offered = node && TVehiclesForm::NodeEnabled(node);
            if (!node) {
                // Not offered: the identity an older database would have given.
                vehicleId = v.VehicleId;
                return v.ResourceId;
            }
            form->VehiclesTreeView->setCurrentItem(node);
            form->VehiclesTreeViewClick();
            form->SelectButtonClick();
            vehicleId = form->VehicleID;
            return form->ResourceID;
        };
        f.CaricaButton->click();
        EXPECT_EQ(offered, v.Offered);

        EXPECT_TRUE(prompt.Boxes.empty()) << prompt.Boxes.front().Text.toStdString();
        EXPECT_FALSE(Dm().EngineName.isEmpty());
        EXPECT_EQ(f.StaticTextParametriVeicolo->text(), Dm().EngineName);
        EXPECT_EQ(Peek(137), v.ResourceId);

        // The unit and the pages hold the vehicle's maps.
        const std::vector<int> rpm = Cells(RpmAxisCode, MapSize);
        const std::vector<int> times = Cells(TimeAxisCode, MapSize);
        const std::vector<int> petrol = Cells(PetrolMapCode, MapSize * MapSize);
        EXPECT_TRUE(StrictlyRising(rpm)) << testing::PrintToString(rpm);
        EXPECT_TRUE(StrictlyRising(times)) << testing::PrintToString(times);
        EXPECT_TRUE(std::any_of(petrol.begin(), petrol.end(), [](int cell) { return cell > 0; }));
        const auto held = [&](const char16_t* name) {
            const std::span<const int> values = Dm().Vector(name)->RawValues();
            return std::vector<int>(values.begin(), values.end());
        };
        EXPECT_EQ(held(u"RiferimentiGiriMappa"), rpm);
        EXPECT_EQ(held(u"RiferimentiTempiMappa"), times);
        EXPECT_LE(rpm.back(), 8000);

        // Its OBD connection.
        EXPECT_EQ(Peek(ObdDescriptorCode), v.Obd);
        EXPECT_EQ(Peek(ObdDescriptor2Code), v.Obd2);
        EXPECT_EQ(Dm().IsObdEnabled(), (v.Obd & 0x80) != 0);

        host.reset();
        Dm().Disconnect(false);
    }
}

} // namespace

// The vehicle field of the vehicle page holds the whole name of every shipped
// vehicle beside its caption and the Load button, in both languages.
TEST_F(VehicleChoice, TheVehicleFieldShowsTheWholeName)
{
    TFrameConfigA& f = Frame();
    ShowPage(f.TabParametriVeicolo);
    QStringList names;
    for (const TShippedVehicle& v : ShippedVehicles)
        names << Dm().VehicleName(v.VehicleId, v.ResourceId);
    ASSERT_TRUE(names.contains(QStringLiteral("Corvano Arietta 1.2 8V, Ver. 1")));
    QLabel* caption = f.LabelTipoConfigurazione;
    QLabel* field = f.StaticTextParametriVeicolo;
    QPushButton* load = f.CaricaButton;
    for (int language : {0, 1}) {
        Dm().Translator->SetLanguage(language);
        f.ApplyTexts();
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString() + " in language " + std::to_string(language));
            Dm().EngineName = name;
            f.TabParametriVeicoloShow(false);
            EXPECT_EQ(field->text(), name);
            EXPECT_GE(field->contentsRect().width() - 2 * field->margin(), field->fontMetrics().horizontalAdvance(name));
            EXPECT_GE(caption->contentsRect().width(), caption->fontMetrics().horizontalAdvance(caption->text()));
            EXPECT_FALSE(caption->geometry().intersects(field->geometry()));
            EXPECT_FALSE(field->geometry().intersects(load->geometry()));
            EXPECT_TRUE(QRect(QPoint(0, 0), f.GroupBoxDatiVeicolo->size()).contains(load->geometry()));
            EXPECT_GE(load->width(), load->sizeHint().width());
        }
    }
}
