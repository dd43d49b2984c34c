// A save killed at any moment (kill -9: no handler runs, nothing is cleaned up) leaves a song
// file that opens: the one saved before or the one being saved, never a broken one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "core/song/SongFile.h"
#include "support/TestFiles.h"

namespace vortel {
namespace {

TEST(SongSave, KilledAtARandomMomentLeavesTheOldOrTheNewSong) {
  test::TempDir dir;
  const std::string path = dir.file("song.vt");
  Project a, b;
  a.newSong();
  b.newSong();
  a.song.title = "A";
  b.song.title = "B";
  b.allocatePatterns(300);  // a longer file, so a kill often lands inside its write
  ASSERT_TRUE(SaveSong(a, path).ok());

  std::mt19937 rng(20261213);
  int old = 0, fresh = 0;
  constexpr int kRuns = 200;
  for (int i = 0; i < kRuns; ++i) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int n = 0;; ++n) SaveSong(n % 2 ? a : b, path, false);
    }
    usleep(useconds_t(rng() % 30000));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);

    Project r;
    const Status st = LoadSong(r, path);
    ASSERT_TRUE(st.ok()) << "run " << i << ": " << st.message;
    const char t = r.song.title.empty() ? '?' : r.song.title[0];
    ASSERT_TRUE(t == 'A' || t == 'B') << "run " << i;
    (t == 'A' ? old : fresh)++;
    // The killed writer's hidden temporary file is all that is left besides the song.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().filename() != "song.vt") std::filesystem::remove(e.path());
  }
  RecordProperty("songs_readable", kRuns);
  RecordProperty("old_song", old);
  RecordProperty("new_song", fresh);
}

}  // namespace
}  // namespace vortel
