#pragma once

#include <QString>

namespace hayamiru::qt {

// What ensureDesktopEntry found or did.
struct DesktopEntryCheck {
  enum class Outcome {
    Installed,  // an entry of that id is there already: installed, or the user's own
    Current,    // the one this program wrote at an earlier run, for this very program
    Written,    // none was there (or only one written for a program elsewhere): written now
    Failed,     // none was there and none could be written
  };
  Outcome outcome = Outcome::Failed;
  QString path;   // the entry found or written
  QString error;  // with Failed: why
};

// Desktops know a program outside a sandbox by its desktop entry: the portal refuses
// a program whose id has no entry, and names the program after it. An installation brings one;
// a program run from where it was built has none. This sees that an entry of `appId` is in
// one of the XDG data folders, and where none is, writes one into the user's
// (applications/ under XDG_DATA_HOME) that starts `program` and stays out of the menus. It
// marks the entries it writes as its own and replaces only those (a build tree moved
// elsewhere); any other entry of that id, the user's included, is left as it is. Where an
// entry of that id is installed in another folder, the program's own is removed first (see
// removeStaleDesktopEntry).
DesktopEntryCheck ensureDesktopEntry(const QString& appId, const QString& program);

// Removes the entry ensureDesktopEntry wrote, where it would now mislead the desktop: an entry
// of `appId` is installed in another XDG data folder (the user's folder comes first, so the
// hidden entry would hide the installed program from the menus and start the old build), or
// the program it starts is no longer there. Only an entry carrying the program's mark goes.
// True where one was removed.
bool removeStaleDesktopEntry(const QString& appId);

// The text of the entry ensureDesktopEntry writes for `program`.
QString desktopEntryText(const QString& program);

}  // namespace hayamiru::qt
