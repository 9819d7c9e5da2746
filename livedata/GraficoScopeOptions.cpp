// The chart window's trace options panel: one node per live channel, its
// visibility, colour, width and style, a preview, saving.
#include "livedata/GraficoScope.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QValueAxis>

#include "controls/PanelImage.h"
#include "controls/ScreenScaler.h"
#include "controls/Zorlineseries.h"
#include "platform/Numbers.h"
#include "platform/SaveFile.h"
#include "platform/UserPrompt.h"
#include "program/SaveNotice.h"
#include "program/Translator.h"
#include "program/ZorSkin.h"

namespace {
// The entries of the style box and the line style each stands for.
const std::pair<const char*, int> StyleEntries[] = {
    {"Solid", tlsSolid}, {"Dash", tlsDash}, {"Dash Dot", tlsDashDot}, {"Dash Dot Dot", tlsDashDotDot}, {"Dot", tlsDot}};

// Draws a sample stroke in the given trace style, translated by TracePenStyle as in UpdatePreview.
// The 60 by 14 size matches the icon size set on ComboBoxStyle.
QIcon LineIcon(int style)
{
    QPixmap pixmap(60, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    QPen pen(Qt::black, 2);
    pen.setStyle(Qt::PenStyle(TracePenStyle(style)));
    p.setPen(pen);
    p.drawLine(2, 7, 58, 7);
    return QIcon(pixmap);
}

// Draws the dot shown beside a channel in the tree: green when visible, grey when not. Its 25 by
// 25 size matches the tree's icon size.
QIcon VisibilityIcon(bool visible)
{
    QPixmap pixmap(25, 25);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(visible ? QColor(0, 140, 0) : QColor(150, 150, 150), 2));
    p.setBrush(visible ? QColor(120, 220, 120) : QColor(225, 225, 225));
    p.drawEllipse(QRectF(5, 5, 15, 15));
    return QIcon(pixmap);
}

QColor FromTraceColour(TTraceColor c)
{
    return ToQColor(c);
}

// Packs red into the low byte, then green, then blue. Red 255, green 128, blue 0 gives 255 + 128 *
// 256 = 33023.
TTraceColor ToTraceColour(const QColor& c)
{
    return TTraceColor(c.red()) | TTraceColor(c.green()) << 8 | TTraceColor(c.blue()) << 16;
}
}

// Builds the panel once as a hidden child of the window; MenuGestioneTracceClick fills and shows
// it. The edit handlers write each change straight into TraceOptions, in memory, and ButtonOKClick
// is what saves it to disk.
void TFormGraficoScope::BuildOptionsPanel()
{
    PanelTracce = new TPanelImage(this);
    PanelTracce->setObjectName(QStringLiteral("PanelTracce"));
    PanelTracce->setGeometry(0, 0, 682, 579);
    // Opaque: the chart under it would make the texts unreadable.
    PanelTracce->SetColor(QColor(240, 240, 240));
    PanelTracce->SetBevelOuter(TPanelImage::bvRaised);
    PanelTracce->SetBevelInner(TPanelImage::bvRaised);
    // Sends the panel's mouse events through eventFilter, which lets the user drag it.
    PanelTracce->installEventFilter(this);
    QWidget* p = PanelTracce;
    auto* title = new QLabel(p);
    title->setObjectName(QStringLiteral("LabelTitle"));
    title->setGeometry(16, 10, 400, 28);
    QFont big = ScaledFont(title->font(), 1.4);
    big.setBold(true);
    title->setFont(big);
    TreeView = new QTreeWidget(p);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setGeometry(16, 46, 300, 516);
    TreeView->setHeaderHidden(true);
    TreeView->setRootIsDecorated(false);
    TreeView->setIconSize(QSize(25, 25));
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // This signal also fires when code sets the current item, which is how MenuGestioneTracceClick
    // gets the editors filled for the first channel.
    connect(TreeView, &QTreeWidget::currentItemChanged, this, [this] { TreeViewChange(); });
    connect(TreeView, &QTreeWidget::itemDoubleClicked, this, [this] { TreeViewDblClick(); });

    const int x = 336;
    LabelSeriesName = new QLabel(p);
    LabelSeriesName->setObjectName(QStringLiteral("LabelSeriesName"));
    LabelSeriesName->setGeometry(x, 46, 330, 28);
    QFont bold = LabelSeriesName->font();
    bold.setBold(true);
    LabelSeriesName->setFont(bold);
    CheckBoxTraceVisible = new QCheckBox(QStringLiteral("Visibile"), p);
    CheckBoxTraceVisible->setObjectName(QStringLiteral("CheckBoxTraceVisible"));
    CheckBoxTraceVisible->setGeometry(x, 82, 200, 26);
    // Uses clicked, which setChecked does not emit: showing another channel's state in
    // TreeViewChange therefore writes nothing back.
    connect(CheckBoxTraceVisible, &QCheckBox::clicked, this, [this] { CheckBoxTraceVisibleClick(); });

    auto caption = [&](const char* name, int y) {
        auto* l = new QLabel(p);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(x, y, 110, 26);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return l;
    };
    PanelColor = new QPushButton(p);
    PanelColor->setObjectName(QStringLiteral("PanelColor"));
    PanelColor->setGeometry(x + 116, 118, 60, 26);
    PanelColor->setCursor(Qt::PointingHandCursor);
    PanelColor->setFlat(true);
    PanelColor->setAutoFillBackground(true);
    connect(PanelColor, &QPushButton::clicked, this, [this] { PanelColorClick(); });
    auto* buttonColor = new QPushButton(p);
    buttonColor->setObjectName(QStringLiteral("ButtonColor"));
    buttonColor->setGeometry(x, 118, 110, 26);
    connect(buttonColor, &QPushButton::clicked, this, [this] { PanelColorClick(); });

    caption("Labelwidth", 156);
    UpDown1 = new QSpinBox(p);
    UpDown1->setObjectName(QStringLiteral("EditSpessore"));
    UpDown1->setGeometry(x + 116, 156, 60, 26);
    // Raises the box from its default 0 to 1. It must come before the connect below, or
    // UpDown1Click would run now and reach ComboBoxStyle and PreviewSeries before they exist.
    UpDown1->setRange(1, 5);
    // Typing is blocked; the width changes by the arrows, one step at a time.
    UpDown1->findChild<QLineEdit*>()->setReadOnly(true);
    connect(UpDown1, &QSpinBox::valueChanged, this, [this] { UpDown1Click(); });

    caption("LabelStyle", 194);
    ComboBoxStyle = new QComboBox(p);
    ComboBoxStyle->setObjectName(QStringLiteral("ComboBoxStyle"));
    ComboBoxStyle->setGeometry(x + 116, 194, 200, 26);
    ComboBoxStyle->setIconSize(QSize(60, 14));
    // The entries go in with the table's order, so an index in the box is also an index into
    // StyleEntries. UpdatePreview and ComboBoxStyleChange count on this.
    for (const auto& [name, style] : StyleEntries)
        ComboBoxStyle->addItem(LineIcon(style), QLatin1String(name));
    // The activated signal comes only from a choice by the user, so setCurrentIndex in
    // TreeViewChange does not write to the store.
    connect(ComboBoxStyle, &QComboBox::activated, this, [this] { ComboBoxStyleChange(); });

    ChartPreview = new QChart();
    ChartPreview->legend()->hide();
    ChartPreview->setBackgroundBrush(Qt::black);
    ChartPreview->setMargins(QMargins(4, 4, 4, 4));
    PreviewSeries = new QLineSeries(ChartPreview);
    // Repeats the values 2, 3, 4, 2, 1 to give a zigzag with slopes both ways, on which dash
    // patterns can be judged.
    for (int i = 0; i <= 20; ++i)
        PreviewSeries->append(i, (i % 5) < 3 ? 2 + i % 5 : 5 - i % 5);
    ChartPreview->addSeries(PreviewSeries);
    // The series has to be in the chart by now, since the axes take their ranges from it. They are
    // then hidden but go on scaling the line.
    ChartPreview->createDefaultAxes();
    for (QAbstractAxis* axis : ChartPreview->axes())
        axis->hide();
    // The view takes ownership of the chart, and the chart already owns its series.
    auto* preview = new QChartView(ChartPreview, p);
    preview->setObjectName(QStringLiteral("ChartPreview"));
    // A picture: no Tab stop.
    preview->setFocusPolicy(Qt::NoFocus);
    preview->setGeometry(x, 236, 330, 180);

    auto* labelGraph = caption("LabelGraphFactor", 428);
    EditGraphFactor = new QLineEdit(p);
    EditGraphFactor->setGeometry(x + 116, 428, 80, 26);
    EditFileFactor = new QLineEdit(p);
    EditFileFactor->setGeometry(x + 206, 428, 80, 26);
    // The factors are set only through the file.
    for (QWidget* w : {static_cast<QWidget*>(labelGraph), static_cast<QWidget*>(EditGraphFactor),
                       static_cast<QWidget*>(EditFileFactor)})
        w->hide();
    connect(EditGraphFactor, &QLineEdit::returnPressed, this, [this] { EditFactorEnter(); });
    connect(EditFileFactor, &QLineEdit::returnPressed, this, [this] { EditFactorEnter(); });

    ButtonOK = new QPushButton(p);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setGeometry(x + 94, 530, 110, 32);
    ButtonCancel = new QPushButton(p);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setGeometry(x + 214, 530, 110, 32);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
    PanelTracce->lower();
    PanelTracce->hide();
    ComboBoxStyle->setCurrentIndex(0);
}

// Gives the options section of the selected tree row, or an empty string when no row is selected.
// It relies on MenuGestioneTracceClick adding one row for each entry of OptionSections in the same
// order, so the two must be filled and cleared together.
QString TFormGraficoScope::SelectedSection() const
{
    QTreeWidgetItem* item = TreeView->currentItem();
    if (!item)
        return {};
    const int index = TreeView->indexOfTopLevelItem(item);
    return index >= 0 && index < OptionSections.size() ? OptionSections[index] : QString();
}

QColor TFormGraficoScope::PanelColour() const
{
    return PanelColor->palette().color(QPalette::Button);
}

// The palette entry is what PanelColour reads back, and the style sheet is what paints the button.
// Both have to be set, or the colour shown and the colour saved could differ.
void TFormGraficoScope::SetPanelColour(const QColor& colour)
{
    QPalette pal = PanelColor->palette();
    pal.setColor(QPalette::Button, colour);
    PanelColor->setPalette(pal);
    PanelColor->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black;").arg(colour.name()));
}

// Rebuilds the preview pen from the colour button, the width box and the style box.
// PanelColorClick later takes the colour to store from this pen.
void TFormGraficoScope::UpdatePreview()
{
    QPen pen(PanelColour());
    pen.setWidth(UpDown1->value());
    const int entry = ComboBoxStyle->currentIndex();
    // With no entry chosen the index is -1, and the line is drawn solid.
    pen.setStyle(Qt::PenStyle(TracePenStyle(entry >= 0 && entry < 5 ? StyleEntries[entry].second : tlsSolid)));
    PreviewSeries->setPen(pen);
}

void TFormGraficoScope::MenuGestioneTracceClick()
{
    // Has to come before the load below: it saves which traces are now shown, so that the store
    // read back from disk includes it.
    StoreTraceChecks();
    PanelTracce->raise();
    PanelTracce->show();
    // Centres the panel in the window: in a window 1000 wide the left edge is at (1000 - 682) / 2
    // = 159.
    PlaceOptionsPanel(QPoint((width() - PanelTracce->width()) / 2, (height() - PanelTracce->height()) / 2));
    TraceOptions.Load();
    TreeView->clear();
    OptionSections.clear();
    // In collecting mode this only fills OptionSections and leaves the charted traces as they are.
    // Channels that are switched off are listed too, or they could not be switched on again here.
    CreateLiveTraces(true);
    for (const QString& section : OptionSections) {
        auto* item = new QTreeWidgetItem(TreeView);
        item->setText(0, TraceOptions.Store.ReadString(section, QStringLiteral("Name"), QStringLiteral("IniError!!")));
        item->setIcon(0, VisibilityIcon(TraceOptions.Store.ReadBool(section, QStringLiteral("Visible"), false)));
    }
    if (TreeView->topLevelItemCount() > 0)
        TreeView->setCurrentItem(TreeView->topLevelItem(0));
}

// Copies the selected channel's options from the store into the editors. Showing a channel must
// not count as editing it, so nothing on this path may write to the store.
void TFormGraficoScope::TreeViewChange()
{
    const QString section = SelectedSection();
    if (section.isEmpty())
        return;
    const TMemIniData& ini = TraceOptions.Store;
    LabelSeriesName->setText(ini.ReadString(section, QStringLiteral("Name"), QStringLiteral("???")));
    const TTraceOption o = TraceOptions.Read(section);
    CheckBoxTraceVisible->setChecked(o.Visible);
    SetPanelColour(FromTraceColour(o.Color));
    // A stored style that is not in the table leaves the box on its previous entry.
    for (int i = 0; i < 5; ++i)
        if (StyleEntries[i].second == o.Style)
            ComboBoxStyle->setCurrentIndex(i);
    {
        // The spin box reports changes made by code too. Without the blocker UpDown1Click would
        // write the value back, and a stored width of 9, which the box cuts to 5, would be
        // overwritten just by looking at it.
        const QSignalBlocker block(UpDown1);
        UpDown1->setValue(o.Width);
    }
    EditGraphFactor->setText(FloatToStr(o.GraphFactor));
    EditFileFactor->setText(QString::number(o.FileFactor));
    // Comes last because it reads the colour, width and style from the widgets set above; the
    // blocked spin box did not trigger it.
    UpdatePreview();
}

// A double click on a row flips its visibility. As setChecked does not emit clicked, the handler
// is called by hand to store the change and redraw the icon.
void TFormGraficoScope::TreeViewDblClick()
{
    if (!TreeView->currentItem())
        return;
    CheckBoxTraceVisible->setChecked(!CheckBoxTraceVisible->isChecked());
    CheckBoxTraceVisibleClick();
}

void TFormGraficoScope::CheckBoxTraceVisibleClick()
{
    const QString section = SelectedSection();
    if (section.isEmpty())
        return;
    TraceOptions.WriteVisible(section, CheckBoxTraceVisible->isChecked());
    TreeView->currentItem()->setIcon(0, VisibilityIcon(CheckBoxTraceVisible->isChecked()));
}

void TFormGraficoScope::PanelColorClick()
{
    // The order matters: the choice goes to the button, from there to the preview pen, and the
    // pen's colour is what gets stored.
    SetPanelColour(ChooseColour(PanelColour()));
    UpdatePreview();
    const QString section = SelectedSection();
    if (!section.isEmpty())
        TraceOptions.WriteColor(section, ToTraceColour(PreviewSeries->pen().color()));
}

// Runs for each width step. The preview follows even with no channel selected, but only a selected
// one has its width stored.
void TFormGraficoScope::UpDown1Click()
{
    UpdatePreview();
    const QString section = SelectedSection();
    if (!section.isEmpty())
        TraceOptions.WriteWidth(section, UpDown1->value());
}

void TFormGraficoScope::ComboBoxStyleChange()
{
    UpdatePreview();
    const int entry = ComboBoxStyle->currentIndex();
    const QString section = SelectedSection();
    if (!section.isEmpty())
        TraceOptions.WriteStyle(section, entry >= 0 && entry < 5 ? StyleEntries[entry].second : tlsSolid);
}

// Stores both factors, the graph factor first. If that is refused, the file factor is not looked
// at; if only the file factor is refused, the new graph factor stays in the store.
void TFormGraficoScope::EditFactorEnter()
{
    const QString section = SelectedSection();
    if (section.isEmpty())
        return;
    const double graph = StrToFloat(EditGraphFactor->text(), -10);
    if (!TraceOptions.WriteGraphFactor(section, graph)) {
        ShowError(QStringLiteral("Error: this value is not valid!"));
        return;
    }
    bool ok = false;
    const int file = EditFileFactor->text().trimmed().toInt(&ok);
    if (!ok || !TraceOptions.WriteFileFactor(section, file))
        ShowError(QStringLiteral("Error: this value is not valid!"));
}

// Saves the store, then brings the chart up to date. With an acquisition file open the file is
// read again, because a changed visibility or factor needs the traces built anew; otherwise the
// present traces just take their new colours and pens.
void TFormGraficoScope::ButtonOKClick()
{
    if (TSaveResult result; !TraceOptions.Save(&result)) {
        ShowError(SaveFailureText(TraceOptionsSaveError, result, TraceOptions.Path, dm.Translator));
    } else if (!AcquisitionFileName.isEmpty()) {
        LoadAcquisitionXml();
    } else {
        // The store was saved: what the traces take from it is what is on disk.
        ApplyTraceOptions();
        ShowMessage(dm.Translator ? dm.Translator->GetString(790) : QString(), windowTitle(),
                    MB_OK | MB_ICONINFORMATION);
    }
    // The panel closes after a failed save as well, once the error has been shown.
    ButtonCancelClick();
}

// Only hides the panel. Edits are not undone here: they stay in the store until a later
// TraceOptions.Load replaces them, as happens when the panel is opened again.
void TFormGraficoScope::ButtonCancelClick()
{
    PanelTracce->lower();
    PanelTracce->hide();
}

// Lets the user drag the options panel with Ctrl and the mouse button. Press, move and release are
// swallowed only while they belong to a drag; other events go on to QDialog.
bool TFormGraficoScope::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PanelTracce) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->modifiers() & Qt::ControlModifier) {
                draggingOptionsPanel = true;
                // Global coordinates are used because positions relative to the panel would shift
                // as the panel itself moves.
                dragPoint = e->globalPosition().toPoint();
                // Keeps the moves and the release coming here when the pointer runs ahead of the
                // panel and leaves it.
                PanelTracce->grabMouse();
                return true;
            }
            break;
        }
        case QEvent::MouseMove:
            if (draggingOptionsPanel) {
                auto* e = static_cast<QMouseEvent*>(event);
                PanelTracce->setCursor(Qt::SizeAllCursor);
                const QPoint now = e->globalPosition().toPoint();
                // Moves by the distance since the last event: with the panel at (100, 80), a
                // pointer going from (500, 300) to (510, 295) puts it at (110, 75). The new point
                // then becomes the base for the next move.
                PanelTracce->move(PanelTracce->pos() + now - dragPoint);
                dragPoint = now;
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (draggingOptionsPanel) {
                draggingOptionsPanel = false;
                PanelTracce->unsetCursor();
                PanelTracce->releaseMouse();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
