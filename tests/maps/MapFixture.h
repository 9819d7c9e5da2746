#pragma once
// The gas map and its axes on the simulated ECU, shown in a map grid on a form.
#include "controls/ZorGrid.h"
#include "ecu/SimEcuFixture.h"
#include "ecu/VariableCatalogue.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorPacketData.h"
#include "ecu/ZorVector.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Answers the next modal dialog once it is shown.
inline void OnNextDialog(std::function<void(QDialog*)> answer)
{
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(dialog);
    });
}

class MapFixture : public SimEcuFixture {
protected:
    static constexpr int MapCode = 32;
    static constexpr int RpmCode = 29;
    static constexpr int TimeCode = 30;

    void SetUp() override
    {
        SimEcuFixture::SetUp();
        ASSERT_TRUE(Connect());
        map = std::make_unique<TZorMatrix>(*FindCatalogueMatrix("MappaGas"), &connection);
        rpm = std::make_unique<TZorVector>(*FindCatalogueVector("RiferimentiGiriMappa"), &connection);
        times = std::make_unique<TZorVector>(*FindCatalogueVector("RiferimentiTempiMappa"), &connection);
        giri = std::make_unique<TZorPacketData>(*FindCataloguePacketValue("Giri"), &connection);
        tinj = std::make_unique<TZorPacketData>(*FindCataloguePacketValue("TinjBenz"), &connection);
        form = std::make_unique<QWidget>();
        form->resize(700, 420);
        grid = new TZorGrid(form.get());
        grid->setGeometry(10, 10, 650, 390);
        grid->ColReferences()->SetData(rpm.get());
        grid->RowReferences()->SetData(times.get());
        grid->SetData(map.get());
    }

    void TearDown() override
    {
        form.reset();
        giri.reset();
        tinj.reset();
        map.reset();
        rpm.reset();
        times.reset();
        SimEcuFixture::TearDown();
    }

    // Sets cells on the unit and reads the map back.
    void PresetMap(const std::function<int(int row, int col)>& value)
    {
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c < 12; ++c)
                Preset(MapCode, r * 12 + c, value(r, c));
        ASSERT_TRUE(map->ReadFromEcu());
    }
    int Cell(int row, int col) { return Peek(MapCode, row * 12 + col); }

    std::unique_ptr<TZorMatrix> map;
    std::unique_ptr<TZorVector> rpm;
    std::unique_ptr<TZorVector> times;
    std::unique_ptr<TZorPacketData> giri;
    std::unique_ptr<TZorPacketData> tinj;
    std::unique_ptr<QWidget> form;
    TZorGrid* grid = nullptr;
};
