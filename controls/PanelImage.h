#pragma once
// A container panel framed by eight border pictures: four corners at their
// own size, four edges stretched between them; optionally alpha-blended over
// the parent's background or painted as one picture.
#include <QFrame>
#include <QImage>

#include <array>
#include <functional>

class TPanelImage : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPanelImage)

public:
    // The pieces in painting order.
    enum TPiece { pTopLeft, pTopRight, pTopCenter, pBottomLeft, pBottomRight, pBottomCenter, pCenterLeft, pCenterRight };
    enum TBevel { bvNone, bvLowered, bvRaised };

    explicit TPanelImage(QWidget* parent);

    const QImage& Picture(TPiece piece) const { return m_pieces[piece]; }
    void SetPicture(TPiece piece, const QImage& picture);
    const QImage& PictureTopLeft() const { return m_pieces[pTopLeft]; }
    void SetPictureTopLeft(const QImage& picture) { SetPicture(pTopLeft, picture); }
    const QImage& PictureTopCenter() const { return m_pieces[pTopCenter]; }
    void SetPictureTopCenter(const QImage& picture) { SetPicture(pTopCenter, picture); }
    const QImage& PictureTopRight() const { return m_pieces[pTopRight]; }
    void SetPictureTopRight(const QImage& picture) { SetPicture(pTopRight, picture); }
    const QImage& PictureCenterLeft() const { return m_pieces[pCenterLeft]; }
    void SetPictureCenterLeft(const QImage& picture) { SetPicture(pCenterLeft, picture); }
    const QImage& PictureCenterRight() const { return m_pieces[pCenterRight]; }
    void SetPictureCenterRight(const QImage& picture) { SetPicture(pCenterRight, picture); }
    const QImage& PictureBottomLeft() const { return m_pieces[pBottomLeft]; }
    void SetPictureBottomLeft(const QImage& picture) { SetPicture(pBottomLeft, picture); }
    const QImage& PictureBottomCenter() const { return m_pieces[pBottomCenter]; }
    void SetPictureBottomCenter(const QImage& picture) { SetPicture(pBottomCenter, picture); }
    const QImage& PictureBottomRight() const { return m_pieces[pBottomRight]; }
    void SetPictureBottomRight(const QImage& picture) { SetPicture(pBottomRight, picture); }

    bool AlphaBlend() const { return m_alphaBlend; }
    void SetAlphaBlend(bool on);
    int AlphaValue() const { return m_alphaValue; }
    // Outside 0..255 the value is stored as 255.
    void SetAlphaValue(int value);
    bool SingleImage() const { return m_singleImage; }
    void SetSingleImage(bool on);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);
    QColor Color() const { return m_color; }
    void SetColor(const QColor& color);
    TBevel BevelInner() const { return m_bevelInner; }
    void SetBevelInner(TBevel bevel);
    TBevel BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TBevel bevel);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);

    // The rectangle of a piece at the panel's size (an empty piece counts 0 by 0).
    QRect PieceRect(TPiece piece) const;

    // Further painting by the page that owns the panel, after the frame.
    std::function<void(QPainter&)> OnPaint;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QImage, 8> m_pieces;
    bool m_alphaBlend = false;
    int m_alphaValue = 255;
    bool m_singleImage = false;
    bool m_transparent = false;
    QColor m_color = Qt::white;
    TBevel m_bevelInner = bvNone;
    TBevel m_bevelOuter = bvNone;
    QString m_caption;
};
