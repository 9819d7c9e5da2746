#include "controls/ZorLabel.h"

#include "controls/NumberEntry.h"
#include "controls/Resizer.h"
#include "ecu/ZorPacketData.h"
#include "ecu/ZorVector.h"
#include "platform/Numbers.h"
#include "platform/Win1252.h"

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
        if (m_style == lsFlag || m_style == lsLabeledFlag)
            m_state = packet->GetIntValue() != 0;
        else
            m_shown = packet->GetValue();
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
}
