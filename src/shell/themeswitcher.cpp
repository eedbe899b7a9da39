#include "shell/themeswitcher.h"

#include <QDebug>

#include "shell/themes.h"
#include "state/tables.h"

namespace qm {

namespace {

// A hand-edited or damaged preferences file must not leave the program without a
// character, so anything that is not the id of a theme counts as absent.
int storedThemeId(const Preferences& preferences) {
  bool ok = false;
  const int id = preferences.value(QString::fromLatin1(prefkeys::kSelectedThemeId)).toInt(&ok);
  return ok && themeById(id) ? id : kDefaultThemeId;
}

}  // namespace

ThemeSwitcher::ThemeSwitcher(Preferences& preferences, QObject* parent)
    : QObject(parent), preferences_(preferences), id_(storedThemeId(preferences)) {}

QColor ThemeSwitcher::primary() const {
  return swatchColor(themeById(id_)->primary);
}

QString ThemeSwitcher::characterKey() const {
  return QString::fromStdString(tables::characterindex().get(id_));
}

bool ThemeSwitcher::setTheme(int id) {
  if (!themeById(id)) {
    qWarning() << "No theme with id" << id;
    return false;
  }
  preferences_.setValue(QString::fromLatin1(prefkeys::kSelectedThemeId), id);
  if (id == id_) return true;
  id_ = id;
  emit themeChanged();
  return true;
}

}  // namespace qm
