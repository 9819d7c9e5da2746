// The temperature page: the gas temperature sensor type and the reducer
// temperature characteristic (built-in thermistor or the engine sensor's
// curve, entered by hand or by auto-calibration).
#include "pages/ConfigA.h"

#include "controls/ValueEditEx.h"
#include "controls/ScreenScaler.h"
#include "controls/ZorCheckBox.h"
#include "controls/ZorComboBox.h"
#include "controls/ZorGrid.h"
#include "controls/ZorGroupBox.h"
#include "datamodule/SensorCharacteristics.h"
#include "datamodule/iodata.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorPacketData.h"
#include "ecu/ZorVector.h"
#include "pages/PageColumn.h"
#include "platform/UserPrompt.h"
#include "program/Translator.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <cmath>

namespace {

// Volts of one count of the 8-bit reading.
constexpr double VoltsPerCount = 0.0196078431372549;
const QString InvalidVectorText = QStringLiteral("Invalid data vector, verify and retry.");
const QString UnorderedVectorText = QStringLiteral("Invalid data vector, vector must be ordered.");

// Reads the first row of the curve in volts. A null curve gives an empty vector, which passes both
// checks below because there are no neighbours to compare.
std::vector<double> CurveVolts(TZorMatrix* curve)
{
    std::vector<double> volts(size_t(curve ? curve->ColCount() : 0), 0.0);
    if (curve)
        curve->GetUserRow(volts, 0);
    return volts;
}

// Finds adjacent points that are too close to tell apart. Multiplying by 255 * 0.2 turns 5 V into
// 255 counts, and the further 1000 compares to a thousandth of a count. So 1.00 V gives 51000 and
// equals 1.000005 V, while 1.00001 V gives 51001 and differs.
bool EqualNeighbours(const std::vector<double>& volts)
{
    for (size_t i = 1; i < volts.size(); ++i)
        if (std::lround(volts[i] * 255 * 0.2 * 1000) == std::lround(volts[i - 1] * 255 * 0.2 * 1000))
            return true;
    return false;
}

// Accepts a curve that runs in one direction, whichever it is. 4.0, 3.0, 2.0 passes, but 4.0, 3.0,
// 3.5 both falls and rises and fails. Equal points count as neither, so a flat curve passes here
// and has to be caught by EqualNeighbours.
bool Monotonic(const std::vector<double>& volts)
{
    bool rises = false;
    bool falls = false;
    for (size_t i = 1; i < volts.size(); ++i) {
        rises = rises || volts[i] > volts[i - 1];
        falls = falls || volts[i] < volts[i - 1];
    }
    return !(rises && falls);
}

} // namespace

// Lays out the sensor settings, the calibration buttons and the curve grid with a marker below
// each column. Buttons that need a prior step start disabled, and the key hint and markers start
// hidden.
void TFrameConfigA::BuildTemperaturePage()
{
    QWidget* area = PageArea(TabTemperatura, "ScrollBoxTemperatura");
    // A scroll area holds its content inside a viewport widget, so the scroll area is two parents
    // up. The cast gives null if the widget found there is of another type.
    ScrollBoxTemperatura = qobject_cast<QScrollArea*>(area->parentWidget()->parentWidget());
    auto* group = PageGroup(area, "GroupBoxSensoreTemperatura", QString(), 10, 6, 470, 226);
    TPageColumn column(dm, group, 12, 260, 20, &boundVariables);
    column.RowWidth = 450;
    SensoreTemperatura = column.Combo("SensoreTemperatura", "TipoSensoreTemperaturaGas",
                                      QStringLiteral("Tipo di sensore temperatura gas"),
                                      {QStringLiteral("Sensore 4k7"), QStringLiteral("Sensore 2k2")}, 150);
    SensoreTemperaturaMotore = column.Check("SensoreTemperaturaMotore", "UtilizzaSensoreTempMotore", 32,
                                            QStringLiteral("Utilizza sensore di temperatura motore della vettura"));
    ResistenzaPullUp = column.Edit("ResistenzaPullUp", "RPullUp", QStringLiteral("R pull-up"), QStringLiteral("Ohm"));
    Tmin = column.Edit("Tmin", "Tmin", QStringLiteral("T. min"), QStringLiteral("°C"));
    Tmax = column.Edit("Tmax", "Tmax", QStringLiteral("T. max"), QStringLiteral("°C"));
    DeltaT = column.Edit("DeltaT", "DeltaT", QStringLiteral("Delta T"), QStringLiteral("°C"));

    LabelNotaTemperatura = new QLabel(area);
    LabelNotaTemperatura->setObjectName(QStringLiteral("LabelNotaTemperatura"));
    LabelNotaTemperatura->setWordWrap(true);
    LabelNotaTemperatura->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelNotaTemperatura->setGeometry(500, 14, 340, 60);
    auto button = [area](const char* name, const QString& caption, int top) {
        auto* b = new QPushButton(caption, area);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(500, top, 260, 28);
        return b;
    };
    ButtonSensoreMotore = button("ButtonSensoreMotore", QStringLiteral("Memorizza caratteristica sensore"), 84);
    ButtonSensoreMotore->setEnabled(false);
    ButtonStartAutoTaratura = button("ButtonStartAutoTaratura", QStringLiteral("Start auto taratura"), 120);
    ButtonResetValori = button("ButtonResetValori", QStringLiteral("Reset old value"), 156);
    // There is nothing to restore until ButtonStartAutoTaraturaClick has saved the curve, so that
    // method enables this button.
    ButtonResetValori->setEnabled(false);
    LabelTastoAcquisizione = new QLabel(area);
    LabelTastoAcquisizione->setObjectName(QStringLiteral("LabelTastoAcquisizione"));
    LabelTastoAcquisizione->setWordWrap(true);
    LabelTastoAcquisizione->setText(
        QStringLiteral("Usa S per settare il valore selzionato. Usa R per resettare il valore selezionato"));
    LabelTastoAcquisizione->setGeometry(500, 190, 340, 40);
    LabelTastoAcquisizione->hide();

    CaratteristicaSensoreMotore = new TZorGrid(area);
    CaratteristicaSensoreMotore->setObjectName(QStringLiteral("CaratteristicaSensoreMotore"));
    CaratteristicaSensoreMotore->setFont(ScaledFont(CaratteristicaSensoreMotore->font(), 0.85));
    CaratteristicaSensoreMotore->SetDataFormat(QStringLiteral("0.00"));
    CaratteristicaSensoreMotore->ColReferences()->SetType(rtStrings);
    CaratteristicaSensoreMotore->RowReferences()->SetType(rtStrings);
    CaratteristicaSensoreMotore->RowReferences()->SetDescriptions({QStringLiteral("V")});
    if (dm)
        if (TZorMatrix* curve = dm->Matrix(u"CarattSensTempMotore")) {
            CaratteristicaSensoreMotore->SetData(curve);
            boundVariables.push_back(curve);
        }
    CaratteristicaSensoreMotore->SetFixedColWidth(24);
    CaratteristicaSensoreMotore->setGeometry(10, 244, 840, 50);
    // Lets the frame see the grid's events before the grid handles them.
    CaratteristicaSensoreMotore->installEventFilter(this);
    // One marker for each of the 30 curve points. Tag holds the point's index, from which
    // ShowTemperatureAxis finds the column to stand under; S shows a marker and R hides it.
    for (int i = 0; i < 30; ++i) {
        auto* marker = new QLabel(QStringLiteral("\u25B2"), area);
        marker->setObjectName(QStringLiteral("ImageMarker%1").arg(i));
        marker->setProperty("Tag", i);
        marker->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        marker->hide();
        TemperatureMarkers[size_t(i)] = marker;
    }
    // Has to come after the grid is placed and the markers are created, because it positions the
    // markers from the grid's geometry.
    ShowTemperatureAxis();

    SensoreTemperatura->OnChange = [this](QObject*) {
        RequestCommitOnChange(SensoreTemperatura, SensoreTemperatura->currentIndex());
    };
    SensoreTemperaturaMotore->OnClick = [this](QObject*) { SensoreTemperaturaMotoreClick(); };
    connect(ButtonSensoreMotore, &QPushButton::clicked, this, &TFrameConfigA::ButtonSensoreMotoreClick);
    connect(ButtonStartAutoTaratura, &QPushButton::clicked, this, &TFrameConfigA::ButtonStartAutoTaraturaClick);
    connect(ButtonResetValori, &QPushButton::clicked, this, &TFrameConfigA::ButtonResetValoriClick);
}

// Writes the temperatures above the curve and puts the markers under their columns. Label i is
// Tmin + i * DeltaT: from -20 in steps of 5, the first column reads -20 and the last, i = 29,
// reads 125. A missing variable counts as 0.
void TFrameConfigA::ShowTemperatureAxis()
{
    if (!CaratteristicaSensoreMotore)
        return;
    TZorNumber* tmin = Tmin->Value();
    TZorNumber* delta = DeltaT->Value();
    int t = tmin ? tmin->GetIntValue() : 0;
    const int step = delta ? delta->GetIntValue() : 0;
    QStringList labels;
    for (int i = 0; i < 30; ++i) {
        labels << QString::number(t);
        t += step;
    }
    CaratteristicaSensoreMotore->ColReferences()->SetDescriptions(labels);
    CaratteristicaSensoreMotore->update();
    // Markers under their columns.
    for (QLabel* marker : TemperatureMarkers) {
        // CellRect counts the caption columns too, so FixedCols() is added to the point's index.
        const QRect cell = CaratteristicaSensoreMotore->CellRect(
            marker->property("Tag").toInt() + CaratteristicaSensoreMotore->FixedCols(), 0);
        const QPoint at = CaratteristicaSensoreMotore->geometry().topLeft();
        // The cell's rectangle is relative to the grid, whereas the marker is the grid's sibling.
        // Adding the grid's left edge converts between the two.
        marker->setGeometry(at.x() + cell.x(), CaratteristicaSensoreMotore->geometry().bottom() + 2, cell.width(), 16);
    }
}

// The settings may have changed while the page was hidden, so the button and the axis are
// refreshed on each showing.
void TFrameConfigA::TabTemperaturaShow()
{
    ButtonSensoreMotore->setEnabled(SensoreTemperaturaMotore->isChecked());
    ShowTemperatureAxis();
}

// Switching the sensor applies the matching characteristic at once. The button applies it again
// after the curve has been edited.
void TFrameConfigA::SensoreTemperaturaMotoreClick()
{
    ButtonSensoreMotore->setEnabled(SensoreTemperaturaMotore->isChecked());
    ApplyTemperatureCharacteristic(SensoreTemperaturaMotore->isChecked());
}

void TFrameConfigA::ButtonSensoreMotoreClick()
{
    ApplyTemperatureCharacteristic(SensoreTemperaturaMotore->isChecked());
}

// Switches the reducer temperature conversion and keeps the changeover and reference temperatures
// at the same degrees. The order is read, switch, write back. Returns false, with those
// temperatures not rewritten, if a variable is missing or the curve is refused.
bool TFrameConfigA::ApplyTemperatureCharacteristic(bool useEngineSensor)
{
    QFont f = ButtonSensoreMotore->font();
    // Bold marks edits to the curve that are waiting to be applied. The S and R keys and the reset
    // button set it, and each attempt to apply clears it.
    f.setBold(false);
    ButtonSensoreMotore->setFont(f);
    ShowTemperatureAxis();
    if (!dm)
        return false;
    TZorNumber* changeover = dm->Number(u"TemperaturaRiduttorePerCambio");
    TZorVector* references = dm->Vector(u"RiferimentiTemperaturaRiduttore");
    if (!changeover || !references)
        return false;
    // The degrees to keep across the change.
    const double heldChangeover = changeover->GetValue();
    // The copy is sized from the vector itself, so the loop that writes it back covers the same
    // elements.
    std::vector<double> heldReferences(size_t(references->ArrayDimension()), 0.0);
    references->GetUserValues(heldReferences);
    // A curve that cannot convert (equal neighbours, a zero step) is refused
    // before anything is written.
    if (!dm->ApplyReducerTemperatureSensor(useEngineSensor)) {
        ShowMessage(InvalidVectorText, windowTitle(), MB_OK | MB_ICONERROR);
        return false;
    }
    // Comes after the switch so that the held degrees are converted with the new characteristic. A
    // changeover of 35 degrees is thus still 35 afterwards.
    changeover->SetUserValue(heldChangeover);
    for (int i = 0; i < int(heldReferences.size()); ++i)
        references->SetUserValueAt(i, heldReferences[size_t(i)]);
    return true;
}

// One button both starts and stops calibration. Starting saves the current curve for a later undo.
// Stopping checks the edited curve first, and a refusal leaves calibration running so that the
// points can be corrected.
void TFrameConfigA::ButtonStartAutoTaraturaClick()
{
    TZorMatrix* curve = dm ? dm->Matrix(u"CarattSensTempMotore") : nullptr;
    if (!AutoCalibrating) {
        ButtonStartAutoTaratura->setText(dm && dm->Translator ? dm->Translator->GetString(649)
                                                             : QStringLiteral("Stop auto taratura"));
        AutoCalibrating = true;
        LabelTastoAcquisizione->show();
        const std::vector<double> volts = CurveVolts(curve);
        // Bounded by both sizes, so a shorter curve leaves the remaining saved points as they
        // were.
        for (size_t i = 0; i < SavedCharacteristic.size() && i < volts.size(); ++i)
            SavedCharacteristic[i] = volts[i];
        ButtonResetValori->setEnabled(true);
        return;
    }
    const std::vector<double> volts = CurveVolts(curve);
    QString refusal;
    // Equal neighbours are tested first because a flat curve would pass the ordering test.
    if (EqualNeighbours(volts))
        refusal = InvalidVectorText;
    else if (!Monotonic(volts))
        refusal = UnorderedVectorText;
    if (!refusal.isEmpty()) {
        ShowMessage(refusal, windowTitle(), MB_OK | MB_ICONERROR);
        if (CaratteristicaSensoreMotore->isVisible())
            CaratteristicaSensoreMotore->setFocus();
        // Keeps the refused curve from being stored with the button. A later successful stop sets
        // it from the check box again.
        ButtonSensoreMotore->setEnabled(false);
        return;
    }
    ButtonStartAutoTaratura->setText(dm && dm->Translator ? dm->Translator->GetString(648)
                                                         : QStringLiteral("Start auto taratura"));
    AutoCalibrating = false;
    LabelTastoAcquisizione->hide();
    ButtonResetValori->setEnabled(false);
    ButtonSensoreMotore->setEnabled(SensoreTemperaturaMotore->isChecked());
    for (QLabel* marker : TemperatureMarkers)
        marker->hide();
}

// Acts on the selected point during calibration: S stores the present sensor voltage and R puts
// back the one saved at the start. Upper and lower case are treated alike, and other keys are
// ignored.
void TFrameConfigA::CaratteristicaSensoreMotoreKey(QChar key)
{
    const QChar k = key.toLower();
    if (!AutoCalibrating || (k != u's' && k != u'r') || !dm)
        return;
    TZorMatrix* curve = dm->Matrix(u"CarattSensTempMotore");
    if (!curve)
        return;
    // The selection counts the caption columns, the curve does not. With one caption column, a
    // selection at 5 is point 4, and the caption itself gives -1, which is rejected below.
    const int column = CaratteristicaSensoreMotore->Selection().Left - CaratteristicaSensoreMotore->FixedCols();
    if (column < 0 || column >= curve->ColCount() || column >= int(SavedCharacteristic.size()))
        return;
    QFont f = ButtonSensoreMotore->font();
    f.setBold(true);
    ButtonSensoreMotore->setFont(f);
    if (k == u's') {
        TZorPacketData* reading = dm->Packet(u"TempRid");
        const int raw = reading ? reading->RawValue() : 0;
        // Converts the 8-bit count to volts before writing: 51 becomes 1.0 V and 255 becomes 5.0
        // V.
        curve->SetUserValueAt(raw * VoltsPerCount, 0, column);
        TemperatureMarkers[size_t(column)]->show();
    } else {
        curve->SetUserValueAt(SavedCharacteristic[size_t(column)], 0, column);
        TemperatureMarkers[size_t(column)]->hide();
    }
}

// Puts the whole saved curve back and hides the markers. Calibration goes on and the saved curve
// is kept, so points can be captured and reset again.
void TFrameConfigA::ButtonResetValoriClick()
{
    TZorMatrix* curve = dm ? dm->Matrix(u"CarattSensTempMotore") : nullptr;
    QFont f = ButtonSensoreMotore->font();
    f.setBold(true);
    ButtonSensoreMotore->setFont(f);
    // The length is the smaller of 30 and the curve's column count, so a shorter curve receives
    // just the points it has room for.
    if (curve)
        curve->SetUserRow(std::span<const double>(SavedCharacteristic.data(), std::min<size_t>(30, size_t(curve->ColCount()))), 0);
    for (QLabel* marker : TemperatureMarkers)
        marker->hide();
}
