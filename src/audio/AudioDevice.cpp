/*
 * Supplies the audio layer's shared user-facing texts and maps each output type to the back-end
 * name the settings dialog lists.
 */
#include "audio/AudioDevice.h"

namespace vortel {

const char* const kPrimaryDeviceName = "Recommended (primary) sound device";
const char* const kDeviceBusyQuestion =
    "The Playback Device is currently claimed by another application.\r\nPlease close it and click "
    "\"Retry\" to retry or \"Ignore\" to push your luck...";
const char* const kNoDeviceMessage = "Error : no valid sound playback device was opened or selected...";

const char* outputTypeName(OutputType t) {
  switch (t) {
    case OutputType::Pulse: return "PulseAudio";
    case OutputType::Alsa: return "ALSA";
    case OutputType::Jack: return "JACK";
  }
  // Reached only for a value outside the three enumerators, such as one cast from a stored number.
  return "?";
}

}  // namespace vortel
