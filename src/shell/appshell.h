#pragma once
// Everything the running program shares between C++ and QML: preferences, the theme
// switcher, the localisation layer and the deployment settings. main() and the tests
// build one, attach an engine to it and load Main.qml.

#include <QObject>
#include <QTranslator>
#include <QUrl>
#include <memory>

#include "exchange/app/backendclient.h"
#include "shell/deploymentsettings.h"
#include "shell/homepage.h"
#include "shell/localization.h"
#include "shell/preferences.h"
#include "shell/themeswitcher.h"
#include "shell/urlopener.h"
#include "shell/webviews.h"

class QJSEngine;
class QQmlEngine;

namespace qm {

// Application name, version and style: call once, right after the application object
// is created and before anything reads a standard path or loads a control.
void configureApplication();

class AppShell : public QObject {
  Q_OBJECT

 public:
  inline static const QString kLangsDir = QStringLiteral(":/langs");
  inline static const QUrl kMainQml = QUrl(QStringLiteral("qrc:/qt/qml/Quillmere/Main.qml"));

  AppShell(std::unique_ptr<Preferences> preferences, DeploymentSettings settings,
           const QLocale& device = QLocale::system(), QObject* parent = nullptr);
  ~AppShell() override;

  // Makes the module importable, hands the shell's objects to the engine's QML
  // singletons, gives it the program's artwork (image://art/...) and re-translates the
  // engine's captions on every locale switch.
  void attach(QQmlEngine& engine);
  // The shell an engine was attached to, or nullptr.
  static AppShell* of(const QJSEngine* engine);

  ThemeSwitcher& themes() { return themes_; }
  Localization& localization() { return localization_; }
  HomePage& home() { return home_; }
  const DeploymentSettings& settings() const { return settings_; }
  // The back end at the configured address; the version check of the home page's first
  // set-up was started on it when the shell was made.
  BackendClient& backend() { return backend_; }
  // The desktop's browser by default; tests put a recording double in its place.
  UrlOpener& urlOpener() { return *urlOpener_; }
  void setUrlOpener(std::unique_ptr<UrlOpener> opener);
  // How the toolbox page shows its sites; by default decided for this process's user.
  // main() passes the choice it prepared the web engine for; tests pass their own, the
  // root user's or another's, before the page is first opened.
  const WebViewChoice& webViews() const { return webViews_; }
  void setWebViews(WebViewChoice choice) { webViews_ = std::move(choice); }

 private:
  // Lets qsTr() in QML find the current locale's captions.
  class CaptionTranslator : public QTranslator {
   public:
    explicit CaptionTranslator(const Localization& localization) : localization_(localization) {}
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override;
    bool isEmpty() const override { return false; }

   private:
    const Localization& localization_;
  };

  std::unique_ptr<Preferences> preferences_;
  DeploymentSettings settings_;
  ThemeSwitcher themes_;
  Localization localization_;
  std::unique_ptr<UrlOpener> urlOpener_;
  WebViewChoice webViews_ = chooseWebViews(processRunsAsRoot());
  BackendClient backend_;
  HomePage home_;
  CaptionTranslator translator_;
};

}  // namespace qm
