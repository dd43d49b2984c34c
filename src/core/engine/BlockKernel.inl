// The block kernel, written once over an instruction-set traits class `Ops` (vectors of
// Ops::kLanes doubles). Included by BlockKernelSse2.cpp and BlockKernelAvx2.cpp inside an
// anonymous namespace, after each has defined its Ops.
//
// A unit is Ops::kLanes channels (one pair with SSE2, two with AVX2). Each frame reproduces
// renderPair exactly:
//   position += rate (negative -> 0); i = round(position); read when i < readable frames;
//   drive; level (or gate fade); filter; pan; pair sums; rounded sends; ramp of the levels.
// Roundings are done in the double domain: (x + 1.5 * 2^52) - 1.5 * 2^52 is the nearest
// integer, halves to even (as lrint) for |x| < 2^51, which every value of the sound path stays
// far below; sums of integers stay exact in doubles.

constexpr double kRoundMagic = 6755399441055744.0;  // 1.5 * 2^52
constexpr int kFadeSilentK = 0, kFadeOpenK = 1, kFadeLastK = 50;

using V = Ops::V;
constexpr int N = Ops::kLanes;
constexpr int kUnits = blockkernel::kLanes / N;

inline V roundV(V x) {
  const V m = Ops::set1(kRoundMagic);
  return Ops::sub(Ops::add(x, m), m);
}
/// mask ? a : b (lanes of mask all ones or all zeros)
inline V selectV(V mask, V a, V b) { return Ops::select(mask, a, b); }

struct Unit {
  // Fixed for the run.
  V rate, k, f, feedback, gainL, gainR, increment, send, on, filterOn, rampOn;
  alignas(32) const int16_t* data[N];
  alignas(32) const int16_t* drive[N];  ///< null on lanes without drive
  alignas(16) int32_t driveOn[N];       ///< -1 on lanes with drive, else 0
  double readLength[N];
  bool laneOn[N];
  bool allOn, anyOn, anyDrive, filterAny, filterAll, sendOn, rampMoves, rampAll;
  bool unitGains;  ///< every lane's gains are exactly 1 (centre, full master): round(x * 1) is x
  /// Every rate and position is at least 0 (not NaN): positions only grow, no hold at 0 needed.
  bool forward;
  /// Channels of units with unit gains and no send are summed lane by lane and paired per frame.
  bool mono;
  /// No lane's audio begins at a 4096-byte boundary: the bytes before its frame 0 can be read.
  bool precededInPage;
  // Changing rarely: gate fades.
  /// readLength + kRoundMagic on lanes that play and whose fade is above 0, compared with the
  /// biased position (index < readLength exactly when the biased index is below it); -infinity
  /// on the others, whose position is not held at 0 and may be negative (a damaged variator
  /// order).
  V readable;
  int32_t fade[N];
  bool fading;
};

struct UnitState {
  V position, level, b0, b1;
};

inline void setReadable(Unit& u) {
  alignas(32) double r[N];
  for (int i = 0; i < N; ++i)
    r[i] = u.laneOn[i] && u.fade[i] > kFadeSilentK ? u.readLength[i] + kRoundMagic : -__builtin_huge_val();
  u.readable = Ops::load(r);
}

/// The per-frame ramp of the mixer levels (lanes of stepped pairs keep theirs).
inline V rampLevels(const Unit& u, V level) {
  const V lv = Ops::min(Ops::max(Ops::add(level, u.increment), Ops::zero()), Ops::set1(1.0));
  return u.rampAll ? lv : selectV(u.rampOn, lv, level);
}

/// Gate fade on the lanes that are fading (rare: 49 frames after a gate closes).
inline V fadeLanes(Unit& u, V level, V s, V x, int validBits) {
  alignas(32) double xs[N], ss[N], ls[N];
  Ops::store(xs, x);
  Ops::store(ss, s);
  Ops::store(ls, level);
  bool still = false;
  for (int i = 0; i < N; ++i) {
    int32_t& fade = u.fade[i];
    if (fade > kFadeOpenK && (validBits >> i & 1)) {
      const double r = (ss[i] * ls[i] / 50.0 + kRoundMagic) - kRoundMagic;
      xs[i] = double(kFadeLastK - fade) * r;
      if (++fade > kFadeLastK) fade = kFadeSilentK;
    }
    still = still || fade > kFadeOpenK;
  }
  u.fading = still;
  setReadable(u);
  return Ops::load(xs);
}

/// What stage A hands to stage B for one unit and frame.
struct Read {
  V x;      ///< sample after drive, level and fade
  V valid;  ///< lanes that read a sample
  int validBits;
};

/// Stage A of one frame of one unit: position, sample read, drive, level (or gate fade), and the
/// ramp of the levels after use. kFull = false: no drive, fade or ramp, and all lanes play.
template <bool kFull>
inline Read stageA(Unit& u, UnitState& st) {
  const V zero = Ops::zero();
  V pos = Ops::add(st.position, u.rate);
  if (!u.forward) pos = Ops::bandnot(Ops::cmplt(pos, zero), pos);  // negative -> 0 (NaN stays NaN)
  if (kFull && !u.allOn) pos = selectV(u.on, pos, st.position);
  st.position = pos;

  // round(position) + kRoundMagic; NaN and huge values fail the comparison.
  const V biased = Ops::add(pos, Ops::set1(kRoundMagic));
  Read r;
  r.valid = Ops::cmplt(biased, u.readable);
  r.validBits = Ops::mask(r.valid);
  // The low 32 bits of a biased value are the index; lanes that read nothing read frame 0.
  const V s = kFull && u.anyDrive ? Ops::readDriven(u.data, u.drive, u.driveOn, Ops::band(biased, r.valid))
                                  : Ops::readSamples(u.data, Ops::band(biased, r.valid), u.precededInPage);

  r.x = roundV(Ops::mul(s, st.level));
  if (kFull && u.fading) r.x = fadeLanes(u, st.level, s, r.x, r.validBits);
  if (kFull && u.rampMoves) st.level = rampLevels(u, st.level);
  return r;
}

/// Stage B: filter, pan, and the pairs' sums added to `dry` and their rounded sends to `send`;
/// units with unit gains and no send add their channels to `mono` instead (see pairMono).
template <bool kFull>
inline void stageB(const Unit& u, UnitState& st, const Read& rd, V& dry, V& send, V& mono) {
  V x = rd.x;
  if (kFull && u.filterAny) {
    const V nb0 = Ops::add(Ops::mul(u.k, st.b0),
                           Ops::mul(u.f, Ops::add(x, Ops::mul(u.feedback, Ops::sub(st.b0, st.b1)))));
    const V nb1 = Ops::add(Ops::mul(u.k, st.b1), Ops::mul(u.f, nb0));
    // round(b1) saturated to 16 bits; max then min as the reference (NaN gives -32768).
    const V y = roundV(Ops::min(Ops::max(nb1, Ops::set1(-32768.0)), Ops::set1(32767.0)));
    if (rd.validBits == Ops::kAllBits && u.filterAll) {
      st.b0 = nb0;
      st.b1 = nb1;
      x = y;
    } else {
      const V use = Ops::band(rd.valid, u.filterOn);
      st.b0 = selectV(use, nb0, st.b0);
      st.b1 = selectV(use, nb1, st.b1);
      x = selectV(u.filterOn, y, x);
    }
  }
  if (u.mono) {
    // Without the full frame nothing else needs the valid bits, and a mask costs less than a test.
    mono = Ops::add(mono, !kFull || rd.validBits != Ops::kAllBits ? Ops::band(x, rd.valid) : x);
    return;
  }
  V l = x, r = x;
  if (!u.unitGains) {
    l = roundV(Ops::mul(x, u.gainL));
    r = roundV(Ops::mul(x, u.gainR));
  }
  if (rd.validBits != Ops::kAllBits) {
    l = Ops::band(l, rd.valid);
    r = Ops::band(r, rd.valid);
  }
  const V lr = Ops::pairSums(l, r);  // (left, right) of each pair of the unit
  dry = Ops::add(dry, lr);
  if (kFull && u.sendOn) send = Ops::add(send, roundV(Ops::mul(lr, u.send)));
}

/// The channel sums of the mono units, as (left, right) pairs: with unit gains both sides of a
/// pair are the sum of its two channels.
inline V pairMono(V dry, V mono) { return Ops::add(dry, Ops::pairSums(mono, mono)); }

/// Adds (or, for the first group, stores) a frame's sums.
inline void putSums(blockkernel::FrameSums& out, V dry, V send, bool first) {
  __m128d d = Ops::fold(dry), e = Ops::fold(send);
  double* p = &out.dryL;
  if (!first) {
    d = _mm_add_pd(d, _mm_load_pd(p));
    e = _mm_add_pd(e, _mm_load_pd(p + 2));
  }
  _mm_store_pd(p, d);
  _mm_store_pd(p + 2, e);
}

/// Whether a unit needs the full frame (anything beyond read, level and pan).
inline bool needsFull(const Unit& u) {
  return !u.allOn || u.anyDrive || u.filterAny || u.fading || u.sendOn || u.rampMoves;
}

/// Runs without filters: frames of a group of G units, both stages frame by frame, the units'
/// state in locals. The only chains from frame to frame are the positions and the level ramps,
/// so frames overlap freely. A fixed G lets the compiler unroll the units, so every
/// configuration branch is the same on every frame of the run.
template <int G, bool kFull>
void renderGroup(Unit* const* group, UnitState* const* states, int frames, bool first,
                 blockkernel::FrameSums* sums) {
  UnitState st[G];
  bool anyMono = false;
#pragma GCC unroll 6
  for (int g = 0; g < G; ++g) {
    st[g] = *states[g];
    anyMono = anyMono || group[g]->mono;
  }
  for (int j = 0; j < frames; ++j) {
    V d = Ops::zero(), e = Ops::zero(), m = Ops::zero();
#pragma GCC unroll 6
    for (int g = 0; g < G; ++g) {
      const Read rd = stageA<kFull>(*group[g], st[g]);
      stageB<kFull>(*group[g], st[g], rd, d, e, m);
    }
    if (anyMono) d = pairMono(d, m);
    putSums(sums[j], d, e, first);
  }
#pragma GCC unroll 6
  for (int g = 0; g < G; ++g) *states[g] = st[g];
}

template <int G>
void renderGroupAny(Unit* const* group, UnitState* const* states, int frames, bool first,
                    blockkernel::FrameSums* sums) {
  bool full = false;
  for (int g = 0; g < G; ++g) full = full || needsFull(*group[g]);
  if (full) renderGroup<G, true>(group, states, frames, first, sums);
  else renderGroup<G, false>(group, states, frames, first, sums);
}

/// Runs with filters. A filter's frame depends on its previous frame and waits at the end of the
/// long read path, so frames are done in chunks: stage A unit by unit (short chains, the frames
/// of a unit overlap), then stage B for all units together, whose filter recursions run side by
/// side.
constexpr int kChunk = 32;

template <bool kFull>
void stageAChunk(Unit& u, UnitState& st, int n, Read* out) {
  UnitState s = st;
  for (int j = 0; j < n; ++j) out[j] = stageA<kFull>(u, s);
  st = s;
}

template <int G>
void stageBChunk(Unit* const* units, UnitState* const* states, const Read (*reads)[kChunk], int n,
                 blockkernel::FrameSums* sums) {
  UnitState st[G];
  bool anyMono = false;
#pragma GCC unroll 6
  for (int g = 0; g < G; ++g) {
    st[g] = *states[g];
    anyMono = anyMono || units[g]->mono;
  }
  for (int j = 0; j < n; ++j) {
    V d = Ops::zero(), e = Ops::zero(), m = Ops::zero();
#pragma GCC unroll 6
    for (int g = 0; g < G; ++g) stageB<true>(*units[g], st[g], reads[g][j], d, e, m);
    if (anyMono) d = pairMono(d, m);
    putSums(sums[j], d, e, true);
  }
#pragma GCC unroll 6
  for (int g = 0; g < G; ++g) *states[g] = st[g];
}

inline void renderFiltered(Unit* const* units, UnitState* const* states, int count, int frames,
                           blockkernel::FrameSums* sums) {
  Read reads[kUnits][kChunk];
  for (int base = 0; base < frames; base += kChunk) {
    const int n = frames - base < kChunk ? frames - base : kChunk;
    for (int i = 0; i < count; ++i) {
      if (needsFull(*units[i])) stageAChunk<true>(*units[i], *states[i], n, reads[i]);
      else stageAChunk<false>(*units[i], *states[i], n, reads[i]);
    }
    blockkernel::FrameSums* out = sums + base;
    switch (count) {
      case 1: stageBChunk<1>(units, states, reads, n, out); break;
      case 2: stageBChunk<2>(units, states, reads, n, out); break;
      case 3: stageBChunk<3>(units, states, reads, n, out); break;
      default:
        if constexpr (kUnits > 3) {
          if (count == 4) stageBChunk<4>(units, states, reads, n, out);
          else if (count == 5) stageBChunk<5>(units, states, reads, n, out);
          else stageBChunk<kUnits>(units, states, reads, n, out);
        }
        break;
    }
  }
}

inline void renderRunImpl(const blockkernel::LaneConfig* config, blockkernel::LaneState* state,
                          int frames, blockkernel::FrameSums* sums) {
  Unit units[kUnits];
  UnitState states[kUnits];
  Unit* playing[kUnits];
  UnitState* playingStates[kUnits];
  int playingCount = 0;

  for (int n = 0; n < kUnits; ++n) {
    Unit& u = units[n];
    alignas(32) double rate[N], k[N], f[N], fb[N], gl[N], gr[N], inc[N], snd[N];
    alignas(32) double pos[N], lvl[N], b0[N], b1[N];
    alignas(32) int64_t on[N], fon[N], ron[N];
    u.allOn = u.filterAll = u.rampAll = true;
    u.anyOn = u.anyDrive = u.filterAny = u.sendOn = u.rampMoves = u.fading = false;
    u.unitGains = u.forward = u.precededInPage = true;
    for (int i = 0; i < N; ++i) {
      const blockkernel::LaneConfig& c = config[n * N + i];
      const blockkernel::LaneState& s = state[n * N + i];
      rate[i] = c.rate;
      u.readLength[i] = c.readLength;
      u.laneOn[i] = c.on;
      k[i] = c.k;
      f[i] = c.f;
      fb[i] = c.feedback;
      gl[i] = c.gainL;
      gr[i] = c.gainR;
      inc[i] = c.increment;
      snd[i] = c.send;
      on[i] = c.on ? -1 : 0;
      fon[i] = c.filterOn ? -1 : 0;
      ron[i] = c.ramp ? -1 : 0;
      pos[i] = s.position;
      lvl[i] = s.level;
      b0[i] = s.b0;
      b1[i] = s.b1;
      u.data[i] = c.data;
      u.drive[i] = c.drive;
      u.driveOn[i] = c.drive ? -1 : 0;
      u.fade[i] = s.fade;
      u.allOn = u.allOn && c.on;
      u.anyOn = u.anyOn || c.on;
      u.anyDrive = u.anyDrive || c.drive != nullptr;
      u.filterAny = u.filterAny || c.filterOn;
      u.filterAll = u.filterAll && c.filterOn;
      u.sendOn = u.sendOn || c.send != 0.0;
      u.fading = u.fading || s.fade > kFadeOpenK;
      // A ramp with nothing to add and a level already in 0..1 stays where it is.
      const bool still = c.increment == 0.0 && s.level >= 0.0 && s.level <= 1.0;
      u.rampMoves = u.rampMoves || (c.ramp && !still);
      u.rampAll = u.rampAll && c.ramp;
      u.unitGains = u.unitGains && c.gainL == 1.0 && c.gainR == 1.0;
      u.forward = u.forward && c.rate >= 0.0 && s.position >= 0.0;
      u.precededInPage = u.precededInPage && (reinterpret_cast<uintptr_t>(c.data) & 4095) != 0;
    }
    u.mono = u.unitGains && !u.sendOn;
    u.rate = Ops::load(rate);
    u.k = Ops::load(k);
    u.f = Ops::load(f);
    u.feedback = Ops::load(fb);
    u.gainL = Ops::load(gl);
    u.gainR = Ops::load(gr);
    u.increment = Ops::load(inc);
    u.send = Ops::load(snd);
    u.on = Ops::loadMask(on);
    u.filterOn = Ops::loadMask(fon);
    u.rampOn = Ops::loadMask(ron);
    setReadable(u);
    states[n].position = Ops::load(pos);
    states[n].level = Ops::load(lvl);
    states[n].b0 = Ops::load(b0);
    states[n].b1 = Ops::load(b1);
    if (u.anyOn) {
      playing[playingCount] = &u;
      playingStates[playingCount++] = &states[n];
    }
  }

  bool filters = false;
  for (int i = 0; i < playingCount; ++i) filters = filters || playing[i]->filterAny;
  if (filters) renderFiltered(playing, playingStates, playingCount, frames, sums);
  // Without filters: units in groups of at most three, few enough to keep their state in
  // registers.
  for (int done = 0; done < playingCount && !filters;) {
    const int left = playingCount - done;
    const int g = left == 4 ? 2 : left < 3 ? left : 3;
    const bool first = done == 0;
    if (g == 3) renderGroupAny<3>(playing + done, playingStates + done, frames, first, sums);
    else if (g == 2) renderGroupAny<2>(playing + done, playingStates + done, frames, first, sums);
    else renderGroupAny<1>(playing + done, playingStates + done, frames, first, sums);
    done += g;
  }
  if (playingCount == 0)
    for (int j = 0; j < frames; ++j) sums[j] = blockkernel::FrameSums{0.0, 0.0, 0.0, 0.0};

  // Units that play nothing still move their ramps every frame; then write the state back.
  for (int n = 0; n < kUnits; ++n) {
    Unit& u = units[n];
    UnitState& st = states[n];
    if (!u.anyOn && u.rampMoves)
      for (int j = 0; j < frames; ++j) st.level = rampLevels(u, st.level);
    alignas(32) double pos[N], lvl[N], b0[N], b1[N];
    Ops::store(pos, st.position);
    Ops::store(lvl, st.level);
    Ops::store(b0, st.b0);
    Ops::store(b1, st.b1);
    for (int i = 0; i < N; ++i) {
      blockkernel::LaneState& s = state[n * N + i];
      s.position = pos[i];
      s.level = lvl[i];
      s.b0 = b0[i];
      s.b1 = b1[i];
      s.fade = u.fade[i];
    }
  }
}
