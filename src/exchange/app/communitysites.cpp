/*
 * Serves the toolbox page's community-site tabs from the shell's deployment settings. sites()
 * builds one map per tab, passing each address through the address rule so that the page receives
 * only addresses it may load. tabShown only logs a problem, while open shows a snack-bar notice
 * for a refused home address and otherwise hands the address to the URL opener. tabShown ignores
 * an index outside the fixed count, and open treats one as refused.
 */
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
  // The engine is its Qt parent, but C++ ownership keeps the JavaScript garbage collector from
  // deleting it.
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
  // resize cuts extra sites and pads missing ones with default, empty sites, which go through the
  // same checks; one configured site gives one real tab and one empty tab.
  sites.resize(DeploymentSettings::kCommunitySiteCount);
  QVariantList list;
  for (qsizetype i = 0; i < sites.size(); ++i) {
    const CommunitySite& site = sites[i];
    const QString problem = addressProblem(site.homeAddress);
    list << QVariantMap{
        {QStringLiteral("title"), site.title},
        {QStringLiteral("homeAddress"), allowedUrl(site.homeAddress)},
        {QStringLiteral("pictureAddress"), allowedUrl(site.pictureAddress)},
        {QStringLiteral("homeProblem"), problem},
        {QStringLiteral("homeSetting"),
         problem.isEmpty() ? QString() : DeploymentSettings::communitySiteKey(int(i), "homeAddress")}};
  }
  return list;
}

bool CommunitySites::noticeHomeAddressProblem(int index) {
  // An out-of-range index counts as a problem but shows no notice, so open does nothing.
  if (index < 0 || index >= DeploymentSettings::kCommunitySiteCount) return true;
  const QString setting = DeploymentSettings::communitySiteKey(index, "homeAddress");
  const QString problem = loggedAddressProblem(kWhere, site(index).homeAddress, setting);
  if (problem.isEmpty()) return false;
  snackBars_.showWithDetail(problem, setting);
  return true;
}

CommunitySite CommunitySites::site(int index) const {
  const QList<CommunitySite>& sites = shell_.settings().communitySites;
  // Unlike sites(), this reads the list unpadded, so an index past the configured sites gives an
  // empty site.
  return index >= 0 && index < sites.size() ? sites[index] : CommunitySite();
}

void CommunitySites::tabShown(int index) {
  if (index < 0 || index >= DeploymentSettings::kCommunitySiteCount) return;
  // Embedded, the tab says what is wrong in place of the site. As a picture, the button
  // says it when pressed; the placeholder stands in for a picture that may not be loaded.
  if (embedded())
    loggedAddressProblem(kWhere, site(index).homeAddress,
                         DeploymentSettings::communitySiteKey(index, "homeAddress"));
  else
    loggedAddressProblem(kWhere, site(index).pictureAddress,
                         DeploymentSettings::communitySiteKey(index, "pictureAddress"));
}

void CommunitySites::open(int index) {
  if (noticeHomeAddressProblem(index)) return;
  // Reached only when the home address had no problem.
  openAllowedAddress(shell_.urlOpener(), site(index).homeAddress);
}

}  // namespace qm
