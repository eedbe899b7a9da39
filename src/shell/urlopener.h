#pragma once
// Opening a web address in the user's browser, behind a small interface so that tests
// can watch what would have been opened.

#include <QString>
#include <QUrl>

namespace qm {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual void open(const QUrl& url) = 0;
};

// The desktop's default browser.
class DesktopUrlOpener final : public UrlOpener {
 public:
  void open(const QUrl& url) override;
};

// Addresses come from settings and translation files, so only a well-formed https
// address with a host is handed on; anything else (empty, http, file:, javascript:) is
// refused and false returned.
bool openHttpsAddress(UrlOpener& opener, const QString& address);

}  // namespace qm
