#pragma once
// The render commands of the main window: File "Render pattern" (Ctrl+R) and "Render/export
// song" (Ctrl+E), and the hidden Tools "Bounce pattern". Each stops playback first; the renders
// run on the UI thread (nothing plays meanwhile, so the audio thread leaves the sequencer alone),
// the song render processing events once per block to keep its progress window painted.
//
// Thread: UI. The renders do not take the engine lock: with playback stopped the audio thread
// does not touch the song or the sequencer.
namespace vortel::ui {

class MainWindow;

/// Connects the two File items and the hidden bounce item.
void installRenderCommands(MainWindow& main);

/// "Render pattern": one measure of the edit pattern into a WAV-file the user names.
void renderPattern(MainWindow& main);
/// "Render/export song": the whole song into a WAV-file, or through a song-export plug-in.
void renderSong(MainWindow& main);
/// "Bounce pattern": one measure of the edit pattern as a new loop (or a left and a right one).
void bouncePattern(MainWindow& main);

}  // namespace vortel::ui
