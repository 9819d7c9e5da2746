// What an X window of the running program shows, read from outside the
// program (the X server's pixels), for the end-to-end tests.
//   e2e_window_probe grab WINDOW FILE.png
//     saves the window's picture.
//   e2e_window_probe status WINDOW [FILE.png]
//     finds the live-data panel's status bar by the wireless signal bar (a
//     run of one-pixel stripes on every other column of the grey panel) and
//     prints, in window
//     pixels, one "key=value" a line:
//       size=W H          the window
//       bar=X0 X1 Y0 Y1   the stripes' first and last column and row, or "none"
//       text=N            black pixels of the connection panel: its text
//                         while connected (the text is red while not)
//       above=N           rows of the picture panels right above the status bar
//                         (between the grey margins): 73 for the OBD strip,
//                         96 for the data strip
//   e2e_window_probe select TEXT SECONDS
//     holds TEXT as the X selection (what the middle button pastes) and as
//     the clipboard for SECONDS seconds.
//   e2e_window_probe sum WINDOW X Y W H
//     prints a checksum of the window's pixels in that rectangle (window
//     pixels): equal sums, an equal picture there.
//   e2e_window_probe colour WINDOW RRGGBB
//     prints "X0 Y0 X1 Y1", the smallest rectangle (window pixels) holding
//     every pixel of that colour, or "none".
//   e2e_window_probe marks WINDOW X Y W H PX PY PW PH [RRGGBB...]
//     what shows the keyboard focus in the rectangle X Y W H, and whether
//     the rectangle PX PY PW PH changed: first the checksum of the second
//     rectangle (as sum prints it), then the dotted lines of the first (a
//     focus mark's edges: four or more pixels of one colour on every second
//     or third column, another colour between), one "X0 X1 Y" a line, top to
//     bottom; then for each colour given that shows there, "RRGGBB X0 Y0 X1
//     Y1", the smallest rectangle holding its pixels (window pixels).
//   e2e_window_probe fuel WINDOW [FILE.png]
//     finds the fuel switch's picture by the colour of its hand and prints
//     "gas X Y" or "petrol X Y" (the middle of the hand, window pixels), or
//     "none"; saves the window's picture too when given a file.
// WINDOW is a decimal X window id (as xdotool prints it).
#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr QRgb Grey = 0xFFCCCCCC;  // the skin's grey, the same in every skin
constexpr int MinimumRun = 40;
constexpr int ConnectPanelWidth = 267;

// The longest run of stripes in row y: columns x, x + 2, ... of one colour,
// the grey background on the columns between. Its first and last striped
// column.
struct TRun {
    int First = -1;
    int Last = -1;
    int Length() const { return First < 0 ? 0 : Last - First + 1; }
};

TRun StripesIn(const QImage& image, int y)
{
    TRun best;
    const int w = image.width();
    for (int start = 0; start + 2 < w; ++start) {
        const QRgb stripe = image.pixel(start, y);
        const QRgb between = image.pixel(start + 1, y);
        if (stripe == Grey || between != Grey)
            continue;
        int x = start;
        while (x + 2 < w && image.pixel(x + 2, y) == stripe && image.pixel(x + 1, y) == between)
            x += 2;
        if (x - start + 1 > best.Length())
            best = {start, x};
        start = x;
    }
    return best;
}

// Black text (the connected unit's name); the red of "not connected" is not.
bool Dark(QRgb p)
{
    return std::max({qRed(p), qGreen(p), qBlue(p)}) < 100;
}

int Status(const QImage& image)
{
    std::printf("size=%d %d\n", image.width(), image.height());
    int x0 = image.width(), x1 = -1, y0 = -1, y1 = -1;
    QRgb stripe = 0;
    for (int y = 0; y < image.height(); ++y) {
        const TRun run = StripesIn(image, y);
        if (run.Length() < MinimumRun)
            continue;
        // Rows the panel's text crosses have shorter runs; the bar is the
        // block of rows (one panel high) of the first pattern found.
        if (y0 < 0)
            stripe = image.pixel(run.First, y);
        else if (image.pixel(run.First, y) != stripe || y - y0 > 30)
            continue;
        y0 = y0 < 0 ? y : y0;
        y1 = y;
        x0 = std::min(x0, run.First);
        x1 = std::max(x1, run.Last);
    }
    if (y0 < 0) {
        std::printf("bar=none\n");
        return 0;
    }
    std::printf("bar=%d %d %d %d\n", x0, x1, y0, y1);

    // The connection panel: its bar starts 3 pixels in, 3 below its top.
    const QRect panel(x0 - 3, y0 - 3, ConnectPanelWidth, y1 - y0 + 7);
    int text = 0;
    for (int y = panel.top(); y <= panel.bottom() && y < image.height(); ++y)
        for (int x = std::max(0, panel.left()); x <= panel.right() && x < image.width(); ++x)
            text += Dark(image.pixel(x, y)) && image.pixel(x, y) != stripe;
    std::printf("text=%d\n", text);

    // Up from the status bar (one grey row above the panel) in the middle
    // column: grey margin rows, then the picture panels' rows (their border
    // pictures have single grey rows) up to the next margin of two grey rows.
    const int column = image.width() / 2;
    int y = panel.top() - 2;
    while (y >= 0 && image.pixel(column, y) == Grey)
        --y;
    int rows = 0;
    while (y >= 0 && !(image.pixel(column, y) == Grey && y > 0 && image.pixel(column, y - 1) == Grey)) {
        ++rows;
        --y;
    }
    std::printf("above=%d\n", rows);
    return 0;
}

// The smallest rectangle holding the pixels of colour hex in area; empty
// when none, ok false when hex is no colour.
QRect ColourIn(const QImage& image, const QRect& area, const char* hex, bool& ok)
{
    const QRgb wanted = QString::fromLatin1(hex).toUInt(&ok, 16) & 0xFFFFFF;
    QRect found;
    for (int y = area.top(); ok && y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == wanted)
                found |= QRect(x, y, 1, 1);
    return found;
}

int Colour(const QImage& image, const char* hex)
{
    bool ok = false;
    const QRect found = ColourIn(image, image.rect(), hex, ok);
    if (!ok)
        return 2;
    if (found.isEmpty())
        std::printf("none\n");
    else
        std::printf("%d %d %d %d\n", found.left(), found.top(), found.right(), found.bottom());
    return 0;
}

// The hand of the fuel switch: green on gas, orange on petrol.
int Fuel(const QImage& image)
{
    constexpr QRgb GasHand = 0xFF26975A;
    constexpr QRgb PetrolHand = 0xFFE08000;
    constexpr int MinimumPixels = 20;
    struct TFound {
        int Pixels = 0;
        qint64 X = 0;
        qint64 Y = 0;
    } gas, petrol;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            TFound* found = p == GasHand ? &gas : p == PetrolHand ? &petrol : nullptr;
            if (found) {
                ++found->Pixels;
                found->X += x;
                found->Y += y;
            }
        }
    }
    const bool onGas = gas.Pixels >= petrol.Pixels;
    const TFound& hand = onGas ? gas : petrol;
    if (hand.Pixels < MinimumPixels) {
        std::printf("none\n");
        return 0;
    }
    std::printf("%s %d %d\n", onGas ? "gas" : "petrol", int(hand.X / hand.Pixels), int(hand.Y / hand.Pixels));
    return 0;
}

QRect Area(const QImage& image, char** corner)
{
    return QRect(atoi(corner[0]), atoi(corner[1]), atoi(corner[2]), atoi(corner[3])) & image.rect();
}

int Sum(const QImage& image, char** corner);

int Marks(const QImage& image, char** corner, int colours)
{
    constexpr int MinimumDots = 4;
    const QRect area = Area(image, corner);
    if (area.isEmpty() || Sum(image, corner + 4) != 0)
        return 2;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb dot = image.pixel(x, y);
            int last = -1;
            for (const int period : {2, 3}) {
                int end = x;
                while (end + period <= area.right() && image.pixel(end + period, y) == dot) {
                    bool between = true;
                    for (int i = 1; i < period; ++i)
                        between = between && image.pixel(end + i, y) != dot && image.pixel(end + i, y) == image.pixel(x + i, y);
                    if (!between)
                        break;
                    end += period;
                }
                if ((end - x) / period + 1 >= MinimumDots) {
                    last = end;
                    break;
                }
            }
            if (last >= 0) {
                std::printf("%d %d %d\n", x, last, y);
                x = last;
            }
        }
    }
    for (int i = 0; i < colours; ++i) {
        bool ok = false;
        const QRect found = ColourIn(image, area, corner[8 + i], ok);
        if (!ok)
            return 2;
        if (!found.isEmpty())
            std::printf("%s %d %d %d %d\n", corner[8 + i], found.left(), found.top(), found.right(), found.bottom());
    }
    return 0;
}

int Sum(const QImage& image, char** corner)
{
    const QRect area = Area(image, corner);
    if (area.isEmpty())
        return 2;
    quint32 sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            sum = sum * 31 + (image.pixel(x, y) & 0xFFFFFF);
    std::printf("%08x\n", sum);
    return 0;
}
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s grab|status|fuel WINDOW [FILE.png] | select TEXT SECONDS | sum WINDOW X Y W H | marks WINDOW X Y W H PX PY PW PH [RRGGBB...] | colour WINDOW RRGGBB\n", argv[0]);
        return 2;
    }
    const QString command = QString::fromLatin1(argv[1]);
    bool ok = false;
    if (command == QLatin1String("select")) {
        const int seconds = argc > 3 ? QString::fromLatin1(argv[3]).toInt(&ok) : 0;
        if (!ok || seconds <= 0 || !QGuiApplication::clipboard()->supportsSelection())
            return 2;
        const QString text = QString::fromLocal8Bit(argv[2]);
        QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
        QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
        QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
        return app.exec();
    }
    const WId window = WId(QString::fromLatin1(argv[2]).toULongLong(&ok));
    if (!ok || !QGuiApplication::primaryScreen())
        return 2;
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(window).toImage().convertToFormat(
        QImage::Format_RGB32);
    if (image.isNull())
        return 1;
    if (command == QLatin1String("sum"))
        return argc == 7 ? Sum(image, argv + 3) : 2;
    if (command == QLatin1String("marks"))
        return argc >= 11 ? Marks(image, argv + 3, argc - 11) : 2;
    if (command == QLatin1String("colour"))
        return argc == 4 ? Colour(image, argv[3]) : 2;
    if (argc > 3 && !image.save(QString::fromLocal8Bit(argv[3])))
        return 1;
    if (command == QLatin1String("fuel"))
        return Fuel(image);
    if (command == QLatin1String("grab"))
        return argc > 3 ? 0 : 2;
    if (command == QLatin1String("status"))
        return Status(image);
    return 2;
}
