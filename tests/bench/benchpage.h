#pragma once
// What the page benchmarks share: the real page on fresh in-memory preferences, and a wait
// for its next frame.

#include <QEventLoop>
#include <QLocale>
#include <QObject>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <memory>

#include "shell/appshell.h"
#include "shell/preferences.h"

namespace benchpage {

struct RunningPage {
  std::unique_ptr<qm::AppShell> shell;
  std::unique_ptr<QQmlApplicationEngine> engine;  // goes before the shell it uses
  QQuickWindow* window = nullptr;                 // null when the page did not load
};

// Waits until the window has shown a new frame; false after a second without one.
inline bool waitForFrame(QQuickWindow* window) {
  QEventLoop loop;
  QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
  QTimer::singleShot(1000, &loop, [&loop] { loop.exit(1); });
  return loop.exec() == 0;
}

// The main page on these preferences (fresh ones by default), as on an English device.
inline RunningPage startPage(
    std::unique_ptr<qm::Preferences> preferences = std::make_unique<qm::MemoryPreferences>()) {
  RunningPage page;
  page.shell = std::make_unique<qm::AppShell>(std::move(preferences), qm::DeploymentSettings{},
                                              QLocale(QLocale::English));
  page.engine = std::make_unique<QQmlApplicationEngine>();
  page.shell->attach(*page.engine);
  page.engine->load(qm::AppShell::kMainQml);
  if (!page.engine->rootObjects().isEmpty())
    page.window = qobject_cast<QQuickWindow*>(page.engine->rootObjects().constFirst());
  return page;
}

}  // namespace benchpage
