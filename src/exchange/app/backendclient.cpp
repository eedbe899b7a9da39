/*
 * Sends the back-end client's requests through one QNetworkAccessManager and turns each reply into
 * one BackendAnswer. get and postShare first test the base address with the address rule; fetch
 * tests its own address, every redirect hop and the body size. A refused address ends the request
 * through a zero-delay timer instead of a network call. Every reply goes through send, which arms
 * a deadline timer, reads the status and body on finished, and calls back only while the context
 * object lives.
 */
#include "exchange/app/backendclient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <utility>

#include "exchange/backendapi.h"
#include "shell/deploymentsettings.h"
#include "shell/urlopener.h"
#include "state/jsontext.h"

namespace qm {

namespace {

// The character set that the content type names, when Qt can decode it; UTF-8 (JSON's
// own encoding) otherwise, so that Chinese and Japanese texts survive an answer that
// names none.
QString decodeBody(const QByteArray& bytes, const QByteArray& contentType) {
  // Parameters are split on ';' and matched in any case: "application/json; Charset=\"utf-8\""
  // yields utf-8 after trimming and removing the quotes. An unknown name gives an invalid decoder,
  // so the loop tries any later charset parameter before falling back to UTF-8.
  for (QByteArray parameter : contentType.split(';')) {
    parameter = parameter.trimmed();
    if (!parameter.toLower().startsWith("charset=")) continue;
    QByteArray name = parameter.mid(8).trimmed();
    if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"')) name = name.mid(1, name.size() - 2);
    QStringDecoder decoder(name.constData());
    if (decoder.isValid()) return decoder.decode(bytes);
  }
  return QString::fromUtf8(bytes);
}

}  // namespace

// The network manager is a child of the client and is deleted with it.
BackendClient::BackendClient(QString baseAddress, QString accessToken, std::chrono::milliseconds timeout,
                             QObject* parent)
    : QObject(parent),
      baseAddress_(std::move(baseAddress)),
      accessToken_(std::move(accessToken)),
      timeout_(timeout),
      network_(new QNetworkAccessManager(this)) {}

BackendClient::~BackendClient() = default;

// The path is appended as text, so the base address must end where the path begins for the result
// to be base plus path.
QNetworkRequest BackendClient::requestFor(std::string_view path) const {
  QNetworkRequest request(
      QUrl(baseAddress_ + QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()))));
  // Qt's own limit covers a server that goes quiet; the deadline in send() also covers one
  // that trickles.
  request.setTransferTimeout(static_cast<int>(timeout_.count()));
  return request;
}

bool BackendClient::baseAddressAllowed() const {
  // An empty result from allowedUrl is taken as a refusal.
  return !allowedUrl(baseAddress_).isEmpty();
}

// On true, `done` has been moved into the scheduled end, so the caller must return at once. `done`
// is taken by reference so that on false the callback stays with the caller. The error is the
// problem text followed by the setting's key.
bool BackendClient::endIfBaseAddressRefused(QObject* context, Done& done) {
  const QString problem = addressProblem(baseAddress_);
  if (problem.isEmpty()) return false;
  endWithoutAnswer(context, std::move(done),
                   problem + QLatin1String(DeploymentSettings::kBackendBaseAddressKey));
  return true;
}

void BackendClient::get(std::string_view path, QObject* context, Done done) {
  if (endIfBaseAddressRefused(context, done)) return;
  send(network_->get(requestFor(path)), context, std::move(done));
}

void BackendClient::postShare(const QByteArray& body, QObject* context, Done done) {
  if (endIfBaseAddressRefused(context, done)) return;
  QNetworkRequest request = requestFor(backend::kSharePath);
  request.setRawHeader("content-type", QByteArray(backend::kShareContentType.data(),
                                                  static_cast<qsizetype>(backend::kShareContentType.size())));
  // Only this request carries the token; get and fetch never add it.
  request.setRawHeader("Authorization", "Bearer " + accessToken_.toUtf8());
  // Qt would otherwise send the Authorization header on to wherever a redirect points.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  send(network_->post(request, body), context, std::move(done));
}

void BackendClient::fetch(const QUrl& address, qint64 maxBytes, QObject* context, Done done) {
  // The request goes to the URL that allowedUrl gave back, not to `address` itself.
  const QUrl allowed = allowedUrl(address.toString());
  if (allowed.isEmpty())
    return endWithoutAnswer(context, std::move(done), addressProblem(address.toString()));
  QNetworkRequest request(allowed);
  request.setTransferTimeout(static_cast<int>(timeout_.count()));
  // Qt would follow a redirect to plain http anywhere; the rule holds for every hop.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
  QNetworkReply* reply = network_->get(request);
  // With the reply as context, the handler goes away with the reply. Each hop is judged by the
  // same rule as the first address.
  connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& to) {
    if (allowedUrl(to.toString()).isEmpty())
      reply->abort();
    else
      emit reply->redirectAllowed();
  });
  // Shared between the progress handler and the wrapped callback, since both outlive this call.
  auto tooLong = std::make_shared<bool>(false);
  connect(reply, &QNetworkReply::downloadProgress, reply,
          [reply, maxBytes, tooLong](qint64 received, qint64 total) {
            // Qt reports total as -1 while the length is unknown, so only the received bytes count
            // then. With maxBytes 1000, a declared length of 5000 aborts at the first report.
            if (received <= maxBytes && total <= maxBytes) return;
            *tooLong = true;
            reply->abort();
          });
  send(
      reply, context,
      [tooLong, done = std::move(done)](const BackendAnswer& answer) {
        // A body stopped by the size limit is reported as no answer, whatever the reply held at
        // the abort.
        if (!*tooLong) return done(answer);
        done(BackendAnswer{0, {}, QStringLiteral("the body is longer than allowed"), {}});
      },
      true);
}

void BackendClient::send(QNetworkReply* reply, QObject* context, Done done, bool raw) {
  // A null context ties the callback to the client itself.
  if (!context) context = this;
  auto deadline = std::make_shared<bool>(false);
  // Parented to the reply, the timer is deleted with it and cannot fire for a reply that is gone.
  auto* timer = new QTimer(reply);
  timer->setSingleShot(true);
  // The flag lets the finished handler tell its own abort from a network error, since both end in
  // finished.
  connect(timer, &QTimer::timeout, reply, [reply, deadline] {
    *deadline = true;
    reply->abort();
  });
  // Runs over the whole exchange; the transfer timeout only measures silence between bytes.
  timer->start(timeout_);
  connect(reply, &QNetworkReply::finished, this,
          [reply, deadline, raw, guard = QPointer<QObject>(context), done = std::move(done)] {
            // deleteLater rather than delete, because the reply is still read below and is
            // emitting this signal.
            reply->deleteLater();
            BackendAnswer answer;
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (*deadline) {
              answer.error = QStringLiteral("no answer within the time limit");
            } else if (!status.isValid() || status.toInt() == 0) {
              answer.error = reply->errorString();
            } else {
              answer.status = status.toInt();
              if (raw)
                answer.bytes = reply->readAll();
              else
                answer.body = decodeBody(reply->readAll(), reply->rawHeader("Content-Type"));
            }
            // The QPointer turns null once the context is destroyed, so a closed page receives
            // nothing.
            if (guard) done(answer);
          });
}

void BackendClient::endWithoutAnswer(QObject* context, Done done, const QString& error) {
  if (!context) context = this;
  // The zero-delay timer runs the callback from the event loop, never inside the caller's call,
  // and drops it if `context` is deleted first.
  QTimer::singleShot(0, context, [done = std::move(done), error] { done(BackendAnswer{0, {}, error, {}}); });
}

QString BackendClient::forConsole(const QString& body) const {
  QString text = body;
  // The token is replaced before the text is cut, so a cut can never leave part of it showing.
  if (!accessToken_.isEmpty()) text.replace(accessToken_, QStringLiteral("***"));
  return QString::fromStdString(readableText(text.toStdString(), kConsoleLimit));
}

}  // namespace qm
