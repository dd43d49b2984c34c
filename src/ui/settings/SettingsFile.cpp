/*
 * Reads and writes the program's settings as an INI file through QSettings. The key helper maps a
 * section and name to a QSettings key, leaving [General] keys bare; the typed readers turn a
 * missing or malformed value into the caller's fallback, which read takes from a default-built
 * Settings. write stores every field, booleans as 0 and 1 so readInt can parse them back, then
 * syncs and reports the status.
 */
#include "ui/settings/SettingsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vortel::ui {

QString SettingsLocation() {
  // GenericConfigLocation is the user's writable config folder; the file sits in a vortel folder
  // below it.
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/vortel/Vortel.ini";
}

SettingsFile::SettingsFile(const QString& path)
    : path_(path), ini_(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

namespace {

// Keys of [General] are written without a group: QSettings keeps a group named "General" for
// itself and files such keys under [General].
constexpr const char* kGeneral = "";

QString key(const char* section, const char* name) {
  // Example: ("Paths", "SongPath") gives "Paths/SongPath"; (kGeneral, "TimesUsed") gives the bare
  // "TimesUsed".
  return *section ? QString("%1/%2").arg(section, name) : QString(name);
}

int readInt(const QSettings& ini, const char* section, const char* name, int fallback) {
  bool ok = false;
  // The value is read as text and trimmed, so " 12 " yields 12; a missing key (empty text) or text
  // that is no integer sets ok false and returns the fallback.
  const int v = ini.value(key(section, name)).toString().trimmed().toInt(&ok);
  return ok ? v : fallback;
}

bool readBool(const QSettings& ini, const char* section, const char* name, bool fallback) {
  // Any nonzero integer is true, "2" as well; a non-number keeps the fallback.
  return readInt(ini, section, name, fallback ? 1 : 0) != 0;
}

std::string readString(const QSettings& ini, const char* section, const char* name, const std::string& fallback) {
  const QVariant v = ini.value(key(section, name));
  // A key that is present but empty yields an empty string, not the fallback; only a missing key
  // falls back.
  return v.isValid() ? v.toString().toStdString() : fallback;
}

}  // namespace

Settings SettingsFile::read() const {
  const QSettings& ini = *ini_;
  // The Config keys fall back on this Settings' own values as constructed, the Paths keys on an
  // empty string.
  Settings s;
  s.timesUsed = readInt(ini, kGeneral, "TimesUsed", 0);
  s.songPath = readString(ini, "Paths", "SongPath", "");
  s.samplePath = readString(ini, "Paths", "SamplePath", "");
  s.tempPath = readString(ini, "Paths", "TempPath", "");
  s.packagePath = readString(ini, "Paths", "PackagePath", "");
  s.logoPath = readString(ini, "Paths", "LogoPath", "");
  s.tribeName = readString(ini, "Config", "TribeName", s.tribeName);
  s.tribeURL = readString(ini, "Config", "TribeURL", s.tribeURL);
  s.userName = readString(ini, "Config", "UserName", s.userName);
  s.userType = readInt(ini, "Config", "UserType", s.userType);
  s.bannerImg = readString(ini, "Config", "BannerImg", s.bannerImg);
  s.animatedUI = readBool(ini, "Config", "AnimatedUI", s.animatedUI);
  s.animSpeed = readInt(ini, "Config", "AnimSpeed", s.animSpeed);
  s.autoPlay = readBool(ini, "Config", "AutoPlay", s.autoPlay);
  s.tooltips = readBool(ini, "Config", "Tooltips", s.tooltips);
  s.updatePlayback = readBool(ini, "Config", "UpdatePlayback", s.updatePlayback);
  s.globalDelay = readBool(ini, "Config", "GlobalDelay", s.globalDelay);
  s.hideBuiltIn = readBool(ini, "Config", "HideBuiltIn", s.hideBuiltIn);
  s.hideDroxSwoon = readBool(ini, "Config", "HideDroxSwoon", s.hideDroxSwoon);
  s.hidePatches = readBool(ini, "Config", "HidePatches", s.hidePatches);
  s.outputDevice = readInt(ini, "Config", "Outputdevice", s.outputDevice);
  s.deviceType = readInt(ini, "Config", "DeviceType", s.deviceType);
  s.bufferSize = readInt(ini, "Config", "BufferSize", s.bufferSize);
  return s;
}

bool SettingsFile::write(const Settings& s) {
  QSettings& ini = *ini_;
  // The folder of the file is created if absent; mkpath also succeeds when it already exists.
  QDir().mkpath(QFileInfo(path_).absolutePath());
  auto put = [&](const char* section, const char* name, const QVariant& v) { ini.setValue(key(section, name), v); };
  auto str = [](const std::string& v) { return QString::fromStdString(v); };
  // The count read at start goes back one higher, so each write adds one.
  put(kGeneral, "TimesUsed", s.timesUsed + 1);
  put(kGeneral, "Product", ProductInfo::kProduct);
  put(kGeneral, "Codename", ProductInfo::kCodename);
  put(kGeneral, "Version", ProductInfo::kVersion);
  put(kGeneral, "Author", ProductInfo::kAuthor);
  put("Paths", "SongPath", str(s.songPath));
  put("Paths", "SamplePath", str(s.samplePath));
  put("Paths", "TempPath", str(s.tempPath));
  put("Paths", "PackagePath", str(s.packagePath));
  put("Paths", "LogoPath", str(s.logoPath));
  put("Config", "TribeName", str(s.tribeName));
  put("Config", "TribeURL", str(s.tribeURL));
  put("Config", "UserName", str(s.userName));
  put("Config", "UserType", s.userType);
  put("Config", "BannerImg", str(s.bannerImg));
  // Booleans go in as int; a bool value would be stored as "true" or "false", which readInt cannot
  // parse, so reading would fall back on the default.
  put("Config", "AnimatedUI", int(s.animatedUI));
  put("Config", "AnimSpeed", s.animSpeed);
  put("Config", "AutoPlay", int(s.autoPlay));
  put("Config", "Tooltips", int(s.tooltips));
  put("Config", "UpdatePlayback", int(s.updatePlayback));
  put("Config", "GlobalDelay", int(s.globalDelay));
  put("Config", "HideBuiltIn", int(s.hideBuiltIn));
  put("Config", "HideDroxSwoon", int(s.hideDroxSwoon));
  put("Config", "HidePatches", int(s.hidePatches));
  put("Config", "Outputdevice", s.outputDevice);
  put("Config", "DeviceType", s.deviceType);
  put("Config", "BufferSize", s.bufferSize);
  ini.sync();
  // The status is checked after sync, so it also covers errors in writing the file to disk.
  return ini.status() == QSettings::NoError;
}

}  // namespace vortel::ui
