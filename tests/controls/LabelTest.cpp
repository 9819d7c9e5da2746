/*
 * Checks the captions a TZorLabel makes from live values, and then how those captions reach the
 * screen. In the caption tests a packet is bound to the label and raw bytes are fed into it; the
 * label rewrites its text on its own, so the text is read right after the feed. The painting tests
 * compare pixels, first with a plain QLabel of the same geometry and text, then between the window
 * as live repaints left it and the same window painted afresh. One test takes its value from a
 * vector over the simulated ECU connection instead of a packet.
 */
#include "controls/CaptionLayer.h"
#include "controls/ZorLabel.h"
#include "ecu/SimEcuFixture.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorPacketData.h"
#include "ecu/ZorVector.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

#include <cstring>
#include <vector>

namespace {
// A live packet holding one 2-byte value at offset 0.
void Feed(TZorPacketData& v, int raw)
{
    // The buffer is a 4-byte length followed by 4 data bytes, of which the value fills the first
    // two, low byte first. Raw 850 is 0x0352 and is stored as 0x52, 0x03; the last two bytes stay
    // zero.
    std::vector<uint8_t> buffer(4 + 4, 0);
    const int32_t length = 4;
    std::memcpy(buffer.data(), &length, 4);
    buffer[4] = uint8_t(raw & 0xFF);
    buffer[5] = uint8_t((raw >> 8) & 0xFF);
    v.SetFromBuffer(buffer);
}

// A 2-byte variable for a label to show. With a divisor other than 1 the raw value goes through
// the formula, so raw 15 with divisor 10 reads 1.5; with 1 the transformation is left as it was
// constructed.
struct Packet {
    TZorPacketData v;
    explicit Packet(double divisor = 1, double precision = 0)
    {
        v.SetDataLength(2);
        if (divisor != 1) {
            v.SetTransformation(ttFormula);
            v.CoeffD = divisor;
        }
        v.SetPrecision(precision);
    }
};
}

TEST(ZorLabel, ValuesFormattedByPatternAndUnit)
{
    QWidget form;
    auto* label = new TZorLabel(&form);
    EXPECT_EQ(label->text(), QStringLiteral("0"));  // nothing bound: 0 formatted
    Packet p(10);
    label->SetValue(&p.v);
    Feed(p.v, 15);
    EXPECT_EQ(label->text(), QStringLiteral("1.5"));
    // No packet follows this call: a new pattern has to reformat the value already held.
    label->SetDataFormat(QStringLiteral("##0.00 bar"));
    EXPECT_EQ(label->text(), QStringLiteral("1.50 bar"));
    Packet rpm;
    label->SetValue(&rpm.v);
    // The pattern with its own unit is dropped first, so the "rpm" below can come only from the
    // unit label.
    label->SetDataFormat(QString());
    label->SetUnitLabel(QStringLiteral("rpm"));
    label->SetUseUnitLabel(true);
    Feed(rpm.v, 850);
    EXPECT_EQ(label->text(), QStringLiteral("850 rpm"));
}

TEST(ZorLabel, SameValueAgainKeepsTheCaptionButRestoresOneChangedByCode)
{
    QWidget form;
    auto* label = new TZorLabel(&form);
    Packet p(10);
    label->SetValue(&p.v);
    label->SetDataFormat(QStringLiteral("#0.00"));
    Feed(p.v, 15);
    EXPECT_EQ(label->text(), QStringLiteral("1.50"));
    Feed(p.v, 15);
    EXPECT_EQ(label->text(), QStringLiteral("1.50"));
    // A page empties the caption; the next packet writes it again.
    label->clear();
    // The raw value has not changed, so a label that skipped equal values without looking at its
    // present text would stay empty here.
    Feed(p.v, 15);
    EXPECT_EQ(label->text(), QStringLiteral("1.50"));
    // Another variable with the same raw value: its own caption.
    Packet q(100);
    // Raw 15 is now divided by 100 and gives 0.15 under the same pattern. Comparing raw values
    // alone would leave the 1.50 of the first variable standing.
    label->SetValue(&q.v);
    Feed(q.v, 15);
    EXPECT_EQ(label->text(), QStringLiteral("0.15"));
}

TEST(ZorLabel, FixedTextForTheMissingValue)
{
    QWidget form;
    auto* label = new TZorLabel(&form);
    Packet p(100);
    label->SetValue(&p.v);
    label->FixedEnable = true;
    // The match is on the raw value, before the divisor: 65535 shows the fixed text, while its
    // neighbour 65534 is an ordinary value, 65534 / 100 = 655.34.
    label->FixedEcuValue = 65535;
    Feed(p.v, 65535);
    EXPECT_EQ(label->text(), QStringLiteral("----"));
    Feed(p.v, 65534);
    EXPECT_EQ(label->text(), QStringLiteral("655.34"));
}

TEST(ZorLabel, UnitConversionIsForTheCaptionOnly)
{
    QWidget form;
    auto* label = new TZorLabel(&form);
    Packet p;
    label->SetValue(&p.v);
    label->MeasureUnitEnable = true;
    label->MeasureUnitSystem = muCelsius;
    // The packet is in Celsius and the reader wants Fahrenheit: 20 * 9 / 5 + 32 = 68. The pattern
    // set afterwards must be applied to the converted number, not to 20.
    label->SetMeasureUnitUser(muFahrenheit);
    Feed(p.v, 20);
    EXPECT_EQ(label->text(), QStringLiteral("68"));
    label->SetDataFormat(QStringLiteral("##0"));
    EXPECT_EQ(label->text(), QStringLiteral("68"));
}

TEST(ZorLabel, EnumerationsAndFlags)
{
    QWidget form;
    auto* label = new TZorLabel(&form);
    Packet p;
    label->SetValue(&p.v);
    label->SetStyle(lsEnum);
    // There is one user text fewer than there are ECU values. So 2 is listed but has no text and 3
    // is not listed at all, and both fall back to the number with a question mark.
    label->EnumECUValues = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
    label->EnumUserValues = {QStringLiteral("Off"), QStringLiteral("On")};
    struct Case {
        int raw;
        const char* caption;
    };
    for (const Case& c : {Case{1, "On"}, Case{2, "2 (?)"}, Case{3, "3 (?)"}}) {
        Feed(p.v, c.raw);
        EXPECT_EQ(label->text(), QString::fromUtf8(c.caption));
    }
    Packet flag(10);
    label->SetValue(&flag.v);
    label->SetStyle(lsLabeledFlag);
    label->SetStateText(1, QStringLiteral("ERRORE"));
    label->SetStateColor(1, Qt::red);
    const QColor off = label->OffColor();
    Feed(flag.v, 4);  // 0.4 + 0.5 truncates to 0
    EXPECT_EQ(label->text(), QStringLiteral("OFF"));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), off);
    // 0.5 + 0.5 reaches 1, the first raw value that selects state 1 with its own text and colour.
    Feed(flag.v, 5);
    EXPECT_EQ(label->text(), QStringLiteral("ERRORE"));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::red));
}

TEST(ZorLabel, CaptionLabelOnlyInTheLabelledStylesAndOnlyPacketsOrVectors)
{
    QWidget form;
    auto* label = new TZorLabel(&form);
    label->setObjectName(QStringLiteral("LabelRpm"));
    ASSERT_NE(label->ChildLabel(), nullptr);
    label->SetStyle(lsValue);
    EXPECT_EQ(label->ChildLabel(), nullptr);
    // Going back to a labelled style creates a new child label, which takes its text from the
    // object name again.
    label->SetStyle(lsLabeledFlag);
    ASSERT_NE(label->ChildLabel(), nullptr);
    EXPECT_EQ(label->ChildLabel()->text(), QStringLiteral("LabelRpm"));
    EXPECT_EQ(label->text(), QStringLiteral("OFF"));
    Packet p;
    label->SetValue(&p.v);
    TZorNumber number;
    // A plain number is refused and the earlier binding stays, so Value() still returns the
    // packet.
    label->SetValue(&number);
    EXPECT_EQ(label->Value(), &p.v);
    label->setVisible(false);
    // The form is never shown, so isVisible() would be false in any case; isHidden() tells whether
    // the child label itself was hidden.
    EXPECT_TRUE(label->ChildLabel()->isHidden());
}

class LabelVector : public SimEcuFixture {};

TEST_F(LabelVector, TextOfCharacterCodesUpToTheFirstZero)
{
    ASSERT_TRUE(Connect());
    QWidget form;
    auto* label = new TZorLabel(&form);
    TZorVector text(&connection);
    text.SetSerialCode(133);
    text.SetArrayDimension(8);
    label->SetValue(&text);
    // Nothing has been read from the connection yet, so the label shows a formatted 0 and not an
    // empty text.
    EXPECT_EQ(label->text(), QStringLiteral("0"));
    // The codes spell "Hi", a terminating zero and an "A" that must not appear. The serial code
    // and the index used to preset them have to match those of the vector.
    const int codes[] = {72, 105, 0, 65};
    for (int i = 0; i < 4; ++i)
        Preset(133, i, codes[i]);
    text.Refresh();
    EXPECT_EQ(label->text(), QStringLiteral("Hi"));
}

namespace {
// The box of the pixels darker than the background in a picture.
QRect InkBox(const QImage& image)
{
    // Starts as a null rectangle, which a union ignores, so the first dark pixel sets the box and
    // an image without ink returns an empty one.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                box |= QRect(x, y, 1, 1);
    return box;
}
}

TEST(ZorLabel, CaptionIsPaintedWhereALabelPaintsItInEachAlignment)
{
    QWidget form;
    form.resize(300, 100);
    auto* label = new TZorLabel(&form);
    auto* plain = new QLabel(&form);
    for (const Qt::Alignment align : {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter,
                                      Qt::AlignHCenter | Qt::AlignTop, Qt::AlignRight | Qt::AlignBottom}) {
        for (const QString& text : {QStringLiteral("1234,56 bar"), QStringLiteral("85 °C"), QStringLiteral("---- ")}) {
            // Both labels get the same geometry, alignment and text, which makes their ink boxes
            // directly comparable. Grabbing a widget does not draw its siblings, so it does not
            // matter that the two lie on top of each other.
            for (QLabel* l : {static_cast<QLabel*>(label), plain}) {
                l->setGeometry(10, 10, 160, 30);
                l->setAlignment(align);
                l->setText(text);
            }
            const QRect painted = InkBox(label->grab().toImage());
            const QRect expected = InkBox(plain->grab().toImage());
            // Without ink in the reference, two empty boxes would agree and prove nothing.
            ASSERT_FALSE(expected.isEmpty());
            // Each edge may be off by two pixels, since the two labels need not draw their glyphs
            // identically.
            EXPECT_LE(std::abs(painted.left() - expected.left()), 2) << text.toStdString();
            EXPECT_LE(std::abs(painted.right() - expected.right()), 2) << text.toStdString();
            EXPECT_LE(std::abs(painted.top() - expected.top()), 2) << text.toStdString();
            EXPECT_LE(std::abs(painted.bottom() - expected.bottom()), 2) << text.toStdString();
        }
    }
    // A text the plain path cannot draw (another script, a line break) is
    // painted by the label itself as before.
    label->setText(QStringLiteral("\u0645\u0631\u062D\u0628\u0627"));
    plain->setText(label->text());
    EXPECT_EQ(label->grab().toImage(), plain->grab().toImage());
}

namespace {
// What the window shows: its backing store, as the live repaints left it.
QImage Shown(QWidget& window)
{
    // Both pictures are brought to one pixel format, because QImage treats images of different
    // formats as unequal.
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The window painted afresh, every label by itself.
QImage Painted(QWidget& window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}
}

TEST(ZorLabel, LiveRepaintsPaintPlainLabelsFromTheirParentAsTheLabelsWould)
{
    QWidget form;
    form.resize(400, 260);
    form.setAutoFillBackground(true);
    auto* panel = new QWidget(&form);
    panel->setGeometry(10, 10, 380, 180);
    // A widget beneath two of the labels, painted over its own background.
    auto* beneath = new QLabel(QStringLiteral("beneath"), panel);
    beneath->setGeometry(200, 0, 120, 60);
    beneath->setAutoFillBackground(true);
    QPalette yellow = beneath->palette();
    yellow.setColor(QPalette::Window, Qt::yellow);
    beneath->setPalette(yellow);
    std::vector<TZorLabel*> labels;
    for (int i = 0; i < 8; ++i) {
        auto* label = new TZorLabel(panel);
        // The first six form a grid of two columns and three rows: label 3 is at (210, 60). Labels
        // 6 and 7 stand at x 220, y 10 and 35, over the yellow widget, and 6 also overlaps label
        // 1.
        label->setGeometry(i < 6 ? 60 + (i % 2) * 150 : 220, i < 6 ? 10 + (i / 2) * 50 : 10 + (i - 6) * 25, 90, 20);
        label->setAlignment(i % 2 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        labels.push_back(label);
    }
    labels[1]->setFrameShape(QFrame::Box);  // painted by itself
    QPalette green = labels[2]->palette();
    green.setColor(QPalette::WindowText, Qt::darkGreen);
    // The text colour here, the disabled state and the centred alignment below are label
    // properties that a caption painted from the parent has to reproduce.
    labels[2]->setPalette(green);
    labels[3]->setEnabled(false);
    labels[4]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    form.show();
    QApplication::processEvents();
    auto* layer = panel->findChild<TCaptionLayer*>();
    ASSERT_NE(layer, nullptr);

    for (int tick = 0; tick < 3; ++tick) {
        const int before = layer->PaintedCount();
        // Half of the captions set from outside, half rebuilt by the labels
        // as a live value's are (their parent repaints their places).
        for (size_t i = 0; i < labels.size(); ++i) {
            if (i % 2) {
                // The numbers differ on each tick, so each pass needs a real repaint: tick 2 and
                // label 3 give 74 + 39 = 113, shown as "113,2 bar".
                labels[i]->setText(QStringLiteral("%1,%2 bar").arg(tick * 37 + int(i) * 13).arg(tick));
            } else {
                labels[i]->SetUseUnitLabel(true);
                labels[i]->SetUnitLabel(QStringLiteral("%1 bar").arg(tick * 37 + int(i) * 13));
            }
        }
        // Repaints are queued by Qt, so the events have to run before the counter and the window
        // are read.
        QApplication::processEvents();
        // If the labels had painted themselves, the image comparison would pass as well; the
        // growing counter shows that the layer did the work.
        EXPECT_GT(layer->PaintedCount(), before);
        EXPECT_EQ(Shown(form), Painted(form)) << "tick " << tick;
        // A label left with updates off would no longer repaint itself, so they must be on again
        // after each pass.
        for (TZorLabel* label : labels)
            EXPECT_TRUE(label->updatesEnabled());
    }
    // A caption wider than its label is cut at the label's edge.
    labels[0]->setText(QStringLiteral("12345678901234567890 bar"));
    // A caption the glyph path cannot draw, and an empty one.
    labels[5]->setText(QStringLiteral("\u0645\u0631\u062D\u0628\u0627"));
    labels[6]->clear();
    // A label hidden, one moved.
    labels[7]->hide();
    // The place the label leaves must be cleared, as well as the new one drawn.
    labels[2]->move(100, 120);
    QApplication::processEvents();
    EXPECT_EQ(Shown(form), Painted(form));
    // A label taken to another parent joins that parent's layer.
    labels[2]->setParent(&form);
    labels[2]->move(20, 220);
    // Qt hides a widget when its parent changes, so it has to be shown again.
    labels[2]->show();
    labels[2]->setText(QStringLiteral("moved"));
    QApplication::processEvents();
    // By now the label has been painted under its new parent, so this second text is a live
    // repaint there.
    labels[2]->setText(QStringLiteral("moved again"));
    QApplication::processEvents();
    EXPECT_EQ(Shown(form), Painted(form));
    // Only direct children are searched, since a recursive search could return the panel's layer
    // instead of the form's own.
    ASSERT_NE(form.findChild<TCaptionLayer*>(QString(), Qt::FindDirectChildrenOnly), nullptr);
    EXPECT_GT(form.findChild<TCaptionLayer*>(QString(), Qt::FindDirectChildrenOnly)->PaintedCount(), 0);
}
