#pragma once
// QML singletons: the shell objects of the engine's AppShell, typed for QML tooling.
//   ThemeSwitcher.primary, ThemeSwitcher.setTheme(id), Localization.setLocale("ja_JP")
// Captions go through qsTr("English caption"), which the shell's translator answers.

#include <QtQml/qqml.h>

#include <QObject>

#include "shell/homepage.h"
#include "shell/localization.h"
#include "shell/themeswitcher.h"

namespace qm {

struct ThemeSwitcherForeign {
  Q_GADGET
  QML_FOREIGN(qm::ThemeSwitcher)
  QML_NAMED_ELEMENT(ThemeSwitcher)
  QML_SINGLETON

 public:
  static ThemeSwitcher* create(QQmlEngine* engine, QJSEngine*);
};

struct LocalizationForeign {
  Q_GADGET
  QML_FOREIGN(qm::Localization)
  QML_NAMED_ELEMENT(Localization)
  QML_SINGLETON

 public:
  static Localization* create(QQmlEngine* engine, QJSEngine*);
};

struct HomePageForeign {
  Q_GADGET
  QML_FOREIGN(qm::HomePage)
  QML_NAMED_ELEMENT(HomePage)
  QML_SINGLETON

 public:
  static HomePage* create(QQmlEngine* engine, QJSEngine*);
};

}  // namespace qm
