#pragma once
// TFrameDiagnA: the diagnosis page set. Its first page lists the components
// the unit watches, each with its live error state, the switch of its
// diagnosis and the action on an error, and resets the unit's error memory;
// its second page drives the outputs for checks at the car and reads the
// operating times and the injection order. Everything goes through the data
// module's variables and commands.
#include "controls/PageSet.h"

#include <QPixmap>
#include <QTimer>

#include <array>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class TButtonImage;
class TPageControl;
class TPanelImage;
class TZorCheckBox;
class TZorComboBox;
class TZorGroupBox;
class TZorLabel;
class TZorRadioGroup;

// One watched component: enable box, status label (with the component's
// name as its caption label), action combo and the bevel around the status.
struct TDiagnosisRow {
    TZorCheckBox* Enable = nullptr;
    TZorLabel* State = nullptr;
    TZorComboBox* Action = nullptr;
    QFrame* Bevel = nullptr;
};

class TFrameDiagnA : public TPageSet {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrameDiagnA)

public:
    static constexpr int RowCount = 16;
    static constexpr int InjectorCount = 8;

    explicit TFrameDiagnA(QWidget* owner);
    ~TFrameDiagnA() override;

    // ---- Page-set interface
    void ApplySkin() override;
    // The captions of both pages in the translator's language; the action
    // combos keep the action their variable holds.
    void ApplyTexts() override;
    void ShowExitButton(bool show) override;
    // Codes of a closed link stop what the checks page drives; with the link
    // up again, a restore that could not be sent goes out, and the injector
    // boxes show every injector driven.
    void StatusChanged(int code) override;
    // Stops a running connection check and makes every injector active
    // again (at once, or when the link is next up), and shows that.
    void StopActivity() override;
    QWidget* TabRow() const override;
    // A component's enable box and action list by its row's caption and the
    // column's heading.
    QString ValueCaption(const QString& variable) const override;
    // A repaint at once does nothing here.
    void Update() {}
    // The operating times from the unit.
    void ButtonTimeRefreshClick(QObject* sender = nullptr);
    // Each action combo shows the action its variable holds; with
    // readInvalid a value not yet valid is read from the unit first.
    void ShowActions(bool readInvalid = false);
    // The action combo of an action variable by its number 0..15 (the
    // combo's Tag); null outside.
    TZorComboBox* ActionCombo(int tag) const;

    // The user changed the injector test since the injectors were last
    // made all active.
    bool InjectorTestChanged = false;
    std::array<QLabel*, InjectorCount> OrderLabels{};
    std::array<QLabel*, InjectorCount> OrderImages{};

    // ---- Controls the main window writes, and the pages' own
    QFrame* PanelDiagnosi;
    QScrollArea* ScrollBoxMainDiagnosi;
    TPageControl* PageControlDiagnosi;
    QWidget* TabSheetDiagnosi;
    QWidget* TabSheetCheck;
    QWidget* TabSheetAnalogici;
    QWidget* TabEsci;

    // First page
    QScrollArea* ScrollBoxDiagnosi;
    TPanelImage* PanelImageTop;
    TButtonImage* ButtonEsci;
    QFrame* PanelHeader;
    QLabel* LabelAbilitazione;
    QLabel* LabelAzione;
    QLabel* LabelStato;
    QLabel* LabelIniettori;
    QLabel* LabelIniettoriGas;
    QFrame* BevelGas;
    QLabel* LabelIniettoriBenzina;
    QFrame* BevelBenzina;
    // Top to bottom as shown; the hidden rows last.
    std::array<TDiagnosisRow, RowCount> Rows{};
    QPushButton* ButtonSelezionaTutto;
    QPushButton* ButtonAzzera;

    // Checks page
    QScrollArea* ScrollBoxCheck;
    TPanelImage* PanelImageDiagnosiDinamica;
    TZorRadioGroup* RadioGroupDiagnosiConnessioni;
    TButtonImage* ButtonImagePlay;
    TButtonImage* ButtonImageStop;
    TZorGroupBox* ZorGroupBoxTestInj;
    std::array<TZorCheckBox*, InjectorCount> ZorCheckBoxInj{};
    QGroupBox* GroupTempi;
    QLabel* LabelGas;
    QLabel* LabelTempoGas;
    QLabel* LabelBenzina;
    QLabel* LabelTempoBenzina;
    QPushButton* ButtonAzzeraTempi;
    QPushButton* ButtonTimeRefresh;
    TZorGroupBox* ZorGroupBoxOrdineIniezione;
    QPushButton* ButtonOrdineInj;
    QLabel* RedBall;
    QLabel* GrayBall;

    // Analogue page (its tab is never shown)
    QScrollArea* ScrollBoxAnalogici;
    std::array<TZorLabel*, 24> Analog{};

    // ---- Handlers
    void ButtonAzzeraClick(QObject* sender);
    void ComboAzioneChange(QObject* sender);
    void ButtonAzzeraTempiClick(QObject* sender);
    void FrameResize(QObject* sender);
    void ButtonSelezionaTuttoClick(QObject* sender);
    void ButtonImagePlayClick(QObject* sender);
    void ButtonImageStopClick(QObject* sender);
    void ZorCheckBoxInj1Click(QObject* sender);
    void PageControlDiagnosiChange(QObject* sender);
    void PageControlDiagnosiDrawTab(QPainter& painter, int tabIndex, bool active, const QRect& rect);
    // Leaving the page; the change is always allowed.
    void PageControlDiagnosiChanging(QWidget* leaving, bool& allowChange);
    void ButtonOrdineInjClick(QObject* sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The main window hiding the set leaves its pages.
    void hideEvent(QHideEvent* event) override;

private:
    // Text n of the translator's language.
    static QString Text(int n);
    void BuildFramePages();
    void BuildDiagnosisPage();
    void BuildRows(QWidget* panel);
    void BuildChecksPage();
    void BuildAnalogPage();
    void HideUnofferedRows();

    // The checks page: the entry step, and the outputs it drives.
    void EnterChecksPage();
    int CylinderCount() const;
    // Sets a box without running its click handler.
    void SetBoxQuietly(TZorCheckBox* box, bool checked);
    // Boxes 1 to 3 ticked, 4 to 8 by the cylinder count, nothing sent.
    void ShowAllInjectorsActive();
    void ShowCheckRunning(bool running);
    // The link is down while the page drives something: shows the outputs
    // stopped and remembers to restore them once the link is up.
    void WatchLink();
    void SendPendingRestore();
    void UpdateWatch();

    QWidget* m_shownPage = nullptr;
    bool m_changingPage = false;
    // What the unit was last told to do.
    bool m_checkRunning = false;
    bool m_injectorsLimited = false;
    // Restores the link dropped before they could be sent.
    bool m_stopCheckPending = false;
    bool m_restoreInjectorsPending = false;
    QTimer m_linkWatch;
    QPixmap m_redBall;
    QPixmap m_grayBall;
};
