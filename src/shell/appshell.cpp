#include "shell/appshell.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <utility>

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
      home_(themes_),
      translator_(localization_) {
  QCoreApplication::installTranslator(&translator_);
}

AppShell::~AppShell() {
  QCoreApplication::removeTranslator(&translator_);
}

void AppShell::attach(QQmlEngine& engine) {
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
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
