/*
 * Sends one request for the back end's version and handles the answer in a callback. An unusable
 * answer is logged and the callback returns. A usable version is logged and then passed to the
 * home page.
 */
#include "exchange/app/versioncheck.h"

#include <QDebug>
#include <QString>

#include "exchange/app/backendclient.h"
#include "exchange/backendapi.h"
#include "shell/homepage.h"

namespace qm {

void fetchserverversion(BackendClient& backend, HomePage& home) {
  backend.get(backend::kVersionPath, &home, [&home, &backend](const BackendAnswer& answer) {
    if (!answer.answered()) {
      qInfo().noquote() << "Version check: no answer:" << answer.error;
      return;
    }
    // The status goes to the core reader along with the body, so the reader decides between "not
    // JSON" and "Failed to load".
    const backend::VersionAnswer read = backend::readVersionAnswer(answer.status, answer.body.toStdString());
    if (!read.version) {
      qInfo().noquote() << "Version check:" << QString::fromStdString(read.error) << "(status"
                        << answer.status << backend.forConsole(answer.body) + ")";
      return;
    }
    const QString version = QString::fromStdString(*read.version);
    // The console gets the version through forConsole, but the page receives the plain text.
    qInfo().noquote() << backend.forConsole(version);
    home.setServerVersion(version);
  });
}

}  // namespace qm
