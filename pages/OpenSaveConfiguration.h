#pragma once
// The configuration-file browser: the configuration files of one folder with
// what their headers say (fuel, date, vehicle, injector, notes), sortable by
// any column and filtered by a piece of the file name, in the LPG or CNG
// folder or a folder of the user's own. The caller runs it modally and loads
// SelectedPath itself; the browser never opens a file for writing.
#include <QDialog>

#include <functional>
#include <vector>

#include "datamodule/ConfigurationFileList.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class TConfigurationListModel;
class TButtonImage;
class TConfigurationHeaderCache;
class TPanelImage;
class TZorCheckBox;
class TZorComboBox;

class TFormConfigurationDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormConfigurationDialog)

public:
    // fuel: 0 LPG, 1 CNG. The headers come from the program's shared cache
    // unless a cache is given.
    TFormConfigurationDialog(QWidget* owner, int fuel, TConfigurationHeaderCache* cache = nullptr);
    ~TFormConfigurationDialog() override;

    void SetSaveMode(bool save);
    void SetFuel(int index);
    void ApplyTexts();
    void ApplySkin();
    // Rebuilds the list from the disk; the name filter applies when filter.
    void FillFileList(bool filter);
    void ClearSelection();

    bool SaveMode = false;
    QString SelectedPath;  // the chosen file; empty when cancelled
    int SortColumn = 0;
    bool SortDescending = true;
    QString RootFolder;    // ends in '/' once the list is filled
    QString MainExtension;
    QString OldExtension;
    QString ExtraPattern;
    QString FuelTextCng;
    QString FuelTextLpg;
    QString UserFolder;

    TPanelImage* HeaderPanelImage;
    QLabel* RootPathLabel;
    TZorComboBox* Carburante;
    TPanelImage* MainPanelImage;
    QLabel* FileTitleLabel;
    QTableView* FileListView;
    QLabel* LabelFileName;
    QLabel* FileNameText;
    QLabel* LabelDetails;
    QLabel* Notes;
    QLineEdit* EditFilter;
    TButtonImage* ButtonSearch;
    TZorCheckBox* CheckBoxStdFolder;
    TButtonImage* ButtonChangeDir;
    TButtonImage* LoadSaveButtonExecute;
    TButtonImage* ExitButton;
    QComboBox* ComboBoxFiltroOpen;  // null outside the brand pair

    // The rows in the order shown.
    const std::vector<TConfigurationListRow>& Rows() const { return rows; }
    // The selected row; null when none is.
    const TConfigurationListRow* SelectedRow() const;

    void FormShow();
    void CarburanteChange();
    void ComboBoxFiltroOpenChange();
    void CheckBoxStdFolderClick();
    void ButtonChangeDirClick();
    void ButtonSearchClick();
    void FileListViewClick();
    void FileListViewDblClick();
    void FileListViewColumnClick(int column);
    void LoadSaveButtonExecuteClick();
    void ExitButtonClick();

    // Asks for a folder; empty when cancelled. Tests replace it.
    std::function<QString()> ChooseFolder;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetUpBrandFilter();
    void FormKeyUp(int key);
    // Selects the row of the file, when one is listed.
    void SelectPath(const QString& path);
    int SourceRow() const;
    void ResolveFolder();
    void ShowFolder();
    void FitFuelHeading();

    TConfigurationHeaderCache& cache;
    std::vector<TConfigurationListRow> rows;
    TConfigurationListModel* listModel;
    int fuelWidth = 0;  // the fuel column's width, its only one
};

// The browser the main window's load command runs; null while none is open.
extern TFormConfigurationDialog* FormConfigurationDialog;

// The load command's run of the browser: made in FormConfigurationDialog for
// the fuel (0 LPG, 1 CNG), in load mode, dressed, run and freed. The chosen
// file's path; empty when the user left without one.
QString ChooseConfigurationFile(QWidget* owner, int fuel);
