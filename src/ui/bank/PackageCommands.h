#pragma once
// Tools "Import sample package" and the hidden "Create sample package": importing a package into
// free slots while the song may be playing, and the create dialog.
//
// Thread: UI. Each new sample goes in through Session::fillNewSlot (built off the engine lock,
// swapped in under it); the patterns a package brings are rendered off the lock and swapped in
// under it.
#include <QString>

namespace vortel::ui {

class MainWindow;

/// Wires the two Tools items ("Create sample package" stays hidden and disabled in the menu).
void installPackageCommands(MainWindow& main);

/// "Import sample package": the open dialog in `PackagePath`, then importPackageFile.
void importPackage(MainWindow& main);
/// Reads the package at `path` into the free slots in file order as user samples, renders the
/// DRoX and SWooN patterns among them, says once what was left out or went wrong, and sets the
/// song's changed flag (also when the import failed). Returns the number of samples added.
int importPackageFile(MainWindow& main, const QString& path);

}  // namespace vortel::ui
