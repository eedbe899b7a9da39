/*
 * Backs the Preferences interface with a QSettings ini file.
 */
#include "shell/preferences.h"

#include <QStandardPaths>

namespace qm {

SettingsPreferences::SettingsPreferences(const QString& iniFile) : settings_(iniFile, QSettings::IniFormat) {}

QString SettingsPreferences::defaultFile() {
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
         QStringLiteral("/preferences.ini");
}

QVariant SettingsPreferences::value(const QString& key) const {
  return settings_.value(key);
}

void SettingsPreferences::setValue(const QString& key, const QVariant& value) {
  settings_.setValue(key, value);
  // sync() writes each change to disk at once instead of waiting for QSettings to flush later.
  settings_.sync();
}

}  // namespace qm
