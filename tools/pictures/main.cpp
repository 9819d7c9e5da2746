// quillon_pictures OUTPUT_FOLDER
// Draws every picture of the brand library from the skin palettes and writes
// them with pictures.txt, the manifest that embeds them ("type id file").
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include "platform/SaveFile.h"
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "BmpWriter.h"
#include "Symbols.h"
#include "program/ZorSkin.h"
#include "platform/Win1252.h"
#include "brand/BrandTable.h"
#include "quillon/ResourceTable.h"

namespace {

QString outputFolder;
QStringList manifest;
bool failed = false;
// Every picture drawn, for the overview sheets.
std::vector<std::pair<int, QImage>> drawn;

void WriteFile(const QString& name, const QByteArray& bytes)
{
    const QString path = outputFolder + QLatin1Char('/') + name;
    QFile old(path);
    if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes)
        return;  // unchanged: keep the file's time
    old.close();
    if (SaveFileWhole(path, bytes) != TSaveResult::Saved) {
        std::fprintf(stderr, "quillon_pictures: cannot write %s\n", qPrintable(path));
        failed = true;
    }
}

void AddPng(int id, const QImage& image)
{
    drawn.emplace_back(id, image);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    const QString name = QStringLiteral("%1.png").arg(id);
    WriteFile(name, bytes);
    manifest << QStringLiteral("%1 %2 %3").arg(RT_RCDATA_).arg(id).arg(name);
}

void AddBitmap(int id, const QByteArray& bmp)
{
    drawn.emplace_back(id, QImage::fromData(bmp, "BMP"));
    const QString name = QStringLiteral("%1.bmp").arg(id);
    WriteFile(name, bmp);
    manifest << QStringLiteral("%1 %2 %3").arg(RT_BITMAP_).arg(id).arg(name);
}

QImage Blank(int w, int h, const QColor& fill = Qt::transparent)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

QFont Font(int pixels, bool bold = true)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QColor Mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Ramps between the few colours of a flat picture, for the 8-bit bitmaps.
QList<QRgb> RampPalette(const QList<QColor>& colors)
{
    QList<QRgb> table;
    const int pairs = int(colors.size() * (colors.size() - 1) / 2);
    const int steps = std::max(2, 256 / std::max(1, pairs));
    for (int i = 0; i < colors.size(); ++i)
        for (int j = i + 1; j < colors.size(); ++j)
            for (int k = 0; k < steps && table.size() < 256; ++k)
                table << Mix(colors[i], colors[j], double(k) / (steps - 1)).rgb();
    return table;
}

struct Palette {
    QColor Main, White, Grey, Black, Dark;
    explicit Palette(int skin)
    {
        const TZorSkin s{int8_t(skin)};
        Main = ToQColor(s.MainColor);
        White = ToQColor(s.WhiteColor);
        Grey = ToQColor(s.GreyColor);
        Black = ToQColor(s.BlackColor);
        Dark = QColor(0x40, 0x40, 0x40);
    }
};

// ---- splash and About pictures -------------------------------------------

void DrawBrandPicture(QImage& image, const Palette& c, const QString& brand, bool splash)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = image.width(), h = image.height();
    p.fillRect(image.rect(), c.White);
    // A band of the brand colour with a slanted edge.
    QPainterPath band;
    const double bandWidth = w * (splash ? 0.30 : 0.22);
    band.moveTo(0, 0);
    band.lineTo(bandWidth + h * 0.25, 0);
    band.lineTo(bandWidth, h);
    band.lineTo(0, h);
    band.closeSubpath();
    p.fillPath(band, c.Main);
    // A flame on the band.
    const QRectF flame(bandWidth * 0.2, h * (splash ? 0.3 : 0.2), bandWidth * 0.55, h * (splash ? 0.4 : 0.6));
    QPainterPath drop;
    drop.moveTo(flame.center().x(), flame.top());
    drop.cubicTo(flame.right(), flame.top() + flame.height() * 0.45, flame.right(), flame.bottom(), flame.center().x(), flame.bottom());
    drop.cubicTo(flame.left(), flame.bottom(), flame.left(), flame.top() + flame.height() * 0.45, flame.center().x(), flame.top());
    p.fillPath(drop, c.White);
    // Names.
    const QRectF text(bandWidth + h * 0.3, 0, w - bandWidth - h * 0.3 - w * 0.04, h);
    p.setPen(c.Main);
    // The largest size at which the name fits.
    int size = splash ? 52 : 24;
    while (size > 8 && QFontMetrics(Font(size)).horizontalAdvance(brand) > text.width())
        --size;
    p.setFont(Font(size));
    p.drawText(text.adjusted(0, 0, 0, -h * 0.12), Qt::AlignLeft | Qt::AlignVCenter, brand);
    p.setPen(c.Dark);
    p.setFont(Font(splash ? 22 : 12, false));
    p.drawText(text.adjusted(0, h * 0.25, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quillon Tern"));
    p.setPen(QPen(c.Grey, 2));
    p.drawRect(QRectF(1, 1, w - 2, h - 2));
}

void AddBrandPictures()
{
    // Which row shows which picture; numbers that no row names show the product alone.
    std::map<int, int> rowOfSplash, rowOfAbout;
    const std::vector<TPersRecord*>& BrandTable = BrandTables().BrandTable;
    for (size_t row = 0; row < BrandTable.size(); ++row) {
        if (std::strcmp(BrandTable[row]->Name, "##DUMMY##") == 0)
            continue;
        rowOfSplash.emplace(BrandTable[row]->SplashBitmap, int(row));
        rowOfAbout.emplace(BrandTable[row]->AboutBitmap, int(row));
    }
    for (int splash = 0; splash < 2; ++splash) {
        const auto& rows = splash ? rowOfSplash : rowOfAbout;
        const int first = splash ? 100 : 150;
        for (int id = first; id < first + 32; ++id) {
            const auto found = rows.find(id);
            const TPersRecord* row = found == rows.end() ? nullptr : BrandTable[size_t(found->second)];
            const Palette c(row ? row->SkinIndex : 0);
            QImage image = splash ? Blank(560, 360) : Blank(281, 92);
            DrawBrandPicture(image, c, row ? FromWin1252(row->Name) : QStringLiteral("Quillon"), splash);
            AddBitmap(id, EncodeBmpRle8(image, RampPalette({c.White, c.Main, c.Dark, c.Grey})));
        }
    }
}

// ---- skin pictures --------------------------------------------------------

constexpr int Piece = 16;

// The frame of a picture panel, cut into its eight pieces.
void AddBorderPieces(int base, const Palette& c)
{
    QImage frame = Blank(3 * Piece, 3 * Piece);
    {
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(c.Main, 3));
        p.setBrush(c.White);
        p.drawRoundedRect(QRectF(1.5, 1.5, frame.width() - 3, frame.height() - 3), 10, 10);
        p.setPen(QPen(c.Grey, 1));
        p.drawRoundedRect(QRectF(5.5, 5.5, frame.width() - 11, frame.height() - 11), 6, 6);
    }
    // 0 bottom centre, 1 bottom left, 2 bottom right, 3 centre left, 4 centre right,
    // 5 top centre, 6 top left, 7 top right.
    const QPoint cells[] = {{1, 2}, {0, 2}, {2, 2}, {0, 1}, {2, 1}, {1, 0}, {0, 0}, {2, 0}};
    for (int n = 0; n < 8; ++n)
        AddPng(base + n, frame.copy(cells[n].x() * Piece, cells[n].y() * Piece, Piece, Piece));
}

QImage Background(const Palette& c)
{
    QImage image = Blank(320, 240, c.White);
    QPainter p(&image);
    QColor line = c.Main;
    line.setAlpha(18);
    p.setPen(QPen(line, 6));
    for (int x = -240; x < 320; x += 24)
        p.drawLine(x, 240, x + 240, 0);
    return image;
}

QImage ChartCorner(const Palette& c, int corner)
{
    QImage image = Blank(Piece, Piece);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c.Main, 3));
    // Corners: 0 bottom left, 1 bottom right, 2 top left, 3 top right.
    const bool right = corner % 2 == 1, top = corner >= 2;
    const QRectF arc(right ? -Piece : 1.5, top ? 1.5 : -Piece, 2 * Piece - 1.5, 2 * Piece - 1.5);
    p.drawArc(arc, 0, 360 * 16);
    return image;
}

enum class TPlace { Left, Top, Centre };

QImage Button(const Palette& c, QSize size, TSymbol symbol, bool selected, TPlace place)
{
    QImage image = Blank(size.width(), size.height());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1.5, 1.5, size.width() - 3, size.height() - 3);
    const double radius = std::min(size.width(), size.height()) * 0.18;
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, selected ? c.Main.lighter(120) : c.White);
    fill.setColorAt(1, selected ? c.Main : Mix(c.White, c.Grey, 0.5));
    p.setBrush(fill);
    p.setPen(QPen(selected ? c.Main.darker(130) : c.Main, 2.5));
    p.drawRoundedRect(r, radius, radius);
    const QColor ink = selected ? c.White : c.Main;
    const double side = std::min(size.width(), size.height()) * (place == TPlace::Top ? 0.42 : 0.6);
    const double left = place == TPlace::Left ? size.height() * 0.2 : (size.width() - side) / 2;
    const double top = place == TPlace::Top ? size.height() * 0.1 : (size.height() - side) / 2;
    const QRectF box(left, top, side, side);
    DrawSymbol(p, symbol, box, ink);
    return image;
}

QImage Lamp(const QColor& color, int size)
{
    QImage image = Blank(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(size * 0.4, size * 0.35), size * 0.6);
    g.setColorAt(0, color.lighter(160));
    g.setColorAt(1, color);
    p.setBrush(g);
    p.setPen(QPen(color.darker(150), 1));
    p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    return image;
}

QImage Icon(const Palette& c, TSymbol symbol, QSize size)
{
    QImage image = Blank(size.width(), size.height());
    QPainter p(&image);
    const double side = std::min(size.width(), size.height()) * 0.8;
    DrawSymbol(p, symbol, QRectF((size.width() - side) / 2, (size.height() - side) / 2, side, side), c.Main);
    return image;
}

// A point at an angle of the gauges: 0 points down, angles grow clockwise.
QPointF Polar(QPointF centre, double degrees, double radius)
{
    const double a = degrees * M_PI / 180.0;
    return {centre.x() - std::sin(a) * radius, centre.y() + std::cos(a) * radius};
}

QImage Dial(const Palette& c, QSize size, QPointF centre, double radius, double from, double to, int majors,
            const QStringList& labels)
{
    QImage image = Blank(size.width(), size.height(), c.White);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c.Grey, 2));
    p.setBrush(Mix(c.White, c.Grey, 0.25));
    p.drawEllipse(centre, radius, radius);
    // The last sixth of the scale in the brand colour.
    QPen zone(c.Main, radius * 0.06, Qt::SolidLine, Qt::FlatCap);
    p.setPen(zone);
    for (double d = from + (to - from) * 5 / 6; d <= to; d += 0.5)
        p.drawPoint(Polar(centre, d, radius * 0.86));
    for (int i = 0; i <= majors * 5; ++i) {
        const double d = from + (to - from) * i / (majors * 5);
        const bool major = i % 5 == 0;
        p.setPen(QPen(c.Dark, major ? 2.5 : 1));
        p.drawLine(Polar(centre, d, radius * (major ? 0.72 : 0.78)), Polar(centre, d, radius * 0.82));
        if (major && i / 5 < labels.size()) {
            p.setFont(Font(int(radius * 0.13)));
            const QPointF at = Polar(centre, d, radius * 0.6);
            p.drawText(QRectF(at.x() - radius * 0.2, at.y() - radius * 0.1, radius * 0.4, radius * 0.2), Qt::AlignCenter,
                       labels[i / 5]);
        }
    }
    return image;
}

QImage TemperatureBar(const Palette& c)
{
    QImage image = Blank(40, 230, c.White);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c.Grey, 2));
    p.setBrush(Mix(c.White, c.Grey, 0.3));
    p.drawRoundedRect(QRectF(14, 60, 12, 150), 6, 6);
    p.drawEllipse(QPointF(20, 214), 12, 12);
    p.setPen(QPen(c.Dark, 1));
    for (int y = 77; y <= 205; y += 16)
        p.drawLine(28, y, 34, y);
    return image;
}

QImage Container(const Palette& c)
{
    QImage image = Blank(220, 110, c.White);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c.Main, 2));
    p.setBrush(Mix(c.White, c.Grey, 0.15));
    p.drawRoundedRect(QRectF(2, 2, 216, 106), 10, 10);
    p.fillRect(QRectF(3, 3, 214, 22), Mix(c.Main, c.White, 0.75));
    return image;
}

struct ButtonPair {
    int n;
    TSymbol symbol;
    QSize size;
    TPlace place;
};

void AddSkin(int skin)
{
    const Palette c(skin);
    const int base = SkinPictureBase + SkinPictureStep * skin;
    AddBorderPieces(base, c);
    AddPng(base + 8, Background(c));
    for (int corner = 0; corner < 4; ++corner)
        AddPng(base + 9 + corner, ChartCorner(c, corner));

    const QSize menu(416, 93), tool(120, 68), small(64, 40);
    const ButtonPair pairs[] = {
        {13, TSymbol::Load, menu, TPlace::Left},       {15, TSymbol::Configure, menu, TPlace::Left},
        {17, TSymbol::Diagnosis, menu, TPlace::Left},  {19, TSymbol::Exit, menu, TPlace::Left},
        {21, TSymbol::Reprogram, menu, TPlace::Left},  {23, TSymbol::Save, menu, TPlace::Left},
        {25, TSymbol::Reset, menu, TPlace::Left},      {27, TSymbol::Load, tool, TPlace::Top},
        {29, TSymbol::Configure, tool, TPlace::Top},   {31, TSymbol::Diagnosis, tool, TPlace::Top},
        {33, TSymbol::Exit, tool, TPlace::Top},        {35, TSymbol::Reprogram, tool, TPlace::Top},
        {37, TSymbol::Save, tool, TPlace::Top},        {39, TSymbol::Reset, tool, TPlace::Top},
        {41, TSymbol::ViewData, menu, TPlace::Left},   {43, TSymbol::Folder, QSize(200, 49), TPlace::Left},
        {45, TSymbol::NextMarker, small, TPlace::Centre}, {47, TSymbol::PrevMarker, small, TPlace::Centre},
        {49, TSymbol::RunStop, small, TPlace::Centre},   {51, TSymbol::Print, small, TPlace::Centre},
        {53, TSymbol::Export, small, TPlace::Centre},    {55, TSymbol::Dot, small, TPlace::Centre},
        {57, TSymbol::CursorX1, small, TPlace::Centre},  {59, TSymbol::CursorX2, small, TPlace::Centre},
        {61, TSymbol::CursorDelta, small, TPlace::Centre},
    };
    for (const ButtonPair& b : pairs) {
        AddPng(base + b.n, Button(c, b.size, b.symbol, false, b.place));
        AddPng(base + b.n + 1, Button(c, b.size, b.symbol, true, b.place));
    }
    AddPng(base + 63, Icon(c, TSymbol::Dot, QSize(32, 32)));
    AddBitmap(base + 64, EncodeBmp24(TemperatureBar(c)));
    AddPng(base + 65, Icon(c, TSymbol::Key, QSize(48, 48)));
    AddBitmap(base + 66, EncodeBmp24(Dial(c, QSize(164, 82), QPointF(82, 82), 78, 94, 266, 4, {})));
    AddBitmap(base + 67, EncodeBmp24(Container(c)));
    AddBitmap(base + 68, EncodeBmp24(Dial(c, QSize(318, 318), QPointF(159, 159), 155, 23, 337, 7,
                                          {"0", "1", "2", "3", "4", "5", "6", "7"})));
    for (int n = 69; n <= 72; ++n)
        AddPng(base + n, Icon(c, TSymbol::Dot, QSize(32, 32)));
}

// ---- common pictures ------------------------------------------------------

QImage Switch(const Palette& c, bool petrol)
{
    QImage image = Blank(66, 66);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c.Dark, 2));
    p.setBrush(Mix(c.White, c.Grey, 0.4));
    p.drawEllipse(QRectF(3, 3, 60, 60));
    p.setPen(QPen(petrol ? QColor(0xE0, 0x80, 0x00) : QColor(0x26, 0x97, 0x5A), 8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(33, 33), Polar(QPointF(33, 33), petrol ? 225 : 135, 22));
    p.setPen(Qt::NoPen);
    p.setBrush(c.Dark);
    p.drawEllipse(QPointF(33, 33), 6, 6);
    return image;
}

QImage Obd(const Palette& c, const QColor& state)
{
    QImage image = Blank(48, 48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(state.darker(140), 2));
    p.setBrush(state);
    p.drawRoundedRect(QRectF(2, 8, 44, 32), 6, 6);
    p.setPen(c.White);
    p.setFont(Font(14));
    p.drawText(QRectF(2, 8, 44, 32), Qt::AlignCenter, QStringLiteral("OBD"));
    return image;
}

QImage Legend(const QColor& color, bool dashed)
{
    QImage image = Blank(32, 16);
    QPainter p(&image);
    p.setPen(QPen(color, 3, dashed ? Qt::DashLine : Qt::SolidLine));
    p.drawLine(2, 8, 30, 8);
    return image;
}

QImage Marker(const Palette& c, bool shadow)
{
    QImage image = Blank(144, 144);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QColor color = shadow ? c.Dark : c.Main;
    color.setAlpha(shadow ? 90 : 255);
    p.setPen(QPen(color, shadow ? 10 : 6));
    p.drawRoundedRect(QRectF(5, 5, 134, 134), 14, 14);
    return image;
}

QImage Flag(int i)
{
    // Invented flags: three bands in two colours.
    static const QColor colors[] = {QColor(0x1F, 0x4E, 0x9C), QColor(0xD8, 0x3A, 0x2E), QColor(0x2E, 0x8B, 0x57),
                                    QColor(0xF2, 0xC1, 0x2E), QColor(0x6A, 0x3D, 0x9A), Qt::white};
    QImage image = Blank(144, 144);
    QPainter p(&image);
    const QColor a = colors[i % 6], b = colors[(i + 2) % 6];
    const QRect area(12, 36, 120, 72);
    for (int band = 0; band < 3; ++band) {
        const QRect r = i % 2 ? QRect(area.left() + band * 40, area.top(), 40, 72)
                              : QRect(area.left(), area.top() + band * 24, 120, 24);
        p.fillRect(r, band == 1 ? b : a);
    }
    p.setPen(QPen(Qt::darkGray, 1));
    p.drawRect(area.adjusted(0, 0, -1, -1));
    return image;
}

void AddCommon()
{
    const Palette c(0);
    AddPng(5000, Switch(c, false));
    AddPng(5001, Switch(c, true));
    AddPng(5002, Lamp(QColor(0xE1, 0x1F, 0x26), 15));
    AddPng(5003, Lamp(QColor(0x26, 0xB0, 0x4A), 15));
    AddPng(5004, Lamp(QColor(0x9A, 0x9A, 0x9A), 15));
    AddPng(5005, Obd(c, QColor(0x9A, 0x9A, 0x9A)));
    AddPng(5006, Obd(c, QColor(0xE0, 0x90, 0x10)));
    AddPng(5007, Obd(c, QColor(0x26, 0xB0, 0x4A)));
    QImage keyOff = Icon(c, TSymbol::Key, QSize(48, 48));
    {
        QImage grey = Blank(48, 48);
        QPainter p(&grey);
        DrawSymbol(p, TSymbol::Key, QRectF(4.8, 4.8, 38.4, 38.4), QColor(0x80, 0x80, 0x80));
        keyOff = grey;
    }
    AddPng(5008, keyOff);
    AddPng(5009, Icon(c, TSymbol::Dot, QSize(32, 32)));
    AddPng(5010, Legend(c.Main, false));
    AddPng(5011, Legend(c.Dark, true));
    const TSymbol carried[] = {TSymbol::Load, TSymbol::Save, TSymbol::Configure, TSymbol::Diagnosis, TSymbol::Exit,
                               TSymbol::Reprogram, TSymbol::Reset, TSymbol::ViewData, TSymbol::Folder, TSymbol::Print,
                               TSymbol::Export};
    for (int id = 5012; id <= 5022; ++id)
        AddPng(id, Icon(c, carried[id - 5012], QSize(32, 32)));
    AddPng(6000, Marker(c, false));
    AddPng(6001, Marker(c, true));
    for (int id = 6002; id <= 6011; ++id)
        AddPng(id, Flag(id - 6002));
}

// One sheet per range of numbers, to look at the pictures of a build.
void WriteSheet(const QString& name, int from, int to)
{
    constexpr int Cell = 160, Columns = 8;
    std::vector<const std::pair<int, QImage>*> items;
    for (const auto& d : drawn)
        if (d.first >= from && d.first <= to)
            items.push_back(&d);
    const int rows = int(items.size() + Columns - 1) / Columns;
    QImage sheet = Blank(Columns * Cell, std::max(1, rows) * (Cell + 16), QColor(0xEE, 0xEE, 0xEE));
    QPainter p(&sheet);
    p.setFont(Font(11, false));
    for (size_t i = 0; i < items.size(); ++i) {
        const QRect cell(int(i % Columns) * Cell, int(i / Columns) * (Cell + 16), Cell, Cell + 16);
        const QImage image = items[i]->second.size().boundedTo(QSize(Cell - 8, Cell - 8)) == items[i]->second.size()
                                 ? items[i]->second
                                 : items[i]->second.scaled(Cell - 8, Cell - 8, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawImage(cell.left() + (Cell - image.width()) / 2, cell.top() + (Cell - image.height()) / 2, image);
        p.drawText(cell.adjusted(0, Cell, 0, 0), Qt::AlignCenter, QString::number(items[i]->first));
    }
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    sheet.save(&buffer, "PNG");
    WriteFile(name, bytes);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillon_pictures OUTPUT_FOLDER\n");
        return 2;
    }
    outputFolder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(outputFolder)) {
        std::fprintf(stderr, "quillon_pictures: cannot create %s\n", argv[1]);
        return 1;
    }
    BuildBrandTable();
    AddBrandPictures();
    for (int skin = 0; skin < 3; ++skin)
        AddSkin(skin);
    AddCommon();
    FreeBrandTable();
    WriteSheet(QStringLiteral("sheet-brands.png"), 100, 181);
    WriteSheet(QStringLiteral("sheet-common.png"), 5000, 6011);
    for (int skin = 0; skin < 3; ++skin) {
        const int base = SkinPictureBase + SkinPictureStep * skin;
        WriteSheet(QStringLiteral("sheet-skin%1.png").arg(skin), base, base + SkinPictureCount - 1);
    }

    WriteFile(QStringLiteral("pictures.txt"),
              (QStringLiteral("# type id file, written by quillon_pictures\n") + manifest.join(QLatin1Char('\n')) +
               QLatin1Char('\n')).toUtf8());
    return failed ? 1 : 0;
}
