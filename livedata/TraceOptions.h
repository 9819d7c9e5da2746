#pragma once
// The chart's per-channel trace options ("OscConfig.osc" in the bin folder):
// an enciphered (01.01) INI text with one section per channel tag holding
// Name, Color, Style, Width, Visible, GraphFactor, FileFactor and Checked.
// Every read and write goes to the in-memory store; Save puts it on disk.
#include <QString>

#include <cstdint>

#include "storage/ZorMemIniFile.h"

#include "platform/ReadFile.h"
#include "platform/SaveFile.h"

class TTranslator;

using TTraceColor = uint32_t;  // 0x00BBGGRR

// The pen style numbers stored under Style.
enum TTraceLineStyle : int { tlsSolid = 0, tlsDash = 1, tlsDot = 2, tlsDashDot = 3, tlsDashDotDot = 4 };

struct TTraceOption {
    bool Visible = true;
    QString Name = QStringLiteral("IniError!!");
    TTraceColor Color = 0xFFFFFF;
    int Style = tlsSolid;
    bool Checked = true;
    int Width = 2;
    float GraphFactor = 1.0f;
    int FileFactor = 1;
};

// The section a channel's trace reads: 4..7 share P012..P015, 8..11
// P028..P031, 88..94 P081..P087; any other its own tag.
QString TraceSectionOf(int channel);
// The unit a channel's trace shows; empty for channels without a trace.
QString TraceUnitOf(int channel);
// The variable a channel's trace samples; null for channels without a trace.
const char16_t* TraceVariableOf(int channel);

class TTraceOptions {
public:
    TTraceOptions() = default;
    TTraceOptions(const TTraceOptions&) = delete;
    TTraceOptions& operator=(const TTraceOptions&) = delete;

    // BinFolder + "/OscConfig.osc", used as given (never case-folded).
    static QString DefaultPath();

    QString Path;
    TMemIniData Store;

    // Replaces the store by the file; false (store empty) when it cannot be
    // read or deciphered. Only a regular file of at most MaxTraceOptionsBytes
    // is read (LastRead tells why not).
    bool Load();
    static constexpr qint64 MaxTraceOptionsBytes = 4 * 1024 * 1024;
    TReadResult LastRead = TReadResult::Read;
    // Writes the store to the file whole or not at all (never in place of
    // anything but a regular file); the reason of a failure in result when
    // given.
    bool Save(TSaveResult* result = nullptr) const;

    enum TOpenResult {
        orLoaded,
        orCreated,       // no file: the defaults were written
        orDamaged,       // unreadable or too large: moved aside under DamagedCopy, defaults written
        orCannotCreate,  // no file and none can be written
        orNotRegular,    // a device, a pipe or a folder: neither read nor written, defaults used
    };
    // Reads the file, adds the default sections that are missing and saves.
    TOpenResult Open();
    QString DamagedCopy;   // where a damaged file was moved (orDamaged)
    QString MissingTag;    // first channel without a section or defaults (empty: none)
    TSaveResult OpenSave = TSaveResult::Saved;  // how Open's save went

    // Adds the sections missing for channels 1..94; false at the first one
    // without defaults (its tag in MissingTag).
    bool EnsureSections();
    // The default options of a channel into its own section; false for a
    // channel without defaults.
    bool WriteDefaults(int channel);

    // The options of a section with the defaults for what is missing. A
    // GraphFactor or FileFactor of zero or below is refused (1).
    TTraceOption Read(const QString& section) const;
    int FileFactor(const QString& section) const;
    void WriteVisible(const QString& section, bool visible);
    void WriteChecked(const QString& section, bool checked);
    void WriteColor(const QString& section, TTraceColor color);
    void WriteStyle(const QString& section, int style);
    void WriteWidth(const QString& section, int width);
    // Refuses a value of zero or below; true when written.
    bool WriteGraphFactor(const QString& section, double factor);
    bool WriteFileFactor(const QString& section, int factor);
};

// The messages of the options file.
inline const QString TraceOptionsCreateError = QStringLiteral("Error: It's impossible to create the oscilloscope ini file!");
inline const QString TraceOptionsSaveError = QStringLiteral("Error: It's impossible to save the config file!");
// Text numbers: the file could not be read; where the damaged one was kept (%s).
inline constexpr int TraceOptionsDamagedText = 939;
inline constexpr int TraceOptionsKeptText = 957;
QString TraceOptionsDamagedMessage(const QString& keptAs, const TTranslator* translator);
QString TraceOptionsMissingMessage(const QString& tag);
