#include "exchange/app/communitysites.h"

#include <QHostAddress>
#include <QJSEngine>
#include <QQmlEngine>
#include <QVariantMap>

#include "shell/appshell.h"
#include "shell/urlopener.h"

namespace qm {

QUrl loadableSiteAddress(const QString& address) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return {};
  if (url.scheme() == QLatin1String("https")) return url;
  const bool loopback = url.host() == QLatin1String("localhost") || QHostAddress(url.host()).isLoopback();
  return url.scheme() == QLatin1String("http") && loopback ? url : QUrl();
}

CommunitySites::CommunitySites(AppShell& shell, QObject* parent) : QObject(parent), shell_(shell) {}

CommunitySites* CommunitySites::create(QQmlEngine* engine, QJSEngine*) {
  AppShell* shell = AppShell::of(engine);
  if (!shell) qFatal("QML engine used without AppShell::attach()");
  auto* sites = new CommunitySites(*shell, engine);
  QJSEngine::setObjectOwnership(sites, QJSEngine::CppOwnership);
  return sites;
}

void CommunitySites::setEmbedded(bool embedded) {
  if (embedded_ == embedded) return;
  embedded_ = embedded;
  emit embeddedChanged();
}

QVariantList CommunitySites::sites() const {
  // Always both tabs' sites, empty where the settings name none.
  QList<CommunitySite> sites = shell_.settings().communitySites;
  sites.resize(2);
  QVariantList list;
  for (const CommunitySite& site : sites)
    list << QVariantMap{{QStringLiteral("title"), site.title},
                        {QStringLiteral("homeAddress"), loadableSiteAddress(site.homeAddress)},
                        {QStringLiteral("pictureAddress"), loadableSiteAddress(site.pictureAddress)}};
  return list;
}

void CommunitySites::open(int index) {
  const QList<CommunitySite>& sites = shell_.settings().communitySites;
  if (index < 0 || index >= sites.size()) return;
  openHttpsAddress(shell_.urlOpener(), sites[index].homeAddress);
}

}  // namespace qm
