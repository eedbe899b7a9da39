#pragma once
// The small key-value store that keeps the user's choices across starts. Only the
// theme switcher and the localisation layer use it.

#include <QSettings>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace qm {

namespace prefkeys {
inline constexpr char kLocale[] = "locale";                    // en, zh_Hans or ja_JP
inline constexpr char kSelectedThemeId[] = "selectedThemeId";  // 0..10, absent means 0
}  // namespace prefkeys

class Preferences {
 public:
  virtual ~Preferences() = default;
  // An invalid QVariant when the key was never stored.
  virtual QVariant value(const QString& key) const = 0;
  virtual void setValue(const QString& key, const QVariant& value) = 0;
};

// Preferences in an ini file; written through at once so a crash loses no choice.
class SettingsPreferences final : public Preferences {
 public:
  explicit SettingsPreferences(const QString& iniFile);

  // preferences.ini in the user's configuration folder for this program.
  static QString defaultFile();

  QVariant value(const QString& key) const override;
  void setValue(const QString& key, const QVariant& value) override;

 private:
  QSettings settings_;
};

// Preferences that live only as long as the object: for tests and benchmarks.
class MemoryPreferences final : public Preferences {
 public:
  QVariant value(const QString& key) const override { return values_.value(key); }
  void setValue(const QString& key, const QVariant& value) override { values_[key] = value; }

 private:
  QVariantMap values_;
};

}  // namespace qm
