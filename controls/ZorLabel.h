#pragma once
// A read-only display of one live value bound to a packet variable or a
// vector: a number formatted by a pattern, a flag as one of two texts and
// colours, an enumeration as a user text, or the text a vector of character
// codes holds. The caption is rebuilt on every change message and set only
// when it differs.
#include "controls/CaptionLayer.h"
#include "controls/Companions.h"
#include "ecu/SerialData.h"
#include "ecu/Unitumtransform.h"

#include <QLabel>
#include <QGlyphRun>
#include <QRawFont>
#include <QStringList>

class TResizer;

enum TLabelStyle { lsValue, lsLabeledValue, lsFlag, lsLabeledFlag, lsEnum };

class TZorLabel : public TCompanionHost<QLabel>, public MessageTarget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TZorLabel)

public:
    explicit TZorLabel(QWidget* parent);
    ~TZorLabel() override;

    TResizer* Resizer() const { return m_resizer; }
    TChildLabel* ChildLabel() const { return m_companions.CaptionLabel(); }

    // A packet variable or a vector; any other kind is ignored and the
    // previous binding stays.
    TZorSerialData* Value() const { return m_link.Data(); }
    void SetValue(TZorSerialData* variable);

    TLabelStyle Style() const { return m_style; }
    void SetStyle(TLabelStyle style);
    QString OnText() const { return m_onText; }
    QString OffText() const { return m_offText; }
    // Index 1 OnText, 2 OffText.
    void SetStateText(int index, const QString& text);
    QColor OnColor() const { return m_onColor; }
    QColor OffColor() const { return m_offColor; }
    // Index 1 OnColor, 2 OffColor.
    void SetStateColor(int index, const QColor& color);
    QString DataFormat() const { return m_format; }
    void SetDataFormat(const QString& format);
    bool State() const { return m_state; }
    void SetState(bool state);

    bool FixedEnable = false;
    int FixedEcuValue = 0;
    QString FixedText = QStringLiteral("----");
    QStringList EnumUserValues;
    QStringList EnumECUValues;

    bool MeasureUnitEnable = false;
    TEnumMeasureUnit MeasureUnitSystem = muNone;
    TEnumMeasureUnit MeasureUnitUser() const { return m_unitUser; }
    void SetMeasureUnitUser(TEnumMeasureUnit unit);
    bool UseUnitLabel() const { return m_useUnit; }
    void SetUseUnitLabel(bool use);
    QString UnitLabel() const { return m_unit; }
    void SetUnitLabel(const QString& unit);

    // Rebuilds the caption from what the label holds.
    void UpdateText();

    LRESULT HandleMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;

protected:
    // A plain one-line caption is drawn as a glyph run of the label's font
    // (the live poll repaints many labels 40 times a second, and a full text
    // layout per paint costs most of that); anything else is QLabel's own
    // painting.
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TCaptionLayer;
    void SetFontColor(const QColor& color);
    // QLabel::setText, with the label's repaint asked of its parent when the
    // parent's caption layer holds it.
    void SetCaption(const QString& caption);
    // A plain one-line caption in the label's own font: painted as glyphs,
    // by the label or by its parent's caption layer.
    bool PlainCaption() const;
    // True when the caption layer may paint the label in its place: a plain
    // caption, nothing of its own beneath or above it.
    bool PaintsAsCaption();
    // Captions of one font and colour gathered into one glyph run: drawing
    // each label's few glyphs as a run of its own costs more than the glyphs.
    struct TCaptionBatch {
        QRawFont Font;
        QColor Color;
        QList<quint32> Indexes;
        QList<QPointF> Positions;
        void Flush(QPainter& p);
    };
    // The caption as paintEvent draws it, with the label's top left at
    // origin; added to the batch when one is given and the caption needs no
    // clipping (the batch is drawn first when the caption cannot join it).
    void PaintCaption(QPainter& p, QPoint origin, TCaptionBatch* batch = nullptr);

    TSerialDataLink m_link{this};
    TResizer* m_resizer;
    TLabelStyle m_style = lsLabeledValue;
    QString m_onText = QStringLiteral("ON");
    QString m_offText = QStringLiteral("OFF");
    QColor m_onColor;
    QColor m_offColor;
    QString m_format;
    bool m_state = false;
    TEnumMeasureUnit m_unitUser = muNone;
    bool m_useUnit = false;
    QString m_unit;
    double m_shown = 0;
    QString m_vectorText = QStringLiteral("n.d.");
    // The packet value the caption was last built from, and that caption.
    const TZorSerialData* m_captionOf = nullptr;
    int m_captionRaw = 0;
    QString m_caption;
    // The caption as glyphs of the label's font, laid out without shaping
    // (digits, signs and units need none); not usable when the font lacks a
    // character.
    struct TGlyphCaption {
        QString Text;
        QFont Font;
        QGlyphRun Run;
        QSizeF Size;
        // The pixels the glyphs may touch, from the run's origin.
        QRect Ink;
        // No line break, mnemonic or markup.
        bool PlainText = false;
        bool Usable = false;
    };
    const TGlyphCaption& GlyphCaption();
    TGlyphCaption m_glyphs;
    QPointer<TCaptionLayer> m_layer;
    bool m_layerSkipped = false;
};
