/*
 * Does the arithmetic behind a grid's display and editing: cell colours, column and row sizes,
 * marker positions, clipboard text and undo. The free functions keep no state and work only from
 * their arguments. LocateOnAxis picks the cell of a value, and CentreOnAxis turns that hit into a
 * pixel. ParsePasteBlock reads the layout BlockToText writes. TUndoHistory alone holds data, a
 * bounded queue that gives back its newest group first.
 */
#include "controls/ZorGridRules.h"

#include "platform/Numbers.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

TColor ThermographyColor(double shiftedValue, double divisor, bool selected)
{
    double hue = 255;
    // A zero divisor, or either number not finite, keeps hue 255. Otherwise 50 with divisor 100
    // gives 127.5.
    if (divisor != 0 && std::isfinite(divisor) && std::isfinite(shiftedValue))
        hue = 255 - shiftedValue * 255 / divisor;
    return HsvToColor(hue, selected ? 0.5 : 1.0, 1.0);
}

TColor SkinCellColor(TCellKind kind, TSkinColor family, double value, double minimum, double maximum)
{
    if (kind == ckFixed || kind == ckMarker) {
        switch (family) {
        case scBlue: return 0xB36A2E;
        case scGreen: return 0x498407;
        case scRed: return 0x261FE1;
        }
    }
    unsigned e = 255;
    if (maximum > minimum) {
        // 50 between 0 and 100 gives trunc(191.5) = 191. Values outside the range are clamped
        // below; NaN is caught first, because converting it to unsigned is undefined.
        const double shade = std::trunc((maximum - value) * 127 / (maximum - minimum) + 128);
        e = std::isnan(shade) ? 255u : unsigned(std::clamp(shade, 0.0, 255.0));
    }
    const auto rgb = [](unsigned r, unsigned g, unsigned b) { return TColor(r | (g << 8) | (b << 16)); };
    if (kind == ckSelected)
        return rgb(255, e, 0);
    switch (family) {
    case scRed: return rgb(255, e, e);
    case scGreen: return rgb(e, 255, e);
    // Red falls from 255 at e = 255 to 64 at e = 128. A smaller e, from a value above the maximum,
    // stays at 64, since e - 128 would wrap around in unsigned arithmetic.
    case scBlue: return rgb(e >= 128 ? (e - 128) * 191 / 127 + 64 : 64, e, 255);
    }
    return 0xFFFFFF;
}

TFitResult FitPictureSizes(int count, int lineWidth, int client, const std::vector<double>* fractions)
{
    TFitResult result;
    const int space = client - lineWidth * count;
    for (int i = 0; i < count; ++i) {
        int size = space / std::max(count, 1);
        // Cells past the end of fractions keep the equal share.
        if (fractions && i < int(fractions->size()))
            size = int(std::trunc(space * (*fractions)[i] + 0.5));
        result.Sizes.push_back(std::max(size, 5));
    }
    return result;
}

TFitResult FitSizes(int count, int lineWidth, int client, int fixedFirst, int minCell)
{
    TFitResult result;
    if (count <= 0)
        return result;
    if (fixedFirst != 0) {
        // With count 4, lineWidth 1, fixedFirst 40 and minCell 9 this is 70: a client of 60 grows
        // to 70 and the other cells get (70 - 3 - 40) / 3 = 9. With count 1 the loop does not run,
        // so nothing is divided by zero.
        const int least = (count - 1) * (lineWidth + minCell) + fixedFirst;
        if (client < least)
            client = result.NewClient = least;
        result.Sizes.push_back(fixedFirst);
        for (int i = 1; i < count; ++i)
            result.Sizes.push_back((client - lineWidth * (count - 1) - fixedFirst) / (count - 1));
        return result;
    }
    const int least = count * (lineWidth + minCell);
    if (client < least)
        client = result.NewClient = least;
    result.Sizes.assign(count, (client - lineWidth * count) / count);
    return result;
}

std::optional<TAxisHit> LocateOnAxis(const std::vector<double>& refs, double x)
{
    if (refs.empty())
        return std::nullopt;
    const int n = int(refs.size());
    // The outer edge must lie below the first breakpoint, so the factor depends on its sign; at 0
    // the two coincide.
    double lower = refs[0] >= 0 ? refs[0] * 0.8 : refs[0] * 1.2;
    for (int i = 0; i < n - 1; ++i) {
        const double mid = (refs[i] + refs[i + 1]) * 0.5;
        // A value on a midpoint belongs to the next cell: for {10, 20, 40}, 15 gives index 1 with
        // edges 15 and 30.
        if (x < mid)
            return TAxisHit{i, lower, refs[i], mid};
        lower = mid;
    }
    const double last = refs[n - 1];
    return TAxisHit{n - 1, lower, last, last > 0 ? last * 1.2 : last * 0.8};
}

int CentreOnAxis(const TAxisHit& hit, double x, int near, int far)
{
    if (!std::isfinite(x) || x < hit.Lower)
        return near;
    if (x > hit.Upper)
        return far;
    const int half = (far - near) / 2;
    double at = 0;
    if (x <= hit.Reference) {
        // Happens for a first breakpoint of 0, whose lower edge is also 0; the division below
        // needs a width.
        if (hit.Reference == hit.Lower)
            return near;
        // Edges 15 and 30 around 20, drawn from 100 to 140, put 18 at 20 * 3 / 5 + 100 = 112.
        at = half * (x - hit.Lower) / (hit.Reference - hit.Lower) + near;
    } else {
        if (hit.Upper == hit.Reference)
            return far;
        at = far - half * (hit.Upper - x) / (hit.Upper - hit.Reference);
    }
    return int(std::clamp(std::trunc(at), double(std::min(near, far)), double(std::max(near, far))));
}

QString BlockToText(const std::vector<std::vector<double>>& rows)
{
    QStringList lines;
    for (const auto& row : rows) {
        QStringList cells;
        for (double v : row)
            cells << FloatToStr(v);
        lines << cells.join(QChar('\t'));
    }
    return lines.join(QStringLiteral("\r\n"));
}

QString MsgValue(const QStringList& lines, const QString& name)
{
    const QString prefix = name + QChar('=');
    // The first match wins, and the '=' in the prefix keeps "Temp" from matching "Temperature=5".
    for (const QString& line : lines)
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    return {};
}

std::optional<TPasteBlock> ParsePasteBlock(const QString& text)
{
    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (body.endsWith(QChar('\n')))
        body.chop(1);
    if (body.isEmpty())
        return std::nullopt;
    TPasteBlock block;
    const QStringList lines = body.split(QChar('\n'));
    block.Fields = int(lines.first().count(QChar('\t'))) + 1;
    for (const QString& line : lines) {
        const QStringList fields = line.split(QChar('\t'));
        // One uneven line or unreadable field rejects the whole text, so a caller never receives
        // part of a block.
        if (fields.size() != block.Fields)
            return std::nullopt;
        std::vector<double> values;
        for (const QString& field : fields) {
            double v = 0;
            if (!TryStrToFloat(field, v))
                return std::nullopt;
            values.push_back(v);
        }
        block.Lines.push_back(std::move(values));
    }
    return block;
}

void TUndoHistory::Add(TUndoGroup group)
{
    if (int(groups.size()) >= MaxGroups)
        groups.pop_front();
    groups.push_back(std::move(group));
}

std::optional<TUndoGroup> TUndoHistory::TakeNewest()
{
    if (groups.empty())
        return std::nullopt;
    TUndoGroup group = std::move(groups.back());
    groups.pop_back();
    return group;
}
