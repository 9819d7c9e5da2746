/*
 * Keeps eight border pictures and a few look settings and paints the panel from them. The setters
 * store a value and ask for a repaint; no positions are kept, since PieceRect works them out from
 * the present sizes of the panel and the pictures, so a resize or a new picture needs no further
 * step. Painting goes from back to front: fill, bevels, caption, pictures, then OnPaint.
 */
#include "controls/PanelImage.h"
#include "controls/Repaint.h"

#include <QPainter>
#include <qdrawutil.h>

TPanelImage::TPanelImage(QWidget* parent)
    : QFrame(parent)
{
    resize(80, 80);
}

// Repaints without a comparison, which for two images can mean going through their pixels. A null
// image removes the piece; an edge beside a removed corner then runs on to the panel's side.
void TPanelImage::SetPicture(TPiece piece, const QImage& picture)
{
    m_pieces[piece] = picture;
    update();
}

void TPanelImage::SetAlphaBlend(bool on)
{
    SetAndRepaint(*this, m_alphaBlend, on);
}

void TPanelImage::SetAlphaValue(int value)
{
    // Not a clamp to the nearer end: -1 gives 255, fully opaque, just as 300 does.
    m_alphaValue = value < 0 || value > 255 ? 255 : value;
    update();
}

void TPanelImage::SetSingleImage(bool on)
{
    SetAndRepaint(*this, m_singleImage, on);
}

void TPanelImage::SetTransparent(bool on)
{
    SetAndRepaint(*this, m_transparent, on);
}

void TPanelImage::SetColor(const QColor& color)
{
    SetAndRepaint(*this, m_color, color);
}

void TPanelImage::SetBevelInner(TBevel bevel)
{
    SetAndRepaint(*this, m_bevelInner, bevel);
}

void TPanelImage::SetBevelOuter(TBevel bevel)
{
    SetAndRepaint(*this, m_bevelOuter, bevel);
}

void TPanelImage::SetCaption(const QString& caption)
{
    SetAndRepaint(*this, m_caption, caption);
}

QRect TPanelImage::PieceRect(TPiece piece) const
{
    const int W = width();
    const int H = height();
    auto w = [this](TPiece p) { return m_pieces[p].isNull() ? 0 : m_pieces[p].width(); };
    auto h = [this](TPiece p) { return m_pieces[p].isNull() ? 0 : m_pieces[p].height(); };
    // Right and bottom are the first pixels outside, while QRect's two-point form includes its
    // last pixel, hence the minus 1: ltrb(0, 0, 10, 10) is 10 by 10.
    auto ltrb = [](int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r - 1, b - 1)); };
    switch (piece) {
    case pTopLeft:
        return ltrb(0, 0, w(pTopLeft), h(pTopLeft));
    case pTopRight:
        return ltrb(W - w(pTopRight), 0, W, h(pTopRight));
    case pTopCenter:
        // An edge fills what its corners leave: in a panel 80 wide with corners 10 and 12 wide it
        // runs from 10 up to 68, so 58 pixels.
        return ltrb(w(pTopLeft), 0, W - w(pTopRight), h(pTopCenter));
    case pBottomLeft:
        return ltrb(0, H - h(pBottomLeft), w(pBottomLeft), H);
    case pBottomRight:
        return ltrb(W - w(pBottomRight), H - h(pBottomRight), W, H);
    case pBottomCenter:
        return ltrb(w(pBottomLeft), H - h(pBottomCenter), W - w(pBottomRight), H);
    case pCenterLeft:
        return ltrb(0, h(pTopLeft), w(pCenterLeft), H - h(pBottomLeft));
    case pCenterRight:
        return ltrb(W - w(pCenterRight), h(pTopRight), W, H - h(pBottomRight));
    }
    return {};
}

void TPanelImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The panel's own fill, bevels and caption; the parent's background shows
    // instead when transparent or blended.
    if (!m_transparent && !m_alphaBlend)
        p.fillRect(rect(), m_color);
    QRect inner = rect();
    // Each bevel drawn moves the rectangle in by one pixel on every side; with both, an 80 by 80
    // panel centres its caption in 76 by 76.
    for (TBevel bevel : {m_bevelOuter, m_bevelInner}) {
        if (bevel == bvNone)
            continue;
        qDrawShadeRect(&p, inner, palette(), bevel == bvLowered, 1);
        inner.adjust(1, 1, -1, -1);
    }
    if (!m_caption.isEmpty())
        p.drawText(inner, Qt::AlignCenter, m_caption);

    if (m_alphaBlend) {
        // Only the pictures fade, as the bevels and the caption are already drawn; a value of 128
        // gives an opacity of about 0.5.
        p.setOpacity(m_alphaValue / 255.0);
        if (m_singleImage) {
            if (!m_pieces[pTopCenter].isNull())
                p.drawImage(rect(), m_pieces[pTopCenter]);
        } else {
            // Relies on pTopLeft and pCenterRight being the first and last names of TPiece, whose
            // values also index the eight entries of m_pieces.
            for (int i = pTopLeft; i <= pCenterRight; ++i) {
                if (!m_pieces[i].isNull())
                    p.drawImage(PieceRect(TPiece(i)), m_pieces[i]);
            }
        }
        // OnPaint receives this same painter and would otherwise draw faded too.
        p.setOpacity(1.0);
    } else {
        for (int i = pTopLeft; i <= pCenterRight; ++i) {
            const QImage& piece = m_pieces[i];
            if (piece.isNull())
                continue;
            const QRect r = PieceRect(TPiece(i));
            const bool corner = i == pTopLeft || i == pTopRight || i == pBottomLeft || i == pBottomRight;
            if (corner)
                p.drawImage(r.topLeft(), piece);
            else
                p.drawImage(r, piece);
        }
    }
    if (OnPaint)
        OnPaint(p);
}
