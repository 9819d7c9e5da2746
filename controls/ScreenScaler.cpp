/*
 * Resizes a widget tree by an integer ratio that is derived from the screen size. ScaleToScreen
 * asks ScreenScaleRatio for the ratio and passes it to ChangeScale, which checks it and lets
 * ScaleTree walk down through the children. Every length goes through TScaleRatio::Scale, while
 * fonts go through ScaledFont.
 */
#include "controls/ScreenScaler.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

int TScaleRatio::Scale(int v) const
{
    if (Divisor == 0)
        return v;
    // Rounded to the nearest pixel, halves away from zero, as a form's own
    // scaling does.
    const int64_t n = int64_t(v) * Multiplier;
    // Half the divisor is added away from zero before the truncating division: at 3/2, 5 gives (15
    // + 1) / 2 = 8 and -5 gives -8. The product needs 64 bits: a 1920 x 1080 screen has the
    // multiplier 2073600, which times 1080 no longer fits in 32.
    const int64_t half = Divisor / 2;
    return int((n >= 0 ? n + half : n - half) / Divisor);
}

TScaleRatio ScreenScaleRatio(QSize screen)
{
    const int w = screen.width();
    const int h = screen.height();
    if (screen == DesignScreenSize || w <= 0 || h <= 0)
        return {};
    // 1280 x 1024 is below 1.3 : 1 and gives 1310720 / 1048576 = 1.25; 1920 x 1080 is above it and
    // gives 2073600 / 1474560 = 1.40625.
    if (double(w) < 1.3 * double(h))
        return {h * w, h * DesignScreenSize.width()};
    return {h * w, w * DesignScreenSize.height()};
}

TScaleRatio ScreenHeightRatio(QSize screen)
{
    if (screen.height() <= 0)
        return {};
    return {screen.height(), DesignScreenSize.height()};
}

QSize ScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : DesignScreenSize;
}

QFont ScaledFont(QFont font, double factor)
{
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * factor))));
    else if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

QFont ScaledFont(const QFont& font, TScaleRatio ratio)
{
    if (ratio.Divisor <= 0 || ratio.Multiplier <= 0)
        return font;
    return ScaledFont(font, double(ratio.Multiplier) / ratio.Divisor);
}

namespace {
// A widget's own font size; one it inherits follows its parent's.
bool SetsOwnFontSize(const QWidget* widget)
{
    return widget->testAttribute(Qt::WA_SetFont) && (widget->font().resolveMask() & QFont::SizeResolved) != 0;
}

void ScaleFont(QWidget* widget, const TScaleRatio& ratio)
{
    // An inherited size already follows the scaled parent; scaling it here too would apply the
    // ratio twice.
    if (widget->isWindow() || SetsOwnFontSize(widget))
        widget->setFont(ScaledFont(widget->font(), ratio));
}

void ScaleTree(QWidget* widget, const TScaleRatio& ratio)
{
    // The geometry is read before the minimum size changes, because a larger minimum can itself
    // enlarge the widget.
    const QRect r = widget->geometry();
    const QSize min = widget->minimumSize();
    if (!min.isEmpty())
        widget->setMinimumSize(ratio.Scale(min.width()), ratio.Scale(min.height()));
    if (widget->isWindow())
        widget->resize(ratio.Scale(r.width()), ratio.Scale(r.height()));
    else
        widget->setGeometry(ratio.Scale(r.x()), ratio.Scale(r.y()), ratio.Scale(r.width()), ratio.Scale(r.height()));
    ScaleFont(widget, ratio);
    for (QObject* child : widget->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow())
            ScaleTree(w, ratio);
}
}

void ChangeScale(QWidget* widget, TScaleRatio ratio)
{
    if (!widget || ratio.IsIdentity() || ratio.Multiplier <= 0 || ratio.Divisor <= 0)
        return;
    // Nothing records that a widget was scaled, so a second call compounds: at 5/4, 100 pixels
    // become 125, then 156.
    ScaleTree(widget, ratio);
}

bool ScaleToScreen(QWidget* widget, int zoomFactor)
{
    if (zoomFactor != 1)
        return false;
    const TScaleRatio ratio = ScreenScaleRatio(ScreenSize());
    if (ratio.IsIdentity())
        return false;
    ChangeScale(widget, ratio);
    return true;
}
