/*
 * Draws a grid of flags and lets the user mark one with the mouse or the keyboard. The constructor
 * builds twelve flag labels and two marker labels, shows a flag for each language offered and
 * gives it its number in the Tag property. Events on the labels pass through eventFilter, which
 * turns them into calls such as FlagClick and FlagMouseEnter. FlagClick writes SelectedIndex; the
 * select button then merely closes the form, while the exit button sets the index to -1 first. The
 * caller reads SelectedIndex afterwards.
 */
#include "shell/LanguageSwitch.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "controls/ButtonImage.h"
#include "controls/ControlSkin.h"
#include "controls/FocusMark.h"
#include "controls/PanelImage.h"
#include "program/Picture.h"
#include "program/Translator.h"
#include "program/ZorSkin.h"

TLanguageSwitchForm* LanguageSwitchForm = nullptr;

namespace {
constexpr int FlagSize = 144;
constexpr int RowTops[] = {24, 192, 352};
constexpr int ColumnLefts[] = {41, 208, 376, 544};
// Languages the chooser offers: the first nine.
constexpr int OfferedLanguages = 9;

// The flag's field inside its picture.
const QRect FlagField(14, 32, 116, 80);

// A flag that shows the keyboard focus round its field.
class TFlagLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // The label paints its picture first, or it would cover the focus marks. The outer mark spans
    // 6 to 137 across and 24 to 119 down, still inside the 144 pixel label.
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        if (hasFocus()) {
            QPainter p(this);
            DrawFocusMark(p, FlagField.adjusted(-6, -6, 6, 6), palette().color(QPalette::WindowText));
            DrawFocusMark(p, FlagField.adjusted(-8, -8, 8, 8), palette().color(QPalette::WindowText));
        }
    }
};

QImage Marker(bool selected)
{
    QImage image(FlagSize, FlagSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(selected ? QColor(0, 120, 215) : QColor(150, 150, 150), selected ? 6 : 3));
    p.setBrush(selected ? QColor(0, 120, 215, 40) : QColor(0, 0, 0, 20));
    p.drawRoundedRect(QRectF(3, 3, FlagSize - 6, FlagSize - 6), 12, 12);
    return image;
}
}

QImage FlagPicture(int n)
{
    QImage image(FlagSize, FlagSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const QRect field = FlagField;
    // Each stripe is one pixel wider than its rounded-down share, so rounding leaves no gap. Three
    // upright stripes in 116 pixels start at 0, 38 and 77, each 39 wide, and end at 116. Two level
    // ones of 41 would pass the 80 pixel field, so intersected trims them.
    const auto stripes = [&](std::initializer_list<QColor> colours, bool vertical) {
        const int count = int(colours.size());
        int i = 0;
        for (const QColor& c : colours) {
            const QRect part = vertical ? QRect(field.left() + field.width() * i / count, field.top(),
                                                field.width() / count + 1, field.height())
                                        : QRect(field.left(), field.top() + field.height() * i / count, field.width(),
                                                field.height() / count + 1);
            p.fillRect(part.intersected(field), c);
            ++i;
        }
    };
    switch (n) {
    case 0: {  // English
        // Without the clip the thick diagonal pens would spill over the field's corners. The order
        // makes the picture: white before the thinner red, and the upright cross last, over the
        // diagonals.
        p.setClipRect(field);
        p.fillRect(field, QColor(1, 33, 105));
        p.setPen(QPen(Qt::white, 14));
        p.drawLine(field.topLeft(), field.bottomRight());
        p.drawLine(field.bottomLeft(), field.topRight());
        p.setPen(QPen(QColor(200, 16, 46), 5));
        p.drawLine(field.topLeft(), field.bottomRight());
        p.drawLine(field.bottomLeft(), field.topRight());
        p.fillRect(QRect(field.left(), field.center().y() - 10, field.width(), 20), Qt::white);
        p.fillRect(QRect(field.center().x() - 10, field.top(), 20, field.height()), Qt::white);
        p.fillRect(QRect(field.left(), field.center().y() - 6, field.width(), 12), QColor(200, 16, 46));
        p.fillRect(QRect(field.center().x() - 6, field.top(), 12, field.height()), QColor(200, 16, 46));
        p.setClipping(false);
        break;
    }
    case 1: stripes({QColor(0, 146, 70), Qt::white, QColor(206, 43, 55)}, true); break;
    case 2: stripes({QColor(0, 85, 164), Qt::white, QColor(239, 65, 53)}, true); break;
    case 3: stripes({Qt::black, QColor(221, 0, 0), QColor(255, 206, 0)}, false); break;
    // A colour listed twice makes a band of double size: here the middle takes half the height,
    // and in case 7 the red takes two thirds of the width.
    case 4: stripes({QColor(170, 21, 27), QColor(241, 191, 0), QColor(241, 191, 0), QColor(170, 21, 27)}, false); break;
    case 5: stripes({QColor(174, 28, 40), Qt::white, QColor(33, 70, 139)}, false); break;
    case 6: stripes({Qt::white, QColor(220, 20, 60)}, false); break;
    case 7: stripes({QColor(0, 102, 0), QColor(255, 0, 0), QColor(255, 0, 0)}, true); break;
    default: stripes({QColor(90 + 20 * (n % 4), 90, 160), Qt::white, QColor(90, 150, 90 + 15 * n)}, n % 2 == 0); break;
    }
    p.setPen(QPen(QColor(80, 80, 80), 1));
    p.setBrush(Qt::NoBrush);
    // A one pixel pen draws the right and bottom edges one pixel beyond the rectangle, so the
    // frame is shrunk by one to stay on the field.
    p.drawRect(field.adjusted(0, 0, -1, -1));
    return image;
}

// Both translator and skin may be null: the form then has one flag, empty texts and markers drawn
// by Marker.
TLanguageSwitchForm::TLanguageSwitchForm(QWidget* owner, const TTranslator* translator, const TZorSkin* skin)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , skin(skin)
{
    setObjectName(QStringLiteral("LanguageSwitchForm"));
    // Qt holds the resize event of a form not yet shown back until show, so resizeEvent finds both
    // buttons made.
    resize(726, 588);
    FlagPanelImage = new TPanelImage(this);
    FlagPanelImage->setObjectName(QStringLiteral("FlagPanelImage"));
    FlagPanelImage->setGeometry(8, 8, 710, 505);
    FlagPanelImage->SetColor(Qt::white);

    Shadow = new QLabel(FlagPanelImage);
    Shadow->setObjectName(QStringLiteral("Shadow"));
    Selected = new QLabel(FlagPanelImage);
    Selected->setObjectName(QStringLiteral("Selected"));
    for (QLabel* marker : {Shadow, Selected}) {
        marker->resize(FlagSize, FlagSize);
        marker->hide();
    }
    Selected->installEventFilter(this);

    for (int i = 0; i < 12; ++i) {
        auto* flag = new TFlagLabel(FlagPanelImage);
        flag->setObjectName(QStringLiteral("Flag%1").arg(i + 1));
        const int left = i == 4 ? 40 : ColumnLefts[i % 4];
        flag->setGeometry(left, RowTops[i / 4], FlagSize, FlagSize);
        flag->setPixmap(QPixmap::fromImage(FlagPicture(i)));
        flag->setAttribute(Qt::WA_TranslucentBackground);
        flag->setCursor(Qt::PointingHandCursor);
        // Tab stops before the buttons: the arrows move between the flags,
        // Space marks the focused one and Enter chooses it.
        flag->setFocusPolicy(Qt::StrongFocus);
        flag->hide();
        flag->installEventFilter(this);
        Flags[size_t(i)] = flag;
    }

    ButtonSeleziona = new TButtonImage(this);
    ButtonSeleziona->setObjectName(QStringLiteral("ButtonSeleziona"));
    ButtonEsci = new TButtonImage(this);
    ButtonEsci->setObjectName(QStringLiteral("ButtonEsci"));
    for (TButtonImage* b : {ButtonSeleziona, ButtonEsci}) {
        b->resize(200, 49);
        b->SetCaptionTop(20);
        b->SetCaptionCenter(true);
    }
    connect(ButtonSeleziona, &QPushButton::clicked, this, [this] { ButtonSelezionaClick(); });
    connect(ButtonEsci, &QPushButton::clicked, this, [this] { ButtonEsciClick(); });

    // The languages offered, never more than there are flags for.
    const int languages = translator ? translator->MaxLanguages : 1;
    const auto text = [translator](int n) { return translator ? translator->GetString(n, 0) : QString(); };
    for (int i = 0; i < OfferedLanguages; ++i) {
        QLabel* flag = Flags[size_t(i)];
        flag->setVisible(i < languages);
        // FlagClick reads this number, so it must be set before the first mark below. The flags
        // from the tenth on get none and stay hidden.
        flag->setProperty("Tag", i);
        flag->setToolTip(text(5 + i));
        flag->raise();
    }
    int height = FlagPanelImage->height();
    // The panel shrinks to the rows in use. Up to four languages take one row, 24 + 144 + 10 = 178
    // high; up to eight take two, 192 + 144 + 10 = 346; a ninth keeps the full height.
    if (languages <= 4)
        height = Flags[0]->y() + Flags[0]->height() + 10;
    else if (languages <= 8)
        height = Flags[4]->y() + Flags[4]->height() + 10;
    FlagPanelImage->resize(FlagPanelImage->width(), height);
    resize(width(), height + 110);
    setFixedSize(size());

    SelectedIndex = translator ? translator->LanguageIndex : 0;
    if (SelectedIndex >= 0 && SelectedIndex < OfferedLanguages) {
        FlagClick(Flags[size_t(SelectedIndex)]);
        Flags[size_t(SelectedIndex)]->setFocus();
    }

    setWindowTitle(text(605));
    ButtonEsci->SetCaption(text(275));
    ButtonSeleziona->SetCaption(text(429));

    TPicture picture;
    if (skin)
        skin->LoadSkinPicture(6000, picture, SkinPicturePng);
    Selected->setPixmap(QPixmap::fromImage(picture.Empty() ? Marker(true) : picture.Bitmap));
    // Emptied so that the first picture cannot be taken for the second if the next load brings
    // nothing.
    picture = {};
    if (skin)
        skin->LoadSkinPicture(6001, picture, SkinPicturePng);
    Shadow->setPixmap(QPixmap::fromImage(picture.Empty() ? Marker(false) : picture.Bitmap));
}

TLanguageSwitchForm::~TLanguageSwitchForm()
{
    if (LanguageSwitchForm == this)
        LanguageSwitchForm = nullptr;
}

void TLanguageSwitchForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The buttons start 57 pixels above the bottom edge whatever height the language count gave: a
    // form 288 high puts them at 231. The property preserves the 2 pixel lift from ApplySkin,
    // which this move would otherwise undo.
    const int top = height() - (588 - 531);
    ButtonSeleziona->move(269, top);
    ButtonEsci->move(486, top - (ButtonEsci->property("Moved").toBool() ? 2 : 0));
}

void TLanguageSwitchForm::ApplySkin()
{
    if (!skin)
        return;
    QPalette p = palette();
    p.setColor(QPalette::Window, ToQColor(skin->GreyColor));
    setPalette(p);
    setAutoFillBackground(true);
    SkinButtonImage(ButtonEsci, *skin, 19);
    ButtonEsci->setProperty("Moved", true);
    ButtonEsci->move(ButtonEsci->x(), ButtonEsci->y() - 2);
    SkinButtonImage(ButtonSeleziona, *skin, 25);
}

void TLanguageSwitchForm::FlagClick(QLabel* flag)
{
    // Selected is raised over Shadow and the flag over both, so the flag stays on top and keeps
    // getting the mouse.
    Selected->move(flag->pos());
    Selected->show();
    Selected->raise();
    flag->raise();
    SelectedIndex = flag->property("Tag").toInt();
}

void TLanguageSwitchForm::FlagDblClick(QLabel* flag)
{
    FlagClick(flag);
    ButtonSelezionaClick();
}

void TLanguageSwitchForm::FlagMouseEnter(QLabel* flag)
{
    Shadow->move(flag->pos());
    Shadow->show();
}

void TLanguageSwitchForm::FlagMouseExit()
{
    Shadow->hide();
}

void TLanguageSwitchForm::ButtonSelezionaClick()
{
    close();
}

void TLanguageSwitchForm::ButtonEsciClick()
{
    SelectedIndex = -1;
    close();
}

bool TLanguageSwitchForm::FlagKeyPress(QLabel* flag, const QKeyEvent& event)
{
    // The flag must be one of Flags, as eventFilter has checked. A row is four flags, so Down adds
    // 4, and Right from index 3 goes on to 4, the start of the next row.
    const int i = int(std::find(Flags.begin(), Flags.end(), flag) - Flags.begin());
    int step = 0;
    switch (event.key()) {
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Right: step = 1; break;
    case Qt::Key_Up: step = -int(std::size(ColumnLefts)); break;
    case Qt::Key_Down: step = int(std::size(ColumnLefts)); break;
    default: break;
    }
    if (step != 0) {
        const int next = i + step;
        // A step off the array or onto a hidden flag leaves the focus where it is, yet the key
        // counts as used: with nine languages, Down from index 5 would reach the hidden 9.
        if (next >= 0 && next < int(Flags.size()) && !Flags[size_t(next)]->isHidden())
            Flags[size_t(next)]->setFocus(Qt::TabFocusReason);
    } else if (IsPlainSpace(event)) {
        FlagClick(flag);
    } else if (IsPlainEnter(event)) {
        FlagDblClick(flag);
    } else {
        return false;
    }
    return true;
}

bool TLanguageSwitchForm::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    if (!label)
        return false;
    const bool isFlag = std::find(Flags.begin(), Flags.end(), label) != Flags.end();
    switch (event->type()) {
    case QEvent::KeyPress:
        // A key the flags do not use goes on to the label and from there to the dialog, which
        // still gets Tab and Escape.
        if (isFlag && FlagKeyPress(label, *static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::Enter:
        if (isFlag || label == Selected)
            FlagMouseEnter(label);
        break;
    case QEvent::Leave:
        if (isFlag)
            FlagMouseExit();
        break;
    case QEvent::MouseButtonRelease:
        if (isFlag && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            FlagClick(label);
        break;
    case QEvent::MouseButtonDblClick:
        if (isFlag) {
            FlagDblClick(label);
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}
