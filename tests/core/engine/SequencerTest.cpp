// The sequencer: timing and start, steps and ticks, triggers, gates, variator and scratch,
// pattern changes, the song-end tail, saturation and damaged song values.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "EngineSongs.h"
#include "core/engine/Sequencer.h"

namespace vortel {
namespace {

using namespace enginetest;

constexpr int kStep = 2756;      // frames per step at 120 BPM
constexpr int kMeasure = 88192;  // frames per measure at 120 BPM

struct Recorder : SequencerObserver {
  std::vector<SequencerEvent> events;
  void onSequencerEvent(const SequencerEvent& e) noexcept override { events.push_back(e); }
};

/// A new song and a sequencer started on it the way the play button does.
struct Rig {
  Project p;
  std::unique_ptr<Sequencer> seq;
  Recorder recorder;

  Rig() { newSong(p); }
  Sequencer& play(int start = 0, bool sequencerMode = false) {
    seq = std::make_unique<Sequencer>(p);
    seq->setObserver(&recorder);
    seq->setSequencerMode(sequencerMode);
    seq->setPlayPattern(start);
    seq->updateTiming();
    seq->clearDelays();
    seq->startPlayback(start);
    return *seq;
  }
  std::vector<int16_t> render(int frames) { return renderFrames(*seq, frames); }
  TChannel& channel(int pattern, int c) { return p.song.patterns[size_t(pattern)]->channels[c]; }
  TPair& pair(int pattern, int q) { return p.song.patterns[size_t(pattern)]->pairs[q]; }
};

int16_t left(const std::vector<int16_t>& f, int frame) { return f[size_t(2 * frame)]; }
int16_t right(const std::vector<int16_t>& f, int frame) { return f[size_t(2 * frame + 1)]; }

}  // namespace

TEST(Sequencer, StartTakesCountdownsFromTheTimingInForceAndThenThePatternTempo) {
  Rig r;
  r.p.song.patterns[0]->patternTempo = 60;
  Sequencer& s = r.play();
  EXPECT_EQ(s.currentTempo(), 60);
  EXPECT_EQ(s.timing().samplesPerStep, 5512);
  EXPECT_EQ(s.stepCountdown(), 2756);  // from 120 BPM, in force before the start
  EXPECT_EQ(s.tickCountdown(), 689);
  EXPECT_EQ(s.tailReload(), -29397);
  r.render(2756);
  EXPECT_EQ(s.stepPosition(), 1);
  EXPECT_EQ(s.stepCountdown(), 5512);  // the new tempo from the next reload on
  r.render(689);
  EXPECT_EQ(s.tickCountdown(), 5512 / 4);

  // A tempo from a damaged file is clamped for the timing.
  Rig d;
  d.p.song.patterns[0]->patternTempo = 5000;
  EXPECT_EQ(d.play().timing().samplesPerStep, 1092);
}

TEST(Sequencer, DelayLinesFollowThePlayPatternOnlyWhenTheTimingIsUpdated) {
  Rig r;
  r.p.song.patterns[2]->delayStepsLeft = 4;
  r.p.song.patterns[2]->delayStepsRight = 0;
  r.p.song.patterns[0]->delayStepsLeft = 1;
  Sequencer s(r.p);
  s.setPlayPattern(2);  // rendering pattern 2 reads its delay fields
  s.updateTiming();
  EXPECT_EQ(s.delayLine(0).length(), 22050);
  EXPECT_EQ(s.delayLine(1).length(), 256);

  // Playing on into other patterns does not reconfigure them.
  putSample(r.p, 0, skLoop, constantAudio(kMeasure, 100));
  useSample(r.p, 6, 0, 0);  // song end 6
  r.p.song.patterns[3]->delayStepsLeft = 8;
  r.play(2, true);
  r.render(2 * kMeasure);
  EXPECT_EQ(r.seq->playPattern(), 4);
  EXPECT_EQ(r.seq->delayLine(0).length(), 22050);
}

TEST(Sequencer, TriggerStartAndStop) {
  Rig r;
  putSample(r.p, 0, skLoop, rampAudio(kMeasure));  // one measure: base rate exactly 1
  TChannel& ch = useSample(r.p, 0, 0, 0);
  ch.triggerStart = 4;
  ch.triggerStop = 12;
  r.play();
  const auto f = r.render(kMeasure);
  EXPECT_EQ(left(f, 8 * kStep - 1), 0);
  EXPECT_EQ(left(f, 8 * kStep), 1);  // starts at slice 0 at step 8
  EXPECT_EQ(left(f, 8 * kStep + 1), 2);
  EXPECT_EQ(left(f, 24 * kStep - 1), (16 * kStep) % 32768);
  EXPECT_EQ(left(f, 24 * kStep), 0);  // silent from step 24
  EXPECT_EQ(right(f, 10 * kStep), left(f, 10 * kStep));
}

TEST(Sequencer, StopStepIsCheckedWhenAStepBegins) {
  // A stop at step 0: playback start checks no stop step, so the first measure sounds during
  // step 0; when the pattern comes round again, step 0 begins and silences the channel.
  Rig r;
  putSample(r.p, 0, skLoop, constantAudio(kMeasure, 700));
  useSample(r.p, 0, 0, 0).triggerStop = 0;
  r.play();
  const auto f = r.render(kMeasure + kStep);
  EXPECT_EQ(left(f, 0), 700);
  EXPECT_EQ(left(f, kStep - 1), 700);
  EXPECT_EQ(left(f, kStep), 0);
  EXPECT_EQ(left(f, kMeasure), 0);
}

TEST(Sequencer, AllZeroVariatorRepeatsTheFirstSixteenth) {
  Rig r;
  putSample(r.p, 0, skLoop, rampAudio(kMeasure));
  TChannel& ch = useSample(r.p, 0, 0, 0);
  for (int& o : ch.variator.order) o = 0;
  r.play();
  const auto f = r.render(kMeasure);
  for (int sixteenth : {1, 7, 15}) {
    EXPECT_EQ(left(f, 2 * kStep * sixteenth), 1) << sixteenth;
    EXPECT_EQ(left(f, 2 * kStep * sixteenth + kStep), kStep + 1) << sixteenth;  // odd steps run on
  }
  EXPECT_EQ(left(f, kMeasure - 1), 2 * kStep);
}

TEST(Sequencer, ScratchGlidesAndHolds) {
  Rig r;
  putSample(r.p, 0, skStream, rampAudio(100000));
  TChannel& ch = useSample(r.p, 0, 0, 0);
  ch.scratch.target[0] = 50;  // glide to 50000 during step 0
  ch.scratch.target[1] = 50;  // stand still during step 1
  ch.scratch.target[4] = 0;   // glide back to the start during step 4
  Sequencer& s = r.play();
  r.render(kStep);
  const double reached = s.voice(0).position;
  EXPECT_NEAR(reached, 50000.0, 1e-6);
  r.render(kStep);
  EXPECT_EQ(s.voice(0).position, reached);
  r.render(2 * kStep);
  EXPECT_EQ(s.voice(0).position, reached + 2 * kStep);
  r.render(kStep);
  EXPECT_NEAR(s.voice(0).position, 0.0, 1e-6);
}

TEST(Sequencer, StreamContinuesIntoAPatternWithoutSampleAndRestartsWhenNamed) {
  Rig r;
  putSample(r.p, 0, skStream, rampAudio(4 * kMeasure));
  useSample(r.p, 0, 0, 0);
  TChannel& quiet = r.channel(1, 0);  // no sample; its own volume, panorama and scratch apply
  quiet.volume = 100;
  for (int st = 0; st < 33; ++st) setPan(quiet, st, -128);
  quiet.scratch.target[2] = 90;  // even step: ignored without a sample
  quiet.scratch.target[3] = 90;  // odd step: holds
  useSample(r.p, 2, 0, 0);
  useSample(r.p, 3, 1, 0);  // keeps the song going past pattern 2
  Sequencer& s = r.play(0, true);
  const auto f = r.render(3 * kMeasure);
  EXPECT_EQ(left(f, kMeasure - 1), kMeasure % 32768);
  EXPECT_EQ(left(f, kMeasure), (kMeasure + 1) % 32768);  // sounding on, panned hard left
  EXPECT_EQ(right(f, kMeasure), 0);
  EXPECT_EQ(left(f, kMeasure + 3 * kStep), (kMeasure + 3 * kStep) % 32768);  // held in step 3
  EXPECT_EQ(left(f, kMeasure + 4 * kStep - 1), (kMeasure + 3 * kStep) % 32768);
  EXPECT_EQ(left(f, 2 * kMeasure), 1);  // named again: restarted
  EXPECT_EQ(right(f, 2 * kMeasure), 1);
  EXPECT_EQ(s.playPattern(), 3);
}

TEST(Sequencer, GateClosesWithAFadeAndReopens) {
  Rig r;
  putSample(r.p, 0, skLoop, constantAudio(kMeasure, 1000));
  useSample(r.p, 0, 0, 0);
  r.pair(0, 0).gateMask.gate[1] = 0;
  r.pair(0, 0).gateMask.gate[2] = 0;
  r.play();
  const auto f = r.render(4 * kStep);
  EXPECT_EQ(left(f, kStep - 1), 1000);
  EXPECT_EQ(left(f, kStep), 960);
  EXPECT_EQ(left(f, kStep + 47), 20);
  EXPECT_EQ(left(f, kStep + 48), 0);
  EXPECT_EQ(left(f, 3 * kStep - 1), 0);  // a second closed step does not fade again
  EXPECT_EQ(left(f, 3 * kStep), 1000);
}

TEST(Sequencer, ModeFiveSwitchesAfterTheFirstFrameOfStep16) {
  Rig r;
  putSample(r.p, 0, skLoop, constantAudio(kMeasure, 1000));
  putSample(r.p, 1, skLoop, constantAudio(kMeasure, 2000));
  useSample(r.p, 0, 0, 0);
  useSample(r.p, 0, 1, 1);
  r.pair(0, 0).mixMode = 5;
  r.play();
  const auto f = r.render(kMeasure + 2);
  EXPECT_EQ(left(f, 0), 1000);
  EXPECT_EQ(left(f, 16 * kStep - 1), 1000);
  EXPECT_EQ(left(f, 16 * kStep), 1000);  // still the previous levels
  EXPECT_EQ(left(f, 16 * kStep + 1), 2000);
  EXPECT_EQ(left(f, kMeasure - 2), 2000);
  EXPECT_EQ(left(f, kMeasure - 1), 0);  // a loop's last frame of the measure reads past its end
  EXPECT_EQ(left(f, kMeasure), 1000);   // the next set-up starts on A again
}

TEST(Sequencer, TicksRunAcrossPatternBoundaries) {
  Rig r;
  r.p.song.tempo = 119;  // 2778 frames per step, 694 per tick: they drift apart
  Sequencer& s = r.play();
  r.render(88896 - 1);
  EXPECT_EQ(s.tickPosition(), 127);
  r.render(1);
  EXPECT_EQ(s.stepPosition(), 0);
  EXPECT_EQ(s.tickPosition(), 0);
  EXPECT_EQ(s.tickCountdown(), 694 - 88896 % 694);
}

TEST(Sequencer, LoopModeRepeatsAndTakesTheNextPatternAtTheBoundary) {
  Rig r;
  putSample(r.p, 0, skLoop, constantAudio(kMeasure, 500));
  useSample(r.p, 2, 0, 0);
  Sequencer& s = r.play(2);
  r.render(kMeasure + kMeasure / 2);
  EXPECT_EQ(s.playPattern(), 2);
  s.setNextPattern(5);
  r.render(kMeasure / 2 - 1);
  EXPECT_EQ(s.playPattern(), 2);
  r.render(1);
  EXPECT_EQ(s.playPattern(), 5);
  EXPECT_EQ(s.nextPattern(), 5);
  EXPECT_TRUE(r.recorder.events.empty());  // loop mode announces nothing
  EXPECT_EQ(s.runState(), 1);
}

TEST(Sequencer, SongEndPlaysTheTailThenStopsAtTheNextBoundary) {
  Rig r;
  putSample(r.p, 0, skLoop, constantAudio(kMeasure, 1000));
  for (int n = 0; n < 32; ++n) {
    r.p.song.patterns[size_t(n)]->delayStepsLeft = 0;  // 256-frame echoes
    r.p.song.patterns[size_t(n)]->delayStepsRight = 0;
    r.p.song.patterns[size_t(n)]->delayFeedback = 0.3;
  }
  for (int n = 0; n < 4; ++n) useSample(r.p, n, 0, 0);
  r.pair(3, 0).delaySend = 100;
  Sequencer& s = r.play(0, true);
  EXPECT_EQ(s.songEnd(), 3);

  r.render(4 * kMeasure);
  EXPECT_EQ(s.playPattern(), 4);
  EXPECT_EQ(s.runState(), -29397);  // the tail began while pattern 4 was set up
  const auto tail = r.render(kMeasure - 1);
  // The echo rings into pattern 4: cells settled at round(0.3 x 1428 + 1000) = 1428, then
  // each 256-frame round gives 30 %. The last frame of pattern 3 sent nothing (a loop's last
  // frame of the measure reads past its end), so each round starts one frame early.
  EXPECT_EQ(left(tail, 0), 1428);
  EXPECT_EQ(left(tail, 254), 1428);
  EXPECT_EQ(left(tail, 255), 428);
  EXPECT_EQ(left(tail, 1022), 38);
  EXPECT_EQ(left(tail, 1023), 11);
  EXPECT_EQ(left(tail, 1279), 3);
  EXPECT_EQ(s.runState(), 0);
  EXPECT_FALSE(s.stopFlag());
  r.render(1);
  EXPECT_TRUE(s.stopFlag());
  EXPECT_EQ(s.playPattern(), 0);

  const auto& ev = r.recorder.events;
  ASSERT_EQ(ev.size(), 6u);
  for (int n = 0; n < 5; ++n) {
    EXPECT_EQ(ev[size_t(n)].kind, SequencerEvent::PatternStarted);
    EXPECT_EQ(ev[size_t(n)].pattern, n);
    EXPECT_EQ(ev[size_t(n)].frame, uint64_t(n) * kMeasure);
  }
  EXPECT_EQ(ev[5].kind, SequencerEvent::SongEnded);
  EXPECT_EQ(ev[5].frame, 5u * kMeasure);
  EXPECT_EQ(ev[5].pattern, 0);
}

TEST(Sequencer, QuietTailLastsATailLengthAfterTheLastLoudFrame) {
  Rig r;
  putSample(r.p, 0, skLoop, constantAudio(kMeasure, 1000));
  useSample(r.p, 1, 0, 0);
  Sequencer& s = r.play(1, true);
  r.render(kMeasure);  // pattern 1 (the song end), then pattern 2 starts the tail
  // The boundary frame itself is quiet (the loop's last frame reads past its end), so it
  // already counts.
  EXPECT_EQ(s.runState(), -29396);
  r.render(29395);
  EXPECT_EQ(s.runState(), -1);
  r.render(1);
  EXPECT_EQ(s.runState(), 0);
  r.render(kMeasure - 29397);
  EXPECT_FALSE(s.stopFlag());
  r.render(1);
  EXPECT_TRUE(s.stopFlag());
  EXPECT_EQ(s.playPattern(), 1);
}

TEST(Sequencer, OutputSaturates) {
  for (int16_t v : {int16_t(30000), int16_t(-30000)}) {
    Rig r;
    putSample(r.p, 0, skLoop, constantAudio(kMeasure, v));
    for (int c = 0; c < kChannels; ++c) useSample(r.p, 0, c, 0);
    r.play();
    const auto f = r.render(10);
    EXPECT_EQ(left(f, 5), v > 0 ? 32767 : -32768);
    EXPECT_EQ(right(f, 9), v > 0 ? 32767 : -32768);
  }
}

TEST(Sequencer, PitchWhilePlayingAndSilencing) {
  Rig r;
  putSample(r.p, 0, skStream, rampAudio(200000), 22050);
  useSample(r.p, 0, 0, 0);
  useSample(r.p, 0, 1, 0);
  Sequencer& s = r.play();
  EXPECT_EQ(s.voice(0).rate, 0.5);
  r.render(100);
  s.setChannelPitch(0, 3.0);
  EXPECT_EQ(r.channel(0, 0).pitch, 3.0);
  EXPECT_EQ(s.voice(0).rate, 1.5);
  const double before = s.voice(0).position;
  r.render(2);
  EXPECT_EQ(s.voice(0).position, before + 3.0);
  s.silenceChannel(1);
  const auto f = r.render(1);
  EXPECT_EQ(left(f, 0), 54);  // position 54.5, channel 1 silent
  s.setChannelPitch(1, 2.0);  // inactive: its rate is left alone
  EXPECT_EQ(s.voice(1).rate, 0.5);
}

TEST(Sequencer, DamagedValuesPlaySafely) {
  struct Case {
    const char* name;
    void (*damage)(Project&);
    int16_t expectFrame10;
  };
  const Case cases[] = {
      {"slot index beyond the table", [](Project& p) { p.song.patterns[0]->channels[0].sampleIndex = 250; }, 0},
      {"slot not in use", [](Project& p) { p.slots[0].inUse = 0; }, 0},
      {"length beyond the audio held", [](Project& p) { p.slots[0].data.resize(5); }, 0},
      {"drive beyond 63", [](Project& p) {
         for (auto& a : p.song.patterns[0]->channels[0].distortion.amount) a = 200;
       }, 32000},
      {"variator order out of range", [](Project& p) {
         for (auto& o : p.song.patterns[0]->channels[0].variator.order) o = -2000000000;
       }, 1000},  // held at position 0
      {"pitch NaN", [](Project& p) {
         p.song.patterns[0]->channels[0].pitch = std::nan("");
         p.slots[0].kind = skStream;
       }, 0},
      {"trigger start far negative", [](Project& p) { p.song.patterns[0]->channels[0].triggerStart = -128; }, 1000},
      {"gains out of range", [](Project& p) {
         for (auto& g : p.song.patterns[0]->channels[0].panorama.leftGain) g = 1e300;
       }, 4000},  // factors are held to 4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    putSample(r.p, 0, skLoop, constantAudio(kMeasure, 1000));
    useSample(r.p, 0, 0, 0);
    c.damage(r.p);
    r.play();
    const auto f = r.render(kMeasure + 100);
    EXPECT_EQ(left(f, 10), c.expectFrame10);
  }

  // A mixer mode outside -1..7 keeps the levels that were set up before.
  Rig r;
  putSample(r.p, 0, skLoop, constantAudio(kMeasure, 1000));
  useSample(r.p, 0, 0, 0).volume = 50;
  useSample(r.p, 1, 0, 0).volume = 100;
  r.pair(1, 0).mixMode = 99;
  r.play(0, true);
  const auto f = r.render(kMeasure + 10);
  EXPECT_EQ(left(f, kMeasure + 5), 500);
}

TEST(Sequencer, AbsentPatternsAreAllocatedOrPlayedEmpty) {
  for (bool allocate : {true, false}) {
    SCOPED_TRACE(allocate);
    Rig r;
    putSample(r.p, 0, skLoop, constantAudio(kMeasure, 1000));
    useSample(r.p, 31, 0, 0);  // song end 31: pattern 32 carries the tail
    r.play(31, true);
    r.seq->setAllocateAbsentPatterns(allocate);
    EXPECT_EQ(r.seq->patternNeedingAllocation(), 32);
    r.render(kMeasure);
    EXPECT_EQ(r.seq->playPattern(), 32);
    EXPECT_EQ(r.p.song.patterns[32] != nullptr, allocate);
    EXPECT_EQ(r.p.song.patterns[48] != nullptr, allocate);
    EXPECT_EQ(r.p.song.patterns[49], nullptr);
    EXPECT_EQ(r.seq->patternNeedingAllocation(), allocate ? -1 : 32);
    EXPECT_LT(r.seq->runState(), 0);
  }
}

TEST(Sequencer, SongEndingAtTheLastTableEntryPlaysItsTailPastTheTable) {
  Rig r;
  r.p.allocatePatterns(1023);
  putSample(r.p, 0, skLoop, constantAudio(kMeasure, 1000));
  useSample(r.p, 1023, 0, 0);
  Sequencer& s = r.play(1022, true);
  r.render(2 * kMeasure);
  EXPECT_EQ(s.playPattern(), kPastLastPattern);
  EXPECT_LT(s.runState(), 0);
  r.render(kMeasure);
  EXPECT_TRUE(s.stopFlag());
  EXPECT_EQ(s.playPattern(), 1022);
}

}  // namespace vortel
