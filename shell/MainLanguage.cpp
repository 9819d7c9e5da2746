// The main window's texts in the chosen language, and those of the frames it
// hosts through their own operations.
#include "shell/Main.h"

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QStringList>

#include <stdexcept>

#include "controls/ButtonImage.h"
#include "controls/PageSet.h"
#include "datamodule/iodata.h"
#include "ecu/ZorNumber.h"
#include "program/Translator.h"
#include "shell/MainControls.h"
#include "shell/PageSets.h"

namespace {
// The status texts, in slot order.
constexpr int StatusTextNumbers[] = {303, 304, 305, 306, 324, 325, 317, 318, 327, 328, 319, 320, 321, 322, 323};
static_assert(std::size(StatusTextNumbers) == 15);
// The refusal of a language whose code page or charset is no number.
constexpr int TextLanguageRefused = 956;
}

void TFormMain::ApplyLanguage(int& languageIndex)
{
    TTranslator* translator = dm.Translator;
    if (!translator)
        return;
    const auto text = [translator](int n) { return translator->GetString(n, 0); };

    // A language whose code page and charset are no numbers is refused
    // before it is stored: it could stop every later start. The refusal is
    // said in the language still in use.
    const std::string refusal = text(TextLanguageRefused).toStdString();
    if (languageIndex < 0 || languageIndex >= translator->MaxLanguages || !translator->LanguageTextsValid(languageIndex))
        throw std::runtime_error(refusal);
    // 1., 2. The stored language, then the translator's language, code page
    // and charset; texts 0 and 1 must be numbers.
    dm.ZorRegistryData.SetIntegerValue(QStringLiteral("Language"), languageIndex);
    translator->SetLanguage(languageIndex);
    int codePage = 0;
    int charset = 0;
    if (!TTranslator::TryDecimal(text(1), codePage) || !TTranslator::TryDecimal(text(0), charset))
        throw std::runtime_error(refusal);
    translator->SetCodePage(codePage);
    translator->SetCharset(charset);
    // The standard dialogs' buttons and labels follow.
    InstallQtTranslations(languageIndex);

    // 3.
    for (size_t i = 0; i < StatusTexts.size(); ++i)
        StatusTexts[i] = text(StatusTextNumbers[i]);

    // 4.
    setWindowTitle(text(2));
    MenuLingua->setText(text(4));

    // 5. The command buttons; the side column's picture buttons copy their
    // twins, the menu window's take the same caption in upper case.
    const std::pair<QPushButton*, int> buttons[] = {
        {BtnConfig, 274}, {BtnExit, 275},       {BtnProgram, 276}, {BtnLoadConfig, 277},
        {BtnSaveConfig, 278}, {BtnReset, 279}, {BtnDiagnosi, 280},
    };
    for (const auto& [button, n] : buttons)
        button->setText(text(n));
    const std::pair<TButtonImage*, QPushButton*> twins[] = {
        {SkinButtonConfig, BtnConfig},     {SkinButtonDiagnosi, BtnDiagnosi}, {SkinButtonExit, BtnExit},
        {SkinButtonLoadConfig, BtnLoadConfig}, {SkinButtonProgram, BtnProgram}, {SkinButtonReset, BtnReset},
        {SkinButtonSaveConfig, BtnSaveConfig},
    };
    for (const auto& [picture, twin] : twins)
        picture->SetCaption(twin->text());
    const QLocale locale;
    const std::pair<TButtonImage*, QPushButton*> bigTwins[] = {
        {MenuWindowConfigura, BtnConfig}, {MenuWindowDiagnosi, BtnDiagnosi},   {MenuWindowAzzera, BtnReset},
        {MenuWindowSalva, BtnSaveConfig}, {MenuWindowCarica, BtnLoadConfig}, {MenuWindowRiprogramma, BtnProgram},
        {MenuWindowEsci, BtnExit},
    };
    for (const auto& [big, twin] : bigTwins)
        big->SetCaption(locale.toUpper(twin->text()));
    MenuWindowVisualizza->SetCaption(locale.toUpper(text(359)));

    // 6. The menus.
    const std::pair<QAction*, int> items[] = {
        {MenuFile->menuAction(), 290}, {MenuEsci, 291}, {MenuEcu->menuAction(), 292}, {MenuConnect, 293},
        {MenuDisconnect, 294}, {MenuAbout, 297}, {MenuVisualizza->menuAction(), 360},
        {MenuVisualizzaMenuPrincipale, 361}, {MenuVisualizzaToolbar, 362}, {MenuVisualizzaUndocked, 363},
        {MenuVisualizzaZoom->menuAction(), 364}, {MenuVisualizzaZoomFinestra, 365},
        {MenuVisualizzaZoomSchermoIntero, 366}, {MenuConfiguraConnessione, 487}, {MenuShowExtraInj, 734},
    };
    for (const auto& [item, n] : items)
        item->setText(text(n));

    // 8. The 3-D map item goes once and for all.
    delete std::exchange(Mappa3D, nullptr);

    // 9.
    MenuAbilitaColoriMappa->setText(text(548));
    MenuAbilitaColoriMappa->setChecked(dm.ZorRegistryData.GetIntegerValue(QStringLiteral("MapColor")) != 0);

    // 10.
    OpenDialog.Caption = text(299);
    SaveDialog.Caption = text(300);
    OpenDialogProg.Caption = text(301);

    // 11. to 14. The live-data frame's own texts, then its skin, and the
    // dashboard's texts.
    if (RealTimeFrame) {
        RealTimeFrame->ApplyTexts();
        // 12. The status panels.
        if (auto* panel = Control<QLabel>(RealTimeFrame, "PanelConnect"))
            panel->setText(dm.IsConnected() ? StatusTexts[4] : StatusTexts[5]);
        if (auto* panel = Control<QLabel>(RealTimeFrame, "PanelCarburante")) {
            TZorNumber* fuel = dm.Number(u"TipoCarburante");
            panel->setText(fuel && fuel->GetIntValue() != 0 ? StatusTexts[0] : StatusTexts[1]);
        }
        ShowConfigurationText(StatusTexts[2] + QLatin1Char(' ') + dm.ConfigurationName);
        if (auto* panel = Control<QLabel>(RealTimeFrame, "PanelFirmware"))
            panel->setText(FirmwarePanelText());
        RealTimeFrame->ApplySkin();
    }
    if (Dashboard)
        ApplyDashboardTexts(Dashboard);

    // 15.
    const std::pair<QAction*, int> acquisition[] = {
        {MenuStartAcquisizione, 497}, {MenuStopAcquisizione, 498}, {MenuGrafico, 499},
        {MenuAcquisizione->menuAction(), 496}, {MenuAcqCurrInjBenz, 764}, {MenuCheckCurrInjBenz, 867},
    };
    for (const auto& [item, n] : acquisition)
        item->setText(text(n));

    // 16., 17. The page sets' own texts (and their skins).
    if (FrameConfigA) {
        FrameConfigA->ApplyTexts();
        // The captions that follow the unit's settings keep showing them.
        ShowTempCorrectionCaption();
        ShowVehicleText();
    }
    if (DiagnosisPageSet)
        DiagnosisPageSet->ApplyTexts();

    // 18.
    ShowDataPanelText();
    // 19. The values again, now shown in the new language; only over a link.
    if (dm.IsConnected())
        dm.ReadAllFromEcu();
    // 20. Also while the language command holds the busy guard.
    ShowConfigPages(nullptr);
}
