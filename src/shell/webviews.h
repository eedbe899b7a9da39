#pragma once
// Whether this run shows the community sites in embedded web views or as a picture with a
// button that opens the site in the browser. Windows always takes the picture; so does
// the root user everywhere, because the web engine's sandbox refuses to run as root and
// takes the whole process down with it. The engine is then never started at all.

#include <QString>

namespace qm {

struct WebViewChoice {
  bool embedded = false;
  // One console line saying why the sites are not embedded; empty when nothing needs
  // saying (embedded, or Windows, where pictures are the usual form).
  QString reason;
};

// The decision for a process that does (true) or does not run as root.
WebViewChoice chooseWebViews(bool runsAsRoot);
// The real answer for this process: its effective user id is 0.
bool processRunsAsRoot();

// Before the application object exists: when the sites are embedded, sets up the web
// engine (shared OpenGL contexts, the engine's own initialisation); otherwise loads
// nothing of it.
void prepareWebViews(const WebViewChoice& choice);

}  // namespace qm
