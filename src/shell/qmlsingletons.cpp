#include "shell/qmlsingletons.h"

#include <QQmlEngine>

#include "shell/appshell.h"

namespace qm {

namespace {

// The shell owns these objects; the engine must not delete them with itself.
template <class T>
T* shared(T& object) {
  QJSEngine::setObjectOwnership(&object, QJSEngine::CppOwnership);
  return &object;
}

AppShell& shellOf(QQmlEngine* engine) {
  AppShell* shell = AppShell::of(engine);
  if (!shell) qFatal("QML engine used without AppShell::attach()");
  return *shell;
}

}  // namespace

ThemeSwitcher* ThemeSwitcherForeign::create(QQmlEngine* engine, QJSEngine*) {
  return shared(shellOf(engine).themes());
}

Localization* LocalizationForeign::create(QQmlEngine* engine, QJSEngine*) {
  return shared(shellOf(engine).localization());
}

HomePage* HomePageForeign::create(QQmlEngine* engine, QJSEngine*) {
  return shared(shellOf(engine).home());
}

}  // namespace qm
