#pragma once
// Simple line symbols for the button faces and icons, drawn into a square.
#include <QColor>
#include <QRectF>

class QPainter;

enum class TSymbol {
    Load, Configure, Diagnosis, Exit, Reprogram, Save, Reset, ViewData, Folder,
    NextMarker, PrevMarker, RunStop, Print, Export, CursorX1, CursorX2, CursorDelta,
    Key, Dot,
};

void DrawSymbol(QPainter& p, TSymbol symbol, const QRectF& box, const QColor& color);
