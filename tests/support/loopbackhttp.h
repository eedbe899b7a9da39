#pragma once
// A scripted HTTP server on 127.0.0.1 for the app's tests: each path gets the answer the
// test set for it (status, content type, body), every request's first line is kept, and
// a path may be left unanswered to play a back end that hangs. One request per connection.

#include <QBuffer>
#include <QHash>
#include <QHostAddress>
#include <QImage>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace apptest {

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

class LoopbackHttp : public QObject {
 public:
  struct Answer {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    bool hang = false;  // accept the request and never answer it
  };

  LoopbackHttp() {
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
    if (!server_.listen(QHostAddress::LocalHost)) qFatal("the loopback server did not start");
  }

  // http://127.0.0.1:<port>, no trailing slash.
  QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
  // Paths are matched with their query ("/api/d-videos?populate=*").
  void answer(const QByteArray& pathAndQuery, Answer a) { answers_[pathAndQuery] = std::move(a); }
  // "GET /api/version" per request, in the order they came.
  const QList<QByteArray>& requests() const { return requests_; }

 private:
  void read(QTcpSocket* socket) {
    QByteArray& pending = pending_[socket];
    pending += socket->readAll();
    if (!pending.contains("\r\n\r\n")) return;
    const QList<QByteArray> requestLine = pending.left(pending.indexOf("\r\n")).split(' ');
    pending_.remove(socket);
    if (requestLine.size() < 2) return socket->close();
    const QByteArray path = requestLine[1];
    requests_ << requestLine[0] + ' ' + path;
    const auto found = answers_.constFind(path);
    const Answer a = found != answers_.cend() ? *found : Answer{404, "text/plain", "not found"};
    if (a.hang) return;
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(a.status) + " Scripted\r\n";
    if (!a.contentType.isEmpty()) reply += "Content-Type: " + a.contentType + "\r\n";
    reply +=
        "Content-Length: " + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body;
    socket->write(reply);
    socket->disconnectFromHost();
  }

  QTcpServer server_;
  QHash<QByteArray, Answer> answers_;
  QHash<QTcpSocket*, QByteArray> pending_;
  QList<QByteArray> requests_;
};

}  // namespace apptest
