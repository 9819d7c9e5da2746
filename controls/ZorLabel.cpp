#include "controls/ZorLabel.h"

#include "controls/NumberEntry.h"
#include "controls/Resizer.h"
#include "ecu/ZorPacketData.h"
#include "ecu/ZorVector.h"
#include "platform/Numbers.h"
#include "platform/Win1252.h"

#include <QPainter>
#include <QPaintEvent>
#include <QStyle>
#include <QHash>
#include <QRawFont>

#include <cmath>

TZorLabel::TZorLabel(QWidget* parent)
    : TCompanionHost<QLabel>(parent, {false, false})
    , m_resizer(new TResizer(this))
    , m_onColor(palette().color(QPalette::WindowText))
    , m_offColor(m_onColor)
{
    m_companions.CreateCaptionLabel();
    UpdateText();
}

TZorLabel::~TZorLabel() = default;

void TZorLabel::SetValue(TZorSerialData* variable)
{
    if (variable && variable->Kind() != skPacket && variable->Kind() != skVector)
        return;
    m_captionOf = nullptr;
    m_link.SetData(variable);
}

void TZorLabel::SetStyle(TLabelStyle style)
{
    m_style = style;
    if (style == lsValue || style == lsFlag)
        m_companions.FreeCaptionLabel();
    else
        m_companions.CreateCaptionLabel();
    UpdateText();
}

void TZorLabel::SetStateText(int index, const QString& text)
{
    (index == 1 ? m_onText : m_offText) = text;
    UpdateText();
}

void TZorLabel::SetStateColor(int index, const QColor& color)
{
    (index == 1 ? m_onColor : m_offColor) = color;
    UpdateText();
}

void TZorLabel::SetDataFormat(const QString& format)
{
    m_format = format;
    UpdateText();
}

void TZorLabel::SetState(bool state)
{
    m_state = state;
    UpdateText();
}

void TZorLabel::SetMeasureUnitUser(TEnumMeasureUnit unit)
{
    m_unitUser = unit;
    UpdateText();
}

void TZorLabel::SetUseUnitLabel(bool use)
{
    m_useUnit = use;
    UpdateText();
}

void TZorLabel::SetUnitLabel(const QString& unit)
{
    m_unit = unit;
    UpdateText();
}

LRESULT TZorLabel::HandleMessage(unsigned message, WPARAM, LPARAM)
{
    TZorSerialData* v = Value();
    if (message != WM_SERIALDATA_CHANGED || !v)
        return 0;
    if (v->Kind() == skPacket) {
        auto* packet = static_cast<TZorPacketData*>(v);
        const bool flag = m_style == lsFlag || m_style == lsLabeledFlag;
        const bool state = flag ? packet->GetIntValue() != 0 : m_state;
        const double shown = flag ? m_shown : packet->GetValue();
        // The live poll tells every label on every packet: a caption built
        // from the same value and still shown stays as it is.
        if (m_captionOf == packet && m_captionRaw == packet->RawValue() && state == m_state && shown == m_shown
            && text() == m_caption)
            return 0;
        m_state = state;
        m_shown = shown;
        m_captionOf = packet;
        m_captionRaw = packet->RawValue();
    } else {
        // The characters up to the first zero; an element that cannot be read ends the text.
        auto* vector = static_cast<TZorVector*>(v);
        QByteArray bytes;
        for (int i = 0; i < vector->ArrayDimension(); ++i) {
            double value = 0;
            if (!vector->GetUserValueAt(&value, i))
                break;
            const char c = char(TruncToInt(value + 0.5) & 0xFF);
            if (c == 0)
                break;
            bytes.append(c);
        }
        m_vectorText = FromWin1252(bytes);
    }
    UpdateText();
    return 0;
}

void TZorLabel::SetFontColor(const QColor& color)
{
    if (palette().color(QPalette::WindowText) == color)
        return;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
}

void TZorLabel::UpdateText()
{
    TZorSerialData* v = Value();
    QString caption;
    if (v && v->Kind() == skVector) {
        caption = m_vectorText;
    } else if (m_style == lsValue || m_style == lsLabeledValue) {
        if (FixedEnable && v && static_cast<TZorPacketData*>(v)->RawValue() == FixedEcuValue) {
            caption = FixedText;
        } else {
            const double shown = MeasureUnitEnable ? ConvertMeasureUnit(MeasureUnitSystem, m_unitUser, m_shown, 0)
                                                   : m_shown;
            caption = m_format.isEmpty() ? FloatToStr(shown) : FormatFloat(m_format, shown);
            if (m_useUnit)
                caption += QLatin1Char(' ') + m_unit;
        }
    } else if (m_style == lsEnum) {
        const QString t = FloatToStr(m_shown);
        const int i = EnumECUValues.lastIndexOf(t);
        caption = i >= 0 && i < EnumUserValues.size() ? EnumUserValues[i] : t + QStringLiteral(" (?)");
    } else {
        SetFontColor(m_state ? m_onColor : m_offColor);
        caption = m_state ? m_onText : m_offText;
    }
    if (caption != text())
        setText(caption);
    m_caption = caption;
}

namespace {
// One raw font per font in use, shared by the labels; the labels of a form
// mostly share one font, so the last one is kept at hand.
const QRawFont& RawFontOf(const QFont& font)
{
    static QFont lastFont;
    static QRawFont lastRaw;
    static QHash<QString, QRawFont> fonts;
    if (lastRaw.isValid() && font == lastFont)
        return lastRaw;
    const QString key = font.key();
    auto it = fonts.find(key);
    if (it == fonts.end())
        it = fonts.insert(key, QRawFont::fromFont(font));
    lastFont = font;
    lastRaw = *it;
    return lastRaw;
}
}

const TZorLabel::TGlyphCaption& TZorLabel::GlyphCaption()
{
    const QString& caption = text();
    if (m_glyphs.Text == caption && m_glyphs.Font == font())
        return m_glyphs;
    m_glyphs.Text = caption;
    m_glyphs.Font = font();
    m_glyphs.Usable = false;
    // Latin text only: other scripts need shaping.
    for (QChar c : caption)
        if (c.unicode() >= 0x0300)
            return m_glyphs;
    const QRawFont& raw = RawFontOf(m_glyphs.Font);
    if (!raw.isValid())
        return m_glyphs;
    const QList<quint32> indexes = raw.glyphIndexesForString(caption);
    if (indexes.size() != caption.size() || indexes.contains(0u))
        return m_glyphs;
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(indexes);
    QList<QPointF> positions;
    positions.reserve(indexes.size());
    double x = 0;
    // Whole-pixel glyph positions, as hinted text is laid out.
    const double baseline = std::round(raw.ascent());
    for (const QPointF& a : advances) {
        positions.append(QPointF(std::round(x), baseline));
        x += a.x();
    }
    m_glyphs.Run.setRawFont(raw);
    m_glyphs.Run.setGlyphIndexes(indexes);
    m_glyphs.Run.setPositions(positions);
    m_glyphs.Size = QSizeF(x, raw.ascent() + raw.descent());
    m_glyphs.Usable = true;
    return m_glyphs;
}

void TZorLabel::paintEvent(QPaintEvent* event)
{
    const QString& caption = text();
    const bool plain = frameShape() == QFrame::NoFrame && !wordWrap() && margin() == 0 && indent() <= 0
        && textFormat() != Qt::RichText && !(textFormat() == Qt::AutoText && Qt::mightBeRichText(caption))
        && !caption.contains(QLatin1Char('\n')) && !caption.contains(QLatin1Char('&')) && pixmap().isNull();
    if (plain && caption.isEmpty())
        return;
    const TGlyphCaption* glyphs = plain ? &GlyphCaption() : nullptr;
    if (!glyphs || !glyphs->Usable) {
        QLabel::paintEvent(event);
        return;
    }
    const QSizeF size = glyphs->Size;
    const QRect r = contentsRect();
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    double x = r.left();
    if (align & Qt::AlignRight)
        x = r.right() + 1 - size.width();
    else if (align & Qt::AlignHCenter)
        x = r.left() + (r.width() - size.width()) / 2;
    double y = r.top();
    if (align & Qt::AlignBottom)
        y = r.bottom() + 1 - size.height();
    else if (!(align & Qt::AlignTop))
        y = r.top() + (r.height() - size.height()) / 2;
    QPainter p(this);
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Normal : QPalette::Disabled;
    p.setPen(palette().color(group, foregroundRole()));
    if (size.width() > r.width() || size.height() > r.height())
        p.setClipRect(r);
    p.drawGlyphRun(QPointF(std::round(x), std::round(y)), glyphs->Run);
}
