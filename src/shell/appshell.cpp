#include "shell/appshell.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <utility>

#include "exchange/app/versioncheck.h"
#include "shell/artworkprovider.h"
#include "shell/keyboardactivation.h"
#include "shell/snackbarqueue.h"

namespace qm {

namespace {
constexpr char kShellProperty[] = "quillmereShell";
}

void configureApplication() {
  QCoreApplication::setApplicationName(QStringLiteral("quillmere"));
  QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMERE_VERSION));
  QQuickStyle::setStyle(QStringLiteral("Material"));
}

AppShell::AppShell(std::unique_ptr<Preferences> preferences, DeploymentSettings settings,
                   const QLocale& device, QObject* parent)
    : QObject(parent),
      preferences_(std::move(preferences)),
      settings_(std::move(settings)),
      themes_(*preferences_),
      localization_(*preferences_, kLangsDir, device),
      urlOpener_(std::make_unique<DesktopUrlOpener>()),
      backend_(settings_.backendBaseAddress, settings_.accessToken, settings_.backendTimeout),
      home_(themes_, localization_),
      translator_(localization_) {
  home_.setOfficialSite(urlOpener_.get(), settings_.officialSiteAddress);
  home_.setCreditText(settings_.creditText);
  QCoreApplication::installTranslator(&translator_);
  // The home page's first set-up; nothing waits for the answer.
  fetchserverversion(backend_, home_);
}

AppShell::~AppShell() {
  QCoreApplication::removeTranslator(&translator_);
}

void AppShell::setUrlOpener(std::unique_ptr<UrlOpener> opener) {
  urlOpener_ = std::move(opener);
  home_.setOfficialSite(urlOpener_.get(), settings_.officialSiteAddress);
}

void AppShell::attach(QQmlEngine& engine) {
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  KeyboardActivation::install();
  engine.addImageProvider(QString::fromLatin1(ArtworkImageProvider::kName), new ArtworkImageProvider);
  // The page's notices join the engine's one snack-bar queue, in the colour they ask for.
  SnackBarQueue* snackBars = SnackBarQueue::of(&engine);
  connect(&home_, &HomePage::snackBarRequested, snackBars,
          [snackBars](const QString& caption, const QString& detail, const QColor& background) {
            snackBars->showWithDetail(caption, detail, background);
          });
  engine.setProperty(kShellProperty, QVariant::fromValue(static_cast<QObject*>(this)));
  connect(&localization_, &Localization::localeChanged, &engine, &QQmlEngine::retranslate);
}

AppShell* AppShell::of(const QJSEngine* engine) {
  return engine ? qobject_cast<AppShell*>(engine->property(kShellProperty).value<QObject*>()) : nullptr;
}

QString AppShell::CaptionTranslator::translate(const char*, const char* sourceText, const char*, int) const {
  const QString key = QString::fromUtf8(sourceText);
  // An empty answer lets Qt show the key itself, and lets other translators answer.
  return localization_.captions().contains(key) ? localization_.translate(key) : QString();
}

}  // namespace qm
