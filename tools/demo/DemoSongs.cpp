/*
 * Pairs each demo song's file name with its build function, built once on first call.
 */
#include "demo/DemoSongs.h"

namespace vortel::demo {

const std::vector<DemoSong>& DemoSongs() {
  static const std::vector<DemoSong> songs = {
      {"01-Sunrise-House.vt", BuildSunriseHouse},
      {"02-Acid-Rain.vt", BuildAcidRain},
      {"03-Night-Drive.vt", BuildNightDrive},
  };
  return songs;
}

}  // namespace vortel::demo
