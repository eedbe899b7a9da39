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

// The address as a URL when it follows the address rule (exchange/addressrule.h: https,
// or http to this machine); an empty URL otherwise. Blanks around it are dropped.
QUrl allowedUrl(const QString& address);

// Addresses come from settings, translation files and the back end, so only an address
// that follows the rule is handed on; anything else (empty, http elsewhere, file:,
// javascript:) is refused and false returned.
bool openAllowedAddress(UrlOpener& opener, const QString& address);

// Why an address from a setting cannot be used, as the lead of a notice that then names
// the setting: none is set, or it breaks the rule. Empty when the address may be used.
QString addressProblem(const QString& address);

// The same, and when there is a problem one console line that names the setting:
// "<where>: <problem><setting>".
QString loggedAddressProblem(const char* where, const QString& address, const QString& setting);

}  // namespace qm
