/*
 * Drives Player, AudioOutput and BlockFifo against a FakeDevice whose thread pulls buffers and
 * records them. The main check renders the same song straight from a separate Session's Sequencer
 * and requires the device capture to be primed silence, then that reference bit for bit, then
 * silence, for each output type. Other tests cover preview sources, one-shot sounds, busy and
 * reopen handling, and missed blocks while the lock is held. The last three edit, import, delete,
 * undo and redo on the test thread under the engine lock while the device thread keeps pulling.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "audio/AudioOutput.h"
#include "audio/BlockFifo.h"
#include "audio/GeneratorPreview.h"
#include "audio/Player.h"
#include "core/render/OfflineRender.h"
#include "core/session/PatternCommands.h"
#include "FakeDevice.h"

namespace vortel {
using test::FakeDevice;

namespace {

// A mono sine whose amplitude falls linearly from 9000 to 0 over `frames`, at 44100 Hz.
std::vector<int16_t> tone(int frames, double freq) {
  std::vector<int16_t> v(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i)
    v[size_t(i)] = int16_t(9000.0 * (1.0 - double(i) / frames) * std::sin(2 * M_PI * freq * i / 44100.0));
  return v;
}

// Two patterns with a loop and a stream sent into the delay, at 200 BPM to keep renders short.
void buildSong(Session& s) {
  // The whole project setup is done under the engine lock, like any edit made to a session that
  // may be playing.
  std::lock_guard lock(s.engineLock());
  Project& p = s.project();
  auto put = [&](int slot, uint8_t kind, std::vector<int16_t> audio) {
    TSampleSlot& t = p.slots[slot];
    // Resetting the slot first leaves no field from its earlier contents.
    t = {};
    t.inUse = 1;
    t.kind = kind;
    t.length = int32_t(audio.size());
    t.data = std::move(audio);
  };
  put(0, skLoop, tone(30000, 220));
  put(1, skStream, tone(8000, 660));
  // Both patterns are identical: channel 0 plays the loop in slot 0, channel 2 plays the stream in
  // slot 1, and pair 1 sends 60 into the delay.
  for (int n = 0; n < 2; ++n) {
    TPattern& pat = *p.song.patterns[size_t(n)];
    pat.channels[0].sampleIndex = 0;
    pat.channels[2].sampleIndex = 1;
    pat.pairs[1].delaySend = 60;
    pat.patternTempo = 200;
  }
}

// What the sequencer gives from the start of the song until it raises its stop flag, in blocks.
std::vector<int16_t> referenceFrames(int blockFrames) {
  // A separate session, so the reference is rendered without any device or player involved.
  Session s;
  buildSong(s);
  Sequencer& seq = s.sequencer();
  seq.setSequencerMode(true);
  seq.clearStopFlag();
  // The delay lines start empty, so the reference starts from silence.
  seq.clearDelays();
  seq.startPlayback(0);
  std::vector<int16_t> out, block(size_t(blockFrames) * 2);
  // The block in which the stop flag is raised is still appended, so the result is always a whole
  // number of blocks.
  while (!seq.stopFlag()) {
    seq.renderBlock(block.data(), blockFrames);
    out.insert(out.end(), block.begin(), block.end());
  }
  return out;
}

// The output owns the device through the unique_ptr, and the raw pointer stays usable for the
// test. device is declared before output, so it is set before output is built from it.
struct Rig {
  Session session;
  FakeDevice* device;
  AudioOutput output;
  Player player{session};
  Rig(OutputType type, int period, AudioDevice::OpenResult result = AudioDevice::OpenResult::Opened)
      : device(new FakeDevice(period, result)), output(type, std::unique_ptr<AudioDevice>(device)) {
    buildSong(session);
    player.setOutput(&output);
  }
};

}  // namespace

// Ten frames of capacity, with two samples per frame: 7 are pushed and 5 popped, leaving frames 5
// and 6. Pushing 8 more wraps around and fills the buffer to 10, so a third push takes nothing.
TEST(BlockFifo, BridgesBlocksAndDeviceBuffersAcrossTheWrap) {
  BlockFifo f;
  f.reset(10);
  std::vector<int16_t> in(16), out(16);
  for (int i = 0; i < 16; ++i) in[size_t(i)] = int16_t(i);
  EXPECT_EQ(f.push(in.data(), 7), 7);
  EXPECT_EQ(f.pop(out.data(), 5), 5);
  EXPECT_EQ(f.push(in.data(), 8), 8);  // wraps
  EXPECT_EQ(f.push(in.data(), 8), 0);  // full
  EXPECT_EQ(f.size(), 10);
  EXPECT_EQ(f.pop(out.data(), 8), 8);
  // The popped frames are 5 and 6 of the first push, then frames 0 to 5 of the second. out[15] is
  // therefore the right sample of frame 5, which is 11.
  EXPECT_EQ(out[0], 10);  // frame 5 of the first push
  EXPECT_EQ(out[4], 0);   // frame 0 of the second push
  EXPECT_EQ(out[15], 11);
}

struct StyleCase {
  const char* name;
  OutputType type;
  // A period of 0 makes the fake device grant whatever the output asks for.
  int period;         // frames the device pulls at once (0: the block size)
  int primedBlocks;   // silent blocks before the song
};
void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }

class PlayerStyles : public ::testing::TestWithParam<StyleCase> {};

TEST_P(PlayerStyles, PlaysTheSongBitExactAfterThePrimedSilence) {
  const StyleCase c = GetParam();
  Rig rig(c.type, c.period);
  std::string message;
  ASSERT_EQ(rig.player.openOutput(0, BlockBytes(1), message), AudioDevice::OpenResult::Opened);
  {
    std::lock_guard lock(rig.session.engineLock());
    rig.session.sequencer().setSequencerMode(true);
  }
  ASSERT_TRUE(rig.player.play().ok());
  // Four bytes per frame, that is, two 16-bit samples.
  const int block = BlockBytes(1) / 4;
  const auto expected = referenceFrames(block);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Loops until the song has ended and the output has played out what it queued, with 20 seconds
  // as the limit.
  while (!(rig.player.songEnded() && rig.output.drained()) && std::chrono::steady_clock::now() < deadline) {
    SequencerEvent e;
    // Pumps every pending sequencer event before sleeping.
    while (rig.player.service(e)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  rig.player.stop();
  ASSERT_TRUE(rig.player.songEnded());
  const auto got = rig.device->captured();
  // The count is in samples: primedBlocks times block frames, times two channels.
  const size_t lead = size_t(c.primedBlocks * block) * 2;
  ASSERT_GE(got.size(), lead + expected.size());
  for (size_t i = 0; i < lead; ++i) ASSERT_EQ(got[i], 0) << i;
  for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(got[lead + i], expected[i]) << "frame " << i / 2;
  // Everything after the song must be silence.
  for (size_t i = lead + expected.size(); i < got.size(); ++i) ASSERT_EQ(got[i], 0);
  EXPECT_EQ(rig.player.missedBlocks(), 0u);
}

// The Alsa cases expect three primed silent blocks and the Pulse and Jack cases one. The nonzero
// periods make the device pull in sizes of its own rather than in blocks.
INSTANTIATE_TEST_SUITE_P(
    Backends, PlayerStyles,
    ::testing::Values(StyleCase{"BlockQueueWholeBlocks", OutputType::Alsa, 0, 3},
                      StyleCase{"BlockQueueOddPeriod", OutputType::Alsa, 3000, 3},
                      StyleCase{"DoubleBufferWholeBlocks", OutputType::Pulse, 0, 1},
                      StyleCase{"JackPeriod", OutputType::Jack, 1024, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Player, MissedLockGivesSilenceNotAWait) {
  Rig rig(OutputType::Pulse, 512);
  std::string message;
  ASSERT_EQ(rig.player.openOutput(0, BlockBytes(1), message), AudioDevice::OpenResult::Opened);
  {
    std::lock_guard lock(rig.session.engineLock());
    // Loop mode, so the song keeps playing for as long as the test holds the lock.
    rig.session.sequencer().setSequencerMode(false);
  }
  ASSERT_TRUE(rig.player.play().ok());
  {
    std::lock_guard hold(rig.session.engineLock());
    // The device keeps pulling while the UI holds the lock: two blocks' worth at least.
    rig.device->waitPulls(rig.device->pulls() + 30);
  }
  rig.player.stop();
  EXPECT_GT(rig.player.missedBlocks(), 0u);
}

TEST(Player, PreviewIsServedInsteadOfTheSong) {
  struct Constant final : PreviewSource {
    // Every sample is 7, so finding a 7 in the capture shows that the preview reached the device.
    void previewFill(int16_t* out, int frames) noexcept override { std::fill(out, out + frames * 2, int16_t(7)); }
  } preview;
  Rig rig(OutputType::Pulse, 0);
  std::string message;
  ASSERT_EQ(rig.player.openOutput(0, BlockBytes(2), message), AudioDevice::OpenResult::Opened);
  rig.player.setPreview(&preview);
  std::string error;
  // The output is started directly, without player.play().
  ASSERT_TRUE(rig.output.start(error));
  rig.device->waitPulls(4);
  rig.player.setPreview(nullptr);
  rig.output.stop();
  const auto got = rig.device->captured();
  EXPECT_NE(std::find(got.begin(), got.end(), int16_t(7)), got.end());
}

TEST(Player, ServesTheDroxPreviewBlockByBlock) {
  Rig rig(OutputType::Pulse, 0);
  TDroxPattern pattern;
  DroxDefaultPattern(pattern);
  pattern.Tracks[0].Sample = 1;  // the stream of the test song, as a drum hit
  for (int st = 0; st < 32; st += 4) pattern.Tracks[0].Steps[st] = 100;
  // The reference engine is fed the same pattern but never goes through the player, so its fill
  // sequence is what the device should receive.
  TDroxEngine engine(rig.session.project().slots), reference(rig.session.project().slots);
  engine.setPattern(pattern);
  reference.setPattern(pattern);
  engine.DroxStartPreview();
  reference.DroxStartPreview();
  DroxPreview preview(engine);
  std::string message;
  ASSERT_EQ(rig.player.openOutput(0, BlockBytes(1), message), AudioDevice::OpenResult::Opened);
  rig.player.setPreview(&preview);
  std::string error;
  ASSERT_TRUE(rig.output.start(error));
  rig.device->waitPulls(6);
  rig.output.stop();
  rig.player.setPreview(nullptr);
  const auto got = rig.device->captured();
  const int block = BlockBytes(1) / 4;
  ASSERT_GE(got.size(), size_t(4 * block * 2));
  // The first block out is the (silent) block buffer; then the preview, block after block.
  for (int i = 0; i < block * 2; ++i) ASSERT_EQ(got[size_t(i)], 0);
  std::vector<int16_t> expected(size_t(block) * 2);
  bool sounding = false;
  for (int b = 1; b < 4; ++b) {
    reference.DroxPreviewFill(expected.data(), block);
    for (int i = 0; i < block * 2; ++i) {
      ASSERT_EQ(got[size_t(b * block * 2 + i)], expected[size_t(i)]) << b << " " << i;
      // This guards against a pass where both sides are plain silence.
      sounding |= expected[size_t(i)] != 0;
    }
  }
  EXPECT_TRUE(sounding);
}

TEST(AudioOutput, OneShotPlaysOnceFromTheStart) {
  auto* device = new FakeDevice(1000);
  AudioOutput out(OutputType::Pulse, std::unique_ptr<AudioDevice>(device));
  std::string message;
  ASSERT_EQ(out.open(0, BlockBytes(1), message), AudioDevice::OpenResult::Opened);
  // The values 1 to 5000 are all nonzero and distinct, so the comparison checks both the start and
  // the order of the sound.
  std::vector<int16_t> sound(2 * 2500);
  for (size_t i = 0; i < sound.size(); ++i) sound[i] = int16_t(i + 1);
  ASSERT_TRUE(out.playOneShot(sound, message));
  // Five pulls of 1000 frames are 5000 frames, well past the 2500-frame sound.
  device->waitPulls(5);
  out.stop();
  const auto got = device->captured();
  ASSERT_GE(got.size(), sound.size() + 1000);
  EXPECT_TRUE(std::equal(sound.begin(), sound.end(), got.begin()));
  // Once the sound is over, only zeros follow: it is not repeated.
  EXPECT_TRUE(std::all_of(got.begin() + long(sound.size()), got.end(), [](int16_t v) { return v == 0; }));
}

TEST(Player, BusyNoDeviceAndDeviceLifeCycle) {
  {
    Rig rig(OutputType::Alsa, 0, AudioDevice::OpenResult::Busy);
    std::string message;
    EXPECT_EQ(rig.player.openOutput(0, BlockBytes(3), message), AudioDevice::OpenResult::Busy);
    EXPECT_EQ(message,
              "The Playback Device is currently claimed by another application.\r\nPlease close it and "
              "click \"Retry\" to retry or \"Ignore\" to push your luck...");
    // Even after a Busy answer, play fails and write reports false instead of blocking.
    EXPECT_FALSE(rig.player.play().ok());  // ignored: playback stays silent, nothing hangs
    EXPECT_FALSE(rig.output.write(nullptr, 0));
  }
  Rig rig(OutputType::Alsa, 0);
  std::string message;
  ASSERT_EQ(rig.player.openOutput(0, BlockBytes(3), message), AudioDevice::OpenResult::Opened);
  // Buffer 3 gives 32768 bytes, that is, 8192 frames of 4 bytes.
  EXPECT_EQ(rig.output.blockBytes(), 32768);
  // While stopped, deactivation closes the device and activation opens it again.
  rig.player.applicationDeactivated();
  EXPECT_FALSE(rig.output.isOpen());
  EXPECT_EQ(rig.player.applicationActivated(message), AudioDevice::OpenResult::Opened);
  EXPECT_TRUE(rig.output.isOpen());
  ASSERT_TRUE(rig.player.play().ok());
  // While playing, deactivation keeps the device open.
  rig.player.applicationDeactivated();  // playing: the device is kept
  EXPECT_TRUE(rig.output.isOpen());
  rig.player.stop();
}

// Plays in loop mode on the device thread while this thread edits everything the UI can edit.
// Run under ThreadSanitizer in CI.
TEST(Player, PlaysWhileTheSongIsEdited) {
  Rig rig(OutputType::Pulse, 256);
  std::string message;
  ASSERT_EQ(rig.player.openOutput(0, BlockBytes(1), message), AudioDevice::OpenResult::Opened);
  ASSERT_TRUE(rig.player.play().ok());
  Session& s = rig.session;
  for (int round = 0; round < 60; ++round) {
    {
      std::lock_guard lock(s.engineLock());
      TPattern& pat = *s.project().song.patterns[size_t(round % 2)];
      // Every third round clears the channel's sample (-1), and the other rounds point it at slot
      // 0 or slot 1.
      pat.channels[round % 12].sampleIndex = round % 3 == 0 ? -1 : round % 2;
      pat.channels[0].volume = round % 101;
      // The mix mode cycles through -1 to 7.
      pat.pairs[round % 6].mixMode = round % 9 - 1;
      s.sequencer().updatePairMixer(round % 6, pat);
      s.sequencer().setCurrentTempo(80 + round * 3);
      s.sequencer().updateTiming();
      s.sequencer().setChannelPitch(2, 0.5 + round * 0.05);
    }
    TSampleSlot fresh;
    fresh.inUse = 1;
    fresh.kind = round % 2 ? skLoop : skStream;
    fresh.data = tone(1000 + round * 97, 300 + round);
    fresh.length = int32_t(fresh.data.size());
    // replaceSlot and selectPattern are called without this thread holding the lock.
    s.replaceSlot(round % 2, std::move(fresh));
    s.selectPattern(round % 40, true);
    SequencerEvent e;
    while (rig.player.service(e)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  rig.device->waitPulls(50);
  rig.player.stop();
  const auto got = rig.device->captured();
  // Some sample must be nonzero, so the edits did not leave only silence.
  EXPECT_NE(std::count(got.begin(), got.end(), int16_t(0)), std::ptrdiff_t(got.size()));
}

// Imports and deletes samples that the playing song uses, as the sample manager does while the
// song plays. Run under ThreadSanitizer in CI.
TEST(Player, PlaysWhileSamplesAreImportedAndDeleted) {
  Rig rig(OutputType::Pulse, 256);
  std::string message;
  ASSERT_EQ(rig.player.openOutput(0, BlockBytes(1), message), AudioDevice::OpenResult::Opened);
  {
    std::lock_guard lock(rig.session.engineLock());
    rig.session.sequencer().setSequencerMode(false);
  }
  ASSERT_TRUE(rig.player.play().ok());
  Session& s = rig.session;
  for (int round = 0; round < 60; ++round) {
    Session::NewSample fresh;
    fresh.name = "take " + std::to_string(round);
    fresh.kind = round % 2 ? skLoop : skStream;
    fresh.data = tone(2000 + round * 131, 200 + round);
    // A negative value would mean there was no free slot.
    const int slot = s.fillNewSlot(std::move(fresh));
    ASSERT_GE(slot, 0);
    {
      std::lock_guard lock(s.engineLock());
      // Channels 4 to 9 take turns pointing both patterns at the new sample.
      for (int n = 0; n < 2; ++n) s.project().song.patterns[size_t(n)]->channels[4 + round % 6].sampleIndex = slot;
    }
    rig.device->waitPulls(rig.device->pulls() + 3);
    // Every third round also deletes slot 0, the song's loop, along with the new slot. The check
    // below expects every channel that used a deleted slot to be back at -1, and slot 1, the
    // stream, is never deleted.
    s.deleteSample(round % 3 == 0 ? 0 : slot);
    if (round % 3 == 0) s.deleteSample(slot);
  }
  rig.device->waitPulls(rig.device->pulls() + 10);
  rig.player.stop();
  for (int n = 0; n < 2; ++n)
    for (const TChannel& c : s.project().song.patterns[size_t(n)]->channels)
      EXPECT_TRUE(c.sampleIndex == -1 || c.sampleIndex == 1);
}

TEST(Player, PlaysWhileEditsAreUndoneAndRedone) {
  Rig rig(OutputType::Pulse, 256);
  std::string message;
  ASSERT_EQ(rig.player.openOutput(0, BlockBytes(1), message), AudioDevice::OpenResult::Opened);
  Session& s = rig.session;
  // The history starts from the built song, so undoing everything leads back to it.
  s.history().reset(s.project(), s.engineLock());
  ASSERT_TRUE(rig.player.play().ok());
  // Steps that add a sample, play it, change the pattern table and delete the sample again.
  for (int round = 0; round < 4; ++round) {
    Session::NewSample fresh;
    fresh.name = "take " + std::to_string(round);
    fresh.kind = skStream;
    fresh.data = tone(3000 + round * 97, 300);
    const int slot = s.fillNewSlot(std::move(fresh));
    ASSERT_GE(slot, 0);
    s.checkpoint();
    {
      std::lock_guard lock(s.engineLock());
      for (int n = 0; n < 2; ++n) s.project().song.patterns[size_t(n)]->channels[round].sampleIndex = slot;
    }
    s.checkpoint();
    PatternCommands(s.project(), s.engineLock()).insert(1, 2);
    s.checkpoint();
  }
  s.deleteSample(1);
  s.checkpoint();
  // One pull is awaited after every single undo or redo, so the device renders between history
  // steps.
  for (int round = 0; round < 12; ++round) {
    while (s.undo()) rig.device->waitPulls(rig.device->pulls() + 1);
    while (s.redo()) rig.device->waitPulls(rig.device->pulls() + 1);
  }
  rig.device->waitPulls(rig.device->pulls() + 4);
  rig.player.stop();
  // The last redo reapplies the deletion of slot 1.
  EXPECT_FALSE(s.project().slots[1].inUse);
}

}  // namespace vortel
