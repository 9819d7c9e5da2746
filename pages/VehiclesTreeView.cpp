/*
 * A modal dialog offers the vehicle database as a tree of makes, models and engines and hands back
 * the IDs of the engine chosen. ChooseVehicle drives it: CreateVehiclesForm checks the database
 * file, the constructor builds the tree, and after exec the result is read from the form's fields.
 * Engine nodes carry the address of a record held in Records, and ChoosableRecord decides whether
 * the current node may be chosen. Button, double click and Enter all end in Choose. The pictures
 * are painted in code and kept for later forms.
 */
#include "pages/VehiclesTreeView.h"

#include "controls/ButtonImage.h"
#include "controls/ControlSkin.h"
#include "controls/PanelImage.h"
#include "controls/WindowPlace.h"
#include "datamodule/iodata.h"
#include "ecu/ZorNumber.h"
#include "pages/WizardAggiornaRisorse.h"
#include "platform/ReadFile.h"
#include "program/ProgramGlobals.h"
#include "program/SaveNotice.h"
#include "program/Translator.h"
#include "program/ZorSkin.h"
#include "storage/DefaultLibraries.h"

#include <QCollator>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleOption>
#include <QTreeWidget>

#include <algorithm>

namespace {
// Numbers of the translator's strings, fetched through Text.
constexpr int TextSelect = 429;
constexpr int TextUpdate = 430;
constexpr int TextDatabase = 431;
constexpr int TextDatabaseVersion = 432;
constexpr int TextResourcesVersion = 433;
constexpr int TextCylinders = 434;

// Indexes into the list VehiclePicture builds; they have to follow the order in which it adds the
// pictures.
constexpr int PictureEngine = 0;
constexpr int PictureEngineHighlighted = 1;
constexpr int PictureNoLogo = 3;
constexpr int FirstLogo = 4;

// Codes compared both with a record's EcuModel and, through FamilyCode, with the current ECU.
constexpr int EcuModelTernB = 64;
constexpr int EcuModelQuillonX = 92;

// Item data: the record of an engine node, and whether a node is offered.
constexpr int RecordRole = Qt::UserRole;
constexpr int EnabledRole = Qt::UserRole + 1;

QString Text(int n)
{
    // Without a data module or translator the captions are empty, and the form still opens.
    return SerialDataModule && SerialDataModule->Translator ? SerialDataModule->Translator->GetString(n) : QString();
}

int CurrentCylinders()
{
    // Zero stands for an unknown count; CylindersText then marks a record with a positive count as
    // differing.
    TZorNumber* cylinders = SerialDataModule ? SerialDataModule->Number(u"NumeroCilindri") : nullptr;
    return cylinders ? cylinders->RawValue() : 0;
}

int FamilyCode()
{
    return SerialDataModule ? SerialDataModule->FamilyCode : 0;
}

QFont TahomaPixels(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("Tahoma"));
    // Pixel sizes keep the text in proportion to the fixed pixel geometry, whatever the screen's
    // font resolution.
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A small car seen from the side, in the given colour, on a coloured disc
// (none when background is transparent).
QImage CarPicture(const QColor& background, const QColor& body, bool crossed)
{
    QImage pixmap(50, 50, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (background.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(background);
        p.drawRoundedRect(QRectF(2, 2, 46, 46), 9, 9);
    }
    QPainterPath car;
    car.moveTo(7, 32);
    car.lineTo(7, 25);
    car.lineTo(14, 23);
    car.lineTo(19, 15);
    car.lineTo(33, 15);
    car.lineTo(38, 23);
    car.lineTo(43, 24);
    car.lineTo(43, 32);
    car.closeSubpath();
    p.setPen(QPen(body.darker(140), 1.2));
    p.setBrush(body);
    p.drawPath(car);
    p.setBrush(QColor(225, 238, 250));
    p.drawPolygon(QPolygonF({QPointF(20, 17), QPointF(25, 17), QPointF(25, 23), QPointF(16.5, 23)}));
    p.drawPolygon(QPolygonF({QPointF(27, 17), QPointF(32, 17), QPointF(35.5, 23), QPointF(27, 23)}));
    // The wheels come after the body because they overlap its lower edge: centre 33, radius 4.5,
    // body down to 32.
    p.setBrush(QColor(40, 40, 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(15, 33), 4.5, 4.5);
    p.drawEllipse(QPointF(35, 33), 4.5, 4.5);
    p.setBrush(QColor(190, 190, 190));
    p.drawEllipse(QPointF(15, 33), 1.8, 1.8);
    p.drawEllipse(QPointF(35, 33), 1.8, 1.8);
    // Drawn last, so that the stroke lies over the finished car.
    if (crossed) {
        p.setPen(QPen(QColor(200, 30, 30), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(42, 42));
    }
    return pixmap;
}

// Make logo n: a badge whose colour and emblem follow n.
QImage LogoPicture(int n)
{
    QImage pixmap(50, 50, QImage::Format_ARGB32_Premultiplied);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Steps of 47 degrees keep neighbouring numbers apart in hue: 7 gives 329, and 8 gives 376,
    // which wraps to 16.
    const QColor colour = QColor::fromHsv((n * 47) % 360, 170, 180);
    const QColor light = colour.lighter(170);
    p.setPen(QPen(colour.darker(150), 2));
    p.setBrush(light);
    // The outline follows n % 3 and the emblem (n / 3) % 4, which makes 12 combinations before the
    // shapes repeat. For n = 7 that is outline 1, the shield, and emblem 2, the ring.
    switch (n % 3) {
    case 0:
        p.drawEllipse(QRectF(4, 4, 42, 42));
        break;
    case 1: {
        QPainterPath shield;
        shield.moveTo(6, 6);
        shield.lineTo(44, 6);
        shield.lineTo(44, 24);
        shield.quadTo(44, 40, 25, 46);
        shield.quadTo(6, 40, 6, 24);
        shield.closeSubpath();
        p.drawPath(shield);
        break;
    }
    default:
        p.drawRoundedRect(QRectF(4, 10, 42, 30), 14, 14);
        break;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const QPointF c(25, 25);
    switch ((n / 3) % 4) {
    case 0:
        p.drawPolygon(QPolygonF({c + QPointF(0, -11), c + QPointF(11, 0), c + QPointF(0, 11), c + QPointF(-11, 0)}));
        break;
    case 1:
        p.drawPolygon(QPolygonF({c + QPointF(0, -11), c + QPointF(10, 8), c + QPointF(-10, 8)}));
        break;
    case 2:
        p.drawEllipse(c, 8, 8);
        // A smaller disc in the badge's light colour turns the emblem into a ring.
        p.setBrush(light);
        p.drawEllipse(c, 4, 4);
        break;
    default:
        p.drawRect(QRectF(14, 21, 22, 3));
        p.drawRect(QRectF(14, 27, 22, 3));
        break;
    }
    return pixmap;
}

// The not-selected picture of the picture select button.
QImage SelectButtonPicture()
{
    QImage image(157, 47, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, 47);
    gradient.setColorAt(0, QColor(250, 250, 250));
    gradient.setColorAt(1, QColor(205, 210, 215));
    p.setPen(QPen(QColor(140, 145, 150), 1));
    p.setBrush(gradient);
    // The half-pixel offset centres the one-pixel outline on whole pixels, which keeps the
    // straight edges sharp.
    p.drawRoundedRect(QRectF(0.5, 0.5, 156, 46), 8, 8);
    return image;
}

QPixmap Greyed(QWidget* widget, const QPixmap& pixmap)
{
    // The current style does the greying with the widget's palette, so the picture matches other
    // disabled icons.
    QStyleOption option;
    option.initFrom(widget);
    return widget->style()->generatedIconPixmap(QIcon::Disabled, pixmap, &option);
}

// Children of a node in the order of the user's locale, case-sensitively.
void SortChildren(QTreeWidgetItem* parent, const QCollator& collator)
{
    // The children are taken out, sorted as a plain list and put back. While detached they belong
    // to no tree, so each one has to be added again or it would leak.
    QList<QTreeWidgetItem*> children = parent->takeChildren();
    // The stable sort leaves nodes with equal names in the order OfferedVehicles gave them.
    std::stable_sort(children.begin(), children.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return collator.compare(a->text(0), b->text(0)) < 0;
    });
    for (QTreeWidgetItem* child : children)
        SortChildren(child, collator);
    parent->addChildren(children);
}

QString EcuModelText(int model)
{
    QString text = model == EcuModelTernB ? QStringLiteral("TernB") : model == EcuModelQuillonX ? QStringLiteral("QuillonX")
                                                                                             : QStringLiteral("??");
    // (X) marks a model other than the current ECU's: code 64 with a FamilyCode of 92 reads "TernB
    // (X)".
    if (model != FamilyCode())
        text += QStringLiteral(" (X)");
    return text;
}

QString CylindersText(int cylinders)
{
    // A count of zero or less is shown as unknown. Otherwise 6 in a record while the ECU is set to
    // 4 reads "6 (X)".
    if (cylinders <= 0)
        return QStringLiteral("?");
    QString text = QString::number(cylinders);
    if (cylinders != CurrentCylinders())
        text += QStringLiteral(" (X)");
    return text;
}
}  // namespace

QPixmap VehiclePicture(int index)
{
    // Kept as images: a pixmap must not outlive the application object.
    static std::vector<QImage> pictures;
    // The pictures are painted on the first call and reused afterwards. Indexes 0 to 3 are the
    // cars, and logo n follows at n + FirstLogo.
    if (pictures.empty()) {
        pictures.push_back(CarPicture(Qt::transparent, QColor(120, 130, 145), false));
        pictures.push_back(CarPicture(QColor(70, 170, 80), QColor(235, 240, 245), false));
        pictures.push_back(CarPicture(Qt::transparent, QColor(120, 130, 145), true));
        pictures.push_back(CarPicture(QColor(205, 50, 45), QColor(235, 240, 245), false));
        for (int n = 0; n < VehiclePictureCount - FirstLogo; ++n)
            pictures.push_back(LogoPicture(n));
    }
    // An index outside the list gives a null pixmap, which BuildTree checks for before greying a
    // logo.
    return index >= 0 && index < int(pictures.size()) ? QPixmap::fromImage(pictures[size_t(index)]) : QPixmap();
}

// The controls are made and connected first, then captioned, and the database is read last,
// because the version label needs what BuildTree finds there.
TVehiclesForm::TVehiclesForm(QWidget* owner, int cylinders, const QString& databasePath)
    : QDialog(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("VehiclesForm"));
    setFont(QFont(QStringLiteral("Tahoma")));
    // Sizeable, but never smaller than the design (unless the screen is) and
    // never rescaled.
    resize(784, 566);
    SetSmallestSize(this, size());
    setAutoFillBackground(true);

    VersionLabel1 = new QLabel(this);
    VersionLabel1->setObjectName(QStringLiteral("VersionLabel1"));
    // Smaller than the design's 16: the stand-in for Tahoma is wider.
    VersionLabel1->setFont(TahomaPixels(14));
    VersionLabel1->move(24, 535);
    VersionLabel2 = new QLabel(this);
    VersionLabel2->setObjectName(QStringLiteral("VersionLabel2"));
    VersionLabel2->setFont(TahomaPixels(14));
    VersionLabel2->move(384, 535);

    SelectionPanelImage = new TPanelImage(this);
    SelectionPanelImage->setObjectName(QStringLiteral("SelectionPanelImage"));
    SelectionPanelImage->setGeometry(20, 455, 745, 70);
    SelectionPanelImage->SetColor(Qt::white);
    SelectionPanelImage->SetAlphaValue(255);
    ChoiceLabel = new QLabel(SelectionPanelImage);
    ChoiceLabel->setObjectName(QStringLiteral("ChoiceLabel"));
    ChoiceLabel->setGeometry(15, 23, 549, 25);
    ChoiceLabel->setWordWrap(true);
    ChoiceLabel->setFont(TahomaPixels(16));
    ChoiceLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SelectButtonATK = new TButtonImage(SelectionPanelImage);
    SelectButtonATK->setObjectName(QStringLiteral("SelectButtonATK"));
    SelectButtonATK->setGeometry(572, 12, 157, 47);
    SelectButtonATK->setFont(TahomaPixels(14, true));
    SelectButtonATK->SetCaptionCenter(true);
    SelectButtonATK->SetCaptionTop(12);
    SelectButtonATK->SetPictureNotSelected(SelectButtonPicture());
    // An auto-default button would answer Enter anywhere in the dialog; here Enter belongs to the
    // tree's event filter.
    SelectButtonATK->setAutoDefault(false);
    // SelectButton covers it: no Tab stop that nothing shows.
    SelectButtonATK->setFocusPolicy(Qt::NoFocus);
    // Made after SelectButtonATK under the same parent, so it is stacked on top of it.
    SelectButton = new QPushButton(SelectionPanelImage);
    SelectButton->setObjectName(QStringLiteral("SelectButton"));
    SelectButton->setGeometry(572, 12, 158, 47);
    // Stays disabled until VehiclesTreeViewClick finds a choosable engine.
    SelectButton->setEnabled(false);
    SelectButton->setAutoDefault(false);

    BackPanelImage = new TPanelImage(this);
    BackPanelImage->setObjectName(QStringLiteral("BackPanelImage"));
    BackPanelImage->setGeometry(20, 24, 745, 425);
    BackPanelImage->SetColor(Qt::white);
    BackPanelImage->SetAlphaValue(255);
    VehiclesTreeView = new QTreeWidget(BackPanelImage);
    VehiclesTreeView->setObjectName(QStringLiteral("VehiclesTreeView"));
    VehiclesTreeView->setGeometry(15, 11, 715, 404);
    VehiclesTreeView->setFrameShape(QFrame::NoFrame);
    VehiclesTreeView->setFont(TahomaPixels(16));
    VehiclesTreeView->setHeaderHidden(true);
    VehiclesTreeView->setIconSize(QSize(50, 50));
    VehiclesTreeView->setIndentation(100);
    VehiclesTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VehiclesTreeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    VehiclesTreeView->setSelectionMode(QAbstractItemView::SingleSelection);
    VehiclesTreeView->setExpandsOnDoubleClick(true);
    VehiclesTreeView->installEventFilter(this);

    ButtonAggiorna1 = new QPushButton(this);
    ButtonAggiorna1->setObjectName(QStringLiteral("ButtonAggiorna1"));
    ButtonAggiorna1->setGeometry(252, 532, 85, 28);
    ButtonAggiorna1->setAutoDefault(false);
    ButtonAggiorna2 = new QPushButton(this);
    ButtonAggiorna2->setObjectName(QStringLiteral("ButtonAggiorna2"));
    ButtonAggiorna2->setGeometry(641, 532, 85, 28);
    ButtonAggiorna2->setAutoDefault(false);

    // The highlight follows the selection, by mouse and by keys (typing a
    // name's first letters selects it).
    connect(VehiclesTreeView, &QTreeWidget::currentItemChanged, this, [this] { VehiclesTreeViewClick(); });
    // A click on the item that is already current emits no currentItemChanged. By the time of
    // itemClicked the press has also set the selection, which ChoosableRecord tests.
    connect(VehiclesTreeView, &QTreeWidget::itemClicked, this, [this] { VehiclesTreeViewClick(); });
    connect(VehiclesTreeView, &QTreeWidget::itemDoubleClicked, this, [this] { VehiclesTreeViewDblClick(); });
    connect(SelectButtonATK, &QPushButton::clicked, this, [this] { SelectButtonClick(); });
    connect(SelectButton, &QPushButton::clicked, this, [this] { SelectButtonClick(); });
    connect(ButtonAggiorna1, &QPushButton::clicked, this, [this] { ButtonAggiorna1Click(); });
    connect(ButtonAggiorna2, &QPushButton::clicked, this, [this] { ButtonAggiorna2Click(); });

    SelectButton->setText(Text(TextSelect));
    SelectButtonATK->SetCaption(Text(TextSelect));
    ButtonAggiorna1->setText(Text(TextUpdate));
    ButtonAggiorna2->setText(Text(TextUpdate));
    // Reads as the database caption followed by the count and its word in brackets, such as "(4
    // ...)" for four cylinders.
    setWindowTitle(QStringLiteral("%1 (%2 %3)").arg(Text(TextDatabase)).arg(cylinders).arg(Text(TextCylinders)));

    VehiclesTreeView->clear();
    VehiclesTreeView->setEnabled(false);
    BuildTree(ReadVehicleDatabase(databasePath), cylinders);
    VehiclesTreeView->setEnabled(true);

    // Has to follow BuildTree, which sets DatabaseVersion.
    VersionLabel1->setText(Text(TextDatabaseVersion) + u' ' + DatabaseVersion);
    // The label was only moved into place, so its size has to be fitted to the text.
    VersionLabel1->adjustSize();
    VersionLabel2->setText(Text(TextResourcesVersion) + u' '
                           + TSerialDataModule::GetFileVersionText(BinFolder + VehsetLibraryName));
    VersionLabel2->adjustSize();
}

TVehiclesForm::~TVehiclesForm() = default;

// Adds a node for each offered make, model and engine, greys those not enabled, and sorts the
// finished tree.
void TVehiclesForm::BuildTree(const TVehicleDatabase& database, int cylinders)
{
    if (database.HasGeneral)
        DatabaseVersion = database.Version;
    const std::vector<TOfferedMake> offered = OfferedVehicles(database, FamilyCode(), cylinders);
    const QPixmap engine = VehiclePicture(PictureEngine);
    QIcon engineIcon(engine);
    // The Selected mode makes the view switch to the highlighted car on the selected row without
    // further code.
    engineIcon.addPixmap(VehiclePicture(PictureEngineHighlighted), QIcon::Selected);
    const QIcon greyedEngineIcon(Greyed(VehiclesTreeView, engine));
    const QBrush greyText = palette().brush(QPalette::Disabled, QPalette::Text);
    for (const TOfferedMake& make : offered) {
        auto* makeNode = new QTreeWidgetItem(VehiclesTreeView, {make.Name});
        // VendorItem 0 gives picture 4, the first logo, and -1 would give picture 3, the car on
        // the red disc.
        const QPixmap logo = VehiclePicture(make.VendorItem + FirstLogo);
        makeNode->setIcon(0, logo);
        // An enabled make still cannot be chosen, because it has no record.
        makeNode->setData(0, EnabledRole, true);
        for (const TOfferedModel& model : make.Models) {
            auto* modelNode = new QTreeWidgetItem(makeNode, {model.Name});
            modelNode->setData(0, EnabledRole, model.Enabled);
            // A null logo is passed on as it is, so that the style is not asked to grey an empty
            // pixmap.
            modelNode->setIcon(0, model.Enabled || logo.isNull() ? QIcon(logo) : QIcon(Greyed(VehiclesTreeView, logo)));
            if (!model.Enabled)
                modelNode->setForeground(0, greyText);
            for (const TOfferedEngine& offeredEngine : model.Engines) {
                auto* engineNode = new QTreeWidgetItem(modelNode, {offeredEngine.Data.Engine});
                // The record is a copy on the heap, so its address stays the same while Records
                // grows. The node keeps that address as a bare number, so Records must hold the
                // copy for as long as the node is in use.
                Records.push_back(std::make_unique<VehicleData>(offeredEngine.Data));
                engineNode->setData(0, RecordRole, QVariant::fromValue<quintptr>(quintptr(Records.back().get())));
                engineNode->setData(0, EnabledRole, offeredEngine.Enabled);
                engineNode->setIcon(0, offeredEngine.Enabled ? engineIcon : greyedEngineIcon);
                if (!offeredEngine.Enabled)
                    engineNode->setForeground(0, greyText);
            }
        }
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseSensitive);
    // Starting at the invisible root sorts the makes as well as the levels below them.
    SortChildren(VehiclesTreeView->invisibleRootItem(), collator);
}

VehicleData* TVehiclesForm::RecordOf(const QTreeWidgetItem* node) const
{
    // Make and model nodes have no data under RecordRole; the empty variant converts to 0 and so
    // to a null pointer.
    return node ? reinterpret_cast<VehicleData*>(node->data(0, RecordRole).value<quintptr>()) : nullptr;
}

bool TVehiclesForm::NodeEnabled(const QTreeWidgetItem* node)
{
    return node && node->data(0, EnabledRole).toBool();
}

// Null unless the current node is selected, enabled and an engine. An item can be current without
// being selected, hence the separate test.
VehicleData* TVehiclesForm::ChoosableRecord() const
{
    QTreeWidgetItem* node = VehiclesTreeView->currentItem();
    return node && node->isSelected() && NodeEnabled(node) ? RecordOf(node) : nullptr;
}

void TVehiclesForm::VehiclesTreeViewClick()
{
    // The buttons are set before the early return below, so moving to a make or model disables
    // them while the text of the last engine stays.
    const bool choosable = ChoosableRecord() != nullptr;
    SelectButton->setEnabled(choosable);
    SelectButtonATK->setEnabled(choosable);
    QTreeWidgetItem* node = VehiclesTreeView->currentItem();
    // This leaves out the enabled test of ChoosableRecord: a greyed engine cannot be chosen, yet
    // its text shows, with (X) at a differing ECU model or cylinder count.
    const VehicleData* record = node && node->isSelected() ? RecordOf(node) : nullptr;
    if (!record)
        return;
    const QString text = record->Make + u' ' + record->Model + QStringLiteral(" - ") + record->Engine
        + QStringLiteral("\nECU = ") + EcuModelText(record->EcuModel) + QStringLiteral("  Cyl = ")
        + CylindersText(record->Cylinders);
    ChoiceLabel->setText(text);
    ChoiceLabel->setToolTip(text);
    // The text has two lines, so the label grows from its first height of 25: with the panel 70
    // high it gets 40, with 15 free above and below.
    ChoiceLabel->setGeometry(ChoiceLabel->x(), 15, ChoiceLabel->width(), SelectionPanelImage->height() - 30);
}

// Tests the node again, since a double click and Enter arrive here without passing the disabled
// button. The IDs are copied before accept, because the caller reads them from the form once exec
// returns.
void TVehiclesForm::Choose()
{
    const VehicleData* record = ChoosableRecord();
    if (!record)
        return;
    ResourceID = record->ResourceID;
    VehicleID = record->VehicleID;
    Version = record->Version;
    accept();
}

void TVehiclesForm::VehiclesTreeViewDblClick()
{
    Choose();
}

void TVehiclesForm::SelectButtonClick()
{
    Choose();
}

bool TVehiclesForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == VehiclesTreeView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter is consumed even when nothing can be chosen, so it does not travel on to the
            // dialog's own key handling.
            Choose();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TVehiclesForm::OpenWizard(const QString& versionText, const QString& path)
{
    TWizardForm wizard(this, versionText, path);
    wizard.exec();
    // The tree was read once, in the constructor, and does not follow updated files; the form
    // closes without a choice and the user opens it anew.
    if (wizard.ResourcesUpdated)
        reject();
}

void TVehiclesForm::ButtonAggiorna1Click()
{
    // The wizard gets the label's whole text, caption included, not the bare version.
    OpenWizard(VersionLabel1->text(), BinFolder + QStringLiteral("/Vehicles.fdn"));
}

void TVehiclesForm::ButtonAggiorna2Click()
{
    OpenWizard(VersionLabel2->text(), BinFolder + VehsetLibraryName);
}

void TVehiclesForm::ApplySkin()
{
    if (!SerialDataModule || !SerialDataModule->Skin)
        return;
    const TZorSkin& skin = *SerialDataModule->Skin;
    ApplyControlSkin(this, skin, srAllControls);
    // Read after ApplyControlSkin, so that whatever it did to the form's palette is kept and the
    // window colour alone is replaced.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(skin.GreyColor));
    setPalette(pal);
}

// Checks the file before a form exists. On failure the user has already seen a message when null
// comes back, so callers need not show another.
std::unique_ptr<TVehiclesForm> CreateVehiclesForm(QWidget* owner, int cylinders)
{
    const QString path = BinFolder + QStringLiteral("/Vehicles.fdn");
    switch (const TReadResult found = CheckRegularFile(path, MaxVehicleDatabaseBytes)) {
    case TReadResult::Missing:
        ShowMessage(QStringLiteral("Missing file ") + path + QStringLiteral(". Please reinstall."), ApplicationTitle(),
                    MB_OK | MB_ICONERROR);
        return nullptr;
    case TReadResult::NotRegular:
    case TReadResult::TooLarge:
        ShowMessage(ReadFailureText(QString(), found, path, SerialDataModule ? SerialDataModule->Translator : nullptr),
                    ApplicationTitle(), MB_OK | MB_ICONERROR);
        return nullptr;
    default:
        break;
    }
    return std::make_unique<TVehiclesForm>(owner, cylinders, path);
}

// Returns the chosen ResourceID, or -1 when the form could not be made or was left without a
// choice; then vehicleID and version keep their former values.
int ChooseVehicle(QWidget* owner, int cylinders, int& vehicleID, int* version)
{
    std::unique_ptr<TVehiclesForm> form = CreateVehiclesForm(owner, cylinders);
    if (!form)
        return -1;
    form->ApplySkin();
    form->exec();
    // The ID that Choose stored tells whether an engine was chosen; the result of exec is not
    // looked at.
    if (form->ResourceID <= 0)
        return -1;
    vehicleID = form->VehicleID;
    // A caller with no use for the version passes null.
    if (version)
        *version = form->Version;
    return form->ResourceID;
}
