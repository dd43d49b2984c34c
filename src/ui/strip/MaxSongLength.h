#pragma once
// The hidden Edit command "Max Song Length": the number of allocated patterns asked for in the
// value editor (32..1024), the song then cut or grown to it.
//
// Thread: UI. The pattern table changes through PatternCommands (engine lock held for the
// pointer moves only).
namespace vortel::ui {

class MainWindow;

/// The question asked before a shorter song frees patterns that still name samples.
inline constexpr const char* kFreeUsedPatternsQuestion =
    "The song uses patterns beyond this length. Delete them ?";

/// Makes the main window's value editor and wires the hidden "Max Song Length" item to it.
void installValueEditor(MainWindow& main);
/// "Max Song Length": only a length confirmed with "Done" is applied. Freeing patterns up to
/// the song end is asked first; "No" changes nothing.
void maxSongLength(MainWindow& main);

}  // namespace vortel::ui
