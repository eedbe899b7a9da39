#include "shell/appshell.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <chrono>
#include <utility>

#include "exchange/app/remotepicture.h"
#include "exchange/app/versioncheck.h"
#include "shell/artworkprovider.h"
#include "shell/heaprelease.h"
#include "shell/keyboardactivation.h"
#include "shell/snackbarqueue.h"

namespace qm {

namespace {
constexpr char kShellProperty[] = "quillmereShell";
// Long enough that a user's next click usually comes first, so nothing is handed back in
// the middle of a run of clicks; short enough that a pause in use releases it.
constexpr std::chrono::milliseconds kPauseBeforeRelease{2000};
}  // namespace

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
  // The scene graph packs small pictures into one shared texture, allocated whole at a
  // size that follows the window (2048 x 1024, 8 MB, from 1280 x 800 up) though the page
  // puts only a few small tiles and the controls' indicators in it. A quarter of a
  // megabyte holds them; larger pictures take textures of their own either way, and what
  // is drawn does not change. A size given in the environment is kept.
  for (const char* name : {"QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT"})
    if (!qEnvironmentVariableIsSet(name)) qputenv(name, "256");
  // Where the platform has no frame clock of the display (X11 without a compositor's frame
  // sync, the offscreen platform), Qt draws a window 5 ms after its first change, so that
  // more changes can join the frame. A change of the page comes whole from one rebuild, so
  // the wait only delays the answer to every click; animations keep their own pace either
  // way. The window is drawn as soon as the event that changed it is done. A value given in
  // the environment is kept.
  if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME")) qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
  KeyboardActivation::install();
  engine.addImageProvider(QString::fromLatin1(ArtworkImageProvider::kName), new ArtworkImageProvider);
  engine.addImageProvider(QString::fromLatin1(RemotePictureProvider::kName), new RemotePictureProvider);
  // The page's notices join the engine's one snack-bar queue, in the colour they ask for.
  SnackBarQueue* snackBars = SnackBarQueue::of(&engine);
  connect(&home_, &HomePage::snackBarRequested, snackBars,
          [snackBars](const QString& caption, const QString& detail, const QColor& background) {
            snackBars->showWithDetail(caption, detail, background);
          });
  // Starting the page builds and throws away far more than the page keeps; once its first
  // frame is out, the freed memory goes back to the system rather than idling in the heap.
  // So does what each later use of the page frees (dialogs closed, pages popped), once the
  // user pauses for a moment.
  if (auto* loader = qobject_cast<QQmlApplicationEngine*>(&engine))
    connect(loader, &QQmlApplicationEngine::objectCreated, loader, [](QObject* root) {
      if (auto* window = qobject_cast<QQuickWindow*>(root)) {
        connect(window, &QQuickWindow::frameSwapped, window, &HeapRelease::releaseNow,
                Qt::SingleShotConnection);
        new HeapRelease(window, kPauseBeforeRelease);
      }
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
