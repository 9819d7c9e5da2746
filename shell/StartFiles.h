#pragma once
// Files that libraries read by name as the application is made, before the
// program's first window, and that they open waiting.
//
// The user's part of the font configuration, which fontconfig reads by name
// when the program looks up its first font: the user's configuration files,
// the font files of the user's font folders and the caches of the user's
// cache folders. fontconfig opens each of them waiting, so that a pipe or a
// device among them would hold the program for good before its first
// window. With one there, fontconfig is given the system's folders and
// rules alone.
#include <QString>

// The first file of the user's font configuration that is a device, a pipe
// or a socket (a link to one too); empty when there is none. At most
// maxEntries names of the user's font folders are looked at.
QString UserFontFileOutOfPlace(int maxEntries = 20000);

// Before the application is made: when UserFontFileOutOfPlace names a file,
// fontconfig takes a configuration of the system's font folders and rules
// only, none of the user's files; returns the file.
QString KeepFontsToTheSystem();

// The X authority file ($XAUTHORITY, else ~/.Xauthority), which the X
// library reads as it connects: when it is a device, a pipe or a socket, the
// library is given none (a server that asks for one then refuses the
// program, which ends in Qt's words instead of waiting for ever); returns
// the file.
QString KeepXAuthorityRegular();
