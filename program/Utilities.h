#pragma once
// Small helpers shared by the windows: bits, hexadecimal text, the system
// checks and the shell folders.
#include <QString>

#include <cstdint>

// Sets (on) or clears bit n & 31 of word.
void SetBit(int32_t& word, uint8_t n, bool on);
// "1f" -> 31; an empty text -> 0; any character that is no hexadecimal
// digit -> -1. More than eight digits wrap around in 32 bits.
int32_t HexTextToInt(const QString& text);

// The platform checks of the windows: the platforms this program is built
// for count as the current system (no query would be refused), never as the
// one system that still asks before suspending.
bool IsWindows7OrLater();
bool IsWindowsVista();
// True on the platforms the program is built for.
bool IsSupportedPlatform();

// Shell folder numbers that GetSpecialFolderPath knows.
constexpr int CSIDL_PERSONAL = 5;
// The folder with a "/" at the end; empty for an unknown number or when the
// folder cannot be found.
QString GetSpecialFolderPath(int csidl);
