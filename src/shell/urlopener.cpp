#include "shell/urlopener.h"

#include <QDesktopServices>

namespace qm {

void DesktopUrlOpener::open(const QUrl& url) {
  QDesktopServices::openUrl(url);
}

bool openHttpsAddress(UrlOpener& opener, const QString& address) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) return false;
  opener.open(url);
  return true;
}

}  // namespace qm
