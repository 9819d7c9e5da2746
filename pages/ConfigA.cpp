#include "pages/ConfigA.h"

#include "controls/ButtonImage.h"
#include "controls/ControlSkin.h"
#include "controls/NumericEditEx.h"
#include "controls/FocusMark.h"
#include "controls/PageControl.h"
#include "controls/PageRoom.h"
#include "controls/ScreenScaler.h"
#include "controls/ValueEditEx.h"
#include "controls/ZorCheckBox.h"
#include "controls/ZorComboBox.h"
#include "controls/ZorGrid.h"
#include "controls/ZorLabel.h"
#include "controls/ZorShapes.h"
#include "datamodule/iodata.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/Conversion.h"
#include "ecu/ZorVector.h"
#include "platform/Numbers.h"
#include "program/Picture.h"
#include "program/ZorSkin.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

TFrameConfigA* FrameConfigA = nullptr;

namespace {

QColor SkinColor(const TSerialDataModule* dm, TColor TZorSkin::*field, TColor fallback)
{
    return ToQColor(dm && dm->Skin ? (*dm->Skin).*field : fallback);
}

// The page control: its tab bar is the frame's own.
class TConfigPageControl : public TPageControlBase {
public:
    explicit TConfigPageControl(QWidget* parent)
        : TPageControlBase(parent)
    {
    }
    using QTabWidget::setTabBar;
};

} // namespace

// The tab bar of the page set: the active tab in the accent colour, every
// other tab grey, each with its function key under the caption; the exit
// tab white and framed, without a key.
class TConfigTabBar : public TTabBar {
public:
    TConfigTabBar(TFrameConfigA* frame, QWidget* parent)
        : TTabBar(parent)
        , frame(frame)
    {
        setDrawBase(false);
        setExpanding(false);
        setUsesScrollButtons(true);
        setElideMode(Qt::ElideNone);
        // The captions in a size that lets every page of the set fit its width.
        setFont(ScaledFont(font(), 0.9));
    }

protected:
    QSize tabSizeHint(int index) const override
    {
        QFont bold = font();
        bold.setBold(true);
        const QFontMetrics fm(bold);
        const int text = std::max(fm.horizontalAdvance(tabText(index)), fm.horizontalAdvance(QStringLiteral("F16")));
        return QSize(text + 10, 2 * fm.height() + 10);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const TSerialDataModule* dm = frame->dm;
        const QColor main = SkinColor(dm, &TZorSkin::MainColor, 0x261FE1);
        const QColor grey = SkinColor(dm, &TZorSkin::GreyColor, 0xCCCCCC);
        const QColor white = SkinColor(dm, &TZorSkin::WhiteColor, 0xFFFFFF);
        const QColor black = SkinColor(dm, &TZorSkin::BlackColor, 0x000000);
        const QString exitCaption = frame->PageConfig->tabText(frame->PageConfig->indexOf(frame->TabEsci));
        for (int index = 0; index < count(); ++index) {
            if (!isTabVisible(index))
                continue;
            const QRect r = tabRect(index).adjusted(1, 0, -1, 0);
            if (!r.isValid())
                continue;
            const bool active = index == currentIndex();
            QFont f = font();
            f.setBold(active);
            p.setFont(f);
            const int textHeight = p.fontMetrics().height();
            const QRect captionRect(r.left(), r.top() + (r.height() - textHeight) / 3, r.width(), textHeight);
            if (tabText(index) == exitCaption) {
                p.fillRect(r, white);
                p.setPen(black);
                p.drawText(captionRect, Qt::AlignHCenter | Qt::AlignTop, tabText(index));
                p.setPen(QPen(main, 1));
                p.drawRect(r.adjusted(0, 0, -1, -1));
                continue;
            }
            p.fillRect(r, active ? main : grey);
            p.setPen(active ? white : black);
            p.drawText(captionRect, Qt::AlignHCenter | Qt::AlignTop, tabText(index));
            const int tag = frame->TabTag(frame->PageConfig->widget(index));
            p.drawText(r.adjusted(0, 0, 0, -2), Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("F%1").arg(tag + 1));
            // The focus mark in the colour of the active tab's caption.
            if (active && hasFocus())
                DrawFocusMark(p, r.adjusted(2, 2, -2, -2), white);
        }
    }

private:
    TFrameConfigA* frame;
};

TFrameConfigA::TFrameConfigA(QWidget* owner)
    : TPageSet(owner)
    , dm(SerialDataModule)
{
    setObjectName(QStringLiteral("FrameConfigA"));
    FrameConfigA = this;
    resize(880, 484);
    setAutoFillBackground(true);

    auto* pageControl = new TConfigPageControl(this);
    PageConfig = pageControl;
    PageConfig->setObjectName(QStringLiteral("PageConfig"));
    tabBar = new TConfigTabBar(this, PageConfig);
    pageControl->setTabBar(tabBar);
    PageConfig->setDocumentMode(true);

    TabParametriVeicolo = AddTab("TabParametriVeicolo", QStringLiteral("Veicolo"));
    TabCambio = AddTab("TabCambio", QStringLiteral("Cambio"));
    TabLivello = AddTab("TabLivello", QStringLiteral("Sensori"));
    TabMappe = AddTab("TabMappe", QStringLiteral("Mappe"));
    TabOBD = AddTab("TabOBD", QStringLiteral("OBD"));
    TabPressioneBenzina = AddTab("TabPressioneBenzina", QStringLiteral("Press. Benzina"));
    TabStrategieIniezione = AddTab("TabStrategieIniezione", QStringLiteral("Strat.Inj."));
    TabTemperatura = AddTab("TabTemperatura", QStringLiteral("Temperatura"));
    TabCorrezioni = AddTab("TabCorrezioni", QStringLiteral("Correzioni"));
    TabIniettori = AddTab("TabIniettori", QStringLiteral("Iniettori"));
    TabEmulazioneInjBenz = AddTab("TabEmulazioneInjBenz", QStringLiteral("Emulazione Iniettori Benzina"));
    TabTest = AddTab("TabTest", QStringLiteral("Test"));
    TabAcquisizioneCorrente = AddTab("TabAcquisizioneCorrente", QStringLiteral("I InjBenz"));
    TabEmissioni = AddTab("TabEmissioni", QStringLiteral("Emissioni"));
    TabAcquisizioneCorrenteSimplified = AddTab("TabAcquisizioneCorrenteSimplified", QStringLiteral("I InjBenz"));
    TabEsci = AddTab("TabEsci", QStringLiteral("ESCI"));
    // Hidden in the form, or by the constructor.
    for (QWidget* sheet : {TabEmulazioneInjBenz, TabTest, TabAcquisizioneCorrente, TabEmissioni,
                           TabAcquisizioneCorrenteSimplified})
        SetTabVisible(sheet, false);

    ButtonEsci = new TButtonImage(this);
    ButtonEsci->setObjectName(QStringLiteral("ButtonEsci"));
    ButtonEsci->SetCaption(QStringLiteral("Esci"));
    ButtonEsci->SetCaptionCenter(true);
    ButtonEsci->SetCaptionTop(28);
    ButtonEsci->resize(80, 44);
    ButtonEsci->hide();
    connect(ButtonEsci, &QPushButton::clicked, this, &TPageSet::ExitRequested);

    LabelLimite = new QLabel(this);
    LabelLimite->setObjectName(QStringLiteral("LabelLimite"));
    LabelLimite->setAutoFillBackground(true);
    LabelLimite->hide();

    BuildVehiclePage();
    BuildChangeoverPage();
    BuildSensorsPage();
    BuildEmissionsPage();
    BuildTemperaturePage();
    BuildStrategiesPage();
    BuildCorrectionsPage();
    BuildVehicleNote();
    BuildPagesII();

    // Frame state.
    if (dm) {
        MapColouring = dm->ZorRegistryData.GetIntegerValue(QStringLiteral("MapColor")) != 0;
        for (int k = 0; k < 4; ++k)
            if (Livello[size_t(k)] && Livello[size_t(k)]->Value())
                LevelThresholds[size_t(k)] = Livello[size_t(k)]->Value()->GetIntValue();
        if (TZorNumber* engineTemp = dm->Number(u"TMotorePerCambio"); engineTemp && dm->BrandIndex == 5)
            engineTemp->SetValueMin(50);
        if (TZorNumber* idle = dm->Number(u"GiriDiMinimo"))
            SavedIdleSpeed = RoundHalfAway(idle->DefaultValue);
        if (TZorNumber* deltaMap = dm->Number(u"DeltaP"))
            deltaMap->SetValueMin(100);
    }
    TabLivelloShow();
    BuildPressDiffReferences(false);
    BuildPressAssReferences(false);
    UpdateEmissionsTab();

    WireRangeHint(this);
    connect(PageConfig, &QTabWidget::currentChanged, this, [this](int) { PageConfigChange(); });
    previousPage = PageConfig->currentIndex();
    NotifyBoundVariables();
}

TFrameConfigA::~TFrameConfigA()
{
    if (FrameConfigA == this)
        FrameConfigA = nullptr;
}

QWidget* TFrameConfigA::AddTab(const char* name, const QString& caption, QTabWidget* tabs)
{
    auto* sheet = new QWidget;
    sheet->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    (tabs ? tabs : PageConfig)->addTab(sheet, caption);
    return sheet;
}

QWidget* TFrameConfigA::PageArea(QWidget* tabSheet, const char* scrollName)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QLatin1String(scrollName ? scrollName : "ScrollBox"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(false);
    auto* area = new QWidget;
    area->setObjectName(tabSheet->objectName() + QStringLiteral("Area"));
    area->resize(860, 430);
    scroll->setWidget(area);
    SetTabContent(tabSheet, scroll);
    return area;
}

void TFrameConfigA::SetTabContent(QWidget* tabSheet, QWidget* content)
{
    if (!tabSheet || !content || !tabSheet->layout())
        return;
    // A page that does not scroll by itself scrolls in a box of its own.
    if (qobject_cast<QAbstractScrollArea*>(content) || content->findChild<QScrollArea*>())
        tabSheet->layout()->addWidget(content);
    else
        tabSheet->layout()->addWidget(MakePageScrollBox(content));
    WireRangeHint(content);
    WireCommitRequests(content);
    if (auto* page = dynamic_cast<TPageContent*>(content))
        contents.emplace_back(tabSheet, page);
}

TPageContent* TFrameConfigA::TabContent(const QWidget* tabSheet) const
{
    for (const auto& [sheet, page] : contents)
        if (sheet == tabSheet)
            return page;
    return nullptr;
}

int TFrameConfigA::RememberedIndex(const QObject* control) const
{
    const auto it = remembered.find(control);
    return it == remembered.end() ? -1 : it->second;
}

void TFrameConfigA::RequestCommitOnChange(const QObject* control, int index, bool always)
{
    if (!always && index == RememberedIndex(control))
        return;
    SetRememberedIndex(control, index);
    if (dm)
        dm->CommitRequested = true;
}

void TFrameConfigA::NotifyBoundVariables()
{
    for (TZorSerialData* v : boundVariables)
        v->NotifySubscribers(WM_SERIALDATA_CHANGED, WPARAM(v), 0);
}

// ---- Tabs

QWidget* TFrameConfigA::TabRow() const
{
    return PageConfig->tabBar();
}

bool TFrameConfigA::IsTabVisible(QWidget* tabSheet) const
{
    const int index = PageConfig->indexOf(tabSheet);
    return index >= 0 && PageConfig->isTabVisible(index);
}

void TFrameConfigA::SetTabVisible(QWidget* tabSheet, bool visible)
{
    const int index = PageConfig->indexOf(tabSheet);
    if (index >= 0 && PageConfig->isTabVisible(index) != visible) {
        PageConfig->setTabVisible(index, visible);
        tabBar->update();
    }
}

int TFrameConfigA::TabTag(QWidget* tabSheet) const
{
    const int index = PageConfig->indexOf(tabSheet);
    if (index < 0 || !PageConfig->isTabVisible(index))
        return -1;
    int tag = 0;
    for (int i = 0; i < index; ++i)
        if (PageConfig->isTabVisible(i))
            ++tag;
    return tag;
}

int TFrameConfigA::VisibleTabCount() const
{
    int n = 0;
    for (int i = 0; i < PageConfig->count(); ++i)
        if (PageConfig->isTabVisible(i))
            ++n;
    return n;
}

QWidget* TFrameConfigA::PageForFunctionKey(int n) const
{
    for (int i = 0; i < PageConfig->count(); ++i) {
        QWidget* sheet = PageConfig->widget(i);
        if (sheet != TabEsci && TabTag(sheet) == n - 1)
            return sheet;
    }
    return nullptr;
}

void TFrameConfigA::PageConfigChanging(QWidget* leaving)
{
    if (leaving == TabPressioneBenzina)
        if (auto* blink = findChild<QTimer*>(QStringLiteral("RefreshTimer")))
            blink->stop();
    if (leaving == TabOBD)
        SetCurrentSheet(findChild<QWidget*>(QStringLiteral("TabErroriPresenti")));
    if (TPageContent* content = TabContent(leaving))
        content->LeavePage();
}

void TFrameConfigA::SetCurrentSheet(QWidget* sheet)
{
    for (QWidget* w = sheet ? sheet->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            tabs->setCurrentWidget(sheet);
            return;
        }
}

void TFrameConfigA::PageConfigChange()
{
    QWidget* page = PageConfig->currentWidget();
    if (previousPage >= 0 && previousPage < PageConfig->count() && PageConfig->widget(previousPage) != page)
        PageConfigChanging(PageConfig->widget(previousPage));
    previousPage = PageConfig->currentIndex();
    if (auto* acquisition = findChild<QTimer*>(QStringLiteral("TimerAcquisizione")))
        acquisition->stop();
    if (dm) {
        dm->ObdPageActive = page == TabOBD;
        dm->PollExtraPackets = false;
    }
    auto child = [this](const char* name) { return findChild<QWidget*>(QLatin1String(name)); };
    auto enable = [&child](const char* name, bool on) {
        if (QWidget* w = child(name))
            w->setEnabled(on);
    };
    if (page == TabEsci) {
        ButtonEsci->click();
        return;
    }
    if (TPageContent* content = TabContent(page))
        content->EnterPage();
    PagesIIChange(page);
    if (page == TabStrategieIniezione) {
        ZorCheckBoxUpdateStatus(nullptr);
        if (dm) {
            if (TZorNumber* v = dm->Number(u"GiriPerValidita"))
                GiriPerValidita->setVisible(v->Tag == 1);
            enable("CheckBoxAccorpaInjGas", dm->SupportsGasInjectionMerge);
            enable("CheckBoxInjGasDisgiunte", dm->SupportsSeparateGasInjections);
            enable("CheckBoxRelayFiliRosaRosaNeroOnaBenz", dm->SupportsRelayInPetrolTransients);
            for (const char* name : {"ZorCheckBoxPressDifferenziale", "GroupBoxPassaggioBenzGas"})
                if (QWidget* w = child(name))
                    w->setVisible(dm->FamilyCode == EcuFamilyAt);
            if (QWidget* w = child("ZorCheckBoxPressBenzina"))
                w->setVisible(!dm->ExtraInjectionAsQuantity);
        }
    } else if (page == TabIniettori && dm) {
        SetCurrentSheet(child("AssociazioneIniettori"));
        TZorSerialData* sequence = dm->FindVariable(u"SequenzaGas");
        const bool hasSequence = sequence && sequence->DataAvailable();
        for (const char* name : {"GridSequenza", "ComboBoxExStaccaInj", "ComboBoxBank", "ComboBoxInjGas"})
            enable(name, hasSequence);
        enable("TGasDaTBenzStessoCil", dm->SupportsSameCylinderPetrolTime);
        enable("SfasaturaSuStessaBank", dm->SupportsSameCylinderPetrolTime);
        const bool sameCylinder = TGasDaTBenzStessoCil && TGasDaTBenzStessoCil->isChecked();
        enable("VariazioneMaxTBenzPerStazionario", sameCylinder && dm->SupportsSameCylinderPetrolTime);
        enable("NumInjMinInTransitorio", sameCylinder && dm->SupportsSameCylinderPetrolTime);
    } else if (page == TabCambio) {
        if (dm) {
            CheckBoxEV2xVariatore->setVisible(dm->FamilyCode == EcuFamilyAt);
            CheckBoxEV2xVariatore->setEnabled(dm->SupportsTimingVariatorWire);
        }
        TabCambioShow();
    } else if (page == TabParametriVeicolo) {
        if (dm)
            ImageInjNotOK->setVisible(dm->SupportsPetrolInjectorCurrent && dm->PeakCurrentMissing);
    } else if (page == TabLivello) {
        TabLivelloShow();
    } else if (page == TabTemperatura) {
        TabTemperaturaShow();
    } else if (page == TabEmissioni) {
        TabEmissioniShow();
    }
}

// ---- Status codes of the data module

void TFrameConfigA::StatusChanged(int code)
{
    switch (code) {
    case 0:
        if (PageConfig->currentWidget() == TabCambio)
            TabCambioShow();
        // The current acquisition follows no unit once the link has ended.
        if (auto* acquisition = findChild<QTimer*>(QStringLiteral("TimerAcquisizione")))
            acquisition->stop();
        ResetAcquisitionPanel();
        break;
    case dsConfigurationName:
    case dsFamily:
        TabParametriVeicoloShow(true);
        break;
    case dsLevelSensorType:
        TabLivelloShow();
        break;
    case dsDiffPressureReferences:
        BuildPressDiffReferences(false);
        break;
    case dsAbsPressureReferences:
        BuildPressAssReferences(false);
        break;
    case dsLambdaProbe:
        UpdateEmissionsTab();
        break;
    case dsEmulationDelay:
        TabEmissioniShow();
        break;
    case dsPetrolPressureSensor: {
        // The sensor box reaches its page through the unit's variable.
        TZorNumber* sensor = dm ? dm->Number(u"SensorePressioneBenzina") : nullptr;
        UpdatePetrolPressureControls(sensor && sensor->GetIntValue() != 0);
        break;
    }
    default:
        break;
    }
}

// ---- Range hint

void TFrameConfigA::WireRangeHint(QWidget* root)
{
    for (TValueEditEx* edit : root->findChildren<TValueEditEx*>())
        edit->installEventFilter(this);
}

namespace {
// Whether a place on the field's parent is free for the hint: inside the
// parent and over no other control there but background shapes.
bool FreeForHint(const QWidget* parent, const QWidget* hint, const QRect& place)
{
    if (!parent->rect().contains(place))
        return false;
    for (const QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other == hint || !other->isVisible() || qobject_cast<const TZorShape*>(other) ||
            qobject_cast<const TZorImage*>(other))
            continue;
        if (place.intersects(other->geometry()))
            return false;
    }
    return true;
}

// Where the range hint of a field goes: 6 pixels left of the field; when
// that would cover its caption or another control, right of its unit, left
// of its caption, above or below it, the first that is free.
QPoint RangeHintPlace(const TValueEditEx* edit, const QWidget* hint)
{
    const QWidget* parent = edit->parentWidget();
    const QSize size = hint->size();
    const QRect field = edit->geometry();
    const int y = field.y() + (field.height() - size.height()) / 2;
    int right = field.right();
    if (const QWidget* unit = edit->UnitLabel(); unit && unit->isVisible())
        right = std::max(right, unit->geometry().right());
    if (const QWidget* shape = edit->BackShape(); shape && shape->isVisible())
        right = std::max(right, shape->geometry().right());
    std::vector<QPoint> places{{field.x() - size.width() - 6, y}, {right + 7, y}};
    if (const QLabel* caption = edit->EditLabel(); caption && caption->isVisible() && !caption->text().isEmpty())
        places.emplace_back(caption->x() - size.width() - 6, y);
    places.emplace_back(field.x(), field.y() - size.height() - 2);
    places.emplace_back(field.x(), field.bottom() + 3);
    for (const QPoint& place : places)
        if (FreeForHint(parent, hint, QRect(place, size)))
            return place;
    return {std::max(0, places.front().x()), y};
}
} // namespace

void TFrameConfigA::ShowRangeHint(TValueEditEx* edit)
{
    if (edit->isReadOnly() || !edit->Value() || !edit->parentWidget())
        return;
    TZorNumber* v = edit->Value();
    LabelLimite->setParent(edit->parentWidget());
    LabelLimite->setText(QStringLiteral("[") + FloatToStr(v->ValueMin()) + QStringLiteral(" - ") +
                         FloatToStr(v->ValueMax()) + QStringLiteral("]"));
    LabelLimite->resize(LabelLimite->sizeHint());
    LabelLimite->move(RangeHintPlace(edit, LabelLimite));
    LabelLimite->raise();
    LabelLimite->show();
}

void TFrameConfigA::HideRangeHint(TValueEditEx* edit)
{
    // Back on the frame: a page's content may go with the hint on it.
    LabelLimite->hide();
    LabelLimite->setParent(this);
    const QString name = edit->objectName();
    if (name == u"DeltaT" || name == u"Tmin" || name == u"Tmax")
        ShowTemperatureAxis();
}

bool TFrameConfigA::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == CaratteristicaSensoreMotore && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.size() == 1 && QStringLiteral("sSrR").contains(text[0])) {
            CaratteristicaSensoreMotoreKey(text[0]);
            return true;
        }
    }
    if (watched == Carburante && event->type() == QEvent::FocusIn && dm)
        if (TZorNumber* fuel = dm->Number(u"TipoCarburante"))
            SetRememberedIndex(Carburante, fuel->GetIntValue());
    if (auto* edit = qobject_cast<TValueEditEx*>(watched)) {
        if (event->type() == QEvent::FocusIn) {
            ShowRangeHint(edit);
        } else if (event->type() == QEvent::FocusOut) {
            for (int k = 0; k < 4; ++k)
                if (edit == Livello[size_t(k)])
                    LevelThresholdExit(k);
            HideRangeHint(edit);
        }
    }
    return TPageSet::eventFilter(watched, event);
}

// ---- Exit button, zoom and resize

void TFrameConfigA::ShowExitButton(bool show)
{
    ExitButtonShown = show;
    ButtonEsci->setVisible(show);
    PlaceExitButton();
}

void TFrameConfigA::PlaceExitButton()
{
    ButtonEsci->move(PageConfig->width() - ButtonEsci->width() - 10, 0);
    ButtonEsci->raise();
}

void TFrameConfigA::resizeEvent(QResizeEvent* event)
{
    TPageSet::resizeEvent(event);
    PageConfig->setGeometry(rect());
    PlaceExitButton();
}

void TFrameConfigA::ApplyZoom()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int w = screen ? screen->geometry().width() : 1024;
    const int h = screen ? screen->geometry().height() : 768;
    const bool zoom = dm && dm->ZorRegistryData.GetIntegerValue(QStringLiteral("ZoomFactor")) == 1;
    const bool narrow = double(w) < 1.3 * double(h);
    const int m = h * w;
    const int d = narrow ? h * 1024 : w * 768;
    if (zoom) {
        // Marked only when a scaling is done, so that switching off never
        // shrinks a frame that was not enlarged.
        const QWidget* host = parentWidget();
        const bool designHost = host && host->width() == 1032 && host->height() == 745;
        if (!ZoomApplied && !designHost && m != d) {
            ScaleFrame(m, d);
            ZoomApplied = true;
        }
    } else if (ZoomApplied) {
        ScaleFrame(d, m);
        ZoomApplied = false;
    }
    ResetScrollBoxes();
}

void TFrameConfigA::ScaleFrame(int m, int d)
{
    if (d == 0 || m == d)
        return;
    // No font here: the set takes the main window's font, which the main
    // window's own scaling sizes together with every font under it.
    // In 64 bits: a control parked far away would overflow the product.
    auto scaleRect = [m, d](const QRect& r) {
        auto scale = [m, d](int v) { return int(qint64(v) * m / d); };
        return QRect(scale(r.x()), scale(r.y()), scale(r.width()), scale(r.height()));
    };
    for (QScrollArea* scroll : findChildren<QScrollArea*>()) {
        QWidget* area = scroll->widget();
        // A box that sizes its content holds a page that lays itself out.
        if (!area || scroll->widgetResizable())
            continue;
        area->resize(area->width() * m / d, area->height() * m / d);
        for (QWidget* w : area->findChildren<QWidget*>()) {
            const char* cls = w->metaObject()->className();
            // Companions follow their control.
            if (qstrcmp(cls, "TChildLabel") == 0 || qstrcmp(cls, "TZorShape") == 0 ||
                qstrcmp(cls, "TZorImage") == 0 || w->objectName() == u"UnitLabel")
                continue;
            if (w->parentWidget() != area && !qobject_cast<QGroupBox*>(w->parentWidget()) &&
                w->parentWidget()->objectName().startsWith(u"Panel") == false)
                continue;
            if (auto* edit = qobject_cast<TValueEditEx*>(w))
                edit->ChangeScale(m, d);
            else if (auto* combo = qobject_cast<TZorComboBox*>(w))
                combo->ChangeScale(m, d);
            else if (auto* numeric = qobject_cast<TNumericEditEx*>(w))
                numeric->ChangeScale(m, d);
            else if (auto* label = qobject_cast<TZorLabel*>(w))
                label->ChangeScale(m, d);
            else
                w->setGeometry(scaleRect(w->geometry()));
        }
    }
    ButtonEsci->resize(ButtonEsci->width() * m / d, ButtonEsci->height() * m / d);
    PlaceExitButton();
}

void TFrameConfigA::ResetScrollBoxes()
{
    for (QScrollArea* scroll : findChildren<QScrollArea*>()) {
        scroll->horizontalScrollBar()->setValue(0);
        scroll->verticalScrollBar()->setValue(0);
    }
}

// ---- Skin

void TFrameConfigA::ApplySkin()
{
    if (!dm || !dm->Skin)
        return;
    const TZorSkin& skin = *dm->Skin;
    ApplyControlSkin(this, skin, srAllControls, "PanelChart");
    for (TZorGrid* grid : findChildren<TZorGrid*>()) {
        grid->WorkingPoint()->SetColorProperty(1, skin.MainColor);
        grid->WorkingPoint()->SetColorProperty(2, skin.MainColor);
    }
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(skin.GreyColor));
    setPalette(pal);
    for (QScrollArea* scroll : findChildren<QScrollArea*>()) {
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setContentsMargins(10, 10, 10, 10);
    }
    QPalette hint = LabelLimite->palette();
    hint.setColor(QPalette::Window, ToQColor(skin.MainColor));
    hint.setColor(QPalette::WindowText, ToQColor(skin.WhiteColor));
    LabelLimite->setPalette(hint);
    for (const char* name : {"NumericEditExPressioneRiduttore", "EditMinRange", "EditMaxRange", "EditResolution"})
        if (auto* edit = findChild<TNumericEditEx*>(QLatin1String(name)))
            SkinBackShape(edit->BackShape(), skin);
    // The buttons of the current chart: pairs, the cursors one picture each.
    for (const auto& [name, n] : {std::pair{"ButtonRunStop", 49}, {"ButtonPrint", 51}, {"ButtonEsporta", 53}})
        if (auto* button = findChild<TButtonImage*>(QLatin1String(name)))
            SkinButtonImage(button, skin, n);
    for (const auto& [name, n] : {std::pair{"ButtonCursorX1", 57}, {"ButtonCursorX2", 59}, {"ButtonCursorDeltaX", 61}})
        if (auto* button = findChild<TButtonImage*>(QLatin1String(name))) {
            TPicture picture;
            skin.LoadSkinPicture(skin.SkinPictureNumber(n), picture, SkinPicturePng);
            button->SetPictureNotSelected(picture.Bitmap);
            button->SetPictureSelected(picture.Bitmap);
            button->SetPictureFocused(picture.Bitmap);
        }
    SkinButtonImage(ButtonEsci, skin, 19);
    // The pages last: they may dress what the set's pictures gave them.
    for (const auto& entry : contents)
        entry.second->ApplySkin(skin);
    tabBar->update();
}


// ---- What the main window adjusts after creating the frame

void TFrameConfigA::SetSheetVisible(QWidget* sheet, bool visible)
{
    for (QWidget* w = sheet ? sheet->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            const int index = tabs->indexOf(sheet);
            if (index >= 0)
                tabs->setTabVisible(index, visible);
            tabs->tabBar()->update();
            return;
        }
}

void TFrameConfigA::ApplyMainWindowAdjustments()
{
    auto child = [this](const char* name) { return findChild<QWidget*>(QLatin1String(name)); };
    for (const char* sheet : {"TabIniettori", "TabAcquisizioneCorrente", "TabStrategie", "TabSheetISamples",
                              "TabSheetEmuMode", "TabEmuBenz", "ParametriIniettoriGasVN14",
                              "ParametriIniettoriGasL99", "ParametriIniettoriBenzina1"})
        SetSheetVisible(child(sheet), false);
    delete child("ValueEditExKMappa");
    auto park = [](QWidget* w) {
        if (w)
            w->move(-20000, w->y());
    };
    park(child("CheckBoxMappaComeTargetPressFissa"));
    if (QWidget* group = child("GroupBoxEmulazionePressioneBenzina"))
        if (QWidget* edit = child("ValueEditEmulPressBenzPressRealeFissa"))
            group->resize(group->width(), 2 * edit->y() + edit->height() - 10);
    for (const char* name : {"CheckBoxEmuPressCutPump", "CheckBoxEmuPressModo2", "CheckBoxEmuPressOnInParzialiBenz",
                             "ValueEmuPressMaxPressDaECU", "ValueEmuPressMaxDeltaMS", "ValueEmuPressFasciaQuasiTarget",
                             "ValueEmuPressAddTargetPerDecrescere", "ValueEmuPressMenoTargetPerCrescere",
                             "ValueEmuPressRitardoIncrementiKModo2", "LimitaPressioneEmulata",
                             "GroupBoxAccorpamentoInjGas", "ResistenzaPullupEcuBenzina", "IsteresiPerRitornoaGas"})
        park(child(name));
    for (const char* sheet : {"TabLimitaPressione", "TabRegolazionePressione"})
        SetSheetVisible(child(sheet), false);
    auto takeTop = [](QWidget* w, int top) {
        if (w)
            w->move(w->x(), top);
    };
    QWidget* onlyNear = child("CheckBoxEmuPressComeSensSoloSeVicinoTarget");
    QWidget* cutPump = child("CheckBoxEmuPressCutPump");
    if (onlyNear)
        takeTop(child("ValueEmuPressMaxPressBenzina"), onlyNear->y());
    if (cutPump)
        takeTop(onlyNear, cutPump->y());
    if (QWidget* mode2 = child("CheckBoxEmuPressModo2"))
        takeTop(child("CheckBoxEmuPressComeSensoreSeVicinoTarget"), mode2->y());
    QWidget* injections = child("NumeroIniettateSmagrimento");
    QWidget* leaning = child("SmagrimentoRientroCutoff");
    QWidget* valves = child("AnticipaElettrovalvole");
    QWidget* compensations = child("GroupBoxCompensazioni");
    if (injections && leaning && valves && compensations) {
        const int a = injections->y();
        const int b = leaning->y();
        takeTop(valves, compensations->y() + compensations->height() + 20);
        takeTop(leaning, a + valves->y() - b);
        takeTop(injections, a + leaning->y() - b);
        takeTop(child("CheckBoxRelayFiliRosaRosaNeroOnaBenz"), a + injections->y() - b);
    }
}

// ---- Commit requests of the controls that pages of other parts carry

void TFrameConfigA::WireCommitRequests(QWidget* root)
{
    // Edits whose text change compares the value of the group's first edit.
    const std::pair<const char*, std::vector<const char*>> groups[] = {
        {"CorrenteMantenimento", {"CorrenteMantenimento", "DurataHoldTemp"}},
        {"ImpedenzaIniettori",
         {"ImpedenzaIniettori", "Isteresibattery", "TempoGiriStabili", "CorrenteDiHold", "DurataMaxFase1",
          "FrequenzaCommutazione", "GiriMinimi", "CurrentOverPeak", "EmuConfig15"}},
    };
    for (const auto& [key, names] : groups)
        for (const char* name : names) {
            auto* edit = root->findChild<TValueEditEx*>(QLatin1String(name));
            if (!edit || edit->property("CommitWired").toBool())
                continue;
            edit->setProperty("CommitWired", true);
            const QString keyName = QLatin1String(key);
            // The group's first edit of the same page: the frame may carry
            // an edit of that name too.
            connect(edit, &QLineEdit::textChanged, this, [this, root, keyName] {
                auto* keyEdit = root->findChild<TValueEditEx*>(keyName);
                double value = 0;
                if (keyEdit && TryStrToFloat(keyEdit->text(), value))
                    RequestCommitOnChange(keyEdit, RoundHalfAway(value));
            });
        }
    // Every click of a compensation box requests a commit, before the box writes.
    for (const char* name : {"ZorCheckBoxPressAssoluta", "ZorCheckBoxPressBenzina", "ZorCheckBoxPressDifferenziale"}) {
        auto* box = root->findChild<TZorCheckBox*>(QLatin1String(name));
        if (!box || box->property("CommitWired").toBool())
            continue;
        box->setProperty("CommitWired", true);
        box->OnClick = [this, previous = std::move(box->OnClick)](QObject* sender) {
            if (previous)
                previous(sender);
            if (dm)
                dm->CommitRequested = true;
        };
    }
}
