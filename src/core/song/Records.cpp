/*
 * Writes the default contents into each song record. Every function first zeroes the whole record,
 * pad bytes included, then sets the name and the fields whose default is not zero.
 */
#include "core/song/Records.h"

#include <cstdlib>
#include <cstring>

namespace vortel {

void defaultVariator(TVariatorSettings& v) {
  std::memset(&v, 0, sizeof v);
  v.name.assign("Default variator");
  // Identity order: step i plays slice i, so the loop plays unchanged.
  for (int i = 0; i < 16; ++i) v.order[i] = i;
}

void defaultDistortion(TDistortionCurve& d) {
  std::memset(&d, 0, sizeof d);
  d.name.assign("Simple Distortion");
}

void defaultFilter(TFilterCurve& f) {
  std::memset(&f, 0, sizeof f);
  f.name.assign("Filter Warp");
  f.enabled = 0;
  f.extra = 1;
}

void defaultScratch(TScratchSettings& s) {
  std::memset(&s, 0, sizeof s);
  for (int32_t& t : s.target) t = -1;
  s.name.assign("No Scratch");
}

// For example, pan 64 gives x = 0.5, so left is 0.5 and right is 1.0; pan -128 gives x = 0 and
// silences the right side; pan 0 leaves both gains at 1.0.
void panGains(int32_t pan, double& left, double& right) {
  const double x = 1.0 - double(std::abs(pan)) / 128.0;
  left = right = 1.0;
  if (pan <= 0)
    right = x;
  else
    left = x;
}

void defaultPanorama(TPanoramaCurve& p) {
  std::memset(&p, 0, sizeof p);
  p.name.assign("Default Panorama");
  // pan stays 0 from the memset, so all 33 gain pairs are 1.0.
  for (int i = 0; i < 33; ++i) panGains(0, p.leftGain[i], p.rightGain[i]);
}

void defaultGateMask(TGateMask& g) {
  std::memset(&g, 0, sizeof g);
  g.name.assign("Default gatemask");
  // memset writes 1 into each byte, which opens all 32 gates.
  std::memset(g.gate, 1, sizeof g.gate);
}

void DroxDefaultPattern(TDroxPattern& p) {
  // InUse stays 0 from the memset, which marks the block as free.
  std::memset(&p, 0, sizeof p);
  for (TDroxTrack& t : p.Tracks) {
    for (int i = 0; i < 32; ++i) {
      t.Steps[i] = -1;
      t.Pitch[i] = 1.0;
    }
    t.Distort = 0;
    t.Volume = 50;
    t.Sample = -1;
  }
  p.Tempo = 120;
  p.Shuffle = 0;
  p.DelayFeedback = 0.3;
  p.DelaySteps = 3;
  p.DelaySend = 30;
  p.Distortion = 15;
}

void SwoonDefaultPattern(TSwoonPattern& p) {
  std::memset(&p, 0, sizeof p);
  for (TSwoonChannel& c : p.Channels) {
    for (int i = 0; i < 16; ++i) {
      c.Notes[i] = -1;
      c.Velocities[i] = 50;
    }
    c.Sample = -1;
    c.Detune = 1.0;
    c.Volume = 50;
    c.Distortion = 0;
  }
  p.RubberCurve = 1.5;
  p.Tempo = 120;
  p.Shuffle = 0;
  p.DelayFeedback = 0.5;
  p.DelaySteps = 3;
  p.DelaySend = 25;
}

}  // namespace vortel
