#pragma once
// The OBD page of the configuration pages: the unit's diagnostic connection
// to the vehicle (on/off, protocol, VAG mode, scan-mode bytes), how trouble
// codes may be erased, the codes the unit reads from the vehicle, the
// statistics of erased codes and the list of selective codes.
#include "pages/TroubleCodeTexts.h"

#include <QIcon>
#include <QString>
#include <QWidget>

#include "controls/PageSet.h"

#include <array>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TPanelImage;
class TZorCheckBox;
class TZorComboBox;
class TZorRadioGroup;
class TZorSkin;

// The erase actions of a selective code.
constexpr int SelectiveEraseEngineOff = 0x80;
constexpr int SelectiveEraseNextConnection = 0x40;
// Places of the selective list.
constexpr int SelectivePlaces = 15;
// The widest the selective list's action column gets.
constexpr int SelectiveActionWidth = 300;

class TObdPage : public QWidget, public TPageContent {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TObdPage)

public:
    explicit TObdPage(QWidget* parent);
    ~TObdPage() override;

    // ---- What the page set and the main window call
    // The page becomes the active page: the data module's OBD watch reports
    // for it, the scan-mode field from the unit, the selective-codes tab
    // button hidden.
    void EnterPage() override;
    // The page is left: the OBD watch stops reporting, back to the
    // present-codes tab.
    void LeavePage() override;
    // Captions from the translator's current language.
    void ApplyTexts() override;
    // Background, picture panels, combo box and legend pictures of the skin.
    void ApplySkin(const TZorSkin& skin) override;
    // Status code 27: the present codes of the data module's last OBD read;
    // counts holds the current codes in bits 0..7, the permanent in 8..15.
    // The same codes again leave the list and its selection as they are;
    // no codes empty it.
    void ShowObdErrorList(int counts);
    // The listed codes described again in the current language.
    void DescribeListedCodes();
    // Status code 31: the erased-codes statistics (reset first while the
    // automatic reset is ticked).
    void ShowDeletedErrorList();
    // The trouble-code texts the lists and the dialog show.
    void SetTroubleCodeTexts(const TTroubleCodeTexts& texts) { TroubleCodeTexts = texts; }

    // ---- Own operations
    void LoadObdSettings();
    void UpdateObdControls();
    // The connection, protocol and VAG choice as one write of OBDDescriptor;
    // a refused write shows the unit's value again.
    void WriteObdDescriptor();
    // The nine scan-mode fields: OBDScanModeOptions in one array write, then
    // OBDAlgorithmType.
    void WriteObdScanOptions();
    void ShowObdScanOptions();
    void FillSelectiveErrorList();

    // ---- Handlers
    void TabOBDShow();
    void OBDChange();
    void OBDCancellazioneErroriClick(QObject* sender);
    // False when the key is discarded.
    bool OBDMaskEditKeyPress(QChar key);
    // False when the key release is swallowed.
    bool OBDMaskEditKeyUp(int key);
    void ButtonExportClick();
    void MenuItemOBDCopyClick();
    void ButtonResetOBDStatClick();
    void ButtonLoadObdClick();
    void ZorCheckBoxResetErroriCancellatiClick();
    void PageControlErrorOBDChange();
    void ListaErroriSelettiviOBDChange();
    // The action column as wide as its widest text, at most its form width
    // and half of what the code column leaves; the descriptions take the rest.
    void FitSelectiveColumns();
    void ListaErroriSelettiviOBDDblClick();
    void ImageEraseDblClick();

    // ---- Controls
    TPanelImage* PanelOBDConnessione;
    TZorCheckBox* OBDVag;
    QWidget* OBDPanel;
    TZorCheckBox* OBDAbilitaConnessione;
    TZorRadioGroup* OBDTipoSelezione;
    TZorComboBox* OBDComboProtocollo;
    QLabel* ObdLabelScanMode;
    QLineEdit* OBDMaskEdit;
    TPanelImage* PanelOBDCancellazione;
    TZorCheckBox* OBDCancellazioneErroriCompleta;
    TZorCheckBox* OBDCancellazioneErroriSelettiva;
    TZorCheckBox* OBDCancellazioneErroriMotoreSpento;
    TZorCheckBox* OBDCancellazioneErroriSoloGiriPresenti;
    TZorCheckBox* ZorCheckBoxResetErroriCancellati;

    QTabWidget* PageControlErrorOBD;
    QWidget* TabErroriPresenti;
    QLabel* OBDErrorLabel;
    QWidget* PanelErroriOBD;
    QTreeWidget* OBDErrorsListView;
    QLabel* LegendaImg1;
    QLabel* LabelLegendaPermanente;
    QLabel* LegendaImg2;
    QLabel* LabelLegendaLatente;
    QPushButton* ButtonExport;

    QWidget* TabErrorriCancellati;
    QTreeWidget* OBDErrorsDeletedListView;
    QLabel* LegendaImg3;
    QLabel* LabelLegendaPermanente2;
    QLabel* LegendaImg4;
    QLabel* LabelLegendaLatente2;
    QLabel* LabelOBDErrorsCount;
    QLineEdit* EditOBDErrorsCount;
    QPushButton* ButtonResetOBDStat;
    QPushButton* ButtonLoadObd;

    QWidget* TabErroriCondizionati;
    QTreeWidget* ListaErroriSelettiviOBD;
    QLabel* ImageErase;

    QMenu* OBDListPopupMenu;
    QAction* MenuItemOBDCopy;
    // Row pictures: 0 permanent, 1 latent.
    std::array<QIcon, 2> OBDErrImageList;

    // ---- State
    // While the page loads its controls from the unit: control events write nothing.
    bool ObdLoading = false;
    // The first empty place of the selective list, SelectivePlaces when none.
    int FirstFreeSelectiveSlot = SelectivePlaces;
    TTroubleCodeTexts TroubleCodeTexts;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildSettingsColumn();
    void BuildCodeTabs();
    void WireHandlers();
    // The radio buttons of OBDTipoSelezione (new ones with every item list).
    void WireSelectionButtons();
    void PlaceImageErase();
    // The selected row of the selective list, -1 when none.
    int SelectedSelectiveRow() const;
    QString ActionText(int action) const;
    // What the label shows in place of the present codes: that the unit
    // reports none, or that no unit is connected.
    static QString NoCodesText();
    // The erase boxes' click handlers run one at a time.
    bool m_eraseClickBusy = false;
    // Set while UpdateObdControls changes controls whose events would run it again.
    bool m_updatingControls = false;
    // The scan-mode text last shown or written.
    QString m_lastScanText;
    // The list whose pop-up menu was opened last.
    QTreeWidget* m_popupList = nullptr;
};
