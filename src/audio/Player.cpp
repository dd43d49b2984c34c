#include "audio/Player.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>

namespace vortel {

Player::Player(Session& session) : session_(session) {
  std::lock_guard lock(session_.engineLock());
  session_.sequencer().setObserver(this);
  // The audio thread never allocates: patterns it is about to reach are allocated by service().
  session_.sequencer().setAllocateAbsentPatterns(false);
}

Player::~Player() {
  stop();
  if (output_) output_->setBlockRequest(nullptr, nullptr);
  std::lock_guard lock(session_.engineLock());
  session_.sequencer().setObserver(nullptr);
  session_.sequencer().setAllocateAbsentPatterns(true);
}

void Player::setOutput(AudioOutput* output) {
  stop();
  if (output_) output_->setBlockRequest(nullptr, nullptr);
  output_ = output;
  if (output_) output_->setBlockRequest(&Player::blockRequest, this);
}

AudioDevice::OpenResult Player::openOutput(int device, int blockBytes, std::string& message) {
  device_ = device;
  blockBytes_ = std::min(blockBytes, kBlockBufferBytes);
  if (!output_) {
    message = kNoDeviceMessage;
    return AudioDevice::OpenResult::NoDevice;
  }
  return output_->open(device_, blockBytes_, message);
}

int Player::blockFrames() const { return output_ ? output_->blockBytes() / 4 : 0; }

Status Player::play() {
  stop();
  if (!output_ || !output_->isOpen()) return Status::error(kNoDeviceMessage);
  allocateAhead();
  {
    std::lock_guard lock(session_.engineLock());
    Sequencer& seq = session_.sequencer();
    seq.clearStopFlag();
    seq.clearDelays();
    seq.startPlayback(session_.editPattern());
  }
  songEnded_.store(false, std::memory_order_release);
  playing_.store(true, std::memory_order_release);
  const Status st = primeAndStart();
  if (!st.ok()) playing_.store(false, std::memory_order_release);
  return st;
}

Status Player::primeAndStart() {
  std::fill(block_.begin(), block_.end(), int16_t(0));
  const int bytes = output_->blockBytes();
  // Prime the output: the block queue is given the silent block twice; the double buffer takes
  // the first block request at once (the silent block goes out, the first block is rendered).
  if (output_->type() == OutputType::Alsa) {
    output_->write(block_.data(), bytes);
    output_->write(block_.data(), bytes);
  } else {
    onBlockRequest();
  }
  std::string error;
  if (!output_->start(error)) {
    output_->stop();
    return Status::error(error);
  }
  return Status::success();
}

Status Player::startPreview(PreviewSource* preview) {
  stopPreview();
  if (!output_ || !output_->isOpen()) return Status::error(kNoDeviceMessage);
  setPreview(preview);
  const Status st = primeAndStart();
  if (!st.ok()) setPreview(nullptr);
  return st;
}

void Player::stopPreview() {
  if (output_) output_->stop();
  setPreview(nullptr);
}

void Player::stop() {
  playing_.store(false, std::memory_order_release);
  if (output_) output_->stop();
  std::lock_guard lock(session_.engineLock());
  session_.sequencer().clearStopFlag();
}

bool Player::tryLockFor(std::mutex& m, std::chrono::microseconds budget) noexcept {
  // Polled rather than a timed lock: the wait stays bounded without a kernel timed wait, and
  // every acquisition is a plain mutex lock that the thread checkers understand.
  const auto until = std::chrono::steady_clock::now() + budget;
  while (!m.try_lock()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  return true;
}

void Player::blockRequest(void* self) { static_cast<Player*>(self)->onBlockRequest(); }

template <class Fill>
void Player::submitAndFill(int frames, Fill fill) noexcept {
  output_->write(block_.data(), frames * 4);
  if (tryLockFor(session_.engineLock(), kLockBudget)) {
    std::lock_guard lock(session_.engineLock(), std::adopt_lock);
    fill();
  } else {
    std::fill(block_.begin(), block_.begin() + frames * 2, int16_t(0));
    missed_.fetch_add(1, std::memory_order_relaxed);
  }
}

void Player::onBlockRequest() noexcept {
  try {
    const int frames = blockFrames();
    if (PreviewSource* preview = preview_.load(std::memory_order_acquire)) {
      // The editor's preview: the block filled last time goes out, the next one is filled
      // under the engine lock (the editor changes its pattern under it).
      submitAndFill(frames, [&] { preview->previewFill(block_.data(), frames); });
      return;
    }
    if (!playing_.load(std::memory_order_acquire)) return;
    Sequencer& seq = session_.sequencer();
    if (seq.stopFlag()) {
      // The song is over: the block rendered last still goes out (it ends the delay tail exactly
      // as a render to file does), then nothing more is queued and the UI thread stops.
      // The block is queued before the end is announced: the UI thread stops once the song has
      // ended and the output is drained, and must not see both before this block is in the queue.
      // Only this thread sets the flag while playing, so a load and a store do.
      if (!songEnded_.load(std::memory_order_acquire)) {
        output_->write(block_.data(), frames * 4);
        songEnded_.store(true, std::memory_order_release);
      }
      return;
    }
    submitAndFill(frames, [&] {
      seq.renderBlock(block_.data(), frames);
      rendered_.fetch_add(1, std::memory_order_relaxed);
    });
  } catch (...) {
    std::fill(block_.begin(), block_.end(), int16_t(0));
  }
}

void Player::onSequencerEvent(const SequencerEvent& event) noexcept { events_.push(event); }

void Player::allocateAhead() {
  Project& p = session_.project();
  int need;
  {
    std::lock_guard lock(session_.engineLock());
    need = session_.sequencer().patternNeedingAllocation();
  }
  if (need < 0) return;
  // The pattern table is only changed on this thread, so it can be read without the lock; the
  // new patterns are built off the lock and put in under it.
  const int last = std::min(need + 16, kMaxPatterns - 1);
  std::vector<std::pair<int, std::unique_ptr<TPattern>>> fresh;
  for (int i = 0; i <= last; ++i) {
    if (p.song.patterns[size_t(i)]) continue;
    auto pat = std::make_unique<TPattern>();
    p.initialisePattern(*pat);
    fresh.emplace_back(i, std::move(pat));
  }
  std::lock_guard lock(session_.engineLock());
  for (auto& [i, pat] : fresh) p.song.patterns[size_t(i)] = std::move(pat);
}

bool Player::service(SequencerEvent& event) {
  if (playing()) allocateAhead();
  return events_.pop(event);
}

void Player::applicationDeactivated() {
  if (playing() || preview_.load() || !output_ || !output_->isOpen()) return;
  output_->close();
}

AudioDevice::OpenResult Player::applicationActivated(std::string& message) {
  // Whatever closed the output (a deactivation, an ignored failure, a device that went away),
  // coming back to the program tries it again with the last settings.
  if (!output_ || output_->isOpen()) return AudioDevice::OpenResult::Opened;
  return reopenOutput(message);
}

AudioDevice::OpenResult Player::reopenOutput(std::string& message) {
  return openOutput(device_, blockBytes_, message);
}

}  // namespace vortel
