/*
 * Lets the user pick a configuration file from a folder and hands its path back to the caller.
 * ChooseConfigurationFile builds the dialog, runs it modally and returns SelectedPath, which stays
 * empty unless a readable row was accepted. FillFileList is the centre: it takes the file
 * extensions from the brand library and the folder from ResolveFolder, then replaces the vector of
 * rows that the table model shows by reference. Changes of fuel, folder, brand or filter lead back
 * to it, so the vector may change only between the model's BeginReset and EndReset. Choices of
 * folder are kept in the registry and read back when the dialog is shown.
 */
#include "pages/OpenSaveConfiguration.h"

#include "controls/ButtonImage.h"
#include "controls/ControlSkin.h"
#include "controls/PanelImage.h"
#include "controls/ZorCheckBox.h"
#include "controls/ZorComboBox.h"
#include "datamodule/ConfigurationHeaderCache.h"
#include "datamodule/iodata.h"
#include "program/ProgramGlobals.h"
#include "program/Translator.h"
#include "program/ZorSkin.h"
#include "storage/FileMatching.h"
#include "storage/QtDialogState.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>
#include <memory>

// Points at the open browser without owning it. ChooseConfigurationFile sets it and the dialog's
// destructor resets it.
TFormConfigurationDialog* FormConfigurationDialog = nullptr;

namespace {
// Numbers for the translator, looked up through Text(), so a value here has to match the entry of
// the translation table.
constexpr int TextFuelLpg = 86;
constexpr int TextFuelCng = 87;
constexpr int TextFuel = 88;
constexpr int TextCng = 303;
constexpr int TextLpg = 304;
constexpr int TextPetrolPressureSensor = 410;
constexpr int TextInjector = 483;
constexpr int TextUnreadable = 486;
constexpr int TextSave = 551;
constexpr int TextLoad = 552;
constexpr int TextFolder = 553;
constexpr int TextCaption = 554;
constexpr int TextFileName = 555;
constexpr int TextExit = 557;
constexpr int TextTitle = 558;
constexpr int TextNotes = 564;
constexpr int TextStandardFolder = 698;
constexpr int TextChangeFolder = 699;
// Headings by column position: entry 2 is 555, the same text as TextFileName. It covers the first
// seven columns; those after it keep the titles from Columns.
constexpr int ColumnTexts[] = {559, 560, 555, 561, 562, 563, 564};

// The brand pair whose installers browse each other's files.
constexpr int PairRowA = 3;
// SourceRow returns these two rows for entries 0 and 1 of the brand box, so their order is tied to
// the sorted order of PairNames.
constexpr int PairRowB = 8;
const char* const PairNames[] = {"Calypta", "Calypta Pro"};
const char* const DummyBrand = "##DUMMY##";
// Brands that list no files of the extra pattern.
constexpr int NoExtraRows[] = {31, 5, 15};

// Longest folder line, caption included, that ShowFolder puts up uncut.
constexpr int LongFolderText = 60;

// Widths in pixels: Width is the starting value, Min and Max bound what the user can drag the
// column to.
struct TColumn {
    const char* Title;
    int Width, Min, Max;
};
// The order has to follow the cl... column numbers, which index this table. The two last entries
// have no width because their columns are hidden and only carry data for the selected row.
const TColumn Columns[clColumnCount] = {
    {"N°", 30, 30, 35},          {"Fuel", 50, 50, 50},          {"Filename", 295, 180, 720},
    {"DateTime", 150, 100, 150}, {"Vehicle Model", 270, 270, 700}, {"Iniettori", 115, 115, 200},
    {"Note", 55, 55, 55},        {"FullPathName", 0, 0, 0},     {"Notes", 0, 0, 0},
};

// Gives an empty string while there is no data module or translator, so the dialog can still be
// built without them.
QString Text(int n)
{
    return SerialDataModule && SerialDataModule->Translator ? SerialDataModule->Translator->GetString(n) : QString();
}

// The library's functions hand out plain character pointers; a null one becomes an empty string
// here.
QString BrandText(const char* text)
{
    return text ? QString::fromLatin1(text) : QString();
}

// Null without a data module; RegistryText and SetRegistryText both test for it, so callers need
// not.
TZorRegistryData* Registry()
{
    return SerialDataModule ? &SerialDataModule->ZorRegistryData : nullptr;
}

// An empty result stands for a missing registry as well, which IsFolder then rejects like any
// other unusable path.
QString RegistryText(const QString& name)
{
    TZorRegistryData* registry = Registry();
    return registry ? registry->GetStringValue(name) : QString();
}

// Does nothing without a data module; the choice then lasts only as long as the dialog.
void SetRegistryText(const QString& name, const QString& value)
{
    if (TZorRegistryData* registry = Registry())
        registry->SetStringValue(name, value);
}

bool IsFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// Draws the magnifier in code. The lens has its centre at 13 and radius 8, so its rim on the
// diagonal lies at about 13 + 5.7 = 18.7, which is why the handle starts at 19.
QImage SearchPicture(bool highlighted)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = highlighted ? QColor(30, 90, 170) : QColor(70, 75, 85);
    p.setPen(QPen(ink, 3));
    p.setBrush(QColor(235, 242, 250));
    p.drawEllipse(QPointF(13, 13), 8, 8);
    p.setPen(QPen(ink, 4.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19, 19), QPointF(27, 27));
    // Focused or under the mouse: a frame round it, plain on every ground.
    if (highlighted) {
        p.setPen(QPen(ink, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(1, 1, 30, 30), 4, 4);
    }
    return image;
}

// Shared set-up of the image buttons. The caption's top is half the height less 9, so a button 38
// high gets 19 - 9 = 10.
void PlaceButton(TButtonImage* button, const QRect& geometry, const char* name)
{
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    // Without this Qt could make one of the buttons the dialog's default, and Return in the filter
    // field would press it instead of only starting the search.
    button->setAutoDefault(false);
    button->SetTransparent(true);
    button->SetCaptionCenter(true);
    button->SetCaptionTop(geometry.height() / 2 - 9);
}

QLabel* NewLabel(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    return label;
}
}  // namespace

// The browser's rows as the list view shows them.
class TConfigurationListModel : public QAbstractTableModel {
public:
    // Keeps a reference to the dialog's vector, not a copy. Assigning new rows to that vector
    // leaves the reference valid, but the views learn of it only through a reset.
    TConfigurationListModel(const std::vector<TConfigurationListRow>& rows, QObject* parent)
        : QAbstractTableModel(parent)
        , rows(rows)
    {
        for (const TColumn& column : Columns)
            titles << QString::fromUtf8(column.Title);
    }

    // A table has no child rows, so a valid parent has to give 0.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : clColumnCount; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // The row is checked against the vector's present size, so an index past its end yields no
        // data instead of reading outside it.
        if (!index.isValid() || index.row() >= int(rows.size()))
            return QVariant();
        const TConfigurationListRow& row = rows[size_t(index.row())];
        switch (role) {
        case Qt::DisplayRole:
            return row.Cells[index.column()];
        case Qt::TextAlignmentRole:
            return index.column() == clNote ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::ForegroundRole:
            // Files whose header could not be read stay in the list but are greyed;
            // FileListViewClick keeps the load button off for them.
            return row.Readable ? QVariant() : QVariant(QColor(150, 150, 150));
        default:
            return QVariant();
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles.size())
            return titles[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    // The column must be one of those filled from Columns, since the title is replaced in place.
    // The signal makes the header repaint with the new text.
    void SetTitle(int column, const QString& title)
    {
        titles[column] = title;
        emit headerDataChanged(Qt::Horizontal, column, column);
    }

    // Around every change of the rows.
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }

private:
    const std::vector<TConfigurationListRow>& rows;
    QStringList titles;
};

// Builds the controls, then connects them, then fills in brand, texts and fuel. Without a header
// cache from the caller the shared one is used.
TFormConfigurationDialog::TFormConfigurationDialog(QWidget* owner, int fuel, TConfigurationHeaderCache* headerCache)
    : QDialog(owner, Qt::Tool)
    , cache(headerCache ? *headerCache : SharedConfigurationHeaderCache())
{
    setObjectName(QStringLiteral("FormConfigurationDialog"));
    setFixedSize(1018, 708);
    setAutoFillBackground(true);

    HeaderPanelImage = new TPanelImage(this);
    HeaderPanelImage->setObjectName(QStringLiteral("HeaderPanelImage"));
    HeaderPanelImage->setGeometry(8, 8, 1002, 56);
    RootPathLabel = NewLabel(HeaderPanelImage, "RootPathLabel", QRect(20, 17, 670, 22));
    RootPathLabel->setAlignment(Qt::AlignCenter);
    QPalette grey = RootPathLabel->palette();
    grey.setColor(QPalette::WindowText, QColor(110, 110, 110));
    RootPathLabel->setPalette(grey);
    Carburante = new TZorComboBox(HeaderPanelImage);
    Carburante->setObjectName(QStringLiteral("Carburante"));
    Carburante->setGeometry(830, 16, 150, 24);
    Carburante->addItems({QStringLiteral("LPG"), QStringLiteral("CNG")});

    MainPanelImage = new TPanelImage(this);
    MainPanelImage->setObjectName(QStringLiteral("MainPanelImage"));
    MainPanelImage->setGeometry(8, 70, 1002, 500);
    FileTitleLabel = NewLabel(MainPanelImage, "FileTitleLabel", QRect(20, 10, 600, 22));
    QFont bold = FileTitleLabel->font();
    bold.setBold(true);
    bold.setPixelSize(15);
    FileTitleLabel->setFont(bold);
    QPalette red = FileTitleLabel->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    FileTitleLabel->setPalette(red);
    FileListView = new QTableView(MainPanelImage);
    listModel = new TConfigurationListModel(rows, this);
    // Setting the model creates the columns that are sized and hidden below, and the selection
    // model whose signal is connected further down, so it has to come first.
    FileListView->setModel(listModel);
    FileListView->setObjectName(QStringLiteral("FileListView"));
    FileListView->setGeometry(14, 36, 974, 452);
    FileListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FileListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FileListView->setSelectionMode(QAbstractItemView::SingleSelection);
    FileListView->setShowGrid(true);
    FileListView->setWordWrap(false);
    // Tab leaves the list for the next control rather than walking its cells.
    FileListView->setTabKeyNavigation(false);
    QFont listFont = FileListView->font();
    listFont.setPixelSize(12);
    FileListView->setFont(listFont);
    FileListView->verticalHeader()->hide();
    FileListView->verticalHeader()->setDefaultSectionSize(22);
    FileListView->horizontalHeader()->setSectionsClickable(true);
    FileListView->horizontalHeader()->setHighlightSections(false);
    // The header's own minimum depends on the style and could override the narrow widths of
    // Columns, such as the 30 pixels of the first one.
    FileListView->horizontalHeader()->setMinimumSectionSize(0);
    FileListView->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Has to hold the designed width before the resize handler is connected, because the handler
    // forces the fuel column to this value.
    fuelWidth = Columns[clFuel].Width;
    for (int c = 0; c < clColumnCount; ++c)
        FileListView->setColumnWidth(c, Columns[c].Width);
    FileListView->setColumnHidden(clFullPath, true);
    FileListView->setColumnHidden(clNotes, true);
    // Widths stay within each column's bounds.
    connect(FileListView->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int width) {
        if (c < 0 || c >= clFullPath)
            return;
        // The fuel column cannot be dragged at all; the others are clamped. A file name column
        // pulled to 900 goes back to 720. Setting the width emits the signal again, but then the
        // width equals the bound and the handler stops.
        const int bounded = c == clFuel ? fuelWidth : std::clamp(width, Columns[c].Min, Columns[c].Max);
        if (bounded != width)
            FileListView->setColumnWidth(c, bounded);
    });
    FileListView->installEventFilter(this);

    LabelFileName = NewLabel(this, "LabelFileName", QRect(20, 586, 110, 20));
    FileNameText = NewLabel(this, "FileNameText", QRect(130, 586, 460, 20));
    LabelDetails = NewLabel(this, "LabelDetails", QRect(20, 616, 110, 20));
    Notes = NewLabel(this, "Notes", QRect(130, 616, 460, 80));
    Notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Notes->setWordWrap(true);
    for (QLabel* label : {FileNameText, Notes}) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    EditFilter = new QLineEdit(this);
    EditFilter->setObjectName(QStringLiteral("EditFilter"));
    EditFilter->setGeometry(604, 584, 200, 24);
    ButtonSearch = new TButtonImage(this);
    PlaceButton(ButtonSearch, QRect(808, 580, 32, 32), "ButtonSearch");
    ButtonSearch->SetPictureNotSelected(SearchPicture(false));
    ButtonSearch->SetPictureFocused(SearchPicture(true));
    ButtonSearch->SetPictureSelected(SearchPicture(true));
    ButtonSearch->setCursor(Qt::PointingHandCursor);
    CheckBoxStdFolder = new TZorCheckBox(this);
    CheckBoxStdFolder->setObjectName(QStringLiteral("CheckBoxStdFolder"));
    CheckBoxStdFolder->setGeometry(604, 618, 200, 22);
    // Set before the signal is connected, so building the dialog does not run
    // CheckBoxStdFolderClick and write to the registry. The disabled ButtonChangeDir matches this
    // state.
    CheckBoxStdFolder->setChecked(true);
    ButtonChangeDir = new TButtonImage(this);
    PlaceButton(ButtonChangeDir, QRect(604, 646, 200, 49), "ButtonChangeDir");
    ButtonChangeDir->SetCaptionCenter(false);
    ButtonChangeDir->SetCaptionLeft(52);
    ButtonChangeDir->setEnabled(false);
    LoadSaveButtonExecute = new TButtonImage(this);
    PlaceButton(LoadSaveButtonExecute, QRect(820, 618, 188, 38), "LoadSaveButtonExecute");
    LoadSaveButtonExecute->setEnabled(false);
    ExitButton = new TButtonImage(this);
    PlaceButton(ExitButton, QRect(820, 660, 188, 38), "ExitButton");
    ComboBoxFiltroOpen = new QComboBox(this);
    ComboBoxFiltroOpen->setObjectName(QStringLiteral("ComboBoxFiltroOpen"));
    ComboBoxFiltroOpen->setGeometry(850, 584, 158, 24);

    // Key releases go to the control that has the focus, so the filter sits on the controls
    // themselves for FormKeyUp to see them.
    for (QWidget* w : std::initializer_list<QWidget*>{Carburante, EditFilter, ButtonSearch, CheckBoxStdFolder, ButtonChangeDir,
                                                      LoadSaveButtonExecute, ExitButton, ComboBoxFiltroOpen})
        w->installEventFilter(this);

    Carburante->OnChange = [this](QObject*) { CarburanteChange(); };
    connect(CheckBoxStdFolder, &QCheckBox::toggled, this, [this] { CheckBoxStdFolderClick(); });
    connect(ButtonChangeDir, &QPushButton::clicked, this, [this] { ButtonChangeDirClick(); });
    connect(ButtonSearch, &QPushButton::clicked, this, [this] { ButtonSearchClick(); });
    connect(LoadSaveButtonExecute, &QPushButton::clicked, this, [this] { LoadSaveButtonExecuteClick(); });
    connect(ExitButton, &QPushButton::clicked, this, [this] { ExitButtonClick(); });
    connect(FileListView, &QTableView::clicked, this, [this] { FileListViewClick(); });
    // A row chosen from the keyboard (Space, the arrows) is chosen as by a click.
    connect(FileListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { FileListViewClick(); });
    connect(FileListView, &QTableView::doubleClicked, this, [this] { FileListViewDblClick(); });
    connect(FileListView->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { FileListViewColumnClick(column); });

    // Held as a callable so that the folder question can be replaced; an empty result means the
    // user cancelled. The guard lives until the file dialog has closed.
    ChooseFolder = [this] {
        const TQtDialogStateGuard guard;
        return QFileDialog::getExistingDirectory(this, QString(), QString());
    };

    // FillFileList reads the brand box through SourceRow and passes on the fuel texts, so both are
    // ready before the fuel is set, in case that change refills the list.
    SetUpBrandFilter();
    ApplyTexts();
    SetFuel(fuel);
}

// The comparison keeps a dialog that is going away from clearing the pointer to another one.
TFormConfigurationDialog::~TFormConfigurationDialog()
{
    if (FormConfigurationDialog == this)
        FormConfigurationDialog = nullptr;
}

// Fills the box that switches between the two brands of the pair, or deletes it when another brand
// runs or a needed library function is absent. Later code takes a null ComboBoxFiltroOpen as "no
// choice of brand".
void TFormConfigurationDialog::SetUpBrandFilter()
{
    const TBrandLibraryEntryPoints& brand = BrandLibraryEntryPoints;
    const int running = SerialDataModule ? SerialDataModule->BrandIndex : -1;
    if ((running != PairRowA && running != PairRowB) || !brand._GetClientCount || !brand._GetPersName
        || !brand._GetPersGuid || !brand._GetPersFromGuid) {
        delete ComboBoxFiltroOpen;
        ComboBoxFiltroOpen = nullptr;
        return;
    }
    std::vector<std::pair<QString, int>> items;
    for (int row = 0; row < brand._GetClientCount(); ++row) {
        const QString name = BrandText(brand._GetPersName(row));
        if (name == QLatin1String(DummyBrand))
            continue;
        if (name == QLatin1String(PairNames[0]) || name == QLatin1String(PairNames[1]))
            items.emplace_back(name, brand._GetPersFromGuid(brand._GetPersGuid(row)));
    }
    // Sorting by name puts the shorter of the two names first. SourceRow relies on this position:
    // entry 0 is row 3 and entry 1 is row 8.
    std::sort(items.begin(), items.end());
    for (const auto& [name, row] : items)
        ComboBoxFiltroOpen->addItem(name, row);
    ComboBoxFiltroOpen->setCurrentIndex(running == PairRowA ? 0 : 1);
    // The activated signal comes only from the user's choice, so setting the index from code does
    // not refill the list or write the registry.
    connect(ComboBoxFiltroOpen, &QComboBox::activated, this, [this] { ComboBoxFiltroOpenChange(); });
}

// Call it after ApplyTexts, which puts the load caption on the button. For saving, the brand box
// is removed, so SourceRow falls back to the running brand and its extensions.
void TFormConfigurationDialog::SetSaveMode(bool save)
{
    SaveMode = save;
    LoadSaveButtonExecute->SetCaption(Text(save ? TextSave : TextLoad));
    if (save && ComboBoxFiltroOpen) {
        delete ComboBoxFiltroOpen;
        ComboBoxFiltroOpen = nullptr;
    }
}

void TFormConfigurationDialog::SetFuel(int index)
{
    Carburante->setCurrentIndex(index);
}

// Can run again after a change of language. Rows already listed keep their old texts until the
// next FillFileList, as FuelTextCng and FuelTextLpg are read only there.
void TFormConfigurationDialog::ApplyTexts()
{
    setWindowTitle(Text(TextCaption));
    LabelFileName->setText(Text(TextFileName));
    LabelDetails->setText(QStringLiteral("(*) ") + Text(TextNotes));
    LoadSaveButtonExecute->SetCaption(Text(TextLoad));
    ExitButton->SetCaption(Text(TextExit));
    FileTitleLabel->setText(Text(TextTitle));
    // Clearing the box loses the chosen entry, so its index is saved and put back. LPG has to stay
    // entry 0 and CNG entry 1, because ResolveFolder takes index 1 for CNG.
    const int index = Carburante->currentIndex();
    Carburante->clear();
    Carburante->addItems({Text(TextFuelLpg), Text(TextFuelCng)});
    Carburante->setCurrentIndex(index);
    Carburante->ComboLabel()->SetCaption(Text(TextFuel));
    for (int c = 0; c < int(std::size(ColumnTexts)); ++c)
        listModel->SetTitle(c, Text(ColumnTexts[c]));
    FitFuelHeading();
    FuelTextCng = Text(TextCng);
    FuelTextLpg = Text(TextLpg);
    ButtonChangeDir->SetCaption(Text(TextChangeFolder));
    CheckBoxStdFolder->setText(Text(TextStandardFolder));
}

// The fuel heading whole in every language: its column is as wide as the
// heading needs, never narrower than designed, and the file name column
// gives the room, so the columns take no more width than before.
void TFormConfigurationDialog::FitFuelHeading()
{
    // With the designed 50 and a heading that needs 70, the column grows by 20 and the file name
    // column goes from 295 to 275. A shorter heading later gives a negative difference and hands
    // the room back.
    const int wanted = std::max(Columns[clFuel].Width, FileListView->horizontalHeader()->sectionSizeHint(clFuel));
    const int grown = wanted - fuelWidth;
    if (grown == 0)
        return;
    // Must be updated before the width is set, or the resize handler would put the old width back.
    fuelWidth = wanted;
    FileListView->setColumnWidth(clFuel, wanted);
    FileListView->setColumnWidth(clFileName,
                                 std::max(Columns[clFileName].Min, FileListView->columnWidth(clFileName) - grown));
}

// Leaves the colours of the constructor in place when there is no skin.
void TFormConfigurationDialog::ApplySkin()
{
    if (!SerialDataModule || !SerialDataModule->Skin)
        return;
    const TZorSkin& skin = *SerialDataModule->Skin;
    ApplyControlSkin(this, skin, srPanelImage | srComboBox);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(skin.GreyColor));
    setPalette(pal);
    // Replaces the red given to the title in the constructor, which shows only without a skin.
    for (QLabel* label : {FileTitleLabel, Notes, FileNameText}) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, ToQColor(skin.MainColor));
        label->setPalette(p);
    }
    SkinButtonImage(ExitButton, skin, 19);
    SkinButtonImage(LoadSaveButtonExecute, skin, 13);
    SkinButtonImage(ButtonChangeDir, skin, 43);
}

// Brand row whose extensions are listed. With row 3 running and the second entry chosen it returns
// 8; without the box, or with nothing chosen in it, it returns the running brand.
int TFormConfigurationDialog::SourceRow() const
{
    const int running = SerialDataModule ? SerialDataModule->BrandIndex : 0;
    if (!ComboBoxFiltroOpen)
        return running;
    switch (ComboBoxFiltroOpen->currentIndex()) {
    case 0:
        return PairRowA;
    case 1:
        return PairRowB;
    default:
        return running;
    }
}

// Tries the user's folder, then the one stored for the fuel, then the default below
// ConfigurationsFolder. With CNG chosen and no usable entry, the last step gives the /CNG folder
// and stores it under LastCNGCfgPath.
void TFormConfigurationDialog::ResolveFolder()
{
    const bool cng = Carburante->currentIndex() == 1;
    if (!CheckBoxStdFolder->isChecked() && IsFolder(UserFolder)) {
        RootFolder = UserFolder;
        return;
    }
    const QString key = cng ? QStringLiteral("LastCNGCfgPath") : QStringLiteral("LastLPGCfgPath");
    const QString stored = RegistryText(key);
    if (IsFolder(stored)) {
        RootFolder = stored;
        return;
    }
    RootFolder = ConfigurationsFolder + (cng ? QStringLiteral("/CNG") : QStringLiteral("/LPG"));
    SetRegistryText(key, RootFolder);
}

// A path of 100 characters is shown as its last 61 after the dots, since the end tells folders
// apart best; the tooltip then holds the whole. The tooltip is emptied for short paths, or the one
// of an earlier folder would stay.
void TFormConfigurationDialog::ShowFolder()
{
    const QString whole = Text(TextFolder) + QStringLiteral(": ") + RootFolder;
    if (whole.size() > LongFolderText) {
        RootPathLabel->setToolTip(whole);
        RootPathLabel->setText(Text(TextFolder) + QStringLiteral(": ...") + RootFolder.right(LongFolderText + 1));
    } else {
        RootPathLabel->setToolTip(QString());
        RootPathLabel->setText(whole);
    }
}

// Rebuilds the list from disk. The filter text counts only when the argument is true, so callers
// can list everything while text is still in the field. Pointers from SelectedRow are invalid
// afterwards.
void TFormConfigurationDialog::FillFileList(bool filter)
{
    const TBrandLibraryEntryPoints& brand = BrandLibraryEntryPoints;
    const int source = SourceRow();
    const int running = SerialDataModule ? SerialDataModule->BrandIndex : 0;
    OldExtension.clear();
    ExtraPattern = QStringLiteral("*.neu");
    // The extensions the save command writes for this unit: those of the
    // 14-phase emulation tables when it has them.
    if (SerialDataModule && SerialDataModule->ExtendedEmulationTables) {
        ExtraPattern = QStringLiteral("*.zz8");
        MainExtension = brand._GetPersConfigExtensionEMUBenz14Fasi
            ? BrandText(brand._GetPersConfigExtensionEMUBenz14Fasi(source)) : QString();
    } else {
        MainExtension = brand._GetPersConfigExtension ? BrandText(brand._GetPersConfigExtension(source)) : QString();
        OldExtension = brand._GetPersOldConfigExtension ? BrandText(brand._GetPersOldConfigExtension(source)) : QString();
    }
    ResolveFolder();
    ShowFolder();
    // Added after ShowFolder, so the label does not gain a slash. ResolveFolder sets the folder
    // afresh on the next call, so slashes do not pile up.
    if (!RootFolder.endsWith(u'/'))
        RootFolder += u'/';

    TConfigurationListSource files;
    files.Folder = RootFolder.chopped(1);
    files.MainExtension = MainExtension;
    files.OldExtension = OldExtension;
    files.ExtraExtension = PatternExtension(ExtraPattern);
    // Goes by the running brand and not by the one chosen in the box, unlike the extensions above.
    files.WithExtra = std::find(std::begin(NoExtraRows), std::end(NoExtraRows), running) == std::end(NoExtraRows);
    if (filter)
        files.NameFilter = EditFilter->text();
    const TConfigurationListTexts texts{FuelTextCng, FuelTextLpg, Text(TextInjector), Text(TextPetrolPressureSensor),
                                       Text(TextUnreadable)};
    // Views must not read the rows while the vector is replaced, so the whole rebuild lies inside
    // the reset.
    listModel->BeginReset();
    rows = BuildConfigurationRows(files.Folder, CollectConfigurationFiles(files), cache,
                                  BinFolder + QStringLiteral("/Vehicles.fdn"),
                                  SerialDataModule ? &SerialDataModule->InjectorList : nullptr, texts);
    listModel->EndReset();
}

// Finds the row by its full path, since row numbers change with sorting. Selecting it also runs
// FileListViewClick through the selection signal; a path no longer listed selects nothing.
void TFormConfigurationDialog::SelectPath(const QString& selectedPath)
{
    if (selectedPath.isEmpty())
        return;
    for (int r = 0; r < int(rows.size()); ++r)
        if (rows[size_t(r)].Cells[clFullPath] == selectedPath) {
            FileListView->selectRow(r);
            return;
        }
}

// Null when nothing is selected. The pointer leads into the vector, so use it before the next
// refill or sort.
const TConfigurationListRow* TFormConfigurationDialog::SelectedRow() const
{
    const QModelIndexList selected = FileListView->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return nullptr;
    const int r = selected.front().row();
    return r >= 0 && r < int(rows.size()) ? &rows[size_t(r)] : nullptr;
}

void TFormConfigurationDialog::ClearSelection()
{
    FileNameText->clear();
    Notes->clear();
    SelectedPath.clear();
    LoadSaveButtonExecute->setEnabled(false);
}

// Restores the stored choices at each showing. Only an exact "Yes" means the standard folder; a
// missing entry counts as the user's folder, and ResolveFolder then falls back if there is none.
void TFormConfigurationDialog::FormShow()
{
    const QString user = RegistryText(QStringLiteral("UserConfigFolder"));
    UserFolder = IsFolder(user) ? user : QString();
    const bool standard = RegistryText(QStringLiteral("UseStandardFolder")) == QLatin1String("Yes");
    // The signal fires only on a real change, hence the separate fill below for a box that already
    // has the right state.
    if (CheckBoxStdFolder->isChecked() != standard)
        CheckBoxStdFolder->setChecked(standard);  // runs CheckBoxStdFolderClick
    FillFileList(false);
}

void TFormConfigurationDialog::CarburanteChange()
{
    // A model reset drops the selection without a selection signal, so the name, notes and load
    // button of the old file have to be cleared by hand.
    ClearSelection();
    FillFileList(false);
}

void TFormConfigurationDialog::ComboBoxFiltroOpenChange()
{
    FillFileList(false);
    SetRegistryText(QStringLiteral("LoadIndex"), QString::number(ComboBoxFiltroOpen->currentIndex()));
}

void TFormConfigurationDialog::CheckBoxStdFolderClick()
{
    const bool standard = CheckBoxStdFolder->isChecked();
    ButtonChangeDir->setEnabled(!standard);
    SetRegistryText(QStringLiteral("UseStandardFolder"), standard ? QStringLiteral("Yes") : QStringLiteral("No"));
    if (!standard) {
        // Gives the path 1002 - 20 = 982 pixels instead of 670, reaching over the place of the
        // fuel box.
        RootPathLabel->resize(HeaderPanelImage->width() - 20, RootPathLabel->height());
        const QString user = RegistryText(QStringLiteral("UserConfigFolder"));
        // The fuel chooses only between the stored and default folders. It has no effect on a user
        // folder, so its box is hidden once there is one.
        if (IsFolder(user)) {
            Carburante->hide();
            Carburante->ComboLabel()->hide();
            UserFolder = user;
        }
    } else {
        RootPathLabel->resize(670, RootPathLabel->height());
        Carburante->show();
        Carburante->ComboLabel()->show();
    }
    FillFileList(false);
}

void TFormConfigurationDialog::ButtonChangeDirClick()
{
    const QString chosen = ChooseFolder ? ChooseFolder() : QString();
    // Cancelling leaves the folder, the registry and the list as they were.
    if (chosen.isEmpty())
        return;
    UserFolder = chosen;
    SetRegistryText(QStringLiteral("UserConfigFolder"), UserFolder);
    FillFileList(false);
}

void TFormConfigurationDialog::ButtonSearchClick()
{
    // An empty field lists all files again.
    FillFileList(!EditFilter->text().isEmpty());
}

// Shows the details of the selected row. It runs for clicks, selection changes and arrow releases,
// so one action can call it more than once; it only sets the same values again.
void TFormConfigurationDialog::FileListViewClick()
{
    const TConfigurationListRow* row = SelectedRow();
    if (!row)
        return;
    FileNameText->setText(u' ' + row->Cells[clFileName]);
    Notes->setText(row->Cells[clNotes]);
    // A file whose header cannot be read cannot be loaded.
    LoadSaveButtonExecute->setEnabled(row->Readable);
}

void TFormConfigurationDialog::FileListViewDblClick()
{
    LoadSaveButtonExecuteClick();
}

void TFormConfigurationDialog::FileListViewColumnClick(int column)
{
    if (column < 0 || column >= clColumnCount)
        return;
    // A second click on the same column turns the direction round; another column is sorted in the
    // current direction.
    if (column == SortColumn)
        SortDescending = !SortDescending;
    SortColumn = column;
    // Copied as text before sorting, because the row pointer would lead to a different file once
    // the rows have moved.
    const QString selected = SelectedRow() ? SelectedRow()->Cells[clFullPath] : QString();
    const bool descending = SortDescending;
    listModel->BeginReset();
    // Equal rows keep their order, so sorting by name and then by fuel leaves the names ordered
    // within each fuel. Both comparisons are strict, as the sort requires, so equal rows give
    // false in either direction.
    std::stable_sort(rows.begin(), rows.end(), [column, descending](const auto& a, const auto& b) {
        const int order = CompareConfigurationRows(a, b, column);
        return descending ? order > 0 : order < 0;
    });
    listModel->EndReset();
    SelectPath(selected);
}

void TFormConfigurationDialog::LoadSaveButtonExecuteClick()
{
    // Double clicks and Return in the list get here without the button, so its disabled state does
    // not stop them and the row has to be checked again.
    const TConfigurationListRow* row = SelectedRow();
    if (!row || !row->Readable)
        return;
    SelectedPath = row->Cells[clFullPath];
    accept();
}

// Empties the path so that the caller sees no file chosen.
void TFormConfigurationDialog::ExitButtonClick()
{
    SelectedPath.clear();
    reject();
}

void TFormConfigurationDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance on restoring a minimised
    // window. Refilling then would lose the user's selection.
    if (!event->spontaneous())
        FormShow();
}

void TFormConfigurationDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape clears a filter that is set (on release); without one it
    // leaves the browser as Exit does, loading nothing.
    if (event->key() == Qt::Key_Escape) {
        // Not passed on to QDialog, whose own handling of Escape would close the dialog even with
        // a filter set.
        event->accept();
        if (EditFilter->text().isEmpty() && !event->isAutoRepeat())
            ExitButtonClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Works on release, after keyPressEvent has seen the press. With a filter set, the press does
// nothing and the release clears it, so leaving takes a second Escape.
void TFormConfigurationDialog::FormKeyUp(int key)
{
    if (key == Qt::Key_Escape && !EditFilter->text().isEmpty()) {
        FillFileList(false);
        EditFilter->clear();
    } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !FileListView->hasFocus()) {
        FillFileList(!EditFilter->text().isEmpty());
    }
}

bool TFormConfigurationDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FileListView && event->type() == QEvent::KeyPress) {
        // With no row chosen, the first arrow chooses the row the cursor is
        // on (the first when none): a lone row cannot be reached by moving.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && !SelectedRow() && !rows.empty()) {
            const QModelIndex current = FileListView->currentIndex();
            FileListView->selectRow(current.isValid() ? current.row() : 0);
            // Swallows the key, or the view would also move on from the row just selected.
            return true;
        }
    }
    if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Ignores the repeated releases some platforms send while a key is held, so the disk is
        // not read again and again.
        if (!key->isAutoRepeat()) {
            FormKeyUp(key->key());
            if (watched == FileListView) {
                if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)
                    FileListViewClick();
                else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                    LoadSaveButtonExecuteClick();
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Returns the full path, or an empty string when the user leaves without loading. The result is
// copied before the dialog is destroyed, and its destructor then resets FormConfigurationDialog.
QString ChooseConfigurationFile(QWidget* owner, int fuel)
{
    std::unique_ptr<TFormConfigurationDialog> dialog = std::make_unique<TFormConfigurationDialog>(owner, fuel);
    FormConfigurationDialog = dialog.get();
    dialog->SetSaveMode(false);
    dialog->ApplySkin();
    dialog->exec();
    return dialog->SelectedPath;
}
