#pragma once
// Files that libraries read by name as the application is made, before the
// program's first window, or later for the program: they open them waiting
// and some read them whole.
//
// The user's part of the font configuration, which fontconfig reads by name
// when the program looks up its first font: the user's configuration files,
// the font files of the user's font folders and the caches of the user's
// cache folders. fontconfig opens each of them waiting, so that a pipe or a
// device among them would hold the program for good before its first
// window, and reads a configuration file whole. With one of those there, or
// a configuration file above the bound, fontconfig is given the system's
// folders and rules alone.
#include <QString>
#include <QStringList>

// The first of paths, or of the entries of those that are folders (their
// subfolders too), that is a device, a pipe or a socket (a link to one too),
// or a file whose name matches the wildcard boundedNames that is larger than
// MaxSettingsFileBytes; empty when there is none. At most maxEntries entries
// are looked at.
QString FirstOutOfPlace(const QStringList& paths, int maxEntries = 20000, const QString& boundedNames = {});

// The first file of the user's font configuration that is a device, a pipe
// or a socket (a link to one too), or a configuration file (*.conf) larger
// than MaxSettingsFileBytes; empty when there is none. At most maxEntries
// names of the user's font folders are looked at.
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

// Qt's logging rules, which Qt reads whole, line by line and without a
// bound, the first time anything logs: the file $QT_LOGGING_CONF names and
// the first regular QtProject/qtlogging.ini of the user's, then the system's,
// configuration folders. Before anything logs: one that is not a regular
// file of at most MaxSettingsFileBytes is not read (QT_LOGGING_CONF is taken
// away; the folder that holds it is hidden from Qt while it reads its
// rules, here); returns the first file refused.
QString KeepLoggingRulesInBound();

// The X resources of the user's files, which the X library reads whole the
// first time a library asks it for a default (the cursor library does at
// the first cursor): $XENVIRONMENT, else ~/.Xdefaults-<host>, and
// ~/.Xdefaults when the server holds no resources. Before the application
// is made: an XENVIRONMENT file that is not a regular file of at most
// MaxSettingsFileBytes is replaced by none; returns it.
QString KeepXEnvironmentInBound();

// Once the application has joined the X server: when ~/.Xdefaults would be
// read and is not a regular file of at most MaxSettingsFileBytes, the
// display's defaults are made without it (the server's resources and the
// XENVIRONMENT file); returns it.
QString KeepXDefaultsUnread();

// The cursor library's themes in the user's folders (~/.icons, or those of
// $XCURSOR_PATH under the home folder), whose files it opens waiting: with
// a device, a pipe or a socket among them, or an index.theme larger than
// MaxSettingsFileBytes, it is given the system's folders alone; returns the
// file.
QString KeepCursorsToTheSystem();

// Once the application is made: Qt's icon themes in the user's folders
// (~/.icons, ~/.local/share/icons), whose index.theme Qt reads whole and
// whose caches it opens waiting. With a device, a pipe or a socket among
// them, or an index.theme larger than MaxSettingsFileBytes, Qt looks for
// icons in the system's folders alone; returns the file.
QString KeepIconThemesToTheSystem();

// The user's compose table ($XCOMPOSEFILE, else $XDG_CONFIG_HOME/XCompose,
// else ~/.XCompose: the first there), which the input context reads whole at
// the first key: when it is not a regular file of at most
// MaxSettingsFileBytes, the table of the locale is read in its place;
// returns it.
QString KeepComposeInBound();

// Mesa's shader cache ($MESA_SHADER_CACHE_DIR, else
// $XDG_CACHE_HOME/mesa_shader_cache), whose files the 3-D view's renderer
// opens waiting: with a device, a pipe or a socket in it, the cache is not
// used; returns the file.
QString KeepShaderCacheRegular();
