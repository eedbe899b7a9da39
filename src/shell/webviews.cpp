#include "shell/webviews.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibrary>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace qm {

WebViewChoice chooseWebViews(bool runsAsRoot) {
#ifdef Q_OS_WIN
  Q_UNUSED(runsAsRoot);
  return {false, {}};
#else
  if (runsAsRoot)
    return {false, QStringLiteral("Running as root: the community sites open in the browser, as the web "
                                  "engine does not run as root")};
  return {true, {}};
#endif
}

bool processRunsAsRoot() {
#ifdef Q_OS_UNIX
  return geteuid() == 0;
#else
  return false;
#endif
}

void prepareWebViews(const WebViewChoice& choice) {
  if (!choice.embedded) return;
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // The web view library is loaded here and not linked: once loaded it sets up the web
  // engine whenever an application object is made, which a run without web views (root's)
  // must not do. QtWebView::initialize(), by its stable exported name.
  QLibrary library(QStringLiteral("Qt6WebView"), 6);
  using Initialize = void (*)();
  if (const auto initialize = reinterpret_cast<Initialize>(library.resolve("_ZN9QtWebView10initializeEv")))
    initialize();
  else
    qWarning().noquote() << "The web view library could not be loaded:" << library.errorString();
}

}  // namespace qm
