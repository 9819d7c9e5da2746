#pragma once
// OBD trouble codes as the installer reads them: the five-character code of
// a 16-bit DtcCode (bits 15..14 the letter P, C, B, U; bits 13..0 four
// hexadecimal digits) and its description from the language's Obd_<n>.bin
// in the bin folder. Core code: no widgets.
#include <QString>

enum class TReadResult;

// The largest description file read: every code of the four letters with a
// line of text fits many times over.
constexpr qint64 MaxDtcDescriptionFileBytes = 8LL * 1024 * 1024;

// "P0133", "C0301", "B0100", "U0073": the letter, then bits 13..0 as at
// least four upper-case hexadecimal digits.
QString DtcCodeText(unsigned code);

// The description of a code in a language: empty for a code not above 0 or
// when the language's file is missing or cannot be deciphered; "Unknown
// error code" when no line holds the whole key "DTC" + the code's hex
// digits (DTC0133 never matches DTC01334); else the text between the first
// two double quotes of the first line with the key, escapes replaced. Each
// file is deciphered once and kept until it changes on disk. Only a regular
// file of at most MaxDtcDescriptionFileBytes is read; read, when given, tells
// why a file was not.
QString DtcDescription(int code, int languageIndex, TReadResult* read = nullptr);

// The description of a code that no line of the file holds.
QString UnknownDtcDescription();

// Text number of the note that the codes are listed without descriptions
// (their file was refused).
constexpr int TroubleCodesWithoutTextsText = 965;

// Replaces every occurrence of the twelve four-character escapes ("\x0A",
// "\x7F", "\x82", "\x18", "\x19", "\x1A", "\x1B", "\xAE", "\x1E", "\x1F",
// "\xA9", "\xAA") by its readable text.
void ReplaceDtcEscapes(QString& text);

// BinFolder + "/Obd_" + languageIndex + ".bin".
QString DtcDescriptionFile(int languageIndex);

// Drops every kept file (tests; a changed file is read again anyway).
void ForgetDtcDescriptionFiles();
