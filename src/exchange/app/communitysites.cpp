#include "exchange/app/communitysites.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QVariantMap>

#include "shell/appshell.h"
#include "shell/snackbarqueue.h"
#include "shell/urlopener.h"

namespace qm {

CommunitySites::CommunitySites(AppShell& shell, SnackBarQueue& snackBars, QObject* parent)
    : QObject(parent), shell_(shell), snackBars_(snackBars) {}

CommunitySites* CommunitySites::create(QQmlEngine* engine, QJSEngine*) {
  AppShell* shell = AppShell::of(engine);
  if (!shell) qFatal("QML engine used without AppShell::attach()");
  auto* sites = new CommunitySites(*shell, *SnackBarQueue::of(engine), engine);
  QJSEngine::setObjectOwnership(sites, QJSEngine::CppOwnership);
  return sites;
}

bool CommunitySites::embedded() const {
  return shell_.webViews().embedded;
}

QVariantList CommunitySites::sites() const {
  // Always both tabs' sites, empty where the settings name none.
  QList<CommunitySite> sites = shell_.settings().communitySites;
  sites.resize(DeploymentSettings::kCommunitySiteCount);
  QVariantList list;
  for (const CommunitySite& site : sites)
    list << QVariantMap{{QStringLiteral("title"), site.title},
                        {QStringLiteral("homeAddress"), allowedUrl(site.homeAddress)},
                        {QStringLiteral("pictureAddress"), allowedUrl(site.pictureAddress)}};
  return list;
}

bool CommunitySites::noticeHomeAddressProblem(int index) {
  if (index < 0 || index >= DeploymentSettings::kCommunitySiteCount) return true;
  const QString setting = DeploymentSettings::communitySiteKey(index, "homeAddress");
  const QString problem = loggedAddressProblem(kWhere, site(index).homeAddress, setting);
  if (problem.isEmpty()) return false;
  snackBars_.showWithDetail(problem, setting);
  return true;
}

CommunitySite CommunitySites::site(int index) const {
  const QList<CommunitySite>& sites = shell_.settings().communitySites;
  return index >= 0 && index < sites.size() ? sites[index] : CommunitySite();
}

void CommunitySites::tabShown(int index) {
  noticeHomeAddressProblem(index);
  // A picture is only a picture: the placeholder stands in for one that may not be
  // loaded, and the console says why.
  if (!embedded() && index >= 0 && index < DeploymentSettings::kCommunitySiteCount)
    loggedAddressProblem(kWhere, site(index).pictureAddress,
                         DeploymentSettings::communitySiteKey(index, "pictureAddress"));
}

void CommunitySites::open(int index) {
  if (noticeHomeAddressProblem(index)) return;
  openAllowedAddress(shell_.urlOpener(), site(index).homeAddress);
}

}  // namespace qm
