#pragma once
// The one scaler of forms and frames: the screen-scaling rule against the
// 1024 x 768 design and ChangeScale, which scales a window's controls and
// fonts by a ratio. Qt's own high-DPI scaling stays underneath: sizes here
// are device-independent pixels.
#include <QFont>
#include <QSize>

class QWidget;

struct TScaleRatio {
    int Multiplier = 1;
    int Divisor = 1;

    bool IsIdentity() const { return Multiplier == Divisor; }
    TScaleRatio Inverse() const { return {Divisor, Multiplier}; }
    int Scale(int v) const;
};

constexpr QSize DesignScreenSize(1024, 768);

// The ratio for a screen of W x H: none for 1024 x 768; else W / 1024 on
// screens narrower than 1.3 : 1 and H / 768 on wider ones (as H*W over
// H*1024 or W*768).
TScaleRatio ScreenScaleRatio(QSize screen);
// The ratio of the About box: always H / 768.
TScaleRatio ScreenHeightRatio(QSize screen);
// The primary screen's size; the design size without a screen.
QSize ScreenSize();

// The font in a size factor times its own: a font set in pixels by its pixel
// size (rounded, at least 1 pixel), else by its point size.
QFont ScaledFont(QFont font, double factor);
QFont ScaledFont(const QFont& font, TScaleRatio ratio);
// Scales the widget's size (and position, unless it is a window) and that of
// every widget under it by the ratio, and the fonts: a window's, and each
// that a widget sets with a size of its own (the others follow their parent).
void ChangeScale(QWidget* widget, TScaleRatio ratio);

// ScaleToScreen: ChangeScale by ScreenScaleRatio(ScreenSize()) when
// zoomFactor is 1; true when it scaled.
bool ScaleToScreen(QWidget* widget, int zoomFactor);
