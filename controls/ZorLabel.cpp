/*
 * Turns the value of a bound variable into a caption and paints it cheaply. HandleMessage stores
 * what a change message brings in m_shown, m_state or m_vectorText, and UpdateText builds the
 * caption from those fields and the settings. SetCaption then sets the text and asks either the
 * label or its parent for the repaint. For painting, GlyphCaption lays the text out once per text
 * and font, and PaintCaption draws that layout. It must therefore run after GlyphCaption, whether
 * the label paints itself or its parent's layer does.
 */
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

#include <array>
#include <cmath>
#include <memory>

TZorLabel::TZorLabel(QWidget* parent)
    : TCompanionHost<QLabel>(parent, {false, false})
    , m_resizer(new TResizer(this))
    , m_onColor(palette().color(QPalette::WindowText))
    , m_offColor(m_onColor)
{
    // The default style is a labelled one, so its companion label has to exist from the start.
    m_companions.CreateCaptionLabel();
    UpdateText();
    TCaptionLayer::Join(this, m_layer);
}

TZorLabel::~TZorLabel()
{
    TCaptionLayer::Forget(this);
    TCaptionLayer::Leave(this, m_layer);
}

void TZorLabel::SetValue(TZorSerialData* variable)
{
    // Null passes this test and reaches the link as no variable.
    if (variable && variable->Kind() != skPacket && variable->Kind() != skVector)
        return;
    // Forgetting the cached packet before the link changes makes the next packet message rebuild
    // the caption, even when the new variable has the same raw value as the old one.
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
        // Flag styles refresh only m_state and the others only m_shown. The field not refreshed
        // keeps its value, so the comparison below sees no change in it.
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
            // Adding 0.5 rounds to the nearest code, so 64.7 becomes 65, 'A'. Only the low byte
            // counts, which means 256 also ends the text.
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
    // Setting a palette sends a change event and repaints, so an unchanged colour stops here; flag
    // styles come this way on each rebuild.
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
    // A vector shows its text whatever the style is. This test also has to come first because the
    // cast below holds only for packets, the one other kind SetValue accepts.
    if (v && v->Kind() == skVector) {
        caption = m_vectorText;
    } else if (m_style == lsValue || m_style == lsLabeledValue) {
        // The raw value is compared, before any unit conversion, and the fixed text gets no unit.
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
        // The number is matched as text, so an entry must be spelled just as FloatToStr writes it.
        // The two lists pair up by index and the last duplicate wins. With "0", "1" and "Off",
        // "On", 1 shows "On" and 7 shows "7 (?)".
        const int i = EnumECUValues.lastIndexOf(t);
        caption = i >= 0 && i < EnumUserValues.size() ? EnumUserValues[i] : t + QStringLiteral(" (?)");
    } else {
        SetFontColor(m_state ? m_onColor : m_offColor);
        caption = m_state ? m_onText : m_offText;
    }
    if (caption != text())
        SetCaption(caption);
    // Kept even when the text did not change, since HandleMessage compares against it.
    m_caption = caption;
}

void TZorLabel::SetCaption(const QString& caption)
{
    QWidget* parent = parentWidget();
    // A label in its parent's caption layer has its place repainted by the
    // parent: a panel of live labels is then one widget for Qt to repaint,
    // not one for each label.
    if (!m_layer || !parent || !isVisible() || !updatesEnabled() || graphicsEffect() || internalWinId()) {
        setText(caption);
        return;
    }
    // With updates off, setText cannot schedule a repaint of the label itself. The attribute is
    // set directly because setUpdatesEnabled(true) would call update(). Clearing it afterwards
    // restores the earlier state, as the test above let only labels with updates enabled through.
    setAttribute(Qt::WA_UpdatesDisabled, true);
    setText(caption);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    parent->update(contentsRect().translated(pos()));
}

namespace {
// A glyph of a raw font: index (0 when the font lacks it), advance and box.
struct TGlyph {
    quint32 Index = 0;
    double Advance = 0;
    QRectF Box;
};

// One raw font per font in use, shared by the labels, with the glyphs of the
// Latin-1 characters looked up once; the labels of a form mostly share one
// font, so the last one is kept at hand.
struct TFontGlyphs {
    QRawFont Raw;
    std::array<TGlyph, 256> Latin;
    // Marks the Latin entries already looked up. A character the font lacks is remembered too,
    // with Index 0.
    std::array<bool, 256> Known{};

    TGlyph Of(QChar c)
    {
        const char16_t u = c.unicode();
        if (u < 256 && Known[u])
            return Latin[u];
        TGlyph g;
        const QList<quint32> index = Raw.glyphIndexesForString(QString(c));
        // Anything but exactly one real glyph leaves Index at 0, which makes GlyphCaption give up
        // on the whole caption.
        if (index.size() == 1 && index[0] != 0) {
            g.Index = index[0];
            g.Advance = Raw.advancesForGlyphIndexes(index).value(0).x();
            g.Box = Raw.boundingRect(g.Index);
        }
        if (u < 256) {
            Latin[u] = g;
            Known[u] = true;
        }
        return g;
    }
};

TFontGlyphs& GlyphsOf(const QFont& font)
{
    static QFont lastFont;
    static TFontGlyphs* last = nullptr;
    // The entries are held by pointer, so last and the returned references stay valid when the
    // hash grows. Nothing here removes an entry. The statics have no lock and rely on widgets
    // being used on the GUI thread only.
    static QHash<QString, std::shared_ptr<TFontGlyphs>> fonts;
    if (last && font == lastFont)
        return *last;
    const QString key = font.key();
    auto it = fonts.find(key);
    if (it == fonts.end()) {
        auto glyphs = std::make_shared<TFontGlyphs>();
        glyphs->Raw = QRawFont::fromFont(font);
        it = fonts.insert(key, glyphs);
    }
    lastFont = font;
    last = it->get();
    return *last;
}
}

const TZorLabel::TGlyphCaption& TZorLabel::GlyphCaption()
{
    const QString& caption = text();
    if (m_glyphs.Text == caption && m_glyphs.Font == font())
        return m_glyphs;
    m_glyphs.Text = caption;
    m_glyphs.Font = font();
    // Cleared before the early returns, so a failed layout is cached as well and not tried again
    // until the text or font changes.
    m_glyphs.Usable = false;
    m_glyphs.PlainText = !caption.contains(QLatin1Char('\n')) && !caption.contains(QLatin1Char('&'))
        && !Qt::mightBeRichText(caption);
    // Latin text only: other scripts need shaping.
    for (QChar c : caption)
        if (c.unicode() >= 0x0300 || c.isSurrogate())
            return m_glyphs;
    TFontGlyphs& font = GlyphsOf(m_glyphs.Font);
    if (!font.Raw.isValid())
        return m_glyphs;
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(caption.size());
    positions.reserve(caption.size());
    double x = 0;
    // Whole-pixel glyph positions, as hinted text is laid out.
    const double baseline = std::round(font.Raw.ascent());
    QRectF ink;
    for (QChar c : caption) {
        const TGlyph g = font.Of(c);
        if (g.Index == 0)
            return m_glyphs;
        // Only the drawn position is rounded while x keeps its fraction, so errors do not add up:
        // advances of 6.4 place glyphs at 0, 6, 13 and 19, not at 0, 6, 12 and 18.
        const QPointF at(std::round(x), baseline);
        indexes.append(g.Index);
        positions.append(at);
        ink |= g.Box.translated(at);
        x += g.Advance;
    }
    m_glyphs.Run.setRawFont(font.Raw);
    m_glyphs.Run.setGlyphIndexes(indexes);
    m_glyphs.Run.setPositions(positions);
    // Alignment uses this size from advances and font height; the ink box can reach beyond it and
    // serves for the clipping test.
    m_glyphs.Size = QSizeF(x, font.Raw.ascent() + font.Raw.descent());
    // The whole pixels the glyphs may touch.
    m_glyphs.Ink = ink.toAlignedRect();
    m_glyphs.Usable = true;
    return m_glyphs;
}

bool TZorLabel::PlainCaption() const
{
    // QLabel's default indent of -1 adds no space when there is no frame, so it counts as plain.
    return frameShape() == QFrame::NoFrame && !wordWrap() && margin() == 0 && indent() <= 0
        && textFormat() != Qt::RichText && pixmap().isNull();
}

bool TZorLabel::PaintsAsCaption()
{
    // Each of these changes how the label looks or is composed in a way that drawing glyphs on the
    // parent would not reproduce.
    if (!PlainCaption() || autoFillBackground() || graphicsEffect() || internalWinId()
        || testAttribute(Qt::WA_StyleSheet) || !mask().isEmpty())
        return false;
    // Also brings m_glyphs up to date for the PaintCaption call that may follow.
    const TGlyphCaption& glyphs = GlyphCaption();
    if (text().isEmpty())
        return true;
    if (!glyphs.PlainText || !glyphs.Usable)
        return false;
    // A child widget would have to appear above the caption, so such a label paints itself.
    for (QObject* child : children())
        if (child->isWidgetType())
            return false;
    return true;
}

void TZorLabel::TCaptionBatch::Flush(QPainter& p)
{
    if (Indexes.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(Font);
    run.setGlyphIndexes(Indexes);
    run.setPositions(Positions);
    p.setPen(Color);
    // The positions already include each label's offset, hence the zero origin. The lists are
    // emptied for the next batch, while font and colour stay until PaintCaption replaces them.
    p.drawGlyphRun(QPointF(0, 0), run);
    Indexes.clear();
    Positions.clear();
}

// Reads m_glyphs without refreshing it. With a batch, the caption may only be queued on return, so
// the caller has to call Flush after the last label.
void TZorLabel::PaintCaption(QPainter& p, QPoint origin, TCaptionBatch* batch)
{
    const TGlyphCaption& glyphs = m_glyphs;
    if (glyphs.Text.isEmpty())
        return;
    const QSizeF size = glyphs.Size;
    const QRect r = contentsRect();
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    double x = r.left();
    // QRect::right() is the last pixel inside, hence the + 1. In contents 100 wide starting at 0,
    // a caption of 40 starts at 60 when right-aligned and at 30 when centred.
    if (align & Qt::AlignRight)
        x = r.right() + 1 - size.width();
    else if (align & Qt::AlignHCenter)
        x = r.left() + (r.width() - size.width()) / 2;
    double y = r.top();
    if (align & Qt::AlignBottom)
        y = r.bottom() + 1 - size.height();
    else if (!(align & Qt::AlignTop))
        y = r.top() + (r.height() - size.height()) / 2;
    const QPoint at(int(std::round(x)), int(std::round(y)));
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Normal : QPalette::Disabled;
    const QColor& color = palette().color(group, foregroundRole());
    // Clipped to the contents when the caption is larger, else to the label.
    const QRect clip = (size.width() > r.width() || size.height() > r.height() ? r : rect()).translated(origin);
    // Tested with the ink box, so a caption that fits by its size but has a glyph reaching outside
    // is still clipped.
    const bool clipped = !clip.contains(glyphs.Ink.translated(at + origin));
    if (batch) {
        const QRawFont font = glyphs.Run.rawFont();
        // Gathered glyphs are drawn before a caption that cannot join them, which keeps the labels
        // in painting order. A clipped caption then goes on to be drawn alone below.
        if (clipped || batch->Font != font || batch->Color != color)
            batch->Flush(p);
        if (!clipped) {
            batch->Font = font;
            batch->Color = color;
            const QPointF offset(at + origin);
            batch->Indexes.append(glyphs.Run.glyphIndexes());
            for (const QPointF& position : glyphs.Run.positions())
                batch->Positions.append(position + offset);
            return;
        }
    }
    p.setPen(color);
    if (clipped)
        p.setClipRect(clip);
    p.drawGlyphRun(QPointF(at + origin), glyphs.Run);
    if (clipped)
        p.setClipping(false);
}

void TZorLabel::paintEvent(QPaintEvent* event)
{
    // Checked before GlyphCaption, so frames, pixmaps or wrapped text cost no layout here and go
    // straight to QLabel.
    if (!PlainCaption()) {
        QLabel::paintEvent(event);
        return;
    }
    const TGlyphCaption& glyphs = GlyphCaption();
    if (glyphs.Text.isEmpty())
        return;
    if (!glyphs.PlainText || !glyphs.Usable) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    PaintCaption(p, QPoint());
}

void TZorLabel::changeEvent(QEvent* event)
{
    TCompanionHost<QLabel>::changeEvent(event);
    // A new parent means another caption layer, so the label joins again once the base class has
    // handled the change.
    if (event->type() == QEvent::ParentChange)
        TCaptionLayer::Join(this, m_layer);
}
