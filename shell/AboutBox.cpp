/*
 * Builds the About dialog, gathers the version texts it shows and runs it modally. ShowAboutBox
 * drives the order: the constructor lays out the controls and reads both databases, filling
 * Refusals on the way; then the refusals are shown, the skin and brand picture are applied, and
 * the box opens. The skin, brand number and translator come from the shared SerialDataModule, and
 * the box still opens without it, only undressed.
 */
#include "shell/AboutBox.h"

#include <QLabel>
#include <QPushButton>

#include "controls/ControlSkin.h"
#include "controls/PanelImage.h"
#include "controls/ScreenScaler.h"
#include "datamodule/iodata.h"
#include "program/Picture.h"
#include "program/ProgramGlobals.h"
#include "program/ZorSkin.h"
#include "platform/ReadFile.h"
#include "program/SaveNotice.h"
#include "program/Translator.h"
#include "storage/Mycrc32.h"
#include "storage/VehicleDatabase.h"
#include "storage/ZorMemIniFile.h"

namespace {
const QString NoVersion = QStringLiteral("0.0.0.0");

QFont TahomaPixels(int pixels)
{
    QFont font(QStringLiteral("Tahoma"));
    // A size in pixels does not follow the screen's DPI, so the text keeps its proportion to the
    // label rectangles, which are in pixels too.
    font.setPixelSize(pixels);
    return font;
}

QLabel* CentredLabel(QWidget* parent, const char* name, QRect geometry, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(TahomaPixels(13));
    label->setWordWrap(true);
    return label;
}
}

QString DatabaseVersion(const QString& path, qint64 maxBytes, TReadResult* read)
{
    TMemoryBlock block;
    if (!DecryptFileToMemory(path, &block, maxBytes, read))
        return NoVersion;
    // ini is built on the address of block, so block is declared first and destroyed last.
    TMemIniData ini(&block);
    return ini.ReadString(QStringLiteral("General"), QStringLiteral("Version"), NoVersion);
}

QString AboutVersionText(QStringList* refusals)
{
    // Reads one version and, when the file was refused, notes the reason. The version text is
    // returned either way, so a refused database still has its line in the box.
    const auto version = [refusals](const QString& path, qint64 maxBytes) {
        TReadResult read = TReadResult::Read;
        const QString text = DatabaseVersion(path, maxBytes, &read);
        if (refusals && RefusedUnread(read))
            refusals->append(ReadFailureText(QString(), read, path, SerialDataModule ? SerialDataModule->Translator : nullptr));
        return text;
    };
    // Both databases are read in statements of their own because the operands of + have no fixed
    // order of evaluation; this way a refusal for the vehicles comes before one for the injectors.
    const QString vehicles = version(BinFolder + QStringLiteral("/Vehicles.fdn"), MaxVehicleDatabaseBytes);
    const QString injectors = version(BinFolder + QStringLiteral("/Injectors.fdn"), MaxInjectorDatabaseBytes);
    return QStringLiteral("Application: ") + TSerialDataModule::GetFileVersionText(QString()) + QLatin1Char('\n')
        + QStringLiteral("Vehicles resource: ") + TSerialDataModule::GetFileVersionText(BinFolder + QStringLiteral("\\Vehset.dll"))
        + QLatin1Char('\n') + QStringLiteral("Vehicles list: ") + vehicles + QLatin1Char('\n')
        + QStringLiteral("Injectors list: ") + injectors + QStringLiteral("\n\n");
}

TFormAbout::TFormAbout(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("About"));
    resize(354, 385);

    Panel = new TPanelImage(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setGeometry(7, 8, 340, 329);
    Panel->SetBevelInner(TPanelImage::bvRaised);
    Panel->SetBevelOuter(TPanelImage::bvLowered);

    AboutImage = new QLabel(Panel);
    AboutImage->setObjectName(QStringLiteral("AboutImage"));
    AboutImage->setGeometry(29, 8, 281, 92);
    AboutImage->setAlignment(Qt::AlignCenter);
    AboutImage->setAutoFillBackground(true);  // not transparent

    // The information area under the picture: name, versions, notice.
    constexpr int infoTop = 108;
    ProductName = CentredLabel(Panel, "ProductName", QRect(29, infoTop + 2, 281, 21), QStringLiteral("Quillon"));
    // QRect's bottom is top + height - 1, hence the + 1 before the gap of 6. ProductName starts at
    // 110 and is 21 high, so its bottom is 130 and Version starts at 137; Notice follows at 264 in
    // the same way.
    Version = CentredLabel(Panel, "Version", QRect(29, ProductName->geometry().bottom() + 1 + 6, 281, 121), QString());
    Notice = CentredLabel(Panel, "Notice", QRect(29, Version->geometry().bottom() + 1 + 6, 281, 32),
                          QStringLiteral("For trained gas-system installers."));

    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(139, 352, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::reject);

    // Scaling comes after the controls exist and before the size is fixed, so the fixed size is
    // the scaled one.
    ChangeScale(this, ScreenHeightRatio(ScreenSize()));
    setFixedSize(size());
    Version->setText(AboutVersionText(&Refusals));
    // Centred last, as rect() has its final size only now; without an owner the placing is left to
    // the system.
    if (owner)
        move(owner->window()->geometry().center() - rect().center());
}

void TFormAbout::ApplySkin(const TZorSkin& skin)
{
    SkinPanelImage(Panel, skin, false);
}

void ShowAboutBox(QWidget* owner)
{
    TFormAbout box(owner);
    // The constructor has already filled Refusals, so these messages appear before the box does.
    for (const QString& refusal : std::as_const(box.Refusals))
        ShowMessage(refusal, ApplicationTitle(), MB_OK | MB_ICONWARNING);
    if (SerialDataModule && SerialDataModule->Skin) {
        const TZorSkin& skin = *SerialDataModule->Skin;
        box.ApplySkin(skin);
        // The entry point is null while no brand library is loaded; the picture area then stays
        // empty.
        if (BrandLibraryEntryPoints._GetPersAbout) {
            TPicture picture;
            skin.LoadSkinPicture(BrandLibraryEntryPoints._GetPersAbout(SerialDataModule->BrandIndex), picture,
                                 SkinPictureBitmap);
            box.AboutImage->setPixmap(QPixmap::fromImage(picture.Bitmap));
        }
    }
    box.exec();
}
