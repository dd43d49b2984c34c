/*
 * Plain functions over Settings, with no state of their own. They fill the stored folders from the
 * program folder and map the stored device type and index to an output type and list position.
 * They also translate the stored buffer value between live frame counts, buffer settings 1..4,
 * byte sizes and combo items.
 */
#include "ui/model/Settings.h"

#include <algorithm>
#include <iterator>

#include "core/render/OfflineRender.h"

namespace vortel::ui {

bool ApplyPathRules(Settings& s, const std::string& programFolder,
                    const std::function<bool(const std::string&)>& folderExists) {
  // Defaults are filled in before the existence tests below. So an unset song folder first becomes
  // programFolder + "Songs" and then, if that folder is missing, falls back to programFolder
  // itself.
  for (auto [path, word] : {std::pair{&s.logoPath, "Logos"}, std::pair{&s.packagePath, "Packs"},
                            std::pair{&s.songPath, "Songs"}, std::pair{&s.samplePath, "Loops"}})
    if (path->empty()) *path = programFolder + word;
  if (s.tempPath.empty()) s.tempPath = programFolder;
  if (!folderExists(s.songPath)) s.songPath = programFolder;
  if (!folderExists(s.samplePath)) s.samplePath = programFolder;
  if (!folderExists(s.tempPath)) {
    s.tempPath = programFolder;
    return true;
  }
  return false;
}

OutputType OutputTypeOf(int deviceType) {
  switch (deviceType) {
    case 0: return OutputType::Pulse;
    case 2: return OutputType::Jack;
    default: return OutputType::Alsa;
  }
}

int DeviceTypeOf(OutputType type) { return int(type); }

void NormaliseOutputDevice(Settings& s) {
  if (OutputTypeOf(s.deviceType) != OutputType::Alsa && s.outputDevice == -1) s.outputDevice = 0;
}

int DeviceListPosition(OutputType type, int outputDevice) {
  // ALSA index -1 (the default output) is position 0 and index 3 is position 4; anything below -1
  // is clamped to position 0.
  if (type == OutputType::Alsa) return std::max(0, outputDevice + 1);
  return std::max(0, outputDevice);
}

int OutputDeviceAt(OutputType type, int position) { return type == OutputType::Alsa ? position - 1 : position; }

int DefaultOutputDevice(OutputType type) { return OutputDeviceAt(type, 0); }

int FitOutputDevice(OutputType type, int outputDevice, int entries) {
  // This is the DeviceListPosition mapping without the clamp, so an out-of-range index is caught
  // below: ALSA index -2 gives position -1 and falls back to -1.
  const int position = type == OutputType::Alsa ? outputDevice + 1 : outputDevice;
  return position >= 0 && position < entries ? outputDevice : DefaultOutputDevice(type);
}

namespace {
constexpr int kLiveChoices = int(std::size(kLiveBufferFrames));
bool isLive(int bufferSize) {
  return std::find(std::begin(kLiveBufferFrames), std::end(kLiveBufferFrames), bufferSize) !=
         std::end(kLiveBufferFrames);
}
}  // namespace

// A live frame count passes unchanged, and any other value is clamped, so 0 becomes 1 and 9
// becomes 4.
int NormaliseBufferSize(int bufferSize) { return isLive(bufferSize) ? bufferSize : std::clamp(bufferSize, 1, 4); }

int OutputBlockBytes(int bufferSize) {
  const int v = NormaliseBufferSize(bufferSize);
  return isLive(v) ? v * 4 : BlockBytes(v);
}

int RenderBufferSetting(int bufferSize) {
  const int v = NormaliseBufferSize(bufferSize);
  return isLive(v) ? 1 : v;
}

int BufferComboItem(int bufferSize) {
  const int v = NormaliseBufferSize(bufferSize);
  // The buffer settings follow the three live items: setting 1 is item 3 and setting 4 is item 6.
  if (!isLive(v)) return kLiveChoices + v - 1;
  return int(std::find(std::begin(kLiveBufferFrames), std::end(kLiveBufferFrames), v) - std::begin(kLiveBufferFrames));
}

int BufferSizeOfItem(int item) {
  if (item < kLiveChoices) return kLiveBufferFrames[std::max(item, 0)];
  return std::clamp(item - kLiveChoices + 1, 1, 4);
}

std::string FolderOf(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  return slash == std::string::npos ? std::string("./") : file.substr(0, slash + 1);
}

}  // namespace vortel::ui
