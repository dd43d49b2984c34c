/*
 * Turns a text notation into pattern records: drum rows become velocities in a DRoX track's steps,
 * and note rows become notes, velocities and slide flags in a SWooN channel. setTrack and
 * setChannel first set a track's or channel's sample and volume, then hand the text to setHits or
 * setNotes, which reset every step they write before filling it. dryDrox and drySwoon start from
 * the library defaults and switch off delay (and, for DRoX, distortion). Any malformed text throws
 * std::invalid_argument.
 */
#include "sound/Patterns.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace vortel::sound {

namespace {

// Drops only spaces, so a grid can be written in groups of four.
std::string compact(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

// Splits on runs of spaces, skipping leading, trailing and repeated spaces, so "C3  -" gives two
// tokens.
std::vector<std::string_view> tokens(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    const size_t start = i;
    while (i < s.size() && s[i] != ' ') ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

}  // namespace

int hitVelocity(char c) {
  switch (c) {
    case 'X': return 100;
    case 'x': return 80;
    case 'o': return 55;
    case 'g': return 30;
    case '.': return -1;
    // An unknown character ends the parse, so a typo never becomes a silent step.
    default: throw std::invalid_argument(std::string("unknown drum hit '") + c + "'");
  }
}

void setHits(TDroxTrack& track, std::string_view hits) {
  const std::string h = compact(hits);
  if (h.size() != 16 && h.size() != 32)
    throw std::invalid_argument("a drum row needs 16 or 32 steps: " + std::string(hits));
  // A 16-character row writes character i to step 2*i (steps 0, 2, … 30); a 32-character row
  // writes character i to step i.
  const int stride = h.size() == 16 ? 2 : 1;
  // Clears every step first, so the odd steps of a 16-character row hold no hit.
  for (int& s : track.Steps) s = -1;
  for (size_t i = 0; i < h.size(); ++i) track.Steps[i * size_t(stride)] = hitVelocity(h[i]);
}

void setTrack(TDroxPattern& p, int track, SlotIndex sample, int volume, std::string_view hits) {
  TDroxTrack& t = p.Tracks[track];
  t.Sample = sample;
  t.Volume = volume;
  setHits(t, hits);
}

int noteNumber(std::string_view name) {
  static constexpr int kWhite[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
    throw std::invalid_argument("bad note name: " + std::string(name));
  // kWhite is indexed from 'A', so "A2" gives 9 + 24 = 33 and "C#4" gives 0 + 1 + 48 = 49.
  int semitone = kWhite[name[0] - 'A'];
  size_t i = 1;
  if (name[i] == '#') {
    ++semitone;
    ++i;
  }
  // Exactly one octave digit must follow, so "C" or "C10" is rejected.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '9')
    throw std::invalid_argument("bad note name: " + std::string(name));
  return 12 * (name[i] - '0') + semitone;
}

void setNotes(TSwoonChannel& channel, std::string_view row) {
  const std::vector<std::string_view> t = tokens(row);
  if (t.size() != 16) throw std::invalid_argument("a note row needs 16 steps: " + std::string(row));
  for (size_t i = 0; i < 16; ++i) {
    std::string_view tok = t[i];
    // Defaults are set before the rest check, so a rest keeps velocity 70 and no slide.
    channel.Rubber[i] = 0;
    channel.Velocities[i] = 70;
    if (tok == "-") {
      channel.Notes[i] = -1;
      continue;
    }
    // Marks are stripped from the end in any order and may repeat, so "E3~!" gives note 40,
    // velocity 100 and a slide.
    while (!tok.empty() && (tok.back() == '!' || tok.back() == '~')) {
      if (tok.back() == '!') channel.Velocities[i] = 100;
      if (tok.back() == '~') channel.Rubber[i] = 1;
      tok.remove_suffix(1);
    }
    channel.Notes[i] = noteNumber(tok);
  }
}

void setChannel(TSwoonPattern& p, int channel, SlotIndex sample, int volume, std::string_view row) {
  TSwoonChannel& c = p.Channels[channel];
  c.Sample = sample;
  c.Volume = uint8_t(volume);
  setNotes(c, row);
}

TDroxPattern dryDrox(int tempo) {
  TDroxPattern p;
  DroxDefaultPattern(p);
  p.InUse = 1;
  p.Tempo = tempo;
  p.DelaySend = 0;
  p.Distortion = 0;
  return p;
}

TSwoonPattern drySwoon(int tempo) {
  TSwoonPattern p;
  SwoonDefaultPattern(p);
  p.InUse = 1;
  p.Tempo = tempo;
  p.DelaySend = 0;
  p.RubberCurve = 1.0;
  return p;
}

}  // namespace vortel::sound
