#include "Symbols.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Coordinates in a 0..100 square mapped into the box.
struct Grid {
    QRectF box;
    QPointF operator()(double x, double y) const
    {
        return {box.left() + box.width() * x / 100.0, box.top() + box.height() * y / 100.0};
    }
    double s(double v) const { return box.width() * v / 100.0; }
};

void Folder(QPainter& p, const Grid& g)
{
    QPainterPath path;
    path.moveTo(g(8, 28));
    path.lineTo(g(38, 28));
    path.lineTo(g(46, 36));
    path.lineTo(g(92, 36));
    path.lineTo(g(92, 84));
    path.lineTo(g(8, 84));
    path.closeSubpath();
    p.drawPath(path);
}

void Arrow(QPainter& p, const Grid& g, QPointF from, QPointF to)
{
    p.drawLine(g(from.x(), from.y()), g(to.x(), to.y()));
    const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
    for (double side : {-0.6, 0.6}) {
        const double a = angle + M_PI + side;
        p.drawLine(g(to.x(), to.y()), g(to.x() + 18 * std::cos(a), to.y() + 18 * std::sin(a)));
    }
}

void Text(QPainter& p, const Grid& g, const QString& text)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(std::max(6, int(g.s(text.size() > 1 ? 34 : 46))));
    p.setFont(font);
    p.drawText(g.box.adjusted(0, g.s(40), 0, 0), Qt::AlignHCenter | Qt::AlignTop, text);
}

} // namespace

void DrawSymbol(QPainter& p, TSymbol symbol, const QRectF& box, const QColor& color)
{
    const Grid g{box};
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, std::max(1.5, g.s(7)), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (symbol) {
    case TSymbol::Load:
        Folder(p, g);
        Arrow(p, g, {50, 76}, {50, 46});
        break;
    case TSymbol::Configure: {
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            p.drawLine(g(50 + 30 * std::cos(a), 50 + 30 * std::sin(a)), g(50 + 42 * std::cos(a), 50 + 42 * std::sin(a)));
        }
        p.drawEllipse(g(50, 50), g.s(30), g.s(30));
        p.drawEllipse(g(50, 50), g.s(11), g.s(11));
        break;
    }
    case TSymbol::Diagnosis: {
        QPainterPath path;
        path.moveTo(g(6, 55));
        path.lineTo(g(30, 55));
        path.lineTo(g(40, 22));
        path.lineTo(g(55, 85));
        path.lineTo(g(66, 45));
        path.lineTo(g(74, 55));
        path.lineTo(g(94, 55));
        p.drawPath(path);
        break;
    }
    case TSymbol::Exit:
        p.drawRect(QRectF(g(12, 10), g(54, 90)));
        Arrow(p, g, {40, 50}, {92, 50});
        break;
    case TSymbol::Reprogram:
        p.drawRect(QRectF(g(24, 24), g(76, 76)));
        for (int i = 0; i < 4; ++i) {
            const double c = 32 + i * 12;
            p.drawLine(g(c, 8), g(c, 24));
            p.drawLine(g(c, 76), g(c, 92));
            p.drawLine(g(8, c), g(24, c));
            p.drawLine(g(76, c), g(92, c));
        }
        break;
    case TSymbol::Save: {
        QPainterPath path;
        path.moveTo(g(10, 10));
        path.lineTo(g(76, 10));
        path.lineTo(g(90, 24));
        path.lineTo(g(90, 90));
        path.lineTo(g(10, 90));
        path.closeSubpath();
        p.drawPath(path);
        p.drawRect(QRectF(g(28, 10), g(68, 34)));
        p.drawRect(QRectF(g(24, 56), g(76, 90)));
        break;
    }
    case TSymbol::Reset: {
        const QRectF arc(g(16, 16), g(84, 84));
        p.drawArc(arc, 60 * 16, 300 * 16);
        Arrow(p, g, {50, 18}, {70, 20});
        break;
    }
    case TSymbol::ViewData:
        p.drawArc(QRectF(g(10, 20), g(90, 100)), 0, 180 * 16);
        p.drawLine(g(50, 60), g(72, 36));
        p.setBrush(color);
        p.drawEllipse(g(50, 60), g.s(6), g.s(6));
        break;
    case TSymbol::Folder:
        Folder(p, g);
        break;
    case TSymbol::NextMarker:
        p.drawLine(g(20, 10), g(20, 90));
        Arrow(p, g, {36, 50}, {90, 50});
        break;
    case TSymbol::PrevMarker:
        p.drawLine(g(80, 10), g(80, 90));
        Arrow(p, g, {64, 50}, {10, 50});
        break;
    case TSymbol::RunStop: {
        QPainterPath play;
        play.moveTo(g(10, 16));
        play.lineTo(g(48, 50));
        play.lineTo(g(10, 84));
        play.closeSubpath();
        p.setBrush(color);
        p.drawPath(play);
        p.drawRect(QRectF(g(60, 18), g(90, 82)));
        break;
    }
    case TSymbol::Print:
        p.drawRect(QRectF(g(10, 38), g(90, 74)));
        p.drawRect(QRectF(g(26, 10), g(74, 38)));
        p.drawRect(QRectF(g(26, 62), g(74, 92)));
        break;
    case TSymbol::Export:
        p.drawRect(QRectF(g(10, 30), g(62, 90)));
        Arrow(p, g, {40, 60}, {92, 12});
        break;
    case TSymbol::CursorX1:
    case TSymbol::CursorX2:
    case TSymbol::CursorDelta:
        p.drawLine(g(50, 4), g(50, 34));
        Text(p, g, symbol == TSymbol::CursorX1 ? QStringLiteral("X1")
                 : symbol == TSymbol::CursorX2 ? QStringLiteral("X2")
                                               : QString(QChar(0x0394)) + QLatin1Char('X'));
        break;
    case TSymbol::Key:
        p.drawEllipse(g(28, 50), g.s(18), g.s(18));
        p.drawLine(g(46, 50), g(92, 50));
        p.drawLine(g(78, 50), g(78, 66));
        p.drawLine(g(90, 50), g(90, 62));
        break;
    case TSymbol::Dot:
        p.setBrush(color);
        p.drawEllipse(g(50, 50), g.s(22), g.s(22));
        break;
    }
    p.restore();
}
