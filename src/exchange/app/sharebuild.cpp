/*
 * Backs the Share Build button and its link dialog as a QML singleton, wired by create() to the
 * engine's shell and a clipboard of its own. onsharebuild() checks both addresses, then posts the
 * build and turns the answer into the dialog or a red bar. Each use of a link rebuilds it through
 * shareLink(). That link is the translated page address and path plus the encoded id.
 * linkProblemLead() gates copying and opening, and linkProblem() adds the translation and the
 * setting name for the dialog.
 */
#include "exchange/app/sharebuild.h"

#include <QCoreApplication>
#include <QDebug>
#include <QQmlEngine>
#include <optional>
#include <string>
#include <utility>

#include "exchange/backendapi.h"
#include "exchange/buildrecord.h"
#include "shell/appshell.h"
#include "shell/deploymentsettings.h"
#include "shell/homepage.h"
#include "shell/urlopener.h"

namespace qm {

namespace {

// The caption lookup; a key the table lacks comes back as it is.
QString lookup(const QString& key) {
  return QCoreApplication::translate("ShareBuild", key.toUtf8().constData());
}

// The whole link base is one lookup key: page address P gives P followed by the build page path,
// so a translation may replace the entire base.
QString linkKey(const QString& pageAddress) {
  return pageAddress + QString::fromLatin1(backend::kBuildPagePath.data(),
                                           static_cast<qsizetype>(backend::kBuildPagePath.size()));
}

}  // namespace

ShareBuild::ShareBuild(HomePage& home, SnackBarQueue& snackBars, BackendClient& backend, Clipboard& clipboard,
                       std::function<UrlOpener*()> opener, QString pageAddress, QObject* parent)
    : QObject(parent),
      home_(home),
      snackBars_(snackBars),
      backend_(backend),
      clipboard_(clipboard),
      opener_(std::move(opener)),
      pageAddress_(std::move(pageAddress)) {}

ShareBuild::~ShareBuild() = default;

ShareBuild* ShareBuild::create(QQmlEngine* engine, QJSEngine*) {
  AppShell* shell = AppShell::of(engine);
  // The shell supplies every dependency; without it the program stops here.
  if (!shell) qFatal("QML engine used without AppShell::attach()");
  auto clipboard = std::make_unique<SystemClipboard>();
  auto* share = new ShareBuild(
      shell->home(), *SnackBarQueue::of(engine), shell->backend(), *clipboard,
      [shell] { return &shell->urlOpener(); }, shell->settings().sharedBuildPageAddress, engine);
  // The clipboard is made before the object and handed to it afterwards, so the reference passed
  // in lives exactly as long as the object.
  share->ownedClipboard_ = std::move(clipboard);
  // The engine must not collect it: it is parented to the engine, which destroys it.
  QJSEngine::setObjectOwnership(share, QJSEngine::CppOwnership);
  return share;
}

void ShareBuild::onsharebuild() {
  // Both addresses are checked before anything is sent: a build stored under a link that
  // may not be shown would be stored for nothing. Each problem is said where it belongs.
  const QString setting = QLatin1String(DeploymentSettings::kBackendBaseAddressKey);
  const QString backendProblem = loggedAddressProblem("Share Build", backend_.baseAddress(), setting);
  if (!backendProblem.isEmpty()) snackBars_.showWithDetail(backendProblem, setting);
  // Checked with an empty id: whether the base link passes the rule does not depend on the id.
  const QString pageProblem = linkProblemLead(QString());
  if (!pageProblem.isEmpty()) {
    qInfo().noquote() << "Share Build:"
                      << pageProblem + QLatin1String(DeploymentSettings::kSharedBuildPageKey);
    // The dialog names the setting in place of the link.
    emit showSimpleDialogs(QString());
  }
  // Both checks run before this return, so one press reports both problems.
  if (!backendProblem.isEmpty() || !pageProblem.isEmpty()) return;
  const MyHomePageState& s = home_.state();
  const std::string body = backend::shareBody(s.currentcharacter, exportdata(s));
  // The bar's id lets the answer remove that very bar, whether it is showing or still queued.
  const SnackBarQueue::NoticeId loading = snackBars_.show(kLoading, SnackBarQueue::kBlue);
  backend_.postShare(QByteArray::fromStdString(body), this, [this, loading](const BackendAnswer& answer) {
    snackBars_.remove(loading);
    if (!answer.answered()) {
      qInfo().noquote() << "Share Build: no answer:" << answer.error;
      snackBars_.show(kNoAnswer);
      return;
    }
    qInfo().noquote() << "Share Build: status" << answer.status << backend_.forConsole(answer.body);
    // An id comes back only for an answer that counts as success; a redirect or a 200 without a
    // usable id yields none and falls through to the red bar.
    const std::optional<std::string> id = backend::sharedBuildId(answer.status, answer.body.toStdString());
    if (id) {
      emit showSimpleDialogs(QString::fromStdString(*id));
      return;
    }
    home_.setState([](MyHomePageState&) {});
    // The status number is passed as the bar's detail, after the lead "Failed to post ".
    snackBars_.showWithDetail(QStringLiteral(QT_TR_NOOP("Failed to post ")), QString::number(answer.status));
  });
}

QString ShareBuild::shareLink(const QString& id) const {
  return lookup(linkKey(pageAddress_)) + QString::fromStdString(backend::encodedShareId(id.toStdString()));
}

QString ShareBuild::linkProblemLead(const QString& id) const {
  const QString link = shareLink(id);
  // An empty result from allowedUrl() means the link passes.
  if (!allowedUrl(link).isEmpty()) return {};
  // An empty setting is named as such; otherwise the link breaks the rule, whether through
  // the setting or through a translation that replaces it.
  return addressProblem(pageAddress_.trimmed().isEmpty() ? pageAddress_ : link);
}

QString ShareBuild::linkProblem(const QString& id) const {
  const QString lead = linkProblemLead(id);
  // The lead is translated; the setting's name is appended untranslated.
  return lead.isEmpty() ? QString() : lookup(lead) + QLatin1String(DeploymentSettings::kSharedBuildPageKey);
}

void ShareBuild::oncopylink(const QString& id) {
  if (const QString lead = linkProblemLead(id); !lead.isEmpty()) {
    qInfo().noquote() << "Copy Link: nothing copied:"
                      << lead + QLatin1String(DeploymentSettings::kSharedBuildPageKey);
    return;
  }
  clipboard_.setText(shareLink(id));
  snackBars_.showShort(kCopied);
}

void ShareBuild::onopenlink(const QString& id) {
  UrlOpener* opener = opener_ ? opener_() : nullptr;
  // Logged when there is no opener, the link breaks the rule, or the opener refuses it; nothing
  // opens in those cases.
  if (opener && linkProblemLead(id).isEmpty() && openAllowedAddress(*opener, shareLink(id))) return;
  qInfo().noquote() << QStringLiteral("Could not launch") +
                           lookup(QStringLiteral(" ") + linkKey(pageAddress_)) +
                           QString::fromStdString(backend::encodedShareId(id.toStdString()));
}

}  // namespace qm
