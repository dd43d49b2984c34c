#pragma once
// "Vortel.ini": read once at the first activation, written once by the close confirmation.
// Sections [General], [Paths] and [Config]; booleans as 0/1.
#include <QSettings>
#include <QString>
#include <memory>

#include "ui/model/Settings.h"

namespace vortel::ui {

/// $XDG_CONFIG_HOME/vortel/Vortel.ini (~/.config/vortel/Vortel.ini).
QString SettingsLocation();

class SettingsFile {
 public:
  explicit SettingsFile(const QString& path);

  /// Every key of the file; missing or unreadable keys take their defaults. The folders are
  /// returned as stored (empty when unset): the path rules come afterwards.
  Settings read() const;
  /// Writes every key, `TimesUsed` as the value read plus 1, and flushes the file.
  /// False when the file could not be written.
  bool write(const Settings& s);

  QString path() const { return path_; }

 private:
  QString path_;
  std::unique_ptr<QSettings> ini_;
};

}  // namespace vortel::ui
