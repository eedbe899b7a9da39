#pragma once
// "Share Build" and its share-link dialog. A press stores the current build on the back
// end under a blue "Loading....." bar; the answer takes away that very bar (whether it
// is showing or still waiting) and either opens the dialog with the link to the shared
// build or shows a red bar: "Failed to post " and the status for a refusal (a redirect
// and a 200 without a usable id count as one), or that no answer came. Both addresses
// are checked first, and while either breaks the address rule nothing is sent: a red bar
// names the back end's setting and what is wrong with it, and the dialog opens with the
// page address's in place of the link. The build and the page's fields never change.
//
// The dialog (ShareLinkDialog.qml) keeps only the id; the link is built afresh, through
// the caption lookup, for each use. A link that breaks the address rule is neither shown
// nor copied nor opened: the dialog names the page address's setting in its place.

#include <QtQml/qqml.h>

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "exchange/app/backendclient.h"
#include "exchange/app/clipboard.h"
#include "shell/snackbarqueue.h"

class QQmlEngine;
class QJSEngine;

namespace qm {

class HomePage;
class UrlOpener;

class ShareBuild : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  inline static const QString kLoading = QStringLiteral(QT_TR_NOOP("Loading....."));
  inline static const QString kNoAnswer =
      QStringLiteral(QT_TR_NOOP("The build could not be shared: no answer from the server"));
  inline static const QString kCopied = QStringLiteral(QT_TR_NOOP("Copied to your clipboard !"));

  // `pageAddress`: the shared-build page's base address; `opener` is asked for the URL
  // opener at each use, so a test may replace it after the start.
  ShareBuild(HomePage& home, SnackBarQueue& snackBars, BackendClient& backend, Clipboard& clipboard,
             std::function<UrlOpener*()> opener, QString pageAddress, QObject* parent = nullptr);
  ~ShareBuild() override;

  // The engine's share tools, on the engine's shell and the system clipboard.
  static ShareBuild* create(QQmlEngine* engine, QJSEngine*);

  Q_INVOKABLE void onsharebuild();

  // The dialog's link for an id: the lookup of the page address and "/build.html?id=",
  // then the id with every character outside letters, digits and -._~ written as %XX.
  Q_INVOKABLE QString shareLink(const QString& id) const;
  // Empty when that link follows the address rule; otherwise what the dialog shows in its
  // place: what is wrong (translated), then the setting of the page address.
  Q_INVOKABLE QString linkProblem(const QString& id) const;
  // "Copy Link": the link on the clipboard, then the short notice; nothing is copied
  // when the link breaks the rule.
  Q_INVOKABLE void oncopylink(const QString& id);
  // "Open Link": the link in the browser when it follows the rule; nothing otherwise.
  Q_INVOKABLE void onopenlink(const QString& id);

 signals:
  // A build was stored under this id: the page opens the share-link dialog.
  void showSimpleDialogs(const QString& id);

 private:
  // The untranslated lead of linkProblem(); empty when the link may be used.
  QString linkProblemLead(const QString& id) const;

  HomePage& home_;
  SnackBarQueue& snackBars_;
  BackendClient& backend_;
  Clipboard& clipboard_;
  std::function<UrlOpener*()> opener_;
  QString pageAddress_;
  std::unique_ptr<Clipboard> ownedClipboard_;
};

}  // namespace qm
