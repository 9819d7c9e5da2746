#pragma once
// TLanguageSwitchForm: the language chooser, a panel of flags (flag i + 1
// for language i). It only returns the chosen index; the main window applies
// it.
#include <QDialog>

#include <array>

class QKeyEvent;
class QLabel;
class TButtonImage;
class TPanelImage;
class TTranslator;
class TZorSkin;

class TLanguageSwitchForm : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TLanguageSwitchForm)

public:
    TLanguageSwitchForm(QWidget* owner, const TTranslator* translator, const TZorSkin* skin);
    ~TLanguageSwitchForm() override;

    void ApplySkin();
    void FlagClick(QLabel* flag);
    void FlagDblClick(QLabel* flag);
    void FlagMouseEnter(QLabel* flag);
    void FlagMouseExit();
    // The arrows move the focus to the flag beside, above or below; Space
    // marks the flag as a click does, Enter chooses it as a double click.
    // False for the keys it leaves to the form.
    bool FlagKeyPress(QLabel* flag, const QKeyEvent& event);
    void ButtonSelezionaClick();
    void ButtonEsciClick();

    // The chosen language; -1 when the user left by the exit button.
    int SelectedIndex = -1;

    TPanelImage* FlagPanelImage = nullptr;
    std::array<QLabel*, 12> Flags{};
    QLabel* Shadow = nullptr;
    QLabel* Selected = nullptr;
    TButtonImage* ButtonSeleziona = nullptr;
    TButtonImage* ButtonEsci = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const TZorSkin* skin;
};

// The chooser while the language command shows it.
extern TLanguageSwitchForm* LanguageSwitchForm;

// The picture of flag n (0 .. 11), 144 x 144.
QImage FlagPicture(int n);
