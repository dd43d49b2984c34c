#pragma once
// The settings the main window holds for the whole run ("Vortel.ini"), their defaults, the rules
// that turn the stored folders into usable ones, and the output choice they describe.
// Plain C++: reading and writing the file is SettingsFile's job.
#include <functional>
#include <string>

#include "audio/AudioDevice.h"

namespace vortel::ui {

/// Identification texts written to the settings file and shown in captions.
struct ProductInfo {
  static constexpr const char* kCaption = "Vortel";
  static constexpr const char* kProduct = "Vortel " VORTEL_VERSION;
  static constexpr const char* kCodename = "Vortel loop sequencer";
  static constexpr const char* kVersion = VORTEL_VERSION;
  static constexpr const char* kAuthor = "The Vortel developers";
  static constexpr const char* kWebAddress = "https://vortel.example.org/";
};

struct Settings {
  // [General]
  int timesUsed = 0;
  // [Paths]; an empty value means "not set" until the path rules ran.
  std::string songPath, samplePath, tempPath, packagePath, logoPath;
  // [Config]
  std::string tribeName = "Vortel Tribe";
  std::string tribeURL = ProductInfo::kWebAddress;
  std::string userName = "Vortel";
  int userType = 0;
  std::string bannerImg;
  bool animatedUI = true;
  int animSpeed = 4;
  bool autoPlay = false;
  bool tooltips = true;
  bool updatePlayback = false;
  bool globalDelay = true;
  bool hideBuiltIn = false;
  bool hideDroxSwoon = false;
  bool hidePatches = false;
  int outputDevice = -1;
  int deviceType = 1;
  int bufferSize = 3;
};

/// Completes the folders read from the file. `programFolder` ends in '/'. Unset song, sample,
/// package and logo folders become the program folder plus "Songs", "Loops", "Packs", "Logos";
/// an unset temp folder the program folder. A song or sample folder that does not exist becomes
/// the program folder. Returns true (the temp-folder-missing flag) when a stored temp folder does
/// not exist; it then becomes the program folder too. Package and logo folders are not tested.
bool ApplyPathRules(Settings& s, const std::string& programFolder,
                    const std::function<bool(const std::string&)>& folderExists);

/// The output type stored as `DeviceType`: 0 PulseAudio, 2 JACK, anything else ALSA.
OutputType OutputTypeOf(int deviceType);
/// The number written back as `DeviceType`.
int DeviceTypeOf(OutputType type);
/// After reading: the double-buffer outputs have no "default mapper" index -1; it becomes 0.
void NormaliseOutputDevice(Settings& s);
/// The output's list position for the stored device index. Every type's list starts with the
/// default output: ALSA stores list position - 1 (index -1 is the default output), the other
/// types store the list position itself (index 0 is the default output).
int DeviceListPosition(OutputType type, int outputDevice);
/// The device index of list position `position` (the inverse of DeviceListPosition).
int OutputDeviceAt(OutputType type, int position);
/// The index a type starts with and falls back on: the default output (-1 for ALSA, else 0).
int DefaultOutputDevice(OutputType type);
/// `outputDevice` when it names one of the `entries` list positions, else the default output
/// (an index past either end of the list falls back).
int FitOutputDevice(OutputType type, int outputDevice, int entries);

/// `BufferSize` holds 1..4 for the buffer settings (blocks of 20480 + 4096 x setting bytes) or, for
/// the live choices below them, the block length in frames: 256, 512 or 1024. These never meet a
/// value an older settings file holds for the four settings; any other value is held to 1..4.
inline constexpr int kLiveBufferFrames[] = {256, 512, 1024};
/// The stored value made valid: a live choice or 1..4.
int NormaliseBufferSize(int bufferSize);
/// Output block size in bytes for the stored value.
int OutputBlockBytes(int bufferSize);
/// The buffer setting 1..4 "Render/export song" uses for the stored value: a live choice renders
/// in the blocks of "Rapid & responsive" (the live blocks are for the sound device only).
int RenderBufferSetting(int bufferSize);
/// `BufferCombo` lists the three live choices first, then the four settings: item of a stored
/// value, and back.
int BufferComboItem(int bufferSize);
int BufferSizeOfItem(int item);

/// The folder of a chosen file (what the file dialogs store back into their path setting),
/// ending in '/'.
std::string FolderOf(const std::string& file);

}  // namespace vortel::ui
