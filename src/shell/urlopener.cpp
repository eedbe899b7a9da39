/*
 * Guards every address before it is opened. allowedUrl trims it, applies isAllowedAddress, then
 * needs a strict QUrl parse to succeed; openAllowedAddress opens only that result, and
 * addressProblem turns a failure into a notice lead.
 */
#include "shell/urlopener.h"

#include <QDebug>
#include <QDesktopServices>

#include "exchange/addressrule.h"

namespace qm {

void DesktopUrlOpener::open(const QUrl& url) {
  QDesktopServices::openUrl(url);
}

QUrl allowedUrl(const QString& address) {
  const QString trimmed = address.trimmed();
  // The rule sees the trimmed text, so blanks around a valid address do not refuse it.
  if (!isAllowedAddress(trimmed.toStdString())) return {};
  const QUrl url(trimmed, QUrl::StrictMode);
  return url.isValid() ? url : QUrl();
}

bool openAllowedAddress(UrlOpener& opener, const QString& address) {
  const QUrl url = allowedUrl(address);
  if (url.isEmpty()) return false;
  opener.open(url);
  return true;
}

QString addressProblem(const QString& address) {
  // QT_TR_NOOP marks the lead for translation but returns it unchanged; the trailing colon and
  // space leave room for the setting name callers append.
  if (address.trimmed().isEmpty()) return QStringLiteral(QT_TR_NOOP("No address is set in the settings: "));
  if (allowedUrl(address).isEmpty())
    return QStringLiteral(QT_TR_NOOP("The address must be https, or http to this computer: "));
  return {};
}

QString loggedAddressProblem(const char* where, const QString& address, const QString& setting) {
  const QString problem = addressProblem(address);
  // Logs "where: problem" with the setting appended, e.g. "sync: No address is set in the
  // settings: serverUrl".
  if (!problem.isEmpty()) qInfo().noquote() << QLatin1String(where) + QLatin1Char(':') << problem + setting;
  return problem;
}

}  // namespace qm
