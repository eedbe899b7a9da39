#pragma once
// "Share Build" and its share-link dialog. A press stores the current build on the back
// end under a blue "Loading....." bar; the answer takes away that very bar (whether it
// is showing or still waiting) and either opens the dialog with the link to the shared
// build or shows a red bar: "Failed to post " and the status for a refusal (a redirect
// and a 200 without a usable id count as one), or that no answer came. The build and
// the page's fields never change.
//
// The dialog (ShareLinkDialog.qml) keeps only the id; the link is built afresh, through
// the caption lookup, for each use.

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
  inline static const QString kNotSecure =
      QStringLiteral(QT_TR_NOOP("The build could not be shared: the server address is not an https address"));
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
  // "Copy Link": the link on the clipboard, then the short notice.
  Q_INVOKABLE void oncopylink(const QString& id);
  // "Open Link": the link in the browser when it is an https address; nothing otherwise.
  Q_INVOKABLE void onopenlink(const QString& id);

 signals:
  // A build was stored under this id: the page opens the share-link dialog.
  void showSimpleDialogs(const QString& id);

 private:
  HomePage& home_;
  SnackBarQueue& snackBars_;
  BackendClient& backend_;
  Clipboard& clipboard_;
  std::function<UrlOpener*()> opener_;
  QString pageAddress_;
  std::unique_ptr<Clipboard> ownedClipboard_;
};

}  // namespace qm
