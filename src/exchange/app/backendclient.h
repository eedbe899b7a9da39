#pragma once
// The program's one client of its back-end service, over QNetworkAccessManager.
//
//   client.get(backend::kVideoListPath, this, [](const BackendAnswer& answer) {
//     if (!answer.answered()) return;            // no answer: answer.error says why
//     use(answer.status, answer.body);           // body decoded, UTF-8 unless named
//   });
//
// Every request ends, once: with the server's answer, or without one after the time
// limit, a refused connection, a failed secure connection or a broken transfer. The
// callback runs on the thread of the client, never inside the call that started the
// request, and not at all when `context` (the client itself when null) is gone by then.
//
// Only the share request carries the access token. It goes to an https base address, or
// to plain http on a loopback address (tests and a server on this machine), and nowhere
// else; it never follows a redirect, so the token cannot travel on to another address:
// a redirect comes back as the answer it is (status 301, 302, ...), which the caller
// counts as a refusal. The token is never logged or shown.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <string_view>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QUrl;

namespace qm {

struct BackendAnswer {
  int status = 0;    // the HTTP status; 0 when no answer came
  QString body;      // in the character set the answer names, UTF-8 when it names none
  QString error;     // why no answer came; empty when one did
  QByteArray bytes;  // fetch() only, in place of body: the body as it came
  bool answered() const { return status != 0; }
};

class BackendClient : public QObject {
  Q_OBJECT

 public:
  using Done = std::function<void(const BackendAnswer&)>;

  static constexpr std::chrono::milliseconds kDefaultTimeout = std::chrono::seconds(30);
  // An answer body quoted on the console is cut to this many bytes.
  static constexpr std::size_t kConsoleLimit = 300;

  // `baseAddress`: scheme and host, no path (https://api.example.org); `timeout`: the
  // longest a request may take from start to its last byte.
  BackendClient(QString baseAddress, QString accessToken, std::chrono::milliseconds timeout = kDefaultTimeout,
                QObject* parent = nullptr);
  ~BackendClient() override;

  // GET base address + path, without the token. Without a usable base address nothing is
  // sent, as for the share.
  void get(std::string_view path, QObject* context, Done done);
  // POST of a shared build (backend::shareBody) to backend::kSharePath, with the token.
  // Without a base address that may carry it, nothing is sent and the request ends
  // without an answer, whose error names the setting and what is wrong with it.
  void postShare(const QByteArray& body, QObject* context, Done done);

  // GET of an address other than the back end's (a picture), without the token, and its
  // body as it came. Only an address that follows the address rule is asked, a redirect is
  // followed only to another that follows it, and a body longer than `maxBytes` ends the
  // request without an answer.
  void fetch(const QUrl& address, qint64 maxBytes, QObject* context, Done done);

  // Whether the base address follows the address rule, so that any request, the token's
  // too, may go there.
  bool baseAddressAllowed() const;
  const QString& baseAddress() const { return baseAddress_; }
  // An answer body fit for the console: cut short, never quoting the token.
  QString forConsole(const QString& body) const;

 private:
  // `raw`: the answer's body goes to bytes as it came, not decoded to body.
  void send(QNetworkReply* reply, QObject* context, Done done, bool raw = false);
  void endWithoutAnswer(QObject* context, Done done, const QString& error);
  // Ends the request without an answer when the base address may not be used.
  bool endIfBaseAddressRefused(QObject* context, Done& done);
  QNetworkRequest requestFor(std::string_view path) const;

  QString baseAddress_;
  QString accessToken_;
  std::chrono::milliseconds timeout_;
  QNetworkAccessManager* network_;
};

}  // namespace qm
