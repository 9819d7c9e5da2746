/*
 * Keeps the per-channel trace settings in an in-memory INI store that is deciphered from disk on
 * opening and enciphered again on saving. Open is the entry point: it loads the file, moves an
 * unreadable one aside, adds a default section for each channel that lacks one and writes the
 * result back. Read turns a section into a TTraceOption and brings stored values into range, while
 * the Write methods change the store alone, so a change outlasts the run only after Save. The free
 * functions map a channel number to the section, unit and variable of its trace.
 */
#include "livedata/TraceOptions.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdio>

#include "program/ProgramGlobals.h"
#include "program/Translator.h"
#include "livedata/AcquisitionChannels.h"
#include "platform/Numbers.h"
#include "platform/ReadFile.h"
#include "platform/SaveFile.h"
#include "storage/ContainerCipher.h"
#include "storage/Zorcrypt.h"

namespace {
// The key names are part of the file format: under another spelling an existing file would yield
// no value and Read would fall back to its defaults.
const QString KVisible = QStringLiteral("Visible");
const QString KName = QStringLiteral("Name");
const QString KColor = QStringLiteral("Color");
const QString KStyle = QStringLiteral("Style");
const QString KChecked = QStringLiteral("Checked");
const QString KWidth = QStringLiteral("Width");
const QString KGraphFactor = QStringLiteral("GraphFactor");
const QString KFileFactor = QStringLiteral("FileFactor");

// One line of the table below, filled by position, so the members must keep the order of the
// table's columns. Entry 0 of the table is empty, which lets a channel number from 1 to 48 serve
// as the index without an offset.
struct TDefaultRow {
    const char* Name;
    TTraceColor Color;
    int Style;
    int Width;
    bool Visible;
    double GraphFactor;
    int FileFactor;
};

// Channels 1..48, as the program has always written them.
const TDefaultRow Defaults[49] = {
    {},
    {"RPM x1000", 6787015, 0, 2, true, 1000, 1},
    {"Lambda1", 16744576, 0, 2, false, 1, 100},
    {"Lambda2", 8388736, 0, 2, false, 1, 100},
    {"T Inj. Gas", 65408, 0, 3, true, 1, 100},
    {"T Inj. Gas 2", 8421376, 0, 3, false, 1, 100},
    {"T Inj. Gas 3", 16777215, 0, 3, false, 1, 100},
    {"T Inj. Gas 4", 16777215, 0, 3, false, 1, 100},
    {"T Inj. Petrol", 255, 0, 3, true, 1, 100},
    {"T Inj. Petrol 2", 128, 0, 3, false, 1, 100},
    {"T Inj. Petrol 3", 8421631, 0, 3, false, 1, 100},
    {"T Inj. Petrol 4", 12566527, 0, 3, false, 1, 100},
    {"T Inj. Gas", 65408, 0, 3, true, 1, 100},
    {"T Inj. Gas 2", 8421376, 0, 3, false, 1, 100},
    {"T Inj. Gas 3", 16777215, 0, 3, false, 1, 100},
    {"T Inj. Gas 4", 16777215, 0, 3, false, 1, 100},
    {"T Inj. Gas 5", 16777215, 0, 3, false, 1, 100},
    {"T Inj. Gas 6", 16777215, 0, 3, false, 1, 100},
    {"T Inj. Gas 7", 16777215, 0, 3, false, 1, 100},
    {"T Inj. Gas 8", 16777215, 0, 3, false, 1, 100},
    {"T Extra Inj. Gas", 16711935, 4, 2, true, 1, 100},
    {"T Extra Inj. Gas 2", 16777215, 4, 2, false, 1, 100},
    {"T Extra Inj. Gas 3", 16777215, 4, 2, false, 1, 100},
    {"T Extra Inj. Gas 4", 16777215, 4, 2, false, 1, 100},
    {"T Extra Inj. Gas 5", 16777215, 4, 2, false, 1, 100},
    {"T Extra Inj. Gas 6", 16777215, 4, 2, false, 1, 100},
    {"T Extra Inj. Gas 7", 16777215, 4, 2, false, 1, 100},
    {"T Extra Inj. Gas 8", 16777215, 4, 2, false, 1, 100},
    {"T Inj. Petrol", 255, 0, 3, true, 1, 100},
    {"T Inj. Petrol 2", 128, 0, 3, false, 1, 100},
    {"T Inj. Petrol 3", 8421631, 0, 3, false, 1, 100},
    {"T Inj. Petrol 4", 12566527, 0, 3, false, 1, 100},
    {"T Inj. Petrol 5", 5197808, 0, 3, false, 1, 100},
    {"T Inj. Petrol 6", 1184444, 0, 3, false, 1, 100},
    {"T Inj. Petrol 7", 16777215, 0, 3, false, 1, 100},
    {"T Inj. Petrol 8", 16777215, 0, 3, false, 1, 100},
    {"T Extra Inj. Petrol", 8421504, 4, 2, true, 1, 100},
    {"T Extra Inj. Petrol 2", 16777215, 4, 2, false, 1, 100},
    {"T Extra Inj. Petrol 3", 16777215, 4, 2, false, 1, 100},
    {"T Extra Inj. Petrol 4", 16777215, 4, 2, false, 1, 100},
    {"T Extra Inj. Petrol 5", 16777215, 4, 2, false, 1, 100},
    {"T Extra Inj. Petrol 6", 16777215, 4, 2, false, 1, 100},
    {"T Extra Inj. Petrol 7", 16777215, 4, 2, false, 1, 100},
    {"T Extra Inj. Petrol 8", 16777215, 4, 2, false, 1, 100},
    {"T Gas x10", 16744448, 2, 2, true, 10, 1},
    {"T Water x10", 10708548, 2, 2, true, 10, 1},
    {"MAP", 65535, 1, 2, true, 1, 100},
    {"P Diff.", 16776960, 1, 2, true, 1, 100},
    {"P Petrol x10", 8388863, 0, 3, true, 10, 100},
};

// The factor the recorder's scaling implies for channels without a trace.
int ImpliedFileFactor(int channel)
{
    const TChannelScaling s = ChannelRow(channel).Scaling;
    return s == csCents || s == csIntCents ? 100 : 1;
}

// Reads the factor as text because its separator may be a comma. "0,5" becomes "0.5" and gives
// 0.5; "1.000,5" becomes "1.000.5", which does not parse and gives the fallback.
double ReadFactor(const TMemIniData& ini, const QString& section, const QString& key, double fallback)
{
    // Written with the decimal separator of the day; either is read.
    QString text = ini.ReadString(section, key, QString()).trimmed();
    if (text.isEmpty())
        return fallback;
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && std::isfinite(v) ? v : fallback;
}
}

QString TraceSectionOf(int channel)
{
    // Channel 4 gives 12 and 7 gives 15; the default rows of both ranges are equal.
    if (channel >= 4 && channel <= 7)
        return ChannelTag(channel + 8);
    // Channel 8 gives 28 and 11 gives 31, again with equal default rows.
    if (channel >= 8 && channel <= 11)
        return ChannelTag(channel + 20);
    if (channel >= 88 && channel <= 94)
        return ChannelTag(channel - 7);
    return ChannelTag(channel);
}

QString TraceUnitOf(int channel)
{
    if (channel == 1)
        return QStringLiteral("rpm");
    if (channel == 2 || channel == 3 || channel == 46 || channel == 47)
        return QStringLiteral("V");
    if (channel >= 4 && channel <= 43)
        return QStringLiteral("ms");
    if (channel == 44 || channel == 45)
        return QString(QChar(0xB0)) + QLatin1Char('C');
    if (channel == 48)
        return QStringLiteral("Bar");
    return {};
}

const char16_t* TraceVariableOf(int channel)
{
    // The range is checked first, so no number outside 1 to 48 reaches ChannelRow from here.
    if (channel < 1 || channel > 48)
        return nullptr;
    return ChannelRow(channel).Variable;
}

QString TTraceOptions::DefaultPath()
{
    return BinFolder + QStringLiteral("/OscConfig.osc");
}

bool TTraceOptions::Load()
{
    // Cleared before reading, so that after a failure no earlier settings remain and
    // EnsureSections writes all the defaults.
    Store.Clear();
    QByteArray image;
    // LastRead stays at Read when only the deciphering below fails; Open uses it to tell bad
    // content from a path that is not a regular file.
    LastRead = ReadRegularFile(Path, MaxTraceOptionsBytes, image);
    if (LastRead != TReadResult::Read)
        return false;
    QBuffer source(&image);
    source.open(QIODevice::ReadOnly);
    QBuffer plain;
    plain.open(QIODevice::WriteOnly);
    if (DecryptStream(&source, &plain) != CryptStreamOk)
        return false;
    Store.SetText(plain.data());
    return true;
}

bool TTraceOptions::Save(TSaveResult* result) const
{
    // Enciphered in memory, then written whole; never in place of a device,
    // a pipe or a folder of that name.
    QByteArray image;
    // The target is checked first, then the text is enciphered, and only a complete image reaches
    // SaveFileWhole. A failed enciphering is reported as Refused and leaves the file as it was.
    const TSaveResult saved = NotRegularTarget(Path) ? TSaveResult::NotRegular
                              : EncipherContainer(Store.GetBytes(), TContainerVersion::V0101, image)
                                  ? SaveFileWhole(Path, image)
                                  : TSaveResult::Refused;
    if (result)
        *result = saved;
    return saved == TSaveResult::Saved;
}

TTraceOptions::TOpenResult TTraceOptions::Open()
{
    DamagedCopy.clear();
    MissingTag.clear();
    TOpenResult result = orLoaded;
    if (QFile::exists(Path)) {
        if (!Load()) {
            if (LastRead == TReadResult::NotRegular) {
                // Neither copied nor replaced: the defaults hold for this run.
                EnsureSections();
                // No save is tried on this path, so the outcome is set by hand for whoever looks
                // at OpenSave.
                OpenSave = TSaveResult::Refused;
                return orNotRegular;
            }
            // Keep the user's file aside before the defaults replace it:
            // moved whole under a new name, never read a second time (a file
            // too large is not read at all).
            QString aside = Path + QStringLiteral(".damaged");
            // Tries .damaged, then .damaged1 up to .damaged99. If all hundred names are taken, the
            // loop ends on .damaged99 and the remove below gives up that copy for the new one.
            for (int n = 1; QFile::exists(aside) && n < 100; ++n)
                aside = Path + QStringLiteral(".damaged%1").arg(n);
            QFile::remove(aside);
            // A name that still exists could not be removed, so no rename onto it is tried. Then,
            // as after a failed rename, DamagedCopy stays empty and the message leaves out the
            // line about the kept copy.
            if (QFile::exists(aside) || ::rename(QFile::encodeName(Path).constData(), QFile::encodeName(aside).constData()) != 0)
                aside.clear();
            DamagedCopy = aside;
            result = orDamaged;
        }
    } else {
        result = orCreated;
    }
    // The return value is not needed here: a channel without defaults shows in MissingTag, and the
    // sections added before it are still saved.
    EnsureSections();
    // A failed save changes the result only when there was no file before; otherwise OpenSave
    // alone tells of it.
    if (!Save(&OpenSave) && result == orCreated)
        return orCannotCreate;
    return result;
}

bool TTraceOptions::EnsureSections()
{
    for (int channel = 1; channel < AcquisitionChannelCount; ++channel) {
        // Only the presence of the section counts. One that lacks single keys is left alone, and
        // Read supplies their defaults.
        if (Store.SectionExists(ChannelTag(channel)))
            continue;
        if (!WriteDefaults(channel)) {
            MissingTag = ChannelTag(channel);
            return false;
        }
    }
    return true;
}

bool TTraceOptions::WriteDefaults(int channel)
{
    if (channel < 1 || channel >= AcquisitionChannelCount)
        return false;
    const QString section = ChannelTag(channel);
    TDefaultRow row;
    if (channel <= 48) {
        row = Defaults[channel];
    } else {
        // Channels without a trace: named as in the spreadsheet, hidden, with
        // the factor of their recorded scaling.
        row = {nullptr, 0xFFFFFF, 0, 2, false, 1, ImpliedFileFactor(channel)};
    }
    // A null name marks a channel without a table row. Checked is not among the keys written here;
    // Read takes it as true when it is missing.
    Store.WriteString(section, KName, row.Name ? QString::fromLatin1(row.Name) : ChannelName(channel));
    Store.WriteInteger(section, KColor, int(row.Color));
    Store.WriteInteger(section, KStyle, row.Style);
    Store.WriteInteger(section, KWidth, row.Width);
    Store.WriteBool(section, KVisible, row.Visible);
    Store.WriteFloat(section, KGraphFactor, row.GraphFactor);
    Store.WriteInteger(section, KFileFactor, row.FileFactor);
    return true;
}

TTraceOption TTraceOptions::Read(const QString& section) const
{
    TTraceOption o;
    o.Visible = Store.ReadBool(section, KVisible, true);
    o.Name = Store.ReadString(section, KName, o.Name);
    // The mask keeps the three colour bytes: a stored -1 comes out as 0xFFFFFF.
    o.Color = TTraceColor(Store.ReadInteger(section, KColor, int(o.Color))) & 0xFFFFFF;
    o.Style = Store.ReadInteger(section, KStyle, 0);
    if (o.Style < tlsSolid || o.Style > tlsDashDotDot)
        o.Style = tlsSolid;
    o.Checked = Store.ReadBool(section, KChecked, true);
    // A missing width gives 2, a stored 0 gives 1 and a stored 9 gives 5.
    o.Width = std::clamp(Store.ReadInteger(section, KWidth, 2), 1, 5);
    const double graph = ReadFactor(Store, section, KGraphFactor, 1.0);
    // The upper bound lies well below the largest float, about 3.4e38, so the conversion cannot
    // overflow to infinity.
    o.GraphFactor = graph > 0 && graph < 1e30 ? float(graph) : 1.0f;
    o.FileFactor = FileFactor(section);
    return o;
}

int TTraceOptions::FileFactor(const QString& section) const
{
    const int f = Store.ReadInteger(section, KFileFactor, 1);
    return f > 0 ? f : 1;
}

void TTraceOptions::WriteVisible(const QString& section, bool visible)
{
    Store.WriteBool(section, KVisible, visible);
}

void TTraceOptions::WriteChecked(const QString& section, bool checked)
{
    Store.WriteBool(section, KChecked, checked);
}

void TTraceOptions::WriteColor(const QString& section, TTraceColor color)
{
    Store.WriteInteger(section, KColor, int(color & 0xFFFFFF));
}

// Style and width are stored as given; the limits are applied when Read takes them back.
void TTraceOptions::WriteStyle(const QString& section, int style)
{
    Store.WriteInteger(section, KStyle, style);
}

void TTraceOptions::WriteWidth(const QString& section, int width)
{
    Store.WriteInteger(section, KWidth, width);
}

bool TTraceOptions::WriteGraphFactor(const QString& section, double factor)
{
    // The negated comparison refuses NaN too, since NaN compares false with every number.
    if (!(factor > 0) || !std::isfinite(factor))
        return false;
    Store.WriteFloat(section, KGraphFactor, factor);
    return true;
}

bool TTraceOptions::WriteFileFactor(const QString& section, int factor)
{
    if (factor <= 0)
        return false;
    Store.WriteInteger(section, KFileFactor, factor);
    return true;
}

QString TraceOptionsDamagedMessage(const QString& keptAs, const TTranslator* translator)
{
    // Without a translator only the path can be shown, and it is empty when no copy was kept.
    if (!translator)
        return keptAs;
    QString text = translator->GetString(TraceOptionsDamagedText);
    if (!keptAs.isEmpty())
        text += u'\n' + translator->GetFormattedString(TraceOptionsKeptText, keptAs);
    return text;
}

QString TraceOptionsMissingMessage(const QString& tag)
{
    return QStringLiteral("Errore: ") + tag + QStringLiteral(" non prevede inizializzazione delle opzioni!")
        + QLatin1Char('\n') + QStringLiteral("Da verificare anche i successivi ...");
}
