#pragma once

#include <string>
#include <string_view>
#include <vector>

// The desktop's side of the associations: which MIME types an extension stands for, who handles
// them, and the changes that make the program their handler or give them back. Everything lives in
// the user's XDG folders:
// - $XDG_DATA_HOME/applications/kelvaro.desktop, the program's entry, naming the types it handles;
// - $XDG_CONFIG_HOME/mimeapps.list, [Default Applications], one line per type (every other line of
//   the file is kept);
// - $XDG_DATA_HOME/mime/packages/kelvaro.xml, the program's own types for the extensions the
//   system has none for, after which the user's MIME cache is rebuilt;
// - $XDG_CONFIG_HOME/KELVARO/associations.json, the handlers each type had before the program
//   took it, so that giving it back restores exactly those, the sub-classes' keeping lines, and
//   what the program made (kept out of the data folder, so a change of data folder keeps it).
// UI thread only.

inline constexpr std::string_view kDesktopId = "kelvaro.desktop";

// An extension stands for the system's MIME types of it, or for the program's own type when the
// system has none.

// Whether the desktop opens every MIME type of the extension with the program: the type names the
// program first among its default handlers, or has no application of its own and a type it is a
// sub-class of opens with the program. Only reads: a handler the user picked later in the
// desktop's settings stays as it is.
bool IsExtensionAssociated(std::string_view extension);
// The same for many extensions, with each file read once.
std::vector<bool> AreExtensionsAssociated(const std::vector<std::string_view>& extensions);

// Makes the program the default handler of every MIME type of the extensions (on), or gives each
// type back (off): to the handlers recorded when the program took it, or, without a record, to
// the list without the program. A type whose handler the user changed since is left alone. The
// program's desktop entry and MIME package follow what is associated afterwards, and are removed
// when nothing is, with the list and the folders the program made when nothing else is in them. A
// sub-class of a type the program takes that belongs to no associated extension keeps the
// application it opened with, by a line of its own while the type above is the program's. False when a file could not be read or written; every file that was not
// written is as it was.
bool SetExtensionsAssociation(const std::vector<std::string_view>& extensions, bool on);

// Follows what the user changed in the desktop since: a type given to another application is no
// longer the program's, so what it had before is forgotten, a sub-class's keeping line that the
// program wrote goes with its reason (the line it replaced comes back), and the desktop entry, the
// icon, the MIME package and the record follow what is still associated, as after a change here.
// Nothing is written when nothing changed, nor when the program has taken nothing.
void BringAssociationsUpToDate();

// Tests: replaces the rebuild of the user's MIME cache (null: the system's update-mime-database).
void SetMimeDatabaseUpdaterForTesting(bool (*update)(const std::string& mimeFolder));
