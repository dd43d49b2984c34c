#pragma once
// The demo songs shipped in the program's "Songs" folder. Each is written from the built-in
// sounds and patterns of its own, and shows a few of the things the program does.
#include <string>
#include <vector>

#include "demo/SongBuilder.h"

namespace vortel::demo {

struct DemoSong {
  std::string file;  ///< file name in the Songs folder
  void (*build)(Project& p);
};

/// The demo songs in the order they are presented; the first one is the one to play first.
const std::vector<DemoSong>& DemoSongs();

/// 124 BPM house: pad chords that swell and alternate with stabs, a gated breakdown with a
/// scratched pad, drive on the bass in the last part.
void BuildSunriseHouse(Project& p);
/// 130 BPM acid: three basslines with slides swapped and cross-faded, rising drive curves,
/// gated noise, a lead with long delays.
void BuildAcidRain(Project& p);
/// 92 BPM hip-hop: chopped drums with the variator, sliding sub bass, a delayed lead faded in
/// with a custom mix, scratched pad.
void BuildNightDrive(Project& p);

}  // namespace vortel::demo
