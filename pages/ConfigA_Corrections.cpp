// The corrections page and the pressure axes of its two pressure corrections,
// computed from the reducer pressure of the vehicle page.
#include "pages/ConfigA.h"

#include "controls/NumericEditEx.h"
#include "controls/ZorGrid.h"
#include "datamodule/iodata.h"
#include "ecu/ZorMatrix.h"
#include "ecu/ZorVector.h"
#include "platform/Numbers.h"
#include "platform/UserPrompt.h"
#include "program/Translator.h"

#include <QLabel>

#include <cmath>
#include <optional>

namespace {

// One pressure axis and the corrections that go with it.
struct TPressureAxis {
    // Both lists run in parallel: entry i of the corrections belongs to entry i of the references.
    std::vector<double> References;
    std::vector<double> Corrections;
};

// The differential axis: P at element 10; none for fewer than 12 elements.
std::optional<TPressureAxis> DifferentialAxis(double p, int n)
{
    // With 11 elements the last one would also be element 10, leaving no place for p, and n - 11
    // in the upper slope would be zero. The negated comparison refuses a NaN pressure along with
    // zero and negative ones.
    if (n < 12 || !(p > 0))
        return std::nullopt;
    // The ends are linear in p, with ten equal steps from lo to p and equal steps from p to hi.
    // For p = 2, lo is 1.3, hi about 2.335 and element 5 is 1.65.
    const double lo = (p - 1) * 0.7999999999999998 + 0.5;
    const double hi = (p - 0.95) * 1.176470588235294 + 1.1;
    TPressureAxis axis;
    for (int i = 0; i < n; ++i) {
        double r = 0;
        if (i == 0)
            r = lo;
        else if (i == n - 1)
            r = hi;
        else if (i == 10)
            r = p;
        else if (i < 10)
            r = lo + (p - lo) * 0.1 * i;
        else
            r = p + (hi - p) / (n - 11) * (i - 10);
        axis.References.push_back(r);
        // The correction is zero at r = p, positive below and negative above: for p = 2 it is
        // about 24.2 at 1.3 and -10.1 at 2.335. Below p = 0.375 the lower end turns negative and
        // has no square root; the NAN stored then makes Within refuse the whole axis.
        axis.Corrections.push_back(r >= 0 ? (1 - std::sqrt(r / p)) * 125 : NAN);
    }
    return axis;
}

// The absolute axis: P first, P + 0.5 at element 6; none for fewer than 8 elements.
std::optional<TPressureAxis> AbsoluteAxis(double p, int n)
{
    // Element 6 has to lie before the last one, and n - 7 must not be zero in the upper slope.
    if (n < 8 || !(p > 0))
        return std::nullopt;
    const double a = p + 0.5;
    // The upper end never falls below 3.7: p = 2 gives 3.7, p = 3 gives 4. It stays above a in
    // either case, so the axis rises throughout.
    const double d = std::max(p + 1.0, 3.7);
    TPressureAxis axis;
    for (int i = 0; i < n; ++i) {
        double r = 0;
        if (i == 0)
            r = p;
        else if (i == n - 1)
            r = d;
        else if (i == 6)
            r = a;
        else if (i < 6)
            r = p + (a - p) * (1.0 / 6.0) * i;
        else
            r = a + (d - a) / (n - 7) * (i - 6);
        axis.References.push_back(r);
        // Zero at element 6. For p = 2 the first element gets 25 and the last, at 3.7, about
        // -32.4. The division is sound because no reference is below p, which is positive.
        axis.Corrections.push_back((a - r) * 100 / r);
    }
    return axis;
}

// The slack lets a value sitting on a limit pass despite rounding. NaN needs its own test, because
// both comparisons are false for it and it would slip through.
bool Within(const TZorSerialData& v, const std::vector<double>& values)
{
    constexpr double Slack = 1e-9;
    for (double x : values)
        if (!std::isfinite(x) || x < v.ValueMin() - Slack || x > v.ValueMax() + Slack)
            return false;
    return true;
}

// The null tests come first, as the later operands dereference all three. The column count
// guarantees that WriteAxis finds a column for each element.
bool Fits(const std::optional<TPressureAxis>& axis, const TZorVector* references, const TZorMatrix* corrections)
{
    return axis && references && corrections && Within(*references, axis->References) &&
           Within(*corrections, axis->Corrections) && corrections->ColCount() >= int(axis->References.size());
}

// Writes the axis one element at a time with the vector's set-data event
// detached, so that the element writes post nothing.
void WriteAxis(const TPressureAxis& axis, TZorVector* references, TZorMatrix* corrections)
{
    const TNotifyEvent handler = references->OnSetData;
    references->OnSetData = nullptr;
    for (int i = 0; i < int(axis.References.size()); ++i) {
        corrections->SetUserValueAt(axis.Corrections[size_t(i)], 0, i);
        references->SetUserValueAt(i, axis.References[size_t(i)]);
    }
    // WriteAxis must not return before this point, or later changes of the vector would raise no
    // event.
    references->OnSetData = handler;
}

} // namespace

// Builds four label and grid pairs from one table, whose last column points at the frame member
// that receives the grid. Without a data module or a variable the grid is still created, only
// unbound, so the members are not null afterwards.
void TFrameConfigA::BuildCorrectionsPage()
{
    QWidget* area = PageArea(TabCorrezioni, "ScrollBoxCorrezioni");
    struct TGridRow {
        const char* Grid;
        const char* Label;
        const char* Table;
        const char* Axis;
        QString Caption;
        TZorGrid** Member;
    };
    const TGridRow rows[] = {
        {"CorrezioniTempRid", "LabelCorrezioniTempRid", "CorrezioneTempRid", "RiferimentiTemperaturaRiduttore",
         QStringLiteral("Correzioni temperatura riduttore"), &CorrezioniTempRid},
        {"CorrezioniTempGas", "LabelCorrezioniTempGas", "CorrezioneTempGas", "RiferimentiTemperaturaGas",
         QStringLiteral("Correzioni temperatura gas"), &CorrezioniTempGas},
        {"CorrezioniPressione", "LabelCorrezioniPress", "CorrezionePressDiff", "RiferimentiPressioneDiff",
         QStringLiteral("Correzioni pressione"), &CorrezioniPressione},
        {"CorrezioniPressioneAssoluta", "LabelCorrezioniPressAss", "CorrezionePressAss", "RiferimentiPressioneAss",
         QStringLiteral("Correzioni pressione assoluta"), &CorrezioniPressioneAssoluta},
    };
    int top = 4;
    for (const TGridRow& row : rows) {
        auto* label = new QLabel(row.Caption, area);
        label->setObjectName(QLatin1String(row.Label));
        label->setGeometry(12, top, 600, 20);
        auto* grid = new TZorGrid(area);
        grid->setObjectName(QLatin1String(row.Grid));
        grid->SetDataFormat(QStringLiteral("0.0"));
        grid->RowReferences()->SetType(rtStrings);
        grid->RowReferences()->SetDescriptions({QStringLiteral("%")});
        grid->ColReferences()->SetDataFormat(QStringLiteral("0.00"));
        if (dm) {
            if (TZorVector* axis = dm->Vector(QString::fromLatin1(row.Axis)))
                grid->ColReferences()->SetData(axis);
            if (TZorMatrix* table = dm->Matrix(QString::fromLatin1(row.Table))) {
                grid->SetData(table);
                // Only the correction table joins the bound variables; its axis does not.
                boundVariables.push_back(table);
            }
        }
        // Sized once it has its rows: the fit never shrinks below the rows it had.
        grid->setGeometry(10, top + 20, 840, 52);
        label->setBuddy(grid);
        *row.Member = grid;
        // Label and grid take 72 pixels, which leaves a gap of 10 before the next pair.
        top += 82;
    }
    // Has to follow the loop, which gives each axis two decimals; the two temperature axes show
    // whole numbers instead.
    CorrezioniTempRid->ColReferences()->SetDataFormat(QStringLiteral("0"));
    CorrezioniTempGas->ColReferences()->SetDataFormat(QStringLiteral("0"));
}

// Computes both axes, checks them, then writes both or neither. A missing vector counts as
// dimension 0, which yields no axis and ends in the refusal message; only a missing data module
// returns false silently.
bool TFrameConfigA::ApplyReducerPressure(double pressure)
{
    if (!dm)
        return false;
    TZorVector* diffReferences = dm->Vector(u"RiferimentiPressioneDiff");
    TZorMatrix* diffCorrections = dm->Matrix(u"CorrezionePressDiff");
    TZorVector* absReferences = dm->Vector(u"RiferimentiPressioneAss");
    TZorMatrix* absCorrections = dm->Matrix(u"CorrezionePressAss");
    const auto diff = DifferentialAxis(pressure, diffReferences ? diffReferences->ArrayDimension() : 0);
    const auto abs = AbsoluteAxis(pressure, absReferences ? absReferences->ArrayDimension() : 0);
    // Both axes are checked before either is written: a value the unit
    // cannot hold is refused, never written clamped.
    if (!Fits(diff, diffReferences, diffCorrections) || !Fits(abs, absReferences, absCorrections)) {
        const QString text = dm->Translator ? dm->Translator->GetString(PressureAxisRefusedText) : QString();
        ShowMessage(text.contains(u"%s") ? QString(text).replace(QStringLiteral("%s"), FloatToStr(pressure)) : text,
                    ApplicationTitle(), MB_OK | MB_ICONWARNING);
        return false;
    }
    WriteAxis(*diff, diffReferences, diffCorrections);
    WriteAxis(*abs, absReferences, absCorrections);
    return true;
}

// With rebuild, the pressure in the edit produces new axes. Without it the direction reverses: the
// edit is filled from element 10, where DifferentialAxis puts the pressure itself.
void TFrameConfigA::BuildPressDiffReferences(bool rebuild)
{
    if (rebuild) {
        ApplyReducerPressure(NumericEditExPressioneRiduttore->Value());
        return;
    }
    TZorVector* references = dm ? dm->Vector(u"RiferimentiPressioneDiff") : nullptr;
    double p = 0;
    if (references && references->ArrayDimension() > 10) {
        references->GetUserValueAt(&p, 10);
        NumericEditExPressioneRiduttore->SetValue(p);
    }
}

// ApplyReducerPressure writes both axes, so a rebuild through either method covers the other.
// Without rebuild there is nothing to do, as the edit is filled from the differential axis.
void TFrameConfigA::BuildPressAssReferences(bool rebuild)
{
    if (rebuild)
        ApplyReducerPressure(NumericEditExPressioneRiduttore->Value());
}
