#pragma once
// The vehicle chooser: the vehicle database as a tree of makes, models and
// engines, the models that do not suit the ECU greyed, a description of the
// highlighted engine, and the versions of the database and the vehicle
// resources. A choice leaves ResourceID, VehicleID and Version set.
#include <QDialog>

#include <memory>
#include <vector>

#include "storage/VehicleDatabase.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TButtonImage;
class TPanelImage;

class TVehiclesForm : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TVehiclesForm)

public:
    // Builds the whole tree from the database at path; see CreateVehiclesForm.
    TVehiclesForm(QWidget* owner, int cylinders, const QString& databasePath);
    ~TVehiclesForm() override;

    // Panels and colours of the running skin.
    void ApplySkin();

    // The choice; ResourceID above 0 once an engine was chosen.
    int32_t ResourceID = -1;
    int32_t VehicleID = -1;
    int32_t Version = 0;
    // [General] Version; empty while the database has no such section.
    QString DatabaseVersion;
    // Every engine offered, one per engine node.
    std::vector<std::unique_ptr<VehicleData>> Records;

    QLabel* VersionLabel1;
    QLabel* VersionLabel2;
    TPanelImage* SelectionPanelImage;
    QLabel* ChoiceLabel;
    TButtonImage* SelectButtonATK;
    QPushButton* SelectButton;
    TPanelImage* BackPanelImage;
    QTreeWidget* VehiclesTreeView;
    QPushButton* ButtonAggiorna1;
    QPushButton* ButtonAggiorna2;

    // The record of an engine node; null for any other node.
    VehicleData* RecordOf(const QTreeWidgetItem* node) const;
    // Whether a node is offered for choosing (greyed ones are not).
    static bool NodeEnabled(const QTreeWidgetItem* node);

    void VehiclesTreeViewClick();
    void VehiclesTreeViewDblClick();
    void SelectButtonClick();
    void ButtonAggiorna1Click();
    void ButtonAggiorna2Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildTree(const TVehicleDatabase& database, int cylinders);
    // The selected node when it is an engine node that may be chosen.
    VehicleData* ChoosableRecord() const;
    void Choose();
    void OpenWizard(const QString& versionText, const QString& path);
};

// The vehicle chooser for the ECU's cylinder count, as the vehicle tab of the
// configuration pages opens it: null, after an error box, when BinFolder has
// no Vehicles.fdn; the opener then shows nothing. Otherwise the opener dresses
// it (ApplySkin), runs it (exec) and, when ResourceID is above 0, applies
// the choice with TSerialDataModule::SetVehicle.
std::unique_ptr<TVehiclesForm> CreateVehiclesForm(QWidget* owner, int cylinders);

// The whole opening for a caller that wants only the choice: creates the
// chooser, dresses and runs it. The chosen ResourceID (above 0) with
// vehicleID (and version) set; -1 when nothing was chosen or no chooser
// could be made.
int ChooseVehicle(QWidget* owner, int cylinders, int& vehicleID, int* version = nullptr);

// The chooser's pictures: 0 a car, 1 a car on green, 2 a crossed-out car,
// 3 a car on red (a make without a picture), 4 onward the make logos.
constexpr int VehiclePictureCount = 42;
QPixmap VehiclePicture(int index);
