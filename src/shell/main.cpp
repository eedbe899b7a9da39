// The entry: cloud start-up (phones only), localisation and theme from the stored
// preferences, then the window, which maximises itself once it is shown.

#include <QAccessible>
#include <QDebug>
#include <QGuiApplication>
#include <QQmlApplicationEngine>

#include "shell/appshell.h"
#include "shell/firebaseoptions.h"

int main(int argc, char* argv[]) {
  // The web engine must be set up before the application object, and not at all as root.
  const qm::WebViewChoice webViews = qm::chooseWebViews(qm::processRunsAsRoot());
  qm::prepareWebViews(webViews);
  QGuiApplication app(argc, argv);
  if (!webViews.reason.isEmpty()) qInfo().noquote() << webViews.reason;
  qm::configureApplication();

  const qm::DeploymentSettings settings = qm::DeploymentSettings::read(qm::DeploymentSettings::defaultFile());
  qm::initializeCloud(settings);

  qm::AppShell shell(std::make_unique<qm::SettingsPreferences>(qm::SettingsPreferences::defaultFile()),
                     settings);
  shell.setWebViews(webViews);
  QQmlApplicationEngine engine;
  shell.attach(engine);
  engine.load(qm::AppShell::kMainQml);
  if (engine.rootObjects().isEmpty()) return 1;
  const int status = QGuiApplication::exec();
  // The window is closed by now. Taking the engine down hides the items of Qt's drawn file
  // dialogs one by one, and Qt 6.4 hands an accessibility event for each to the platform
  // bridge. While a screen reader is registered for events, that leaves the teardown reading
  // freed memory (a crash in an item's visibleChanged). A window that is gone has nothing left
  // to tell a reader, so from here on the events go to a handler that drops them and the
  // bridge never sees them. Switching accessibility off instead does not keep them from it.
  QAccessible::installUpdateHandler([](QAccessibleEvent*) {});
  return status;
}
