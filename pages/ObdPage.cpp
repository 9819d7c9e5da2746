/*
 * Builds the OBD page, with the connection and erase settings at the left and the tabs of trouble
 * codes at the right, and routes user actions to the page's handlers. Widgets are created first
 * and wired afterwards, so that filling them with their first items reaches no handler. Each time
 * the program shows the page the settings are loaded again, with ObdLoading raised so that the
 * handlers can tell loading from a user's choice. EnterPage and LeavePage tell the data module
 * whether the page is active. Texts and skin are applied to the finished widgets and can be
 * applied again.
 */
#include "pages/ObdPage.h"

#include "controls/ControlSkin.h"
#include "controls/PageControl.h"
#include "controls/PanelImage.h"
#include "controls/ScreenScaler.h"
#include "controls/ZorCheckBox.h"
#include "controls/ZorComboBox.h"
#include "controls/ZorRadioGroup.h"
#include "datamodule/iodata.h"
#include "ecu/ZorNumber.h"
#include "pages/ObdTexts.h"
#include "program/Picture.h"
#include "program/ZorSkin.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Common pictures of the legend and the rows: permanent, latent.
constexpr int PermanentPicture = 5010;
constexpr int LatentPicture = 5011;
// Shared by both settings panels, so that their edges line up; the code tabs take the rest of the
// page's width.
constexpr int LeftColumnWidth = 380;

// Report-view cells with grid lines.
class TGridLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The cell is painted first and the lines over it, so that a selection background does not
    // cover them. Only the bottom and right edges are drawn, since the neighbouring cells supply
    // the other two. The painter serves the other cells as well, hence the save and restore around
    // the pen.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(QColor(0xD0, 0xD0, 0xD0));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }
};

// Common base of the three code lists. It sets no column widths: the caller gives them after the
// columns exist, and may override a setting, as the selective list does with its selection mode.
QTreeWidget* NewListView(QWidget* parent, const char* name, const QStringList& columns)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setColumnCount(int(columns.size()));
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view does not take ownership of its delegate, so the list is made its parent and deletes
    // it.
    list->setItemDelegate(new TGridLineDelegate(list));
    // With this policy the list emits customContextMenuRequested, which WireHandlers uses to open
    // the copy menu.
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The stretching is left to the description column, which is not the last one in every list.
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    return list;
}

TZorCheckBox* NewCheckBox(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = new TZorCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setText(caption);
    return box;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumWidth(110);
    return button;
}

// An erase-bit box of OBDDescriptor2.
void BindEraseBit(TZorCheckBox* box, int bit)
{
    // The bit is both the condition value and the value for a ticked box, with 0 for a clear one.
    // That lets several boxes share one number, each concerned with its own bit.
    box->SetCondition(ccMaskedBit);
    box->SetConditionValue(bit);
    box->SetCheckedValue(bit);
    box->SetUncheckedValue(0);
    // Without a data module the box is still built, but is tied to no number.
    if (SerialDataModule)
        box->SetValue(SerialDataModule->Number(u"OBDDescriptor2"));
}

// The red cross beside the selected selective code.
QPixmap EraseCross()
{
    QPixmap pixmap(16, 16);
    // A new pixmap holds undefined pixels, so it must be cleared before anything is drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD0, 0x20, 0x20));
    // The half-pixel inset keeps the smoothed rim, from 0.5 to 15.5, inside the 16 pixel square.
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 5), QPointF(11, 11));
    p.drawLine(QPointF(11, 5), QPointF(5, 11));
    return pixmap;
}

// Returns a layout without a parent; the caller must add it to another layout, which then owns it.
// The picture labels are still empty at this point, so their fixed size holds the place until
// ApplySkin fills them. The stretch at the end keeps the legend at the left and pushes whatever
// the caller adds later, such as ButtonExport, to the right edge.
QHBoxLayout* LegendRow(QLabel* img1, QLabel* label1, QLabel* img2, QLabel* label2)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    for (QLabel* img : {img1, img2})
        img->setFixedSize(16, 16);
    row->addWidget(img1);
    row->addWidget(label1);
    row->addSpacing(16);
    row->addWidget(img2);
    row->addWidget(label2);
    row->addStretch(1);
    return row;
}

}  // namespace

// The two build methods only create the panels and tabs as members; their place in the page is set
// here. WireHandlers needs the tabs, the settings and the menu action to exist, so it follows all
// of them.
TObdPage::TObdPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TabOBDPage"));
    setAutoFillBackground(true);
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 10);
    root->setSpacing(12);
    BuildSettingsColumn();
    BuildCodeTabs();
    auto* left = new QVBoxLayout;
    left->setSpacing(10);
    left->addWidget(PanelOBDConnessione);
    left->addWidget(PanelOBDCancellazione);
    left->addStretch(1);
    root->addLayout(left);
    root->addWidget(PageControlErrorOBD, 1);

    OBDListPopupMenu = new QMenu(this);
    OBDListPopupMenu->setObjectName(QStringLiteral("OBDListPopupMenu"));
    MenuItemOBDCopy = OBDListPopupMenu->addAction(QStringLiteral("Copia"));
    MenuItemOBDCopy->setObjectName(QStringLiteral("MenuItemOBDCopy"));

    // The statistics file is read only where the page set shows the button.
    ButtonLoadObd->hide();
    WireHandlers();
    // The skin is applied now only if the data module already has one; otherwise the page keeps
    // plain colours and empty legend pictures until ApplySkin is called.
    if (SerialDataModule && SerialDataModule->Skin)
        ApplySkin(*SerialDataModule->Skin);
}

TObdPage::~TObdPage() = default;

// Creates both panels of the left column and leaves them for the constructor to lay out. The
// captions given here are starting texts that ApplyTexts replaces.
void TObdPage::BuildSettingsColumn()
{
    PanelOBDConnessione = new TPanelImage(this);
    PanelOBDConnessione->setObjectName(QStringLiteral("PanelOBDConnessione"));
    PanelOBDConnessione->setFixedWidth(LeftColumnWidth);
    auto* connection = new QVBoxLayout(PanelOBDConnessione);
    connection->setContentsMargins(16, 14, 16, 14);
    connection->setSpacing(8);
    OBDVag = NewCheckBox(PanelOBDConnessione, "OBDVag", QStringLiteral("VAG"));
    connection->addWidget(OBDVag);

    OBDPanel = new QWidget(PanelOBDConnessione);
    OBDPanel->setObjectName(QStringLiteral("OBDPanel"));
    auto* panel = new QGridLayout(OBDPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setHorizontalSpacing(8);
    panel->setVerticalSpacing(8);
    OBDAbilitaConnessione = NewCheckBox(OBDPanel, "OBDAbilitaConnessione",
                                        QStringLiteral("Abilita la connessione diagnostica al veicolo"));
    OBDTipoSelezione = new TZorRadioGroup(OBDPanel);
    OBDTipoSelezione->setObjectName(QStringLiteral("OBDTipoSelezione"));
    OBDTipoSelezione->setTitle(QStringLiteral("Selezione del protocollo OBD"));
    OBDTipoSelezione->SetItems({QStringLiteral("Selezione automatica"), QStringLiteral("Selezione manuale")});
    OBDTipoSelezione->setFixedHeight(78);
    OBDTipoSelezione->setEnabled(false);
    OBDComboProtocollo = new TZorComboBox(OBDPanel);
    OBDComboProtocollo->setObjectName(QStringLiteral("OBDComboProtocollo"));
    // The order matters: ApplyTexts gives the item at index i the text 375 + i, so the first takes
    // 375 and the sixth 380. An item added or moved here needs the same change in the texts.
    OBDComboProtocollo->addItems({QStringLiteral("ISO 9141"), QStringLiteral("Keyword 2000 (ISO 14230)"),
                                  QStringLiteral("CAN (11 bit, 250 Kbps) (ISO 15765)"),
                                  QStringLiteral("CAN (11 bit, 500 Kbps) (ISO 15765)"),
                                  QStringLiteral("CAN (29 bit, 250 Kbps) (ISO 15765)"),
                                  QStringLiteral("CAN (29 bit, 500 Kbps) (ISO 15765)")});
    OBDComboProtocollo->setEnabled(false);
    ObdLabelScanMode = ObdLabel(OBDPanel, "ObdLabelScanMode", QStringLiteral("ScanMode:"));
    OBDMaskEdit = new QLineEdit(OBDPanel);
    OBDMaskEdit->setObjectName(QStringLiteral("OBDMaskEdit"));
    // A blank and nine upper-case hexadecimal pairs separated by "-".
    OBDMaskEdit->setInputMask(QStringLiteral("> HH-HH-HH-HH-HH-HH-HH-HH-HH;_"));
    // The full length of the mask: one blank, 18 digits and 8 dashes make 27.
    OBDMaskEdit->setMaxLength(27);
    OBDMaskEdit->setFont(QFont(QStringLiteral("Monospace")));
    panel->addWidget(OBDAbilitaConnessione, 0, 0, 1, 2);
    panel->addWidget(OBDTipoSelezione, 1, 0, 1, 2);
    panel->addWidget(OBDComboProtocollo, 2, 0, 1, 2);
    panel->addWidget(ObdLabelScanMode, 3, 0);
    panel->addWidget(OBDMaskEdit, 3, 1);
    panel->setColumnStretch(1, 1);
    connection->addWidget(OBDPanel);

    PanelOBDCancellazione = new TPanelImage(this);
    PanelOBDCancellazione->setObjectName(QStringLiteral("PanelOBDCancellazione"));
    PanelOBDCancellazione->setFixedWidth(LeftColumnWidth);
    auto* erase = new QVBoxLayout(PanelOBDCancellazione);
    erase->setContentsMargins(16, 14, 16, 14);
    erase->setSpacing(8);
    OBDCancellazioneErroriCompleta = NewCheckBox(PanelOBDCancellazione, "OBDCancellazioneErroriCompleta",
                                                 QStringLiteral("Abilita la cancellazione errori completa"));
    OBDCancellazioneErroriSelettiva = NewCheckBox(PanelOBDCancellazione, "OBDCancellazioneErroriSelettiva",
                                                  QStringLiteral("Abilita la cancellazione selettiva degli errori"));
    OBDCancellazioneErroriMotoreSpento = NewCheckBox(PanelOBDCancellazione, "OBDCancellazioneErroriMotoreSpento",
                                                     QStringLiteral("Abilita la cancellazione solo a motore spento"));
    OBDCancellazioneErroriSoloGiriPresenti = NewCheckBox(PanelOBDCancellazione,
                                                         "OBDCancellazioneErroriSoloGiriPresenti",
                                                         QStringLiteral("Connessione anche in assenza di giri"));
    ZorCheckBoxResetErroriCancellati = NewCheckBox(PanelOBDCancellazione, "ZorCheckBoxResetErroriCancellati",
                                                   QStringLiteral("Reset automatico degli errori cancellati"));
    // One bit for each box, without overlap: a descriptor of 0x05 has the bits of
    // OBDCancellazioneErroriCompleta and OBDCancellazioneErroriMotoreSpento set and the other two
    // clear. The box for the automatic reset is not bound to this number and works through its
    // click handler.
    BindEraseBit(OBDCancellazioneErroriCompleta, 0x01);
    BindEraseBit(OBDCancellazioneErroriSelettiva, 0x02);
    BindEraseBit(OBDCancellazioneErroriMotoreSpento, 0x04);
    BindEraseBit(OBDCancellazioneErroriSoloGiriPresenti, 0x08);
    for (TZorCheckBox* box : {OBDCancellazioneErroriCompleta, OBDCancellazioneErroriSelettiva,
                              OBDCancellazioneErroriMotoreSpento, OBDCancellazioneErroriSoloGiriPresenti})
        erase->addWidget(box);
    erase->addSpacing(6);
    erase->addWidget(ZorCheckBoxResetErroriCancellati);
}

// Creates the three tabs in the order in which they appear. Other methods find a tab by its page
// widget and not by a fixed index, so the order can change without touching them.
void TObdPage::BuildCodeTabs()
{
    PageControlErrorOBD = new TStylePageControl(this);
    PageControlErrorOBD->setObjectName(QStringLiteral("PageControlErrorOBD"));

    // Present codes: the "no errors" label or the list with its legend.
    TabErroriPresenti = new QWidget(PageControlErrorOBD);
    TabErroriPresenti->setObjectName(QStringLiteral("TabErroriPresenti"));
    auto* present = new QVBoxLayout(TabErroriPresenti);
    OBDErrorLabel = ObdLabel(TabErroriPresenti, "OBDErrorLabel", QStringLiteral("No errors"));
    OBDErrorLabel->setAlignment(Qt::AlignCenter);
    QFont big = ScaledFont(OBDErrorLabel->font(), 1.4);
    big.setBold(true);
    OBDErrorLabel->setFont(big);
    PanelErroriOBD = new QWidget(TabErroriPresenti);
    PanelErroriOBD->setObjectName(QStringLiteral("PanelErroriOBD"));
    auto* panel = new QVBoxLayout(PanelErroriOBD);
    panel->setContentsMargins(0, 0, 0, 0);
    OBDErrorsListView = NewListView(PanelErroriOBD, "OBDErrorsListView",
                                    {QStringLiteral("Codice errore"), QStringLiteral("Descrizione")});
    OBDErrorsListView->header()->resizeSection(0, 120);
    // Fixed keeps the user from dragging the code column, which stays at 120 pixels while the
    // description takes the remaining width. In the other two lists the first column keeps the
    // default mode and can be dragged.
    OBDErrorsListView->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    OBDErrorsListView->header()->setMinimumSectionSize(60);
    OBDErrorsListView->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    panel->addWidget(OBDErrorsListView, 1);
    LegendaImg1 = ObdLabel(PanelErroriOBD, "LegendaImg1", QString());
    LabelLegendaPermanente = ObdLabel(PanelErroriOBD, "LabelLegendaPermanente", QStringLiteral("Permanente"));
    LegendaImg2 = ObdLabel(PanelErroriOBD, "LegendaImg2", QString());
    LabelLegendaLatente = ObdLabel(PanelErroriOBD, "LabelLegendaLatente", QStringLiteral("Latente"));
    ButtonExport = NewButton(PanelErroriOBD, "ButtonExport", QStringLiteral("Esporta"));
    auto* legend = LegendRow(LegendaImg1, LabelLegendaPermanente, LegendaImg2, LabelLegendaLatente);
    legend->addWidget(ButtonExport);
    panel->addLayout(legend);
    present->addWidget(OBDErrorLabel, 1);
    present->addWidget(PanelErroriOBD, 1);
    // The label and this panel share the tab, and a hidden widget takes no room in a layout. With
    // the panel hidden, the label fills the tab until codes are to be listed.
    PanelErroriOBD->hide();
    PageControlErrorOBD->addTab(TabErroriPresenti, QStringLiteral("Errori presenti"));

    // Erased codes and their statistics.
    TabErrorriCancellati = new QWidget(PageControlErrorOBD);
    TabErrorriCancellati->setObjectName(QStringLiteral("TabErrorriCancellati"));
    auto* erased = new QVBoxLayout(TabErrorriCancellati);
    OBDErrorsDeletedListView = NewListView(
        TabErrorriCancellati, "OBDErrorsDeletedListView",
        {QStringLiteral("Codice errore"), QStringLiteral("Descrizione"), QStringLiteral("Numero Cancellazioni")});
    OBDErrorsDeletedListView->header()->resizeSection(0, 120);
    OBDErrorsDeletedListView->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    OBDErrorsDeletedListView->header()->resizeSection(2, 110);
    erased->addWidget(OBDErrorsDeletedListView, 1);
    LegendaImg3 = ObdLabel(TabErrorriCancellati, "LegendaImg3", QString());
    LabelLegendaPermanente2 = ObdLabel(TabErrorriCancellati, "LabelLegendaPermanente2", QStringLiteral("Permanente"));
    LegendaImg4 = ObdLabel(TabErrorriCancellati, "LegendaImg4", QString());
    LabelLegendaLatente2 = ObdLabel(TabErrorriCancellati, "LabelLegendaLatente2", QStringLiteral("Latente"));
    erased->addLayout(LegendRow(LegendaImg3, LabelLegendaPermanente2, LegendaImg4, LabelLegendaLatente2));
    auto* counts = new QHBoxLayout;
    LabelOBDErrorsCount = ObdLabel(TabErrorriCancellati, "LabelOBDErrorsCount", QStringLiteral("Errors deleted count:"));
    EditOBDErrorsCount = new QLineEdit(TabErrorriCancellati);
    EditOBDErrorsCount->setObjectName(QStringLiteral("EditOBDErrorsCount"));
    EditOBDErrorsCount->setReadOnly(true);
    // A count to read: no Tab stop, where it would show nothing of a focus.
    EditOBDErrorsCount->setFocusPolicy(Qt::NoFocus);
    EditOBDErrorsCount->setFixedWidth(60);
    EditOBDErrorsCount->setAlignment(Qt::AlignRight);
    LabelOBDErrorsCount->setBuddy(EditOBDErrorsCount);
    ButtonResetOBDStat = NewButton(TabErrorriCancellati, "ButtonResetOBDStat", QStringLiteral("Azzera statistiche"));
    ButtonLoadObd = NewButton(TabErrorriCancellati, "ButtonLoadObd", QStringLiteral("Carica"));
    counts->addWidget(LabelOBDErrorsCount);
    counts->addWidget(EditOBDErrorsCount);
    counts->addStretch(1);
    counts->addWidget(ButtonLoadObd);
    counts->addWidget(ButtonResetOBDStat);
    erased->addLayout(counts);
    PageControlErrorOBD->addTab(TabErrorriCancellati, QStringLiteral("Errori cancellati"));

    // Selective codes; the cross beside the selected defined row erases it.
    TabErroriCondizionati = new QWidget(PageControlErrorOBD);
    TabErroriCondizionati->setObjectName(QStringLiteral("TabErroriCondizionati"));
    auto* selective = new QHBoxLayout(TabErroriCondizionati);
    ListaErroriSelettiviOBD = NewListView(
        TabErroriCondizionati, "ListaErroriSelettiviOBD",
        {QStringLiteral("Codice errore"), QStringLiteral("Descrizione"), QStringLiteral("Azione")});
    // Replaces the extended selection set by NewListView: there is one erase cross, and it stands
    // beside one selected row.
    ListaErroriSelettiviOBD->setSelectionMode(QAbstractItemView::SingleSelection);
    ListaErroriSelettiviOBD->header()->resizeSection(0, 80);
    ListaErroriSelettiviOBD->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    ListaErroriSelettiviOBD->header()->resizeSection(2, SelectiveActionWidth);
    // The filter goes on the viewport because eventFilter compares against it; its resize events
    // refit the columns and move the cross.
    ListaErroriSelettiviOBD->viewport()->installEventFilter(this);
    selective->addWidget(ListaErroriSelettiviOBD, 1);
    // Leaves a strip at the right of the list for the cross. ImageErase is 16 pixels wide and
    // belongs to no layout, so it has to be positioned by PlaceImageErase within these 22 pixels.
    selective->addSpacing(22);
    ImageErase = ObdLabel(TabErroriCondizionati, "ImageErase", QString());
    ImageErase->setPixmap(EraseCross());
    ImageErase->setFixedSize(16, 16);
    ImageErase->setToolTip(QStringLiteral("Elimina codice dalla lista"));
    ImageErase->setCursor(Qt::PointingHandCursor);
    // Hidden at the start, as no row is selected yet.
    ImageErase->hide();
    PageControlErrorOBD->addTab(TabErroriCondizionati, QStringLiteral("Errori Selettivi"));
}

// Connects the finished widgets to the page's handlers. It is to run once, from the constructor,
// since a second run would double the Qt connections; the part that must be repeated is kept apart
// in WireSelectionButtons.
void TObdPage::WireHandlers()
{
    const auto change = [this](QObject*) { OBDChange(); };
    OBDAbilitaConnessione->OnClick = change;
    OBDVag->OnClick = change;
    WireSelectionButtons();
    OBDComboProtocollo->OnChange = [this](QObject*) { OBDChange(); };
    // Unlike the settings handler above, this one passes on the box that was clicked, so that one
    // method can serve both boxes.
    const auto eraseClick = [this](QObject* box) { OBDCancellazioneErroriClick(box); };
    OBDCancellazioneErroriCompleta->OnClick = eraseClick;
    OBDCancellazioneErroriSelettiva->OnClick = eraseClick;
    ZorCheckBoxResetErroriCancellati->OnClick = [this](QObject*) { ZorCheckBoxResetErroriCancellatiClick(); };
    OBDMaskEdit->installEventFilter(this);
    // A QLabel has no signal for a double click, so the cross is watched through the event filter.
    ImageErase->installEventFilter(this);

    connect(ButtonExport, &QPushButton::clicked, this, &TObdPage::ButtonExportClick);
    connect(ButtonResetOBDStat, &QPushButton::clicked, this, &TObdPage::ButtonResetOBDStatClick);
    connect(ButtonLoadObd, &QPushButton::clicked, this, &TObdPage::ButtonLoadObdClick);
    connect(MenuItemOBDCopy, &QAction::triggered, this, &TObdPage::MenuItemOBDCopyClick);
    // Only arriving at the selective tab calls the handler. With no current tab the index is -1,
    // for which widget returns null, and nothing happens.
    connect(PageControlErrorOBD, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControlErrorOBD->widget(index) == TabErroriCondizionati)
            PageControlErrorOBDChange();
    });
    connect(ListaErroriSelettiviOBD, &QTreeWidget::itemSelectionChanged, this,
            &TObdPage::ListaErroriSelettiviOBDChange);
    connect(ListaErroriSelettiviOBD, &QTreeWidget::itemDoubleClicked, this,
            [this] { ListaErroriSelettiviOBDDblClick(); });
    for (QTreeWidget* list : {OBDErrorsListView, OBDErrorsDeletedListView, ListaErroriSelettiviOBD})
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
            // One menu serves three lists, so the list it was opened on is noted before popup,
            // which returns at once without waiting for a choice.
            m_popupList = list;
            // For a scrolling view the signal gives the point in viewport coordinates, so the
            // viewport and not the list converts it; otherwise the menu would be off by the
            // header's height.
            OBDListPopupMenu->popup(list->viewport()->mapToGlobal(at));
        });
}

// The connections are made to the radio buttons themselves, so ApplyTexts calls this again after
// it replaces the items of the group.
void TObdPage::WireSelectionButtons()
{
    for (int i = 0; i < OBDTipoSelezione->Items().size(); ++i)
        connect(OBDTipoSelezione->Button(i), &QRadioButton::toggled, this, [this](bool on) {
            // A new choice toggles two buttons, the old one off and the new one on. Reacting only
            // to the second gives one OBDChange for each choice.
            if (on)
                OBDChange();
        });
}

// Marks the page active before the scan options are shown, and hides the selective tab on each
// entry, so that tab has to be made visible again after this call if it is wanted.
void TObdPage::EnterPage()
{
    if (SerialDataModule)
        SerialDataModule->ObdPageActive = true;
    ShowObdScanOptions();
    PageControlErrorOBD->setTabVisible(PageControlErrorOBD->indexOf(TabErroriCondizionati), false);
}

void TObdPage::LeavePage()
{
    if (SerialDataModule)
        SerialDataModule->ObdPageActive = false;
    // Going back to the first tab makes the next visit start there, and means that the selective
    // tab is not the current one when EnterPage hides it. The tab-change handler ignores this
    // move.
    PageControlErrorOBD->setCurrentWidget(TabErroriPresenti);
}

void TObdPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Loading then would replace what the page shows although the user never left it.
    if (!event->spontaneous())
        TabOBDShow();
}

void TObdPage::TabOBDShow()
{
    // Radio buttons emit toggled for changes made by code too, so the flag must be up before the
    // first value is set and come down only after the last.
    ObdLoading = true;
    LoadObdSettings();
    ObdLoading = false;
}

// Serves the mask edit, the viewport of the selective list and the cross. Returning true swallows
// the event, while anything not handled goes on to the base class. The list must exist before a
// filter is installed, because the second test calls its viewport for the cross as well.
bool TObdPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == OBDMaskEdit) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Keys without text, such as the arrows or Shift, go straight to the edit; the test
            // for empty text also guards front, which needs at least one character. A refused
            // character is swallowed and never reaches the edit.
            if (!key->text().isEmpty() && !OBDMaskEditKeyPress(key->text().front()))
                return true;
        } else if (event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // A key held down can produce a run of releases marked as auto-repeat; only the real
            // one at the end is passed to the handler.
            if (!key->isAutoRepeat() && !OBDMaskEditKeyUp(key->key()))
                return true;
        }
    } else if (watched == ListaErroriSelettiviOBD->viewport() && event->type() == QEvent::Resize) {
        FitSelectiveColumns();
        // The cross keeps beside the list's right edge.
        if (!ImageErase->isHidden())
            PlaceImageErase();
    } else if (watched == ImageErase && event->type() == QEvent::MouseButtonDblClick) {
        // A single click on the cross does nothing here; erasing a code takes a double click.
        ImageEraseDblClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Replaces the captions in place, so it can run again on a page in use. The chosen protocol and
// selection mode are carried over, and codes already listed are dealt with at the end.
void TObdPage::ApplyTexts()
{
    MenuItemOBDCopy->setText(ObdText(349));
    PageControlErrorOBD->setTabText(PageControlErrorOBD->indexOf(TabErroriPresenti), ObdText(528));
    PageControlErrorOBD->setTabText(PageControlErrorOBD->indexOf(TabErrorriCancellati), ObdText(640));
    OBDErrorsListView->setHeaderLabels({ObdText(530), ObdText(531)});
    OBDErrorsDeletedListView->setHeaderLabels({ObdText(530), ObdText(531), ObdText(641)});
    ButtonResetOBDStat->setText(ObdText(642));
    ButtonLoadObd->setText(ObdText(399));
    ListaErroriSelettiviOBD->setHeaderLabels({ObdText(530), ObdText(531), ObdText(827)});
    FitSelectiveColumns();
    ImageErase->setToolTip(ObdText(831));
    ZorCheckBoxResetErroriCancellati->setText(ObdText(663));
    ButtonExport->setText(ObdText(662));
    LabelLegendaPermanente->setText(ObdText(550));
    LabelLegendaLatente->setText(ObdText(549));
    // Copies the first legend's captions, so it must follow them; the two tabs then cannot differ
    // in wording.
    LabelLegendaPermanente2->setText(LabelLegendaPermanente->text());
    LabelLegendaLatente2->setText(LabelLegendaLatente->text());
    OBDCancellazioneErroriCompleta->setText(ObdText(381));
    OBDCancellazioneErroriSelettiva->setText(ObdText(382));
    OBDCancellazioneErroriMotoreSpento->setText(ObdText(644));
    OBDCancellazioneErroriSoloGiriPresenti->setText(ObdText(645));
    ObdLabelScanMode->setText(ObdText(646));
    OBDAbilitaConnessione->setText(ObdText(370));
    OBDTipoSelezione->setTitle(ObdText(371));
    // New item lists keep the choices and write nothing.
    const bool loading = ObdLoading;
    // The earlier flag is kept and put back, so that a call made during loading does not end the
    // loading state too soon.
    ObdLoading = true;
    const int selection = OBDTipoSelezione->ItemIndex();
    OBDTipoSelezione->SetItems({ObdText(373), ObdText(374)});
    // The replaced items need their connections before the index is restored. Restoring it can
    // therefore toggle a button and reach OBDChange, which is why ObdLoading is still up.
    WireSelectionButtons();
    OBDTipoSelezione->SetItemIndex(selection);
    const int protocol = OBDComboProtocollo->currentIndex();
    // Renames the items instead of refilling the list, so their number and order, and with them
    // the meaning of the stored index, stay the same.
    for (int i = 0; i < OBDComboProtocollo->count(); ++i)
        OBDComboProtocollo->setItemText(i, ObdText(375 + i));
    OBDComboProtocollo->setCurrentIndex(protocol);
    ObdLoading = loading;
    OBDVag->setText(ObdText(372));
    OBDErrorLabel->setText(NoCodesText());
    PageControlErrorOBD->setTabText(PageControlErrorOBD->indexOf(TabErroriCondizionati), ObdText(822));
    // Rows already in the lists are not reached by the header texts set above, so their
    // descriptions need this separate step.
    DescribeListedCodes();
}

void TObdPage::ApplySkin(const TZorSkin& skin)
{
    QPalette p = palette();
    // The window colour shows because the constructor turned on automatic background filling for
    // the page.
    p.setColor(QPalette::Window, ToQColor(skin.GreyColor));
    setPalette(p);
    for (TPanelImage* panel : {PanelOBDConnessione, PanelOBDCancellazione})
        SkinPanelImage(panel, skin);
    SkinComboBox(OBDComboProtocollo, skin);
    TPicture permanent;
    TPicture latent;
    skin.LoadSkinPicture(PermanentPicture, permanent, SkinPicturePng);
    skin.LoadSkinPicture(LatentPicture, latent, SkinPicturePng);
    const auto small = [](const TPicture& picture) {
        // Fits the picture into 16 by 16 without distortion: one of 32 by 16 becomes 16 by 8.
        return QPixmap::fromImage(picture.Bitmap).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    };
    const QPixmap permanentPixmap = small(permanent);
    const QPixmap latentPixmap = small(latent);
    // A picture that could not be loaded leaves the present legend and icon as they are. Slot 0 of
    // OBDErrImageList is for permanent codes and slot 1 for latent ones, and code that picks a
    // row's icon depends on that order.
    if (!permanent.Empty()) {
        LegendaImg1->setPixmap(permanentPixmap);
        LegendaImg3->setPixmap(permanentPixmap);
        OBDErrImageList[0] = QIcon(permanentPixmap);
    }
    if (!latent.Empty()) {
        LegendaImg2->setPixmap(latentPixmap);
        LegendaImg4->setPixmap(latentPixmap);
        OBDErrImageList[1] = QIcon(latentPixmap);
    }
}

// Treats the action as two flags that can be combined, giving four texts: neither, one, the other,
// or both.
QString TObdPage::ActionText(int action) const
{
    switch (action) {
    case 0:
        return ObdText(826);
    case SelectiveEraseNextConnection:
        return ObdText(824);
    case SelectiveEraseEngineOff:
        return ObdText(823);
    case SelectiveEraseEngineOff | SelectiveEraseNextConnection:
        return ObdText(825);
    // The match is on the whole value, so an action with an unknown bit gives an empty text even
    // if a known flag is set as well.
    default:
        return {};
    }
}
