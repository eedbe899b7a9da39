#pragma once
// The current theme. Its id doubles as the character selection, which is why it is
// stored: the last character returns at the next start.

#include <QColor>
#include <QObject>
#include <QString>

#include "shell/preferences.h"

namespace qm {

class ThemeSwitcher : public QObject {
  Q_OBJECT
  Q_PROPERTY(int currentId READ currentId NOTIFY themeChanged)
  Q_PROPERTY(QColor primary READ primary NOTIFY themeChanged)
  Q_PROPERTY(QString characterKey READ characterKey NOTIFY themeChanged)

 public:
  // Takes the stored id at once, so the first frame already wears the stored theme.
  explicit ThemeSwitcher(Preferences& preferences, QObject* parent = nullptr);

  int currentId() const { return id_; }
  QColor primary() const;
  // The character this theme belongs to ("ganyu" for id 0).
  QString characterKey() const;

  // Switches to the theme and stores its id. An id without a theme is refused (false):
  // it would name no character.
  Q_INVOKABLE bool setTheme(int id);

 signals:
  void themeChanged();

 private:
  Preferences& preferences_;
  int id_;
};

}  // namespace qm
