#pragma once
// The longest a song can sound in sequencer mode. Renders and command-line playback stop there,
// so that no song file, however damaged, can keep them running (and writing) for ever.
#include <cstdint>
#include <string>

#include "core/engine/Sequencer.h"

namespace vortel {

/// Frames by which a song started in sequencer mode has raised its stop flag, for the song, the
/// timing and the delay lines `seq` holds now (ask after startPlayback). The sum of:
/// - the measures up to the song end and the one after it, where the tail starts;
/// - the longest stream or patch sound any pattern names, played once from its start at its
///   pitch, twice over (scratch targets of unused patterns may hold it still on odd steps);
/// - the slowest delay decay: at the largest feedback in use, the passes of the longest line
///   (65536 frames) until a full 32-bit cell has fallen to the quiet level;
/// - two measures for the quiet stretch of the tail and the pattern set-up that ends it.
/// A song reaching it cannot end by itself; none does while the sound path holds damaged values
/// to their ranges. Saturates far above any file's size.
/// Thread: whoever may read the sequencer (engine lock or the renderer). Allocates: no.
int64_t SongFrameBound(const Sequencer& seq);

/// "The song was still sounding after M:SS, longer than its sounds and delay tails can last:
/// the song file must be damaged." for a song stopped at `frames`.
std::string SongBoundMessage(int64_t frames);

}  // namespace vortel
