#pragma once
// A scripted HTTP server on 127.0.0.1 for the app's network tests. Each request gets the
// answer set for its path and query, or else the answer set for every path (404 until one
// is set), byte for byte; an answer may also be none at all (the connection stays open and
// silent, as a back end that hangs). Every request is kept whole, in the order it came.
// One request per connection.

#include <QBuffer>
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QImage>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <utility>

namespace apptest {

struct ReceivedRequest {
  QByteArray method;
  QByteArray target;                     // path and query, as sent
  QMap<QByteArray, QByteArray> headers;  // names in lower case
  QByteArray body;
  // "GET /api/version": the method and the target.
  QByteArray line() const { return method + ' ' + target; }
};

// A plain PNG picture of that size, for a server to serve.
inline QByteArray pngPicture(const QSize& size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

class ScriptedServer : public QObject {
 public:
  struct Answer {
    Answer(int status = 200, QByteArray contentType = "application/json", QByteArray body = {},
           QList<QByteArray> extraHeaders = {})
        : status(status),
          contentType(std::move(contentType)),
          body(std::move(body)),
          extraHeaders(std::move(extraHeaders)) {}
    // Read the request and never answer it.
    static Answer none() {
      Answer a;
      a.silent = true;
      return a;
    }

    int status;
    QByteArray contentType;  // no header when empty
    QByteArray body;
    QList<QByteArray> extraHeaders;  // whole lines, "Location: ..."
    bool silent = false;
  };

  ScriptedServer() {
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
          buffers_.remove(socket);
          socket->deleteLater();
        });
      }
    });
    if (!server_.listen(QHostAddress::LocalHost, 0)) qFatal("the scripted server did not start");
  }
  // Sockets still open are deleted after the members their handlers use: cut the handlers first.
  ~ScriptedServer() override {
    for (QTcpSocket* socket : server_.findChildren<QTcpSocket*>()) socket->disconnect(this);
  }

  // The base address of this server: http://127.0.0.1:PORT, no trailing slash.
  QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

  // Every later request to this path and query ("/api/d-videos?populate=*") gets this answer.
  void answer(const QByteArray& target, Answer a) { answers_[target] = std::move(a); }
  // Every later request to a path without an answer of its own gets this one.
  void answer(int status, const QByteArray& body, const QByteArray& contentType = "application/json",
              const QList<QByteArray>& extraHeaders = {}) {
    fallback_ = Answer(status, contentType, body, extraHeaders);
  }
  // Every later request to a path without an answer of its own is read and left unanswered.
  void staySilent() { fallback_ = Answer::none(); }

  const QList<ReceivedRequest>& requests() const { return requests_; }
  // How many requests came with this line ("GET /api/version").
  qsizetype count(const QByteArray& line) const {
    return std::count_if(requests_.cbegin(), requests_.cend(),
                         [&](const ReceivedRequest& r) { return r.line() == line; });
  }

 private:
  void read(QTcpSocket* socket) {
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) return;
    ReceivedRequest request;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      if (colon > 0)
        request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headEnd + 4 + length) return;
    request.body = buffer.mid(headEnd + 4, length);
    buffers_.remove(socket);
    requests_ << request;
    const auto found = answers_.constFind(request.target);
    const Answer& a = found != answers_.cend() ? *found : fallback_;
    if (a.silent) return;
    QByteArray raw = "HTTP/1.1 " + QByteArray::number(a.status) + " Scripted\r\n";
    if (!a.contentType.isEmpty()) raw += "Content-Type: " + a.contentType + "\r\n";
    for (const QByteArray& header : a.extraHeaders) raw += header + "\r\n";
    raw += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body;
    socket->write(raw);
    socket->disconnectFromHost();
  }

  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> buffers_;
  QHash<QByteArray, Answer> answers_;
  Answer fallback_{404, "text/plain", "not found"};
  QList<ReceivedRequest> requests_;
};

// An address on which nothing listens: a server's port, taken and given back.
inline QString refusingAddress() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
}

}  // namespace apptest
